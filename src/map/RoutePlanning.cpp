// Routes over the path nodes: the node search, the entry node of a creature, and the greedy
// walk over the links.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "map/CellRouteSearch.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// Step kind stamped on every successor that GetNodeSuccessors emits.
constexpr int kNodeStepKind = 5;
// Cap on the nodes FindNearestReachableNode collects; every scan loop stops as soon as this many
// are held.
constexpr int kMaxEntryCandidates = 15;
// Budget handed to each fallback cell search in FindNearestReachableNode, reset for every
// candidate.
constexpr int kEntrySearchBudget = 12;

// Caps the 64-bit product of the rating and traffic multipliers so it fits the int32 cost:
// 1,000,000,000 becomes 536,870,911.
int32_t ClampCost(int64_t cost) { return cost > INT32_MAX / 4 ? INT32_MAX / 4 : static_cast<int32_t>(cost); }

// A node index with its window distance, which is biased when the request gives a bias; the
// distance is the sort key.
struct Candidate {
  int node;
  int distance;
};

// 2 x the larger plus the smaller of the wrapped |dx| and |dy|.
int WindowDistance(int x, int y, const CPathNode& node) {
  // Wrapped deltas let nodes just across the map's seam count as near.
  int dx = std::abs(WrapDeltaX(x, node.x)), dy = std::abs(WrapDeltaY(y, node.y));
  // For example, dx 3 and dy 1 give 2*3+1 = 7, which is inside the cut of 9 that
  // FindNearestReachableNode applies.
  return 2 * std::max(dx, dy) + std::min(dx, dy);
}

}  // namespace

// Each call is one expansion and spends one unit of budget, so an empty budget yields no
// successors. Each admitted link with an in-range target becomes a successor.
void CPathNetwork::GetNodeSuccessors(int node, const CBestFirstSearch::Closed& data, const CRouteMover& mover,
                                     std::vector<CSuccessor>& out, int32_t& budget) {
  if (budget < 1) return;
  --budget;
  const CPathNode* here = GetNode(node);
  if (!here) return;
  const CMoveQuery query = mover.Query();
  // The creature's rating hook is used only when the mover names a creature and carries no
  // explicit query.
  const bool creatureGiven = !mover.queryGiven && mover.creature >= 0;
  CSuccessor next;
  next.step.stepKind = kNodeStepKind;
  for (const CPathLink& link : here->links) {
    if (!link.Exists() || !link.Admits(query.height, query.size, query.airborne, query.movementKind)) continue;
    if (link.target < 0 || link.target >= count) continue;
    // The search reads the target's place for its estimate next.
    __builtin_prefetch(&nodes[static_cast<size_t>(link.target)].x);
    int64_t cost = link.cost;
    next.node = link.target;
    // Length accumulates the raw link cost, while next.cost carries the scaled one.
    next.step.length = data.step.length + link.cost;
    next.step.rating = data.step.rating;
    if (creatureGiven) {
      int rating = g_mapCreatureHooks->RateNode(mover.creature, link.target);
      next.step.rating += rating;
      // Rating 2 on a link of cost 5 gives 5*21 = 105; rating 0 leaves the cost unchanged.
      if (mover.ratingFlag) cost *= 10LL * rating + 1;
    }
    // Uses the traffic of the node being left. Traffic 3 multiplies by 8, so the 105 above becomes
    // 840.
    if (mover.trafficFlag) cost *= 2LL * (here->traffic + 1);
    next.cost = ClampCost(cost);
    out.push_back(next);
  }
}

