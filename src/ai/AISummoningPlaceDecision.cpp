/*
 * Decides whether and where a computer wizard casts kSpell to place a creature of kPlacedType,
 * from the cell it stands on. Prepare requires room under the control limit, the common gate, a
 * side that still wants another placed creature and no enemy within reach, then fixes a window of
 * path-network nodes around the caster's x. Evaluate walks that window a few nodes per call across
 * calls, each accepted node yielding one candidate placement scored by places of power, raised
 * ledges, ground traffic, height, side strength and distance.
 */
#include "ai/AISummoningPlaceDecision.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

using namespace ai_measure;

// The wizard needs room for this many more creatures under its control limit before it places one.
constexpr int kControlMargin = 4;  // room for this many more creatures under the control limit
constexpr int kMostPlaced = 4;
constexpr int kFewestOthers = 3;
// More than this many other own creatures per placed one are needed for another placement.
constexpr int kOthersPerPlaced = 2;
constexpr int kPlaceOfPowerBox = 3;  // the centre cell and its ring
constexpr float kPlaceOfPowerTerm = 0.075f;
constexpr float kRaisedTerm = 0.15f;
constexpr float kOpenLinkTerm = 0.03f;
constexpr float kGroundTerm = 0.125f;
// Cells below this level lose kLowLevelTerm per level below it.
constexpr int kHighLevel = 20;
constexpr float kLowLevelTerm = 0.015f;
constexpr float kMeasureWeight = 4.0f;
constexpr int kBudgetPerNode = 2;

// A side with more creatures than the enemy rates placements higher.
constexpr MeasureTerm kStrengthTerms[] = {{1.5, kNCreatures}, {1, -EG(kNCreatures)}};

const CCreatureType& PlacedType() { return g_creatureTypes[CAISpell22Decision::kPlacedType]; }
// At least one tile, so a type without a footprint size still occupies its cell.
int PlacedSize() { return std::max(PlacedType().TileSizeXY, 1); }

}  // namespace

// Example: 2 placed among 6 others gives 6 / 2 = 3 > 2, so another is wanted; with 4 others it is
// not. With none placed, any 3 others suffice, and more than 4 placed never do.
bool CAISpell22Decision::WantsAnother(int placed, int others) {
  if (placed > kMostPlaced || others < kFewestOthers) return false;
  return placed == 0 || others / placed > kOthersPerPlaced;
}

// An enemy counts as near when the line from it to the caster reaches the caster within the
// caster's tile size in map units; after the first hit the remaining members are walked without
// tracing.
bool CAISpell22Decision::EnemyInReach(const CCreature& caster) const {
  CLineWalker walker;
  const int reach = TileSize(caster) * kUnitsPerTile;
  const int cursor = GroupFirstMember(hostileGroup);
  bool near = false;
  while (const CCreature* enemy = GroupNextMember(hostileGroup, cursor))
    if (!near && walker.TraceCells(enemy->cellX, enemy->cellY, enemy->level, caster.cellX, caster.cellY, caster.level,
                                   reach) == kCellsReached)
      near = true;
  return near;
}

void CAISpell22Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int tick) {
  BeginPrepare();
  nextNode = nodesLeft = 0;
  const CCreature* wizard = node ? node->creature : nullptr;
  // Example: with armyCount 10 and a limit of 14, 10 + 4 reaches the limit and no placement is
  // prepared.
  if (!wizard || int64_t{wizard->behaviour.armyCount} + kControlMargin >= wizard->aiWords[wizard_words::kControlLimit])
    return;
  if (!PassGate(node)) return;
  FetchSideGroups(nullptr);
  int placed = 0, others = 0;
  const int cursor = GroupFirstMember(ownGroup);
  while (const CCreature* own = GroupNextMember(ownGroup, cursor)) ++(own->typeNumber == kPlacedType ? placed : others);
  const CCreature& caster = *Caster();
  if (!WantsAnother(placed, others) || EnemyInReach(caster)) return;
  const int count = std::clamp(g_pathNetwork.count, 0, static_cast<int>(g_pathNetwork.nodes.size()));
  if (count == 0) return;
  // The nodes are sorted by x: the window runs from the first node at the left edge of the
  // spell's range to the first at its right edge, round the map's seam when it crosses it.
  const int range = std::max(g_spellDefs[kSpell].Range, 0);
  nextNode = 0;
  nodesLeft = count;
  // A range whose span covers the whole width keeps all nodes, starting at node 0.
  if (int64_t{range} * 2 + 1 < g_map.width) {
    const int left = CWrapCoord::WrapX(caster.cellX - range), right = CWrapCoord::WrapX(caster.cellX + range + 1);
    const int first = std::max(g_pathNetwork.FindFirstNodeAtX(left), 0);
    const int last = std::max(g_pathNetwork.FindFirstNodeAtX(right), 0);
    nextNode = first;
    nodesLeft = std::min(left <= right ? last - first + 1 : count - first + last + 1, count);
  }
  FinishPrepare(tick);
}

