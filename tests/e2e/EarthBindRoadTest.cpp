// Earth Bind from the player's side, in the real program's direct battle: the player's wizard,
// taught the spell, casts it by the script's clicks at the enemy standing right of it (as the
// Freeze road aims its spell), and then Subversion at the same creature, which makes it the
// player's own. The frame trace follows the bind: laid once, for what the spell gives that
// creature (Duration over its magic resistance), and never again; it ends that many frames
// after it was laid. The player, who selected the creature with a click, orders it to walk with
// a right click on the ground: while bound it refuses and stays on its cell, once the bind is
// over it takes the order and walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "support/TestSupport.h"

namespace earth_bind_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

constexpr int kEarthBind = 44, kSubversion = 54;

struct Cell {
  int x = -1, y = -1, level = -1;
  bool operator==(const Cell&) const = default;
};

// The trace's lines of one creature's bind and the walks its player ordered.
struct BindStory {
  int laid = -1, frames = 0, boundArmy = -1;
  Cell boundAt;
  int over = -1, freeArmy = -1;
  Cell overAt;
  struct Walk {
    int frame = -1;
    Cell goal;
    bool taken = false;
  };
  std::vector<Walk> walks;
  int freed = -1;
  Cell stepFrom, stepTo;
  int layings = 0, ends = 0, steps = 0;
};

BindStory ReadBindStory(const std::vector<std::string>& lines, int creature) {
  BindStory story;
  const std::string who = " c" + std::to_string(creature) + " ";
  for (const std::string& line : lines) {
    const char* text = line.c_str();
    if (line.find(" bound" + who) != std::string::npos) {
      ++story.layings;
      std::sscanf(text, "frame %d bound c%*d t%*d army %d for %d at %d,%d,%d", &story.laid, &story.boundArmy,
                  &story.frames, &story.boundAt.x, &story.boundAt.y, &story.boundAt.level);
    } else if (line.find(" unbound" + who) != std::string::npos) {
      ++story.ends;
      std::sscanf(text, "frame %d unbound c%*d t%*d army %d at %d,%d,%d", &story.over, &story.freeArmy, &story.overAt.x,
                  &story.overAt.y, &story.overAt.level);
    } else if (line.find(" walk" + who) != std::string::npos) {
      BindStory::Walk walk;
      std::sscanf(text, "frame %d walk c%*d to %d,%d,%d", &walk.frame, &walk.goal.x, &walk.goal.y, &walk.goal.level);
      walk.taken = line.ends_with(" taken");
      story.walks.push_back(walk);
    } else if (line.find(" freed" + who) != std::string::npos) {
      ++story.steps;
      std::sscanf(text, "frame %d freed c%*d t%*d army %*d walks from %d,%d,%d to %d,%d,%d", &story.freed,
                  &story.stepFrom.x, &story.stepFrom.y, &story.stepFrom.level, &story.stepTo.x, &story.stepTo.y,
                  &story.stepTo.level);
    }
  }
  return story;
}

