/*
 * Plans short creature routes cell by cell. Search builds a mover from the creature's place and
 * the goal, then runs the shared best-first search with CellSuccessors as generator and
 * CellHeuristic as estimate. It turns the route found into waypoints in the route block.
 * CellSuccessors steps in one of three ways: along a cell's connection bits, through the map's
 * room and step tests for a move query, or through the creature hooks with the creature's own step
 * cost.
 */
#include "map/CellRouteSearch.h"

#include <cstdlib>

#include "map/MapHooks.h"
#include "map/MapUnits.h"

CCellRouteSearch g_cellRouteSearch[2];
int g_routeSearchFloor = 0;

// The cell searches are indexed by cell, so they are sized by cell count; the node search is
// indexed by path node, so it is sized by the network's capacity.
void SizeRouteSearchesForMap(int cellCount) {
  for (CCellRouteSearch& object : g_cellRouteSearch) object.search.SizeFor(cellCount);
  g_pathNetwork.linkSearch.SizeFor(cellCount);
  g_pathNetwork.entrySearch.SizeFor(cellCount);
  g_pathNetwork.nodeSearch.SizeFor(g_pathNetwork.capacity);
}

namespace {

// The moves along a cell's connection bits: (dx, dy, dz), the bit, the cost.
struct ConnectionMove {
  int dx, dy, dz;
  uint16_t bit;
  int cost;
};
// A step down costs 1, a flat step 2 and a step up 3.
constexpr ConnectionMove kConnectionMoves[6] = {
    {-1, 0, 0, shape_bits::kConnectWest, 2},  {1, 0, 0, shape_bits::kConnectEast, 2},
    {0, -1, 0, shape_bits::kConnectNorth, 2}, {0, 1, 0, shape_bits::kConnectSouth, 2},
    {0, 0, -1, shape_bits::kConnectDown, 1},  {0, 0, 1, shape_bits::kConnectUp, 3},
};

// Multiplies a creature's step cost by step kind: kind 1 by 1, kinds 2 and 3 by 3, any other kind
// by 2.
constexpr int kStepFactorFlying = 1, kStepFactorSpecial = 3, kStepFactorGround = 2;

CellPos PositionOf(int cellIndex) {
  CellPos p;
  g_map.UnpackCellOffset(g_map.cells + cellIndex, p.x, p.y, p.z);
  return p;
}

// A purely vertical step keeps the arrival facing and alone records a level change. The turn is
// measured from the arrival facing, and length counts the steps taken from the start.
CSearchStep StepInto(const CSearchStep& arrived, int dx, int dy, int dz, int kind) {
  CSearchStep step;
  step.stepKind = kind;
  step.facing = (dx || dy) ? DirectionFromStep(dx, dy) : arrived.facing;
  step.levelChange = (dx || dy) ? 0 : dz;
  step.turn = DirectionDifference(arrived.facing, step.facing);
  step.length = arrived.length + 1;
  return step;
}

void ConnectionSuccessors(const CellPos& at, const CMapCell& cell, const CBestFirstSearch::Closed& data,
                          const CRouteMover& mover, std::vector<CSuccessor>& out) {
  // A costLimit caps the step count: a cell already reached in costLimit steps gets no successors.
  // A value of -1 means no limit.
  if (mover.costLimit != -1 && mover.costLimit <= data.step.length) return;
  for (const ConnectionMove& move : kConnectionMoves) {
    if (!(cell.shape & move.bit)) continue;
    int nz = at.z + move.dz;
    if (nz < 0 || nz >= g_map.levels) continue;
    int nx = CWrapCoord::WrapX(at.x + move.dx), ny = CWrapCoord::WrapY(at.y + move.dy);
    if (mover.distanceLimit != -1) {
      int64_t gx = WrapDeltaX(nx, mover.goal.x), gy = WrapDeltaY(ny, mover.goal.y);
      // Drops a neighbour whose horizontal wrapped distance to the goal reaches the limit: with a
      // limit of 5, offsets (3, 4) give 5, so the neighbour is dropped.
      if (static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(gx * gx + gy * gy))) >= mover.distanceLimit) continue;
    }
    out.push_back({move.cost, g_map.CellIndex(nx, ny, nz), StepInto(data.step, move.dx, move.dy, move.dz, 0)});
  }
}

