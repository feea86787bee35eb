/*
 * Carries out the spell decisions that aim at an open cell beside an enemy. Prepare gathers the
 * enemies within the spell's Range as candidates. TakeCandidate turns each enemy into a cell one
 * tile from it towards the caster and aims the working candidate there. Evaluate then walks the
 * cast positions and lets the member's Weigh score each one, freeing the scratch groups Weigh
 * built. Step drives the walk and the cast, calling AfterCast on the step in which the cast
 * completes. For the blast members, BlastStrengthReaching traces one line per creature through the
 * blast's box, JudgeBlast reports each creature the blast reaches on either side, and ScoreBlast
 * folds the harm and the measures.
 */
#include "ai/AICellBesideSpell.h"

#include <algorithm>

#include "ai/AIBudget.h"
#include "ai/AICellBesideEnemy.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "magic/Blast.h"
#include "map/LineStepper.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// Upper bound on a blast's reach in cells, applied by BlastReachOfSpell.
constexpr int kMaxReach = 9;
// Weight with which ScoreBlast folds the blast's value into the certainty, before any measure.
constexpr float kHarmWeight = 5.0f;

// The candidate's own worth to the caster's side.
constexpr MeasureTerm kCandidateTerms[] = {{0.5, -kSpecificHth},    {0.5, -kSpecificLrc},
                                           {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)},
                                           {1, EG(kAverageHealth)}, {1, -EG(kAverageMagicResistance)},
                                           {3, EG(kManaGain)}};
// The same for a spell that burns: speed counts instead of resistance.
constexpr MeasureTerm kBurnCandidateTerms[] = {
    {0.5, -kSpecificHth},    {0.5, -kSpecificLrc},    {0.5, -EG(kAverageMaxSpeed)},
    {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}, {1, EG(kAverageHealth)},
    {3, EG(kManaGain)}};

// True when each of the three coordinates lies in 0 .. kSide - 1 of the blast box.
bool InBox(const BlastCell& cell) {
  const auto inside = [](int v) { return v >= 0 && v < CBlast::kSide; };
  return inside(cell.i) && inside(cell.j) && inside(cell.k);
}

}  // namespace

int BlastStrengthReaching(const CBlastQuery& query, const CCreature& creature) {
  // A creature without a type is aimed at its own level; otherwise the aim is raised by half its
  // tile height, halved as an integer (a height of 3 gives 1).
  const int halfHeight = creature.type ? creature.type->TileHeight / 2 : 0;
  // The goal in box coordinates: the wrapped offset from the blast's cell on each axis, shifted so
  // that the blast's cell is the box's centre; a creature 2 tiles off on x lands 2 from kCentre on
  // i.
  const BlastCell goal{WrapDeltaX(query.cellX, creature.cellX) + CBlast::kCentre,
                       WrapDeltaY(query.cellY, creature.cellY) + CBlast::kCentre,
                       creature.level + halfHeight - query.cellLevel + CBlast::kCentre};
  // A goal outside the box, or a blast weaker than 1, reaches nothing before any step is taken.
  if (!InBox(goal) || query.strength < 1) return 0;
  BlastCell at{CBlast::kCentre, CBlast::kCentre, CBlast::kCentre};
  int strength = query.strength;
  CLineStepper line;
  int32_t length = 0;
  // The stepper starts at the centre and fills `length`, which every Step call needs.
  line.StartWrapped(at.i, at.j, at.k, goal.i, goal.j, goal.k, &length);
  // A line inside the box takes at most its side's steps; the bound keeps a map narrower than
  // the box (whose short way round is another) from walking on.
  for (int step = 0; step < CBlast::kSide && !(at == goal); ++step) {
    BlastCell next = at;
    // A copy is stepped so that StepStrength sees both the cell left and the cell entered.
    line.Step(next.i, next.j, next.k, length);
    // Leaving the box on the way counts as not reaching the creature.
    if (!InBox(next)) return 0;
    strength = CBlast::StepStrength(query, at, next, strength);
    // The blast dies out before the goal, so nothing reaches the creature.
    if (strength < 1) return 0;
    at = next;
  }
  // When the bound runs out before the goal, the creature counts as unreached.
  return at == goal ? strength : 0;
}

int BlastReachOfSpell(int spell) {
  const CSpellDefinition& record = g_spellDefs[spell];
  // A Duration of 0 would divide by zero, so the reach is -1, the same answer as a negative reach.
  if (record.Duration == 0) return -1;
  // Widened to 64 bits before dividing. Damage 100 with Duration 12 gives 8 cells; Damage 200 with
  // Duration 10 gives 20, which is capped to 9.
  const int64_t reach = int64_t{record.Damage} / record.Duration;
  return reach < 0 ? -1 : static_cast<int>(std::min<int64_t>(reach, kMaxReach));
}

// --- the cell beside an enemy -----------------------------------------------------------

void CAICellBesideSpell::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  // Cleared first so that a decision refused below keeps no caster node from an earlier Prepare.
  casterNode = nullptr;
  candidate_.Clear();
  // An unusable record or a failed gate returns before the target group is set and before
  // FinishPrepare runs.
  if (!RecordUsable() || !PassGate(node)) return;
  casterNode = node;
  const CCreature& caster = *Caster();
  CAIGroupNode* candidates = BuildCandidates(caster);
  // With no enemy in Range, preparation stops unless the member applies without candidates; in
  // that case it finishes with an empty walk.
  if (CountMembers(candidates) == 0 && !AppliesWithoutCandidates(caster)) return;
  SetTargetGroup(candidates);
  // The side groups are fetched before the member's own groups, which come after them.
  FetchSideGroups(nullptr);
  FetchMemberGroups(caster);
  FinishPrepare(tick);
}

