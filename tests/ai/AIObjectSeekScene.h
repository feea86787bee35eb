#pragma once
// The scene of the fetch and mana-sprite tests: the group decision scene with world objects
// laid straight into the object pool's slots on path nodes of the grid.

#include "AIGroupDecisionScene.h"
#include "ai/AIGroupDecision.h"
#include "creatures/MapObject.h"

namespace ai_test {

class ObjectSeekScene : public GroupDecisionScene {
 protected:
  void SetUp() override {
    GroupDecisionScene::SetUp();
    g_mapObjects.Reset();
    LayGrid();
  }
  void TearDown() override {
    g_mapObjects.Reset();
    GroupDecisionScene::TearDown();
  }
  // An object of the kind in the slot, lying on a grid node.
  static CMapObject& Lay(int slot, int kind, int i, int j) {
    CMapObject& object = g_mapObjects.records[static_cast<size_t>(slot)];
    object.Clear();
    object.index = slot;
    object.inUse = 1;
    object.kind = kind;
    object.cellX = 2 + 4 * i;
    object.cellY = 2 + 4 * j;
    object.node = GridNode(i, j);
    return object;
  }
  // Every candidate the decision scores in one evaluation: the carriers' slots.
  std::vector<int> Carriers(CAIGroupDecision& d, CAIGroupNode* group, int tick) {
    return EvaluateToTheEnd(d, group, tick,
                            [](const CAIGroupDecision& g) { return g.work.candidate->creature->index; });
  }
};

}  // namespace ai_test
