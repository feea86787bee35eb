// A scroll of lore and the spot icons in the real program, led by a script on the forged data:
// New Campaign, Go On into the first region's battle, its speeches clicked away on the scanner.
// The creatures sighted there stand as spot icons at the right edge: the pause greys them and
// the battle running on brings them back bright, and the pointer resting on one shows its
// tooltip. Then the player's wizard walks onto the scroll its script lays beside it, picks it
// up, reads it from the strip of spells and items (the parchment unrolls with the scroll's
// heading and body) and clicks it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

// The first spot icon's square at 800 x 600, and the strip's first row of buttons.
constexpr int kIconLeft = 764, kIconTop = 100, kIconSize = 36;
constexpr int kStripFirstX = 572, kStripY = 572, kStripStep = 48, kStripRow = 12;
// The parchment of the story scroll at 800 x 600.
constexpr int kScrollLeft = 140, kScrollTop = 118, kScrollRight = 660, kScrollBottom = 482;

class StoryScrollRoad : public e2e::ProgramRoad {
 protected:
  void SetUp() override {
    SetPreference("MaxFramesPerSec", "100");  // the script counts frames: a quicker pace, the same road
    std::ostringstream road;
    road << "log screens.txt\n" << e2e::FirstCampaignBattleFromTheMenus(4242);
    for (int frame = 60; frame <= 160; frame += 25) road << frame << " click 710 45\n";
    road << "175 png icons.png\n176 key P\n186 png paused.png\n187 key P\n197 png resumed.png\n"
         << "198 move " << kIconLeft + kIconSize / 2 << " " << kIconTop + kIconSize / 2 << "\n"
         << "270 png hover.png\n271 move 400 300\n"
         << "280 walk own 1 0\n340 png picked.png\n341 key TAB\n";
    // Every button of the strip's first row in turn: the spells are only chosen, the scroll
    // (the last entry, picked up last) is read.
    for (int i = 0; i < kStripRow; ++i)
      road << 350 + 4 * i << " click " << kStripFirstX - kStripStep * i << " " << kStripY << "\n";
    road << "440 png scroll.png\n441 click 400 300\n520 png rolled.png\n521 close\n";
    std::ofstream(dir_.File("road.txt")) << road.str();
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win", 240).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  }

  std::vector<uint8_t> Frame(const std::string& name) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), w, h, rgb)) << name;
    EXPECT_EQ(w, 800) << name;
    EXPECT_EQ(h, 600) << name;
    KeepPicture(name, "story_scroll_road_" + name);
    return rgb;
  }
  static const uint8_t* At(const std::vector<uint8_t>& rgb, int x, int y) {
    return &rgb[3 * (static_cast<size_t>(y) * 800 + static_cast<size_t>(x))];
  }
  // The colour in a rectangle: the sum of each pixel's spread between its channels.
  static long Colour(const std::vector<uint8_t>& rgb, int left, int top, int right, int bottom) {
    long sum = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = At(rgb, x, y);
        sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      }
    return sum;
  }
  static int Parchment(const std::vector<uint8_t>& rgb) {
    int count = 0;
    for (int y = kScrollTop; y < kScrollBottom; ++y)
      for (int x = kScrollLeft; x < kScrollRight; ++x) {
        const uint8_t* p = At(rgb, x, y);
        count += p[0] > 170 && p[0] > p[2] + 30 && p[1] > 120;
      }
    return count;
  }
};

TEST_F(StoryScrollRoad, SpotIconsGreyInThePauseAndTheWizardReadsTheScrollItPicksUp) {
  const int r = kIconLeft + kIconSize, b = kIconTop + kIconSize;
  const std::vector<uint8_t> icons = Frame("icons.png"), paused = Frame("paused.png"), resumed = Frame("resumed.png");
  const long bright = Colour(icons, kIconLeft, kIconTop, r, b);
  EXPECT_GT(bright, kIconSize * kIconSize * 20) << "no spot icon in the first square";
  EXPECT_LT(Colour(paused, kIconLeft, kIconTop, r, b), bright / 3) << "the icons are not greyed in the pause";
  EXPECT_GT(Colour(resumed, kIconLeft, kIconTop, r, b), bright / 2) << "the icons are not bright again";
  // The tooltip lies below the pointer: the frame differs from the one before there.
  const std::vector<uint8_t> hover = Frame("hover.png");
  int changed = 0;
  for (int y = b + 20; y < b + 60; ++y)
    for (int x = 560; x < 800; ++x) changed += At(hover, x, y)[0] != At(resumed, x, y)[0];
  EXPECT_GT(changed, 1000) << "no tooltip under the pointer";

  Frame("picked.png");
  const std::vector<uint8_t> scroll = Frame("scroll.png"), rolled = Frame("rolled.png");
  EXPECT_GT(Parchment(scroll), (kScrollRight - kScrollLeft) * (kScrollBottom - kScrollTop) / 3) << "no parchment";
  EXPECT_LT(Parchment(rolled), Parchment(scroll) / 4) << "the parchment stays";
}

#endif

}  // namespace
