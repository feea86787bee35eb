// The battle as a player sees it, in the real program driven by a script (VRASK_SCRIPT) with
// the frame trace (VRASK_BATTLE_TRACE): a quick battle set up and fought with the mouse, from
// the main menu to its results and back, once with the computer's wizard coming back from its
// first fall; a Totem of War the player casts, grown where it was aimed; and an unattended
// battle ("directAI", no army of the player's own), which shows the map lit and its armies
// fighting.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

#include "ProgramRoad.h"
#include "forge/BattleEndLayouts.h"
#include "forge/SetupScreenLayouts.h"

namespace battle_road_test {
namespace {

#ifdef VRASK_PROGRAM

using forge::WidgetKind;
using testing_support::ReadText;

// What the frame trace says of one army over the whole run.
struct ArmyTotals {
  int moved = 0, blows = 0;
};

// The trace's totals per army; lines counts the frames traced.
std::map<int, ArmyTotals> TraceTotals(const std::string& trace, int& lines) {
  std::map<int, ArmyTotals> totals;
  std::istringstream in(trace);
  std::string line;
  lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    for (size_t at = line.find(" army"); at != std::string::npos; at = line.find(" army", at + 1)) {
      int army = 0, moved = 0, blows = 0;
      if (std::sscanf(line.c_str() + at, " army%d moved %d blows %d", &army, &moved, &blows) != 3) continue;
      totals[army].moved += moved;
      totals[army].blows += blows;
    }
  }
  return totals;
}

// The share of the picture's pixels, outside the top-right corner (the scanner), that are
// not near black.
double LitShare(const std::vector<uint8_t>& rgb, int width, int height) {
  int lit = 0, counted = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (y < 120 && x > width - 220) continue;
      const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
      ++counted;
      lit += p[0] + p[1] + p[2] > 60;
    }
  return counted ? static_cast<double>(lit) / counted : 0.0;
}

// One row of the results as the screen tells them on stderr ("battle results: <name> kills
// K deaths D handicap H score S; ..."), in their ranked order.
struct ToldRow {
  std::string name;
  int kills = 0, deaths = 0, handicap = 0, score = 0;
};

std::vector<ToldRow> ToldRows(const std::string& line) {
  std::vector<ToldRow> rows;
  std::string rest = line.substr(line.find(':') + 1);
  std::istringstream parts(rest);
  for (std::string part; std::getline(parts, part, ';');) {
    const size_t at = part.find(" kills ");
    if (at == std::string::npos) continue;
    ToldRow row;
    row.name = part.substr(part.find_first_not_of(' '), at - part.find_first_not_of(' '));
    if (std::sscanf(part.c_str() + at, " kills %d deaths %d handicap %d score %d", &row.kills, &row.deaths,
                    &row.handicap, &row.score) == 4)
      rows.push_back(row);
  }
  return rows;
}

std::string At(const forge::ScreenLayout& layout, WidgetKind kind, int number) {
  return e2e::Point(layout, kind, number, true);
}

