// A game loaded by F3 over whatever runs (a quick battle, a campaign battle, the realm view) is the
// game it loads, as one loaded from the main menu is: a campaign battle ends on the campaign's
// end screen, a quick battle on its results and back to the quick battle menu, a campaign of the
// realm view shows its realm. And in the view above the panels, with the player's wizard fallen,
// the panel band comes back after the save and load screens, and a battle loaded so shows its
// map. Each road saves its game in a first run and loads it, by the player's keys, in a second
// one on a fresh copy of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CampaignBattleRoad.h"
#include "ProgramRoad.h"
#include "forge/BattleEndLayouts.h"
#include "forge/CampaignMenus.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MiniMenuArt.h"
#include "support/TestSupport.h"

namespace {

#ifdef VRASK_PROGRAM

using e2e::HoldsInOrder;
using e2e::kBattle;
using e2e::kBattleEnd;
using e2e::kLoadGame;
using e2e::kMainMenu;
using e2e::kRealmView;
using e2e::kRegionEntry;
using e2e::Point;
using forge::WidgetKind;

constexpr int kMiniMenu = 20, kQuickBattleMenu = 27, kResults = 31;

// The screens that came on top after the first load screen.
std::vector<int> AfterTheLoad(const std::vector<int>& ids) {
  const auto load = std::find(ids.begin(), ids.end(), kLoadGame);
  return load == ids.end() ? std::vector<int>{} : std::vector<int>(load + 1, ids.end());
}

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The share of a picture's rows [top, bottom) that is not black.
double LitShareOfRows(const std::vector<uint8_t>& rgb, int width, int top, int bottom) {
  if (rgb.size() < 3 * static_cast<size_t>(width) * bottom) return 0.0;  // no picture
  size_t lit = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x, ++all) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
      lit += p[0] + p[1] + p[2] > 30;
    }
  return all ? static_cast<double>(lit) / static_cast<double>(all) : 0.0;
}

// The rectangle [left, right) x [top, bottom) of a picture of the width given, row by row.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& rgb, int width, int left, int top, int right, int bottom) {
  std::vector<uint8_t> part;
  if (rgb.size() < 3 * static_cast<size_t>(width) * bottom) return part;  // no picture
  for (int y = top; y < bottom; ++y)
    part.insert(part.end(), rgb.begin() + 3 * (static_cast<ptrdiff_t>(y) * width + left),
                rgb.begin() + 3 * (static_cast<ptrdiff_t>(y) * width + right));
  return part;
}

// The share of the pixels of two pictures of one size that look the same.
double ShareAlike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0.0;
  size_t same = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3)
    same += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) < 24;
  return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

// The wizard's face at the right end of the panel band in 800x600: its portrait and the mana
// ring about it.
std::vector<uint8_t> FaceRing(const std::vector<uint8_t>& rgb) { return Cut(rgb, 800, 680, 460, 796, 600); }

// The first campaign battle's opening speeches, each waiting for a click, clicked away on the
// scanner (where a click only moves the view) once the battle is up.
const std::string kClickAwayTheOpeningWords = "on 2\n20 click 710 45\n45 click 710 45\n";

class LoadAnywhereRoad : public e2e::CampaignBattleRoad {
 protected:
  // The game a first run saved as "name", alone in the Save folder of a fresh copy of the data.
  void KeepOnly(const std::string& name) {
    const std::string path = dir_.File("Save/" + name + ".sav");
    ASSERT_TRUE(std::filesystem::exists(path)) << ScreenLog();
    const std::string game = testing_support::ReadText(path);
    testing_support::PlaceForgedData(dir_.Path());
    std::filesystem::create_directories(dir_.File("Save"));
    std::ofstream(path, std::ios::binary) << game;
  }
  // A road that went astray ends at this frame of the screen it counts from, not at the test's
  // time limit.
  static std::string GiveUpAfter(int frames) { return std::to_string(frames) + " close\n"; }
};

