// Invisibility from the player's side, in the real program's direct battle: the player's wizard,
// taught the spell, summons a unicorn beside it on open ground, away from any fight, and casts
// Invisibility at it by the script's clicks. The frames the program shows are compared where the
// unicorn stands: the open ground before it came, its plain picture, the picture while it is
// invisible (the ground shows through it) and once its time is over (plain again). The frame
// trace tells when the invisibility was laid and when it ended, and where the unicorn stood.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "creatures/CreatureCommon.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace invisibility_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

constexpr int kInvisibility = 85, kUnicorn = 7, kLasts = 600;
// The frames the script saves: the ground before the summoning, the plain unicorn before the
// cast, the unicorn while it is invisible, and once its time is over.
constexpr int kGroundShot = 45, kPlainShot = 110, kInvisibleShot = 300, kAfterShot = 740;

// A frame the program saved, 800x600.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// How far two pixels' colours lie apart: their channels' differences summed.
int Distance(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}
constexpr int kUnlike = 24;  // as far apart as two pixels a person tells apart

struct Box {
  int left, top, right, bottom;
};
// The unicorn's body on the screen (below its owner's mark, which is drawn plain whatever its
// look), around the point the cast is aimed at.
constexpr int kAimX = 462, kAimY = 312;
constexpr Box kBody{kAimX - 40, kAimY - 26, kAimX + 50, kAimY + 38};
// Open ground and a wall, far from the unicorn, the wizard, the lake's waves, the pointer and
// the panels: the same in every frame while the camera holds still.
constexpr Box kStill{50, 50, 350, 250};

// Whether two frames show the same in a box, every pixel alike.
bool AlikeIn(const Frame& a, const Frame& b, const Box& box) {
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (Distance(a.At(x, y), b.At(x, y)) >= kUnlike) return false;
  return true;
}

class InvisibilityRoad : public e2e::ProgramRoad {
 protected:
  // A frame the program saved, a whole screen, kept for a person to look at.
  void Load(const std::string& name, Frame& frame) {
    ASSERT_TRUE(testing_support::ReadStoredPng(dir_.File(name), frame.width, frame.height, frame.rgb)) << name;
    ASSERT_TRUE(frame.width == 800 && frame.height == 600) << name << " is " << frame.width << "x" << frame.height;
    KeepPicture(name, "invisibility_road_" + name);
  }
};