class BattleRoad : public e2e::ProgramRoad {
 protected:
  // The script's way from the main menu into a quick battle against one computer opponent whose
  // handicap is raised to 95 on the set-up (three clicks on its slider's track, a quarter of the
  // range each, and four on its arrow), with the four dealt items dragged into the talisman
  // columns; it reaches the battle near frame 140.
  static std::string HandicappedOpponent(int seed) {
    const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                              setUp = forge::SinglePlayerBattleLayout(), region = forge::RegionEntryLayout();
    const forge::LayoutPoint handicap = forge::WidgetCentre(setUp, WidgetKind::kSliderBar, 15, true);
    const std::string track = std::to_string(handicap.x + 58) + " " + std::to_string(handicap.y);
    const std::string arrow = std::to_string(handicap.x + 74) + " " + std::to_string(handicap.y);
    std::ostringstream script;
    script << "log screens.txt\n1 seed " << seed << "\n"
           << "4 click " << At(main, WidgetKind::kTextButton, 3) << "\n"
           << "25 click " << At(quick, WidgetKind::kTextButton, 3) << "\n"
           << "46 click " << At(setUp, WidgetKind::kStandardButton, 4) << "\n"
           << "48 click " << At(setUp, WidgetKind::kStandardButton, 3) << "\n"
           << "50 click " << track << "\n52 click " << track << "\n54 click " << track << "\n"
           << "55 click " << arrow << "\n56 click " << arrow << "\n57 click " << arrow << "\n58 click " << arrow << "\n"
           << "59 png handicap.png\n"
           << "60 click " << At(setUp, WidgetKind::kTextButton, 2) << "\n"
           << "80 press 338 136\n82 release 52 549\n84 press 437 136\n86 release 143 549\n"
           << "88 press 536 136\n90 release 235 549\n92 press 635 136\n94 release 52 465\n"
           << "100 click 754 51\n"
           << "130 click " << At(region, WidgetKind::kTextButton, 1) << "\n";
    return script.str();
  }
  // Two lives for each player (the saved rules).
  void TwoLives() {
    std::string rules = ReadText(dir_.File("cfg/QuickBattleSetup.cfg"));
    const size_t lives = rules.find("lives=1");  // the single-player section's, the first
    ASSERT_NE(lives, std::string::npos) << rules;
    rules.replace(lives, 7, "lives=2");
    std::ofstream(dir_.File("cfg/QuickBattleSetup.cfg")) << rules;
  }
  // Runs the program headless with the script and the trace, as fast as the machine goes
  // (the battle counts frames, not time); its exit status.
  int Run(const std::string& arguments, const std::string& script) {
    std::string prefs = ReadText(dir_.File("cfg/prefs.cfg"));
    const size_t rate = prefs.find("MaxFramesPerSec=");
    if (rate != std::string::npos) prefs.replace(rate, prefs.find('\n', rate) - rate, "MaxFramesPerSec=200");
    std::ofstream(dir_.File("cfg/prefs.cfg")) << prefs;
    std::ofstream(dir_.File("road.txt")) << script;
    return std::system(
        Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt",
                arguments)
            .c_str());
  }
  // A saved frame, kept in the test output for a person to look at.
  std::vector<uint8_t> Picture(const std::string& name, int& width, int& height) {
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), width, height, rgb)) << name;
    if (!rgb.empty()) KeepPicture(name, "battle_road_" + name);
    return rgb;
  }
};

