// The campaign's road in the real program, at both resolutions. Led by a script with no display:
// New Campaign opens the realm view, which opens the first region's entry at once (its guardian
// waits there); Go On enters the battle, which the player wins with the orders a player gives
// and nothing else (the speeches answered, the army sent at Ysbail, Edric sent onto the portal
// that opens once she has fallen, the camera following him); the victory screen shows the
// battle's awards and their sum; Continue returns to the realm view with the guardian's region
// taken and its neighbours open; the game is saved and the character screen shows the
// experience won. A neighbour's region is then opened and marched on, its battle is lost when
// its portal closes before Edric goes through it, and the marker walks back. The screens come in
// order, the saved game holds the victory, and a second run from the same data goes the same way.
// Then the road in a real window on the virtual X display, worked with xdotool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignBattleRoad.h"
#include "ProgramRoad.h"
#include "XScreen.h"
#include "forge/BattleEndLayouts.h"
#include "forge/CampaignMenus.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MoorlandRealm.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace campaign_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::BattlePlay;
using e2e::kBattle;
using e2e::kBattleEnd;
using e2e::kCharacterScreen;
using e2e::kMainMenu;
using e2e::kRealmView;
using e2e::kRegionEntry;
using e2e::kSaveGame;
using e2e::Point;
using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;

constexpr int kTutorialBoxes = 4;
constexpr int kEdric = 0;  // the player's wizard, wizard 0 of the realm
constexpr int kPictureEvery = 50;

// A point at 800 x 600, at the resolution asked for.
std::string Scaled(int x, int y, bool highRes) {
  if (!highRes) {
    x = x * 640 / 800;
    y = y * 480 / 600;
  }
  return std::to_string(x) + " " + std::to_string(y);
}

// A region's point on the screen: just below its flag.
std::string RegionPoint(int region, bool highRes) {
  return Scaled(forge::Moorland().flagPoints[region - 1].x, forge::Moorland().flagPoints[region - 1].y + 16, highRes);
}

// The realm view's character button: the third of the four at the top right.
std::string CharacterButton(bool highRes) { return highRes ? "668 28" : "508 28"; }

// The set-up records the program reported, in order.
std::vector<std::string> SetUpRecords(const std::string& stderrText) {
  std::vector<std::string> records;
  std::istringstream lines(stderrText);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("battle set-up:", 0) == 0) records.push_back(line);
  return records;
}

int PixelsLike(const std::vector<uint8_t>& rgb, bool (*test)(const uint8_t*)) {
  int count = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += test(&rgb[i]);
  return count;
}

bool RoadDot(const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] < 40; }
bool LitBorder(const uint8_t* p) { return p[0] > 235 && p[1] > 200 && p[1] < 240 && p[2] > 100 && p[2] < 150; }
bool Parchment(const uint8_t* p) {
  return p[0] > 220 && p[1] > 195 && p[1] < 230 && p[2] > 150 && p[2] < 195 && p[0] > p[2] + 40;
}

// The front end's seed of the campaign roads. With the player's orders of the roads (the army
// sent at Ysbail, Edric onto the portal) seed 1 wins the first region's battle near its 515th
// frame; of the seeds 1, 2, 3, 7 and 4242, seeds 2 and 3 win it too (near frames 930 and 1160),
// while at 7 and 4242 Captain Bran falls and the battle is lost.
constexpr int kRoadSeed = 1;

