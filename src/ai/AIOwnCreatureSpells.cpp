/*
 * Chooses one of the wizard's own creatures, or with the script's leave an ally's, as the target
 * of a spell cast from where the wizard stands, and casts it. Prepare builds the candidate group
 * and Evaluate takes one candidate per call, asking the subclass's Skips and then Weigh. Each
 * Weigh builds short-lived groups in the shared groups store, which are freed back after every
 * candidate. Execute reports how long to wait before casting, and Step casts at the kept best
 * target once the caster is ready and the line is open. The subclasses differ in their skip tests,
 * measure tables and delay; the mana source also replaces Prepare and Step.
 */
#include "ai/AIOwnCreatureSpells.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIMissileSpells.h"
#include "ai/AISpellTiming.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

constexpr int kNearSpells[] = {93, 94, 95};
constexpr int kIronSkinAnim = 34;
constexpr int kBlastAnim = 70;
// Creature type that CAIFlightDecision::Skips never offers flight.
constexpr int kNoFlightType = 22;
// Creature type that CAIBlastDecision::Skips never spends.
constexpr int kNoBlastType = 8;
// Ticks added to a particle's fall for the spells timed by ParticleFallTicks.
constexpr int kDelayPad = 5;

// Iron skin: a pressed creature that fights well is worth hardening.
constexpr MeasureTerm kIronSkinPressed[] = {
    {2, kManaGain},        {2, kAverageHealth},      {2, kSpecificHth},     {2, kSpecificLrc},
    {2, -EG(kNCreatures)}, {2, -EG(kAverageHealth)}, {2, EG(kSpecificHth)}, {2, EG(kSpecificLrc)},
};
// Every protection: outnumbered friends are worth protecting.
constexpr MeasureTerm kOutnumbered[] = {
    {1, -kNCreatures},    {1, -kAverageHealth},    {1, -kSpecificHth},    {1, -kSpecificLrc},
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)},
};
// Mighty blow: this table is folded over the creature alone and its attackers, the next over
// friends and enemies near it.
constexpr MeasureTerm kMightyBlowPressed[] = {
    {2, kManaGain},     {2, kAverageHealth},   {1, kSpecificLrc},       {1, -kSpecificHth},
    {2, EG(kManaGain)}, {1, -EG(kNCreatures)}, {2, EG(kAverageHealth)}, {2, EG(kSpecificHth)},
};
constexpr MeasureTerm kMightyBlowSurrounded[] = {
    {1, -kNCreatures},  {1, kAverageHealth},   {1, -kSpecificHth},      {1, kSpecificLrc},
    {1, EG(kManaGain)}, {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)},
};
// Spell 78: the same pair of tables, pressed then surrounded.
constexpr MeasureTerm kSpell78Pressed[] = {
    {1, kManaGain},     {1, kAverageHealth},   {1, kSpecificHth},       {1, -kSpecificLrc},
    {1, EG(kManaGain)}, {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, -EG(kSpecificHth)},
};
constexpr MeasureTerm kSpell78Surrounded[] = {
    {1, -kNCreatures},  {2, kAverageHealth},   {1, kSpecificHth},       {1, -kSpecificLrc},
    {2, EG(kManaGain)}, {1, -EG(kNCreatures)}, {2, EG(kAverageHealth)},
};
// Flight: the same pair of tables, pressed then surrounded.
constexpr MeasureTerm kFlightPressed[] = {
    {1, -kManaGain},         {1, kAverageHealth},    {1, -kSpecificHth},    {1, kSpecificLrc},
    {1, EG(kAverageHealth)}, {1, -EG(kSpecificLrc)}, {1, EG(kSpecificHth)},
};
constexpr MeasureTerm kFlightSurrounded[] = {
    {1, kManaGain},       {1, -kNCreatures},       {2, kAverageHealth},   {1, kSpecificLrc},      {1, EG(kManaGain)},
    {2, EG(kNCreatures)}, {2, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {2, -EG(kSpecificLrc)},
};
// The blast: a creature under attack by strong enemies is worth spending.
constexpr MeasureTerm kBlastPressed[] = {
    {1, -kNCreatures},  {1, EG(kNCreatures)},  {1, kAverageHealth},   {1, EG(kAverageHealth)}, {1, -kSpecificHth},
    {1, -kSpecificLrc}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}, {1, EG(kManaGain)},      {1, -kManaGain},
};
// The mana source: a wizard with little income and many creatures about.
constexpr MeasureTerm kManaSourcePrior[] = {{1, -kWaManaGain}, {1, kWaNCreatures}};

}  // namespace