// The campaign's first battle, saved with F2 once its opening words are over, loaded with F3 in a
// quick battle: it is the campaign's battle again. Left to itself it is lost by play (Captain
// Bran, whom the campaign must keep, falls to Ysbail's creatures: the campaign's own end check,
// which a quick battle lacks), and its end countdown brings the campaign's defeat screen,
// and Continue ends the campaign at its first region: back to the main menu. Escape opens the
// campaign's mini menu, whose Quit ends the battle on the same screen. No results of a quick
// battle, no quick battle menu on the way.
// At the front end's seed 4 the battle loaded so is lost some 950 frames after the load, Bran
// slain and Ysbail standing. A loaded battle starts its computer players afresh, so it parts from
// the battle never saved: of the seeds 1-22, seven see the loaded battle end within the road's
// 4000 frames, four of them by Bran's fall with Ysbail standing. A change to the computer
// players' choices, or to the maps they fight on, may call for another seed.
TEST_F(LoadAnywhereRoad, ACampaignBattleLoadedDuringAQuickBattleEndsAsACampaignBattle) {
  constexpr int kCampaignSeed = 4, kGiveUp = 4000;
  Run(e2e::ToTheCampaignBattle(true, kCampaignSeed) + kClickAwayTheOpeningWords +
      e2e::SaveFrom(kBattle, 1, 150, "camp") + "10 close\n");
  ASSERT_NO_FATAL_FAILURE(KeepOnly("camp"));
  const forge::ScreenLayout defeat = forge::BattleEndLayout(false), mini = forge::MiniMenuLayout();
  struct Ending {
    const char* name;
    std::string play;            // from the loaded battle's arrival
    std::vector<int> afterLoad;  // the screens in order
  };
  const Ending endings[] = {
      {"fall", "", {kMainMenu, kRealmView, kBattle, kBattleEnd, kMainMenu}},
      {"quit",
       "60 key ESCAPE\non " + std::to_string(kMiniMenu) + "\n10 click " +
           Point(mini, WidgetKind::kTextButton, 4, true) + "\n",
       {kMainMenu, kRealmView, kBattle, kMiniMenu, kBattleEnd, kMainMenu}},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // The battle comes on top a second time as the load screen closes, and a third once the
    // loaded game is put on.
    Run("log screens.txt\n" + e2e::QuickBattleFromTheMenus(6) + e2e::LoadFrom(kBattle, 1, 100, "camp") +
        GiveUpAfter(kGiveUp) + "on 2 3\n" + ending.play + "on " + std::to_string(kBattleEnd) + "\n20 png end_" +
        ending.name + ".png\n30 click " + Point(defeat, WidgetKind::kTextButton, 1, true) + "\non 3 3\n10 close\n");
    const std::vector<int> after = AfterTheLoad(Screens());
    ASSERT_TRUE(Holds(after, kBattleEnd))
        << "no end screen within " << kGiveUp << " frames of the load: the loaded battle was not lost by "
        << (ending.play.empty() ? "Captain Bran's fall" : "the mini menu's Quit") << "\n"
        << ScreenLog();
    EXPECT_TRUE(HoldsInOrder(after, ending.afterLoad)) << ScreenLog();
    EXPECT_FALSE(Holds(after, kResults)) << ScreenLog();
    EXPECT_FALSE(Holds(after, kQuickBattleMenu)) << ScreenLog();
    const std::vector<uint8_t> end = Picture("end_" + std::string(ending.name) + ".png",
                                             "load_anywhere_campaign_end_" + std::string(ending.name) + ".png");
    EXPECT_FALSE(e2e::IsVictoryPicture(end, 800)) << "the end screen is not the defeat's";
  }
}

