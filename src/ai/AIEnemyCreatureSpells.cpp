/*
 * Scores target creatures for four strike spells: the earth bind, the levitation, the provoke and
 * the subversion. Each TakeCandidate keeps asking the base class for the next target and skips
 * those that fail its spell's filter, until the base runs out. Each ScoreCandidate folds measures
 * into weight and certainty from the measure tables below. It builds temporary group nodes in the
 * shared `groups` pool and frees them back to a mark taken beforehand, so the pool ends each call
 * at the size it started with.
 */
#include "ai/AIEnemyCreatureSpells.h"

#include <algorithm>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIOwnCreatureSpells.h"
#include "ai/AIQueries.h"
#include "ai/AISpellTiming.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// Besides the earth bind's own scoring, this Damage is the levitation's fall value, which is
// capped there at twice the target's health.
constexpr int kEarthBindSpell = 44;  // its Damage is also what a levitated creature's fall costs
// A creature of this kind passes the earth bind filter even when it neither flies nor may fly.
constexpr int kGroundedType = 15;    // a kind the earth bind always brings down

// --- the earth bind ---
constexpr MeasureTerm kEarthBindTarget[] = {
    {1, -EG(kAverageMagicResistance)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}};
// Measured against the whole hostile group for every earth bind candidate, and not only for the
// target.
constexpr MeasureTerm kEnemiesAtLarge[] = {
    {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
// Added on top of the other two tables only when the target is a wizard.
constexpr MeasureTerm kWizardTarget[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kGeneralHth)}, {1, EG(kGeneralLrc)}};

// --- the levitation ---
constexpr int kLevitateNear = 5;
// Measured from the caster's node to a leaf holding only the target.
constexpr MeasureTerm kLevitateTarget[] = {{4, EG(kSpecificHth)},
                                           {6, -EG(kSpecificLrc)},
                                           {1, EG(kAverageHealth)},
                                           {5, -EG(kAverageMagicResistance)},
                                           {2, EG(kManaGain)}};
// Measured from the caster's own creatures near the target to the grounded enemies near it. It is
// used only when at least one such enemy stands there.
constexpr MeasureTerm kLevitateFight[] = {{3, -kNCreatures},    {2, -kAverageHealth},    {2, -kSpecificHth},
                                          {2, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}};

// --- the provoke ---
constexpr MeasureTerm kProvokeTarget[] = {{3, EG(kSpecificHth)},
                                          {3, EG(kAverageHealth)},
                                          {2, -EG(kAverageIntelligence)},
                                          {2, EG(kManaGain)},
                                          {2, EG(kNWizards)}};
// Used when no friend of the caster, other than the target itself, stands within the crowd range
// of the target.
constexpr MeasureTerm kProvokeAmongEnemies[] = {
    {5, EG(kNCreatures)}, {2, EG(kAverageHealth)}, {2, EG(kGeneralHth)}, {1, -EG(kAverageIntelligence)}};
constexpr MeasureTerm kProvokeAmongFriends[] = {{6, -kNCreatures},
                                                {2, -kAverageHealth},
                                                {2, -kGeneralHth},
                                                {1, kAverageIntelligence},
                                                {5, EG(kNCreatures)},
                                                {2, EG(kAverageHealth)},
                                                {1, -EG(kAverageIntelligence)},
                                                {2, EG(kGeneralHth)}};

// --- the subversion ---
constexpr MeasureTerm kSubvertTarget[] = {{0.5, -kSpecificHth},    {0.5, -kSpecificLrc},
                                          {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)},
                                          {1, EG(kAverageHealth)}, {2, -EG(kAverageMagicResistance)},
                                          {2, EG(kManaGain)}};
// The subversion uses this table when its attackers group is empty, and the next one otherwise.
constexpr MeasureTerm kSubvertUnattacked[] = {
    {0.5, -EG(kNCreatures)}, {0.5, EG(kAverageHealth)}, {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}};
constexpr MeasureTerm kSubvertAttacked[] = {{0.5, -kNCreatures},     {0.5, -kAverageHealth}, {0.5, -kSpecificHth},
                                            {0.5, -kSpecificLrc},    {0.5, EG(kNCreatures)}, {0.5, EG(kAverageHealth)},
                                            {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}};
