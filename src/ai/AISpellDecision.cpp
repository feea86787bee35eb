/*
 * Holds the shared machinery of the spell decisions. Free helpers check spell knowledge, group
 * mana waits and decision-type spells. In CAISpellDecision, Prepare helpers reset the state and
 * build the side groups and prior. Candidates then come from either a target group or a cell list.
 * A budgeted cast-cell search resumes across Evaluate calls until a cast cell is found. Execute
 * sends the caster walking and returns the delay. Step casts once the caster stands on the cast
 * cell and can afford the spell, then restores the order saved at Execute. The flags ready,
 * restartCandidates and advance carry progress between calls, and working holds the candidate
 * under scoring while best holds the chosen one.
 */
#include "ai/AISpellDecision.h"

#include <algorithm>
#include <utility>

#include "ai/AIBudget.h"
#include "ai/AICastLog.h"
#include "ai/AICastMemory.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIPositionSearch.h"
#include "ai/AIQueries.h"
#include "ai/AIScriptSpellDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureOrders.h"
#include "creatures/SpellDefinition.h"
#include "magic/SpellCast.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

// The spells of the types 16-57, in type order.
constexpr int kSpellOfType[] = {22, 33, 34, 35, 38, 41,   // 16-21
                                43, 44, 46, 50, 52, 54,   // 22-27
                                55, 58, 60, 62, 65, 68,   // 28-33
                                69, 70, 71, 72, 73, 74,   // 34-39
                                75, 76, 77, 78, 79, 80,   // 40-45
                                81, 83, 84, 87, 88, 85,   // 46-51
                                42, 82, 82, 91, 92, 86};  // 52-57
// kSpellOfType is indexed by the decision type minus this value.
constexpr int kFirstFixedSpellType = 16;

using namespace ai_measure;

// The side lists, each in two forms: with and without the enemies' speed.
constexpr MeasureTerm kSideUnattacked[] = {
    {0.5, EG(kNCreatures)}, {0.5, EG(kAverageHealth)}, {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}};
constexpr MeasureTerm kSideUnattackedSpeed[] = {{0.5, -EG(kAverageMaxSpeed)},
                                                {0.5, EG(kNCreatures)},
                                                {0.5, EG(kAverageHealth)},
                                                {0.5, EG(kSpecificHth)},
                                                {0.5, EG(kSpecificLrc)}};
constexpr MeasureTerm kSideAttacked[] = {{0.5, -kNCreatures},     {0.5, -kAverageHealth}, {0.5, -kSpecificHth},
                                         {0.5, -kSpecificLrc},    {0.5, EG(kNCreatures)}, {0.5, EG(kAverageHealth)},
                                         {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}};
constexpr MeasureTerm kSideAttackedSpeed[] = {
    {0.5, -kNCreatures},       {0.5, -kAverageHealth},       {0.5, -kSpecificHth},
    {0.5, -kSpecificLrc},      {0.5, -EG(kAverageMaxSpeed)}, {0.5, EG(kNCreatures)},
    {0.5, EG(kAverageHealth)}, {0.5, EG(kSpecificHth)},      {0.5, EG(kSpecificLrc)}};

// The sum is taken in 64 bits and capped at INT_MAX only from above. For example, INT_MAX - 5 plus
// 10 gives INT_MAX.
int CappedSum(int a, int b) { return static_cast<int>(std::min<int64_t>(int64_t{a} + b, INT_MAX)); }

}  // namespace

// The count is clamped into [0, kCreatureSpells], so a stray count never reads past the array; a
// negative count knows no spell.
bool CreatureKnowsSpell(const CCreature& creature, int spell) {
  const int count = std::clamp(creature.spellCount, 0, kCreatureSpells);
  return std::find(creature.spells, creature.spells + count, spell) != creature.spells + count;
}

// Type 16 maps to the first entry; any type outside the table returns -1.
int SpellOfDecisionType(int type) {
  const int i = type - kFirstFixedSpellType;
  return i >= 0 && i < static_cast<int>(std::size(kSpellOfType)) ? kSpellOfType[i] : -1;
}

// Gives the least mana wait among the group's live wizards that know the spell. It returns false,
// with wait left at INT_MAX, when there are none; it can also return true with INT_MAX, which
// PassGate rejects.
bool GetGroupSpellWait(CAIGroupNode* group, int spell, int& wait) {
  wait = INT_MAX;
  if (!group || spell < 0 || spell >= kSpellCount) return false;
  bool has = false;
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    if (!member->IsWizard() || !member->IsAlive() || !CreatureKnowsSpell(*member, spell)) continue;
    has = true;
    wait = std::min(wait, member->GetManaWaitTime(spell, 1));
  }
  return has;
}

