// The end screen of a campaign battle in the real program, led by a script on the forged data:
// in the first region's battle the east wall of the castle falls and its script awards 50
// experience; the battle is then won, and the victory screen lists that deed with its points,
// their sum and the total the script could have given. In another run the player's wizard is
// felled, and the defeat screen says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "forge/BattleEndLayouts.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MiniMenuArt.h"
#include "forge/SetupScreenLayouts.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace battle_end_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;

constexpr int kBattleEndScreen = 6;

// The end screen's widget rectangle at 800 x 600.
forge::LayoutRect TextRect(const forge::ScreenLayout& layout, int number) {
  for (const forge::Widget& widget : layout.Widgets())
    if (widget.kind == WidgetKind::kText && widget.number == number) return widget.rect800;
  ADD_FAILURE() << "no TEXT_" << number;
  return {};
}

class BattleEndRoad : public e2e::ProgramRoad {
 protected:
  // New Campaign, Go On into the first region's battle; its speeches are clicked away on the
  // scanner (where a click only moves the view); the script's command `how` decides the battle
  // at frame `decided`, and the end screen is saved once it is up.
  void Run(int decided, const std::string& how) {
    std::ostringstream road;
    road << "log screens.txt\n" << e2e::FirstCampaignBattleFromTheMenus(4242);
    road << decided << " battle " << how << "\n";
    // The end screen comes up 121 frames after the battle is decided.
    for (int frame = 60; frame < decided + 110; frame += 25) road << frame << " click 710 45\n";
    Play(road.str());
  }
  // The player quits the first region's battle from its mini menu, that many frames into it (the
  // speeches answered until then): the battle is lost as the end's countdown runs out.
  void Quit(int frame) {
    std::ostringstream road;
    road << "log screens.txt\n" << e2e::FirstCampaignBattleFromTheMenus(4242) << "on 2\n";
    for (int at = 10; at < frame; at += 10) road << at << " key RETURN\n";
    road << frame << " key ESCAPE\n"
         << frame + 10 << " click " << e2e::Point(forge::MiniMenuLayout(), WidgetKind::kTextButton, 4, true) << "\n";
    Play(road.str());
  }
  // Runs the road's lines, then saves the end screen once it is up.
  void Play(const std::string& lines) {
    SetPreference("MaxFramesPerSec", "100");  // the script counts frames: a quicker pace, the same road
    std::ofstream(dir_.File("road.txt")) << lines << "on " << kBattleEndScreen << "\n20 png end.png\n21 close\n";
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
    const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
    ASSERT_NE(std::find(ids.begin(), ids.end(), kBattleEndScreen), ids.end()) << ReadText(dir_.File("screens.txt"));
    int w = 0, h = 0;
    ASSERT_TRUE(testing_support::ReadStoredPng(dir_.File("end.png"), w, h, picture_));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
  }
  // The pixels of a text's colour (within a little) in a widget's rectangle.
  int TextPixels(const forge::LayoutRect& rect, int r, int g, int b) const {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        const uint8_t* p = &picture_[3 * (static_cast<size_t>(y) * 800 + static_cast<size_t>(x))];
        count += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60;
      }
    return count;
  }
  std::vector<uint8_t> picture_;
};

// The victory is declared before the wall falls: the battle goes on through the end's
// countdown, the wall falls in it, and the award is on the screen at its end.
TEST_F(BattleEndRoad, TheVictoryScreenListsTheScriptsAwardsTheirSumAndTheTotal) {
  Run(150, "won");
  KeepPicture("end.png", "battle_end_road_victory.png");
  const forge::ScreenLayout won = forge::BattleEndLayout(true);
  // TEXT_3 and TEXT_4: the first deed and its points (cream); TEXT_18 the sum (gold) and
  // TEXT_19 "/ " and the total (grey).
  EXPECT_GT(TextPixels(TextRect(won, 3), 244, 232, 200), 60) << "no deed";
  EXPECT_GT(TextPixels(TextRect(won, 4), 244, 232, 200), 10) << "no points";
  EXPECT_GT(TextPixels(TextRect(won, 18), 250, 214, 120), 10) << "no sum";
  EXPECT_GT(TextPixels(TextRect(won, 19), 200, 190, 170), 20) << "no total";
  // One deed only: Ysbail, in her hall, outlives the countdown, and the second row is empty.
  EXPECT_LT(TextPixels(TextRect(won, 5), 244, 232, 200), 5);
}

TEST_F(BattleEndRoad, AFelledWizardsDefeatScreenSaysWhy) {
  Run(45, "slain");  // at once, in the opening words: no other loss comes before the end
  KeepPicture("end.png", "battle_end_road_defeat.png");
  // TEXT_20: the battle-end message, in its rose colour.
  EXPECT_GT(TextPixels(TextRect(forge::BattleEndLayout(false), 20), 255, 180, 150), 60) << "no reason";
}

// The player leaves the field by the mini menu's Quit and Captain Bran, the first region's key
// character, falls to the enemy as the end's countdown runs: the defeat screen gives the reason
// given first, the player's leaving, as it does when no one falls after the Quit.
TEST_F(BattleEndRoad, QuitsDefeatScreenSaysThePlayerLeftThoughAKeyCharacterFallsAfter) {
  const forge::LayoutRect reason = TextRect(forge::BattleEndLayout(false), 20);
  ASSERT_NO_FATAL_FAILURE(Quit(100));  // the countdown over long before the enemy reaches Bran
  KeepPicture("end.png", "battle_end_road_quit.png");
  const std::vector<uint8_t> left = picture_;
  ASSERT_GT(TextPixels(reason, 255, 180, 150), 60) << "no reason";
  // The same battle again, from the data as forged (the first taught the computer players).
  testing_support::PlaceForgedData(dir_.Path());
  ASSERT_NO_FATAL_FAILURE(Quit(290));  // Bran falls some 30 frames after it
  KeepPicture("end.png", "battle_end_road_quit_bran_falls.png");
  int differing = 0;
  for (int y = reason.top; y < reason.bottom; ++y)
    for (int x = reason.left; x < reason.right; ++x) {
      const size_t at = 3 * (static_cast<size_t>(y) * 800 + static_cast<size_t>(x));
      differing += std::abs(left[at] - picture_[at]) + std::abs(left[at + 1] - picture_[at + 1]) +
                       std::abs(left[at + 2] - picture_[at + 2]) >
                   30;
    }
  EXPECT_LT(differing, 10) << "another reason than the player's leaving";
}

#endif

}  // namespace
}  // namespace battle_end_road_test