class CampaignRoad : public e2e::CampaignBattleRoad {
 protected:
  // The road's script; with pictures, the frames it saves are named after the tag (without,
  // the battles are not drawn).
  static std::string Road(bool highRes, const std::string& tag, bool pictures) {
    auto png = [&](int frame, const std::string& name) {
      return pictures ? std::to_string(frame) + " png " + tag + "_" + name + "\n" : std::string();
    };
    const forge::ScreenLayout region = forge::RegionEntryLayout();
    std::ostringstream road;
    road << "log screens.txt\n1 seed " << kRoadSeed << "\n"
         << png(3, "main.png") << "4 click " << Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, highRes)
         << "\non " << kRegionEntry << "\n"
         << png(15, "region1.png") << "16 click " << Point(region, WidgetKind::kTextButton, 1, highRes) << "\n";
    // The first battle, the player's orders alone: the wizard selected and followed, the army
    // sent at Ysbail once she stands, Edric onto the portal once it opens.
    BattlePlay first;
    first.attack = true;
    first.toPortal = true;
    if (pictures) first.pictures = tag + "_battle";
    road << e2e::CampaignBattleOrders(first) << png(9, "battle.png") << "12 key w\n13 key t\n"
         << e2e::AtTheBattleEnd(tag + "_won.png", 1, highRes);
    // The realm: the tutorial's boxes clicked away, a neighbour's border lit, the game saved.
    road << "on " << kRealmView << " 3\n" << png(10, "tutorial.png");
    for (int box = 0; box < kTutorialBoxes; ++box) road << 11 + 5 * box << " click " << RegionPoint(5, highRes) << "\n";
    road << "31 move " << RegionPoint(2, highRes) << "\n"
         << png(41, "hover.png") << e2e::SaveFromTheRealm(3, 50, "won", highRes);
    // The character screen, with the experience won; Cancel.
    road << "10 click " << CharacterButton(highRes) << "\non " << kCharacterScreen << "\n"
         << png(15, "character.png") << "20 click "
         << Point(forge::CharacterScreenLayout(), WidgetKind::kTextButton, 2, highRes) << "\n";
    // The neighbour's region opened and marched on; its battle ends in defeat as its portal closes.
    road << "on " << kRealmView << " 5\n10 click " << RegionPoint(2, highRes) << "\non " << kRegionEntry << " 2\n"
         << png(15, "region2.png") << "16 click " << Point(region, WidgetKind::kTextButton, 1, highRes) << "\n"
         << "on " << kRealmView << " 6\n"
         << png(25, "walk.png");
    BattlePlay second;
    second.strike = true;
    road << e2e::CampaignBattleOrders(second, 2) << png(9, "battle2.png")
         << e2e::AtTheBattleEnd(tag + "_lost.png", 2, highRes);
    road << "on " << kRealmView << " 7\n" << png(30, "back.png") << png(120, "home.png") << "130 close\n";
    return road.str();
  }

  void CheckRoad(const std::string& tag, int width, int height) {
    // Main menu; the realm view, which at once opens region 1's entry; Go On: the view for the
    // frame that enters the battle; the victory screen, the battle for the frame it leaves, the
    // view; the save screen and the view; the character screen and the view; the neighbour's
    // entry, the view, that battle, the defeat screen, the battle, the view again.
    const std::vector<int> expected = {kMainMenu,        kRealmView, kRegionEntry, kRealmView, kBattle,
                                       kBattleEnd,       kBattle,    kRealmView,   kSaveGame,  kRealmView,
                                       kCharacterScreen, kRealmView, kRegionEntry, kRealmView, kBattle,
                                       kBattleEnd,       kBattle,    kRealmView};
    ASSERT_EQ(Screens(), expected) << ScreenLog();
    const int battleFrames = FrameOn(kBattleEnd) - FrameOn(kBattle);
    std::printf("region 1 won by the player's orders: the battle ran %d frames\n", battleFrames);

    const std::string keep = "campaign_road_" + tag + "_";
    EXPECT_TRUE(e2e::IsVictoryPicture(Picture(tag + "_won.png", keep + "won.png", width, height), width));
    EXPECT_FALSE(e2e::IsVictoryPicture(Picture(tag + "_lost.png", keep + "lost.png", width, height), width));
    // The battle's pictures, to the one before its end screen: Ysbail's fall, the portal and
    // Edric going through it.
    for (int frame = kPictureEvery; frame < battleFrames; frame += kPictureEvery)
      Picture(tag + "_battle_" + std::to_string(frame) + ".png", keep + "battle_" + std::to_string(frame) + ".png",
              width, height);

    // Each battle opens with its region's script: the parchment of a speech box over the map,
    // and the block of the select bar and the wizard's face at the bottom right, between whose
    // buttons, gauges and portrait the map shows through, as in every battle.
    for (const char* battle : {"battle.png", "battle2.png"}) {
      const std::vector<uint8_t> frame = Picture(tag + "_" + battle, keep + battle, width, height);
      EXPECT_GT(PixelsLike(frame, Parchment), width * height / 20) << battle << ": no speech box";
      const int left = width - 204, top = height - 140;
      int black = 0;
      for (int y = top; y < height; ++y)
        for (int x = left; x < width; ++x) {
          const uint8_t* p = &frame[3 * (static_cast<size_t>(y) * width + x)];
          black += p[0] + p[1] + p[2] < 24;
        }
      EXPECT_LT(black, 204 * 140 / 10) << battle << ": a black box behind the select bar and the face";
    }
    // The map, with the player's region taken (blue flag) and the dots of its roads (yellow);
    // the border of the neighbour the victory opened lights up under the pointer.
    EXPECT_GT(PixelsLike(Picture(tag + "_tutorial.png", keep + "tutorial.png", width, height), RoadDot), 20)
        << "no road dots";
    EXPECT_GT(PixelsLike(Picture(tag + "_hover.png", keep + "hover.png", width, height), LitBorder), 200)
        << "no lit border: region 2 is not open";
    EXPECT_GT(PixelsLike(Picture(tag + "_walk.png", keep + "walk.png", width, height), RoadDot), 20)
        << "the roads of the region walked from";
    for (const char* step : {"main", "region1", "character", "region2", "back", "home"})
      Picture(tag + "_" + step + ".png", keep + step + ".png", width, height);

    // The victory reached the realm: region 1 is the player's and complete, its awards are the
    // wizard's experience (the character screen's), one victory more toward its rank.
    e2e::SavedCampaign saved;
    ASSERT_NO_FATAL_FAILURE(ReadSaved("won", saved));
    EXPECT_EQ(saved.realm.OwnerOf(1), kEdric);
    EXPECT_NE(saved.realm.OwnerOf(2), kEdric);
    EXPECT_TRUE(saved.RegionCompleted(1));
    const CWizard* edric = saved.Wizard("Edric");
    ASSERT_NE(edric, nullptr);
    EXPECT_GT(edric->experience, 0);
    EXPECT_EQ(edric->rankCounter, 1);
  }
};

