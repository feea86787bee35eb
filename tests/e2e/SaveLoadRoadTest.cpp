// Saving and loading a campaign in the real program, led by a script: the first region's battle
// won, the realm view's mini menu saves the game as "castle", quitting returns to the main
// menu, whose Load Game lists it and loads it back into the realm view; a battle saved with F2 and
// loaded by another run goes on as the battle never saved. And the battle options switch the
// running program to 640 x 480 and back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PlantedLinks.h"
#include "ProgramRoad.h"
#include "core/Bytes.h"
#include "forge/BattleEndLayouts.h"
#include "forge/CampaignMenus.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MiniMenuArt.h"
#include "forge/MoorlandRealm.h"
#include "forge/SetupScreenLayouts.h"
#include "game/SavedGameParts.h"
#include "platform/Files.h"
#include "support/BusyProcessor.h"
#include "support/Png.h"
#include "support/TestSupport.h"
#include "support/ThreadLoop.h"

namespace {

#ifdef VRASK_PROGRAM

using e2e::HoldsInOrder;
using e2e::Point;
using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;
using testing_support::ShellWord;

// The battles of these roads are decided by the script ("battle won", "battle lost"): their
// subject is the saved game and what follows a battle, not the fight, which the campaign's own
// roads take by play.
class SaveLoadRoad : public e2e::ProgramRoad {
 protected:
  void Run(const std::string& road, const std::string& environment = "") {
    SetPreference("IsHighRes", "TRUE");
    SetPreference("MaxFramesPerSec", "100");
    RunWithTheSettingsAsTheyAre(road, environment);
  }
  void RunWithTheSettingsAsTheyAre(const std::string& road, const std::string& environment = "") {
    std::ofstream(dir_.File("road.txt")) << road;
    const int status = std::system(
        Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt " + environment, "/win").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  }
  // The data folder as forged again: what a run wrote (the saved games, the traces) is gone, so
  // that each run starts alike.
  void FreshData() { testing_support::PlaceForgedData(dir_.Path()); }
  // The computer players switched off in the options file: a loaded battle starts its
  // controllers afresh (their groups and decisions are not part of a saved game), so with them
  // on a loaded battle parts from the one never saved at their first decision.
  void WithoutComputerPlayers() {
    std::string options = ReadText(dir_.File("cfg/vrask.cfg"));
    const size_t at = options.find("[DEBUG]\n");
    ASSERT_NE(at, std::string::npos);
    options.insert(at + 8, "ActiveAI=FALSE\n");
    std::ofstream(dir_.File("cfg/vrask.cfg")) << options;
  }
  // The first region's battle, its screen up at frame 40, opens with two speeches that wait for
  // a click each: they are clicked away on the scanner, where a click only moves the view.
  static std::string ClickAwayTheOpeningWords() { return "60 click 710 45\n85 click 710 45\n"; }
  // New Campaign, the first region's Go On and its opening words clicked away, the screens
  // logged: the battle runs, with nothing over it, from frame 100.
  static std::string IntoTheFirstBattle() {
    return "log screens.txt\n1 seed 4242\n4 click " + Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, true) +
           "\n31 click " + Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, true) + "\n" +
           ClickAwayTheOpeningWords();
  }
  std::vector<uint8_t> Frame(const std::string& name, int width, int height) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), w, h, rgb)) << name;
    EXPECT_EQ(w, width) << name;
    EXPECT_EQ(h, height) << name;
    if (w > 0) KeepPicture(name, "save_load_road_" + name);
    return rgb;
  }
};

// The first region's battle won, a step in the realm, the game saved from the mini menu as
// "castle", the campaign quit, loaded back from the main menu and quit again; pictures of the
// way.
std::string SaveAndLoadACampaign() {
  const forge::ScreenLayout main = forge::MainMenuLayout(), region = forge::RegionEntryLayout(),
                            won = forge::BattleEndLayout(true), mini = forge::MiniMenuLayout(),
                            save = forge::SaveGameLayout(), load = forge::LoadGameLayout();
  const int rx = forge::Moorland().flagPoints[4].x, ry = forge::Moorland().flagPoints[4].y + 16;
  std::ostringstream road;
  road << "log screens.txt\n1 seed 4242\n"
       << "4 click " << Point(main, WidgetKind::kTextButton, 1, true) << "\n"
       << "31 click " << Point(region, WidgetKind::kTextButton, 1, true) << "\n"
       << "61 battle won\n"
       << "201 click " << Point(won, WidgetKind::kTextButton, 1, true) << "\n";
  for (int frame = 241; frame < 261; frame += 5) road << frame << " click " << rx << " " << ry << "\n";
  road << "280 png realm_saved.png\n"
       << "281 key ESCAPE\n"
       << "290 png mini.png\n"
       << "291 click " << Point(mini, WidgetKind::kTextButton, 2, true) << "\n"  // Save Game
       << "310 click " << Point(save, WidgetKind::kEditBox, 1, true) << "\n";
  int frame = 312;
  for (char c : std::string("castle")) road << frame++ << " key " << c << "\n";
  road << "320 png save.png\n"
       << "321 key RETURN\n"
       << "360 key ESCAPE\n"
       << "370 click " << Point(mini, WidgetKind::kTextButton, 4, true) << "\n"  // Quit
       << "420 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
       << "445 png load.png\n"
       << "446 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
       << "500 png loaded.png\n"
       << "501 key ESCAPE\n"
       << "510 click " << Point(mini, WidgetKind::kTextButton, 4, true) << "\n"  // Quit again
       << "560 png main_again.png\n"
       << "561 close\n";
  return road.str();
}

TEST_F(SaveLoadRoad, ACampaignSavedFromTheMiniMenuLoadsBackFromTheMainMenu) {
  Run(SaveAndLoadACampaign());
  const std::string log = ReadText(dir_.File("screens.txt"));
  std::vector<int> ids = ScreenIds(log);
  // The mini menu (20) opens the save screen (16) and closes with it; Quit leaves the realm view
  // (4) for the main menu (3), whose Load Game (15) leads back to the realm view; quitting that
  // campaign reaches the main menu again, not the realm view once more.
  EXPECT_TRUE(HoldsInOrder(ids, {3, 4, 21, 4, 2, 6, 2, 4, 20, 16, 4, 20, 3, 15, 3, 4, 20, 3})) << log;
  while (!ids.empty() && (ids.back() == 0 || ids.back() == 1)) ids.pop_back();  // the end: the root, then none
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), 3) << log;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Save/castle.sav")));
  for (const char* name : {"mini.png", "save.png", "load.png", "main_again.png"}) Frame(name, 800, 600);
  // The realm as it was saved: the loaded view shows the same map as the saved one, flags and all.
  const std::vector<uint8_t> saved = Frame("realm_saved.png", 800, 600), loaded = Frame("loaded.png", 800, 600);
  EXPECT_TRUE(e2e::MostlyAlike(saved, loaded)) << "the loaded realm view differs from the saved one";
}

