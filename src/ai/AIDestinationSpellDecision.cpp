/*
 * Builds and runs the AI decision that casts spell 55 at the cell where a wizard is already
 * walking. Prepare keeps the caster's walk order when the gate passes and the walk leads to
 * another cell. Evaluate then scores that single candidate. It starts from how hurt the wizard is
 * by its attackers, adds the hurry conditions and the enemies nearby, and weighs how far the
 * destination lies. Execute clears castDone before the steps begin. Each Step reads the walk again
 * through ReadWalk and casts once the caster is ready.
 */
#include "ai/AIDestinationSpellDecision.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIController.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIOwnCreatureSpells.h"
#include "ai/AIUtilities.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// The print effects of a creature on its way by magic already: leaving, and arriving.
constexpr int kLeavingEffect = 9;
constexpr int kArrivingEffect = 10;
// Group decisions under which the wizard's walk is worth cutting short: type 1 and the
// evasion.
constexpr int kHurriedDecisions[] = {1, kAIEvadeDecisionType};
// The certainty given when no attacker is found, so an unthreatened wizard's candidate starts
// below zero.
constexpr float kUnpressed = -0.25f;
// Each hurry condition in Evaluate adds this to certainty and 1 to weight. With all three present,
// certainty rises by 0.75 before it is clamped.
constexpr float kHurryTerm = 0.25f;

constexpr MeasureTerm kPressedBy[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificLrc)}, {2, EG(kSpecificHth)}};
constexpr MeasureTerm kEnemiesAbout[] = {{1, -kNCreatures},     {1, -kWaWizardHealth}, {1, -kSpecificHth},
                                         {2, -kSpecificLrc},    {1, EG(kNCreatures)},  {1, EG(kAverageHealth)},
                                         {1, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}};

// True while the creature shows the leaving or arriving print effect.
bool ShowsMagicJourney(const CCreature& creature) {
  const int effect = creature.printFX.GetCurrentEffect();
  return effect == kLeavingEffect || effect == kArrivingEffect;
}

// The approximate distance in cells, with the x and y deltas wrapped and the level taken as a
// plain difference.
int CellsTo(const CCreature& from, const COrderReport& to) {
  return CellDistanceApprox(WrapDeltaX(from.cellX, to.x), WrapDeltaY(from.cellY, to.y), to.level - from.level);
}

// True only while the current order is a walk to a position. In that case it fills order with the
// order's report.
bool WalkOrder(const CCreature& creature, COrderReport& order) {
  if (creature.GetCurrentOrder() != ORDER_WALK_TO_POS) return false;
  creature.GetCurrentOrder(order);
  return true;
}

}  // namespace

void CAISpell55Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  // Reset first so that a failed gate, a missing walk or a walk to the caster's own cell leaves no
  // stale destination.
  keptOrder = COrderReport{};
  if (!PassGate(node)) return;
  const CCreature& caster = *Caster();
  COrderReport order;
  if (!WalkOrder(caster, order)) return;
  if (order.x == caster.cellX && order.y == caster.cellY && order.level == caster.level) return;
  keptOrder = order;
  FinishPrepare(tick);
}

bool CAISpell55Decision::ScorePressure(CCreature& caster, float& weight, float& certainty) {
  // The groups built here are temporary and are freed from this mark before return.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* self = builder.NewLeafNode(&caster);
  CAIGroupNode* attackers = builder.BuildAttackersGroup(self);
  weight = 1.0f;
  // A wizard without a maximum health gives no measure of its hurt: no candidate.
  const int most = caster.GetMaxHealth();
  const bool pressed = CountMembers(attackers) > 0;
  if (!pressed) {
    certainty = kUnpressed;
  } else if (most > 0) {
    // The fraction of health lost: 30 of 120 health gives 0.75, which the pressure measures then
    // adjust.
    certainty = 1.0f - static_cast<float>(caster.health) / static_cast<float>(most);
    EvaluateMeasures(self, attackers, weight, certainty, kPressedBy);
  }
  FreeGroupsFrom(mark);
  // False only when attackers exist but the maximum health is not positive.
  return !pressed || most > 0;
}

bool CAISpell55Decision::Evaluate(float* score, CAIBudget&, int tick) {
  if (!ready || tick > evaluationEndTick) return false;
  // Cleared at once, so each preparation scores at most once.
  ready = 0;  // one candidate: the destination
  CCreature* caster = Caster();
  if (!caster || ShowsMagicJourney(*caster)) return false;
  float weight = 0.0f, certainty = 0.0f;
  if (!ScorePressure(*caster, weight, certainty)) return false;
  const auto hurry = [&](bool applies) {
    if (!applies) return;
    certainty += kHurryTerm;
    weight += 1.0f;
  };
  // The creature-level controller is the one that runs creature decisions such as type 1.
  const int groupDecision = DecisionType(GetGroupDecision(*caster, CAIController::kUnitMode));
  hurry(std::find(std::begin(kHurriedDecisions), std::end(kHurriedDecisions), groupDecision) !=
        std::end(kHurriedDecisions));
  hurry(caster->spellState != 0);
  hurry(caster->GetCurrentOrder() == ORDER_TRAPPED);
  certainty = std::clamp(certainty, -1.0f, 1.0f);
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  const CAICell at{caster->cellX, caster->cellY, caster->level};
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, AINearRange());
  if (CountMembers(enemies) > 0)
    EvaluateMeasures(builder.BuildOwnInRange(caster->army, at, AINearRange()), enemies, weight, certainty,
                     kEnemiesAbout);
  FreeGroupsFrom(mark);
  const int distance = CellsTo(*caster, keptOrder);
  // A destination within kNearDestination cells gives no candidate.
  if (distance <= kNearDestination) return false;
  // Distance enters in quarters: a destination 40 cells away folds 10 into the measure.
  FoldMeasure(kScRangeUsed, distance / 4, 1.0f, weight, certainty);
  ApplySpellTail(weight, certainty);
  *score = certainty;
  return true;
}

int CAISpell55Decision::Execute() {
  castDone = 0;
  // The sum is taken in 64 bits and capped at INT_MAX, so a large groupWait cannot overflow it.
  return static_cast<int>(std::min<int64_t>(int64_t{groupWait} + kDelay, INT_MAX));
}

// Refreshes keptOrder from the current walk, so a changed destination is used. It returns false
// when the walk has ended, the destination is near, or a journey effect already shows.
bool CAISpell55Decision::ReadWalk(const CCreature& caster) {
  COrderReport order;
  if (!WalkOrder(caster, order)) return false;
  keptOrder = order;
  return CellsTo(caster, keptOrder) > kNearDestination && !ShowsMagicJourney(caster);
}

bool CAISpell55Decision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  // The decision keeps running while the caster exists, even on steps where it does not cast.
  if (!ReadyToCast(*caster) || !ReadWalk(*caster)) return true;
  // The cell coordinates are scaled to map units by tile and by level.
  Cast(*caster, -1, keptOrder.x * kUnitsPerTile, keptOrder.y * kUnitsPerTile, keptOrder.level * kUnitsPerLevel);
  castDone = 1;
  return true;
}