// Returns nothing when players is null or the army is out of range. Empty copies are dropped.
std::vector<CAIGroupNode*> CopyEnemyClusters(std::vector<CAIGroupNode*>& nodes, CAIPlayerMemory* players, int army,
                                             int tick) {
  std::vector<CAIGroupNode*> copies;
  if (!players || army < 0 || army >= kArmyCount) return copies;
  CAIGroupBuilder builder(nodes);
  for (CAIGroupNode* group : GetPlayerRecordGroups(players[army], army, tick)) {
    if (!group) continue;
    CAIGroupNode* copy = builder.CopyGroup(group);
    if (copy && CountMembers(copy) > 0) copies.push_back(copy);
  }
  return copies;
}

CAISpellDecision::CAISpellDecision(int type, int spell) : CAIDecision(type), spell_(spell) {}

// --- Prepare ------------------------------------------------------------------------------

void CAISpellDecision::BeginPrepare() {
  // restartCandidates = 1 makes the next candidate search start from the first target.
  ready = 0;
  candidateGroup = nullptr;
  candidateCursor = -1;
  candidateCells.clear();
  candidateCellIndex = 0;
  restartCandidates = 1;
  advance = 0;
  caster_.Clear();
  ownGroup = hostileGroup = attackersGroup = nullptr;
  FreeGroups();
  working = best = CAISpellCandidate{};
}

// Deletes groups from the back down to index mark, then shrinks the vector. A mark at or past the
// size removes nothing.
void CAISpellDecision::FreeGroupsFrom(size_t mark) {
  for (size_t i = groups.size(); i > mark; --i) delete groups[i - 1];
  groups.resize(std::min(mark, groups.size()));
}

// Only kind 1 nodes count, and never one already running the mana-reserve decision.
bool CAISpellDecision::IsOpenSideGroup(const CAIGroupNode* node) {
  return node && node->kind == 1 && DecisionType(node->decision) != kAIManaReserveDecisionType;
}

// The group's least wait is kept in groupWait, which StartApproach later uses as the minimum
// delay.
bool CAISpellDecision::PassGate(CAIGroupNode* node) {
  if (!IsOpenSideGroup(node) || !node->creature) return false;
  if (!GetGroupSpellWait(node, spell_, groupWait) || groupWait == INT_MAX) return false;
  caster_.Set(node->creature);
  return node->creature->IsAlive();
}

// The attackers are gathered around `attacked` when given, and otherwise around the seen enemies.
void CAISpellDecision::FetchSideGroups(CAIGroupNode* attacked) {
  const CCreature* caster = caster_.Get();
  if (!caster) return;
  CAIGroupBuilder builder(groups);
  ownGroup = builder.BuildArmyGroup(caster->army);
  hostileGroup = builder.BuildSeenEnemiesGroup(caster->army);
  attackersGroup = builder.BuildAttackersGroup(attacked ? attacked : hostileGroup);
}

// Only the certainty is kept, as prior; the weight is discarded.
void CAISpellDecision::ComputePrior(std::span<const MeasureTerm> terms) {
  float weight = 0.0f;
  prior = 0.0f;
  EvaluateMeasures(ownGroup, hostileGroup, weight, prior, terms);
}

// Evaluation may run until kAISpellEvaluationTicks past tick; CappedSum stops the end tick from
// overflowing.
void CAISpellDecision::FinishPrepare(int tick) {
  ready = 1;
  restartCandidates = 1;
  evaluationEndTick = CappedSum(tick, kAISpellEvaluationTicks);
}

// --- candidates ---------------------------------------------------------------------------

void CAISpellDecision::SetTargetGroup(CAIGroupNode* targets) {
  candidateGroup = targets;
  candidateCells.clear();
}

void CAISpellDecision::SetTargetCells(std::vector<CAICell> cells) {
  candidateGroup = nullptr;
  candidateCells = std::move(cells);
}