int AINearRange() {
  int range = 0;
  // The range starts at 0, so it never comes back negative whatever the Range values hold.
  for (int spell : kNearSpells) range = std::max(range, g_spellDefs[spell].Range);
  return range;
}

// --- the common part ----------------------------------------------------------------------

void CAIOwnCreatureSpell::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  // BeginPrepare runs before every gate, so the early returns below never reach FinishPrepare.
  BeginPrepare();
  if (!PassGate(node)) return;
  CAIGroupBuilder builder(groups);
  const CCreature& caster = *Caster();
  // The member ownGroup is built whichever group the targets are finally taken from.
  ownGroup = builder.BuildArmyGroup(caster.army);
  // A wizard the script let help its allies chooses among every friendly creature its army
  // sees, its own among them.
  CAIGroupNode* targets =
      caster.mayCastOnAllies && TakesAllies() ? builder.BuildSeenFriendsGroup(caster.army) : ownGroup;
  // An empty candidate group ends the preparation here, before SetTargetGroup and FinishPrepare.
  if (CountMembers(targets) == 0) return;
  SetTargetGroup(targets);
  FinishPrepare(tick);
}

bool CAIOwnCreatureSpell::Evaluate(float* score, CAIBudget& budget, int tick) {
  // The loop passes over skipped and rejected candidates, so one call scores at most one
  // candidate; ready falls to 0 only once TakeCandidate runs out.
  while (ready) {
    // A vanished caster or a tick past evaluationEndTick stops this call but leaves ready set.
    if (tick > evaluationEndTick || !Caster()) return false;
    // Only decisions that opt in stop on a spent budget; the others ignore it.
    if (StopsWhenBudgetSpent() && budget.Remaining() < 1) return false;
    // restartCandidates is consumed here: the TakeCandidate right after it was set restarts the
    // walk, and later calls continue it.
    const bool first = restartCandidates != 0;
    restartCandidates = 0;
    if (!TakeCandidate(first)) {
      ready = 0;
      return false;
    }
    CCreature* target = working.target.Get();
    // Dead targets, those the subclass skips and those CastLatelyAt reports are passed over
    // without weighing.
    if (!target || !target->IsAlive() || Skips(*target) || CastLatelyAt(target, 0, 0, 0)) continue;
    float weight = 0.0f, certainty = 0.0f;
    // Weigh appends its groups to the store, and freeing back to mark after every candidate, kept
    // or not, keeps the store from growing along the walk.
    const size_t mark = groups.size();
    const bool weighed = Weigh(*target, weight, certainty);
    FreeGroupsFrom(mark);
    if (!weighed) continue;
    // ApplySpellTail runs on the folded pair before certainty is reported as the score.
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
  return false;
}

int CAIOwnCreatureSpell::Execute() {
  // castDone is cleared so that Step starts from a state without a cast.
  castDone = 0;
  const CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  // SaturatingSum adds the subclass's CastDelay to groupWait without overflowing; with no kept
  // target, only groupWait is returned.
  return target ? SaturatingSum(groupWait, CastDelay(*target)) : groupWait;
}

bool CAIOwnCreatureSpell::CanCastAt(CCreature& target) {
  CCreature* caster = Caster();
  // The check is made from the caster's own cell and level; a return of 0 from CastCheckAtCreature
  // means castable, and a missing caster gives false.
  return caster && CastCheckAtCreature(*caster, Spell(), caster->cellX, caster->cellY, caster->level, &target) == 0;
}

int CAIOwnCreatureSpell::DelayByLineOfFire(const CCreature& target, int animEntry, bool withAnimation) const {
  return CastSightDelay(Spell(), target, animEntry, withAnimation);
}

bool CAIOwnCreatureSpell::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  // Returning false ends the decision: the caster gone, the target gone or dead, or the effect
  // already showing.
  if (!target || !target->IsAlive() || ShowsEffect(*target)) return false;
  // Returning true without casting keeps the decision alive, so it tries again on a later step
  // while the caster is not ready or the line is closed.
  if (!ReadyToCast(*caster) || !CanCastAt(*target)) return true;
  int x = 0, y = 0, z = 0;
  CreatureAimPoint(*target, x, y, z);
  Cast(*caster, target->index, x, y, z);
  castDone = 1;
  return true;
}

// --- the protections ----------------------------------------------------------------------

