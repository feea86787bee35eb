// The quick battle's road in the real program, driven by a script (VRASK_SCRIPT): the main
// menu, the quick battle menu, the single-player set-up, Start, the timed spell box (an item
// dragged into the Law column, then Begin Battle), the region entry screen and Go On, which
// hands the battle over to the battle screen; Escape leaves the battle and the road comes back
// to the quick battle menu. The screens come in order, each frame saved shows its screen, and
// two runs give one battle set-up record. Then the same road in a real window on the virtual X
// display, worked with xdotool at the rectangles of the forged layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "XScreen.h"
#include "forge/BattleEndLayouts.h"
#include "forge/FrontEndLayouts.h"
#include "forge/SetupScreenLayouts.h"
#include "platform/Clock.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace quick_battle_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::Point;
using e2e::QuickBattleFromTheMenus;
using e2e::ScreenIds;
using forge::WidgetKind;

using testing_support::ReadText;

class QuickBattleRoad : public e2e::ProgramRoad {
 protected:
  // Runs the road at a resolution; answers the program's stderr.
  std::string RunRoad(bool highRes, const std::string& tag) {
    if (!highRes) UseLowResolution();
    const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                              setUp = forge::SinglePlayerBattleLayout(), region = forge::RegionEntryLayout(),
                              results = forge::QuickBattleEndLayout();
    std::ofstream(dir_.File("road.txt")) << "log screens.txt\n"
                                         << "1 seed 4242\n"
                                         << "3 png " << tag << "_main.png\n"
                                         << "4 click " << Point(main, WidgetKind::kTextButton, 3, highRes) << "\n"
                                         << "24 png " << tag << "_quick.png\n"
                                         << "25 click " << Point(quick, WidgetKind::kTextButton, 3, highRes) << "\n"
                                         << "45 png " << tag << "_setup.png\n"
                                         << "46 click " << Point(setUp, WidgetKind::kTextButton, 2, highRes) << "\n"
                                         << "70 png " << tag << "_spellbox.png\n"
                                         << "71 press " << (highRes ? "338 136" : "272 107") << "\n"    // pool slot 0
                                         << "73 release " << (highRes ? "235 549" : "188 438") << "\n"  // Law slot 0
                                         << "80 png " << tag << "_dragged.png\n"
                                         << "81 click " << (highRes ? "754 51" : "600 37") << "\n"  // Begin Battle
                                         << "110 png " << tag << "_region.png\n"
                                         << "111 click " << Point(region, WidgetKind::kTextButton, 1, highRes) << "\n"
                                         << "200 png " << tag << "_battle.png\n"
                                         << "201 key ESCAPE\n"  // the results, over the battle
                                         << "215 click " << Point(results, WidgetKind::kTextButton, 3, highRes)
                                         << "\n"  // Leave Battle
                                         << "240 png " << tag << "_back.png\n"
                                         << "241 click " << Point(quick, WidgetKind::kTextButton, 4, highRes) << "\n"
                                         << "265 click " << Point(main, WidgetKind::kTextButton, 6, highRes) << "\n"
                                         << "400 close\n";
    std::filesystem::remove(dir_.File("screens.txt"));
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
    return ReadText(dir_.File("stderr.txt"));
  }
  // The frames of the road, in order: each shows something, and each differs from the last.
  void CheckFrames(const std::string& tag, int width, int height) {
    std::vector<uint8_t> last;
    for (const char* step : {"main", "quick", "setup", "spellbox", "region", "battle", "back"}) {
      const std::string name = tag + "_" + step + ".png";
      int w = 0, h = 0;
      std::vector<uint8_t> rgb;
      ASSERT_TRUE(testing_support::ReadStoredPng(dir_.File(name), w, h, rgb)) << name;
      EXPECT_EQ(w, width) << name;
      EXPECT_EQ(h, height) << name;
      EXPECT_GT(e2e::PictureSpread(rgb), 2000.0) << name << " is blank";
      if (!last.empty()) {
        EXPECT_GT(e2e::PictureDifference(rgb, last), 8.0) << name << " is like the frame before";
      }
      last = rgb;
      if (std::string(step) == "battle") {
        // The scanner's diamond in the top-right corner, outlined in gold.
        int gold = 0;
        for (int y = 0; y < 120; ++y)
          for (int x = width - 200; x < width; ++x) {
            const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
            gold += p[0] > 175 && p[0] < 215 && p[1] > 135 && p[1] < 170 && p[2] < 40;
          }
        EXPECT_GT(gold, 100) << name << " shows no scanner";
        // The empty column of sighting icons under the scanner lets the map show through (at
        // 640 x 480 the map fills that corner; at 800 x 600 the void beyond it is black too).
        int black = 0, all = 0;
        for (int y = 100; y < 280; ++y)
          for (int x = width - 72; x < width; ++x, ++all) {
            const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
            black += p[0] < 8 && p[1] < 8 && p[2] < 8;
          }
        if (width == 640) {
          EXPECT_LT(black, all / 2) << name << " covers the map with an opaque panel";
        }
      }
      if (std::string(step) == "spellbox") {
        // The drag changed the box, no more than that.
        std::vector<uint8_t> dragged;
        ASSERT_TRUE(testing_support::ReadStoredPng(dir_.File(tag + "_dragged.png"), w, h, dragged));
        const double changed = e2e::PictureDifference(dragged, rgb);
        EXPECT_GT(changed, 0.05) << "the drag left no trace";
        EXPECT_LT(changed, 8.0) << "the dragged frame is no longer the spell box";
        KeepPicture(tag + "_dragged.png", "quick_battle_road_" + tag + "_dragged.png");
      }
      KeepPicture(name, "quick_battle_road_" + name);
    }
  }
  static std::string SetUpRecord(const std::string& stderrText) {
    const size_t at = stderrText.find("battle set-up:");
    return at == std::string::npos ? std::string() : stderrText.substr(at, stderrText.find('\n', at) - at);
  }
};

