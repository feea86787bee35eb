#include "ai/AIHasteDecisions.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIController.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIOwnCreatureSpells.h"
#include "ai/AIQueries.h"
#include "ai/AISpellTiming.h"
#include "ai/AIUtilities.h"
#include "creatures/SpellDefinition.h"

namespace {

using namespace ai_measure;

constexpr int kHasteAnim = 69;
constexpr int kMoveCreatureDecisionType = 1;
constexpr float kHasteBonus = 0.25f;

// The wizard among enemies: the fewer and weaker its friends there, the more it should hurry.
constexpr MeasureTerm kSelfAmongEnemies[] = {{1, -kNCreatures},     {1, -kWaWizardHealth}, {1, -kSpecificHth},
                                             {2, -kSpecificLrc},    {1, EG(kNCreatures)},  {1, EG(kAverageHealth)},
                                             {1, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}};
// A healthy, strong, resistant and clever group against slow enemies.
constexpr MeasureTerm kGroupTerms[] = {{2.5, kAverageHealth},     {2, kGeneralHth},
                                       {2, kGeneralLrc},          {1, kAverageMagicResistance},
                                       {1, kAverageIntelligence}, {2, EG(kAverageMaxSpeed)}};

int HasteDelay(int groupWait, const CCreature& caster) {
  return SaturatingSum(groupWait, CastSightDelay(CAISpell82Decision::kSpell, caster, kHasteAnim, true));
}

}  // namespace

bool WalksAwayFrom(const COrderReport& order, int x, int y, int level) {
  return order.kind == 2 && (order.x != x || order.y != y || order.level != level);
}

// --- the wizard itself --------------------------------------------------------------------

void CAISpell82Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  if (!PassGate(node)) return;
  const CCreature& caster = *Caster();
  if (caster.haste != 0) return;
  COrderReport order;
  OrderToResume(caster, order);
  if (!WalksAwayFrom(order, caster.cellX, caster.cellY, caster.level)) return;
  savedOrder = order;
  FinishPrepare(tick);
}

bool CAISpell82Decision::Evaluate(float* score, CAIBudget&, int tick) {
  if (!ready || tick > evaluationEndTick) return false;
  ready = 0;  // one candidate a preparation: the wizard
  CCreature* caster = Caster();
  // Hasted already, or hasted lately by a cast whose effect has not shown (or did not take).
  if (!caster || caster->haste != 0 || CastLatelyAt(caster, 0, 0, 0)) return false;
  float weight = 0.0f, certainty = 0.0f;
  const int running = DecisionType(GetGroupDecision(*caster, CAIController::kUnitMode));
  if (running == kMoveCreatureDecisionType || running == kAIEvadeDecisionType) {
    certainty += kHasteBonus;
    weight += 1.0f;
  }
  // Engaged, or struck lately by a spell (its last attacker still noted).
  if (caster->IsInCombat() || caster->combat.attacker != 0) {
    certainty += kHasteBonus;
    weight += 1.0f;
  }
  const int near = AINearRange();
  const int beyond = WrappedCellDistance(*caster, savedOrder.x, savedOrder.y, savedOrder.level) - near;
  if (beyond <= 0) return false;
  CAIGroupBuilder builder(groups);
  const size_t mark = groups.size();
  const CAICell at{caster->cellX, caster->cellY, caster->level};
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, near);
  CAIGroupNode* own = builder.BuildOwnInRange(caster->army, at, near);
  if (CountMembers(enemies) > 0) EvaluateMeasures(own, enemies, weight, certainty, kSelfAmongEnemies);
  FreeGroupsFrom(mark);
  FoldMeasure(kScRangeUsed, beyond / 4, 1.0f, weight, certainty);
  ApplySpellTail(weight, certainty);
  *score = certainty;
  return true;
}

int CAISpell82Decision::Execute() {
  castDone = 0;
  const CCreature* caster = Caster();
  return caster ? HasteDelay(groupWait, *caster) : groupWait;
}

bool CAISpell82Decision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster || caster->haste != 0) return false;
  if (!ReadyToCast(*caster)) return true;
  COrderReport order;
  OrderToResume(*caster, order);
  if (!WalksAwayFrom(order, caster->cellX, caster->cellY, caster->level)) return true;
  CastAtCreature(*caster, *caster);
  castDone = 1;
  return true;
}

// --- a group of the side ------------------------------------------------------------------

void CAISpell82GroupDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  candidates.clear();
  workingGroup = nullptr;
  casts = 1;
  if (!PassGate(node)) return;
  candidates = g_aiUnitController.groups;
  if (candidates.empty()) return;
  FetchSideGroups(nullptr);
  FinishPrepare(tick);
}

