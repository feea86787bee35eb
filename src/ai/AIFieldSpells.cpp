/*
 * Builds the spell targets in Prepare, weighs one per Evaluate call and casts at the chosen one
 * from where the caster stands. StartPrepare resets the candidate list and passes the gate.
 * AddHostileFields and each spell's own candidates fill `targets`, and FinishPrepare opens the
 * evaluation. Evaluate moves `nextTarget` along the list, weighing each candidate into
 * `workingTarget` on scratch groups that are freed again, and KeepBest copies the winner into
 * `bestTarget`. Execute clears `castDone` and returns the wait. Step then casts at `bestTarget`
 * once the caster is ready and the cell or creature check passes.
 */
#include "ai/AIFieldSpells.h"

#include <algorithm>
#include <climits>

#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "magic/CircleSpanTable.h"
#include "magic/EffectManager.h"
#include "magic/TotemSites.h"

namespace {

using namespace ai_measure;

constexpr int kSpell72 = 72;
constexpr int kFieldReach = 7;  // the creatures about a field that its end concerns
// Added to a group target's clamped damage value in CAIAreaFieldSpell::Weigh, where it is folded
// at certainty 3.0 rather than the field's 5.0.
constexpr int kGroupBonus = 20;
// Certainty per trapped creature of difference in an area spell's group target; 3 trapped enemies
// against 1 trapped own creature add 0.1.
constexpr float kTrappedTerm = 0.05f;

// A hostile field of kind 69 among the caster's creatures is worth ending.
constexpr MeasureTerm kField69[] = {
    {1, -kNCreatures},    {1, -kAverageHealth},    {1, -kSpecificHth},    {1, -kSpecificLrc},    {2, kManaGain},
    {2, EG(kNCreatures)}, {2, EG(kAverageHealth)}, {2, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}, {2, EG(kManaGain)}};
// Mirrors kField69 for kind 70: the own-side terms enter plain with 2, the EG terms negated with
// 1, and only the mana terms are plain on both sides.
constexpr MeasureTerm kField70[] = {{2, kNCreatures},         {2, kAverageHealth},    {2, kSpecificHth},
                                    {2, kSpecificLrc},        {2, kManaGain},         {1, -EG(kNCreatures)},
                                    {1, -EG(kAverageHealth)}, {1, -EG(kSpecificHth)}, {1, -EG(kSpecificLrc)},
                                    {2, EG(kManaGain)}};
// Weighs the caster's node against the one creature aimed at.
constexpr MeasureTerm kSpell72Creature[] = {{1, -kWaWizardHealth},   {1, -kSpecificHth},    {1, -kSpecificLrc},
                                            {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)},
                                            {1, EG(kManaGain)}};
// Used when no creature attacks the caster's group, measured from the caster's node against the
// hostile group.
constexpr MeasureTerm kFieldUnattacked[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
// Used when the caster's group has attackers, measured from the attackers against the hostile
// group.
constexpr MeasureTerm kFieldAttacked[] = {{1, -kNCreatures},     {1, -kAverageHealth}, {1, -kSpecificHth},
                                          {1, -kSpecificLrc},    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)},
                                          {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
// The area spells: with friends about, the fewer and weaker they are the better.
constexpr MeasureTerm kAreaAmongFriends[] = {{3, -kNWizards},       {3, -kNCreatures},     {1, -kAverageHealth},
                                             {1, -kSpecificHth},    {1, -kSpecificLrc},    {3, -kManaGain},
                                             {3, EG(kNWizards)},    {3, EG(kNCreatures)},  {1, EG(kAverageHealth)},
                                             {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}, {3, EG(kManaGain)}};
// Used when none of the caster's creatures stands within reach of the target.
constexpr MeasureTerm kAreaAmongEnemies[] = {{3, EG(kNWizards)},   {3, EG(kNCreatures)}, {1, EG(kAverageHealth)},
                                             {1, EG(kGeneralHth)}, {1, EG(kGeneralLrc)}, {3, EG(kManaGain)}};

// Whether the effect is a standing field (a totem of spell 69 or 70) owned by an army hostile
// to the army.
bool IsHostileField(const CEffect& effect, int army) {
  // Only effects of the two field kinds count; any other kind is never hostile here.
  const int kind = TotemSpellOf(effect);
  if (kind != kAIFieldKindA && kind != kAIFieldKindB) return false;
  // The owner comes from the creature word of the effect's params; a missing owner or an army
  // index out of range counts as not hostile, which also keeps the alliance lookup in bounds.
  const CCreature* owner = g_creatureArray.At(effect.params[effect_word::kCreature]);
  if (!owner || owner->army < 0 || owner->army >= kArmyCount || army < 0 || army >= kArmyCount) return false;
  // An alliance entry of zero in the owner's row, at the asking army's column, means the two are
  // hostile.
  return g_armyTable.armies[owner->army].alliance[army] == 0;
}

// Counts the members whose order is ORDER_TRAPPED; area spells compare this for enemies against
// own creatures.
int CountTrapped(CAIGroupNode* group) {
  int count = 0;
  const int cursor = GroupFirstMember(group);
  while (const CCreature* c = GroupNextMember(group, cursor)) count += c->order == ORDER_TRAPPED;
  return count;
}

}  // namespace