TEST_F(QuickBattleRoad, FromTheMainMenuToTheBattleHandOverAndBack) {
  const std::string first = RunRoad(true, "800");
  const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
  // Main menu, quick battle menu, set-up, spell box, region entry (the set-up is on top for a
  // frame between them), the battle (2); Escape shows the results (31) over it, Leave Battle
  // leaves it, the region entry closes, and the road pops back through the set-up to the quick
  // battle menu, the main menu and the end.
  EXPECT_EQ(ids, (std::vector<int>{3, 27, 17, 7, 17, 21, 2, 31, 2, 21, 17, 27, 3, 0}))
      << ReadText(dir_.File("screens.txt"));
  CheckFrames("800", 800, 600);
  const std::string record = SetUpRecord(first);
  EXPECT_NE(record.find("region 1 "), std::string::npos) << first;
  EXPECT_NE(record.find("players 1 local army 0"), std::string::npos) << first;

  const std::string second = RunRoad(true, "800");
  EXPECT_EQ(SetUpRecord(second), record) << "one seed, one set-up record";
}

TEST_F(QuickBattleRoad, AtTheLowResolutionToo) {
  RunRoad(false, "640");
  const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
  EXPECT_EQ(ids, (std::vector<int>{3, 27, 17, 7, 17, 21, 2, 31, 2, 21, 17, 27, 3, 0}))
      << ReadText(dir_.File("screens.txt"));
  CheckFrames("640", 640, 480);
}

