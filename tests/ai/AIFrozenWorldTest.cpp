// The frozen world of an interrupted evaluation is swapped in and out within every update of
// the controller: the cells the creatures fill must follow it there and come back exactly, or
// cells stay marked after their creature has left them and wall the armies in.
#include <string>
#include <vector>

#include "AIField.h"
#include "ai/AIController.h"
#include "creatures/CreatureRoutes.h"
#include "map/Map.h"

namespace ai_test {
namespace {

constexpr int kBrownie = 1;  // one cell, walks

class AIFrozenWorld : public AIField {
 protected:
  struct CellMark {
    uint16_t state, occupant, shape;
    bool operator==(const CellMark&) const = default;
  };
  static std::vector<CellMark> Marks() {
    std::vector<CellMark> marks;
    for (int z = 0; z < g_map.levels; ++z)
      for (int y = 0; y < g_map.height; ++y)
        for (int x = 0; x < g_map.width; ++x) {
          const CMapCell& cell = g_map.CellAt(x, y, z);
          marks.push_back({cell.state, cell.occupant, cell.shape});
        }
    return marks;
  }
  static uint16_t OccupantAt(int x, int y) { return g_map.CellAt(x, y, 0).occupant; }
  // The creature starts a step into the next cell as the walk does: it gives up its own cell
  // and holds the one it enters, while its position stays where it was until the step ends.
  static void StartStep(CCreature& c, int x, int y) {
    using namespace route_step;
    c.route.stepIndex = 0;
    c.route.stepCount = 1;
    c.route.steps[0].words[kX] = x;
    c.route.steps[0].words[kY] = y;
    c.route.steps[0].words[kLevel] = c.level;
    c.UnmarkCells(c.cellX, c.cellY, c.level);
    c.MarkCells(x, y, c.level);
    c.midStep = 1;
  }
};

TEST_F(AIFrozenWorld, TheFrozenWorldGivesEveryCreatureBackTheCellsItHolds) {
  CCreature& walker = Place(kBrownie, 1, 10, 10);
  CCreature& first = Place(kBrownie, 1, 30, 30);
  CCreature& second = Place(kBrownie, 2, 31, 30);
  CCreature& still = Place(kBrownie, 2, 20, 20);
  CAIController ai(CAIController::kUnitMode);
  ai.TakeSnapshot();
  // Since the snapshot: one creature is in mid-step, two have traded places.
  StartStep(walker, 11, 10);
  first.Relocate(32, 30, 0);
  second.Relocate(30, 30, 0);
  first.Relocate(31, 30, 0);
  const std::vector<CellMark> live = Marks();
  ASSERT_EQ(OccupantAt(30, 30), second.index);
  ASSERT_EQ(OccupantAt(31, 30), first.index);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ai.SwapSnapshot();  // the frozen world
    EXPECT_EQ(OccupantAt(10, 10), walker.index);
    EXPECT_EQ(OccupantAt(11, 10), walker.index) << "the cell it steps into stays taken";
    EXPECT_EQ(OccupantAt(30, 30), first.index);
    EXPECT_EQ(OccupantAt(31, 30), second.index);
    EXPECT_EQ(OccupantAt(20, 20), still.index);
    ai.SwapSnapshot();  // and the live one again, exactly as it was
    EXPECT_TRUE(Marks() == live);
    EXPECT_EQ(OccupantAt(10, 10), kNoOccupant) << "no mark left where the walker was";
  }
  // The step ends: the walker stands in the cell it held, and nothing else names it.
  walker.midStep = 0;
  walker.cellX = 11;
  ai.SwapSnapshot();
  ai.SwapSnapshot();
  EXPECT_EQ(OccupantAt(10, 10), kNoOccupant);
  EXPECT_EQ(OccupantAt(11, 10), walker.index);
}

}  // namespace
}  // namespace ai_test