// The player's road at 800 x 600: Quick Battle, Single Player Battle, the two lower opponents
// removed, Start; the four dealt items dragged into the talisman columns and Begin Battle; Go
// On. In the battle the player clicks the face (the wizard is selected), opens the spell
// strip, chooses Summon Faun, casts it beside the wizard with a right click, clicks the face
// again and sends the wizard off with a right click on the map. The computer wizard summons
// and its side walks; Escape brings the results up over the battle: Leave Battle, Back, Quit.
TEST_F(BattleRoad, AQuickBattleFromTheMainMenuIsFoughtToItsResults) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                            setUp = forge::SinglePlayerBattleLayout(), region = forge::RegionEntryLayout(),
                            results = forge::QuickBattleEndLayout();
  // The computer player holds its ground and gathers its strength: the player ends the battle
  // after a while by Escape, which brings the results up over it (the road in which the
  // player's side kills the computer wizard is the next test).
  constexpr int kLeave = 1500;
  std::ostringstream script;
  script << "log screens.txt\n1 seed 4242\n"
         << "4 click " << At(main, WidgetKind::kTextButton, 3) << "\n"
         << "25 click " << At(quick, WidgetKind::kTextButton, 3) << "\n"
         << "46 click " << At(setUp, WidgetKind::kStandardButton, 4) << "\n"  // remove row 3
         << "48 click " << At(setUp, WidgetKind::kStandardButton, 3) << "\n"  // and row 2
         << "55 png setup.png\n"
         << "56 click " << At(setUp, WidgetKind::kTextButton, 2)
         << "\n"
         // The pool's four items into the columns (where the spell box's art places them).
         << "80 press 338 136\n82 release 52 549\n84 press 437 136\n86 release 143 549\n"
         << "88 press 536 136\n90 release 235 549\n92 press 635 136\n94 release 52 465\n"
         << "100 click 754 51\n"  // Begin Battle
         << "130 click " << At(region, WidgetKind::kTextButton, 1) << "\n"
         << "200 click 737 530\n"  // the face panel
         << "205 click 614 576\n"  // the strip's toggle
         << "210 click 523 572\n"  // its second button: Summon Faun
         << "212 move 460 330\n214 rclick 460 330\n"
         << "230 png cast.png\n"
         << "240 click 737 530\n242 move 300 250\n244 rclick 300 250\n"
         << "450 png fight.png\n"
         << kLeave - 10 << " key ESCAPE\n"
         << kLeave << " png results.png\n"
         << kLeave + 1 << " click " << At(results, WidgetKind::kTextButton, 3) << "\n"  // Leave Battle
         << kLeave + 25 << " click " << At(quick, WidgetKind::kTextButton, 4) << "\n"
         << kLeave + 50 << " click " << At(main, WidgetKind::kTextButton, 6) << "\n"
         << kLeave + 200 << " close\n";
  const int status = Run("/win", script.str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  EXPECT_NE(errors.find("battle set-up: region 1 "), std::string::npos) << errors;

  // Main menu, quick battle menu, set-up, spell box, region entry, the battle (2), its results
  // (31) over it, and back through the region entry and the set-up to the quick battle menu,
  // the main menu and the end.
  const std::string log = ReadText(dir_.File("screens.txt"));
  EXPECT_EQ(e2e::ScreenIds(log), (std::vector<int>{3, 27, 17, 7, 17, 21, 2, 31, 2, 21, 17, 27, 3, 0})) << log;
  // The results rank the battle's two players, the player under the name of the preferences.
  const size_t told = errors.find("battle results:");
  ASSERT_NE(told, std::string::npos) << errors;
  const std::string rows = errors.substr(told, errors.find('\n', told) - told);
  const std::vector<ToldRow> ranked = ToldRows(rows);
  ASSERT_EQ(ranked.size(), 2u) << rows;
  EXPECT_TRUE(ranked[0].name == "Player" || ranked[1].name == "Player") << rows;
  int resultsFrame = 0, frame = 0, id = 0;
  for (std::istringstream lines(log); lines >> frame >> id;)
    if (id == 31 && !resultsFrame) resultsFrame = frame;
  EXPECT_LT(resultsFrame, kLeave) << log;

  // Both sides walked: the player's wizard and faun (army 0), the computer's wizard and its
  // fauns (army 1).
  int lines = 0;
  const std::map<int, ArmyTotals> totals = TraceTotals(ReadText(dir_.File("trace.txt")), lines);
  ASSERT_EQ(totals.size(), 2u) << "one opponent was left at the set-up";
  for (int army : {0, 1}) EXPECT_GT(totals.at(army).moved, 0) << "army " << army;
  int width = 0, height = 0;
  for (const char* name : {"setup.png", "cast.png", "fight.png", "results.png"}) {
    const std::vector<uint8_t> rgb = Picture(name, width, height);
    EXPECT_EQ(width, 800) << name;
    if (std::string(name) == "cast.png" || std::string(name) == "fight.png") {
      EXPECT_GT(LitShare(rgb, width, height), 0.5) << name << " is dark";
    }
  }
}

