#pragma once
// A creature's route over a path network's nodes, as the creature code asks for it with a move
// query: the nodes from the start, and whether the route reaches the goal. Header only.

#include <cstdint>
#include <vector>

#include "map/PathNetwork.h"

namespace testing_support {

// BuildCreatureRoute's answer (1 when the route reaches the goal); `nodes` the route's nodes from
// the start, as far as the route array holds them.
inline int PlanNodeRoute(CPathNetwork& net, int from, int to, const CMoveQuery& query, int budget,
                         std::vector<int>& nodes) {
  int32_t route[CPathNetwork::kRouteLength];
  CRouteRequest request;
  request.startNode = from;
  request.goalNode = to;
  request.mover.queryGiven = true;
  request.mover.query = query;
  request.route = route;
  request.budget = budget;
  const int result = net.BuildCreatureRoute(request);
  nodes.clear();
  for (int i = 0; i < CPathNetwork::kRouteLength && route[i] != -1; ++i) nodes.push_back(route[i]);
  return result;
}

}  // namespace testing_support
