// A scroll of lore and the spot icons in the real program, led by a script on the forged data:
// New Campaign, Go On into the first region's battle, its two speeches clicked away. The
// player's wizard walks onto the scroll the region's script lays beside it, picks it up, reads
// it from the strip of spells and items (the parchment unrolls with the scroll's heading and
// body) and clicks it away, the battle going on. The creatures sighted there stand as spot
// icons at the right edge: the pause greys them, the pointer resting on one shows its
// tooltip, and the battle running on brings them back bright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace story_scroll_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

// The sixth spot icon's square at 800 x 600 (the top of the second column), away from the
// edge where the pointer would scroll the view.
constexpr int kIconLeft = 728, kIconTop = 100, kIconSize = 36;
// The strip's button of the scroll: the wizard's five spells come first, then its items.
constexpr int kScrollButtonX = 572 - 48 * 5, kScrollButtonY = 572;
// The parchment of the story scroll at 800 x 600.
constexpr int kScrollLeft = 140, kScrollTop = 118, kScrollRight = 660, kScrollBottom = 482;

class StoryScrollRoad : public e2e::ProgramRoad {
 protected:
  // Runs the script's lines after the way into the first campaign battle; the speeches that
  // open it are clicked away by frame 85. The seed's battle leaves the wizard standing for a
  // while (in some the region's guards strike it down within seconds).
  void Play(const std::string& lines, int seed = 1) {
    SetPreference("MaxFramesPerSec", "100");  // the script counts frames: a quicker pace, the same road
    std::ostringstream road;
    road << "log screens.txt\n"
         << e2e::FirstCampaignBattleFromTheMenus(seed) << "60 click 710 45\n85 click 710 45\n"
         << lines;
    std::ofstream(dir_.File("road.txt")) << road.str();
    const int status = std::system(
        Program(e2e::ScriptedRoadVideo() + " SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt",
                "/win")
            .c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  }

  std::vector<uint8_t> Frame(const std::string& name) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), w, h, rgb)) << name;
    EXPECT_EQ(w, 800) << name;
    EXPECT_EQ(h, 600) << name;
    KeepPicture(name, "story_scroll_road_" + name);
    if (w != 800 || h != 600) rgb.assign(800 * 600 * 3, 0);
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
  static bool IsParchment(const uint8_t* p) { return p[0] > 170 && p[0] > p[2] + 30 && p[1] > 120; }
  static int Parchment(const std::vector<uint8_t>& rgb) {
    int count = 0;
    for (int y = kScrollTop; y < kScrollBottom; ++y)
      for (int x = kScrollLeft; x < kScrollRight; ++x) count += IsParchment(At(rgb, x, y));
    return count;
  }
};

// Dark pixels of text in a band of the parchment.
int TextPixels(const std::vector<uint8_t>& rgb, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = kScrollLeft + 20; x < kScrollLeft + 360; ++x) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * 800 + static_cast<size_t>(x))];
      count += p[0] < 110 && p[1] < 90;
    }
  return count;
}

TEST_F(StoryScrollRoad, TheWizardReadsTheScrollItPicksUpAndClicksItAway) {
  Play("120 walk own 1 0\n200 key TAB\n210 png strip.png\n211 click " + std::to_string(kScrollButtonX) + " " +
       std::to_string(kScrollButtonY) + "\n300 png scroll.png\n301 click 400 300\n380 png rolled.png\n" +
       "600 png later.png\n601 close\n");
  const std::vector<uint8_t> strip = Frame("strip.png"), scroll = Frame("scroll.png"), rolled = Frame("rolled.png");
  Frame("later.png");
  EXPECT_LT(Parchment(strip), 1000) << "a parchment before the scroll is read";
  EXPECT_GT(Parchment(scroll), (kScrollRight - kScrollLeft) * (kScrollBottom - kScrollTop) / 3) << "no parchment";
  // The heading's line and the body's lines below it.
  EXPECT_GT(TextPixels(scroll, kScrollTop + 26, kScrollTop + 54), 300) << "no heading";
  EXPECT_GT(TextPixels(scroll, kScrollTop + 56, kScrollTop + 160), 1000) << "no body";
  EXPECT_LT(Parchment(rolled), Parchment(scroll) / 4) << "the parchment stays";
  // The battle goes on: no end screen came, the last screen is the battle's.
  const std::vector<int> ids = e2e::ScreenIds(ReadText(dir_.File("screens.txt")));
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 21, 4, 2})) << ReadText(dir_.File("screens.txt"));
}

