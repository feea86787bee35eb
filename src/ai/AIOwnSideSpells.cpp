/*
 * Scores invisibility and blood lust for the wizard's own creatures on top of the candidate walk
 * shared with CAIOwnCreatureSpell, each giving only Skips, Weigh and CastDelay. Weigh builds its
 * groups in the shared groups store, which the base frees after each candidate. NearGroups
 * supplies the friends and enemies within AINearRange of a creature, and ShareOfDuration turns a
 * spell's remaining time into a fraction of its Duration.
 */
#include "ai/AIOwnSideSpells.h"

#include "ai/AICertainty.h"
#include "ai/AIDecision.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "ai/AISpellTiming.h"
#include "creatures/SpellDefinition.h"

namespace {

using namespace ai_measure;

constexpr int kUnitController = 0;  // where the wizard's group decisions run
constexpr int kHasteSpell = 82;
constexpr int kBloodLustAnim = 73;
// The starting certainty for invisibility cast on the caster itself.
constexpr float kPreferCaster = 0.5f;
// The certainty size for an unattacked blood-lust target: positive while the group engages,
// negative otherwise.
constexpr float kBloodLustUnattacked = 0.6f;

// Invisibility for a creature nobody attacks yet: a weak one among strong enemies.
constexpr MeasureTerm kInvisibleUnattacked[] = {{1, -kManaGain},         {1, -kNCreatures},     {2, kAverageHealth},
                                                {1, kSpecificLrc},       {1, EG(kManaGain)},    {2, EG(kNCreatures)},
                                                {2, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {2, EG(kSpecificLrc)}};
// Blood lust for an attacked creature: a fighter whose attackers are few but strong.
constexpr MeasureTerm kBloodLustPressed[] = {{2, kManaGain},        {1, kSpecificHth},       {2, EG(kManaGain)},
                                             {1, -EG(kNCreatures)}, {2, EG(kAverageHealth)}, {2, EG(kSpecificHth)}};
// ... a healthy hand-to-hand fighter, in a large army.
constexpr MeasureTerm kBloodLustFighter[] = {
    {2, kAverageHealth}, {2, kGeneralHth}, {1, -kGeneralLrc}, {1, kWaNCreatures}};
// ... and the fight about it.
constexpr MeasureTerm kBloodLustSurrounded[] = {{1, kNCreatures},      {1, -kSpecificHth},   {1, kSpecificLrc},
                                                {1, EG(kManaGain)},    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)},
                                                {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};

// The friends and the enemies within the near range of the creature.
void NearGroups(CAIGroupBuilder& builder, int army, const CCreature& creature, CAIGroupNode*& own,
                CAIGroupNode*& enemies) {
  const CAICell at{creature.cellX, creature.cellY, creature.level};
  enemies = builder.BuildEnemiesInRange(army, at, AINearRange());
  own = builder.BuildOwnInRange(army, at, AINearRange());
}

float ShareOfDuration(int left, int spell) {
  const int duration = g_spellDefs[spell].Duration;
  // A Duration below 1 gives 0 instead of a division; for example, 30 ticks left of a 60-tick
  // Duration gives 0.5.
  return duration < 1 ? 0.0f : static_cast<float>(left) / static_cast<float>(duration);
}

}  // namespace

// --- invisibility -------------------------------------------------------------------------

bool CAISpell85Decision::Skips(CCreature& target) {
  // An illusion or an already invisible creature is passed over before the line-of-fire test.
  return target.illusion != 0 || target.invisible != 0 || !CanCastAt(target);
}

bool CAISpell85Decision::Weigh(CCreature& target, float& weight, float& certainty) {
  const CCreature* caster = Caster();
  // The caster as target starts from weight 2 and certainty 0.5; other targets start from
  // Evaluate's 0, 0.
  if (&target == caster) {
    certainty = kPreferCaster;
    weight = 2.0f;
  }
  // The danger at the target's current node is folded with weight 2 for every target.
  FoldMeasure(kAverageDanger, target.RateCurrentNode(), 2.0f, weight, certainty);
  CAIGroupBuilder builder(groups);
  CAIGroupNode* attackers = builder.BuildAttackersGroup(builder.NewLeafNode(&target));
  // Only unattacked targets weigh the friends and enemies near them; an attacked one is judged by
  // its danger alone.
  if (CountMembers(attackers) == 0) {
    CAIGroupNode *own = nullptr, *enemies = nullptr;
    NearGroups(builder, caster->army, target, own, enemies);
    EvaluateMeasures(own, enemies, weight, certainty, kInvisibleUnattacked);
  }
  // Invisibility never rejects a candidate that passed Skips.
  return true;
}

// The delay is the particle's fall plus 5 ticks, as for the other particle spells.
int CAISpell85Decision::CastDelay(const CCreature& target) const { return ParticleFallTicks(target) + 5; }

// --- blood lust ---------------------------------------------------------------------------

float CAISpell42Decision::ProtectionLeft(const CCreature& target) {
  // For example, iron skin at half its Duration and no haste give 0.25, and both at full Duration
  // give 1.
  return 0.5f * ShareOfDuration(target.ironSkin, kIronSkinSpell) + 0.5f * ShareOfDuration(target.haste, kHasteSpell);
}

bool CAISpell42Decision::Skips(CCreature& target) {
  return target.bloodLust != 0 || target.illusion != 0 || !CanCastAt(target);
}

bool CAISpell42Decision::Weigh(CCreature& target, float& weight, float& certainty) {
  const CCreature* caster = Caster();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* alone = builder.NewLeafNode(&target);
  CAIGroupNode* attackers = builder.BuildAttackersGroup(alone);
  // Weight starts at 4 for every target; where certainty starts depends on whether the target is
  // attacked.
  weight = 4.0f;
  if (CountMembers(attackers) == 0) {
    // Unattacked, it is worth it only when the wizard's group sets out to engage.
    const bool engaging = DecisionType(GetGroupDecision(*caster, kUnitController)) == kAIEngageGroupDecisionType;
    certainty = engaging ? kBloodLustUnattacked : -kBloodLustUnattacked;
  } else {
    // An attacked target's certainty starts at ProtectionLeft before the pressed terms fold in.
    certainty = ProtectionLeft(target);
    EvaluateMeasures(alone, attackers, weight, certainty, kBloodLustPressed);
  }
  if (!target.IsWizard())
    EvaluateMeasures(builder.NewLeafNode(&target), builder.NewLeafNode(&target), weight, certainty, kBloodLustFighter);
  FoldMeasure(kAverageDanger, target.RateCurrentNode(), 2.0f, weight, certainty);
  CAIGroupNode *own = nullptr, *enemies = nullptr;
  NearGroups(builder, caster->army, target, own, enemies);
  // The friends and enemies near the target fold in last, for every target.
  EvaluateMeasures(own, enemies, weight, certainty, kBloodLustSurrounded);
  return true;
}

int CAISpell42Decision::CastDelay(const CCreature& target) const {
  return DelayByLineOfFire(target, kBloodLustAnim, true);
}
