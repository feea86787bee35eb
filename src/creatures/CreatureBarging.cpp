// Re-planning and pushing: the planning step the scheduler runs for each creature within the
// frame's route budget, the goal each order plans toward, and the push of a friend standing
// in the way (order BARGED: a step aside, then back to where it was heading).
#include <algorithm>
#include <cstdlib>

#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureRoutes.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

using namespace route_step;
namespace rq = route_request;

// Frames a creature waits before planning again when its request comes back unresolved (see the
// end of RunPlanningStep); a countdown above 1 makes the planning step return at once.
constexpr int kUnresolvedWait = 10;
// Frames the pusher stands after shoving a friend aside, giving the pushed creature time to step
// out.
constexpr int kPusherWait = 4;
// Worth of a side cell in BargeAside: a free cell scores 10, one the blocker could reach only past
// other creatures scores 5.
constexpr int kWorthFree = 10, kWorthCrowded = 5;

int WrapX(int x) { return CWrapCoord::WrapX(x); }
int WrapY(int y) { return CWrapCoord::WrapY(y); }

}  // namespace

// --- the planning step ---

bool CCreature::PlanningGoal(int& x, int& y, int& z) {
  // Returns false when the order has nothing to plan toward; the caller then drops the request.
  switch (order) {
    case ORDER_WALK_TO_POS:
    case ORDER_ATTACK_TERRAIN:
    case ORDER_BARGED:
      if (order == ORDER_ATTACK_TERRAIN) {
        x = orderState.attackedX;
        y = orderState.attackedY;
        z = orderState.attackedLevel;
      } else {
        x = orderState.goalX;
        y = orderState.goalY;
        z = orderState.goalLevel;
      }
      return true;
    case ORDER_BEHAVIOUR:
      // Attacking and assisting plan as an attack does; the others toward their own goal.
      if (behaviourSubState != 1 && behaviourSubState != 5) return BehaviourGoal(x, y, z);
      [[fallthrough]];
    case ORDER_ATTACK_CREATURE: {
      // A victim that is gone, or already in hand-to-hand contact from where this creature stands,
      // needs no route.
      const CCreature* victim = g_creatureArray.InUse(target);
      if (!victim) return false;
      if (InHandToHandContact(*victim, cellX, cellY, level)) return false;
      if (!ArmySees(*victim)) {
        x = orderState.lastSeenX;
        y = orderState.lastSeenY;
        z = orderState.lastSeenLevel;
        return true;
      }
      const CMoveQuery query = MakeMoveQuery();
      // A place in contact lies within two cells of the cell the victim stands in or steps
      // to (one cell for two small creatures); a search ring further from the start holds
      // no such place, and the search need not go there.
      int contactX, contactY, contactZ;
      victim->StepDestination(contactX, contactY, contactZ);
      const bool large = (type && type->TileSizeXY == 2) || (victim->type && victim->type->TileSizeXY == 2);
      // Tries one candidate cell, searching outward for a free place for this creature. Example:
      // two small creatures and a candidate one cell from the victim's step destination give 1 + 1
      // = 2 rings.
      const auto contactFrom = [&](int cx, int cy, int cz) {
        if (cz < 0 || cz >= g_map.levels) return false;
        cx = WrapX(cx);
        cy = WrapY(cy);
        const int rings =
            (large ? 2 : 1) + std::max(std::abs(WrapDeltaX(cx, contactX)), std::abs(WrapDeltaY(cy, contactY)));
        if (!g_map.FindFreePositionNear(index, query, cx, cy, cz, rings)) return false;
        if (!InHandToHandContact(*victim, cx, cy, cz)) return false;
        x = cx;
        y = cy;
        z = cz;
        return true;
      };
      // sx and sy are the signs (-1, 0 or 1) of the wrapped deltas between the two creatures; that
      // neighbour of the victim is tried before the 26 others.
      const int sx = (WrapDeltaX(victim->cellX, cellX) > 0) - (WrapDeltaX(victim->cellX, cellX) < 0);
      const int sy = (WrapDeltaY(victim->cellY, cellY) > 0) - (WrapDeltaY(victim->cellY, cellY) < 0);
      if (contactFrom(victim->cellX + sx, victim->cellY + sy, victim->level)) return true;
      for (const GridStep& d : kNeighbours26)
        if (contactFrom(victim->cellX + d.dx, victim->cellY + d.dy, victim->level + d.dz)) return true;
      // With no contact place found, the victim's own cell becomes the goal.
      x = victim->cellX;
      y = victim->cellY;
      z = victim->level;
      return true;
    }
    default:
      return false;
  }
}