// Used with the next table only for a target in the scout category, and only while enemies are
// seen.
constexpr MeasureTerm kScoutTerms[] = {{0.5, -EG(kNCreatures)},
                                       {0.5, -EG(kAverageHealth)},
                                       {0.5, -EG(kSpecificHth)},
                                       {0.5, -EG(kSpecificLrc)},
                                       {0.5, -kWaNScouts}};
// Measured from the target's own leaf, not from the caster.
constexpr MeasureTerm kScoutSelf[] = {{1, kAverageMaxSpeed}, {0.5, kAverageHealth}};
// Used for an attacker-category target while enemies are seen.
constexpr MeasureTerm kAttackerTerms[] = {{0.5, -kNCreatures},     {0.5, -kSpecificHth},      {0.5, -kSpecificLrc},
                                          {0.5, EG(kNCreatures)},  {0.5, EG(kAverageHealth)}, {0.5, EG(kSpecificHth)},
                                          {0.5, EG(kSpecificLrc)}, {0.5, -kWaNAttackers}};
// Used for a defender-category target, against the creatures attacking the caster.
constexpr MeasureTerm kDefenderTerms[] = {{0.5, -kNCreatures},     {0.5, -kAverageHealth},  {0.5, -kSpecificHth},
                                          {0.5, -kSpecificLrc},    {0.5, EG(kNCreatures)},  {0.5, EG(kAverageHealth)},
                                          {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)}, {0.5, -kWaNDefenders}};
// The chance is folded with two thirds of the weight gathered so far, so a weight of 3 gives it a
// share of 2.
constexpr float kChanceShare = 2.0f / 3.0f;

// The group without the creature's own leaf (the builders count a creature among those near
// itself).
void LeaveOut(CAIGroupNode* group, const CCreature& creature) {
  // A null group has nothing to remove.
  if (!group) return;
  // Loops over a copy of the children because RemoveChild changes the list it would otherwise be
  // walking.
  for (CAIGroupNode* child : std::vector<CAIGroupNode*>(group->children))
    if (child->creature == &creature) group->RemoveChild(child);
}

}  // namespace

// --- the earth bind -----------------------------------------------------------------------

bool CAIEarthBindDecision::TakeCandidate(bool first) {
  // Only the first pass hands `first` to the base. Later passes hand it false, so the base moves
  // on to the next target instead of starting over. The loop ends only through a return.
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    // Accepted when the target flies now, may fly, or is of the kind the earth bind always
    // grounds.
    if (target && (target->orderState.flying || target->mayFly || target->typeNumber == kGroundedType)) return true;
  }
}

void CAIEarthBindDecision::ScoreCandidate(float& weight, float& certainty) {
  CCreature* target = working.target.Get();
  if (!target) return;
  // The fall damage counts only for a creature in flight now. A grounded creature that may fly
  // adds no damage term.
  if (target->orderState.flying) FoldMeasure(kScDHealth, g_spellDefs[kEarthBindSpell].Damage, 1.0f, weight, certainty);
  // The target's leaf is freed before the hostile-group measures, which use pool groups built
  // earlier.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  EvaluateMeasures(casterNode, builder.NewLeafNode(target), weight, certainty, kEarthBindTarget);
  FreeGroupsFrom(mark);
  EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kEnemiesAtLarge);
  if (target->IsWizard()) EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kWizardTarget);
}

// --- the levitation -----------------------------------------------------------------------

bool CAILevitateDecision::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    // The target must be on the ground, with room above it to be lifted.
    if (target && !target->airborne && CAIFlightDecision::HasRoomAbove(*target)) return true;
  }
}

