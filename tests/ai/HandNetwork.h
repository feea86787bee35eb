#pragma once
// Path networks laid by hand for the computer player's tests: a node at a place, and one-way
// links that the creatures of one link group may take.

#include "map/PathNetwork.h"

namespace ai_test {

// A node in use at (x, y) on level 0: its index.
inline int AddHandNode(int x, int y) {
  const int index = g_pathNetwork.count++;
  CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(index)];
  node = CPathNode{};
  node.inUse = 1;
  node.x = x;
  node.y = y;
  return index;
}

// A one-way link from one node to another for the group (every creature by default): false
// when the node has no free link left.
inline bool AddHandLink(int from, int to, int cost, int group = kGroupAny) {
  for (CPathLink& link : g_pathNetwork.nodes[static_cast<size_t>(from)].links) {
    if (link.Exists()) continue;
    link = CPathLink{};
    link.cost = cost;
    link.target = to;
    link.groups[group].flag = 1;
    link.groups[group].tallest[0] = link.groups[group].tallest[1] = 10;
    return true;
  }
  return false;
}

}  // namespace ai_test
