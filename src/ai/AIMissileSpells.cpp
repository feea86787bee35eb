/*
 * Scores the two strike-spell decisions, the missile and the hold. Both prepare through
 * CAIStrikeSpell: StartPrepare passes the gate and keeps the caster's node, then Prepare builds
 * the group of enemies in the spell's range and stops if that group is empty. Scoring folds values
 * into the pair weight and certainty, first with FoldMeasure for single cast values, then with
 * EvaluateMeasures over the term tables. The target is measured alone as a one-leaf group against
 * the caster's node, and that group is freed right after. The hostile group is then measured
 * against either the caster's node or the side's attackers.
 */
#include "ai/AIMissileSpells.h"

#include <algorithm>
#include <climits>

#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

constexpr int kMissileSpell = 71;
constexpr int kHoldSpell = 46;
constexpr int kFlameSpell = 72;  // the strike the hold reckons a held creature's rest of health by
constexpr int kShatterType = 15;  // a type the hold always leaves to be shattered
// Added to certainty for a wizard target that the caster cannot finish off with its mana.
constexpr float kWizardBonus = 0.25f;

// The target itself: a strong enemy fighter against the caster's weak ones.
constexpr MeasureTerm kMissileTarget[] = {
    {1, -kSpecificHth}, {1, -kSpecificLrc}, {1, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}, {1, EG(kManaGain)}};
// Used while nobody attacks the hostile group: the hostile group is weighed against the caster's
// node.
constexpr MeasureTerm kMissileUnattacked[] = {
    {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
// Used once the attackers group has members: the attackers are weighed against the hostile group.
constexpr MeasureTerm kMissileAttacked[] = {{1, -kNCreatures},     {1, -kAverageHealth}, {1, -kSpecificHth},
                                     {1, -kSpecificLrc},    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)},
                                     {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
constexpr MeasureTerm kHoldTarget[] = {
    {1, -EG(kAverageMagicResistance)}, {2, EG(kAverageHealth)}, {3, EG(kSpecificHth)}, {3, EG(kSpecificLrc)}};
constexpr MeasureTerm kHoldEnemies[] = {
    {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
// Folded only for a wizard target on which the hold is expected to gain health.
constexpr MeasureTerm kHoldWizard[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kGeneralHth)}, {1, EG(kGeneralLrc)}};

}  // namespace

int64_t BoltHarmOn(const CCreature& creature, int64_t strength) {
  // Iron skin takes the spell's strength off in per cent: strength 40 leaves a bolt of 50 at
  // 60*50/100 = 30.
  if (creature.ironSkin != 0) strength = (100 - g_spellDefs[kIronSkinSpell].SpellStrength) * strength / 100;
  // A held creature (heldKind 1) takes nothing from a bolt below the hold's Data1, and its whole
  // health from any other bolt.
  if (creature.heldKind == 1) strength = strength < g_spellDefs[kHoldSpell].Data1 ? 0 : creature.health;
  return strength;
}

bool CAIStrikeSpell::StartPrepare(CAIGroupNode* node) {
  BeginPrepare();
  // Cleared before the gate, so a failed gate leaves no caster node from the previous preparation.
  casterNode = nullptr;
  if (!PassGate(node)) return false;
  casterNode = node;
  FetchSideGroups(nullptr);
  return true;
}

void CAIStrikeSpell::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  if (!StartPrepare(node)) return;
  const CCreature& caster = *Caster();
  CAIGroupBuilder builder(groups);
  // Enemies of the caster's army within the spell's Range of the caster's cell and level.
  CAIGroupNode* targets =
      builder.BuildEnemiesInRange(caster.army, {caster.cellX, caster.cellY, caster.level}, g_spellDefs[Spell()].Range);
  // With no enemy in range the decision is left unfinished: FinishPrepare is never reached.
  if (CountMembers(targets) == 0) return;
  SetTargetGroup(targets);
  FinishPrepare(tick);
}

void CAIStrikeSpell::WeighTargetAndEnemies(CCreature& target, std::span<const MeasureTerm> targetTerms,
                                           std::span<const MeasureTerm> unattackedTerms, float& weight,
                                           float& certainty) {
  // Every group created after this mark, including the target's one-leaf group, is freed once the
  // target terms are folded.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  EvaluateMeasures(casterNode, builder.NewLeafNode(&target), weight, certainty, targetTerms);
  FreeGroupsFrom(mark);
  // The enemies at large are weighed against the caster while nobody attacks them, and against the
  // attackers otherwise.
  if (CountMembers(attackersGroup) == 0)
    EvaluateMeasures(casterNode, hostileGroup, weight, certainty, unattackedTerms);
  else
    EvaluateMeasures(attackersGroup, hostileGroup, weight, certainty, kMissileAttacked);
}

// --- the missile --------------------------------------------------------------------------