void CAILevitateDecision::ScoreCandidate(float& weight, float& certainty) {
  CCreature* target = working.target.Get();
  const CCreature* caster = Caster();
  if (!target || !caster) return;
  // Worked out in 64 bits so that doubling the health cannot overflow. With Damage 100 and health
  // 30 the fall counts as 60; with health 80 it counts as 100.
  const int fall =
      static_cast<int>(std::min<int64_t>(g_spellDefs[kEarthBindSpell].Damage, 2 * int64_t{target->health}));
  FoldMeasure(kScDHealth, fall, 1.0f, weight, certainty);
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  EvaluateMeasures(casterNode, builder.NewLeafNode(target), weight, certainty, kLevitateTarget);
  const CAICell at{target->cellX, target->cellY, target->level};
  // Grounded enemies of the caster's army within 5 of the target's cell.
  CAIGroupNode* enemies = builder.BuildEnemiesInRangeGrounded(caster->army, at, kLevitateNear);
  // The caster's own creatures near the target are gathered only when there is an enemy to measure
  // them against.
  if (CountMembers(enemies) > 0)
    EvaluateMeasures(builder.BuildOwnInRange(caster->army, at, kLevitateNear), enemies, weight, certainty,
                     kLevitateFight);
  // Frees the target's leaf and both range groups together.
  FreeGroupsFrom(mark);
  if (caster->IsInCombat()) certainty += kInCombatBonus;
}

// The best target's particle fall time plus 10 ticks, or a flat 10 ticks when no best target is
// set or it no longer resolves.
int CAILevitateDecision::ExtraDelay() const {
  const CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  return target ? ParticleFallTicks(*target) + 10 : 10;
}

// --- the provoke --------------------------------------------------------------------------

bool CAIProvokeDecision::FootprintsTouch(const CCreature& a, const CCreature& b) {
  // Each creature's footprint size comes from its own tile size.
  return FootprintsTouchAt(a.cellX, a.cellY, a.level, TileSize(a), b.cellX, b.cellY, b.level, TileSize(b));
}

bool CAIProvokeDecision::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    const CCreature* caster = Caster();
    // Skips a target that is already provoking, or a missing caster or target. `continue` reaches
    // the loop's step, so the next pass advances the base.
    if (!target || !caster || target->provokeTimer > 0) continue;
    bool crowded = false, enemyAbout = false;
    // One pass over every creature in use. The target is crowded if a living creature the caster's
    // army sees is provoking and its footprint touches the target's. An enemy is about if any
    // living enemy the army sees stands within the crowd range of the target.
    g_creatureArray.ForEachInUse([&](const CCreature& other) {
      if (&other == target || !other.IsAlive()) return;
      if (other.provokeTimer > 0 && caster->ArmySees(other) && FootprintsTouch(*target, other)) crowded = true;
      if (caster->IsEnemyOf(other) && caster->ArmySees(other) &&
          WithinRange(kCrowdRange, other.cellX, other.cellY, other.level, target->cellX, target->cellY, target->level))
        enemyAbout = true;
    });
    // Needs no crowding and at least one enemy about; otherwise the search moves on.
    if (!crowded && enemyAbout) return true;
  }
}

void CAIProvokeDecision::ScoreCandidate(float& weight, float& certainty) {
  CCreature* target = working.target.Get();
  const CCreature* caster = Caster();
  if (!target || !caster) return;
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  EvaluateMeasures(casterNode, builder.NewLeafNode(target), weight, certainty, kProvokeTarget);
  const CAICell at{target->cellX, target->cellY, target->level};
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, kCrowdRange);
  CAIGroupNode* friends = builder.BuildOwnInRange(caster->army, at, kCrowdRange);
  // The builders count the target among the creatures near itself, so without this it would count
  // as its own friend or enemy.
  LeaveOut(enemies, *target);
  LeaveOut(friends, *target);
  // With no friends left near the target, the caster itself stands in for the friendly side.
  if (CountMembers(friends) == 0)
    EvaluateMeasures(casterNode, enemies, weight, certainty, kProvokeAmongEnemies);
  else
    EvaluateMeasures(friends, enemies, weight, certainty, kProvokeAmongFriends);
  FreeGroupsFrom(mark);
  if (caster->IsInCombat()) certainty += kInCombatBonus;
}

// Scores only the single candidate that FindCastPosition settles on. It charges one step, applies
// the spell tail, and reports the certainty as the score.
bool CAIProvokeDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!FindCastPosition(budget, tick)) return false;
  float weight = 0.0f, certainty = 0.0f;
  ScoreCandidate(weight, certainty);
  budget.steps -= 1;
  ApplySpellTail(weight, certainty);
  *score = certainty;
  return true;
}