// With first set, the group cursor or cell index restarts. A cursor of -1 marks an exhausted
// group, so later calls return false until a restart.
bool CAISpellDecision::TakeCandidate(bool first) {
  working = CAISpellCandidate{};
  if (candidateGroup) {
    if (first) candidateCursor = GroupFirstMember(candidateGroup);
    if (candidateCursor < 0) return false;
    CCreature* target = GroupNextMember(candidateGroup, candidateCursor);
    if (!target) {
      candidateCursor = -1;
      return false;
    }
    working.target.Set(target);
    working.targetX = target->cellX;
    working.targetY = target->cellY;
    working.targetLevel = target->level;
    return true;
  }
  if (first) candidateCellIndex = 0;
  if (candidateCellIndex >= candidateCells.size()) return false;
  const CAICell& cell = candidateCells[candidateCellIndex++];
  working.targetX = cell.x;
  working.targetY = cell.y;
  working.targetLevel = cell.z;
  return true;
}

// --- Evaluate -----------------------------------------------------------------------------

bool CAISpellDecision::RunSearch(CCreature& caster, CAIBudget& budget) {
  // The search stops as soon as its counter reaches 0, so the step that pays for a cell's
  // expansion must not be the last one: a budget down to one step lends the search one more,
  // so a starved controller still gains a cell a call instead of wearing out every allowance.
  const bool lend = budget.steps == 1 && budget.Remaining() == 1;
  // The lent step is handed back after the search, so the caller's budget count is unchanged.
  if (lend) ++budget.steps;
  const bool found = SearchFromCaster(caster, budget);
  if (lend) --budget.steps;
  return found;
}

bool CAISpellDecision::SearchFromCaster(CCreature& caster, CAIBudget& budget) {
  if (CCreature* target = working.target.IsSet() ? working.target.Get() : nullptr)
    return SearchPositions(*this, caster, spell_, caster.cellX, caster.cellY, caster.level, target, budget, allowance);
  // The reference is set but can no longer be resolved, so there is nothing to search toward.
  if (working.target.IsSet()) return false;  // the target left the battle
  return SearchPositionsForSpell(*this, caster, spell_, caster.cellX, caster.cellY, caster.level, working.targetX,
                                 working.targetY, working.targetLevel, budget, allowance);
}

// Splits the first path cell into level, row and column. For example, with width 64 and 4096 cells
// per level, cell 8330 gives level 2, remainder 138, y 2 and x 10. With an empty path, only
// routeCost is taken.
void CAISpellDecision::TakeCastCell() {
  working.routeCost = search.resultCost;
  const int cell = search.path.empty() ? -1 : search.path.front().cell;
  if (cell < 0 || g_map.cellsPerLevel <= 0 || g_map.width <= 0) return;
  working.castLevel = cell / g_map.cellsPerLevel;
  const int inLevel = cell % g_map.cellsPerLevel;
  working.castY = CWrapCoord::WrapY(inLevel / g_map.width);
  working.castX = CWrapCoord::WrapX(inLevel % g_map.width);
}

// Turns the working candidate from a creature target into a cell target and hands back the
// creature it held.
CAICreatureRef CAISpellDecision::AimWorkingAt(CAICell cell) {
  const CAICreatureRef creature = working.target;
  working.target.Clear();
  working.targetX = cell.x;
  working.targetY = cell.y;
  working.targetLevel = cell.z;
  return creature;
}

bool CAISpellDecision::CastLatelyAt(const CCreature* target, int x, int y, int level) const {
  const CCreature* caster = caster_.Get();
  return caster && AICastLately(*caster, spell_, target, x, y, level, BattleNow());
}

bool CAISpellDecision::CastLatelyAtWorking() const {
  const CCreature* target = working.target.IsSet() ? working.target.Get() : nullptr;
  return CastLatelyAt(target, working.targetX, working.targetY, working.targetLevel);
}

// advance is set after each found cast cell, so the next call moves on to a new candidate. It
// returns false when time runs out, when the search is cut off (it resumes on the next call), or
// when the candidates run out (this also clears ready).
bool CAISpellDecision::FindCastPosition(CAIBudget& budget, int tick) {
  if (!ready) return false;
  // The next candidate, passing over the targets and places cast at lately.
  auto next = [&](bool first) {
    for (bool start = first;; start = false) {
      if (!TakeCandidate(start)) {
        ready = 0;
        return false;
      }
      if (!CastLatelyAtWorking()) break;
    }
    // Each new candidate starts a fresh search with a fresh allowance.
    search.Restart();
    allowance = SearchAllowance();
    return true;
  };
  if (restartCandidates || advance) {
    const bool first = restartCandidates;
    restartCandidates = advance = 0;
    if (!next(first)) return false;
  }
  for (;;) {
    if (tick > evaluationEndTick) return false;
    CCreature* caster = Caster();
    if (!caster) {
      ready = 0;
      return false;
    }
    const CastCellSearch outcome = SearchCastCell(*caster, budget);
    if (outcome == CastCellSearch::kCutOff) return false;
    if (outcome == CastCellSearch::kFound) break;
    if (!next(false)) return false;
  }
  advance = 1;
  return true;
}

