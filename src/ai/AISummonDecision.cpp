/*
 * Rates and casts the summons of a computer wizard. Prepare keeps every summon spell among the
 * wizard's first kMaxCandidates spells that it can ever afford and did not cast lately at its own
 * cell. Each Evaluate call then rates one of them by scoring a scratch creature of that type as a
 * member of the wizard's side, adds the balance term and the spell tail, and KeepBest keeps the
 * winner. Execute saves the caster's order and waits without walking, and Step casts once,
 * choosing where the creature appears. File-level state records which types failed to load their
 * animations and is cleared per battle.
 */
#include "ai/AISummonDecision.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "ai/AIBudget.h"
#include "ai/AICastMemory.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureOrders.h"
#include "creatures/CreatureType.h"
#include "creatures/Wizard.h"
#include "map/Map.h"

namespace {

// The types whose animations failed to load in this battle: each is told once.
std::bitset<kCreatureTypes> g_animFailureNoted;

// The weak own side against a strong enemy raises the wish to summon.
constexpr MeasureTerm kPriorTerms[] = {
    {4, -ai_measure::kNCreatures},
    {2, -ai_measure::kGeneralHth},
    {2, -ai_measure::kGeneralLrc},
    {4, ai_measure::kNCreatures + kAIEnemyMeasureOffset},
    {2, ai_measure::kGeneralHth + kAIEnemyMeasureOffset},
    {2, ai_measure::kGeneralLrc + kAIEnemyMeasureOffset},
};

// Makes sure the type can be shown once summoned; a type that cannot is told once a battle
// and rated all the same.
void EnsureAnims(int type, int army) {
  // A type out of range, or one whose animations are already loaded, needs nothing.
  if (type < 0 || type >= kCreatureTypes || g_creatureTypeAnims[type]) return;
  const char* file = ChooseCreatureAnimFile(type, army);
  // A successful load returns at once; a failure already noted this battle returns silently, so
  // the log gets one line per type.
  if (LoadCreatureTypeAnims(g_creatureTypes[type], type, file) || g_animFailureNoted[type]) return;
  g_animFailureNoted[type] = true;
  std::fprintf(stderr, "Unable to load creature file %s (creature type %d)\n", file ? file : "(none)", type);
}

// Counts the group's members of one creature type, walking the group with a cursor of its own.
int CountOfType(CAIGroupNode* group, int type) {
  int count = 0;
  const int cursor = GroupFirstMember(group);
  while (const CCreature* member = GroupNextMember(group, cursor)) count += member->typeNumber == type;
  return count;
}

}  // namespace

std::span<const MeasureTerm> AddCreaturePriorTerms() { return kPriorTerms; }

void ResetSummonAnimNotes() { g_animFailureNoted.reset(); }

// Uses the same bound on the spell list as Prepare, so every type Prepare can offer is loaded
// before any Evaluate runs.
void PreloadSummonAnims() {
  g_creatureArray.ForEachInUse([](CCreature& c) {
    if (!c.IsWizard() || !c.IsAlive()) return;
    const int known = std::clamp(c.spellCount, 0, CAISummonDecision::kMaxCandidates);
    for (int i = 0; i < known; ++i)
      if (CAISummonDecision::IsSummonSpell(c.spells[i])) EnsureAnims(c.spells[i], c.army);
  });
}

bool CAISummonDecision::IsSummonSpell(int spell) { return (spell >= 1 && spell <= 21) || spell == 23; }

// Example: with armyCount 5 and a limit of 8, 5 + 2 < 8 grants room. With a limit of 7 the balance
// decides: a threat of 1 against a side strength of 9 gives 2 / 10 = 0.2, just enough.
bool CAISummonDecision::HasRoom(const CCreature& wizard) {
  const int a = wizard.behaviour.armyCount;
  const int b = wizard.aiWords[wizard_words::kControlLimit];
  if (a >= b) return false;
  if (a + 2 < b) return true;
  const float balance =
      (static_cast<float>(wizard.aiThreat) + 1.0f) / (static_cast<float>(wizard.aiSideStrength) + 1.0f);
  return balance >= 0.2f;
}

// m is the fair share of one type among c candidate types, in integer division. Example: n 12, c 3
// gives m 4; k 6 answers -(100 - 66) * 0.001 = -0.034, and k 2 answers (100 - 50) * 0.001 = 0.05.
// With m 0 (fewer creatures than types), k 0 gets 0.1 and any k above 0 gets -0.1.
float CAISummonDecision::BalanceTerm(int n, int k, int c) {
  if (n <= 0 || c <= 0) return 0.0f;
  const int m = n / c;
  if (k > m) return -static_cast<float>(100 - 100 * m / k) * 0.001f;
  if (m > 0) return static_cast<float>(100 - 100 * k / m) * 0.001f;
  return 0.1f;
}

// Unlike the walking members this does not call PassGate: the caster's own spells and mana waits
// make the candidate list, and an empty list leaves the decision unready.
void CAISummonDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  candidateCount = 0;
  candidateIndex = 0;
  if (!IsOpenSideGroup(node) || !node->creature || !node->creature->IsAlive()) return;
  CCreature& caster = *node->creature;
  caster_.Set(&caster);
  if (!HasRoom(caster)) return;
  // The spell list is read no further than the candidate array can hold.
  const int known = std::clamp(caster.spellCount, 0, kMaxCandidates);
  for (int i = 0; i < known; ++i) {
    const int spell = caster.spells[i];
    if (!IsSummonSpell(spell)) continue;
    // INT_MAX means this wizard can never afford the spell.
    const int wait = caster.GetManaWaitTime(spell, 1);
    if (wait == INT_MAX) continue;
    // A summons that brought nobody where the wizard stands is not tried there again at once.
    if (AICastLately(caster, spell, nullptr, caster.cellX, caster.cellY, caster.level, BattleNow())) continue;
    candidates[candidateCount++] = {spell, wait};
  }
  if (candidateCount == 0) return;
  FetchSideGroups(node);
  ComputePrior(kPriorTerms);
  FinishPrepare(tick);
}