bool CAIProtectionSpell::NoEnemyNear(const CCreature& target) {
  // The near-enemies group is built and freed again, so the check leaves the groups store as it
  // found it.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  const bool none = CountMembers(builder.BuildEnemiesInRange(Caster()->army, {target.cellX, target.cellY, target.level},
                                                             AINearRange())) == 0;
  FreeGroupsFrom(mark);
  return none;
}

bool CAIProtectionSpell::Weigh(CCreature& target, float& weight, float& certainty) {
  const CCreature* caster = Caster();
  CAIGroupBuilder builder(groups);
  // The target alone forms a one-member group, so that its attackers can be measured against it.
  CAIGroupNode* alone = builder.NewLeafNode(&target);
  CAIGroupNode* attackers = builder.BuildAttackersGroup(alone);
  if (CountMembers(attackers) > 0) {
    // An attacked wizard starts from weight 2 and full certainty before the pressed terms fold in;
    // others start from the 0, 0 that Evaluate passes.
    if (target.IsWizard()) {
      weight = 2.0f;
      certainty = 1.0f;
    }
    EvaluateMeasures(alone, attackers, weight, certainty, terms_.pressed);
  }
  const CAICell at{target.cellX, target.cellY, target.level};
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, AINearRange());
  // No enemy near rejects the candidate even when it is attacked.
  if (CountMembers(enemies) == 0) return false;
  CAIGroupNode* friends = builder.BuildOwnInRange(caster->army, at, AINearRange());
  // The surrounded terms compare friends and enemies within the same near range around the target.
  EvaluateMeasures(friends, enemies, weight, certainty, terms_.surrounded);
  return true;
}

CAIIronSkinDecision::CAIIronSkinDecision()
    : CAIProtectionSpell(kAIIronSkinDecisionType, kIronSkinSpell, {kIronSkinPressed, kOutnumbered}) {}

bool CAIIronSkinDecision::Skips(CCreature& target) {
  // An existing iron skin or an illusion rules the target out before any group is built or the
  // line is tested.
  return target.ironSkin != 0 || target.illusion != 0 || NoEnemyNear(target) || !CanCastAt(target);
}

int CAIIronSkinDecision::CastDelay(const CCreature& target) const {
  return DelayByLineOfFire(target, kIronSkinAnim, true);
}

CAIMightyBlowDecision::CAIMightyBlowDecision()
    : CAIProtectionSpell(kAIMightyBlowDecisionType, 83, {kMightyBlowPressed, kMightyBlowSurrounded}) {}

bool CAIMightyBlowDecision::Skips(CCreature& target) {
  // Any nonzero spellState excludes the target, and ShowsEffect reads the same field.
  return target.spellState != 0 || target.illusion != 0 || NoEnemyNear(target) || !CanCastAt(target);
}

int CAIMightyBlowDecision::CastDelay(const CCreature& target) const { return DelayByLineOfFire(target, 0, false); }

CAISpell78Decision::CAISpell78Decision()
    : CAIProtectionSpell(kAISpell78DecisionType, 78, {kSpell78Pressed, kSpell78Surrounded}) {}

bool CAISpell78Decision::Skips(CCreature& target) {
  return target.spellState != 0 || target.illusion != 0 || NoEnemyNear(target) || !CanCastAt(target);
}

// The delay is the particle's fall plus kDelayPad ticks.
int CAISpell78Decision::CastDelay(const CCreature& target) const { return ParticleFallTicks(target) + kDelayPad; }

CAIFlightDecision::CAIFlightDecision()
    : CAIProtectionSpell(kAIFlightDecisionType, 84, {kFlightPressed, kFlightSurrounded}) {}

bool CAIFlightDecision::HasRoomAbove(const CCreature& creature) {
  // Looks at the same cell one level up; CellIfInside gives null off the map, which counts as no
  // room.
  const CMapCell* above = g_map.CellIfInside(creature.cellX, creature.cellY, creature.level + 1);
  if (!above || above->terrain != 0 || above->object != kNoLink) return false;
  // The creature's own index counts as free, so a cell it already holds does not block.
  return above->occupant == kNoLink || above->occupant == creature.index;
}

bool CAIFlightDecision::Skips(CCreature& target) {
  // Tests on the creature's own fields come first; the map cell, the near enemies and the line of
  // fire are looked at only if those pass.
  return target.spellState != 0 || target.mayFly != 0 || target.illusion != 0 || target.typeNumber == kNoFlightType ||
         !HasRoomAbove(target) || NoEnemyNear(target) || !CanCastAt(target);
}

int CAIFlightDecision::CastDelay(const CCreature& target) const { return ParticleFallTicks(target) + kDelayPad; }

// --- the blast ----------------------------------------------------------------------------