// --- the common part ----------------------------------------------------------------------

bool CAIFieldSpell::StartPrepare(CAIGroupNode* node) {
  // Resets before the gate so a decision that fails the gate leaves no candidates from its last
  // round; Evaluate then finds an empty list.
  BeginPrepare();
  targets.clear();
  nextTarget = 0;
  casterNode = nullptr;
  workingTarget = bestTarget = CAIFieldTarget{};
  // On a failed gate casterNode stays null and no side groups are fetched.
  if (!PassGate(node)) return false;
  casterNode = node;
  FetchSideGroups(nullptr);
  return true;
}

// Walks every effect slot by index and keeps that index in the target, so TargetLost can look the
// slot up again later.
void CAIFieldSpell::AddHostileFields() {
  CCreature& caster = *Caster();
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || !IsHostileField(*effect, caster.army)) continue;
    // The cell check is made from the caster's own place; a nonzero result means the spell cannot
    // be cast there, so only fields open from here become candidates.
    if (CastCheckAtCell(caster, Spell(), caster.cellX, caster.cellY, caster.level, effect->cellX, effect->cellY,
                        effect->cellLevel) != 0)
      continue;
    CAIFieldTarget target;
    target.effect = i;
    target.kind = TotemSpellOf(*effect);
    target.x = effect->cellX;
    target.y = effect->cellY;
    target.level = effect->cellLevel;
    targets.push_back(target);
  }
}

// The false argument asks for hostile effects; Weigh passes true for allied ones. The reach is the
// spell's Range, not its radius.
bool CAIFieldSpell::HostileFieldInRange() const {
  const CCreature& caster = *Caster();
  return CountEffectsNear(caster.cellX, caster.cellY, caster.level, g_spellDefs[Spell()].Range, caster.army, false) > 0;
}

// Returns false, ending the walk, when preparation failed, the evaluation window has passed or the
// caster is gone.
bool CAIFieldSpell::Evaluate(float* score, CAIBudget&, int tick) {
  // None of these searches: a candidate costs none of the budget, and the walk of the
  // candidates ends by itself.
  if (!ready || tick > evaluationEndTick || !Caster()) return false;
  // After the last candidate, ready is cleared so every later call returns false at once.
  if (nextTarget >= targets.size()) {
    ready = 0;
    return false;
  }
  workingTarget = targets[nextTarget++];
  float weight = 0.0f, certainty = 0.0f;
  // Groups built while weighing are freed back to this mark, so each candidate starts from the
  // same list and the side groups made in Prepare survive.
  const size_t mark = groups.size();
  Weigh(workingTarget, weight, certainty);
  FreeGroupsFrom(mark);
  // The score handed back is the certainty after the spell's tail is applied, not the weight.
  ApplySpellTail(weight, certainty);
  *score = certainty;
  return true;
}

// Clears castDone so Step can report a fresh cast; the wait is the group wait plus the spell's
// cast delay, summed without overflow.
int CAIFieldSpell::Execute() {
  castDone = 0;
  return SaturatingSum(groupWait, CastDelay());
}

// Returns false, which ends the decision, only when the caster or the target is gone; returns true
// while waiting or after casting.
bool CAIFieldSpell::Step(CAIPlayerMemory*, int, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster || TargetLost(bestTarget)) return false;
  if (!ReadyToCast(*caster)) return true;
  int x = 0, y = 0, z = 0;
  // A target with a creature reference is aimed at the creature's aim point; any other target is
  // aimed at its cell.
  CCreature* creature = bestTarget.creature.IsSet() ? bestTarget.creature.Get() : nullptr;
  if (creature) {
    // A failed check keeps the decision running, so the cast is tried again on a later step.
    if (CastCheckAtCreature(*caster, Spell(), caster->cellX, caster->cellY, caster->level, creature) != 0) return true;
    CreatureAimPoint(*creature, x, y, z);
  } else {
    if (CastCheckAtCell(*caster, Spell(), caster->cellX, caster->cellY, caster->level, bestTarget.x, bestTarget.y,
                        bestTarget.level) != 0)
      return true;
    CellAimPoint(bestTarget.x, bestTarget.y, bestTarget.level, x, y, z);
  }
  // A cell target passes creature index -1.
  Cast(*caster, creature ? creature->index : -1, x, y, z);
  castDone = 1;
  return true;
}