// The same road with the computer's handicap raised to 95 on the set-up (three clicks on its
// slider's track, a quarter of the range each, and four on its arrow) and two lives for each
// player (the saved rules): the computer's wizard starts with a twentieth of the health, mana
// and control, has next to nothing to summon and comes itself at the player's wizard and the
// creature it summoned, who kill it; it comes back a hundred frames later (the trace notes it)
// and comes at them again, to fall for good. The results rank the player first under its name,
// with the two kills and the fallen wizard's health in its score; the computer's row second,
// with its handicap and the two deaths. Seed 14: the wizard falls about 980 frames into the
// battle, comes back 100 frames later and falls for good about 1310, when the results come
// (the player's row scores 50, the computer's 11). A change to the computer players' choices,
// or to the maps they fight on, moves these and may call for another seed (of the seeds 1-30,
// eleven others went this way too, their second falls 2000 to 15,300 frames in). A battle whose
// wizard has not fallen for good by kGiveUp frames ends there, and the road says so.
TEST_F(BattleRoad, ThePlayersSideKillsTheComputerWizardAndLeadsTheResults) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                            results = forge::QuickBattleEndLayout();
  constexpr int kGiveUp = 5000;  // battle frames: more than three times what the battle takes
  std::ostringstream script;
  script << HandicappedOpponent(14) << "200 click 737 530\n"
         << "205 click 614 576\n"
         << "210 click 523 572\n"
         << "212 move 460 330\n214 rclick 460 330\n"
         << "240 click 737 530\n242 move 300 250\n244 rclick 300 250\n"
         << "450 png fight.png\n"
         // The results come by themselves once the wizard has fallen for good; the road leaves
         // from them.
         << "on 2\n"
         << kGiveUp << " close\n"
         << "on 31\n10 png results.png\n11 click " << At(results, WidgetKind::kTextButton, 3) << "\n"
         << "on 27 2\n20 click " << At(quick, WidgetKind::kTextButton, 4) << "\n"
         << "on 3 2\n20 click " << At(main, WidgetKind::kTextButton, 6) << "\n170 close\n";
  ASSERT_NO_FATAL_FAILURE(TwoLives());
  const int status = Run("/win", script.str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  EXPECT_NE(errors.find("battle set-up: region 1 "), std::string::npos) << errors;
  const std::string log = ReadText(dir_.File("screens.txt"));
  const std::vector<int> screens = e2e::ScreenIds(log);
  ASSERT_NE(std::find(screens.begin(), screens.end(), 31), screens.end())
      << "no results within " << kGiveUp << " frames of the battle: its computer wizard did not fall for good\n"
      << log;
  const std::string trace = ReadText(dir_.File("trace.txt"));
  const size_t back = trace.find("wizard return slot 1 army 1 ");
  EXPECT_NE(back, std::string::npos) << "the computer's wizard never came back";
  EXPECT_EQ(trace.find("wizard return", back + 1), std::string::npos) << "it came back twice";

  // The results came up by themselves.
  EXPECT_EQ(screens, (std::vector<int>{3, 27, 17, 7, 17, 21, 2, 31, 2, 21, 17, 27, 3, 0})) << log;

  // The player's row first: its two kills, no death, and a score of at least the fallen
  // wizard's health (250 less 95 per cent) twice; the computer's row second, with its handicap
  // and its two deaths.
  const size_t told = errors.find("battle results:");
  ASSERT_NE(told, std::string::npos) << errors;
  const std::string rows = errors.substr(told, errors.find('\n', told) - told);
  const std::vector<ToldRow> ranked = ToldRows(rows);
  ASSERT_EQ(ranked.size(), 2u) << rows;
  EXPECT_EQ(ranked[0].name, "Player") << rows;
  EXPECT_EQ(ranked[0].kills, 2) << rows;
  EXPECT_EQ(ranked[0].deaths, 0) << rows;
  EXPECT_EQ(ranked[0].handicap, 0) << rows;
  EXPECT_GE(ranked[0].score, 2 * (250 - 250 * 95 / 100)) << rows;
  EXPECT_FALSE(ranked[1].name.empty()) << rows;
  EXPECT_NE(ranked[1].name, "Player") << rows;
  EXPECT_EQ(ranked[1].kills, 0) << rows;
  EXPECT_EQ(ranked[1].deaths, 2) << rows;
  EXPECT_EQ(ranked[1].handicap, 95) << rows;
  EXPECT_LT(ranked[1].score, ranked[0].score) << rows;

  // The player's side struck the blows.
  int lines = 0;
  const std::map<int, ArmyTotals> totals = TraceTotals(trace, lines);
  ASSERT_EQ(totals.count(0), 1u);
  EXPECT_GT(totals.at(0).blows, 0);
  int width = 0, height = 0;
  for (const char* name : {"handicap.png", "fight.png", "results.png"}) {
    Picture(name, width, height);
    EXPECT_EQ(width, 800) << name;
  }
}