bool CAIBlastDecision::BurstStrength(int health, int& strength, int& reach) {
  const CSpellDefinition& burst = g_spellDefs[kAIBlastSpell];
  // Both values are divisors below, so either one below 1 gives no burst.
  if (burst.Data1 < 1 || burst.SpellStrength < 1) return false;
  // For example, health 300 with Data1 4 and Damage 20 gives max(75, 20) = 75.
  strength = std::max(health / burst.Data1, burst.Damage);
  // Any strength of 150 or more becomes kMaxStrength.
  if (strength > kMaxStrength - 1) strength = kMaxStrength;
  // With strength 75 and SpellStrength 25, reach is 3, so in NetHarm a creature 12 cells apart
  // (quarter 3) is out of reach.
  reach = strength / burst.SpellStrength;
  return true;
}

int CAIBlastDecision::NetHarm(const CCreature& candidate, int casterArmy) {
  int strength = 0, reach = 0;
  if (!BurstStrength(candidate.health, strength, reach)) return 0;
  const int perCell = g_spellDefs[kAIBlastSpell].SpellStrength;
  int x0, y0, z0;
  CreatureAimPoint(candidate, x0, y0, z0);
  int64_t total = 0;
  // Walks every creature in use; the candidate itself and dead creatures are passed over.
  g_creatureArray.ForEachInUse([&](const CCreature& other) {
    if (&other == &candidate || !other.IsAlive()) return;
    // Distance counts in quarters of CellsApart, and each quarter takes perCell off the strength:
    // with strength 75 and perCell 25, a creature 5 apart has quarter 1 and is struck with 50.
    const int quarter = CellsApart(candidate, other) / 4;
    if (quarter >= reach) return;
    int x1, y1, z1;
    CreatureAimPoint(other, x1, y1, z1);
    // Only creatures that the projectile reaches from the candidate's aim point are counted.
    if (!g_aiWorld->ProjectileReaches(x0, y0, z0, x1, y1, z1, candidate.index, kAIBlastSpell, other.index)) return;
    int64_t harm = BoltHarmOn(other, strength - int64_t{quarter} * perCell);
    // Harm beyond the creature's health counts as twice its health, so a kill weighs double, and a
    // wizard's harm doubles again.
    if (other.health < harm) harm = 2 * int64_t{other.health};
    if (other.IsWizard()) harm *= 2;
    // Harm to the caster's own army is subtracted.
    total += other.army == casterArmy ? -harm : harm;
  });
  // The 64-bit total is clamped into int range before it is returned.
  return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

bool CAIBlastDecision::Skips(CCreature& target) {
  // Wizards are never spent, nor a creature already primed (nonzero blastValue) or of type
  // kNoBlastType.
  return target.IsWizard() || target.combat.blastValue != 0 || target.typeNumber == kNoBlastType ||
         target.illusion != 0 || !CanCastAt(target);
}

bool CAIBlastDecision::Weigh(CCreature& target, float& weight, float& certainty) {
  const int total = NetHarm(target, Caster()->army);
  // A burst that hurts the own side at least as much as the others rejects the candidate before
  // any group is built.
  if (total <= 0) return false;
  CAIGroupBuilder builder(groups);
  CAIGroupNode* alone = builder.NewLeafNode(&target);
  CAIGroupNode* attackers = builder.BuildAttackersGroup(alone);
  if (CountMembers(attackers) > 0) EvaluateMeasures(alone, attackers, weight, certainty, kBlastPressed);
  // The net harm is folded in as a health change with weight 1, after any pressed terms.
  FoldMeasure(kScDHealth, total, 1.0f, weight, certainty);
  return true;
}

int CAIBlastDecision::CastDelay(const CCreature& target) const { return DelayByLineOfFire(target, kBlastAnim, true); }

// --- the mana source ----------------------------------------------------------------------

void CAIManaSourceDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  // Reset on every preparation, so that Weigh computes the shared prior once and a failed gate
  // leaves no stale enemies group.
  priorWeight = 0.0f;
  enemiesNearCaster = nullptr;
  if (!PassGate(node)) return;
  const CCreature& caster = *Caster();
  // A wizard without a mana store has nothing to fill.
  if (caster.maxMana <= 0) return;
  // mana is shifted right by 8 before it is divided; for example, mana 25600 with maxMana 200
  // gives full 0.5.
  const float full = static_cast<float>(caster.mana >> 8) / static_cast<float>(caster.maxMana);
  // Maps full from 0..1 onto prior 1..-1: empty mana gives 1, half gives 0 and full gives -1.
  prior = (1.0f - full) * 2.0f - 1.0f;
  // A full store, with prior at -1 or below, ends here without FinishPrepare.
  if (!(prior > -1.0f)) return;
  CAIGroupBuilder builder(groups);
  ownGroup = builder.BuildArmyGroup(caster.army);
  if (CountMembers(ownGroup) == 0) return;
  // The enemies near the caster, not near each target, feed the prior in Weigh.
  enemiesNearCaster =
      builder.BuildEnemiesInRange(caster.army, {caster.cellX, caster.cellY, caster.level}, AINearRange());
  // Only the wizard's own army is offered, never allies' creatures.
  SetTargetGroup(ownGroup);
  FinishPrepare(tick);
}