TEST_F(CampaignRoad, TheFirstRegionWonByThePlayersOrdersThenANeighboursBattleLostWalksTheWizardBack) {
  const std::string first = Run(Road(true, "800", true));
  CheckRoad("800", 800, 600);
  const std::vector<std::string> records = SetUpRecords(first);
  ASSERT_EQ(records.size(), 2u) << first;
  EXPECT_NE(records[0].find("region 1 "), std::string::npos);
  EXPECT_NE(records[1].find("region 2 "), std::string::npos);
  EXPECT_NE(records[0].find("players 1 local army 0"), std::string::npos);
  const std::vector<int> screens = Screens();

  // Again from the forged data as it was, with no pictures (the battles not drawn): the first
  // road's battles taught the computer players (their experience is processed, and the realm's
  // next seeds drawn, after each battle). One seed, one road: the same set-up records and the
  // same screens, the first battle a victory and the second a defeat again.
  testing_support::PlaceForgedData(dir_.Path());
  const std::string second = Run(Road(true, "800", false));
  EXPECT_EQ(SetUpRecords(second), records) << "one seed, one set-up record";
  EXPECT_EQ(Screens(), screens);
  e2e::SavedCampaign saved;
  ASSERT_NO_FATAL_FAILURE(ReadSaved("won", saved));
  EXPECT_EQ(saved.realm.OwnerOf(1), kEdric);
}

TEST_F(CampaignRoad, AtTheLowResolutionToo) {
  Run(Road(false, "640", true), true);
  CheckRoad("640", 640, 480);
}