// Returns 1 when a route search stopped unfinished within this frame's budget (the request is kept
// for a later frame), otherwise 0.
int CCreature::RunPlanningStep(int& budget) {
  int& request = orderState.replanRequest;
  if (order == ORDER_WAIT || order == ORDER_REACTION_HTH || order == ORDER_REACTION_LRC) {
    request = 0;
    return 0;
  }
  // Requests made while walking or in any animation but standing are dropped, not deferred.
  if (Walking() || !request || animState != ANIM_STAND) {
    request = 0;
    return 0;
  }
  if (orderState.standCountdown > 1) return 0;
  const int startKind = request;
  // Request kind 2 tries a push first; a push trial still searching reports 1 through
  // searchPending.
  if (request == 2 && TryBarge(budget)) return g_creatureArray.searchPending ? 1 : 0;
  // TryBarge clears the request when it has dealt with the blocker.
  if (!request) return 0;

  motion.avoid = request == 1 ? 1 : 0;
  int x = 0, y = 0, z = 0;
  if (!PlanningGoal(x, y, z)) {
    request = 0;
    motion.avoid = 0;
    return 0;
  }
  // PlanRoute gives 2 for a search cut off by the budget, 1 for a route found, anything else for
  // none.
  const int result = PlanRoute(x, y, z, motion.avoid, 1, budget);
  motion.avoid = 0;
  if (result == 2) return 1;
  request = 0;
  if (result == 1) {
    if (orderState.standCountdown <= 1) FollowPath();
  } else if (order == ORDER_WALK_TO_POS) {
    if (!StartBlobAttack()) EndHeldState();
  } else if (order == ORDER_ATTACK_CREATURE || order == ORDER_ATTACK_TERRAIN || order == ORDER_BARGED) {
    EndHeldState();
  }
  // The request was zeroed above, so a nonzero one here was raised again by the calls just made; a
  // repeat of the same kind, or anything after a push attempt, waits kUnresolvedWait frames
  // instead of replanning every frame.
  if (inUse && request && (request == startKind || startKind == 2)) orderState.standCountdown = kUnresolvedWait;
  return 0;
}

// --- who stands in the way ---

int CCreature::FindOccupantInBox(int x, int y, int z) const {
  // Scans the footprint size by size by height, clipped at the top level, and returns the first
  // other occupant's slot plus one, so 0 means nobody.
  const int size = type ? type->TileSizeXY : 1, height = type ? type->TileHeight : 1;
  for (int dz = 0; dz < height && z + dz < g_map.levels; ++dz)
    for (int dy = 0; dy < size; ++dy)
      for (int dx = 0; dx < size; ++dx) {
        const CMapCell* cell = g_map.CellAtWrapped(x + dx, y + dy, z + dz);
        if (cell && (cell->state & state_bits::kOccupancy) && cell->occupant != kNoOccupant && cell->occupant != index)
          return cell->occupant + 1;
      }
  return 0;
}

namespace {

// The footprint at the mixed positions of a step that moves more than one way at once.
int ProbeMixed(const CCreature& mover, int cx, int cy, int cz, int sx, int sy, int sz) {
  return ProbeCorners(cx, cy, cz, sx, sy, sz, [&](int x, int y, int z) { return mover.FindOccupantInBox(x, y, z); });
}

// True for a step on one level of at most one cell along x or y: (1,0,0) is orthogonal, (1,1,0) is
// not.
bool OrthogonalStep(int dx, int dy, int dz) { return dz == 0 && std::abs(dx) + std::abs(dy) <= 1; }

}  // namespace

// Returns the slot plus one of the creature in the way of the current route step, 0 when none or
// when CanMoveStraightTo refuses the step even with its last flag 1.
int CCreature::FindBlockingCreature() const {
  const CRouteStep* step = CurrentStep();
  if (!step) return 0;
  const int sx = step->words[kX], sy = step->words[kY], sz = step->words[kLevel];
  int kind = kStepRefused;
  if (!CanMoveStraightTo(cellX, cellY, level, sx, sy, sz, &kind, 1)) return 0;
  if (const CMapCell* cell = g_map.CellAtWrapped(sx, sy, sz))
    if ((cell->state & state_bits::kFieldMask) == state_bits::kField20) return 0;
  if (const int hit = FindOccupantInBox(sx, sy, sz)) return hit;
  const int dx = WrapDeltaX(cellX, sx), dy = WrapDeltaY(cellY, sy), dz = sz - level;
  // Large creatures and orthogonal steps are judged at the destination alone; other steps also
  // probe the corner positions they pass.
  if ((type && type->TileSizeXY == 2) || OrthogonalStep(dx, dy, dz)) return 0;
  return ProbeMixed(*this, cellX, cellY, level, sx, sy, sz);
}

