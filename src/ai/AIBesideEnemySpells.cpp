/*
 * Weighs a cell beside an enemy for spells 77, 76 and 38. Each Weigh gathers creatures around
 * TargetCell() and returns kNone when there is no enemy to affect; spell 77 and spell 76 otherwise
 * fold measures into weight and certainty and return kScored. Spell 76 builds its own-side group
 * near the caster in FetchMemberGroups and reuses it in each Weigh. Spell 38 instead tallies a
 * blast through JudgeBlast, with the result from ScoreBlast.
 */
#include "ai/AIBesideEnemySpells.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "ai/AIOwnCreatureSpells.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

constexpr float kRangeWeight = 2.0f;

// --- the terror ---
constexpr MeasureTerm kTerrorAmongEnemies[] = {{7, EG(kNCreatures)}, {2, EG(kAverageHealth)},
                                               {2, EG(kGeneralHth)}, {1, EG(kGeneralLrc)},
                                               {5, EG(kManaGain)},   {5, -EG(kAverageIntelligence)}};
constexpr MeasureTerm kTerrorAmongFriends[] = {
    {8, -kNCreatures},    {2, -kAverageHealth},      {2, -kGeneralHth},    {1, -kGeneralLrc},
    {6, -kManaGain},      {5, kAverageIntelligence}, {7, EG(kNCreatures)}, {2, EG(kAverageHealth)},
    {2, EG(kGeneralHth)}, {1, EG(kGeneralLrc)},      {5, EG(kManaGain)},   {4, -EG(kAverageIntelligence)}};

// --- the repel ---
constexpr MeasureTerm kRepelTerms[] = {{7, EG(kNCreatures)},  {2, EG(kAverageHealth)}, {2, EG(kSpecificHth)},
                                       {1, EG(kSpecificLrc)}, {5, EG(kManaGain)},      {5, -EG(kAverageBravery)},
                                       {5, -kNCreatures},     {2, -kSpecificHth},      {1, -kSpecificLrc}};

}  // namespace

// --- spell 77 ---------------------------------------------------------------------------

CAICellBesideSpell::Verdict CAISpell77Decision::Weigh(CCreature& caster, CCreature&, CAIBudget&, float& weight,
                                                      float& certainty) {
  // Spell 77's radius is taken from the spell's Damage field, not from its Range.
  const int reach = g_spellDefs[kSpell].Damage;
  CAIGroupBuilder builder(groups);
  CAIGroupNode* frightened = builder.BuildEnemiesInRange(caster.army, TargetCell(), reach);
  if (CountMembers(frightened) == 0) return Verdict::kNone;
  CAIGroupNode* friends = builder.BuildOwnInRange(caster.army, TargetCell(), reach);
  // With no friends in reach, the enemies are measured against the caster's node using the
  // enemies-only term set. Otherwise they are measured against the friends using the set that also
  // counts the friends against the spell.
  if (CountMembers(friends) == 0)
    EvaluateMeasures(casterNode, frightened, weight, certainty, kTerrorAmongEnemies);
  else
    EvaluateMeasures(friends, frightened, weight, certainty, kTerrorAmongFriends);
  return Verdict::kScored;
}

// --- spell 76 ---------------------------------------------------------------------------

void CAISpell76Decision::FetchMemberGroups(const CCreature& caster) {
  CAIGroupBuilder builder(groups);
  nearCaster = builder.BuildOwnInRange(caster.army, {caster.cellX, caster.cellY, caster.level}, AINearRange());
}

CAICellBesideSpell::Verdict CAISpell76Decision::Weigh(CCreature& caster, CCreature&, CAIBudget& budget, float& weight,
                                                      float& certainty) {
  const CAICell target = TargetCell();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* repelled = builder.BuildEnemiesInRange(caster.army, target, Reach());
  if (CountMembers(repelled) == 0) return Verdict::kNone;
  EvaluateMeasures(nearCaster, repelled, weight, certainty, kRepelTerms);
  const int distance = CellDistanceApprox(WrapDeltaX(caster.cellX, target.x), WrapDeltaY(caster.cellY, target.y),
                                          target.z - caster.level);
  // Negative range term with weight 2: the farther the target cell is from the caster, the more it
  // costs.
  FoldMeasure(-kScRangeUsed, distance, kRangeWeight, weight, certainty);
  if (caster.IsInCombat() || caster.combat.attacker != 0) certainty += kInCombatBonus;
  // A budget step is charged only when a cell is scored; a kNone return costs nothing.
  budget.steps -= 1;
  return Verdict::kScored;
}

// --- spell 38 ---------------------------------------------------------------------------

int64_t CAISpell38Decision::Worth(int strength, int health, int resistance) {
  // Returns 0 when strength plus resistance is below 1, or when strength or health is negative.
  // Otherwise it is health times strength's whole-percent share. For example, strength 30,
  // resistance 20 and health 50 give a share of 60 and a worth of 30.
  const int64_t sum = int64_t{strength} + resistance;
  if (sum < 1 || strength < 0 || health < 0) return 0;
  const uint64_t share = 100u * static_cast<uint64_t>(strength) / static_cast<uint64_t>(sum);
  return static_cast<int64_t>(static_cast<uint64_t>(health) * share / 100u);
}

CAIGroupNode* CAISpell38Decision::BuildCandidates(const CCreature& caster) {
  CAIGroupBuilder builder(groups);
  return builder.BuildEnemiesInRangeUndead(caster.army, {caster.cellX, caster.cellY, caster.level},
                                           g_spellDefs[kSpell].Range);
}

// Each creature caught by the blast counts Worth of its p, health and resistance. The caster's own
// side subtracts that worth, and the total is clamped to int.
int32_t CAISpell38Decision::Tally(CAICell target) {
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  int64_t sum = 0;
  JudgeBlast(target, {spell.Damage, spell.Duration, kBlastDelivers}, true, [&](CCreature& c, int p, bool ownSide) {
    const int64_t worth = Worth(p, c.health, c.magicResistance);
    sum += ownSide ? -worth : worth;
  });
  return ClampToInt(sum);
}

CAICellBesideSpell::Verdict CAISpell38Decision::Weigh(CCreature&, CCreature& enemy, CAIBudget&, float& weight,
                                                      float& certainty) {
  return ScoreBlast(Tally(TargetCell()), enemy, false, weight, certainty);
}