// The scroll read as the battle goes on: the army sent at Ysbail fells her, and the herald
// speaks (the battle pauses). The scroll stays as it was, readable, while the speech waits; once
// it is clicked away the herald's box comes up and is answered. The scroll stays open from frame
// 200 to 600, the army sent at her every 50 frames meanwhile: at the front end's seed 1 Ysbail
// falls near frame 424, midway through the reading (at seeds 3, 5 and 19 she falls at 512-540,
// late in it; at 2, 4, 7, 8, 11 and 12 not before frame 560). A change to the computer players'
// choices, to what the wizards know, or to the maps they fight on, moves her fall and may call for
// another seed: the road says so when she does not fall while the scroll is open.
TEST_F(StoryScrollRoad, TheHeraldWaitsForTheScrollToBeRolledUp) {
  constexpr int kRead = 200, kWaiting = 600;
  std::ostringstream lines;
  lines << "120 walk own 1 0\n150 key TAB\n160 click " << kScrollButtonX << " " << kScrollButtonY << "\n"
        << kRead << " png read.png\n";
  for (int frame = 100; frame < kWaiting; frame += 50) lines << frame << " attack own other\n";
  lines << kWaiting << " png waiting.png\n"
        << kWaiting + 1 << " click 400 300\n"
        << kWaiting + 80 << " png herald.png\n"
        << kWaiting + 81 << " key RETURN\n"
        << kWaiting + 160 << " png answered.png\n"
        << kWaiting + 161 << " close\n";
  Play(lines.str(), 1);
  // Ysbail's is the region's army 2 (the wanderers' army 0 has no wizard, Edric's is 1); the
  // battle's frames count from the frame its screen came on top in.
  const std::string log = ReadText(dir_.File("screens.txt"));
  const int fell = e2e::FrameWizardFell(ReadText(dir_.File("trace.txt")), "army2");
  ASSERT_GE(fell, 0) << "Ysbail never fell\n" << log;
  int arrival = -1;
  for (const auto& [frame, id] : e2e::ScreenLines(log))
    if (id == 2 && arrival < 0) arrival = frame;
  const int fellAt = arrival + fell - 1;
  std::printf("Ysbail fell at frame %d\n", fellAt);
  ASSERT_TRUE(fellAt > kRead && fellAt < kWaiting)
      << "Ysbail fell at frame " << fellAt << ", not while the scroll was open (read at " << kRead << ", rolled up at "
      << kWaiting + 1 << ")\n"
      << log;
  const std::vector<uint8_t> read = Frame("read.png"), waiting = Frame("waiting.png"), herald = Frame("herald.png"),
                             answered = Frame("answered.png");
  ASSERT_GT(TextPixels(read, kScrollTop + 56, kScrollTop + 160), 1000) << "the scroll is not read";
  // The pause's label at the top: the speech has begun.
  int paused = 0;
  for (int y = 16; y < 36; ++y)
    for (int x = 350; x < 460; ++x) paused += At(read, x, y)[0] != At(waiting, x, y)[0];
  EXPECT_GT(paused, 50) << "no speech began while the scroll was read";
  // The scroll's paper in its text rectangle, as it was before the speech (the map that shows
  // where the paper's top edge dips into the rectangle goes on changing with the battle).
  int changed = 0;
  for (int y = kScrollTop + 26; y < kScrollTop + 200; ++y)
    for (int x = kScrollLeft + 20; x < kScrollLeft + 360; ++x)
      changed += IsParchment(At(read, x, y)) && At(read, x, y)[0] != At(waiting, x, y)[0];
  EXPECT_LT(changed, 200) << "the scroll's text is covered while the speech waits";
  // The herald's box where the scroll was, and gone once answered.
  EXPECT_GT(Parchment(herald), 15000) << "no speech box once the scroll is rolled up";
  EXPECT_LT(Parchment(answered), 2000) << "the speech box stays";
  const std::vector<int> ids = e2e::ScreenIds(ReadText(dir_.File("screens.txt")));
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 21, 4, 2})) << ReadText(dir_.File("screens.txt"));
}

TEST_F(StoryScrollRoad, SpotIconsGreyInThePauseShowTheirTooltipAndComeBackBright) {
  const int x = kIconLeft + kIconSize / 2, y = kIconTop + kIconSize / 2;
  Play("120 png icons.png\n121 key P\n122 move " + std::to_string(x) + " " + std::to_string(y) +
       "\n131 png paused.png\n200 png hover.png\n201 key P\n211 png resumed.png\n212 close\n");
  const int r = kIconLeft + kIconSize, b = kIconTop + kIconSize;
  const std::vector<uint8_t> icons = Frame("icons.png"), paused = Frame("paused.png"), hover = Frame("hover.png"),
                             resumed = Frame("resumed.png");
  const long bright = Colour(icons, kIconLeft, kIconTop, r, b);
  EXPECT_GT(bright, kIconSize * kIconSize * 20) << "no spot icon in the square";
  EXPECT_LT(Colour(paused, kIconLeft, kIconTop, r, b), bright / 3) << "the icons are not greyed in the pause";
  EXPECT_GT(Colour(resumed, kIconLeft, kIconTop, r, b), bright / 2) << "the icons are not bright again";
  // The battle stands in the pause: what changed below the pointer is the tooltip's box.
  int changed = 0;
  for (int row = b + 2; row < b + 24; ++row)
    for (int column = 640; column < 800; ++column) changed += At(hover, column, row)[0] != At(paused, column, row)[0];
  EXPECT_GT(changed, 1000) << "no tooltip under the pointer";
}

#endif

}  // namespace
}  // namespace story_scroll_road_test
