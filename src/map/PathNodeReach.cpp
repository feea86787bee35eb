// What lies within reach of a node over the network's links: routes open to every movement
// kind, and the nodes a few links away (the computer player's danger spread).
#include <algorithm>
#include <vector>

#include "map/PathNetwork.h"

namespace {

// A link counts when it exists and its target is a valid index; with a query it must also admit
// the query's creature, and without one any such link counts.
bool UsableLink(const CPathLink& link, const CMoveQuery* query, int count) {
  if (link.cost == 0 || link.target < 0 || link.target >= count) return false;
  return !query || link.Admits(query->height, query->size, query->airborne, query->movementKind);
}

}  // namespace

int CPathNetwork::SearchNodeRouteOverAnyLink(int from, int to) const { return SearchNodeRouteOver(from, to, nullptr); }

// A depth-first search over a stack; nodes are marked when pushed, so each is pushed at most once.
// Indexes outside the table give 0, and from equal to to gives 1.
int CPathNetwork::SearchNodeRouteOver(int from, int to, const CMoveQuery* query) const {
  if (from < 0 || from >= count || to < 0 || to >= count) return 0;
  std::vector<uint8_t> seen(static_cast<size_t>(count), 0);
  std::vector<int> open{from};
  seen[static_cast<size_t>(from)] = 1;
  while (!open.empty()) {
    const int node = open.back();
    open.pop_back();
    if (node == to) return 1;
    for (const CPathLink& link : nodes[static_cast<size_t>(node)].links) {
      if (!UsableLink(link, query, count) || seen[static_cast<size_t>(link.target)]) continue;
      seen[static_cast<size_t>(link.target)] = 1;
      open.push_back(link.target);
    }
  }
  return 0;
}

void CPathNetwork::CollectNodesWithinLinks(int from, int links, const CMoveQuery* query, std::vector<int>& out) const {
  out.clear();
  if (from < 0 || from >= count) return;
  out.push_back(from);
  // out doubles as the frontier: each ring is the slice the ring before it added. std::find keeps
  // out free of repeats, at a cost that grows with its size. A links value of 0 or less leaves
  // only from.
  size_t ringStart = 0;
  for (int ring = 0; ring < links; ++ring) {
    const size_t ringEnd = out.size();
    for (size_t i = ringStart; i < ringEnd; ++i)
      for (const CPathLink& link : nodes[static_cast<size_t>(out[i])].links)
        if (UsableLink(link, query, count) && std::find(out.begin(), out.end(), link.target) == out.end())
          out.push_back(link.target);
    ringStart = ringEnd;
  }
}