// Outside the box of start and goal widened by one cell in some axis.
bool OutsideSearchBox(const CellPos& n, const CRouteMover& mover) {
  // Each box side is the start-goal gap plus one. A node counts as outside when it is farther than
  // that from either end; with start x 0 and goal x 3, only x from -1 to 4 stays inside.
  int boxX = std::abs(WrapDeltaX(mover.start.x, mover.goal.x)) + 1;
  int boxY = std::abs(WrapDeltaY(mover.start.y, mover.goal.y)) + 1;
  int boxZ = std::abs(mover.goal.z - mover.start.z) + 1;
  for (const CellPos& end : {mover.goal, mover.start}) {
    if (std::abs(WrapDeltaX(n.x, end.x)) > boxX || std::abs(WrapDeltaY(n.y, end.y)) > boxY ||
        std::abs(end.z - n.z) > boxZ)
      return true;
  }
  return false;
}

// A creature's own step cost: its speed, the turn the step makes and the kind of step.
int CreatureStepCost(const CRouteMover& mover, int dx, int dy, int dz, const CSearchStep& step, const CellPos& n) {
  IMapCreatures& creatures = *g_mapCreatureHooks;
  CreatureTypeTraits traits;
  creatures.GetRouteTraits(mover.creature, traits);
  // Kept at least 1 so the division is defined; a longer move time for the turn lowers the cost.
  int factor = std::max(creatures.GetMoveTime(mover.creature, step.turn), 1);
  int64_t cost = static_cast<int64_t>(CellDistanceApprox(dx, dy, dz)) * traits.speed * 4 / factor;
  cost *= step.stepKind == 1                           ? kStepFactorFlying
          : (step.stepKind == 2 || step.stepKind == 3) ? kStepFactorSpecial
                                                       : kStepFactorGround;
  if (traits.avoidsWater) {
    bool wet = g_map.CellAt(n.x, n.y, n.z).state & state_bits::kField10;
    if (!wet && n.z >= 1) wet = g_map.CellAt(n.x, n.y, n.z - 1).state & state_bits::kField10;
    if (wet) cost *= 3;
  }
  // Capped well below INT32_MAX, so adding the cost to f and the estimate stays in range.
  return cost > INT32_MAX / 4 ? INT32_MAX / 4 : static_cast<int>(cost);
}

}  // namespace

void CellSuccessors(int cellIndex, const CBestFirstSearch::Closed& data, const CRouteMover& mover,
                    std::vector<CSuccessor>& out, int32_t& budget) {
  // With no budget or no map, nothing is spent and no successors are given, which is how Run
  // expects generate to behave below one unit.
  if (budget < 1 || !g_map.cells) return;
  --budget;
  const CellPos at = PositionOf(cellIndex);
  const CMapCell& cell = g_map.cells[cellIndex];
  if (mover.connectionMoves) {
    ConnectionSuccessors(at, cell, data, mover, out);
    return;
  }
  // Uses the map's own tests when a query is given or there is no creature; otherwise it uses the
  // creature hooks.
  const bool useQuery = mover.queryGiven || mover.creature < 0;
  const CMoveQuery query = mover.Query();
  int support = -1;
  if (useQuery) {
    if (!g_map.HasRoomAt(at.x, at.y, at.z, query)) return;
    // Computed once per cell and copied for each neighbour, because CanStepBetween receives it by
    // pointer.
    support = g_map.FindGroundSupport(at.x, at.y, at.z, query);
  }
  // Neighbours lie at most one level up or down, never below g_routeSearchFloor and never above
  // the top level.
  const int low = std::max(at.z - 1, g_routeSearchFloor), high = std::min(at.z + 1, g_map.levels - 1);
  for (const GridStep& d : kNeighbours26) {
    CellPos n{CWrapCoord::WrapX(at.x + d.dx), CWrapCoord::WrapY(at.y + d.dy), at.z + d.dz};
    if (n.z < low || n.z > high || OutsideSearchBox(n, mover)) continue;
    int kind = kStepRefused;
    int cost;
    if (useQuery) {
      int startSupport = support;
      if (!g_map.CanStepBetween(at.x, at.y, at.z, n.x, n.y, n.z, query, &kind, &startSupport)) continue;
      cost = 8 * CellDistanceApprox(d.dx, d.dy, d.dz);
    } else {
      if (!g_mapCreatureHooks->CanMoveStraightTo(mover.creature, at.x, at.y, at.z, n.x, n.y, n.z, 0, &kind)) continue;
      // A placeholder: the creature's cost depends on the step's turn and kind, so it is set once
      // the step is built.
      cost = 0;
    }
    CSearchStep step = StepInto(data.step, d.dx, d.dy, d.dz, kind);
    if (!useQuery) cost = CreatureStepCost(mover, d.dx, d.dy, d.dz, step, n);
    out.push_back({cost, g_map.CellIndex(n.x, n.y, n.z), step});
  }
}