// Every name the program writes on that road (the battle's map files, the realm's step, the
// saved game, the pictures) and the temporary name beside each, with a link planted at it
// that leads outside the data folder: the road goes as before, and what the links lead to
// keeps its bytes and permissions. The settings are left out: a player may keep them as a
// link elsewhere, and they are written where it leads.
TEST_F(SaveLoadRoad, ALinkAtANameTheGameWritesLeavesWhatItLeadsToAlone) {
  const auto before = e2e::StampFiles(dir_.Path());
  Run(SaveAndLoadACampaign());
  std::set<std::string> names = e2e::WrittenNames(before, e2e::StampFiles(dir_.Path()));
  std::erase_if(names, [](const std::string& name) {
    return name.rfind("cfg/", 0) == 0 || name.rfind("road.txt", 0) == 0 || name.rfind("stderr.txt", 0) == 0;
  });
  for (const char* name : {"deploy.plc", "Map Genration.log", "Save/castle.sav", "screens.txt"})
    EXPECT_EQ(names.count(name), 1u) << name;
  FreshData();
  testing_support::TempDir outside;
  e2e::PlantedLinks links(dir_.Path(), outside.Path() + "/targets");
  ASSERT_NO_FATAL_FAILURE(links.Plant(names));
  Run(SaveAndLoadACampaign());
  links.ExpectUntouched();
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir_.File("Save/castle.sav"))));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir_.File("deploy.plc"))));
  EXPECT_NE(ReadText(dir_.File("screens.txt")), "");
}

// The main menu's options switched to 640 x 480 and back; pictures of the way.
std::string SwitchTo640x480AndBack() {
  const forge::ScreenLayout main = forge::MainMenuLayout(), options = forge::BattleOptionsLayout();
  std::ostringstream road;
  road << "log screens.txt\n"
       << "4 click " << Point(main, WidgetKind::kTextButton, 5, true) << "\n"
       << "25 png options_800.png\n"
       << "26 click " << Point(options, WidgetKind::kRadioButton, 2, true) << "\n"  // 640 x 480
       << "30 click " << Point(options, WidgetKind::kTextButton, 1, true) << "\n"   // Accept
       << "55 png main_640.png\n"
       << "56 click " << Point(main, WidgetKind::kTextButton, 5, false) << "\n"
       << "80 png options_640.png\n"
       << "81 click " << Point(options, WidgetKind::kRadioButton, 1, false) << "\n"  // 800 x 600
       << "85 click " << Point(options, WidgetKind::kTextButton, 1, false) << "\n"
       << "110 png main_800.png\n"
       << "111 close\n";
  return road.str();
}

TEST_F(SaveLoadRoad, TheOptionsSwitchTheRunningProgramTo640x480AndBack) {
  Run(SwitchTo640x480AndBack());
  const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
  EXPECT_TRUE(HoldsInOrder(ids, {3, 10, 3, 10, 3})) << ReadText(dir_.File("screens.txt"));
  Frame("options_800.png", 800, 600);
  Frame("main_640.png", 640, 480);
  Frame("options_640.png", 640, 480);
  Frame("main_800.png", 800, 600);
  EXPECT_NE(ReadText(dir_.File("cfg/prefs.cfg")).find("IsHighRes=TRUE"), std::string::npos);
}

// Every name the program writes on the campaign's road and on the options' round trip, its file
// given a second name outside the data folder (a hard link), the settings file read-only as a
// player may have left it: the road goes as before, every second name keeps its bytes and its
// permissions, and each name has a file of its own (the settings made writable, as ever). The
// saved game is left out: a game of its name would make the save ask before overwriting it.
TEST_F(SaveLoadRoad, ASecondNameOfAFileTheGameWritesKeepsItsBytesAndPermissions) {
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "100");
  const auto before = e2e::StampFiles(dir_.Path());
  RunWithTheSettingsAsTheyAre(SaveAndLoadACampaign());
  RunWithTheSettingsAsTheyAre(SwitchTo640x480AndBack());
  std::set<std::string> names = e2e::WrittenNames(before, e2e::StampFiles(dir_.Path()));
  for (const char* name : {"deploy.plc", "Map Genration.log", "cfg/prefs.cfg", "Save/castle.sav", "screens.txt"})
    EXPECT_EQ(names.count(name), 1u) << name;
  for (const char* name : {"road.txt", "stderr.txt", "Save/castle.sav"}) names.erase(name);
  std::filesystem::remove(dir_.File("Save/castle.sav"));
  ASSERT_EQ(::chmod(dir_.File("cfg/prefs.cfg").c_str(), 0444), 0);
  testing_support::TempDir outside;
  e2e::PlantedLinks secondNames(dir_.Path(), outside.Path() + "/names");
  ASSERT_NO_FATAL_FAILURE(secondNames.PlantSecondNames(names));
  RunWithTheSettingsAsTheyAre(SaveAndLoadACampaign());
  RunWithTheSettingsAsTheyAre(SwitchTo640x480AndBack());
  secondNames.ExpectUntouched();
  EXPECT_GE(secondNames.Count(), 4u);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Save/castle.sav")));
  for (const std::string& name : names) {
    struct stat st;
    if (::lstat(dir_.File(name).c_str(), &st) != 0) continue;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_nlink, 1u) << name;
  }
  struct stat prefs;
  ASSERT_EQ(::stat(dir_.File("cfg/prefs.cfg").c_str(), &prefs), 0);
  EXPECT_EQ(prefs.st_mode & 07777, 0600u);  // readable by its owner alone, as the settings are written
  EXPECT_NE(ReadText(dir_.File("cfg/prefs.cfg")).find("IsHighRes=TRUE"), std::string::npos);
}