// A quick battle with a time limit of one minute (the shortest the saved rules hold; the set-up's
// slider steps by five) ends when the clock runs out: the results come over the battle by
// themselves, their one button labelled, every row's portrait drawn. It runs as long as the
// battle's clock, a minute of real time.
TEST_F(QuickBattleRoad, ATimeLimitEndsTheBattleOnItsLabelledResults) {
  std::string rules = ReadText(dir_.File("cfg/QuickBattleSetup.cfg"));
  const size_t at = rules.find("gameTime=0");  // the single-player section's, the first
  ASSERT_NE(at, std::string::npos) << rules;
  rules.replace(at, 10, "gameTime=1");
  std::ofstream(dir_.File("cfg/QuickBattleSetup.cfg")) << rules;
  const forge::ScreenLayout results = forge::QuickBattleEndLayout();
  // The battle starts near frame 120; at most 20 frames a second, its minute is over by frame
  // 1320 or so. In seed 642's battle the player's wizard, who gives no order, falls some 3016
  // frames into the battle (scripts/ai-battles), long after the minute, and a loaded machine only
  // fills the minute with fewer frames, so only the clock ends it. (Seed 2's wizard, which this
  // road took before, now falls 1022 frames in, within the minute.)
  std::ofstream(dir_.File("timed.txt")) << "log screens.txt\n"
                                        << QuickBattleFromTheMenus(642) << "1420 png results.png\n1421 close\n";
  // The results (31) come over the battle (2) by themselves, once the minute is over. The
  // minute is the clock's, which a loaded machine fills with fewer frames than 20 a second:
  // the screen log, written as the screens come, is watched while the program runs. The time
  // between the two lines is bounded from above by what the watch saw, however late it looked:
  // the battle's line was not there yet when a look began, the results' line was there when a
  // look ended. A second is left for the battle clock's own start.
  const std::string command = Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=timed.txt", "/win");
  using Clock = std::chrono::steady_clock;
  Clock::time_point battleNotYet = Clock::now(), resultsSeen{};
  std::future<int> run = std::async(std::launch::async, [&command] { return std::system(command.c_str()); });
  int battleFrame = -1, resultsFrame = -1;
  auto readLog = [&] {
    const Clock::time_point begun = Clock::now();
    std::string text = ReadText(dir_.File("screens.txt"));
    text.erase(text.find_last_of('\n') + 1);  // the lines written whole so far
    const Clock::time_point ended = Clock::now();
    for (const auto& [frame, id] : e2e::ScreenLines(text)) {
      if (id == 2 && battleFrame < 0) battleFrame = frame;
      if (id == 31 && resultsFrame < 0) {
        resultsFrame = frame;
        resultsSeen = ended;
      }
    }
    if (battleFrame < 0) battleNotYet = begun;
  };
  while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) readLog();
  readLog();
  const int status = run.get();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  ASSERT_GT(battleFrame, 0) << ReadText(dir_.File("screens.txt"));
  ASSERT_GT(resultsFrame, 0) << "the time limit never ended the battle";
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(resultsSeen - battleNotYet).count(), 59000)
      << "the battle ended before its minute, " << resultsFrame - battleFrame << " frames after it began";

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(testing_support::ReadStoredPng(dir_.File("results.png"), width, height, rgb));
  KeepPicture("results.png", "quick_battle_road_time_limit_results.png");
  auto count = [&](const forge::LayoutPoint& centre, int halfWidth, int halfHeight, auto test) {
    int n = 0;
    for (int y = centre.y - halfHeight; y < centre.y + halfHeight; ++y)
      for (int x = centre.x - halfWidth; x < centre.x + halfWidth; ++x) {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        n += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    return n;
  };
  auto plate = [](int r, int g, int b) { return r > 200 && g > 180 && b > 140; };
  auto ink = [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; };
  auto dark = [](int r, int g, int b) { return r + g + b < 60; };
  // Leave Battle stands on its plate with its label; no plate stands where the battle can no
  // longer be gone back to.
  const forge::LayoutPoint leave = forge::WidgetCentre(results, WidgetKind::kTextButton, 3, true),
                           back = forge::WidgetCentre(results, WidgetKind::kTextButton, 1, true);
  EXPECT_GT(count(leave, 110, 16, plate), 3000) << "no Leave Battle plate";
  EXPECT_GT(count(leave, 110, 16, ink), 300) << "the button is not labelled";
  EXPECT_LT(count(back, 110, 16, plate), 100) << "a button stands where nothing can be done";
  // Every row holds a player here (the player and three computer wizards): each portrait's
  // circle shows a face, not an empty black ring.
  for (int row = 1; row <= 4; ++row) {
    const forge::LayoutPoint portrait = forge::WidgetCentre(results, WidgetKind::kPictureBox, row, true);
    EXPECT_LT(count(portrait, 20, 20, dark), 400) << "row " << row << " shows an empty portrait circle";
  }
}

// The computer wizards of a quick battle are the computer player's: with the battle running
// some 900 frames before Escape brings the results, the frame trace shows the side controller
// at work for them (its groups and decisions) and their summonings cast by its summon
// decision; the results come over the battle and Leave Battle goes back to the menu.
TEST_F(QuickBattleRoad, TheComputerPlayerPlaysTheComputerWizardsToTheResults) {
  std::string prefs = ReadText(dir_.File("cfg/prefs.cfg"));
  const size_t rate = prefs.find("MaxFramesPerSec=");
  ASSERT_NE(rate, std::string::npos);
  prefs.replace(rate, prefs.find('\n', rate) - rate, "MaxFramesPerSec=200");
  std::ofstream(dir_.File("cfg/prefs.cfg")) << prefs;
  const forge::ScreenLayout results = forge::QuickBattleEndLayout();
  constexpr int kResults = 1000;
  std::ofstream(dir_.File("fight.txt")) << "log screens.txt\n"
                                        << QuickBattleFromTheMenus(4242) << kResults << " key ESCAPE\n"
                                        << kResults + 10 << " png results.png\n"
                                        << kResults + 14 << " click "
                                        << Point(results, WidgetKind::kTextButton, 3, true) << "\n"
                                        << kResults + 40 << " close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=fight.txt VRASK_BATTLE_TRACE=trace.txt", "/win")
          .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  std::istringstream log(ReadText(dir_.File("screens.txt")));
  int frame = 0, id = 0, battleFrame = -1, resultsFrame = -1;
  while (log >> frame >> id) {
    if (id == 2 && battleFrame < 0) battleFrame = frame;
    if (id == 31 && resultsFrame < 0) resultsFrame = frame;
  }
  ASSERT_GT(battleFrame, 0) << ReadText(dir_.File("screens.txt"));
  EXPECT_GT(resultsFrame, battleFrame) << "no results came up";
  KeepPicture("results.png", "quick_battle_road_computer_player_results.png");

  const std::string trace = ReadText(dir_.File("trace.txt"));
  EXPECT_TRUE(std::regex_search(trace, std::regex(R"(ai1 groups [1-9]\d* decisions)")))
      << "the side controller holds no group\n"
      << trace.substr(0, 2000);
  const std::regex summon(R"(frame \d+ aicast caster \d+ type 15 spell \d+)");
  EXPECT_TRUE(std::regex_search(trace, summon)) << "no computer wizard summoned through the computer player";
}