int CellHeuristic(int cellIndex, const CellPos& goal) {
  CellPos at = PositionOf(cellIndex);
  // Twenty times the approximate wrapped distance to the goal, with x and y wrapped and z taken as
  // it is.
  return 20 * CellDistanceApprox(WrapDeltaX(at.x, goal.x), WrapDeltaY(at.y, goal.y), goal.z - at.z);
}

void CCellRouteSearch::Search(int creature, int secondCreature, int goalX, int goalY, int goalLevel, int32_t& budget) {
  block.goalX = goalX;
  block.goalY = goalY;
  block.goalLevel = goalLevel;
  // Cleared before any early return, so a search that cannot start leaves a count of 0.
  block.count = 0;
  block.nextWaypoint = 0;
  CreaturePlace place;
  if (!g_map.cells || !g_mapCreatureHooks->GetPlace(creature, place)) return;
  CRouteMover mover;
  mover.creature = creature;
  mover.secondCreature = secondCreature;
  mover.start = CellPos{CWrapCoord::WrapX(place.x), CWrapCoord::WrapY(place.y), place.level};
  mover.goal = CellPos{CWrapCoord::WrapX(goalX), CWrapCoord::WrapY(goalY), goalLevel};
  if (!g_map.IsInside(mover.start.x, mover.start.y, mover.start.z) ||
      !g_map.IsInside(mover.goal.x, mover.goal.y, mover.goal.z))
    return;
  const int facing = g_mapCreatureHooks->GetFacing(creature);
  // The creature's facing seeds the start step, so the first step's turn is measured from it.
  search.startStep.facing = facing;
  int startIndex = g_map.CellIndex(mover.start.x, mover.start.y, mover.start.z);
  int goalIndex = g_map.CellIndex(mover.goal.x, mover.goal.y, mover.goal.z);
  search.Run(
      startIndex, goalIndex, budget,
      [&](int node, const CBestFirstSearch::Closed& data, std::vector<CSuccessor>& out, int32_t& left) {
        CellSuccessors(node, data, mover, out, left);
      },
      [&](int node) { return CellHeuristic(node, mover.goal); });

  // The route from the start: each further cell is a waypoint, at most 16.
  CellPos previous = mover.start;
  int previousFacing = facing;
  // The route runs from the best node found so far back to the start, which may not be the goal.
  // It is walked in reverse, so waypoints go in travel order.
  for (auto it = search.route.rbegin(); it != search.route.rend(); ++it) {
    if (it == search.route.rbegin()) continue;  // the creature's own cell
    if (block.count >= CRouteBlock::kWaypoints) break;
    CellPos p = PositionOf(it->first);
    CWaypoint& waypoint = block.waypoints[block.count++];
    waypoint.x = p.x;
    waypoint.y = p.y;
    waypoint.level = p.z;
    int dx = WrapDeltaX(previous.x, p.x), dy = WrapDeltaY(previous.y, p.y);
    // A purely vertical step keeps the previous waypoint's facing and records the level change
    // instead.
    if (dx == 0 && dy == 0) {
      waypoint.facing = previousFacing;
      waypoint.levelChange = p.z - previous.z;
    } else {
      waypoint.facing = DirectionFromStep(dx, dy);
      waypoint.levelChange = 0;
    }
    waypoint.stepKind = it->second.stepKind;
    waypoint.special = waypoint.stepKind >= 1 && waypoint.stepKind <= 3 ? 1 : 0;
    previous = p;
    previousFacing = waypoint.facing;
  }
  block.nextWaypoint = 0;
}