// After a campaign whose first region was won, the mini menu's Quit and the main menu's New
// Campaign start the realm anew, as the program's first New Campaign did: region 1's battle
// brings Ysbail in again once its opening words are answered, and the player's wizard has none
// of the last campaign's experience and victories. The second battle is saved with F2 while it
// runs, and the game it saves tells.
TEST_F(CampaignRoad, ANewCampaignAfterTheFirstRegionWonBringsYsbailInAgain) {
  constexpr int kMiniMenu = 20;
  BattlePlay first;
  first.attack = true;
  first.toPortal = true;
  std::ostringstream road;
  road << e2e::ToTheCampaignBattle(true, kRoadSeed) << e2e::CampaignBattleOrders(first)
       << e2e::AtTheBattleEnd("won.png") << "on " << kRealmView << " 3\n20 key ESCAPE\non " << kMiniMenu
       << "\n10 click " << Point(forge::MiniMenuLayout(), WidgetKind::kTextButton, 4, true) << "\non " << kMainMenu
       << " 2\n5 seed " << kRoadSeed << "\n10 click "
       << Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, true) << "\non " << kRegionEntry << " 2\n10 click "
       << Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, true) << "\non " << kBattle << " "
       << e2e::BattleArrival(2) << "\n";
  // The speeches answered, nothing else: Ysbail stands in her hall.
  for (int frame = 10; frame < 300; frame += 10) road << frame << " key RETURN\n";
  road << e2e::SaveFrom(kBattle, e2e::BattleArrival(2), 300, "again") << "10 png again.png\n20 close\n";
  Run(road.str());
  const std::vector<int> screens = Screens();
  ASSERT_GE(screens.size(), 8u) << ScreenLog();
  const std::vector<int> firstCampaign(screens.begin(), screens.begin() + 8);
  EXPECT_EQ(firstCampaign, (std::vector<int>{kMainMenu, kRealmView, kRegionEntry, kRealmView, kBattle, kBattleEnd,
                                             kBattle, kRealmView}))
      << ScreenLog();
  ASSERT_TRUE(e2e::IsVictoryPicture(Picture("won.png", "new_campaign_first_won.png"), 800)) << "region 1 not won";
  Picture("again.png", "new_campaign_again.png");
  ASSERT_EQ(std::count(screens.begin(), screens.end(), kSaveGame), 1) << ScreenLog();

  e2e::SavedCampaign saved;
  ASSERT_NO_FATAL_FAILURE(ReadSaved("again", saved));
  EXPECT_EQ(saved.CharacterState("Ysbail"), kActorAliveInBattle) << "Ysbail was not brought in";
  EXPECT_EQ(saved.CharacterState("Captain Bran"), kActorAliveInBattle);
  EXPECT_FALSE(saved.characters.RegionSet(1)) << "region 1 complete from the last campaign";
  EXPECT_NE(saved.realm.OwnerOf(1), kEdric);
  const CWizard* edric = saved.Wizard("Edric");
  ASSERT_NE(edric, nullptr);
  EXPECT_EQ(edric->experience, 0);
  EXPECT_EQ(edric->rankCounter, 0);
}

// The Moorland held by Gwyndor alone, region 7 the realm's last, where Edric stands with him: the
// realm start file of a campaign at its last battle, whose victory hands every region to the
// player (the road's subject is the realm's end, not the road to it).
void GwyndorHoldsTheWholeIsland(const std::string& path) {
  std::ostringstream realm;
  realm << "[GENERAL]\ncurrentRealmName=Moorland\nwizardCount=2\nregionCount=" << forge::kMoorlandRegions
        << "\nplayerWizard1=0\nlastRegion=" << forge::kMoorlandLastRegion << "\nnextRealm=\n";
  const int wizards[2] = {0, 5};  // Edric and Gwyndor, as the forged realm numbers their flags
  for (int w = 0; w < 2; ++w)
    realm << "[WIZARD_0" << w << "]\nwizardName=" << forge::MoorlandWizards()[wizards[w]].name
          << "\nwizardFlag=" << wizards[w] << "\nwizardLocation=" << forge::kMoorlandLastRegion
          << "\nwizardIcon=" << wizards[w] << "\nwizardMovement_oldRegion=" << forge::kMoorlandLastRegion << "\n";
  realm << "[REGION_INFO]\n";
  for (int r = 0; r < forge::kMoorlandRegions; ++r) realm << "regionOwner_0" << r << "=1\n";
  std::ofstream(path) << realm.str();
}

// The pixels of a picture that are not black.
int LitPixels(const std::vector<uint8_t>& rgb) {
  return PixelsLike(rgb, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 48; });
}

// The pixels of Edric's flag colour about a region's flag point.
int PlayersFlagAt(const std::vector<uint8_t>& rgb, int region) {
  const forge::MoorlandWizard& edric = forge::MoorlandWizards()[kEdric];
  const int fx = forge::Moorland().flagPoints[region - 1].x, fy = forge::Moorland().flagPoints[region - 1].y;
  int count = 0;
  for (int y = std::max(0, fy - 40); y < std::min(600, fy + 10); ++y)
    for (int x = std::max(0, fx - 25); x < std::min(800, fx + 25); ++x) {
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * 800 + x)];
      count +=
          std::abs(p[0] - edric.colour[0]) + std::abs(p[1] - edric.colour[1]) + std::abs(p[2] - edric.colour[2]) < 60;
    }
  return count;
}