// The same as the levitation's delay, with 15 ticks in place of 10.
int CAIProvokeDecision::ExtraDelay() const {
  const CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  return target ? ParticleFallTicks(*target) + 15 : 15;
}

// --- the subversion -----------------------------------------------------------------------

void CAISubversionDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  // Cleared first, so an early return never leaves a group from an earlier Prepare.
  casterAttackers = nullptr;
  // A wizard that cannot take one more creature has no use for the spell.
  const CCreature* wizard = node ? node->creature : nullptr;
  // At or above its control limit, the wizard gets only BeginPrepare and returns before the strike
  // spell's preparation runs.
  if (wizard && wizard->behaviour.armyCount >= wizard->aiWords[wizard_words::kControlLimit]) {
    BeginPrepare();
    return;
  }
  CAIStrikeSpell::Prepare(node, players, tick);
  // Without a finished preparation, no group of attackers is built.
  if (!ready) return;
  CAIGroupBuilder builder(groups);
  // The creatures attacking the caster; the defender terms need at least one of them.
  casterAttackers = builder.BuildAttackersGroup(casterNode);
}

// The chance is strength × 100 / (strength + resistance), in 64 bits. Strength 60 against
// resistance 40 gives 60; strength 0 against resistance 0 gives 0.
int CAISubversionDecision::Chance(const CCreature& target) {
  const int64_t strength = static_cast<uint32_t>(g_spellDefs[kSpell].SpellStrength);
  const int64_t sum = strength + target.magicResistance;
  return sum < 1 ? 0 : static_cast<int>(strength * 100 / sum);
}

bool CAISubversionDecision::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    // Wizards are never candidates, so the search passes over them.
    if (target && !target->IsWizard()) return true;
  }
}

void CAISubversionDecision::ScoreCandidate(float& weight, float& certainty) {
  CCreature* target = working.target.Get();
  const CCreature* caster = Caster();
  if (!target || !caster) return;
  // The target's whole health is folded in with a share of 3.
  FoldMeasure(kScDHealth, target->health, 3.0f, weight, certainty);
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* alone = builder.NewLeafNode(target);
  EvaluateMeasures(casterNode, alone, weight, certainty, kSubvertTarget);
  if (CountMembers(attackersGroup) == 0)
    EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kSubvertUnattacked);
  else
    EvaluateMeasures(attackersGroup, hostileGroup, weight, certainty, kSubvertAttacked);
  // The distance in cells from caster to target is folded in as the range the cast uses.
  FoldMeasure(kScRangeUsed, CellsApart(*caster, *target), 1.0f, weight, certainty);
  // A target with no type has no role bits, so none of the role tables apply.
  const int32_t roles = target->type ? target->type->aiCategory : 0;
  const bool enemiesSeen = CountMembers(hostileGroup) > 0;
  if ((roles & ai_category::kScout) && enemiesSeen) {
    EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kScoutTerms);
    EvaluateMeasures(alone, hostileGroup, weight, certainty, kScoutSelf);
  }
  if ((roles & ai_category::kAttacker) && enemiesSeen)
    EvaluateMeasures(ownGroup, hostileGroup, weight, certainty, kAttackerTerms);
  if ((roles & ai_category::kDefender) && CountMembers(casterAttackers) > 0)
    EvaluateMeasures(casterNode, casterAttackers, weight, certainty, kDefenderTerms);
  FreeGroupsFrom(mark);
  // Uses the weight as it stands after all the measures above, so the chance's share grows with
  // them.
  FoldMeasure(kScChance, Chance(*target), kChanceShare * weight, weight, certainty);
  // Mana is held shifted by 8. With mana 12800 (50) and maxMana 200, 50 is below 100, so 50 is
  // folded in; at 100 or more nothing is added.
  if ((caster->mana >> 8) < caster->maxMana / 2)
    FoldMeasure(kScManaRemaining, caster->mana >> 8, kLowManaShare * weight, weight, certainty);
}
