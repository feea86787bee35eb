/*
 * Holds two spell decisions that work over copied enemy clusters. StartPrepare copies the
 * clusters, and NextCluster hands them out one at a time in `current`. CAISpell65Decision prepares
 * only for a wizard that holds a place of power. Its TakeCandidate skips clusters out of Range,
 * near a totem of the spell or with no living enemy about, and aims at a site FindSpellSpot finds;
 * ScoreCandidate then measures the creatures within the spell's radius of that site.
 * CAISpell35Decision runs a staged loop across Evaluate calls: take a cluster, route from the
 * caster to its nearest creature, choose the narrowest place on the route, search a cast cell,
 * then score closing the way.
 */
#include "ai/AIClusterSpellDecisions.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIDecisionData.h"
#include "ai/AIFieldSpells.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPositionSearch.h"
#include "ai/AIRouteCell.h"
#include "ai/AIRouteSpellDecision.h"
#include "ai/AIScoring.h"
#include "ai/AIUtilities.h"
#include "creatures/SpellDefinition.h"
#include "magic/EffectManager.h"
#include "magic/TotemSites.h"
#include "magic/WallSites.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// The swarm among enemies alone, and among the wizard's own creatures too.
constexpr MeasureTerm kSwarmAmongEnemies[] = {{4, EG(kNCreatures)}, {1, EG(kAverageHealth)},
                                              {1, EG(kGeneralHth)}, {1, EG(kGeneralLrc)},
                                              {4, EG(kManaGain)},   {1, EG(kAverageIntelligence)}};
// Used when any own creature stands within the radius; the negative terms count the own creatures
// against the swarm.
constexpr MeasureTerm kSwarmAmongFriends[] = {
    {6, -kNCreatures},     {2, -kAverageHealth},          {2, -kSpecificHth},
    {2, -kSpecificLrc},    {2, -kAverageIntelligence},    {2, -kManaGain},
    {4, EG(kNCreatures)},  {1, EG(kAverageHealth)},       {1, EG(kSpecificHth)},
    {1, EG(kSpecificLrc)}, {1, EG(kAverageIntelligence)}, {4, EG(kManaGain)}};

// The largest wall the decision reckons with: beyond it every standing wall is in the way.
constexpr int64_t kWorkCountCap = 1 << 20;

// Whether a totem of the spell grows or stands at a squared wrapped distance (cells) below the
// limit from the cell.
bool TotemNear(int spell, const CAICell& at, uint64_t squaredBelow) {
  // Walks every effect slot and passes over empty slots and other spells' effects. The test is
  // strict, so a totem exactly at the limit is not near.
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || TotemSpellOf(*effect) != spell) continue;
    if (WrappedDistanceSq(effect->cellX, effect->cellY, effect->cellLevel, at.x, at.y, at.z) < squaredBelow)
      return true;
  }
  return false;
}

// Only living members count, and ties keep the first one found; null when no member is alive.
CCreature* NearestMember(CAIGroupNode* group, const CCreature& to) {
  CCreature* nearest = nullptr;
  uint32_t nearestDistance = UINT32_MAX;
  const int cursor = GroupFirstMember(group);
  while (CCreature* member = GroupNextMember(group, cursor)) {
    if (!member->IsAlive()) continue;
    const uint32_t apart = WrappedDistanceSq(member->cellX, member->cellY, member->level, to.cellX, to.cellY, to.level);
    if (!nearest || apart < nearestDistance) {
      nearest = member;
      nearestDistance = apart;
    }
  }
  return nearest;
}

}  // namespace

// --- what both keep -----------------------------------------------------------------------

bool CAIClusterSpell::StartPrepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  BeginPrepare();
  clusters.clear();
  nextCluster = 0;
  // Reset before the gate so that a refused decision holds no node and no cluster from an earlier
  // round.
  casterNode = current = nullptr;
  if (!PassGate(node)) return false;
  clusters = CopyEnemyClusters(groups, players, Caster()->army, tick);
  // With no enemy clusters the answer is false and casterNode stays null.
  if (clusters.empty()) return false;
  casterNode = node;
  return true;
}

CAIGroupNode* CAIClusterSpell::NextCluster() {
  // Null once every cluster has been handed out, and on every later call until StartPrepare resets
  // nextCluster.
  current = nextCluster < clusters.size() ? clusters[nextCluster++] : nullptr;
  return current;
}

// --- the swarm ----------------------------------------------------------------------------