// The wizards' fates in a frame trace: for each army the tick its wizard was first missing
// (mana -1), and the armies whose wizards stood in the last frame.
struct WizardFates {
  std::map<int, int> fell;
  std::set<int> standing;
  int lastTick = 0;
};

WizardFates ReadWizardFates(const std::string& trace) {
  static const std::regex frame(R"(^frame \d+ tick (\d+) )"), army(R"( army(\d) moved \d+ blows \d+ mana (-?\d+))");
  WizardFates fates;
  for (const std::string& line : e2e::Lines(trace)) {
    std::smatch tick;
    if (!std::regex_search(line, tick, frame)) continue;
    fates.lastTick = std::stoi(tick[1]);
    fates.standing.clear();
    for (auto it = std::sregex_iterator(line.begin(), line.end(), army); it != std::sregex_iterator(); ++it) {
      const int number = std::stoi((*it)[1]);
      if (std::stoi((*it)[2]) < 0)
        fates.fell.emplace(number, fates.lastTick);
      else
        fates.standing.insert(number);
    }
  }
  return fates;
}

// Once the player's wizard has fallen, the computer wizards left fight on among themselves to
// the last one standing, and the results come up by themselves. In seed 36's battle, where the
// player gives no order, one computer wizard falls first, the player's 1690 frames into the
// battle with two computer wizards standing, and one of those 2236 frames in, when the results
// come (scripts/ai-battles --fight-on; over seeds 11-40, twelve battles see the player fall with
// two or more computer wizards standing). A change to the computer players' choices, or to the
// maps they fight on, moves these frames, and may call for another seed (one whose player falls
// with two computer wizards left).
TEST_F(QuickBattleRoad, ThePlayersWizardFallenTheComputerWizardsFightOnToTheResults) {
  SetPreference("MaxFramesPerSec", "200");
  constexpr int kFrameLimit = 6500;  // battle frames: more than twice what the battle takes
  std::ofstream(dir_.File("fight.txt")) << "log screens.txt\n"
                                        << QuickBattleFromTheMenus(36) << 200 + kFrameLimit << " close\n"
                                        << "on 31\n10 png results.png\n11 close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=fight.txt VRASK_BATTLE_TRACE=trace.txt", "/win")
          .c_str());
  const std::string told = ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << told;
  std::smatch local;
  ASSERT_TRUE(std::regex_search(told, local, std::regex(R"(local army (\d+))"))) << told;
  const int player = std::stoi(local[1]);

  const WizardFates fates = ReadWizardFates(ReadText(dir_.File("trace.txt")));
  ASSERT_TRUE(fates.fell.count(player)) << "the player's wizard never fell, by tick " << fates.lastTick;
  const int playerFell = fates.fell.at(player);
  size_t leftStanding = fates.standing.size();
  for (const auto& [army, tick] : fates.fell) leftStanding += tick > playerFell;
  ASSERT_GE(leftStanding, 2u) << "the player's wizard fell at tick " << playerFell
                              << " with fewer than two computer wizards left: this seed shows nothing";

  // The results came over the battle, and the battle stood still under them with one wizard
  // left, a computer's.
  const std::vector<int> screens = ScreenIds(ReadText(dir_.File("screens.txt")));
  const auto battle = std::find(screens.begin(), screens.end(), 2);
  const bool resultsCame = std::find(battle, screens.end(), 31) != screens.end();
  ASSERT_TRUE(resultsCame) << "no results by tick " << fates.lastTick
                           << ", wizards standing: " << fates.standing.size();
  EXPECT_NE(told.find("battle results: "), std::string::npos) << told;
  ASSERT_EQ(fates.standing.size(), 1u) << "the battle stopped with more than one wizard standing";
  EXPECT_NE(*fates.standing.begin(), player);
  KeepPicture("results.png", "quick_battle_road_computer_wizards_fight_on_results.png");
}

