/*
 * Scores the two creature-aimed spell decisions. For spell 81, TakeCandidate keeps only non-wizard
 * targets within the spell's Range of the caster. Its Evaluate then adds up the health at risk
 * around each cast position's target, and folds that, the kSpell81Centre terms, the side measures
 * and the spell tail into the score. For spell 86, Prepare puts enemies and own creatures within
 * Range into one target group, TakeCandidate keeps living, seen targets other than the caster, and
 * Evaluate starts from the builder's ScoreGroup before its own terms and the dispeller penalty.
 * Groups built while scoring are released back to a mark taken just before them.
 */
#include "ai/AIAimedCreatureSpells.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AISummonDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/SpellDefinition.h"

namespace {

using namespace ai_measure;

// The centre itself: a strong, healthy enemy with little resistance among many, against the
// caster's own strength.
constexpr MeasureTerm kSpell81Centre[] = {{0.5, -kSpecificHth},    {0.5, -kSpecificLrc},
                                          {0.5, EG(kSpecificHth)}, {0.5, EG(kSpecificLrc)},
                                          {1, EG(kAverageHealth)}, {1, -EG(kAverageMagicResistance)},
                                          {5, EG(kNCreatures)},    {3, EG(kManaGain)}};
// A clever enemy side would see through what spell 86 makes.
constexpr MeasureTerm kSpell86Enemies[] = {{5, -EG(kAverageIntelligence)}};
// Spell 86's Evaluate starts its weight here before folding in kSpell86Enemies, whereas spell 81
// starts from 0.
constexpr float kSpell86StartWeight = 25.0f;

// Used by both TakeCandidate loops to compare the caster and the target cell and level against the
// spell's Range.
bool CreaturesWithin(int range, const CCreature& a, const CCreature& b) {
  return WithinRange(range, a.cellX, a.cellY, a.level, b.cellX, b.cellY, b.level);
}

}  // namespace

// --- spell 81 -----------------------------------------------------------------------------

int CAISpell81Decision::Share(int damage, int resistance) {
  // The sum is taken in 64 bits so that values near INT_MAX cannot overflow. A sum below 1 returns
  // 0 and so never divides by zero. For example, damage 30 and resistance 10 give 30*100/40 = 75.
  const int64_t sum = int64_t{damage} + resistance;
  return sum < 1 ? 0 : static_cast<int>(std::clamp<int64_t>(int64_t{damage} * 100 / sum, INT_MIN, INT_MAX));
}

// Returns 0 when there is no caster. The enemy group is built around the centre with the spell's
// Duration as its radius, not its Range. Each non-wizard member adds Share × health / 100; for
// example, share 75 and health 40 add 30.
int CAISpell81Decision::HealthAtRisk(const CCreature& centre) {
  const CCreature* caster = Caster();
  if (!caster) return 0;
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  // The mark is taken before building, so FreeGroupsFrom releases the group once the sum is done.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* around =
      builder.BuildEnemiesInRange(caster->army, {centre.cellX, centre.cellY, centre.level}, spell.Duration);
  int64_t sum = 0;
  const int cursor = GroupFirstMember(around);
  while (const CCreature* member = GroupNextMember(around, cursor)) {
    if (member->IsWizard()) continue;
    sum += int64_t{Share(spell.Damage, member->magicResistance)} * member->health / 100;
  }
  FreeGroupsFrom(mark);
  // The 64-bit sum over many members is held to the int range before it is returned.
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// Only the first call passes first on to the base. Later passes pass false so that the base moves
// to its next candidate. The loop returns false once the base runs out.
bool CAISpell81Decision::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    const CCreature* caster = Caster();
    if (target && caster && !target->IsWizard() && CreaturesWithin(g_spellDefs[kSpell].Range, *caster, *target))
      return true;
  }
}