bool CAISpell65Decision::HoldsPlaceOfPower(int army) {
  // Armies outside the player range hold no place. The count is bounded by kMaxRegions, and a
  // place counts when its holder slot for the army names the army itself.
  if (army < 0 || army >= CMap::kPlayers) return false;
  const int places = std::min(g_map.CountRegionsOfPower(), CMap::kMaxRegions);
  for (int place = 0; place < places; ++place)
    if (g_map.regionHolders[place][army] == army) return true;
  return false;
}

void CAISpell65Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  const CCreature* wizard = node ? node->creature : nullptr;
  // Without a held place, the decision returns after BeginPrepare alone, with no clusters and no
  // side groups.
  if (!wizard || !HoldsPlaceOfPower(wizard->army)) {
    BeginPrepare();
    return;
  }
  if (!StartPrepare(node, players, tick)) return;
  FetchSideGroups(nullptr);
  FinishPrepare(tick);
}

bool CAISpell65Decision::TakeCandidate(bool) {
  const CCreature* caster = Caster();
  if (!caster) return false;
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  // Twice the radius, squared, plus one as a strict limit, so a totem exactly two radii away still
  // counts as near: a radius of 3 gives a limit of 37. A negative radius counts as 0.
  const uint64_t apart = 2 * static_cast<uint64_t>(std::max(SpellRadiusReach(kSpell), 0));
  // The loop consumes clusters, so a skipped cluster is not tried again until the next Prepare.
  while (CAIGroupNode* cluster = NextCluster()) {
    const CAICell at{cluster->centreX, cluster->centreY, cluster->centreZ};
    if (!WithinRange(spell.Range, caster->cellX, caster->cellY, caster->level, at.x, at.y, at.z)) continue;
    // A swarm already about the cluster: another would add little.
    if (TotemNear(kSpell, at, apart * apart + 1)) continue;
    // Without an enemy the swarm would take to, the cluster is worth nothing.
    if (!LivingEnemyNear(caster->army, at)) continue;
    // The totem is aimed at a spot by the cluster where its effect takes its site: the
    // cluster's own cell holds its creatures, and a totem cast there would look for a site of
    // its own or fail.
    CAICell spot = at;
    int found = 0;
    // A cluster with no spot for the spell is skipped.
    if (!FindSpellSpot(0, spot.x, spot.y, spot.z, found, kSpell, at.x, at.y)) continue;
    // Reset so that no target creature from earlier remains; only the cell is set.
    working = CAISpellCandidate{};
    working.targetX = spot.x;
    working.targetY = spot.y;
    working.targetLevel = spot.z;
    return true;
  }
  return false;
}

bool CAISpell65Decision::LivingEnemyNear(int army, const CAICell& at) {
  // The groups built for the check are freed back to the mark, leaving the store as it was.
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  const bool any = CountMembers(builder.BuildEnemiesInRangeLiving(army, at, SpellRadiusReach(kSpell))) > 0;
  FreeGroupsFrom(mark);
  return any;
}

void CAISpell65Decision::ScoreCandidate(float& weight, float& certainty) {
  const CCreature* caster = Caster();
  if (!caster) return;
  const CAICell at{working.targetX, working.targetY, working.targetLevel};
  const int reach = SpellRadiusReach(kSpell);
  const size_t mark = groups.size();
  CAIGroupBuilder builder(groups);
  CAIGroupNode* enemies = builder.BuildEnemiesInRangeLiving(caster->army, at, reach);
  CAIGroupNode* own = builder.BuildOwnInRangeLiving(caster->army, at, reach);
  // With no own creature about, the caster's node is measured against the enemies; otherwise the
  // own creatures near the spot are.
  if (CountMembers(own) == 0)
    EvaluateMeasures(casterNode, enemies, weight, certainty, kSwarmAmongEnemies);
  else
    EvaluateMeasures(own, enemies, weight, certainty, kSwarmAmongFriends);
  FreeGroupsFrom(mark);
  // The whole mana is folded only when it falls below the measure's reference, with an eighth of
  // the weight so far.
  const int mana = caster->mana >> 8;
  if (static_cast<float>(mana) < g_aiMeasureReference[kScManaRemaining])
    FoldMeasure(kScManaRemaining, mana, kLowManaShare * weight, weight, certainty);
}

// --- the wall -----------------------------------------------------------------------------

int CAISpell35Decision::WorkCount() {
  // Data1 + 1 is formed in 64 bits and clamped, so a Data1 of INT_MAX does not overflow.
  return static_cast<int>(std::clamp<int64_t>(int64_t{g_spellDefs[kSpell].Data1} + 1, INT_MIN, INT_MAX));
}