// --- spell 72 -----------------------------------------------------------------------------

void CAISpell72Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  // Candidates are the castable hostile fields, then every seen enemy within the spell's Range.
  if (!StartPrepare(node)) return;
  AddHostileFields();
  const CCreature& caster = *Caster();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* enemies =
      builder.BuildEnemiesInRange(caster.army, {caster.cellX, caster.cellY, caster.level}, g_spellDefs[kSpell72].Range);
  const int cursor = GroupFirstMember(enemies);
  while (CCreature* enemy = GroupNextMember(enemies, cursor)) {
    CAIFieldTarget target;
    target.creature.Set(enemy);
    target.x = enemy->cellX;
    target.y = enemy->cellY;
    target.level = enemy->level;
    targets.push_back(target);
  }
  // Needs an enemy in range or a hostile field within Range; a field may be castable yet lie
  // beyond Range, and then it counts only alongside an enemy.
  if (CountMembers(enemies) == 0 && !HostileFieldInRange()) return;
  if (targets.empty()) return;
  FinishPrepare(tick);
}

void CAISpell72Decision::Weigh(const CAIFieldTarget& target, float& weight, float& certainty) {
  const CCreature& caster = *Caster();
  CAIGroupBuilder builder(groups);
  // A field target is valued by the spell's damage at certainty 5.0, then by own creatures against
  // enemies within kFieldReach of the field, using the table for its kind.
  if (target.effect >= 0) {
    FoldMeasure(kScDHealth, g_spellDefs[kSpell72].Damage, 5.0f, weight, certainty);
    const CAICell at{target.x, target.y, target.level};
    CAIGroupNode* own = builder.BuildOwnInRange(caster.army, at, kFieldReach);
    CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster.army, at, kFieldReach);
    if (target.kind == kAIFieldKindA)
      EvaluateMeasures(own, enemies, weight, certainty, kField69);
    else
      EvaluateMeasures(own, enemies, weight, certainty, kField70);
    return;
  }
  // A creature that has gone leaves weight and certainty as they came in.
  CCreature* creature = target.creature.Get();
  if (!creature) return;
  EvaluateMeasures(casterNode, builder.NewLeafNode(creature), weight, certainty, kSpell72Creature);
  // With no attackers of the caster's group, the caster's node stands for its side; otherwise the
  // attackers are measured against the hostile group.
  if (CountMembers(attackersGroup) == 0)
    EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kFieldUnattacked);
  else
    EvaluateMeasures(attackersGroup, hostileGroup, weight, certainty, kFieldAttacked);
}

// A creature target is lost when its slot is empty or the creature is dead; a field is lost when
// its slot is empty or now holds another kind.
bool CAISpell72Decision::TargetLost(const CAIFieldTarget& target) const {
  if (target.creature.IsSet()) {
    const CCreature* creature = target.creature.Get();
    return !creature || !creature->IsAlive();
  }
  const CEffect* effect = g_effectManager.At(target.effect);
  return !effect || TotemSpellOf(*effect) != target.kind;
}

// Strength times duration is computed in 64 bits and clamped to 0..INT_MAX before 10 is added; for
// example strength 3 and duration 40 give 130.
int CAISpell72Decision::CastDelay() const {
  const CSpellDefinition& spell = g_spellDefs[kSpell72];
  const int64_t lasting = int64_t{spell.SpellStrength} * spell.Duration;
  return SaturatingSum(static_cast<int>(std::clamp<int64_t>(lasting, 0, INT_MAX)), 10);
}

// --- spells 88 and 34 ---------------------------------------------------------------------