// A named pipe at a saved game's name, which the list of saved games leaves out: a player who
// types its name and presses Load is told at once that the game could not be loaded, as for a
// name of no game (its open never waits for a writer); the pipe stays as it was.
TEST_F(SaveLoadRoad, APipeAtASavedGamesNameIsRefusedAtOnce) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), load = forge::LoadGameLayout();
  auto typeAndLoad = [&](const std::string& shot) {
    std::ostringstream road;
    road << "log screens.txt\n4 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
         << "30 click " << Point(load, WidgetKind::kEditBox, 1, true) << "\n";
    int frame = 32;
    for (char c : std::string("pipe")) road << frame++ << " key " << c << "\n";
    road << "40 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"  // Load
         << "70 png " << shot << "\n71 close\n";
    Run(road.str());
    // The load screen (15) stays: no realm view, no battle.
    const std::string log = ReadText(dir_.File("screens.txt"));
    for (int id : ScreenIds(log)) EXPECT_TRUE(id != 2 && id != 4) << log;
    return Frame(shot, 800, 600);
  };
  std::filesystem::create_directories(dir_.File("Save"));
  ASSERT_EQ(::mkfifo(dir_.File("Save/pipe.sav").c_str(), 0644), 0);
  const std::vector<uint8_t> pipe = typeAndLoad("pipe_refused.png");
  struct stat st;
  ASSERT_EQ(::lstat(dir_.File("Save/pipe.sav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The same with no game of that name at all.
  std::filesystem::remove(dir_.File("Save/pipe.sav"));
  EXPECT_TRUE(pipe == typeAndLoad("nothing_refused.png")) << "the pipe was not refused as a name of no game";
}

// Under a running campaign battle: Escape opens the mini menu, its Options switch to 640 x 480,
// and the battle goes on at the new size with its panels reloaded (the sighting icons kept), then
// is won as usual.
TEST_F(SaveLoadRoad, TheOptionsSwitchTheResolutionUnderARunningBattle) {
  const forge::ScreenLayout mini = forge::MiniMenuLayout(), options = forge::BattleOptionsLayout();
  std::ostringstream road;
  road << IntoTheFirstBattle() << "100 png battle_800.png\n"
       << "101 key ESCAPE\n"
       << "110 click " << Point(mini, WidgetKind::kTextButton, 3, true) << "\n"  // Options
       << "130 click " << Point(options, WidgetKind::kRadioButton, 2, true) << "\n"
       << "134 click " << Point(options, WidgetKind::kRadioButton, 11, true) << "\n"  // above the panel
       << "138 click " << Point(options, WidgetKind::kTextButton, 1, true) << "\n"
       << "180 png battle_640.png\n"
       << "181 battle won\n"
       << "320 png won_640.png\n"
       << "321 close\n";
  Run(road.str());
  const std::string log = ReadText(dir_.File("screens.txt"));
  EXPECT_TRUE(HoldsInOrder(ScreenIds(log), {3, 4, 21, 4, 2, 20, 10, 2, 6})) << log;
  const std::vector<uint8_t> before = Frame("battle_800.png", 800, 600);
  const std::vector<uint8_t> battle = Frame("battle_640.png", 640, 480);
  // The sighting icons showing before the switch show after it, in the column of 640 x 480: their
  // creatures are still in sight, and no new sighting would bring them back.
  auto iconRims = [](const std::vector<uint8_t>& rgb, int width) {
    int n = 0;
    for (int y = 100; y < 280; ++y)
      for (int x = width - 72; x < width; ++x) {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        n += p[0] > 150 && p[1] > 110 && p[2] < 90 && p[0] > p[2] + 80;  // the icons' gold rims
      }
    return n;
  };
  ASSERT_GT(iconRims(before, 800), 500) << "no sighting icons before the switch";
  EXPECT_GT(iconRims(battle, 640), iconRims(before, 800) / 2) << "the sighting icons were lost";
  // The battle view ends above the panel: the bottom rows are the panel's, not black.
  size_t lit = 0;
  for (size_t i = 640 * 400 * 3; i < battle.size(); i += 3) lit += battle[i] + battle[i + 1] + battle[i + 2] > 60;
  EXPECT_GT(lit, 640u * 80 / 10) << "no panel under the battle view";
  Frame("won_640.png", 640, 480);
  EXPECT_NE(ReadText(dir_.File("cfg/prefs.cfg")).find("IsHighRes=FALSE"), std::string::npos);
}

// A battle saved with F2 while it runs: quitting it through the mini menu loses it (which ends
// the campaign at the first region), and Load Game on the main menu brings the battle back,
// through the realm view, at once.
TEST_F(SaveLoadRoad, ABattleSavedWithF2GoesOnWhenLoaded) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), mini = forge::MiniMenuLayout(),
                            lost = forge::BattleEndLayout(false), load = forge::LoadGameLayout();
  std::ostringstream road;
  road << IntoTheFirstBattle() << "100 key F2\n"
       << "115 click " << Point(forge::SaveGameLayout(), WidgetKind::kEditBox, 1, true) << "\n";
  int frame = 120;
  for (char c : std::string("fight")) road << frame++ << " key " << c << "\n";
  road << "130 key RETURN\n"
       << "160 png battle_saved.png\n"
       << "161 key ESCAPE\n"
       << "175 click " << Point(mini, WidgetKind::kTextButton, 4, true) << "\n"  // Quit: the battle is lost
       << "360 click " << Point(lost, WidgetKind::kTextButton, 1, true) << "\n"
       << "430 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
       << "455 png load_fight.png\n"
       << "456 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
       << "510 png battle_loaded.png\n"
       << "511 close\n";
  Run(road.str());
  const std::string log = ReadText(dir_.File("screens.txt"));
  // The save screen (16) over the battle, the mini menu (20), the defeat (6), the main menu
  // (3) when the campaign ends; the load screen (15), then the realm view (4) and the battle.
  EXPECT_TRUE(HoldsInOrder(ScreenIds(log), {3, 4, 21, 4, 2, 16, 2, 20, 2, 6, 3, 15, 3, 4, 2})) << log;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Save/fight.sav")));
  for (const char* name : {"battle_saved.png", "load_fight.png", "battle_loaded.png"}) Frame(name, 800, 600);
}