void CAISpell35Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  // The stage is reset even when the decision is refused below.
  stage = kNextCluster;
  // A wizard in a fight has no time to wall a way off.
  const CCreature* wizard = node ? node->creature : nullptr;
  if (!wizard || wizard->IsInCombat()) {
    BeginPrepare();
    return;
  }
  if (!StartPrepare(node, players, tick)) return;
  workCount = WorkCount();
  FetchSideGroups(nullptr);
  FinishPrepare(tick);
}

bool CAISpell35Decision::StartRoute() {
  const CCreature* caster = Caster();
  const CCreature* nearest = caster ? NearestMember(current, *caster) : nullptr;
  if (!nearest) return false;
  working = CAISpellCandidate{};
  // The route runs from the caster's cell to the nearest living member of the current cluster; the
  // restart keeps it from continuing an earlier route.
  routeFrom = {caster->cellX, caster->cellY, caster->level};
  routeTarget = {nearest->cellX, nearest->cellY, nearest->level};
  routeSearch.Restart();
  return true;
}

bool CAISpell35Decision::ChoosePlace() {
  const CCreature* caster = Caster();
  if (!caster) return false;
  CAICell place;
  int width = 0;
  // Half the work count goes to the place search, and a place wider than the whole work count is
  // refused: a work count of 9 passes 4, and a width of 10 fails.
  if (!ChooseNarrowestPlace(routeSearch, *caster, routeFrom, workCount / 2, place, width) || workCount < width)
    return false;
  // A wall standing within twice the new one's length already closes the way. Its effect
  // ends once it stands: its tiles tell.
  const uint64_t reach = static_cast<uint64_t>(std::clamp<int64_t>(workCount, 0, kWorkCountCap));
  // A work count of 5 gives a limit of 4 x 25 = 100 squared cells, that is a distance of 10.
  if (WallNear(place.x, place.y, place.z, 4 * reach * reach)) return false;
  working = CAISpellCandidate{};
  working.targetX = place.x;
  working.targetY = place.y;
  working.targetLevel = place.z;
  // The cast-cell search starts afresh with a full allowance for this place.
  search.Restart();
  allowance = kAllowance;
  return true;
}

bool CAISpell35Decision::Evaluate(float* score, CAIBudget& budget, int tick) {
  // Each change of stage loops again within the same call, so one call may move through several
  // clusters.
  while (ready) {
    CCreature* caster = Caster();
    // Past the evaluation end tick, or with no caster, the call stops without scoring and keeps
    // its stage.
    if (tick > evaluationEndTick || !caster) return false;
    switch (stage) {
      case kNextCluster:
        if (!NextCluster()) {
          // With the clusters used up, ready drops to 0 and later calls answer false at once.
          ready = 0;
          return false;
        }
        // A cluster with no living member is skipped by staying in kNextCluster.
        if (StartRoute()) stage = kRoute;
        break;
      case kRoute:
        // A long route takes several slices: each call grants one allowance.
        routeAllowance = kAllowance;
        SearchCellRoute(routeSearch, *caster, routeFrom.x, routeFrom.y, routeFrom.z, routeTarget.x, routeTarget.y,
                        routeTarget.z, budget, routeAllowance);
        if (routeSearch.restart == 0) return false;  // cut off: it goes on next call
        // A route that reached no goal, or one with no acceptable place on it, moves on to the
        // next cluster.
        stage = routeSearch.bestGoal != -1 && ChoosePlace() ? kCastCell : kNextCluster;
        break;
      case kCastCell: {
        const CastCellSearch outcome = SearchCastCell(*caster, budget);
        // A cut-off search keeps the kCastCell stage and resumes on the next call.
        if (outcome == CastCellSearch::kCutOff) return false;
        // Every other outcome goes back to the next cluster, so a scored place is not scored
        // twice.
        stage = kNextCluster;
        if (outcome == CastCellSearch::kNone) break;
        float weight = 0.0f, certainty = 0.0f;
        CAIRouteSpellDecision::WeighClosingAgainst(casterNode, current, hostileGroup, weight, certainty);
        ApplySpellTail(weight, certainty);
        *score = certainty;
        return true;
      }
    }
  }
  return false;
}

bool CAISpell35Decision::Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) {
  const CCreature* caster = Caster();
  // The wall is not stepped while the caster fights, matching the refusal in Prepare.
  if (!caster || caster->IsInCombat()) return false;
  return CAISpellDecision::Step(players, tick, budget);
}