// After the realm's last region is won the realm view goes on showing the realm, every region
// the player's: the same after the game saved there is loaded by another run. The last battle
// is decided by the region's own ending, its enemy wizard felled by a blow as a creature's and
// Edric sent through the portal (the road's subject is what comes after the victory).
TEST_F(CampaignRoad, AfterTheRealmsLastRegionTheRealmViewShowsTheRealmWonAndSoDoesTheGameSavedThere) {
  GwyndorHoldsTheWholeIsland(dir_.File("realms/moorland/realmview.cfg"));
  BattlePlay last;
  last.strike = true;
  last.toPortal = true;
  std::ostringstream road;
  road << e2e::ToTheCampaignBattle() << e2e::CampaignBattleOrders(last) << e2e::AtTheBattleEnd("won.png") << "on "
       << kRealmView << " 3\n";
  for (int box = 0; box < kTutorialBoxes; ++box) road << 11 + 5 * box << " click " << RegionPoint(5, true) << "\n";
  road << "31 move " << RegionPoint(2, true) << "\n41 png end.png\n"
       << e2e::SaveFromTheRealm(3, 50, "end") << "20 png saved.png\n30 close\n";
  Run(road.str());
  const std::vector<int> expected = {kMainMenu,  kRealmView, kRegionEntry, kRealmView, kBattle,
                                     kBattleEnd, kBattle,    kRealmView,   kSaveGame,  kRealmView};
  ASSERT_EQ(Screens(), expected) << ScreenLog();
  EXPECT_TRUE(e2e::IsVictoryPicture(Picture("won.png", "realm_end_won.png"), 800)) << "not the victory screen";
  e2e::SavedCampaign saved;
  ASSERT_NO_FATAL_FAILURE(ReadSaved("end", saved));
  for (int r = 1; r <= forge::kMoorlandRegions; ++r) EXPECT_EQ(saved.realm.OwnerOf(r), kEdric) << "region " << r;

  // Another run loads the game saved there from the main menu.
  std::ostringstream load;
  load << "log screens.txt\n4 click " << Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 2, true) << "\non 15\n"
       << "20 click " << Point(forge::LoadGameLayout(), WidgetKind::kTextButton, 1, true) << "\non " << kRealmView
       << "\n20 move " << RegionPoint(2, true) << "\n30 png loaded.png\n31 close\n";
  Run(load.str());
  ASSERT_EQ(Screens(), (std::vector<int>{kMainMenu, 15, kMainMenu, kRealmView})) << ScreenLog();

  for (const char* name : {"end.png", "saved.png", "loaded.png"}) {
    const std::vector<uint8_t> realm = Picture(name, std::string("realm_end_") + name);
    if (realm.size() != 800u * 600 * 3) continue;
    EXPECT_GT(LitPixels(realm), 800 * 600 * 9 / 10) << name << ": the realm view is black";
    EXPECT_GT(PixelsLike(realm, RoadDot), 20) << name << ": no road dots";
    EXPECT_GT(PixelsLike(realm, LitBorder), 200) << name << ": no lit border under the pointer";
    for (int r = 1; r <= forge::kMoorlandRegions; ++r)
      EXPECT_GT(PlayersFlagAt(realm, r), 20) << name << ": no flag of the player's in region " << r;
  }
}