// A region's number out of its range, in the realm file or in a saved game, is refused with a
// message that names the file and the key, and no sanitizer finds anything to report: a
// creature deployment offset of -2147483648 once overflowed the chance test of every creature
// the battle placed, from New Campaign and Go On, and came back unchecked from saved games.
TEST_F(SaveLoadRoad, ARegionNumberOutOfRangeIsRefusedByFileAndKey) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), region = forge::RegionEntryLayout(),
                            load = forge::LoadGameLayout();
  auto clean = [](const std::string& errors) {
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  };
  // The realm file: the program ends at the box, as at any fatal fault of the map's file.
  const std::string realm = dir_.File("realms/moorland/moorland.cfg");
  std::string text = ReadText(realm);
  size_t spoiled = 0;
  for (size_t at = text.find("CreatureDeployOffset_5="); at != std::string::npos;
       at = text.find("CreatureDeployOffset_5=", at + 1), ++spoiled)
    text.replace(at, text.find('\n', at) - at, "CreatureDeployOffset_5=-2147483648");
  ASSERT_GT(spoiled, 0u);
  std::ofstream(realm) << text;
  std::ostringstream road;
  road << "1 seed 4242\n4 click " << Point(main, WidgetKind::kTextButton, 1, true) << "\n"
       << "31 click " << Point(region, WidgetKind::kTextButton, 1, true) << "\n200 close\n";
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "100");
  std::ofstream(dir_.File("road.txt")) << road.str();
  const int status =
      std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win").c_str());
  std::string errors = ReadText(dir_.File("stderr.txt"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << errors;
  EXPECT_NE(errors.find("[Map cfg Error] CreatureDeployOffset_5 in [Region1] of "), std::string::npos) << errors;
  EXPECT_NE(errors.find("oorland.cfg is -2147483648: it must lie within -1000 to 1000"), std::string::npos) << errors;
  clean(errors);

  // Its twin in a saved game: a battle saved with F2, its deployment table spoilt, is refused
  // by Load Game, which says so; the file and the entry are named on stderr.
  FreshData();
  road.str("");
  road << "1 seed 4242\n4 click " << Point(main, WidgetKind::kTextButton, 1, true) << "\n"
       << "31 click " << Point(region, WidgetKind::kTextButton, 1, true) << "\n"
       << ClickAwayTheOpeningWords() << "100 key F2\n"
       << "115 click " << Point(forge::SaveGameLayout(), WidgetKind::kEditBox, 1, true) << "\n";
  int frame = 120;
  for (char c : std::string("fight")) road << frame++ << " key " << c << "\n";
  road << "130 key RETURN\n160 close\n";
  Run(road.str());
  std::vector<uint8_t> saved;
  ASSERT_TRUE(platform::ReadWholeFile(dir_.File("Save/fight.sav"), saved));
  bytes::Writer offsets;  // the forged region's offsets: (type % 5) - 2
  for (int type = 0; type < 28; ++type) offsets.I32(type % 5 - 2);
  const auto table = std::search(saved.begin(), saved.end(), offsets.Data().begin(), offsets.Data().end());
  ASSERT_NE(table, saved.end());
  bytes::StoreI32(&*table + 5 * 4, INT32_MIN);
  ASSERT_TRUE(platform::WriteWholeFile(dir_.File("Save/fight.sav"), saved.data(), saved.size()));
  road.str("");
  road << "log screens.txt\n4 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
       << "30 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
       << "80 png refused.png\n81 close\n";
  Run(road.str());
  errors = ReadText(dir_.File("stderr.txt"));
  EXPECT_NE(errors.find("Save\\fight.sav refused: the map's deployment table entry 5 is -2147483648: it must lie "
                        "within -1000 to 1000"),
            std::string::npos)
      << errors;
  clean(errors);
  // The load screen stays, with its word that the game could not be loaded; no battle came.
  for (int id : ScreenIds(ReadText(dir_.File("screens.txt")))) EXPECT_NE(id, 2);
  Frame("refused.png", 800, 600);
}

// Spoils the first program started to read a save back in the folder, as it starts, and notes
// its id: stopped (SIGSTOP), as a player's system may stop it when it runs short; or sent into a
// loop on a processor that seven busy loops share, as on a machine with more work than
// processors, where a loop is charged an eighth of its time at most.
class ReaderSpoiler {
 public:
  enum class Way { kStopped, kLoopingOnABusyProcessor };
  ReaderSpoiler(std::string folder, Way way) : folder_(std::move(folder)), way_(way), watcher_([this] { Watch(); }) {}
  ~ReaderSpoiler() {
    done_ = true;
    watcher_.join();
  }
  int Spoiled() const { return spoiled_; }
  // Why it could not be spoiled ("" once it was, or while none has started).
  std::string Failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  void Watch() {
    // The busy loops, started on this thread's processor, last as long as the watch.
    std::optional<testing_support::BusyProcessor> busy;
    while (!done_) {
      for (int pid : spoiled_ == 0 ? testing_support::ProcessesWith("VRASK_READ_BACK=", folder_) : std::vector<int>{})
        if (spoiled_ == 0) Spoil(pid, busy);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void Spoil(int pid, std::optional<testing_support::BusyProcessor>& busy) {
    // Stopped at once, before a sound reader is done.
    if (::kill(pid, SIGSTOP) != 0) return;
    std::string failure;
    if (way_ == Way::kLoopingOnABusyProcessor) {
      busy.emplace(7);
      busy->Share(pid);
      failure = testing_support::SendIntoAJumpToItself(pid);
      ::kill(pid, SIGCONT);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = failure;
    spoiled_ = pid;
  }
  const std::string folder_;
  const Way way_;
  mutable std::mutex mutex_;
  std::string failure_;
  std::atomic<bool> done_{false};
  std::atomic<int> spoiled_{0};
  std::thread watcher_;
};

// A battle saved with F2 over a game of the same name, whose reading back never answers: its
// program stopped, or sent into a loop on a busy processor, as it starts. The save screen shows
// its busy word while it waits; at the limit of the reader's own time (stopped, it is charged
// all of it), or at the limit on the clock (looping, it is charged little), the save fails with
// its box, the game saved before stays as it was, the reader is gone, and the battle goes on.
TEST_F(SaveLoadRoad, ASaveWhoseReaderNeverAnswersFailsAtTheLimitAndKeepsTheOldGame) {
  const struct {
    const char* what;
    ReaderSpoiler::Way way;
    std::string told;
    int limitMs;
  } cases[] = {
      {"stopped", ReaderSpoiler::Way::kStopped,
       "gave no answer within " + std::to_string(kReadBackLimitMs / 1000) + " s of its own time", kReadBackLimitMs},
      {"looping", ReaderSpoiler::Way::kLoopingOnABusyProcessor,
       "gave no answer within " + std::to_string(kReadBackWallLimitMs / 1000) + " s of the clock",
       kReadBackWallLimitMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshData();
    const std::string older = "the game saved before";
    std::filesystem::create_directories(dir_.File("Save"));
    std::ofstream(dir_.File("Save/fight.sav"), std::ios::binary) << older;
    const std::string picture = std::string("_") + c.what + ".png";
    std::ostringstream road;
    road << IntoTheFirstBattle() << "100 key F2\n"
         << "130 key RETURN\n"  // Save, under the newest game's name, which the box offers
         << "150 png exists" << picture << "\n"
         << "151 key RETURN\n"  // Yes, overwrite
         << "153 png busy" << picture << "\n"
         << "160 png failed" << picture << "\n"
         << "161 key RETURN\n"  // OK
         << "170 key ESCAPE\n"
         << "230 png battle_after" << picture << "\n231 close\n";
    const auto start = std::chrono::steady_clock::now();
    int reader = 0;
    {
      ReaderSpoiler spoiler(dir_.Path(), c.way);
      Run(road.str());
      reader = spoiler.Spoiled();
      ASSERT_EQ(spoiler.Failure(), "") << "the reader could not be spoiled";
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const std::string errors = ReadText(dir_.File("stderr.txt"));
    ASSERT_NE(reader, 0) << "no program read the save back\n" << errors;
    EXPECT_TRUE(testing_support::ProcessEnds(reader, 1000)) << "the reader is still there";
    EXPECT_EQ(ReadText(dir_.File("Save/fight.sav")), older);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Save/fight.sav.writing")));
    EXPECT_NE(errors.find("Save/fight.sav.writing: not saved"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.told), std::string::npos) << errors;
    EXPECT_GE(took, c.limitMs);
    // The save screen (16) over the battle, which goes on after it.
    const std::string log = ReadText(dir_.File("screens.txt"));
    EXPECT_TRUE(HoldsInOrder(ScreenIds(log), {3, 4, 21, 4, 2, 16, 2})) << log;
    // The busy word alone on the save screen, then the failure's box over its widgets.
    const forge::ScreenLayout save = forge::SaveGameLayout();
    const forge::LayoutRect word = forge::WidgetRect(save, WidgetKind::kText, 1, true);
    const std::vector<uint8_t> exists = Frame("exists" + picture, 800, 600), busy = Frame("busy" + picture, 800, 600),
                               failed = Frame("failed" + picture, 800, 600);
    for (const std::vector<uint8_t>* shown : {&exists, &busy, &failed}) ASSERT_EQ(shown->size(), 800u * 600 * 3);
    const auto lightIn = [&](const std::vector<uint8_t>& rgb, const forge::LayoutRect& r) {
      int light = 0;  // the busy word's pale letters on the dark parchment band
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * 800 + x)];
          light += p[0] > 235 && p[1] > 220 && p[2] > 175;
        }
      return light;
    };
    EXPECT_GT(lightIn(busy, word), 100) << "no busy word while the save waits";
    EXPECT_LT(lightIn(exists, word), 20);  // the question's box there, in dark letters
    EXPECT_NE(busy, failed);
    Frame("battle_after" + picture, 800, 600);
  }
}

// The shell lines that fill the system's temporary folders in a mount namespace of the script's
// own (run by `unshare -rm`), each with a full folder of 16 KB over it, while the folders of this
// run that lie in one (the checkout, the build, its data and the road's folder, also when the
// clone lies in /tmp) stay where they are, bound back into the full folder: the program reaches
// its files and the folders it runs in, and no temporary folder it may take (/tmp, /var/tmp,
// $TMPDIR) has room. A full folder is mounted first at a spare folder of the road, the run's
// folders bound into it, and then moved over the temporary folder, so that every run's folder
// is still reachable by its own path when it is bound. Empty when a temporary folder is itself
// one of the run's folders, which cannot be full; `why` then says so.
std::string FillTheTemporaryFolders(const testing_support::TempDir& dir, std::string& why) {
  namespace fs = std::filesystem;
  const auto real = [](const std::string& path) {
    std::error_code error;
    const fs::path found = fs::weakly_canonical(path, error);
    return error ? fs::path(path).lexically_normal() : found;
  };
  const auto within = [](const fs::path& path, const fs::path& folder) {
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
  };
  std::vector<fs::path> temporary;
  for (const char* folder : {"/tmp", "/var/tmp", static_cast<const char*>(std::getenv("TMPDIR"))})
    if (folder && *folder && fs::is_directory(folder)) temporary.push_back(real(folder));
  std::sort(temporary.begin(), temporary.end());  // an outer folder before one within it
  temporary.erase(std::unique(temporary.begin(), temporary.end()), temporary.end());
  std::vector<fs::path> needed;
  for (const std::string& folder :
       {testing_support::SourceDir(), testing_support::BuildDir(), testing_support::ForgedDataDir(), dir.Path(),
        fs::path(VRASK_PROGRAM).parent_path().string()})
    needed.push_back(real(folder));
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
  std::ostringstream script;
  script << "fill() {  # fill <temporary folder> <spare folder> <run's folders in it...>\n"
            "  folder=$1 spare=$2\n"
            "  shift 2\n"
            "  [ -d \"$folder\" ] || return 0  # within a temporary folder filled before\n"
            "  mount -t tmpfs -o size=16k tmpfs \"$spare\" || exit 97\n"
            "  for kept; do\n"
            "    mkdir -p \"$spare/${kept#\"$folder\"/}\" && mount --bind \"$kept\" \"$spare/${kept#\"$folder\"/}\" "
            "|| exit 97\n"
            "  done\n"
            "  mount --move \"$spare\" \"$folder\" || exit 97\n"
            "  head -c 1M /dev/zero >\"$folder/fill\" 2>/dev/null\n"
            "  if head -c 1 /dev/zero >\"$folder/more\" 2>/dev/null; then\n"
            "    echo \"the temporary folder $folder still has room\" >&2\n"
            "    exit 98\n"
            "  fi\n"
            "}\n";
  for (size_t i = 0; i < temporary.size(); ++i) {
    const std::string spare = dir.File("spare-" + std::to_string(i));
    fs::create_directories(spare);
    script << "fill " << ShellWord(temporary[i].string()) << " " << ShellWord(spare);
    for (const fs::path& folder : needed) {
      if (folder == temporary[i] || within(temporary[i], folder)) {
        if (folder == temporary[i]) why = "the temporary folder " + folder.string() + " is a folder the run needs";
        continue;  // it holds the temporary folder, which is filled within it
      }
      if (!within(folder, temporary[i])) continue;
      const bool inAnother = std::any_of(needed.begin(), needed.end(), [&](const fs::path& other) {
        return other != folder && within(folder, other) && within(other, temporary[i]) && other != temporary[i];
      });
      if (!inAnother) script << " " << ShellWord(folder.string());
    }
    script << "\n";
  }
  if (!why.empty()) return "";
  script << "exec \"$@\"\n";
  return script.str();
}

// With the system's temporary folders full (the program run in a mount namespace of its own, a
// full folder of 16 KB over /tmp, /var/tmp and $TMPDIR, the run's own folders bound back where a
// clone lies in one), a battle saved with F2 is read back and kept, and F3 loads it back over the
// running battle: neither needs room there.
TEST_F(SaveLoadRoad, SaveAndLoadNeedNoRoomInTheTemporaryFolder) {
  VRASK_FAIL_IF_MISSING(std::system("unshare -rm true 2>/dev/null") != 0,
                        "no mount namespace for a user (unshare -rm), in which the temporary folder can be full");
  std::string why;
  const std::string fill = FillTheTemporaryFolders(dir_, why);
  ASSERT_TRUE(why.empty()) << why;
  std::ofstream(dir_.File("full-tmp.sh")) << fill;
  const forge::ScreenLayout save = forge::SaveGameLayout(), load = forge::LoadGameLayout();
  std::ostringstream road;
  road << IntoTheFirstBattle() << "100 key F2\n"
       << "115 click " << Point(save, WidgetKind::kEditBox, 1, true) << "\n"
       << "120 key f\n121 key u\n122 key l\n123 key l\n124 key RETURN\n"
       << "160 key F3\n"
       << "180 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
       << "240 png battle_loaded_full.png\n241 close\n";
  // env runs the namespace's command, which runs the program in it.
  Run(road.str(), "unshare -rm sh ./full-tmp.sh");
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("Save/full.sav"))) << errors;
  EXPECT_EQ(errors.find("not saved"), std::string::npos) << errors;
  // The save screen (16) and the load screen (15) over the battle, which comes back.
  const std::string log = ReadText(dir_.File("screens.txt"));
  EXPECT_TRUE(HoldsInOrder(ScreenIds(log), {3, 4, 21, 4, 2, 16, 2, 15, 2})) << log;
  Frame("battle_loaded_full.png", 800, 600);
}

// Where a run's stderr told its battle's set-up record ("battle set-up: region R map seed M
// battle seed B armies A players P local army L"), as the 24 bytes a saved game holds.
std::string SetupRecordBytes(const std::string& stderrText) {
  const size_t at = stderrText.find("battle set-up: ");
  if (at == std::string::npos) return {};
  int words[6] = {};
  if (std::sscanf(stderrText.c_str() + at,
                  "battle set-up: region %d map seed %d battle seed %d armies %d players %d local army %d", &words[0],
                  &words[1], &words[2], &words[3], &words[4], &words[5]) != 6)
    return {};
  std::string record;
  for (int word : words)
    for (int b = 0; b < 4; ++b) record += static_cast<char>((static_cast<uint32_t>(word) >> (8 * b)) & 0xFF);
  return record;
}

// The rows of a frame's band, as bytes.
std::vector<uint8_t> Band(const std::vector<uint8_t>& rgb, int width, int top, int bottom) {
  const size_t from = static_cast<size_t>(top) * width * 3, to = static_cast<size_t>(bottom) * width * 3;
  if (rgb.size() < to) return {};
  return std::vector<uint8_t>(rgb.begin() + static_cast<long>(from), rgb.begin() + static_cast<long>(to));
}

// A campaign battle saved with F2 and loaded by a fresh run of the program fights for its
// region as the battle never saved does: won, the victory screen's title names the region and
// the region counts as completed in the campaign's record; lost (the first region's), the
// campaign ends. A game saved before the battle's set-up record was kept (zeros there) takes
// its region from the realm record and ends the campaign alike.
TEST_F(SaveLoadRoad, ACampaignBattleLoadedByAnotherRunKnowsItsRegion) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), won = forge::BattleEndLayout(true),
                            lost = forge::BattleEndLayout(false), load = forge::LoadGameLayout(),
                            save = forge::SaveGameLayout();
  // The first run saves the battle, then wins it unsaved: the title as it should read.
  std::ostringstream first;
  first << IntoTheFirstBattle() << "100 key F2\n"
        << "115 click " << Point(save, WidgetKind::kEditBox, 1, true) << "\n"
        << "120 key f\n121 key RETURN\n"
        << "150 battle won\n"
        << "on 6\n20 png won_unsaved.png\n21 close\n";
  Run(first.str());
  ASSERT_TRUE(std::filesystem::exists(dir_.File("Save/f.sav")));
  const std::string savedGame = ReadText(dir_.File("Save/f.sav"));
  const std::string record = SetupRecordBytes(ReadText(dir_.File("stderr.txt")));
  ASSERT_EQ(record.size(), 24u) << ReadText(dir_.File("stderr.txt"));
  ASSERT_EQ(record.substr(0, 4), std::string("\1\0\0\0", 4)) << "the first region's battle";
  const std::vector<uint8_t> unsaved = Band(Frame("won_unsaved.png", 800, 600), 800, 14, 66);

  // A fresh run with the saved game alone in its Save folder.
  auto freshRunWith = [&](const std::string& game) {
    FreshData();
    std::filesystem::create_directories(dir_.File("Save"));
    std::ofstream(dir_.File("Save/f.sav"), std::ios::binary) << game;
  };
  const std::string loading = "log screens.txt\n4 click " + Point(main, WidgetKind::kTextButton, 2, true) +
                              "\n25 click " + Point(load, WidgetKind::kTextButton, 1, true) + "\non 2\n";

  // Won: the title names the region; back in the realm view a save records it completed.
  freshRunWith(savedGame);
  std::ostringstream winning;
  winning << loading << "20 battle won\n"
          << "on 6\n20 png won_loaded.png\n"
          << "21 click " << Point(won, WidgetKind::kTextButton, 1, true) << "\n"
          << "on 4 2\n20 key F2\n"
          << "35 click " << Point(save, WidgetKind::kEditBox, 1, true) << "\n"
          << "40 key BACK\n41 key a\n42 key RETURN\n70 close\n";  // the box holds the newest game's name
  Run(winning.str());
  EXPECT_TRUE(HoldsInOrder(ScreenIds(ReadText(dir_.File("screens.txt"))), {3, 15, 3, 4, 2, 6, 4, 16, 4}))
      << ReadText(dir_.File("screens.txt"));
  EXPECT_TRUE(Band(Frame("won_loaded.png", 800, 600), 800, 14, 66) == unsaved)
      << "the victory title differs from the one of the battle never saved";
  // The campaign's completed regions end the script's part, just before the battle flag of a
  // game saved without a battle; the Moorland's region r is byte r.
  const std::string after = ReadText(dir_.File("Save/a.sav"));
  ASSERT_GT(after.size(), 48u);
  const std::string completed = after.substr(after.size() - 48, 44);
  EXPECT_EQ(completed[1], 1) << "region 1 completed";
  EXPECT_EQ(after.substr(after.size() - 4), std::string(4, '\0')) << "no battle in the game saved after";

  // Lost, with the record as saved and with the zeros of an older game: the campaign ends.
  std::string older = savedGame;
  const size_t at = older.find(record);
  ASSERT_NE(at, std::string::npos);
  older.replace(at, record.size(), std::string(record.size(), '\0'));
  for (const std::string& game : {savedGame, older}) {
    freshRunWith(game);
    std::ostringstream losing;
    losing << loading << "20 battle lost\n"
           << "on 6\n20 click " << Point(lost, WidgetKind::kTextButton, 1, true) << "\n100 close\n";
    Run(losing.str());
    std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
    EXPECT_TRUE(HoldsInOrder(ids, {3, 15, 3, 4, 2, 6, 3})) << ReadText(dir_.File("screens.txt"));
    // Nothing of the campaign after the defeat: neither the realm view nor a region's entry.
    const auto defeat = std::find(ids.begin(), ids.end(), 6);
    ASSERT_NE(defeat, ids.end());
    EXPECT_EQ(std::count(defeat, ids.end(), 4) + std::count(defeat, ids.end(), 21), 0)
        << ReadText(dir_.File("screens.txt"));
  }
}