// A quick battle saved with F2 just after it began, loaded with F3 over a campaign battle and
// over the realm view: it is the quick battle again. Its computer wizards felled one by one by the
// script's blows, dealt as the player's army deals them (the road's subject is what follows the
// last one), it ends on its results with every player's row, and Leave Battle returns to the
// quick battle menu: no realm view, no region's entry after the load.
TEST_F(LoadAnywhereRoad, AQuickBattleLoadedOverACampaignEndsOnItsResultsAndGoesBackToItsMenu) {
  Run("log screens.txt\n" + e2e::QuickBattleFromTheMenus(6) + e2e::SaveFrom(kBattle, 1, 60, "quick") + "10 close\n");
  ASSERT_NO_FATAL_FAILURE(KeepOnly("quick"));
  std::string strikes;
  for (int frame = 10; frame < 400; frame += 50) strikes += std::to_string(frame) + " battle strike other\n";
  struct Over {
    const char* name;
    std::string road;  // to the load, and on to the loaded battle's arrival
  };
  const Over overs[] = {
      {"campaign_battle", e2e::ToTheCampaignBattle() + kClickAwayTheOpeningWords +
                              e2e::LoadFrom(kBattle, 1, 100, "quick") + GiveUpAfter(1500) + "on 2 3\n"},
      {"realm_view", "log screens.txt\n1 seed 4242\n4 click " +
                         Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, true) + "\n" +
                         e2e::LoadFrom(kRealmView, 1, 1, "quick") + GiveUpAfter(1500) + "on 2\n"},
  };
  for (const Over& over : overs) {
    SCOPED_TRACE(over.name);
    const std::string picture = std::string("results_over_") + over.name + ".png";
    const std::string errors = Run(over.road + strikes + e2e::LeaveTheResults(picture) + "on " +
                                   std::to_string(kQuickBattleMenu) + " 2\n10 close\n");
    const std::vector<int> after = AfterTheLoad(Screens());
    EXPECT_TRUE(HoldsInOrder(after, {kMainMenu, kQuickBattleMenu, kBattle, kResults, kQuickBattleMenu})) << ScreenLog();
    EXPECT_FALSE(Holds(after, kRealmView)) << ScreenLog();
    EXPECT_FALSE(Holds(after, kRegionEntry)) << ScreenLog();
    // Every player's row: the four named players with their kills, deaths and scores.
    const std::string rows = e2e::LastResults(errors);
    EXPECT_EQ(e2e::ResultsRows(rows), 4) << rows;
    EXPECT_EQ(rows.find("No Player"), std::string::npos) << rows;
    const std::vector<uint8_t> shown = Picture(picture, "load_anywhere_" + picture);
    if (shown.size() != 800u * 600 * 3) continue;  // told by Picture
    for (int row = 0; row < 4; ++row)
      EXPECT_GT(e2e::PictureSpread(std::vector<uint8_t>(shown.begin() + 3 * 800 * (170 + 86 * row),
                                                        shown.begin() + 3 * 800 * (230 + 86 * row))),
                500.0)
          << "row " << row;
  }
}

// The campaign's realm view after its first region was won (the battle decided by the script:
// the road's subject is the realm that follows), saved with F2, loaded with F3 during a quick
// battle: the realm view comes back, showing the realm as it was saved, not the quick battle
// menu.
TEST_F(LoadAnywhereRoad, ACampaignOfTheRealmViewLoadedDuringAQuickBattleShowsItsRealm) {
  Run(e2e::ToTheCampaignBattle() + "on 2\n30 battle won\n" + e2e::AtTheBattleEnd("won.png") +
      "on 4 3\n25 png realm_saved.png\n" + e2e::SaveFromTheRealm(3, 30, "realm") + "10 close\n");
  const std::vector<uint8_t> saved = Picture("realm_saved.png", "load_anywhere_realm_saved.png");
  ASSERT_NO_FATAL_FAILURE(KeepOnly("realm"));
  Run("log screens.txt\n" + e2e::QuickBattleFromTheMenus(6) + e2e::LoadFrom(kBattle, 1, 100, "realm") +
      GiveUpAfter(600) + "on 4\n25 png realm_loaded.png\n30 close\n");
  const std::vector<int> after = AfterTheLoad(Screens());
  EXPECT_TRUE(HoldsInOrder(after, {kMainMenu, kRealmView})) << ScreenLog();
  EXPECT_FALSE(Holds(after, kQuickBattleMenu)) << ScreenLog();
  const std::vector<uint8_t> loaded = Picture("realm_loaded.png", "load_anywhere_realm_loaded.png");
  EXPECT_TRUE(e2e::MostlyAlike(saved, loaded)) << "the loaded realm view differs from the saved one";
}

// A campaign battle saved inside its end countdown (its victory decided by the script: the road's
// subject is what the saved game keeps of it), loaded from the main menu by a fresh run: the
// countdown goes on to the victory screen, as the battle never saved would have.
TEST_F(LoadAnywhereRoad, ABattleSavedAfterItsEndWasDecidedEndsWhenLoaded) {
  Run(e2e::ToTheCampaignBattle() + kClickAwayTheOpeningWords + "60 battle won\n" +
      e2e::SaveFrom(kBattle, 1, 80, "decided") + "5 close\n");
  ASSERT_NO_FATAL_FAILURE(KeepOnly("decided"));
  Run("log screens.txt\n4 click " + Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 2, true) + "\non " +
      std::to_string(kLoadGame) + "\n10 click " + Point(forge::LoadGameLayout(), WidgetKind::kTextButton, 1, true) +
      "\n" + GiveUpAfter(1000) + "on " + std::to_string(kBattleEnd) + "\n20 png won_loaded.png\n30 close\n");
  EXPECT_TRUE(HoldsInOrder(Screens(), {kMainMenu, kLoadGame, kMainMenu, kRealmView, kBattle, kBattleEnd}))
      << ScreenLog();
  // Within the rest of its countdown, not the whole 120 frames of a new one.
  EXPECT_LT(FrameOn(kBattleEnd) - FrameOn(kBattle), 120) << ScreenLog();
  EXPECT_TRUE(e2e::IsVictoryPicture(Picture("won_loaded.png", "load_anywhere_won_loaded.png"), 800))
      << "the end screen is not the victory's";
}

