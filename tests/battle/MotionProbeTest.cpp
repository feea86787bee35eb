// The frame trace's motion probe: a creature whose cell moves 5 cells or more (the short way
// round the map) in a frame without being set down there is told as thrown, one that steps or is
// set down is not; a stun is told once it has lasted past 300 ticks since its latest hold, once;
// a hold on the ground outside a stun, once it has lasted past 100 ticks; an earth bind as it
// is laid and as it ends, and the first step after it; invisibility as it is laid and as it
// ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/MotionProbe.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "creatures/PlacementNotes.h"
#include "platform/Files.h"
#include "support/CreatureField.h"
#include "support/TestSupport.h"

namespace {

constexpr int kBrownie = 1;

class MotionProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    here_ = platform::CurrentDirectory();
    ASSERT_TRUE(platform::ChangeDirectory(testing_support::ForgedDataDir()));  // read only
    ASSERT_NO_FATAL_FAILURE(testing_support::MakeCreatureField());
    g_creatureArray.ReleaseAll();
  }
  void TearDown() override {
    g_creatureArray.ReleaseAll();
    TakePlacementNotes();
    testing_support::ClearCreatureField();
    platform::ChangeDirectory(here_);
  }
  CCreature& Place(int x, int y) { return *g_creatureArray.At(testing_support::PlaceCreature(kBrownie, 0, x, y)); }
  // The probe's lines for the next frame.
  std::vector<std::string> Look() {
    ++frame_;
    return probe_.Look(frame_, frame_, TakePlacementNotes());
  }
  CMotionProbe probe_;
  int frame_ = 0;
  std::string here_;
};