// The road in a real window on the virtual X display: the menus, the end screen and the realm
// view are worked with xdotool, each clicked once it has settled (faded in and drawn), and the
// realm view's steps wait for what they change to show. The battle is played by the player's
// orders of the script, as on the road above.
class CampaignWindow : public e2e::ProgramWindow {
 protected:
  void StartAt(bool highRes) {
    highRes_ = highRes;
    if (!highRes) UseLowResolution();
    SetPreference("MaxFramesPerSec", "100");
    BattlePlay play;
    play.attack = true;
    play.toPortal = true;
    std::ofstream(dir_.File("win.txt")) << "log screens.txt\n1 seed " << kRoadSeed << "\n"
                                        << e2e::CampaignBattleOrders(play);
    Start("/win", "VRASK_SCRIPT=win.txt");
  }
  int Width() const { return highRes_ ? 800 : 640; }
  int Height() const { return highRes_ ? 600 : 480; }
  void Keep(const std::string& name, const std::vector<uint8_t>& client) {
    testing_support::WritePng(
        testing_support::TestOutputDir() + "/campaign_window_" + std::to_string(Width()) + "_" + name, Width(),
        Height(), client);
  }
  // The newest screen in the screen log, -1 before any.
  int TopScreen() {
    const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
    return ids.empty() ? -1 : ids.back();
  }
  // Waits (at most 2 minutes: a battle's end takes its countdown, slow in a busy checked build)
  // until the screen log's newest screen is the one asked for and the window has settled on it;
  // keeps what the window shows.
  bool WaitForScreen(int id, const std::string& name) {
    for (int attempt = 0; attempt < 1200 && TopScreen() != id; ++attempt) platform::SleepMs(100);
    std::vector<uint8_t> client;
    if (TopScreen() != id || !SettledClient(Width(), Height(), client)) return false;
    Keep(name, client);
    last_ = client;
    return true;
  }
  // Waits until the window shows something else than it did (the realm view's step done);
  // keeps it.
  bool WaitForChange(const std::string& name) {
    for (int attempt = 0; attempt < 150; ++attempt) {
      std::vector<uint8_t> client;
      if (SettledClient(Width(), Height(), client, 10) && e2e::PictureDifference(client, last_) > 1.0) {
        Keep(name, client);
        last_ = client;
        return true;
      }
    }
    return false;
  }
  // Waits until enough of the window's pixels pass the test; keeps it.
  bool WaitForPixels(bool (*test)(const uint8_t*), int count, const std::string& name) {
    for (int attempt = 0; attempt < 150; ++attempt) {
      std::vector<uint8_t> client;
      if (SettledClient(Width(), Height(), client, 10) && PixelsLike(client, test) > count) {
        Keep(name, client);
        last_ = client;
        return true;
      }
    }
    return false;
  }
  void ClickAt(const std::string& point) {
    e2e::XdoTool(display_, "mousemove --window " + window_ + " " + point + " click 1");
  }
  // What to read when a step fails: the screens the program went through and its messages.
  std::string Story() {
    return "screens:\n" + ReadText(dir_.File("screens.txt")) + "stderr:\n" + ReadText(dir_.File("stderr.txt"));
  }
  void Road() {
    ASSERT_TRUE(FindWindow()) << ReadText(dir_.File("stderr.txt"));
    ASSERT_TRUE(WaitForScreen(kMainMenu, "main.png")) << Story();
    ClickAt(Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, highRes_));
    ASSERT_TRUE(WaitForScreen(kRegionEntry, "region1.png")) << "region 1's entry\n" << Story();
    ClickAt(Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, highRes_));
    ASSERT_TRUE(WaitForScreen(kBattleEnd, "won.png")) << "no victory screen after the battle\n" << Story();
    EXPECT_TRUE(e2e::IsVictoryPicture(last_, Width())) << "not the victory screen";
    ClickAt(Point(forge::BattleEndLayout(true), WidgetKind::kTextButton, 1, highRes_));
    ASSERT_TRUE(WaitForScreen(kRealmView, "realm.png")) << "back on the realm view\n" << Story();
    // The tutorial's boxes, each clicked away once it shows, until none is left.
    const int box = Width() * Height() / 20;
    ASSERT_TRUE(WaitForPixels(Parchment, box, "tutorial.png")) << "the tutorial's first box\n" << Story();
    int boxes = 0;
    while (PixelsLike(last_, Parchment) > box && boxes < kTutorialBoxes) {
      ClickAt(RegionPoint(5, highRes_));
      ++boxes;
      ASSERT_TRUE(WaitForChange("tutorial" + std::to_string(boxes) + ".png")) << "tutorial box " << boxes;
    }
    EXPECT_EQ(boxes, kTutorialBoxes);
    EXPECT_LE(PixelsLike(last_, Parchment), box) << "a tutorial box is left";
    e2e::XdoTool(display_, "mousemove --window " + window_ + " " + RegionPoint(2, highRes_));
    ASSERT_TRUE(WaitForPixels(LitBorder, 200, "hover.png")) << "the neighbour's border lit\n" << Story();
    ClickAt(RegionPoint(2, highRes_));
    ASSERT_TRUE(WaitForScreen(kRegionEntry, "region2.png")) << "the neighbour's entry\n" << Story();
    ClickAt(Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, highRes_));
    ASSERT_TRUE(WaitForScreen(kRealmView, "walk.png")) << "the marker walks\n" << Story();
    const std::vector<std::string> records = SetUpRecords(ReadText(dir_.File("stderr.txt")));
    ASSERT_GE(records.size(), 1u);
    EXPECT_NE(records[0].find("region 1 "), std::string::npos);
  }
  bool highRes_ = true;
  std::vector<uint8_t> last_;
};

TEST_F(CampaignWindow, WinTheFirstRegionAndMarchOnANeighbour) {
  StartAt(true);
  Road();
}

TEST_F(CampaignWindow, AtTheLowResolutionToo) {
  StartAt(false);
  Road();
}

#endif

}  // namespace
}  // namespace campaign_road_test
