#pragma once
// The scene of the group decision tests: the field with the creatures' own answers installed
// for the map (their move queries and node ratings), a path network laid by hand over the
// grass, the sides' memories, and an empty learning store.

#include <vector>

#include "AIField.h"
#include "HandNetwork.h"
#include "ai/AIBudget.h"
#include "ai/AIDecision.h"
#include "ai/AIGroupNode.h"
#include "ai/AIPlayerMemory.h"
#include "ai/Brain.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureMapHooks.h"
#include "map/MapHooks.h"
#include "map/MapViewHooks.h"
#include "map/PathNetwork.h"

namespace ai_test {

class GroupDecisionScene : public AIGroups {
 protected:
  static constexpr int kGridSide = 10;  // nodes a row and a column, 4 tiles apart from (2, 2)
  static constexpr int kTroop = 2;      // a creature type of threat class 1

  void SetUp() override {
    AIGroups::SetUp();
    g_aiTimeSystem = kAIBudgetSteps;
    savedMapHooks_ = InstalledMapHooks();
    savedViewHooks_ = InstalledMapViewHooks();
    InstallCreatures();
    g_pathNetwork.Clear();
    g_brain.Reset();
  }
  void TearDown() override {
    g_brain.Reset();
    g_pathNetwork.Clear();
    InstallMapHooks(savedMapHooks_);
    InstallMapViewHooks(savedViewHooks_);
    for (CAIPlayerMemory& side : sides) side.Clear();
    AIGroups::TearDown();
  }

  static int AddNode(int x, int y) { return AddHandNode(x, y); }
  // A link both ways that every walker may take, as long as the estimate between the nodes.
  void Join(int a, int b) {
    const int cost = std::max(Node(a).HeuristicCost(Node(b)), 1);
    AddHandLink(a, b, cost);
    AddHandLink(b, a, cost);
  }
  static CPathNode& Node(int index) { return g_pathNetwork.nodes[static_cast<size_t>(index)]; }
  // A grid of nodes 4 tiles apart, each joined to its four neighbours.
  void LayGrid() {
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) AddNode(2 + 4 * i, 2 + 4 * j);
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) {
        if (i + 1 < kGridSide) Join(GridNode(i, j), GridNode(i + 1, j));
        if (j + 1 < kGridSide) Join(GridNode(i, j), GridNode(i, j + 1));
      }
  }
  static int GridNode(int i, int j) { return j * kGridSide + i; }
  // A creature standing on a grid node, with that node as its own.
  CCreature& OnGrid(int type, int army, int i, int j) {
    CCreature& c = Place(type, army, 2 + 4 * i, 2 + 4 * j);
    c.nodeRoute.NearestNode() = GridNode(i, j);
    return c;
  }
  CCreature& WizardOnGrid(int army, int i, int j) {
    CCreature& wizard = PlaceWizard(army, 2 + 4 * i, 2 + 4 * j);
    wizard.nodeRoute.NearestNode() = GridNode(i, j);
    return wizard;
  }
  // The side's memory of an enemy, seen and confirmed at the tick.
  void Remember(int side, int key, const CCreature& enemy, int tick) {
    CAIRememberedEnemy& entry = sides[side].enemies[key];
    entry.copy = enemy;
    entry.lastSeenTick = entry.currentTick = tick;
  }
  // The rating the army gives the node (for creatures that are not undead).
  static void Rate(int node, int army, int rating) { Node(node).savedMarks[army][0] = static_cast<uint8_t>(rating); }
  static CAIBudget Budget(int steps) {
    CAIBudget budget;
    budget.Start(steps);
    return budget;
  }
  // A group of the members that acts as one (kind 0), as the group decisions take it.
  CAIGroupNode* Acting(const std::vector<CCreature*>& members) {
    CAIGroupNode* group = Group(members);
    group->kind = 0;
    return group;
  }
  // The group runs the decision at unit level, as the controller leaves it after Execute.
  static void Runs(CAIGroupNode* group, CAIDecision& d) {
    group->decision = &d;
    for (CAIGroupNode* leaf : group->children) leaf->creature->aiGroupNode[0] = leaf;
  }
  // Side 1 prepares the decision for the group and evaluates it to its end, the budget never
  // running out: what `scored` reads of the decision after each candidate scored, in order.
  template <class Decision, class Scored>
  std::vector<int> EvaluateToTheEnd(Decision& d, CAIGroupNode* group, int tick, Scored scored) {
    d.side = 1;
    d.Prepare(group, sides, tick);
    std::vector<int> candidates;
    CAIBudget budget = Budget(10000);
    float score = 0.0f;
    while (d.Evaluate(&score, budget, tick)) candidates.push_back(scored(d));
    return candidates;
  }

  CAIPlayerMemory sides[kArmyCount];

 private:
  MapHooks savedMapHooks_;
  MapViewHooks savedViewHooks_;
};

}  // namespace ai_test