CAIGroupNode* CAICellBesideSpell::BuildCandidates(const CCreature& caster) {
  // Built in the shared `groups` store: the enemies of the caster's army within the spell's Range
  // of the caster's cell.
  CAIGroupBuilder builder(groups);
  return builder.BuildEnemiesInRange(caster.army, {caster.cellX, caster.cellY, caster.level},
                                     g_spellDefs[Spell()].Range);
}

bool CAICellBesideSpell::TakeCandidate(bool first) {
  // Each pass takes the next enemy from the base walk, passing `first` only on the first pass. A
  // rejected enemy is skipped rather than ending the walk; the walk ends only when the base walk
  // has no more enemies.
  for (bool start = first;; start = false) {
    // Cleared on each pass so that a skipped enemy never stays as the candidate.
    candidate_.Clear();
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* enemy = working.target.Get();
    const CCreature* caster = Caster();
    if (!enemy || !caster || !Qualifies(*caster, *enemy)) continue;
    CAICell cell;
    // An enemy with no open cell beside it, on any of the three levels, is skipped.
    if (!FindCellBesideEnemy({caster->cellX, caster->cellY, caster->level}, {enemy->cellX, enemy->cellY, enemy->level},
                             IsOpenTargetCell, cell))
      continue;
    // The cell differs from the enemy's by a tile and perhaps a level, so Range is checked again
    // for the cell itself.
    if (!WithinRange(g_spellDefs[Spell()].Range, caster->cellX, caster->cellY, caster->level, cell.x, cell.y, cell.z))
      continue;
    // The search and the cast aim at the cell, not at the creature.
    candidate_ = AimWorkingAt(cell);
    return true;
  }
}

bool CAICellBesideSpell::Evaluate(float* score, CAIBudget& budget, int tick) {
  // Each cast position found gives one chance to score; false once FindCastPosition has no more.
  while (FindCastPosition(budget, tick)) {
    CCreature* caster = Caster();
    CCreature* enemy = candidate_.Get();
    if (!caster || !enemy) continue;
    float weight = 0.0f, certainty = 0.0f;
    // Groups that Weigh builds past this mark are scratch and are freed whatever the verdict, so
    // the store does not grow with each candidate.
    const size_t mark = groups.size();
    const Verdict verdict = Weigh(*caster, *enemy, budget, weight, certainty);
    FreeGroupsFrom(mark);
    if (verdict == Verdict::kNone) continue;
    // Only kScored takes the spell's common tail; a kFinal certainty is returned as Weigh left it.
    if (verdict == Verdict::kScored) ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
  return false;
}

bool CAICellBesideSpell::Step(CAIPlayerMemory*, int, CAIBudget&) {
  // castDone is read before and after the step, so AfterCast runs only on the step in which it
  // turns nonzero.
  const bool castBefore = castDone != 0;
  const bool active = StepWalkingCast();
  if (!castBefore && castDone) AfterCast();
  return active;
}

CAIGroupNode* CAICellBesideSpell::CandidateGroup(CCreature& enemy) {
  // A new leaf holding only the enemy, built in `groups` so that freeing from an earlier mark
  // removes it.
  CAIGroupBuilder builder(groups);
  return builder.NewLeafNode(&enemy);
}

// --- the blast decisions ----------------------------------------------------------------

bool CAIBlastCellSpell::JudgeBlast(CAICell target, BlastShape shape, bool undeadOnly, const ReachedFn& reached) {
  const CCreature* caster = Caster();
  const int reach = Reach();
  // A missing caster or an undefined reach reports no creature and answers false.
  if (!caster || reach < 0) return false;
  CAIGroupBuilder builder(groups);
  // Both groups are centred on the target cell, not on the caster, with the blast's reach as the
  // radius.
  CAIGroupNode* enemies = undeadOnly ? builder.BuildEnemiesInRangeUndead(caster->army, target, reach)
                                     : builder.BuildEnemiesInRange(caster->army, target, reach);
  CAIGroupNode* own = undeadOnly ? builder.BuildOwnInRangeUndead(caster->army, target, reach)
                                 : builder.BuildOwnInRange(caster->army, target, reach);
  CBlastQuery query;
  query.Init(target.x, target.y, target.z, shape.strength, shape.falloff, 0, shape.kind);
  // Enemies are walked before the caster's own creatures; `ownSide` tells the callback which group
  // a creature came from.
  for (CAIGroupNode* group : {enemies, own}) {
    const int cursor = GroupFirstMember(group);
    while (CCreature* creature = GroupNextMember(group, cursor)) {
      const int strength = BlastStrengthReaching(query, *creature);
      // A creature whose line keeps a strength below 1 is never reported.
      if (strength >= 1) reached(*creature, strength, group == own);
    }
  }
  // The answer counts the enemies within reach, not those reached: an enemy whose line loses the
  // blast still makes it true.
  return CountMembers(enemies) > 0;
}

CAICellBesideSpell::Verdict CAIBlastCellSpell::ScoreBlast(int32_t value, CCreature& enemy, bool weighSpeed,
                                                          float& weight, float& certainty) {
  // Weight and certainty are left untouched when there is no candidate.
  if (value <= 0) return Verdict::kNone;
  // The harm goes in first, so the measures folded after it are averaged against it.
  FoldMeasure(kScDHealth, value, kHarmWeight, weight, certainty);
  if (weighSpeed)
    EvaluateMeasures(casterNode, CandidateGroup(enemy), weight, certainty, kBurnCandidateTerms);
  else
    EvaluateMeasures(casterNode, CandidateGroup(enemy), weight, certainty, kCandidateTerms);
  // weighSpeed is passed on to the side measures as well.
  EvaluateSideMeasures(casterNode, weight, certainty, weighSpeed);
  return Verdict::kScored;
}