// The road in a real window on the virtual X display.
class QuickBattleWindow : public e2e::ProgramWindow {
 protected:
  // The window's client area (800 x 600) in a screenshot of the display.
  bool Client(std::vector<uint8_t>& client) {
    e2e::Screenshot shot;
    if (!e2e::TakeScreenshot(display_, dir_.File("shot.ppm"), shot)) return false;
    client = ProgramWindow::Client(shot, 800, 600);
    return !client.empty();
  }
  // Screenshots until the window shows a settled picture unlike the last screen's (a checked
  // build on a busy machine takes its time over a screen, a battle's load above all); saved
  // under the name.
  bool NextScreen(const std::string& name) {
    std::vector<uint8_t> before;
    return e2e::Patiently(
        [&] {
          std::vector<uint8_t> now;
          if (!Client(now)) return false;
          const bool settled = !before.empty() && e2e::PictureDifference(now, before) < 1.0;
          before = now;
          if (!settled || e2e::PictureSpread(now) < 2000.0 ||
              (!last_.empty() && e2e::PictureDifference(now, last_) < 8.0))
            return false;
          last_ = now;
          testing_support::WritePng(testing_support::TestOutputDir() + "/quick_battle_window_" + name, 800, 600, now);
          return true;
        },
        200);
  }
  void Xdo(const std::string& arguments) { e2e::XdoTool(display_, arguments); }
  void Click(const forge::ScreenLayout& layout, WidgetKind kind, int number) {
    ClickAt(forge::WidgetCentre(layout, kind, number, true));
  }

  std::vector<uint8_t> last_;
};

TEST_F(QuickBattleWindow, FromTheMainMenuThroughTheSpellBoxIntoTheBattleAndBack) {
  Start();
  ASSERT_TRUE(FindWindow()) << ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(NextScreen("main.png"));
  Click(forge::MainMenuLayout(), WidgetKind::kTextButton, 3);
  ASSERT_TRUE(NextScreen("quick.png"));
  Click(forge::QuickBattleMenuLayout(), WidgetKind::kTextButton, 3);
  ASSERT_TRUE(NextScreen("setup.png"));
  Click(forge::SinglePlayerBattleLayout(), WidgetKind::kTextButton, 2);
  ASSERT_TRUE(NextScreen("spellbox.png"));
  // An item dragged from the pool into the Law column, then Begin Battle once the window shows
  // the item gone from its slot (the row of pixels across the slot's middle changed).
  Xdo("mousemove --window " + window_ + " 338 136 mousedown 1 mousemove --window " + window_ +
      " 290 300 mousemove --window " + window_ + " 235 549 mouseup 1");
  auto acrossTheSlot = [](const std::vector<uint8_t>& client) {
    const auto row = client.begin() + (136 * 800 + 322) * 3;
    return std::vector<uint8_t>(row, row + 32 * 3);
  };
  const bool gone = e2e::Patiently(
      [&] {
        std::vector<uint8_t> now;
        return Client(now) && acrossTheSlot(now) != acrossTheSlot(last_);
      },
      200);
  ASSERT_TRUE(gone) << "the item never left the pool";
  ClickAt({754, 51});
  ASSERT_TRUE(NextScreen("region.png"));
  Click(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1);
  ASSERT_TRUE(NextScreen("battle.png")) << "the battle screen";
  Xdo("key --window " + window_ + " Escape");
  ASSERT_TRUE(NextScreen("results.png")) << "the results over the battle";
  Click(forge::QuickBattleEndLayout(), WidgetKind::kTextButton, 3);  // Leave Battle
  ASSERT_TRUE(NextScreen("back.png")) << "the road comes back to the quick battle menu";
  e2e::Patiently([&] { return ReadText(dir_.File("stderr.txt")).find("battle set-up:") != std::string::npos; });
  EXPECT_NE(ReadText(dir_.File("stderr.txt")).find("battle set-up: region 1 "), std::string::npos)
      << ReadText(dir_.File("stderr.txt"));
}

#endif

}  // namespace
}  // namespace quick_battle_road_test