// The ground of map seed 866 around the player's wizard is open and no enemy comes near in the
// first 740 frames: the unicorn stands where it was summoned, and the camera holds still.
TEST_F(InvisibilityRoad, AnInvisibleCreatureShowsTheGroundThroughItUntilItsTimeIsOver) {
  ASSERT_NO_FATAL_FAILURE(GiveStartWizardSpell(kInvisibility));  // the first of its spells in the strip
  const std::string aim = std::to_string(kAimX) + " " + std::to_string(kAimY);
  std::ofstream(dir_.File("road.txt")) << "40 key TAB\n"  // the spell strip
                                       << kGroundShot << " png ground.png\n"
                                       << "50 click 476 572\n"  // Summon Unicorn
                                       << "55 move 460 330\n58 rclick 460 330\n60 move 500 100\n"
                                       << "100 click 332 572\n"  // Invisibility
                                       << kPlainShot << " png plain.png\n"
                                       << "115 move " << aim << "\n120 rclick " << aim << "\n122 move 500 100\n"
                                       << kInvisibleShot << " png invisible.png\n"
                                       << kAfterShot << " png after.png\n"
                                       << kAfterShot + 1 << " close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win direct mapseed=866")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));

  // The cast, at the unicorn; its invisibility laid once for the spell's Duration, and over
  // while it stood where it was.
  const std::vector<std::string> lines = e2e::Lines(ReadText(dir_.File("trace.txt")));
  std::vector<TracedCast> casts = TracedCasts(lines);
  std::erase_if(casts, [](const TracedCast& cast) { return cast.spell != kInvisibility; });
  ASSERT_EQ(casts.size(), 1u) << "the player's wizard cast Invisibility " << casts.size() << " times";
  const TracedCast cast = casts[0];
  ASSERT_GE(cast.target, 0) << "the cast names no creature";
  ASSERT_NE(cast.target, cast.caster) << "the cast names the wizard, not the unicorn";
  std::vector<std::string> laid, over;
  const std::string who = " c" + std::to_string(cast.target) + " ";
  for (const std::string& line : lines) {
    if (line.find(" invisible" + who) != std::string::npos) laid.push_back(line);
    if (line.find(" visible" + who) != std::string::npos) over.push_back(line);
  }
  ASSERT_EQ(laid.size(), 1u) << "laid " << laid.size() << " times";
  ASSERT_EQ(over.size(), 1u) << "over " << over.size() << " times";
  int laidFrame = 0, type = 0, frames = 0, overFrame = 0;
  char laidAt[32] = "", overAt[32] = "";
  ASSERT_EQ(std::sscanf(laid[0].c_str(), "frame %d invisible c%*d t%d army %*d for %d at %31s", &laidFrame, &type,
                        &frames, laidAt),
            4)
      << laid[0];
  ASSERT_EQ(std::sscanf(over[0].c_str(), "frame %d visible c%*d t%*d army %*d at %31s", &overFrame, overAt), 2)
      << over[0];
  ASSERT_EQ(type, kUnicorn) << "the cast found another creature than the unicorn summoned";
  EXPECT_EQ(frames, kLasts) << "Invisibility's Duration";
  EXPECT_EQ(overFrame, laidFrame + kLasts);
  ASSERT_STREQ(overAt, laidAt) << "the unicorn did not stand where it was";
  // The pictures were taken at the moments they stand for.
  ASSERT_LT(kPlainShot, cast.frame);
  ASSERT_LT(laidFrame, kInvisibleShot);
  ASSERT_LT(kInvisibleShot, overFrame - creature_common::kInvisibleFading) << "taken as it wore off";
  ASSERT_LT(overFrame, kAfterShot);

  Frame ground, plain, invisible, after;
  ASSERT_NO_FATAL_FAILURE(Load("ground.png", ground));
  ASSERT_NO_FATAL_FAILURE(Load("plain.png", plain));
  ASSERT_NO_FATAL_FAILURE(Load("invisible.png", invisible));
  ASSERT_NO_FATAL_FAILURE(Load("after.png", after));
  for (const Frame* frame : {&plain, &invisible, &after})
    ASSERT_TRUE(AlikeIn(ground, *frame, kStill)) << "the camera moved";

  // The unicorn's pixels: where its plain picture is not the ground's.
  int body = 0, seeThrough = 0, unlikePlain = 0, unlikeGround = 0, plainAgain = 0;
  for (int y = kBody.top; y < kBody.bottom; ++y)
    for (int x = kBody.left; x < kBody.right; ++x) {
      const uint8_t *g = ground.At(x, y), *p = plain.At(x, y), *i = invisible.At(x, y), *a = after.At(x, y);
      if (Distance(p, g) < kUnlike) continue;
      ++body;
      seeThrough += Distance(i, g) < Distance(p, g);
      unlikePlain += Distance(i, p) >= kUnlike;
      unlikeGround += Distance(i, g) >= kUnlike;
      plainAgain += Distance(a, p) < Distance(a, g);
    }
  ASSERT_GT(body, 300) << "the unicorn is not where the cast was aimed";
  EXPECT_GT(seeThrough, body * 9 / 10) << seeThrough << " of " << body << " pixels of its body show the ground";
  EXPECT_GT(unlikePlain, body * 9 / 10) << "the invisible unicorn looks as it did";
  EXPECT_GT(unlikeGround, body / 4) << "nothing is left of it for its owner to see";
  // Standing, it moves a little (its head and legs): its picture after is mostly the one before.
  EXPECT_GT(plainAgain, body * 3 / 4) << "only " << plainAgain << " of " << body << " pixels are plain again";
}

#endif

}  // namespace
}  // namespace invisibility_road_test