// Answers the cell a placed creature would stand on for this node, or false when the node is
// unused, off the levels or not occupiable by the placed type.
bool CAISpell22Decision::PlacementAt(int node, CAICell& place, bool& raised) {
  const CPathNode* record = g_pathNetwork.GetNode(node);
  if (!record || !record->inUse) return false;
  const CMoveQuery query = PlacedType().MakePlacementRequest();
  place = {CWrapCoord::WrapX(record->x), CWrapCoord::WrapY(record->y), record->level};
  if (place.z < 0 || place.z >= g_map.levels || !g_map.CanOccupy(place.x, place.y, place.z, query)) return false;
  raised = false;
  if (!record->topOfColumn) return true;
  // A ledge over the column: the first solid cell above, the creature standing on its ground
  // or on top of it.
  for (int level = place.z + 1; level < g_map.levels; ++level) {
    if (g_map.CellAt(place.x, place.y, level).terrain == 0) continue;
    for (int on = level; on <= level + 1 && on < g_map.levels && !raised; ++on)
      if (g_map.CanOccupy(place.x, place.y, on, query)) {
        place.z = on;
        raised = true;
      }
    break;
  }
  return true;
}

// A placement whose footprint touches an own placed creature is rejected, so placed creatures are
// never set side by side.
bool CAISpell22Decision::TouchesOwnPlaced(const CCreature& caster, const CAICell& place) const {
  const int cursor = GroupFirstMember(ownGroup);
  bool touches = false;
  while (const CCreature* own = GroupNextMember(ownGroup, cursor))
    if (own->typeNumber == kPlacedType && own->army == caster.army &&
        FootprintsTouchAt(place.x, place.y, place.z, PlacedSize(), own->cellX, own->cellY, own->level, TileSize(*own)))
      touches = true;
  return touches;
}

float CAISpell22Decision::PlacementWorth(int node, const CAICell& place, bool raised) {
  float worth = 0.0f;
  // No more regions are read than the map can hold.
  const int places = std::min(g_map.CountRegionsOfPower(), CMap::kMaxRegions);
  for (int n = 0; n < places; ++n) {
    int x, y, level;
    g_map.GetRegionOfPowerPosition(n, x, y, level);
    if (FootprintsTouchAt(x - 1, y - 1, level, kPlaceOfPowerBox, place.x, place.y, place.z, PlacedSize()))
      worth += kPlaceOfPowerTerm;
  }
  if (raised) {
    worth += kRaisedTerm;
  } else if (const CPathNode* record = g_pathNetwork.GetNode(node)) {
    // On the ground a place where many ways meet is in everyone's way.
    for (const CPathLink& link : record->links)
      if (link.Exists() && link.groups[kGroupAny].flag != 0) worth -= kOpenLinkTerm;
    worth -= kGroundTerm;
  }
  if (place.z < kHighLevel) worth -= static_cast<float>(kHighLevel - place.z) * kLowLevelTerm;
  return worth;
}

// The placement's own worth starts the certainty; side strength, the distance from the caster and
// the spell tail are then folded in, with weight kMeasureWeight.
void CAISpell22Decision::ScorePlacement(const CCreature& caster, int node, bool raised, float& weight,
                                        float& certainty) {
  const CAICell place{working.targetX, working.targetY, working.targetLevel};
  certainty = PlacementWorth(node, place, raised);
  weight = kMeasureWeight;
  EvaluateMeasures(ownGroup, hostileGroup, weight, certainty, kStrengthTerms);
  const int distance =
      CellDistanceApprox(WrapDeltaX(caster.cellX, place.x), WrapDeltaY(caster.cellY, place.y), place.z - caster.level);
  FoldMeasure(kScRangeUsed, distance, 1.0f, weight, certainty);
  ApplySpellTail(weight, certainty);
}

// The window is walked in slices of kNodesPerCall nodes; a call without a candidate answers false
// but stays ready, unless the window is spent or the caster is lost.
bool CAISpell22Decision::Evaluate(float* score, CAIBudget& budget, int tick) {
  if (!ready || tick > evaluationEndTick) return false;
  CCreature* caster = Caster();
  const int count = std::clamp(g_pathNetwork.count, 0, static_cast<int>(g_pathNetwork.nodes.size()));
  if (!caster || count == 0) {
    ready = 0;
    return false;
  }
  const int range = g_spellDefs[kSpell].Range;
  for (int looked = 0; looked < kNodesPerCall; ++looked) {
    if (nodesLeft <= 0) {
      ready = 0;
      return false;
    }
    // Running out of budget stops the slice with the node position kept, so the next call resumes
    // there.
    if (budget.Remaining() < 1) return false;
    // The index is taken modulo the current count, so the window wraps past the last node to node
    // 0.
    const int node = nextNode % count;
    nextNode = (node + 1) % count;
    --nodesLeft;
    budget.steps -= kBudgetPerNode;
    // The node's own cell must lie in range; a ledge above it may lie higher.
    const CPathNode* record = g_pathNetwork.GetNode(node);
    // Range is tested on the node's own cell, before PlacementAt may lift the place onto a ledge
    // above it.
    if (!record || !WithinRange(range, caster->cellX, caster->cellY, caster->level, CWrapCoord::WrapX(record->x),
                                CWrapCoord::WrapY(record->y), record->level))
      continue;
    CAICell place;
    bool raised = false;
    if (!PlacementAt(node, place, raised)) continue;
    if (TouchesOwnPlaced(*caster, place)) continue;
    if (CastCheckAtCell(*caster, kSpell, caster->cellX, caster->cellY, caster->level, place.x, place.y, place.z) != 0)
      continue;
    // The spell is cast from where the wizard stands: its cell is the cast cell.
    working = CAISpellCandidate{};
    working.targetX = place.x;
    working.targetY = place.y;
    working.targetLevel = place.z;
    working.castX = caster->cellX;
    working.castY = caster->cellY;
    working.castLevel = caster->level;
    float weight = 0.0f, certainty = 0.0f;
    ScorePlacement(*caster, node, raised, weight, certainty);
    *score = certainty;
    return true;
  }
  return false;
}