bool CCreature::WouldBlockAt(const CCreature& mover, int x, int y, int z) const {
  // Compares with index + 1 because FindOccupantInBox is one-based. Unlike FindBlockingCreature, a
  // single-level vertical step counts as a plain step here and probes no corners.
  if (mover.FindOccupantInBox(x, y, z) == index + 1) return true;
  const int dx = WrapDeltaX(mover.cellX, x), dy = WrapDeltaY(mover.cellY, y), dz = z - mover.level;
  const bool large = mover.type && mover.type->TileSizeXY == 2;
  if (large || std::abs(dx) + std::abs(dy) + std::abs(dz) <= 1) return false;
  return ProbeMixed(mover, mover.cellX, mover.cellY, mover.level, x, y, z) == index + 1;
}

bool CCreature::RouteHasStep(int x, int y, int z) const {
  // Bounded by kMaxRouteSteps as well as stepCount, so a count above the array size reads nothing
  // past it.
  for (int i = 0; i < route.stepCount && i < kMaxRouteSteps; ++i) {
    const int32_t* s = route.steps[i].words;
    if (s[kX] == x && s[kY] == y && s[kLevel] == z) return true;
  }
  return false;
}

bool CCreature::OverlapsNextStep(int x, int y, int size) const {
  const CRouteStep* step = CurrentStep();
  if (!step) return false;
  const int own = type ? type->TileSizeXY : 1;
  const int dx = WrapDeltaX(step->words[kX], x), dy = WrapDeltaY(step->words[kY], y);
  // Box overlap of the next step (own size) and the cell (given size). Example: own 2, size 1, dx
  // 1, dy 0: 1 < 2, -1 < 1, 0 < 2, 0 < 1, so they overlap.
  return dx < own && -dx < size && dy < own && -dy < size;
}

// --- pushing ---

int CCreature::PushRank() const {
  if (order == ORDER_BARGED || !type) return motion.pushRank;
  // Footprint outranks height, height outranks type, type outranks slot. Example: size 1, height
  // 1, type 3, slot 7 gives 1120000 + 280000 + 30000 + 700 = 1430700. A barged creature keeps the
  // rank its pusher gave it instead.
  return 1120000 * type->TileSizeXY + 280000 * type->TileHeight + 10000 * typeNumber + 100 * index;
}

// Plans a trial route and then restores route, node route and walking flag. Returns 2 when the
// search is unfinished, 1 when another way reaches the goal, 0 otherwise, including when the
// current step is the goal itself.
int CCreature::CanRouteAround(int& budget) {
  const CCreatureRoute savedRoute = route;
  const CNodeRoute savedNodes = nodeRoute;
  const int savedWalking = Walking();
  const CRouteStep* step = CurrentStep();
  const int dx = orderState.goalX, dy = orderState.goalY, dz = orderState.goalLevel;
  if (!step || (step->words[kX] == dx && step->words[kY] == dy && step->words[kLevel] == dz)) return 0;
  int gx = dx, gy = dy, gz = dz;
  // On the node network the trial aims at the current node, or at the next one when standing at it
  // or fewer than 3 steps remain; the node position is clamped to the 50 entries.
  const bool onNodes = nodeRoute.header[1] != 0;
  if (onNodes) {
    const CPathNode* node = g_pathNetwork.GetNode(nodeRoute.nodes[std::clamp(nodeRoute.position, 0, 49)]);
    if (node) {
      gx = node->x;
      gy = node->y;
      gz = node->level;
      AdjustNodeGoal(node->x, node->y, gz, node->topOfColumn, dx, dy, dz);
    }
    const bool here = gx == step->words[kX] && gy == step->words[kY] && gz == step->words[kLevel];
    if (here || route.stepCount - route.stepIndex < 3) {
      const int next = nodeRoute.position + 1 < 50 ? nodeRoute.nodes[nodeRoute.position + 1] : -1;
      const CPathNode* after = g_pathNetwork.GetNode(next);
      if (after) {
        gx = after->x;
        gy = after->y;
        gz = after->level;
        AdjustNodeGoal(after->x, after->y, gz, after->topOfColumn, dx, dy, dz);
      } else {
        gx = dx;
        gy = dy;
        gz = dz;
      }
    }
  }
  const bool oldHadGoal = RouteHasStep(dx, dy, dz);
  const int result = PlanRoute(gx, gy, gz, 0, 0, budget);
  if (result == 2) {
    route = savedRoute;
    nodeRoute = savedNodes;
    Walking() = savedWalking;
    return 2;
  }
  // Off the network, a found route also counts when the old route did not hold the goal either.
  const bool found = result == 1 && (RouteHasStep(gx, gy, gz) || (!onNodes && !oldHadGoal));
  const int position = nodeRoute.position;
  route = savedRoute;
  nodeRoute = savedNodes;
  Walking() = savedWalking;
  // Only the node position the trial reached is kept from the trial.
  if (found && onNodes) nodeRoute.position = position;
  return found ? 1 : 0;
}