// Returns 1 only when the search's route ends at the goal node. Up to kRouteLength indexes are
// still written when it does not.
int CPathNetwork::BuildCreatureRoute(CRouteRequest& request) {
  int32_t* route = request.route;
  // Marks the output empty first, so every early return leaves -1 at route[0].
  if (route) route[0] = -1;
  const CPathNode* goal = GetNode(request.goalNode);
  if (!GetNode(request.startNode) || !goal || request.startNode >= count || request.goalNode >= count) return 0;
  // The request's restart is passed to the node search once and then cleared, so a later call with
  // the same request does not force it again.
  if (request.restart) {
    nodeSearch.restart = true;
    request.restart = false;
  }
  // Each run starts from a default step instead of the previous run's length and rating.
  nodeSearch.startStep = CSearchStep{};
  nodeSearch.Run(
      request.startNode, request.goalNode, request.budget,
      [&](int node, const CBestFirstSearch::Closed& data, std::vector<CSuccessor>& out, int32_t& left) {
        GetNodeSuccessors(node, data, request.mover, out, left);
      },
      [&](int node) { return nodes[static_cast<size_t>(node)].HeuristicCost(*goal); });

  // From the start: at most 50 indexes, ended by -1 when fewer.
  const bool reached = !nodeSearch.route.empty() && nodeSearch.route.front().first == request.goalNode;
  int written = 0;
  // The search stores the route goal-first, so it is read backwards to write it start-first.
  for (auto it = nodeSearch.route.rbegin(); it != nodeSearch.route.rend() && written < kRouteLength; ++it) {
    if (route) route[written] = it->first;
    ++written;
  }
  // A full route of kRouteLength entries has no -1 terminator.
  if (route && written < kRouteLength) route[written] = -1;
  // Only a successful route raises traffic, one per written node. That raises the cost of leaving
  // those nodes for later searches that use the traffic flag.
  if (reached && request.mover.trafficFlag && route)
    for (int i = 0; i < written; ++i) ++nodes[static_cast<size_t>(route[i])].traffic;
  return reached ? 1 : 0;
}

int CPathNetwork::SearchNodeRoute(int from, int to, const CMoveQuery& query) const {
  return SearchNodeRouteOver(from, to, &query);
}

// Collects up to 15 occupiable nodes near the place and tries them nearest first, first by a
// greedy walk and then by a small cell search. Returns the node index, or -1.
int CPathNetwork::FindNearestReachableNode(const CLocationRequest& location) {
  if (count <= 0 || !g_map.cells) return -1;
  const int x = CWrapCoord::WrapX(location.x), y = CWrapCoord::WrapY(location.y), level = location.level;
  const CMoveQuery query = location.mover.Query();
  // The band runs from the first node at x-4 to the first at x+5. When it wraps past the map edge,
  // lo is not below hi and the scan runs from lo to the end and then from 0 to hi.
  int lo = FindFirstNodeAtX(CWrapCoord::WrapX(x - 4)), hi = FindFirstNodeAtX(CWrapCoord::WrapX(x + 5));

  std::vector<Candidate> candidates;
  auto consider = [&](int index) {
    const CPathNode& node = nodes[static_cast<size_t>(index)];
    int d = WindowDistance(x, y, node);
    // The cut uses the unbiased distance: dx 4 with dy 2 gives 10 and is rejected, while dx 4 with
    // dy 1 gives 9 and is kept.
    if (d > 9) return;
    // The bias only reorders the kept candidates.
    if (location.biasX || location.biasY) d = WindowDistance(x + location.biasX, y + location.biasY, node);
    if (g_map.CanOccupy(node.x, node.y, node.level, query)) candidates.push_back({index, d});
  };
  if (lo < hi) {
    for (int i = lo; i <= hi && static_cast<int>(candidates.size()) < kMaxEntryCandidates; ++i) consider(i);
  } else {
    for (int i = lo; i < count && static_cast<int>(candidates.size()) < kMaxEntryCandidates; ++i) consider(i);
    if (hi < lo)
      for (int i = 0; i <= hi && static_cast<int>(candidates.size()) < kMaxEntryCandidates; ++i) consider(i);
  }
  // A stable sort keeps scan order among equal distances, so ties resolve the same way on every
  // call.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });

  // Where the creature aims for a node: a swimmer floats above a node under the water.
  auto targetOf = [&](const CPathNode& node) {
    CellPos target{node.x, node.y, node.level};
    // With waterLevel 5, height 2 and a node at level 2, a swimmer aims at level 3.
    if (query.movementKind == kMovementSwimmer && node.level < g_map.waterLevel)
      target.z = g_map.waterLevel - query.height;
    return target;
  };
  for (const Candidate& candidate : candidates) {
    CellPos target = targetOf(nodes[static_cast<size_t>(candidate.node)]);
    if (g_map.GreedyWalk(x, y, level, target.x, target.y, target.z, query)) return candidate.node;
  }
  // The fallback needs the starting cell inside the map.
  if (!g_map.IsInside(x, y, level)) return -1;
  for (const Candidate& candidate : candidates) {
    CellPos target = targetOf(nodes[static_cast<size_t>(candidate.node)]);
    if (!g_map.IsInside(target.x, target.y, target.z)) continue;
    CRouteMover mover = location.mover;
    // The copy carries the already derived query with queryGiven set, plus the start and goal
    // cells that the heuristic reads.
    mover.queryGiven = true;
    mover.query = query;
    mover.start = CellPos{x, y, level};
    mover.goal = target;
    int32_t budget = kEntrySearchBudget;
    // A restart for each candidate keeps no state from the previous candidate's search.
    entrySearch.restart = true;
    entrySearch.startStep = CSearchStep{};
    int goalIndex = g_map.CellIndex(target.x, target.y, target.z);
    entrySearch.Run(
        g_map.CellIndex(x, y, level), goalIndex, budget,
        [&](int node, const CBestFirstSearch::Closed& data, std::vector<CSuccessor>& out, int32_t& left) {
          CellSuccessors(node, data, mover, out, left);
        },
        [&](int node) { return CellHeuristic(node, mover.goal); });
    // Success means the goal cell appears anywhere in the search's route.
    for (const auto& entry : entrySearch.route)
      if (entry.first == goalIndex) return candidate.node;
  }
  return -1;
}

