/*
 * Judges a spell that jumps from creature to creature. Follow simulates the chain from a first
 * target, and Evaluate scores each cast position's target by that simulation. The chain starts at
 * Damage strength and loses SpellStrength with each jump, for up to Damage / SpellStrength links.
 * Each next link is the nearest unstruck creature that the struck one and the caster's army can
 * see. Harm on allies counts against the chain and harm on others for it, while struck wizards
 * seed the starting certainty. ExtraDelay allows five ticks for each possible jump.
 */
#include "ai/AIChainSpellDecision.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// Certainty added by each struck wizard; a wizard counted as finished adds 1 on top.
constexpr float kChainWizardHitShare = 0.2f;
constexpr int kTicksPerJump = 5;

constexpr MeasureTerm kChainTarget[] = {{1, -kWaWizardHealth}, {1, -kSpecificHth},    {1, -kSpecificLrc},
                                        {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}, {1, EG(kManaGain)}};
constexpr MeasureTerm kChainUnattacked[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};
constexpr MeasureTerm kChainWizardTarget[] = {
    {1, EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kGeneralHth)}, {1, EG(kGeneralLrc)}};

}  // namespace

CAIChainDecision::Chain CAIChainDecision::Follow(const CCreature& caster, const CCreature& first) {
  Chain chain;
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  // Read as unsigned, so a negative SpellStrength becomes a huge step that gives no jumps.
  const uint32_t step = static_cast<uint32_t>(spell.SpellStrength);
  if (step == 0) return chain;
  int64_t strength = spell.Damage;
  // Damage 30 with SpellStrength 10 gives 3 links, struck with strengths 30, 20 and 10.
  int64_t jumps = static_cast<uint32_t>(spell.Damage) / step;
  if (jumps == 0) return chain;
  std::array<int, kVisitedMax> visited;
  visited.fill(-1);
  // The caster is marked visited so that the chain never jumps to it.
  visited[0] = caster.index;
  int visitedCount = 1;
  const CArmy* side = g_armyTable.GetArmy(caster.army);
  const CCreature* link = &first;
  int64_t sum = 0;
  for (;;) {
    const int64_t harm = BoltHarmOn(*link, strength);
    if (side && side->IsAlliedWith(link->army)) {
      // An ally struck for less than its health costs the harm; one the bolt would kill costs four
      // times its health.
      sum -= harm < link->health ? harm : 4 * int64_t{link->health};
    } else {
      if (link->IsWizard()) {
        ++chain.wizardsHit;
        // Counted as finished when mana >> 8 is at least (the first target's health / strength) x
        // ManaCost; the first target's health is used whichever link the wizard is.
        if (strength > 0 &&
            int64_t{caster.mana >> 8} >= (int64_t{first.health} / strength) * g_spellDefs[kSpell].ManaCost)
          ++chain.wizardsFinished;
      }
      // Harm on a wizard counts in full; harm on another creature counts up to twice its health.
      sum += link->IsWizard() ? harm : std::min(harm, 2 * int64_t{link->health});
    }
    visited[static_cast<size_t>(visitedCount++)] = link->index;
    chain.links.push_back(link->index);
    // The chain stops after its last jump or once the visited list is full.
    if (--jumps <= 0 || visitedCount >= kVisitedMax) break;
    // The next link: the nearest creature the struck one sees that the chain has not struck,
    // by the map's approximate distance (a level counting as much as a tile).
    const CCreature* next = nullptr;
    int nearest = INT_MAX, weighed = 0;
    g_creatureArray.ForEachInUse([&](const CCreature& other) {
      // At most kLinkCandidatesMax creatures pass these tests for each link; later ones are
      // ignored even when nearer.
      if (weighed >= kLinkCandidatesMax || &other == link || !other.IsAlive() || !caster.ArmySees(other)) return;
      if (std::find(visited.begin(), visited.begin() + visitedCount, other.index) != visited.begin() + visitedCount)
        return;
      if (!link->HasLineOfSightTo(other)) return;
      ++weighed;
      const int apart =
          MapWrappedDistance(link->cellX, link->cellY, link->level, other.cellX, other.cellY, other.level);
      if (apart < nearest) {
        nearest = apart;
        next = &other;
      }
    });
    // With no creature left to jump to, the chain ends early and keeps what it has struck.
    if (!next) break;
    strength -= step;
    link = next;
  }
  chain.sum = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
  return chain;
}

bool CAIChainDecision::Evaluate(float* score, CAIBudget& budget, int tick) {
  for (;;) {
    if (!FindCastPosition(budget, tick)) return false;
    CCreature* target = working.target.Get();
    const CCreature* caster = Caster();
    if (!target || !caster) continue;
    const Chain chain = Follow(*caster, *target);
    // Each simulated chain costs one step of the budget.
    budget.steps -= 1;
    // A chain that does no good is no candidate: the next one is searched afresh.
    if (chain.sum <= 0) continue;
    // The weight starts at the wizard counts, so a chain that hits no wizard starts at weight 0,
    // and the harm fold then stands alone as h.
    float weight = static_cast<float>(chain.wizardsFinished + chain.wizardsHit);
    float certainty = std::min(
        static_cast<float>(chain.wizardsFinished) + kChainWizardHitShare * static_cast<float>(chain.wizardsHit), 1.0f);
    FoldMeasure(kScDHealth, chain.sum, 5.0f, weight, certainty);
    WeighTargetAndEnemies(*target, kChainTarget, kChainUnattacked, weight, certainty);
    // A wizard target adds measures of the caster's node against the hostile group.
    if (target->IsWizard()) EvaluateMeasures(casterNode, hostileGroup, weight, certainty, kChainWizardTarget);
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
}

int CAIChainDecision::ExtraDelay() const {
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  const uint32_t step = static_cast<uint32_t>(spell.SpellStrength);
  // Damage 30 with SpellStrength 10 gives 3 x 5 = 15 ticks; a zero step adds nothing.
  return step == 0 ? 0 : static_cast<int>(static_cast<uint32_t>(spell.Damage) / step) * kTicksPerJump;
}