// A cast position whose target or caster is gone, or with nothing at risk, is skipped for the next
// one. The result is false only when FindCastPosition runs out of positions.
bool CAISpell81Decision::Evaluate(float* score, CAIBudget& budget, int tick) {
  while (FindCastPosition(budget, tick)) {
    CCreature* target = working.target.Get();
    if (!target || !Caster()) continue;
    const int atRisk = HealthAtRisk(*target);
    if (atRisk == 0) continue;
    float weight = 0.0f, certainty = 0.0f;
    // Folds the health at risk in as kScDHealth with weight 5.
    FoldMeasure(kScDHealth, atRisk, 5.0f, weight, certainty);
    const size_t mark = groups.size();
    CAIGroupBuilder builder(groups);
    // The target is wrapped in a single leaf node so that kSpell81Centre measures it against the
    // caster's node. The leaf is released at once afterwards.
    EvaluateMeasures(casterNode, builder.NewLeafNode(target), weight, certainty, kSpell81Centre);
    FreeGroupsFrom(mark);
    EvaluateSideMeasures(casterNode, weight, certainty, false);
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
  return false;
}

// --- spell 86 -----------------------------------------------------------------------------

void CAISpell86Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  // If StartPrepare refuses, Prepare returns without finishing. The seen group joins enemies and
  // own creatures, so friends can be candidates too.
  if (!StartPrepare(node)) return;
  const CCreature& caster = *Caster();
  const CAICell at{caster.cellX, caster.cellY, caster.level};
  const int range = g_spellDefs[kSpell].Range;
  CAIGroupBuilder builder(groups);
  CAIGroupNode* seen = builder.NewGroupNode();
  CAIGroupBuilder::Attach(seen, builder.BuildEnemiesInRange(caster.army, at, range));
  CAIGroupBuilder::Attach(seen, builder.BuildOwnInRange(caster.army, at, range));
  // With no creature of either side in range, Prepare returns before ComputePrior, SetTargetGroup
  // and FinishPrepare.
  if (CountMembers(seen) == 0) return;
  ComputePrior(AddCreaturePriorTerms());
  SetTargetGroup(seen);
  FinishPrepare(tick);
}

bool CAISpell86Decision::TakeCandidate(bool first) {
  for (bool start = first;; start = false) {
    if (!CAISpellDecision::TakeCandidate(start)) return false;
    const CCreature* target = working.target.Get();
    const CCreature* caster = Caster();
    // Unlike spell 81, wizards and friendly creatures pass this check. The caster itself, dead
    // creatures and creatures the caster's army does not see do not.
    if (!target || !caster || target == caster || !target->IsAlive() || !caster->ArmySees(*target)) continue;
    if (CreaturesWithin(g_spellDefs[kSpell].Range, *caster, *target)) return true;
  }
}

float CAISpell86Decision::LessForDispellers(int army, float certainty) {
  if (army < 0 || army >= kArmyCount) return certainty;
  const CArmy& own = g_armyTable.armies[army];
  for (int other = 0; other < kArmyCount; ++other) {
    if (other == army || own.IsAlliedWith(other)) continue;
    if (!g_armyTable.armies[other].inUse || !g_armyTable.GetWizard(other)) continue;
    // Counts an army only if the caster's army has a nonzero sighting of it for spell 43.
    if (g_spellDefs[kDispelSpell].Sightings[army][other] == 0) continue;
    certainty = std::max(certainty - kPerDispeller, -1.0f);
  }
  return certainty;
}

bool CAISpell86Decision::Evaluate(float* score, CAIBudget& budget, int tick) {
  while (FindCastPosition(budget, tick)) {
    CCreature* target = working.target.Get();
    CCreature* caster = Caster();
    if (!target || !caster) continue;
    const size_t mark = groups.size();
    CAIGroupBuilder builder(groups);
    // Certainty starts from the builder's ScoreGroup rather than from 0 as in spell 81.
    float certainty = builder.ScoreGroup(*caster, *target, ownGroup, hostileGroup, attackersGroup, prior);
    FreeGroupsFrom(mark);
    float weight = kSpell86StartWeight;
    EvaluateMeasures(ownGroup, hostileGroup, weight, certainty, kSpell86Enemies);
    certainty = LessForDispellers(caster->army, certainty);
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
  return false;
}