void CAIAreaFieldSpell::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  if (!StartPrepare(node)) return;
  AddHostileFields();
  // Fields drop out where no enemy is seen about them and the spell fell there lately; own
  // creatures do not remove a field.
  std::erase_if(targets, [&](const CAIFieldTarget& field) {
    return NothingToStrikeAt({field.x, field.y, field.level}, true);
  });
  CCreature& caster = *Caster();
  size_t groupCount = 0;
  // Without player memory, or with a caster army out of range, only fields remain as candidates.
  if (players && caster.army >= 0 && caster.army < kArmyCount) {
    // The record's clusters are built on the first call and reused afterwards; each cluster's
    // centre is a candidate cell.
    for (const CAIGroupNode* group : GetPlayerRecordGroups(players[caster.army], caster.army, tick)) {
      if (!group) continue;
      // The spell is cast from where the wizard stands: a group it cannot reach from here
      // (out of range, or no line to it) would be chosen only to be waited for until the
      // decision ends, the wizard held still meanwhile (the group decisions leave a wizard
      // alone while its own decision runs), and chosen again.
      if (CastCheckAtCell(caster, Spell(), caster.cellX, caster.cellY, caster.level, group->centreX, group->centreY,
                          group->centreZ) != 0)
        continue;
      // For a group's place, own creatures there with no enemy about also rule it out.
      if (NothingToStrikeAt({group->centreX, group->centreY, group->centreZ}, false)) continue;
      CAIFieldTarget target;
      target.group = true;
      target.x = group->centreX;
      target.y = group->centreY;
      target.level = group->centreZ;
      targets.push_back(target);
      ++groupCount;
    }
  }
  // Needs at least one group candidate or a hostile field within Range, and then any candidate at
  // all.
  if (groupCount == 0 && !HostileFieldInRange()) return;
  if (targets.empty()) return;
  FinishPrepare(tick);
}

// The groups built here are freed back to the mark before returning, so the caller's group list is
// left as it was.
bool CAIAreaFieldSpell::NothingToStrikeAt(CAICell at, bool field) {
  const CCreature& caster = *Caster();
  const int reach = Reach();
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  const bool enemies = CountMembers(builder.BuildEnemiesInRange(caster.army, at, reach)) > 0;
  // Own creatures are counted only when no enemy is found; with an enemy there the place is always
  // worth striking.
  const bool own = !enemies && CountMembers(builder.BuildOwnInRange(caster.army, at, reach)) > 0;
  FreeGroupsFrom(mark);
  return !enemies && ((own && !field) || CastLatelyAt(nullptr, at.x, at.y, at.z));
}

// Returns 0 for a spell number or Radius class outside the tables, so reach-based counts then
// cover only the centre cell.
int SpellRadiusReach(int spell) {
  if (spell < 0 || spell >= kSpellCount) return 0;
  const int radiusClass = g_spellDefs[spell].Radius;
  if (radiusClass < 0 || radiusClass >= static_cast<int>(g_spellRadiusTable.size())) return 0;
  return g_spellRadiusTable[static_cast<size_t>(radiusClass)].radius;
}

int CAIAreaFieldSpell::Reach() const { return SpellRadiusReach(Spell()); }

// For example, a spell-72 damage of 30 values spell 88 at 15 per field.
int CAIAreaFieldSpell::FieldFactor() const {
  // Spell 88 is valued by half the damage of spell 72, spell 34 by its own.
  if (type == kAISpell88DecisionType) return static_cast<int>(static_cast<uint32_t>(g_spellDefs[kSpell72].Damage) / 2u);
  return g_spellDefs[Spell()].Damage;
}

void CAIAreaFieldSpell::Weigh(const CAIFieldTarget& target, float& weight, float& certainty) {
  const CCreature& caster = *Caster();
  const int reach = Reach();
  const int hostile = CountEffectsNear(target.x, target.y, target.level, reach, caster.army, false);
  const int allied = CountEffectsNear(target.x, target.y, target.level, reach, caster.army, true);
  // Worked example: factor 15 with 3 hostile fields and 1 allied field gives 30. A group target
  // folds 50 at certainty 3.0, and a field folds 30 at 5.0.
  const int64_t value = int64_t{FieldFactor()} * (hostile - allied);
  // Clamped to half the int range so that adding kGroupBonus cannot overflow.
  const int clamped = static_cast<int>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
  if (target.group)
    FoldMeasure(kScDHealth, clamped + kGroupBonus, 3.0f, weight, certainty);
  else
    FoldMeasure(kScDHealth, clamped, 5.0f, weight, certainty);
  CAIGroupBuilder builder(groups);
  const CAICell at{target.x, target.y, target.level};
  CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster.army, at, reach);
  CAIGroupNode* own = builder.BuildOwnInRange(caster.army, at, reach);
  // The table depends only on whether any own creature stands within reach of the target.
  if (CountMembers(own) > 0)
    EvaluateMeasures(own, enemies, weight, certainty, kAreaAmongFriends);
  else
    EvaluateMeasures(own, enemies, weight, certainty, kAreaAmongEnemies);
  // The trapped term applies to group targets only, and only spell 34 clamps the result to [-1,
  // 1].
  if (!target.group) return;
  certainty += kTrappedTerm * static_cast<float>(CountTrapped(enemies) - CountTrapped(own));
  if (type == kAISpell34DecisionType) certainty = std::clamp(certainty, -1.0f, 1.0f);
}