// The battle view above the panels, a quick battle whose player's wizard has fallen (the script's
// blow: the road's subject is what the view shows after): the panel band of the frame after the
// save screen of F2 and after the load screen of F3 (which loads the game just saved) holds the
// panels, not black, and the face ring shows the fallen wizard's face as it did before the save
// (the pointer, moved off it, in none of the pictures).
// Loaded from the main menu by a fresh run, the battle shows its map and its panel band as they
// were saved, the face ring with them.
TEST_F(LoadAnywhereRoad, TheScreensOverABattleWhoseWizardFellLeaveItsPanelsAndMap) {
  SetPreference("WindowSize", "1");
  Run("log screens.txt\n" + e2e::QuickBattleFromTheMenus(6) +
      "on 2\n60 battle slain\n240 move 400 300\n250 png before_save.png\n" + e2e::SaveFrom(kBattle, 1, 300, "fallen") +
      "40 png after_save.png\n" + e2e::LoadFrom(kBattle, 2, 50, "fallen") + GiveUpAfter(600) +
      "on 2 4\n40 png after_load.png\n50 close\n");
  const std::vector<uint8_t> before = Picture("before_save.png", "load_anywhere_fallen_before_save.png");
  std::vector<uint8_t> loadedInPlace;
  for (const char* name : {"after_save.png", "after_load.png"}) {
    const std::vector<uint8_t> frame = Picture(name, std::string("load_anywhere_fallen_") + name);
    EXPECT_GT(LitShareOfRows(frame, 800, 460, 600), 0.9) << name << ": the panel band is black";
    EXPECT_GT(LitShareOfRows(frame, 800, 0, 460), 0.5) << name << ": the map is black";
    EXPECT_GT(ShareAlike(FaceRing(before), FaceRing(frame)), 0.99) << name << ": the face ring is not the one saved";
    loadedInPlace = frame;
  }
  ASSERT_NO_FATAL_FAILURE(KeepOnly("fallen"));
  SetPreference("WindowSize", "1");
  Run("log screens.txt\n4 click " + Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 2, true) + "\non " +
      std::to_string(kLoadGame) + "\n10 click " + Point(forge::LoadGameLayout(), WidgetKind::kTextButton, 1, true) +
      "\non 2\n" + GiveUpAfter(400) + "40 png loaded_fallen.png\n50 close\n");
  EXPECT_TRUE(HoldsInOrder(Screens(), {kMainMenu, kLoadGame, kMainMenu, kQuickBattleMenu, kBattle})) << ScreenLog();
  const std::vector<uint8_t> loaded = Picture("loaded_fallen.png", "load_anywhere_loaded_fallen.png");
  EXPECT_GT(LitShareOfRows(loaded, 800, 460, 600), 0.9) << "the loaded battle's panel band is black";
  EXPECT_GT(ShareAlike(FaceRing(before), FaceRing(loaded)), 0.99)
      << "the loaded battle's face ring is not the one saved";
  // The view looks where it looked when the game was saved, over the map as far as it had been
  // explored: as the same save loaded over the battle showed it, as many frames after its load
  // (not as the saving run went on: a load starts the computer players afresh, and their
  // creatures walk other ways).
  EXPECT_GT(LitShareOfRows(loaded, 800, 0, 460), 0.5) << "the loaded battle's map is black";
  if (loadedInPlace.size() == loaded.size() && !loadedInPlace.empty()) {
    const size_t band = 3u * 800 * 460;
    EXPECT_TRUE(e2e::MostlyAlike(std::vector<uint8_t>(loadedInPlace.begin(), loadedInPlace.begin() + band),
                                 std::vector<uint8_t>(loaded.begin(), loaded.begin() + band)))
        << "the loaded battle's view is not the saved one's";
  }
}

#endif

}  // namespace