// A search that was cut off keeps its state and is resumed; only a finished search gives kNone.
CAISpellDecision::CastCellSearch CAISpellDecision::SearchCastCell(CCreature& caster, CAIBudget& budget) {
  bool found = RunSearch(caster, budget);
  // A search that has run to its end has its answer whatever the budget has left; one that
  // was cut off goes on from where it stopped on the next call.
  const bool finished = search.restart != 0;
  // search.restart being nonzero marks a finished search, whose answer is whether a best goal was
  // reached.
  if (finished) found = search.bestGoal != -1;
  if (!finished && budget.Remaining() < 1) return CastCellSearch::kCutOff;
  if (!found) return CastCellSearch::kNone;
  TakeCastCell();
  return CastCellSearch::kFound;
}

void CAISpellDecision::ApplySpellTail(float& weight, float& certainty, int casts) const {
  if (const CCreature* caster = caster_.Get()) AdjustSpellCertainty(*caster, spell_, weight, certainty, casts);
}

// Chooses one of the four fixed lists, which match those that the free EvaluateSideMeasures
// builds.
void CAISpellDecision::EvaluateSideMeasures(CAIGroupNode* casterNode, float& weight, float& certainty,
                                            bool withMaxSpeed) const {
  if (CountMembers(attackersGroup) == 0)
    EvaluateMeasures(casterNode, hostileGroup, weight, certainty,
                     withMaxSpeed ? std::span<const MeasureTerm>(kSideUnattackedSpeed) : kSideUnattacked);
  else
    EvaluateMeasures(attackersGroup, hostileGroup, weight, certainty,
                     withMaxSpeed ? std::span<const MeasureTerm>(kSideAttackedSpeed) : kSideAttacked);
}

// Only the certainty becomes the score; the weight only feeds ApplySpellTail.
bool CAISpellDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!FindCastPosition(budget, tick)) return false;
  float weight = 0.0f, certainty = 0.0f;
  ScoreCandidate(weight, certainty);
  ApplySpellTail(weight, certainty, CastsPlanned());
  *score = certainty;
  return true;
}

// --- Execute ------------------------------------------------------------------------------

void CAISpellDecision::SaveCasterOrder() {
  castDone = 0;
  savedOrder = COrderReport{};
  savedStand = 0;
  // savedStand records whether the caster had an order to resume; FinishCast uses it to decide
  // whether to reissue.
  if (const CCreature* caster = caster_.Get()) savedStand = OrderToResume(*caster, savedOrder) ? 1 : 0;
}

// Returns the larger of groupWait and travel, where travel is routeCost (floored at 0) plus the
// walking term. For example, groupWait 40, routeCost 25 and walk 10 give 40.
int CAISpellDecision::StartApproach() {
  SaveCasterOrder();
  CCreature* caster = Caster();
  if (!caster) return groupWait;
  caster->WalkTo(best.castX, best.castY, best.castLevel);
  const int walk = WalkingDelayTerm(*caster);
  const int travel = CappedSum(std::max(best.routeCost, 0), walk);
  return groupWait >= travel ? groupWait : travel;
}

// A negative extra delay counts as 0.
int CAISpellDecision::Execute() { return CappedSum(StartApproach(), std::max(ExtraDelay(), 0)); }

// Straight distance in units from the cast cell's aim point to the target, divided by the spell's
// speed. For example, 1000 units at speed 30 gives 33. It returns 0 for a bad spell or a speed
// below 1.
int CAISpellDecision::TravelTicks() const {
  if (spell_ < 0 || spell_ >= kSpellCount || g_spellDefs[spell_].Speed < 1) return 0;
  int fromX, fromY, fromZ, toX, toY, toZ;
  CellAimPoint(best.castX, best.castY, best.castLevel, fromX, fromY, fromZ);
  const CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  if (target)
    CreatureAimPoint(*target, toX, toY, toZ);
  else
    CellAimPoint(best.targetX, best.targetY, best.targetLevel, toX, toY, toZ);
  const uint32_t distance =
      IntegerSqrt(static_cast<uint64_t>(WrappedDistanceSqUnits(fromX, fromY, fromZ, toX, toY, toZ)));
  return static_cast<int>(distance / static_cast<uint32_t>(g_spellDefs[spell_].Speed));
}