bool CAISpell82GroupDecision::IsLiveTopGroup(CAIGroupNode* node) {
  // The controller may have freed the node since it was listed: it is only compared until it
  // is found among the controller's own.
  const std::vector<CAIGroupNode*>& live = g_aiUnitController.groups;
  if (std::find(live.begin(), live.end(), node) == live.end()) return false;
  return !node->parent && HasMemberAtLevel(node, kGroupLevelActive);
}

bool CAISpell82GroupDecision::Weigh(CAIGroupNode* node, float& weight, float& certainty) {
  CCreature& caster = *Caster();
  std::vector<CCreature*> members;
  {
    GroupLevelScope active(kGroupLevelActive);
    const int cursor = GroupFirstMember(node);
    while (CCreature* member = GroupNextMember(node, cursor)) members.push_back(member);
  }
  int done = 0, walking = 0;
  int64_t still = 0;  // the walks' cell distances still to go
  bool casterAmong = false;
  for (CCreature* member : members) {
    if (!member->inUse || !member->IsAlive() || member->army != caster.army || member->illusion != 0) continue;
    // Hasted, or cast at lately (its haste on the way, or one that did not take).
    if (member->haste != 0 || CastLatelyAt(member, 0, 0, 0)) {
      ++done;
      continue;
    }
    COrderReport order;
    OrderToResume(*member, order);
    // One member that stands, walks to the wizard or cannot be reached spoils the group.
    if (!WalksAwayFrom(order, caster.cellX, caster.cellY, caster.level) ||
        CastCheckAtCreature(caster, kSpell, caster.cellX, caster.cellY, caster.level, member) != 0)
      return false;
    ++walking;
    still += WrappedCellDistance(*member, order.x, order.y, order.level);
    casterAmong = casterAmong || member == &caster;
  }
  if (walking == 0 || (casterAmong && walking < 2)) return false;
  certainty = static_cast<float>(done) / static_cast<float>(walking + done) - 0.5f;
  weight = 2.0f;
  const int64_t each = (still - AINearRange()) / (4 * int64_t{walking});
  if (each <= 0) return false;
  FoldMeasure(kScRangeUsed, static_cast<int>(std::min<int64_t>(each, INT_MAX)), 4.0f, weight, certainty);
  EvaluateMeasures(node, hostileGroup, weight, certainty, kGroupTerms);
  casts = walking;
  return true;
}

bool CAISpell82GroupDecision::Evaluate(float* score, CAIBudget&, int tick) {
  // A group is weighed from what the builder already holds: it costs no budget.
  while (ready) {
    if (tick > evaluationEndTick || !Caster()) return false;
    if (candidates.empty()) {
      ready = 0;
      return false;
    }
    CAIGroupNode* node = candidates.back();
    candidates.pop_back();
    if (!IsLiveTopGroup(node)) continue;
    float weight = 0.0f, certainty = 0.0f;
    if (!Weigh(node, weight, certainty)) continue;
    workingGroup = node;
    ApplySpellTail(weight, certainty, casts);
    *score = certainty;
    return true;
  }
  return false;
}

void CAISpell82GroupDecision::KeepBest() {
  pause = 0;
  queue.clear();
  const CCreature* caster = Caster();
  if (!caster || !workingGroup) return;
  GroupLevelScope active(kGroupLevelActive);
  const int cursor = GroupFirstMember(workingGroup);
  while (const CCreature* member = GroupNextMember(workingGroup, cursor)) {
    if (!member->inUse || !member->IsAlive() || member->army != caster->army || member->haste != 0) continue;
    if (CastLatelyAt(member, 0, 0, 0)) continue;
    CAICreatureRef ref;
    ref.Set(member);
    queue.push_back(ref);
  }
}

int CAISpell82GroupDecision::Execute() {
  castDone = 0;
  const CCreature* caster = Caster();
  if (!caster) return groupWait;
  return SaturatingSum(HasteDelay(groupWait, *caster), kPause * static_cast<int64_t>(queue.size()));
}

bool CAISpell82GroupDecision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  if (pause > 0) {
    --pause;
    return true;
  }
  if (caster->GetManaWaitTime(kSpell, 1) != 0 || queue.empty()) return true;
  if (!AffordsCast(*caster)) return true;
  const CAICreatureRef front = queue.front();
  queue.pop_front();
  // A member that died, or whose slot another creature has taken since, is dropped.
  CCreature* member = front.GetAlive();
  if (!member) return true;
  if (CastCheckAtCreature(*caster, kSpell, caster->cellX, caster->cellY, caster->level, member) != 0) {
    queue.push_back(front);  // tried again later
    return true;
  }
  if (member->haste != 0 || CastLatelyAt(member, 0, 0, 0)) return true;
  CastAtCreature(*caster, *member);
  castDone = 1;
  pause = kPause;
  return true;
}