bool CAIMissileDecision::CanFinishWizard(const CCreature& caster, const CCreature& wizard) {
  const CSpellDefinition& missile = g_spellDefs[kMissileSpell];
  // A missile that does no harm never finishes anyone.
  if (missile.Damage < 1) return false;
  // The count of casts is truncated: health 25 against damage 10 gives 2 casts.
  const int64_t casts = wizard.health / missile.Damage;
  // Mana is shifted down by 8 before the comparison: 2 casts at cost 6 need 12, which means
  // caster.mana of at least 3072.
  return int64_t{caster.mana >> 8} >= casts * missile.ManaCost;
}

void CAIMissileDecision::ScoreTarget(CCreature& target, float& weight, float& certainty) {
  // The damage is capped at twice the target's health: damage 40 against health 15 folds 30, with
  // weight 2.
  const int damage = std::min<int64_t>(g_spellDefs[kMissileSpell].Damage, 2 * int64_t{target.health});
  FoldMeasure(kScDHealth, damage, 2.0f, weight, certainty);
  WeighTargetAndEnemies(target, kMissileTarget, kMissileUnattacked, weight, certainty);
}

bool CAIMissileDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  // With no cast position the decision gets no score and reports false.
  if (!FindCastPosition(budget, tick)) return false;
  CCreature* target = working.target.Get();
  const CCreature* caster = Caster();
  float weight = 0.0f, certainty = 0.0f;
  if (target && caster) {
    ScoreTarget(*target, weight, certainty);
    if (target->IsWizard()) {
      // A wizard the caster can kill outright is the best target there is.
      if (CanFinishWizard(*caster, *target)) {
        *score = 1.0f;
        return true;
      }
      certainty += kWizardBonus;
    }
  }
  // The spell's common tail is folded last, and the final certainty is the score.
  ApplySpellTail(weight, certainty);
  *score = certainty;
  return true;
}

// --- the hold -----------------------------------------------------------------------------

bool CAIHoldDecision::TakeCandidate(bool first) {
  // A creature already held by this spell is no candidate.
  for (bool start = first;; start = false) {
    // Each pass after the first continues the base walk, skipping every target that is already
    // held (heldKind 1), until the walk runs out.
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    if (target && target->heldKind != 1) return true;
  }
}

int CAIHoldDecision::ExpectedGain(const CCreature& target) const {
  const CSpellDefinition& hold = g_spellDefs[kHoldSpell];
  const int flameDamage = g_spellDefs[kFlameSpell].Damage;
  int gain = 0;
  // A flying target or one of kShatterType counts its whole health at once.
  if (target.orderState.flying || target.typeNumber == kShatterType) {
    gain = target.health;
  } else if (attackersGroup) {
    const int cursor = GroupFirstMember(attackersGroup);
    while (const CCreature* attacker = GroupNextMember(attackersGroup, cursor)) {
      const CCreatureType& type = attacker->type ? *attacker->type : g_creatureTypes[attacker->typeNumber];
      // Any attacker whose hand-to-hand rating against the target's type exceeds half of Data1
      // makes the gain the whole health: Data1 40 needs a rating above 20.
      if (type.GetHthRating(target.typeNumber) > hold.Data1 / 2) gain = target.health;
    }
  }
  const CCreature* caster = Caster();
  // The spell-72 case applies only when its damage lies between Data1 and the target's health, the
  // caster knows it, and its mana wait is finite. Health 50 and damage 30 give at least 20.
  if (caster && hold.Data1 < flameDamage && flameDamage < target.health && CreatureKnowsSpell(*caster, kFlameSpell) &&
      caster->GetManaWaitTime(kFlameSpell, 1) != INT_MAX)
    gain = std::max(gain, target.health - flameDamage);
  return gain;
}

void CAIHoldDecision::ScoreCandidate(float& weight, float& certainty) {
  CCreature* target = working.target.Get();
  const CCreature* caster = Caster();
  if (!target || !caster) return;
  const int gain = ExpectedGain(*target);
  // The expected gain is folded as the health change, with weight 1.
  FoldMeasure(kScDHealth, gain, 1.0f, weight, certainty);
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  EvaluateMeasures(casterNode, builder.NewLeafNode(target), weight, certainty, kHoldTarget);
  FreeGroupsFrom(mark);
  EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kHoldEnemies);
  // The wizard terms are added only when the hold is expected to gain something on a wizard.
  if (target->IsWizard() && gain != 0) EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kHoldWizard);
  // The range used is the map's approximate distance, a tile counting as much as a level.
  const int apart =
      MapWrappedDistance(caster->cellX, caster->cellY, caster->level, target->cellX, target->cellY, target->level);
  // The distance is folded with a negative id, under the range-used measure.
  FoldMeasure(-kScRangeUsed, apart, 1.0f, weight, certainty);
}