// Each call rates one candidate, with no cast-cell search; the decision is spent once every
// candidate was rated or the evaluation window has passed.
bool CAISummonDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!ready || candidateIndex >= candidateCount || tick > evaluationEndTick) return false;
  CCreature* caster = Caster();
  if (!caster) return false;
  workingCandidate = candidates[candidateIndex++];
  const int type = workingCandidate.spell;

  // The scratch creature has index -1 and never enters the pool; it only lends its type's figures
  // to the group score.
  CCreature scratch;  // never in the pool
  scratch.index = -1;
  scratch.InitAsType(type, caster->army, 0);
  EnsureAnims(type, caster->army);
  budget.steps -= 2;

  CAIGroupBuilder builder(groups);
  // The builder scores the own group as though the scratch creature had joined it, against the
  // hostile and attacking groups, starting from the prior.
  float c = builder.ScoreGroup(*caster, scratch, ownGroup, hostileGroup, attackersGroup, prior);
  c += BalanceTerm(CountMembers(ownGroup), CountOfType(ownGroup, type), candidateCount);
  // The creature's rating is clamped to -1..1 before the cost of the cast is applied.
  c = std::clamp(c, -1.0f, 1.0f);
  float weight = kStartWeight;
  // The spell must be set before the tail, which charges this candidate's cost.
  SetSpell(type);
  ApplySpellTail(weight, c);
  *score = c;
  return true;
}

// Nothing walks here: the delay is an exponentially distributed wait with a mean of kMeanDelay
// plus the chosen spell's mana wait, computed in 64 bits and clamped into 0..INT_MAX.
int CAISummonDecision::Execute() {
  SetSpell(bestCandidate.spell);
  SaveCasterOrder();
  const int64_t delay = static_cast<int64_t>(ExponentialRandom(kMeanDelay)) + bestCandidate.wait;
  return static_cast<int>(std::clamp<int64_t>(delay, 0, INT_MAX));
}

// Shifts the other creature's cell by StepTowardCreature relative to the caster and accepts it
// only when the cast check from the caster's cell answers 0; x, y and z are then that cell's aim
// point.
bool CAISummonDecision::TryBeside(CCreature& caster, const CCreature& other, int& x, int& y, int& z) {
  int cx = other.cellX, cy = other.cellY, cz = other.level;
  if (!StepTowardCreature(cx, cy, cz, caster)) return false;
  if (CastCheckAtCell(caster, Spell(), caster.cellX, caster.cellY, caster.level, cx, cy, cz) != 0) return false;
  CellAimPoint(cx, cy, cz, x, y, z);
  return true;
}

void CAISummonDecision::ChooseAppearance(CCreature& caster, CAIPlayerMemory* players, int tick, int& x, int& y,
                                         int& z) {
  x = caster.unitX;
  y = caster.unitY;
  z = caster.unitZ;
  // A caster in combat summons at its own position, the values set just above.
  if (caster.IsInCombat()) return;
  // The last attacker, when it is a hostile the side can see.
  if (const CCreature* attacker = g_creatureArray.InUse(caster.combat.attacker - 1))
    if (attacker->IsAlive() && caster.IsEnemyOf(*attacker) && caster.ArmySees(*attacker) &&
        TryBeside(caster, *attacker, x, y, z))
      return;
  // A hostile wizard in sight.
  for (int army = 0; army < kArmyCount; ++army) {
    const CCreature* wizard = g_armyTable.GetWizard(army);
    if (wizard && wizard->IsAlive() && caster.IsEnemyOf(*wizard) && caster.ArmySees(*wizard) &&
        TryBeside(caster, *wizard, x, y, z))
      return;
  }
  // One of the enemy groups the side's record lists.
  if (!players || caster.army < 0 || caster.army >= kArmyCount) return;
  // For each group the record lists, up to four cells are tried, starting at its centre and moving
  // by StepTowardCreature after each cell that is off the map or fails the cast check.
  for (const CAIGroupNode* group : GetPlayerRecordGroups(players[caster.army], caster.army, tick)) {
    if (!group) continue;
    int cx = group->centreX, cy = group->centreY, cz = group->centreZ;
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (g_map.IsInside(cx, cy, cz) &&
          CastCheckAtCell(caster, Spell(), caster.cellX, caster.cellY, caster.level, cx, cy, cz) == 0) {
        CellAimPoint(cx, cy, cz, x, y, z);
        return;
      }
      if (!StepTowardCreature(cx, cy, cz, caster)) break;
    }
  }
}

// A lost caster ends the decision; until ReadyToCast passes, the decision waits by answering true,
// and once it does it casts once and restores the order.
bool CAISummonDecision::Step(CAIPlayerMemory* players, int tick, CAIBudget&) {
  CCreature* caster = Caster();
  if (!caster) return false;
  if (!ReadyToCast(*caster)) return true;
  int x = 0, y = 0, z = 0;
  ChooseAppearance(*caster, players, tick, x, y, z);
  Cast(*caster, -1, x, y, z);
  FinishCast(*caster);
  return true;
}
