// The frozen world of an interrupted evaluation is swapped in and out within every update of
// the controller: the cells the creatures fill must follow it there and come back exactly, or
// cells stay marked after their creature has left them and wall the armies in; and so must
// their routes, or a creature walks a step of another route and lands cells away.
#include <functional>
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

// A route of `count` steps eastward from the creature's cell, the step index at `at`; `lane`
// tells the routes apart (their steps' kinds).
void LayRoute(CCreature& c, int count, int at, int lane) {
  using namespace route_step;
  c.route = CCreatureRoute{};
  c.route.stepCount = count;
  c.route.stepIndex = at;
  for (int i = 0; i < count; ++i) {
    c.route.steps[i].words[kX] = c.cellX + i + 1;
    c.route.steps[i].words[kY] = c.cellY;
    c.route.steps[i].words[kLevel] = c.level;
    c.route.steps[i].words[kKind] = lane;
  }
}

bool SameSteps(const CCreatureRoute& a, const CCreatureRoute& b) {
  if (a.stepIndex != b.stepIndex || a.stepCount != b.stepCount) return false;
  for (int i = 0; i < kCreatureRouteSteps; ++i)
    for (int w = 0; w < 7; ++w)
      if (a.steps[i].words[w] != b.steps[i].words[w]) return false;
  return true;
}

// Whatever a creature did with its route since the snapshot (planned again, moved on, or a new
// creature took the slot of one that died), the frozen world shows the route as it was, and
// the live world gets its own back, every step at every index, swap after swap.
TEST_F(AIFrozenWorld, EveryCreatureGetsItsOwnRouteBackWhateverItDidSinceTheSnapshot) {
  struct Case {
    const char* name;
    std::function<void(CCreature&)> since;
  };
  const Case cases[] = {
      {"planned again", [](CCreature& c) { LayRoute(c, 5, 0, 2); }},
      {"moved on", [](CCreature& c) { c.route.stepIndex = 5; }},
      {"planned a longer route", [](CCreature& c) { LayRoute(c, 16, 9, 3); }},
      {"slot taken by a newcomer",
       [](CCreature& c) {
         const int slot = c.index;
         g_creatureArray.ReleaseAll();
         CCreature& newcomer = *g_creatureArray.At(testing_support::PlaceCreature(kBrownie, 2, 40, 40));
         ASSERT_EQ(newcomer.index, slot);
         LayRoute(newcomer, 2, 0, 4);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    g_creatureArray.ReleaseAll();
    CCreature& walker = Place(kBrownie, 1, 10, 10);
    LayRoute(walker, 8, 3, 1);
    const CCreatureRoute frozen = walker.route;
    CAIController ai(CAIController::kUnitMode);
    ai.TakeSnapshot();
    test.since(walker);
    const CCreatureRoute live = walker.route;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ai.SwapSnapshot();
      EXPECT_TRUE(SameSteps(walker.route, frozen)) << "the frozen world shows another route";
      ai.SwapSnapshot();
      EXPECT_TRUE(SameSteps(walker.route, live)) << "the live route came back with steps of the frozen one";
    }
  }
}

}  // namespace
}  // namespace ai_test