// The frame trace's battle lines as (tick, line), in the order written.
std::vector<std::pair<int, std::string>> TracedTicks(const std::string& trace) {
  std::vector<std::pair<int, std::string>> ticks;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find(" tick ");
    if (line.rfind("frame ", 0) == 0 && at != std::string::npos)
      ticks.emplace_back(std::atoi(line.c_str() + at + 6), line);
  }
  return ticks;
}

// A quick battle (seed 10) in which the player gives no order: the computer players fight it out,
// a computer wizard falling some 560 frames in and another near 2420, and the player's wizard
// near 5420, when the results come (scripts/ai-battles --fight-on tells; a change to the computer
// players' choices, or to the maps they fight on, may call for another seed whose results come
// well after the save, with a wizard fallen before it). Saved with F2 late, after creatures have
// fallen, it comes back at once with F3 and plays on. Loaded by a fresh run of the program from
// its main menu, it goes on under the quick battle menu, shows its results with every player's
// row when the last wizard stands, and Leave Battle returns to the quick battle menu: no realm
// view, no region's entry on the way.
TEST_F(SaveLoadRoad, AQuickBattleSavedLateComesBackAndEndsOnItsResults) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), load = forge::LoadGameLayout(),
                            results = forge::QuickBattleEndLayout();
  // The loaded battle's frames, more than twice what it takes to its end, after which the road
  // gives up.
  constexpr int kGiveUp = 8000;
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "200");
  std::ostringstream saving;
  saving << "log screens.txt\n" << e2e::QuickBattleFromTheMenus(10) << "on 2\n2500 key F2\n";
  int frame = 2520;
  for (char c : std::string("late")) saving << frame++ << " key " << c << "\n";  // typed at once
  saving << "2530 key RETURN\n"
         << "2600 key F3\n"
         << "2620 png load_late.png\n"
         << "2621 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
         << "2900 png battle_late.png\n2901 close\n";
  RunWithTheSettingsAsTheyAre(saving.str(), "VRASK_BATTLE_TRACE=trace.txt");
  const std::vector<int> saved = ScreenIds(ReadText(dir_.File("screens.txt")));
  ASSERT_FALSE(HoldsInOrder(saved, {2, 31})) << "the battle ended (its results came) before the late save\n"
                                             << ReadText(dir_.File("screens.txt"));
  ASSERT_TRUE(std::filesystem::exists(dir_.File("Save/late.sav"))) << ReadText(dir_.File("screens.txt"));
  // The save screen (16) and the load screen (15) over the battle, which comes back.
  EXPECT_TRUE(HoldsInOrder(saved, {3, 27, 2, 16, 2, 15, 2})) << ReadText(dir_.File("screens.txt"));
  // The trace goes back to the tick saved once the game is loaded, and on from there.
  const auto ticks = TracedTicks(ReadText(dir_.File("trace.txt")));
  size_t loadedAt = 0;
  for (size_t i = 1; i < ticks.size(); ++i)
    if (ticks[i].first < ticks[i - 1].first) loadedAt = i;
  ASSERT_GT(loadedAt, 0u) << "no load in the trace";
  const int savedTick = ticks[loadedAt].first;
  EXPECT_GT(savedTick, 2000);
  EXPECT_GE(ticks.back().first, savedTick + 200) << "the loaded battle did not play on";
  // Creatures had fallen by then, wizards among them (a fallen wizard's army traces its mana as -1).
  const std::string& atSave = ticks[loadedAt].second;
  EXPECT_NE(atSave.find(" mana -1 "), std::string::npos) << atSave;
  Frame("load_late.png", 800, 600);
  Frame("battle_late.png", 800, 600);

  // A fresh run with the saved game alone.
  const std::string savedGame = ReadText(dir_.File("Save/late.sav"));
  FreshData();
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "200");
  std::filesystem::create_directories(dir_.File("Save"));
  std::ofstream(dir_.File("Save/late.sav"), std::ios::binary) << savedGame;
  std::ostringstream loading;
  loading << "log screens.txt\n"
          << "4 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
          << "25 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
          << "on 2\n"
          << kGiveUp << " close\n"
          << "on 31\n20 png results_loaded.png\n"
          << "21 click " << Point(results, WidgetKind::kTextButton, 3, true) << "\n"  // Leave Battle
          << "on 27 2\n20 png quick_again.png\n21 close\n";
  RunWithTheSettingsAsTheyAre(loading.str());
  const std::string log = ReadText(dir_.File("screens.txt"));
  const std::vector<int> ids = ScreenIds(log);
  EXPECT_TRUE(HoldsInOrder(ids, {3, 15, 3, 27, 2, 31, 27})) << log;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 4) + std::count(ids.begin(), ids.end(), 21), 0) << log;
  // Every player's row: four named players with their kills, deaths and scores.
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  const size_t told = errors.find("battle results:");
  ASSERT_NE(told, std::string::npos) << "the loaded battle did not end within " << kGiveUp << " frames\n" << errors;
  const std::string rows = errors.substr(told, errors.find('\n', told) - told);
  EXPECT_EQ(rows.find("No Player"), std::string::npos) << rows;
  size_t named = 0;
  for (size_t at = rows.find(" kills "); at != std::string::npos; at = rows.find(" kills ", at + 1)) ++named;
  EXPECT_EQ(named, 4u) << rows;
  // The picture shows them: each row's band holds its portrait and its name.
  const std::vector<uint8_t> shown = Frame("results_loaded.png", 800, 600);
  for (int row = 0; row < 4; ++row)
    EXPECT_GT(e2e::PictureSpread(Band(shown, 800, 170 + 86 * row, 230 + 86 * row)), 500.0) << "row " << row;
  Frame("quick_again.png", 800, 600);

  // How a save knows that its file loads: the program started again to read the file back
  // answers 0 for the game saved, and refuses the same game cut short.
  std::ofstream(dir_.File("Save/cut.sav"), std::ios::binary) << savedGame.substr(0, savedGame.size() - 100);
  for (const auto& [file, code] : {std::pair<std::string, int>{"late", 0}, {"cut", 3}}) {
    const int status = std::system(
        Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_READ_BACK=Save/" + file + ".sav", "/win").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == code) << file << ReadText(dir_.File("stderr.txt"));
  }
}