int CCreature::TryBarge(int& budget) {
  CCreatureArray& pool = g_creatureArray;
  // While another search is pending, only a push trial that is itself pending may continue.
  if (pool.searchPending && !pool.routeRequest[rq::kPushTrial]) return 0;
  if (order == ORDER_ATTACK_CREATURE || (order == ORDER_BEHAVIOUR && target >= 0)) {
    const CCreature* victim = pool.InUse(target);
    if (victim && InHandToHandContact(*victim, cellX, cellY, level)) return 0;
  }
  CCreature* blocker = pool.InUse(FindBlockingCreature() - 1);
  if (!blocker || !blocker->IsAlive() || blocker->typeNumber == creature_kind::kStatic || IsEnemyOf(*blocker)) return 0;
  const int o = blocker->order;
  const bool yielding = o == ORDER_WAIT || o == ORDER_REACTION_LRC || o == ORDER_BARGED ||
                        (blocker->animState == ANIM_STAND && blocker->motion.blocker);
  // Only a friendly, living, non-static creature that is waiting, in a ranged reaction, barged or
  // standing blocked can be pushed, and never one held, trapped or airborne.
  if (!yielding || blocker->heldKind || o == ORDER_TRAPPED || blocker->airborne) return 0;

  const int around = CanRouteAround(budget);
  if (around == 2) {
    pool.routeRequest[rq::kPushTrial] = 1;
    return 1;
  }
  pool.routeRequest[rq::kPushTrial] = 0;
  if (around) return 0;
  // A barged creature blocked by its own pusher gives up its barge instead of pushing back.
  if (order == ORDER_BARGED && blocker->index == motion.pushedBy) {
    orderState.replanRequest = 0;
    EndHeldState();
    return 1;
  }
  if (BargeAside(blocker->index)) {
    orderState.replanRequest = 0;
    return 1;
  }
  return 0;
}