// Walks greedily along admitted links, each step to the neighbour strictly nearest the goal by
// squared wrapped distance including level. The middle is entry (size-1)/2 of the walk: index 2 of
// 5 nodes, or index 1 of 4.
int CPathNetwork::FindRouteMidpoint(int start, int goal, const CMoveQuery& query, int* middle) {
  if (middle) *middle = -1;
  // walkList is reused per call and keeps the walk afterwards, including a partial one on failure.
  walkList.clear();
  const CPathNode* goalNode = GetNode(goal);
  if (!GetNode(start) || !goalNode) return 0;
  walkList.push_back(start);
  auto distanceSq = [&](const CPathNode& node) {
    const int64_t dx = WrapDeltaX(node.x, goalNode->x), dy = WrapDeltaY(node.y, goalNode->y),
                  dz = goalNode->level - node.level;
    return dx * dx + dy * dy + dz * dz;
  };
  int current = start;
  // Every step is strictly nearer the goal, so the walk ends.
  while (current != goal) {
    const CPathNode& here = nodes[static_cast<size_t>(current)];
    int64_t best = distanceSq(here);
    int next = -1;
    for (const CPathLink& link : here.links) {
      if (!link.Admits(query.height, query.size, query.airborne, query.movementKind)) continue;
      const CPathNode* target = GetNode(link.target);
      if (!target) continue;
      const int64_t d = distanceSq(*target);
      if (d < best) {
        best = d;
        next = link.target;
      }
    }
    // No admitted link leads strictly nearer, so the walk is stuck.
    if (next < 0) return 0;
    walkList.push_back(next);
    current = next;
  }
  if (middle) *middle = walkList[(walkList.size() - 1) / 2];
  return 1;
}

int TravelTime(int distance, int speed) {
  // Zero speed gives INT_MAX unless there is nothing to travel.
  if (speed <= 0) return distance != 0 ? INT_MAX : 0;
  uint32_t d = static_cast<uint32_t>(distance);
  // Each division truncates. Distance 100 at speed 8 gives 25*2304/2/8 = 3600, and a distance
  // below 4 gives 0.
  return static_cast<int>(((d / 4) * 2304u / 2u) / static_cast<uint32_t>(speed));
}