// The frame trace's lines by battle tick, each cut to what the battle computed in the tick: the
// frame number (a run's own count) and the computer players' controllers (started afresh by a
// load, and switched off here) left out. The first tick a run traces has no earlier places to
// count moves against, so its counts are left out too.
std::map<int, std::string> TraceByTick(const std::string& trace) {
  std::map<int, std::string> byTick;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find(" tick ");
    if (line.rfind("frame ", 0) != 0 || at == std::string::npos) continue;
    const int tick = std::atoi(line.c_str() + at + 6);
    const size_t end = line.find(byTick.empty() ? " army0 " : " ai0 ");
    byTick[tick] += line.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
  }
  return byTick;
}

// A campaign battle saved with F2 at tick K, then loaded from the main menu by a fresh run of the
// program, reaches tick M with the frame trace of a run that never saved; and the run that saved
// goes on as if it had not. The battle's creatures act by their own behaviour and its script.
TEST_F(SaveLoadRoad, ABattleLoadedByAnotherRunGoesOnAsOneNeverSaved) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), load = forge::LoadGameLayout();
  std::ostringstream start;
  start << IntoTheFirstBattle();
  // Never saved.
  WithoutComputerPlayers();
  Run(start.str() + "430 close\n", "VRASK_BATTLE_TRACE=trace.txt");
  const std::map<int, std::string> never = TraceByTick(ReadText(dir_.File("trace.txt")));
  // Saved with F2 on the way.
  FreshData();
  WithoutComputerPlayers();
  std::ostringstream saving;
  saving << start.str() << "120 key F2\n"
         << "135 click " << Point(forge::SaveGameLayout(), WidgetKind::kEditBox, 1, true) << "\n"
         << "140 key k\n"
         << "141 key RETURN\n"
         << "430 close\n";
  Run(saving.str(), "VRASK_BATTLE_TRACE=trace.txt");
  ASSERT_TRUE(std::filesystem::exists(dir_.File("Save/k.sav")));
  const std::map<int, std::string> saved = TraceByTick(ReadText(dir_.File("trace.txt")));
  const std::string savedGame = ReadText(dir_.File("Save/k.sav"));
  // Loaded by a fresh run.
  FreshData();
  WithoutComputerPlayers();
  std::filesystem::create_directories(dir_.File("Save"));
  std::ofstream(dir_.File("Save/k.sav"), std::ios::binary) << savedGame;
  std::ostringstream loading;
  loading << "log screens.txt\n"
          << "4 click " << Point(main, WidgetKind::kTextButton, 2, true) << "\n"  // Load Game
          << "25 click " << Point(load, WidgetKind::kTextButton, 1, true) << "\n"
          << "300 png battle_loaded_k.png\n"
          << "301 close\n";
  Run(loading.str(), "VRASK_BATTLE_TRACE=trace.txt");
  EXPECT_TRUE(HoldsInOrder(ScreenIds(ReadText(dir_.File("screens.txt"))), {3, 15, 3, 4, 2}))
      << ReadText(dir_.File("screens.txt"));
  const std::map<int, std::string> loaded = TraceByTick(ReadText(dir_.File("trace.txt")));
  ASSERT_FALSE(loaded.empty());
  ASSERT_FALSE(never.empty());
  const int first = loaded.begin()->first, last = loaded.rbegin()->first;
  // The battle was saved well into its run, and the loaded one went on for a good while.
  EXPECT_GT(first, 20);
  ASSERT_GT(last, first + 100);
  ASSERT_GE(never.rbegin()->first, last) << "the run never saved ran as far";
  int compared = 0;
  for (const auto& [tick, lines] : loaded) {
    ASSERT_EQ(never.count(tick), 1u) << tick;
    if (tick == first)  // traced without its counts of moves and blows
      ASSERT_EQ(never.at(tick).rfind(lines.substr(0, lines.size() - 1), 0), 0u) << lines << never.at(tick);
    else
      ASSERT_EQ(lines, never.at(tick)) << "tick " << tick << " of the loaded battle";
    ++compared;
  }
  EXPECT_EQ(compared, last - first + 1);
  // The run that saved went on as one never saved too.
  for (const auto& [tick, lines] : saved)
    if (never.count(tick)) {
      ASSERT_EQ(lines, never.at(tick)) << "tick " << tick << " of the saving run";
    }
  Frame("battle_loaded_k.png", 800, 600);
}

#endif

}  // namespace