TEST_F(MotionProbeTest, AMoveOfFiveCellsThatNothingSetDownIsThrown) {
  struct Case {
    const char* name;
    int fromX, toX;
    bool setDown;
    bool thrown;
  };
  const Case cases[] = {
      {"a step", 10, 11, false, false},         {"four cells", 10, 14, false, false},
      {"five cells", 10, 15, false, true},      {"five cells back", 15, 10, false, true},
      {"across the seam", 46, 2, false, false}, {"set down far away", 10, 30, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    g_creatureArray.ReleaseAll();
    CCreature& c = Place(test.fromX, 10);
    EXPECT_TRUE(Look().empty()) << "a creature newly set down";
    if (test.setDown)
      c.Relocate(test.toX, 10, 0);
    else
      c.StepOnto(test.toX, 10, 0, c.typeNumber);
    const std::vector<std::string> lines = Look();
    ASSERT_EQ(lines.size(), test.thrown ? 1u : 0u);
    if (test.thrown)
      EXPECT_NE(lines[0].find(" thrown c" + std::to_string(c.index) + " "), std::string::npos) << lines[0];
  }
}

TEST_F(MotionProbeTest, AStunIsToldOnceItOutlastsThreeHundredTicksSinceItsLatestHold) {
  CCreature& c = Place(10, 10);
  c.order = ORDER_STUNNED;
  c.heldTime = 200;
  int told = 0;
  for (int tick = 0; tick < 250; ++tick) {
    // Held again under fire every 100 ticks: never one hold past the limit.
    c.heldTime = tick % 100 == 99 ? 200 : c.heldTime - 1;
    told += static_cast<int>(Look().size());
  }
  EXPECT_EQ(told, 0);
  c.heldTime = 0;  // a stun whose countdown has nothing left to count
  int firstTold = 0;
  for (int tick = 1; tick <= 400; ++tick)
    if (!Look().empty()) {
      ++told;
      if (!firstTold) firstTold = tick;
    }
  EXPECT_EQ(told, 1);
  EXPECT_GT(firstTold, CMotionProbe::kLongStunTicks - 100);
  EXPECT_LE(firstTold, CMotionProbe::kLongStunTicks + 1);
}

// A creature on the ground held in a kind without the stun that counts the hold down is told
// once, past 100 ticks; a stunned one, one in the air, a flyer walking down and a dead one are
// not, nor one whose hold ends in time.
TEST_F(MotionProbeTest, AHoldOutsideAStunIsToldOnceItOutlastsAHundredTicks) {
  struct Case {
    const char* name;
    int order;
    int airborne, flying, health;
    int heldTicks;  // ticks the hold lasts before it is cleared
    bool told;
  };
  const Case cases[] = {
      {"on the ground, waiting", ORDER_WAIT, 0, 0, 50, 400, true},
      {"on the ground, walking", ORDER_WALK_TO_POS, 0, 0, 50, 400, true},
      {"stunned", ORDER_STUNNED, 0, 0, 50, 400, false},
      {"in the air", ORDER_WAIT, 5, 0, 50, 400, false},
      {"flying down to land", ORDER_WALK_TO_POS, 0, 1, 50, 400, false},
      {"dead", ORDER_DEAD, 0, 0, 0, 400, false},
      {"ended in time", ORDER_WAIT, 0, 0, 50, CMotionProbe::kStrandedHoldTicks - 10, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    g_creatureArray.ReleaseAll();
    CCreature& c = Place(10, 10);
    Look();
    c.order = test.order;
    c.airborne = test.airborne;
    c.orderState.flying = test.flying;
    c.health = test.health;
    c.heldKind = 1;
    std::vector<std::string> told;
    int firstTold = 0;
    for (int tick = 1; tick <= 400; ++tick) {
      if (tick > test.heldTicks) c.heldKind = 0;
      for (const std::string& line : Look()) {
        if (line.find(" strandedhold c" + std::to_string(c.index) + " ") == std::string::npos) continue;
        told.push_back(line);
        if (!firstTold) firstTold = tick;
      }
    }
    ASSERT_EQ(told.size(), test.told ? 1u : 0u);
    if (!test.told) continue;
    EXPECT_GT(firstTold, CMotionProbe::kStrandedHoldTicks);
    EXPECT_LE(firstTold, CMotionProbe::kStrandedHoldTicks + 2);
    EXPECT_NE(told[0].find(" kind 1 "), std::string::npos) << told[0];
  }
}

}  // namespace

// An earth bind is told each time it is laid (its counter did not fall a frame), with the frames
// it gives and the creature's place; its end with the creature's place; and the creature's first
// step after it, once.
TEST_F(MotionProbeTest, AnEarthBindIsToldAsLaidAsOverAndAtTheFirstStepAfterIt) {
  CCreature& c = Place(10, 10);
  Look();
  const std::string who = " c" + std::to_string(c.index) + " t1 army 0 ";
  c.earthBind = 3;
  std::vector<std::string> lines = Look();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" bound" + who + "for 3 at 10,10,0"), std::string::npos) << lines[0];
  c.earthBind = 2;
  EXPECT_TRUE(Look().empty()) << "a bind counting down";
  c.earthBind = 2;
  lines = Look();
  ASSERT_EQ(lines.size(), 1u) << "laid again";
  EXPECT_NE(lines[0].find(" bound" + who + "for 2 at 10,10,0"), std::string::npos) << lines[0];
  c.earthBind = 0;
  lines = Look();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" unbound" + who + "at 10,10,0"), std::string::npos) << lines[0];
  EXPECT_TRUE(Look().empty()) << "standing where it was";
  c.StepOnto(11, 10, 0, c.typeNumber);
  lines = Look();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" freed" + who + "walks from 10,10,0 to 11,10,0"), std::string::npos) << lines[0];
  c.StepOnto(12, 10, 0, c.typeNumber);
  EXPECT_TRUE(Look().empty()) << "told once";
  c.health = 0;
  c.earthBind = 5;
  EXPECT_TRUE(Look().empty()) << "a body's bind binds no one";
  c.earthBind = 0;
  EXPECT_TRUE(Look().empty());
}

// Invisibility is told each time it is laid (its counter did not fall a frame), with the frames
// it gives and the creature's place, and as it ends, with the place then.
TEST_F(MotionProbeTest, InvisibilityIsToldAsLaidAndAsOverWithTheCreaturesPlace) {
  CCreature& c = Place(10, 10);
  Look();
  const std::string who = " c" + std::to_string(c.index) + " t1 army 0 ";
  c.invisible = 600;
  std::vector<std::string> lines = Look();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" invisible" + who + "for 600 at 10,10,0"), std::string::npos) << lines[0];
  c.invisible = 599;
  EXPECT_TRUE(Look().empty()) << "wearing on";
  c.invisible = 600;
  lines = Look();
  ASSERT_EQ(lines.size(), 1u) << "renewed";
  EXPECT_NE(lines[0].find(" invisible" + who + "for 600"), std::string::npos) << lines[0];
  c.StepOnto(11, 10, 0, c.typeNumber);
  c.invisible = 0;
  lines = Look();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" visible" + who + "at 11,10,0"), std::string::npos) << lines[0];
  EXPECT_TRUE(Look().empty()) << "told once";
  c.health = 0;
  c.invisible = 5;
  EXPECT_TRUE(Look().empty()) << "a body is not told";
}