bool CAIManaSourceDecision::Skips(CCreature& target) { return &target == Caster() || target.manaSource != 0; }

bool CAIManaSourceDecision::Weigh(CCreature& target, float& weight, float& certainty) {
  // A priorWeight of 0 marks the prior as not yet computed in this preparation: it starts at 8,
  // folds the army-wide terms over own creatures against enemies near the caster, then doubles.
  if (priorWeight == 0.0f) {
    priorWeight = 8.0f;
    EvaluateMeasures(ownGroup, enemiesNearCaster, priorWeight, prior, kManaSourcePrior);
    priorWeight *= 2.0f;
  }
  weight = priorWeight;
  certainty = prior;
  // Every candidate shares the prior; only its distance from the caster, in quarters of
  // CellsApart, tells candidates apart.
  FoldMeasure(kScRangeUsed, CellsApart(*Caster(), target) / 4, 1.0f, weight, certainty);
  return true;
}

int CAIManaSourceDecision::CastDelay(const CCreature& target) const { return ParticleFallTicks(target) + kDelayPad; }

bool CAIManaSourceDecision::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  CCreature* target = best.target.IsSet() ? best.target.Get() : nullptr;
  if (!target || !target->IsAlive()) return false;
  // Unlike the base Step, it tests neither ShowsEffect nor CanCastAt: it waits while
  // GetManaWaitTime reports a wait, and after the cast it keeps waiting until the target is gone
  // or dead.
  if (castDone || caster->GetManaWaitTime(Spell(), 1) != 0) return true;
  int x = 0, y = 0, z = 0;
  CreatureAimPoint(*target, x, y, z);
  Cast(*caster, target->index, x, y, z);
  castDone = 1;
  return true;
}

// --- the healing --------------------------------------------------------------------------

namespace {

// An attacked creature that fights well is worth healing; strong attackers speak against.
constexpr MeasureTerm kHealingPressed[] = {
    {1, kManaGain}, {1, kSpecificHth}, {1, kSpecificLrc}, {1, -EG(kSpecificHth)}, {1, -EG(kSpecificLrc)}};
constexpr int kHealingAnim = 74;

}  // namespace

bool CAIHealingDecision::Skips(CCreature& target) {
  const int most = target.GetMaxHealth();
  const int lacking = most - target.health;
  // A creature at full health is never healed, whatever the spell's strength.
  if (target.illusion != 0 || lacking <= 0) return true;
  // For example, with max 100 and SpellStrength 50, health 60 (40 lacking) is skipped, while
  // health 40 is not.
  if (target.health >= most / 2 && lacking < g_spellDefs[kSpell].SpellStrength) return true;
  return !CanCastAt(target);
}

bool CAIHealingDecision::Weigh(CCreature& target, float& weight, float& certainty) {
  const int most = target.GetMaxHealth();
  // A wizard below half health takes weight 1 and full certainty outright, and the attacker terms
  // are not folded.
  if (target.IsWizard() && target.health < most / 2) {
    weight = 1.0f;
    certainty = 1.0f;
  } else {
    CAIGroupBuilder builder(groups);
    CAIGroupNode* alone = builder.NewLeafNode(&target);
    CAIGroupNode* attackers = builder.BuildAttackersGroup(alone);
    if (CountMembers(attackers) > 0) EvaluateMeasures(alone, attackers, weight, certainty, kHealingPressed);
  }
  // Folds what one cast can restore: with max 100, health 30 and SpellStrength 50, it folds 50
  // rather than 70.
  const int healed = std::min(most - target.health, g_spellDefs[kSpell].SpellStrength);
  FoldMeasure(kScDHealth, healed, 1.0f, weight, certainty);
  return true;
}

int CAIHealingDecision::CastDelay(const CCreature& target) const {
  return DelayByLineOfFire(target, kHealingAnim, true);
}