// --- Step ---------------------------------------------------------------------------------

bool CAISpellDecision::ReadyToCast(CCreature& caster) { return !castDone && AffordsCast(caster); }

// When the caster is short of whole mana, ProcessItemEvent runs and the cast still waits this
// step.
bool CAISpellDecision::AffordsCast(CCreature& caster) {
  if (caster.GetManaWaitTime(spell_, 1) != 0) return false;
  if (spell_ >= 0 && spell_ < kSpellCount && (caster.mana >> 8) < g_spellDefs[spell_].ManaCost) {
    ProcessItemEvent(caster);
    return false;
  }
  return true;
}

// A caster still walking is not yet on the cell, even while standing on its coordinates.
bool CAISpellDecision::OnCastCell(const CCreature& caster) const {
  return caster.cellX == best.castX && caster.cellY == best.castY && caster.level == best.castLevel &&
         caster.animState != ANIM_WALK;
}

// The cast log and the cast memory take unit coordinates reduced to tiles and levels.
void CAISpellDecision::Cast(CCreature& caster, int target, int x, int y, int z) {
  CSpellCast cast;
  cast.spell = spell_;
  cast.targetX = x;
  cast.targetY = y;
  cast.targetZ = z;
  cast.caster = caster.index;
  cast.target = target;
  cast.mode = 1;
  cast.extra = -1;
  NoteAICast({caster.index, type, spell_, target, x, y, z});
  RememberAICast(caster, spell_, target >= 0 ? g_creatureArray.At(target) : nullptr, x / kUnitsPerTile,
                 y / kUnitsPerTile, z / kUnitsPerLevel, BattleNow());
  cast.Execute();
  // A spell the battle script asks of this wizard is carried out however its side came to cast
  // it: a side busy with its own choices often casts it first, and the script's beat must not
  // wait on the script's own decision winning. That decision notes its casts itself.
  if (type != kAIScriptSpellDecisionType)
    g_aiScriptSpells->NoteCast(caster, spell_, target, x / kUnitsPerTile, y / kUnitsPerTile, z / kUnitsPerLevel);
}

void CAISpellDecision::CastAtCreature(CCreature& caster, CCreature& target) {
  int x = 0, y = 0, z = 0;
  CreatureAimPoint(target, x, y, z);
  Cast(caster, target.index, x, y, z);
}

// Sets castDone before anything else, so the step never casts twice even when the order is left as
// it is.
void CAISpellDecision::FinishCast(CCreature& caster) {
  castDone = 1;
  // A caster that stood, and stands there still, is left standing.
  if (savedStand && caster.cellX == savedOrder.x && caster.cellY == savedOrder.y && caster.level == savedOrder.level &&
      caster.animState != ANIM_WALK)
    return;
  caster.IssueOrder(savedOrder.kind, CWrapCoord::WrapX(savedOrder.x), CWrapCoord::WrapY(savedOrder.y), savedOrder.level,
                    savedOrder.target);
}

bool CAISpellDecision::Step(CAIPlayerMemory*, int, CAIBudget&) { return StepWalkingCast(); }

// Returns false only when the caster is gone, or when a lost or unqualified target ends the
// decision.
bool CAISpellDecision::StepWalkingCast() {
  CCreature* caster = Caster();
  if (!caster) return false;
  CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  if (best.target.IsSet() && EndsOnLostTarget() && (!target || !TargetQualifies(*target))) {
    if (!castDone) FinishCast(*caster);
    return false;
  }
  if (!ReadyToCast(*caster) || !OnCastCell(*caster)) return true;
  // A member that outlives its target waits here, after the mana tests: a mana item still
  // pays for the cast it might make, but a dead or vanished target is never cast at.
  if (best.target.IsSet() && (!target || !target->IsAlive())) return true;
  int x = 0, y = 0, z = 0;
  if (target) {
    if (CastCheckAtCreature(*caster, spell_, caster->cellX, caster->cellY, caster->level, target) != 0) return true;
    CreatureAimPoint(*target, x, y, z);
  } else {
    if (CastCheckAtCell(*caster, spell_, caster->cellX, caster->cellY, caster->level, best.targetX, best.targetY,
                        best.targetLevel) != 0)
      return true;
    CellAimPoint(best.targetX, best.targetY, best.targetLevel, x, y, z);
  }
  // A cell cast passes -1 as the target index.
  Cast(*caster, target ? target->index : -1, x, y, z);
  FinishCast(*caster);
  return true;
}