// The same set-up on seed 19, whose dealt items give the player's wizard a Totem of War (the
// strip's third button once it is opened): the player selects its wizard with a click on the
// face, which brings the view to it where it starts, on the hill top of a place of power; then
// it opens the strip, chooses the totem and casts it with a right click on the cell beside the
// wizard. The battlefield leaves seven free levels above the hill top, so the totem comes down
// in the cell under the pointer and grows there, whole: the frame trace notes the cast and, in
// the frame its last tile grows, the totem standing at the cell aimed at. The picture
// (battle_road_totem.png) shows it beside the wizard. The road needs no more of the battle.
TEST_F(BattleRoad, APlayersTotemOfWarGrowsWhereItIsAimed) {
  std::ostringstream script;
  script << HandicappedOpponent(19) << "200 click 737 530\n"
         << "205 click 614 576\n210 click 523 572\n215 move 432 312\n217 rclick 432 312\n"
         << "320 png totem.png\n321 close\n";
  ASSERT_NO_FATAL_FAILURE(TwoLives());
  const int status = Run("/win", script.str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  const std::string trace = ReadText(dir_.File("trace.txt"));
  std::smatch cast, stands;
  ASSERT_TRUE(std::regex_search(trace, cast,
                                std::regex(R"(frame (\d+) cast spell 70 caster \d+ target -1 at (\d+) (\d+) (\d+))")))
      << "the player's wizard cast no Totem of War";
  const int x = std::stoi(cast[2]) / 32, y = std::stoi(cast[3]) / 32, level = std::stoi(cast[4]) / 16;
  ASSERT_TRUE(std::regex_search(trace, stands, std::regex(R"(frame (\d+) totem spell 70 stands at (\d+),(\d+),(\d+))")))
      << "the totem aimed at " << x << "," << y << "," << level << " never stood";
  EXPECT_EQ(std::stoi(stands[2]), x);
  EXPECT_EQ(std::stoi(stands[3]), y);
  EXPECT_EQ(std::stoi(stands[4]), level);
  EXPECT_GT(std::stoi(stands[1]), std::stoi(cast[1]));
  int width = 0, height = 0;
  Picture("totem.png", width, height);
  EXPECT_EQ(width, 800);
}

// With no army of the player's the battle has no one to see by: the view is lit all over
// (light sources are off), and both computer sides are seen walking and striking.
TEST_F(BattleRoad, AnUnattendedBattleShowsTheMapAndTheFight) {
  const int status = Run("/win directAI", "120 png unattended.png\n250 close\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir_.File("stderr.txt"));
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = Picture("unattended.png", width, height);
  ASSERT_FALSE(rgb.empty());
  EXPECT_GT(LitShare(rgb, width, height), 0.8) << "the view is dark";

  int lines = 0;
  const std::map<int, ArmyTotals> totals = TraceTotals(ReadText(dir_.File("trace.txt")), lines);
  EXPECT_GE(lines, 200);
  int fightingSides = 0;
  for (const auto& [army, total] : totals) fightingSides += total.moved > 0 && total.blows > 0;
  EXPECT_GE(fightingSides, 2) << ReadText(dir_.File("trace.txt")).substr(0, 400);
}

#endif

}  // namespace
}  // namespace battle_road_test