// How many cells apart two cells of one level lie, along the longer axis.
int CellsApart(const Cell& a, const Cell& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

class EarthBindRoad : public e2e::ProgramRoad {};

// The enemy right of the wizard in the direct battle of map seed 4242 is a zombie of
// resistance 30 in the thick of the fight: bound for 4000 / 30 = 133 frames, from frame 92 to
// 225. The wizard is given mana for both spells (Earth Bind 20, Subversion 60: a wizard of some
// battles' standing, where the forged first wizard holds 75). Ordered at frame 116, the creature
// is bound; ordered again at frame 226, its bind is over.
TEST_F(EarthBindRoad, ABindThePlayerCastsLastsItsTimeAndTheCreatureThenWalksWhenOrdered) {
  ASSERT_NO_FATAL_FAILURE(GiveStartWizardSpell(kEarthBind));   // the sixth of its spells
  ASSERT_NO_FATAL_FAILURE(GiveStartWizardSpell(kSubversion));  // the seventh
  ASSERT_NO_FATAL_FAILURE(SetForgedKey("wizards/_start.wzd", "MaxMana", "200"));
  std::ofstream(dir_.File("road.txt")) << "log screens.txt\n40 key TAB\n"
                                       << "50 click 332 572\n57 move 656 392\n62 rclick 656 392\n"  // Earth Bind
                                       << "64 move 500 200\n66 click 283 572\n"                     // Subversion
                                       << "68 move 656 380\n72 rclick 656 380\n74 move 500 200\n"
                                       << "108 move 656 375\n110 click 656 375\n112 selection\n"  // selected
                                       << "114 move 300 250\n116 rclick 300 250\n"                // walk there
                                       << "150 png bound.png\n"
                                       << "226 rclick 300 250\n"  // and again
                                       << "262 png freed.png\n263 close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win direct mapseed=4242")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  KeepPicture("bound.png", "earth_bind_road_bound.png");
  KeepPicture("freed.png", "earth_bind_road_freed.png");

  // The two casts, at one creature.
  const std::vector<std::string> lines = e2e::Lines(ReadText(dir_.File("trace.txt")));
  std::vector<int> spells, targets;
  int bindCast = -1;
  for (const TracedCast& cast : TracedCasts(lines)) {
    if (cast.spell == kEarthBind && bindCast < 0) bindCast = cast.frame;
    spells.push_back(cast.spell);
    targets.push_back(cast.target);
  }
  ASSERT_EQ(spells, (std::vector<int>{kEarthBind, kSubversion})) << "the player's wizard cast these by clicks";
  ASSERT_GE(targets[0], 0) << "the cast names no creature";
  ASSERT_EQ(targets[1], targets[0]) << "Subversion went at another creature";
  const int creature = targets[0];
  EXPECT_NE(ReadText(dir_.File("screens.txt")).find(" selected 1: " + std::to_string(creature) + "\n"),
            std::string::npos)
      << "the click selects the bound creature:\n"
      << ReadText(dir_.File("screens.txt"));

  // Laid once, for its time; over exactly that many frames later, the creature the player's.
  const BindStory story = ReadBindStory(lines, creature);
  ASSERT_EQ(story.layings, 1) << "laid " << story.layings << " times";
  EXPECT_GT(story.laid, bindCast) << "the spell flies to it first";
  EXPECT_EQ(story.frames, 133) << "Duration 4000 over a zombie's resistance of 30";
  ASSERT_EQ(story.ends, 1) << "the bind never ran out";
  EXPECT_EQ(story.over, story.laid + story.frames);
  EXPECT_NE(story.freeArmy, story.boundArmy) << "Subversion did not make it the player's";

  // Ordered while bound, it refuses and stands; ordered after, it takes the walk and steps
  // toward the cell it was sent to.
  ASSERT_EQ(story.walks.size(), 2u) << "the player's two walk orders";
  const BindStory::Walk& whileBound = story.walks[0];
  const BindStory::Walk& after = story.walks[1];
  ASSERT_GT(whileBound.frame, story.laid);
  ASSERT_LT(whileBound.frame, story.over) << "the first order comes while the creature is bound";
  EXPECT_FALSE(whileBound.taken) << "a bound creature took a walk order";
  EXPECT_EQ(story.overAt, story.boundAt) << "it walked off while bound";
  ASSERT_GT(after.frame, story.over) << "the second order comes once the bind is over";
  EXPECT_TRUE(after.taken) << "the creature freed refuses its player's order";
  ASSERT_EQ(story.steps, 1) << "the creature freed never stepped off its cell";
  EXPECT_GT(story.freed, after.frame);
  EXPECT_EQ(story.stepFrom, story.overAt);
  EXPECT_LT(CellsApart(story.stepTo, after.goal), CellsApart(story.stepFrom, after.goal))
      << "its step leads away from the cell it was sent to";
}

#endif

}  // namespace
}  // namespace earth_bind_road_test
