// What the end of a route step makes of what happened during it: a creature killed in the
// middle of a step dies when the step ends, whatever it is ordered meanwhile (a walk, a
// thrown line, a behaviour) and whether it walked or backed off from a blow; a creature
// teleported in the middle of a step stays where it landed, and leaves no mark behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "WalkWorld.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureRoutes.h"
#include "graphics/PrintFX.h"
#include "map/Map.h"

namespace creature_test {
namespace {

class StepEnd : public WalkWorld {
 protected:
  int Brownie(int x, int y, int army = 0) { return Place(kBrownie, army, x, y, kFloor); }
  // Ticks until the creature is in the middle of a step; false when it never got there.
  bool TickIntoAStep(CCreature& c) {
    for (int frame = 0; frame < 100 && !c.midStep; ++frame) Tick();
    return c.midStep != 0;
  }
  // Ticks until the creature's step has ended.
  void TickToTheStepsEnd(CCreature& c) {
    for (int frame = 0; frame < 100 && c.inUse && c.midStep; ++frame) Tick();
  }
  static void Kill(CCreature& c) { c.TakeDamage(c.health, 1, -1, -1); }
};

// What may reach a creature between the blow that killed it and the end of its step.
struct LateOrder {
  const char* name;
  std::function<void(CCreature&)> give;
};

TEST_F(StepEnd, ACreatureKilledMidStepDiesWhenTheStepEndsWhateverItIsOrderedMeanwhile) {
  CLineMoveParams line;
  line.targetX = 20;
  line.targetY = 14;
  line.targetLevel = kFloor;
  line.shape[2] = 300;
  line.shape[3] = 3;
  const LateOrder orders[] = {
      {"nothing", [](CCreature&) {}},
      {"a walk", [](CCreature& c) { c.WalkTo(30, 20, kFloor); }},
      {"a thrown line", [&](CCreature& c) { c.StartLineMove(line); }},
      {"a behaviour", [](CCreature& c) { c.EnterBehaviour(2); }},
      {"a wait", [](CCreature& c) { c.SetOrder(ORDER_WAIT); }},
  };
  for (const LateOrder& late : orders) {
    SCOPED_TRACE(late.name);
    g_creatureArray.ReleaseAll();
    CCreature& c = C(Brownie(10, 10));
    c.WalkTo(20, 10, kFloor);
    ASSERT_TRUE(TickIntoAStep(c));
    Kill(c);
    ASSERT_EQ(c.health, 0);
    late.give(c);
    TickToTheStepsEnd(c);
    EXPECT_EQ(c.order, ORDER_DEAD);
    EXPECT_EQ(c.pendingOrder, ORDER_NONE);
  }
}

// A push from in front with a draw of 51 sends the creature a cell back; killed on the way,
// it dies when it gets there.
TEST_F(StepEnd, ACreatureKilledAsItBacksOffFromABlowDiesWhenTheStepEnds) {
  const int me = PushedBack();
  ASSERT_TRUE(C(me).midStep);
  Kill(C(me));
  for (int frame = 0; frame < 200 && C(me).inUse && C(me).order == ORDER_RETREAT; ++frame) Frame();
  EXPECT_EQ(C(me).order, ORDER_DEAD);
  EXPECT_EQ(C(me).cellY, 11);
}

// Teleported in the middle of a step, a walker lands and stays: neither the step it was
// taking nor the route it had planned from where it stood carries it back.
TEST_F(StepEnd, ACreatureTeleportedMidStepStaysWhereItLanded) {
  CCreature& c = C(Brownie(10, 10));
  c.WalkTo(30, 10, kFloor);
  ASSERT_TRUE(TickIntoAStep(c));
  c.StartTeleport(12, 30, kFloor, 0);
  ASSERT_NO_FATAL_FAILURE(EndTeleportFading(c));
  const int landedX = c.cellX, landedY = c.cellY;
  ASSERT_LE(std::abs(landedX - 12), 1);
  ASSERT_LE(std::abs(landedY - 30), 1);
  for (int frame = 0; frame < 60; ++frame) {
    Tick();
    std::string why;
    ASSERT_TRUE(OccupancyHolds(why)) << "frame " << frame << ": " << why;
    ASSERT_LE(std::abs(c.cellX - landedX) + std::abs(c.cellY - landedY), 1) << "frame " << frame;
  }
  EXPECT_EQ(c.order, ORDER_WAIT);
  for (int y = 8; y <= 12; ++y)
    for (int x = 8; x <= 14; ++x) EXPECT_EQ(g_map.CellAt(x, y, kFloor).occupant, kNoOccupant) << x << "," << y;
}

// A hold in stone or in ice taken in the middle of a step shows from that very frame, though
// its stun waits for the step's end, and for as long as it holds; then the creature wears its
// own colours again.
TEST_F(StepEnd, AHoldTakenMidStepShowsItsColourFromItsFirstFrame) {
  for (const auto& [kind, colour] : {std::pair{1, CFX_STONE}, std::pair{2, CFX_BLUE}}) {
    SCOPED_TRACE(kind);
    g_creatureArray.ReleaseAll();
    CCreature& c = C(Brownie(10, 10));
    c.WalkTo(20, 10, kFloor);
    ASSERT_TRUE(TickIntoAStep(c));
    c.Immobilise(40, kind);
    ASSERT_EQ(c.heldKind, kind);
    ASSERT_TRUE(c.midStep) << "the stun waits for the step's end";
    EXPECT_EQ(c.printFX.currentColour, colour) << "no colour in the frame the hold was taken";
    int frame = 0;
    for (; frame < 300 && c.heldKind; ++frame) {
      Tick();
      if (c.heldKind) ASSERT_EQ(c.printFX.currentColour, colour) << "frame " << frame;
    }
    EXPECT_LT(frame, 300) << "the hold never ended";
    EXPECT_EQ(c.printFX.currentColour, CFX_NORMAL);
  }
}

}  // namespace
}  // namespace creature_test