// Returns 1 only when the blocker ends up barged; the pusher stands and walks on even if
// StartBarged declined.
int CCreature::BargeAside(int slot) {
  CCreature* blocker = g_creatureArray.InUse(slot);
  if (!blocker || !blocker->type) return 0;
  int theirRank = 0;
  // A blocker neither barged nor a standing obstacle has rank 0, so any higher-ranked pusher moves
  // it.
  if (blocker->order == ORDER_BARGED || blocker->IsStandingObstacle(-1)) theirRank = blocker->PushRank();
  if (PushRank() <= theirRank) return 0;

  int best = 0, bestX = 0, bestY = 0, bestZ = 0;
  // Picks the best neighbour of the blocker: 10 or 5, less 1 on the pusher's own route, cut to 1
  // or 2 when it overlaps the pusher's next step. Example: a free cell on the route scores 9, and
  // overlapping the next step turns that 9 into 2. The first cell still worth 10 ends the search.
  for (const GridStep& d : kNeighbours26) {
    const int z = blocker->level + d.dz;
    if (z < 1 || z >= g_map.levels) continue;
    const int x = WrapX(blocker->cellX + d.dx), y = WrapY(blocker->cellY + d.dy);
    int kind = kStepRefused;
    if (!blocker->CanMoveStraightTo(blocker->cellX, blocker->cellY, blocker->level, x, y, z, &kind, 1)) continue;
    int worth = kWorthFree;
    if (!blocker->CanMoveStraightTo(blocker->cellX, blocker->cellY, blocker->level, x, y, z, &kind, 0)) {
      // A crowded cell is skipped when the pusher itself is what crowds it.
      if (WouldBlockAt(*blocker, x, y, z)) continue;
      worth = kWorthCrowded;
    }
    if (worth <= best) continue;
    if (RouteHasStep(x, y, z)) --worth;
    if (OverlapsNextStep(x, y, blocker->type->TileSizeXY)) worth = worth < 6 ? 1 : 2;
    if (worth <= best) continue;
    best = worth;
    bestX = x;
    bestY = y;
    bestZ = z;
    if (worth == kWorthFree) break;
  }
  if (!best) return 0;

  // The return point is kept through chained pushes; a waiting blocker returns to the cell it
  // stood in.
  if (blocker->order != ORDER_BARGED) {
    blocker->motion.returnX = blocker->orderState.goalX;
    blocker->motion.returnY = blocker->orderState.goalY;
    blocker->motion.returnLevel = blocker->orderState.goalLevel;
    if (blocker->order == ORDER_WAIT) {
      blocker->motion.returnX = blocker->cellX;
      blocker->motion.returnY = blocker->cellY;
      blocker->motion.returnLevel = blocker->level;
    }
  }
  if (blocker->order == ORDER_BARGED) {
    blocker->orderState.goalX = bestX;
    blocker->orderState.goalY = bestY;
    blocker->orderState.goalLevel = bestZ;
    blocker->Walking() = 0;
    if (!blocker->orderState.replanRequest) blocker->orderState.replanRequest = 1;
  } else {
    blocker->StartBarged(bestX, bestY, bestZ);
  }
  blocker->orderState.standCountdown = 0;
  // Each push in a chain ranks one below its pusher, so the chain cannot push back up.
  blocker->motion.pushRank = PushRank() - 1;
  blocker->motion.pushedBy = index;
  blocker->motion.pushed = 1;
  blocker->motion.bargeMark = 1;
  StandFor(kPusherWait);
  Walking() = 1;
  return blocker->order == ORDER_BARGED ? 1 : 0;
}

// Held, trapped, stunned, retreating and static creatures ignore the push; one mid-step has its
// walk and engagement released but keeps its order.
void CCreature::StartBarged(int x, int y, int z) {
  if (typeNumber == creature_kind::kUnseen) {
    EndHeldState();
    return;
  }
  if (order == ORDER_TRAPPED || order == ORDER_STUNNED || order == ORDER_RETREAT) return;
  if (typeNumber == creature_kind::kStatic || heldKind || (IsAirborneWithoutFlight() && spellState != 3)) return;
  Walking() = 0;
  ReleaseEngagement();
  if (midStep) return;
  orderState.goalX = x;
  orderState.goalY = y;
  orderState.goalLevel = z;
  SetAnimState(ANIM_STAND);
  orderState.replanRequest = 1;
  motion.pushRank = 0;
  if (IsAlive() && order == ORDER_WALK_TO_POS) HideRouteMarkers();
  pendingOrder = ORDER_NONE;
  SetOrder(ORDER_BARGED);
  HideRouteMarkers();
  if (selected) ShowGoalMarker();
}

// A barged creature ends its order back at its return point; on reaching the side cell it heads
// back; within one cell of a goal it has not reached, it ends unless a replan is pending.
int CCreature::OrderBarged() {
  const int gx = orderState.goalX, gy = orderState.goalY, gz = orderState.goalLevel;
  const bool atGoal = cellX == gx && cellY == gy && level == gz;
  const CCreatureMotion& m = motion;
  if (atGoal && gx == m.returnX && gy == m.returnY && gz == m.returnLevel) {
    motion.pushRank = 0;
    return EndHeldState();
  }
  if (Walking()) {
    FollowPath();
    return 0;
  }
  if (atGoal) {
    // The side cell reached: head back.
    orderState.goalX = m.returnX;
    orderState.goalY = m.returnY;
    orderState.goalLevel = m.returnLevel;
    Walking() = 0;
  }
  // Plain differences, not wrapped ones, decide nearness here.
  if (!atGoal && std::abs(cellX - gx) <= 1 && std::abs(cellY - gy) <= 1) {
    if (orderState.replanRequest) {
      SetAnimState(ANIM_STAND);
      return 0;
    }
    motion.pushRank = 0;
    return EndHeldState();
  }
  SetAnimState(ANIM_STAND);
  if (!orderState.replanRequest) orderState.replanRequest = 1;
  return 0;
}

void CCreature::SetRouteWait(int flag) {
  motion.routeWait = flag;
  // Setting the route wait also clears the path network's node counters.
  if (flag) g_pathNetwork.ClearNodeCounters();
}
