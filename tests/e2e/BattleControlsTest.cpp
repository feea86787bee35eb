// The battle's keys in the real program, as a player at the keyboard uses them, driven by a
// script (VRASK_SCRIPT) in the direct battle: held arrows scroll the view one way and back
// again (Shift faster), F12 hides the bar and the face and brings them back, `[` puts the view
// above a panel that stands on its border art and `]` takes it back, and P shows that the
// battle is paused; in a quick battle a creature is selected and walked while a spell is still
// chosen; an attack order on an enemy closes on it; and the mouse orders again once the mini
// menu or the results over the battle have closed. The frames go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

namespace battle_controls_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
  // Pixels of a rectangle that pass a test of their colour.
  template <typename Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = At(x, y);
        n += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    return n;
  }
};

// The mean difference of two frames over a rectangle, per channel.
double Difference(const Frame& a, const Frame& b, int left, int top, int right, int bottom) {
  double total = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      for (int c = 0; c < 3; ++c) total += std::abs(static_cast<int>(a.At(x, y)[c]) - b.At(x, y)[c]);
  return total / (3.0 * (right - left) * (bottom - top));
}

bool Grass(int r, int g, int b) { return g > 60 && g > r + 20 && g > b + 20; }
bool KeyBlue(int r, int g, int b) { return r < 16 && g < 16 && b > 240; }

class BattleControls : public e2e::ProgramRoad {
 protected:
  Frame Load(const std::string& name) {
    Frame frame;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), frame.width, frame.height, frame.rgb)) << name;
    KeepPicture(name, "battle_controls_" + name);
    return frame;
  }
  // The direct battle of map seed 4242 on the script (written as `scriptName`), its frame trace
  // written as `trace`; the trace's text.
  std::string RunDirectBattle(const std::string& scriptName, const std::string& script, const std::string& trace) {
    std::ofstream(dir_.File(scriptName)) << script;
    const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=" + scriptName +
                                               " VRASK_BATTLE_TRACE=" + trace,
                                           "/win direct mapseed=4242")
                                       .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
    return ReadText(dir_.File(trace));
  }
};

TEST_F(BattleControls, ArrowsScrollBothWaysAndThePanelKeysShowWhatTheyDo) {
  std::ofstream(dir_.File("keys.txt")) << "40 png start.png\n"
                                       << "41 keydown LEFT\n"
                                       << "56 keyup LEFT\n"
                                       << "57 png left.png\n"
                                       << "58 keydown RIGHT\n"
                                       << "73 keyup RIGHT\n"
                                       << "74 png back.png\n"
                                       << "75 keydown SHIFT\n"
                                       << "75 keydown DOWN\n"
                                       << "79 keyup DOWN\n"
                                       << "79 keyup SHIFT\n"
                                       << "80 png down.png\n"
                                       << "81 keydown SHIFT\n"
                                       << "81 keydown UP\n"
                                       << "85 keyup UP\n"
                                       << "85 keyup SHIFT\n"
                                       << "86 png up.png\n"
                                       << "87 key F12\n"
                                       << "90 png hidden.png\n"
                                       << "91 key F12\n"
                                       << "94 png shown.png\n"
                                       << "95 key [\n"
                                       << "100 png above.png\n"
                                       << "101 key ]\n"
                                       << "106 png whole.png\n"
                                       << "107 key p\n"
                                       << "112 png paused.png\n"
                                       << "113 key p\n"
                                       << "118 png running.png\n"
                                       << "120 close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=keys.txt", "/win direct mapseed=4242").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  EXPECT_EQ(ReadText(dir_.File("stderr.txt")).find("VRASK_SCRIPT"), std::string::npos)
      << "every key of the script is known";

  // The map above the panels: held arrows move it, and as far back again the other way.
  const Frame start = Load("start.png"), left = Load("left.png"), back = Load("back.png");
  const Frame down = Load("down.png"), up = Load("up.png");
  const double moved = Difference(start, left, 0, 0, 800, 440), returned = Difference(start, back, 0, 0, 800, 440);
  EXPECT_GT(moved, 10.0) << "a held arrow scrolls";
  EXPECT_LT(returned * 3, moved) << "the other arrow scrolls back";
  EXPECT_GT(Difference(back, down, 0, 0, 800, 440), 10.0) << "Shift with an arrow scrolls";
  EXPECT_LT(Difference(back, up, 0, 0, 800, 440) * 3, Difference(back, down, 0, 0, 800, 440));

  // F12: the bar and the face panel go, and the map shows where they were; then they return.
  const Frame hidden = Load("hidden.png"), shown = Load("shown.png");
  const int faceGrassShown = shown.Count(690, 480, 790, 590, Grass),
            faceGrassHidden = hidden.Count(690, 480, 790, 590, Grass);
  EXPECT_GT(faceGrassHidden, faceGrassShown + 2000) << "the face panel is hidden";

  // The view above the panels: the strip below it stands on its border art (no map, no panel
  // blue) and nothing blue shows over the map either; the whole view takes the map back.
  const Frame above = Load("above.png"), whole = Load("whole.png");
  EXPECT_EQ(above.Count(0, 0, 800, 600, KeyBlue), 0);
  EXPECT_LT(above.Count(0, 470, 590, 600, Grass), 590 * 130 / 50) << "the strip under the view shows the map";
  EXPECT_GT(whole.Count(0, 470, 590, 600, Grass), 590 * 130 / 2);

  // A paused battle says so at the top of the screen; running again, it does not.
  const Frame paused = Load("paused.png"), running = Load("running.png");
  auto light = [](int r, int g, int b) { return r > 180 && g > 160 && b < 140; };
  EXPECT_GT(paused.Count(250, 0, 550, 40, light), running.Count(250, 0, 550, 40, light) + 30);
}

// The mana cost of the spell of that name in a spells.cfg text; 0 when none is named so.
int SpellCost(const std::string& spells, const std::string& name) {
  const size_t record = spells.find("\nTextName=" + name + "\n");
  if (record == std::string::npos) return 0;
  const size_t next = spells.find("\n[", record), cost = spells.find("\nManaCost=", record);
  return cost < next ? std::atoi(spells.c_str() + cost + 10) : 0;
}

// The frames on which an army moved, from a frame trace ("army<n> moved <m>" with m above 0).
std::vector<int> FramesMoved(const std::string& trace, const std::string& army) {
  std::vector<int> frames;
  std::istringstream lines(trace);
  std::string line;
  const std::string field = " " + army + " moved ";
  while (std::getline(lines, line)) {
    int frame = 0, moved = 0;
    const size_t at = line.find(field);
    if (std::sscanf(line.c_str(), "frame %d", &frame) == 1 && at != std::string::npos &&
        std::sscanf(line.c_str() + at + field.size(), "%d", &moved) == 1 && moved > 0)
      frames.push_back(frame);
  }
  return frames;
}

// In a quick battle the wizard summons a creature with the spell of its strip; a left click on
// the new creature selects it, though the spell is still chosen, and a right click on the
// ground walks it there: the trace shows the player's army still until the order. The spell
// chosen again summons a second creature; each cast costs the wizard the spell's mana.
TEST_F(BattleControls, AfterACastAClickSelectsACreatureThatThenWalks) {
  using forge::WidgetKind;
  const std::string lawItem = "71 press 338 136\n73 release 235 549\n";  // an item into the Law column
  std::ofstream(dir_.File("cast.txt")) << e2e::QuickBattleFromTheMenus(4242, lawItem)
                                       << "201 key TAB\n"        // the spell strip
                                       << "211 click 572 570\n"  // its summoning spell
                                       << "215 move 330 330\n"
                                       << "221 rclick 330 330\n"  // cast: the creature comes
                                       << "261 move 330 322\n"
                                       << "266 click 330 322\n"  // selects it
                                       << "276 move 250 250\n"
                                       << "281 rclick 250 250\n"  // and walks it
                                       << "300 png walked.png\n"
                                       << "301 click 572 570\n"  // the spell again
                                       << "303 move 450 300\n"
                                       << "306 rclick 450 300\n"  // a second creature comes
                                       << "308 png paid.png\n"
                                       << "330 close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=cast.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  Load("walked.png");
  // The frames of the trace on which the player's army moved.
  const std::vector<int> movedOn = FramesMoved(ReadText(dir_.File("trace.txt")), "army0");
  ASSERT_FALSE(movedOn.empty()) << "the summoned creature never walked";
  // The battle's first frame is the script's 120th or so: the order of frame 281 runs near
  // the battle's 160th, and nothing of the player's moved before it.
  EXPECT_GT(movedOn.front(), 150);
  // Each cast takes the spell's cost from the wizard's mana, as its face panel shows it: the
  // mana falls twice, each time by the cost the game's spell file gives the summoning.
  const std::vector<int> falls = e2e::ManaFalls(ReadText(dir_.File("trace.txt")), "army0");
  const int cost = SpellCost(ReadText(dir_.File("cfg/spells.cfg")), "Summon Centaur");
  ASSERT_GT(cost, 0);
  EXPECT_EQ(falls, std::vector<int>(2, cost));
  Load("paid.png");
}

// What each army did over a frame trace, from its army fields.
struct ArmyTotals {
  int moved = 0, blows = 0, wizardBlows = 0;
};
std::map<std::string, ArmyTotals> TotalsByArmy(const std::string& trace) {
  std::map<std::string, ArmyTotals> totals;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word.rfind("army", 0) != 0) continue;
      std::string movedWord, blowsWord, manaWord, wizardWord;
      int moved = 0, blows = 0, mana = 0, wizardBlows = 0;
      if (words >> movedWord >> moved >> blowsWord >> blows >> manaWord >> mana >> wizardWord >> wizardBlows &&
          movedWord == "moved" && blowsWord == "blows" && manaWord == "mana" && wizardWord == "wizardblows") {
        totals[word].moved += moved;
        totals[word].blows += blows;
        totals[word].wizardBlows += wizardBlows;
      }
    }
  }
  return totals;
}

// In the direct battle the player selects the wizard (W) and right-clicks an enemy under the
// attack pointer: the wizard walks up to it and strikes. The same battle without the order
// runs alike up to the click, its side moves less after it, and its wizard strikes nothing
// (the side's other creatures fight anyway, and an enemy the wizard helps to fell leaves them
// fewer blows to strike: only the wizard's own blows tell).
TEST_F(BattleControls, AnAttackOrderOnAnEnemyClosesOnItAndStrikes) {
  auto run = [&](const std::string& orders, const std::string& trace) {
    // Long enough for the wizard's walk (its route turns as little as it can) and its blows.
    return RunDirectBattle("attack.txt", "40 png before.png\n" + orders + "200 png after.png\n201 close\n", trace);
  };
  const std::string left = run("", "alone.txt");
  // The enemy stands at (655, 372) on the screen of this seed; the wizard at (400, 280).
  const std::string ordered = run("41 key w\n45 move 655 372\n47 rclick 655 372\n", "ordered.txt");
  Load("after.png");
  ASSERT_GT(ordered.size(), 1000u);
  // Alike up to the order.
  const size_t upTo = left.find("frame 47 ");
  ASSERT_NE(upTo, std::string::npos);
  EXPECT_EQ(ordered.substr(0, upTo), left.substr(0, upTo));
  // The player's side (army 1 in the direct battle) walks up and strikes.
  const auto alone = TotalsByArmy(left), attacked = TotalsByArmy(ordered);
  ASSERT_EQ(alone.count("army1"), 1u);
  ASSERT_EQ(attacked.count("army1"), 1u);
  EXPECT_GE(attacked.at("army1").moved, alone.at("army1").moved + 3) << "the wizard never closed on the enemy";
  EXPECT_EQ(alone.at("army1").wizardBlows, 0) << "the wizard strikes without the order";
  EXPECT_GT(attacked.at("army1").wizardBlows, 0) << "the wizard never struck";
}

// Whether the screens came on top one right after the other, in this order.
bool Follow(const std::vector<int>& ids, const std::vector<int>& run) {
  return std::search(ids.begin(), ids.end(), run.begin(), run.end()) != ids.end();
}

// A screen over the battle hands the mouse back when it closes. In the direct battle the
// player selects the wizard (W), Escape opens the mini menu and Resume closes it; a right
// click on the ground then walks the wizard: the same road without the click runs alike up
// to it and its side moves less. In a quick battle the player clicks the face (the wizard is
// selected), Escape brings the results up over the battle and Back to Battle closes them; a
// right click on the ground walks the wizard, whose army had stood still until then.
TEST_F(BattleControls, AfterAScreenOverTheBattleCloses) {
  using forge::WidgetKind;
  const std::string resume = e2e::Point(forge::MiniMenuLayout(), WidgetKind::kTextButton, 5, true);
  auto direct = [&](const std::string& click, const std::string& trace) {
    return RunDirectBattle("mini.txt",
                           "log screens.txt\n41 key w\n43 key ESCAPE\n50 png mini.png\n55 click " + resume +
                               "\n60 move 300 250\n" + click + "150 png resumed.png\n151 close\n",
                           trace);
  };
  const std::string left = direct("", "left.txt");
  const std::string ordered = direct("65 rclick 300 250\n", "ordered.txt");
  EXPECT_TRUE(Follow(e2e::ScreenIds(ReadText(dir_.File("screens.txt"))), {2, 20, 2}))
      << "the mini menu never came over the battle";
  Load("mini.png");
  Load("resumed.png");
  // Alike up to the Escape (the battle stands still while the menu is over it, so its frames
  // fall behind the script's).
  const size_t upTo = left.find("frame 43 ");
  ASSERT_NE(upTo, std::string::npos);
  EXPECT_EQ(ordered.substr(0, upTo), left.substr(0, upTo));
  const auto alone = TotalsByArmy(left), walked = TotalsByArmy(ordered);
  ASSERT_EQ(walked.count("army1"), 1u);
  EXPECT_GE(walked.at("army1").moved, alone.at("army1").moved + 3) << "after the mini menu the click ordered nothing";

  const std::string backToBattle = e2e::Point(forge::QuickBattleEndLayout(), WidgetKind::kTextButton, 2, true);
  std::ofstream(dir_.File("back.txt")) << "log screens.txt\n"
                                       << e2e::QuickBattleFromTheMenus(4242) << "200 click 737 530\n"
                                       << "205 key ESCAPE\n215 png results.png\n"
                                       << "220 click " << backToBattle << "\n"
                                       << "240 move 300 250\n245 rclick 300 250\n"
                                       << "300 png back.png\n301 close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=back.txt "
                                         "VRASK_BATTLE_TRACE=back_trace.txt",
                                         "/win")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  EXPECT_TRUE(Follow(e2e::ScreenIds(ReadText(dir_.File("screens.txt"))), {2, 31, 2}))
      << "the results never came over the battle";
  Load("results.png");
  Load("back.png");
  EXPECT_FALSE(FramesMoved(ReadText(dir_.File("back_trace.txt")), "army0").empty())
      << "after Back to Battle the click ordered nothing";
}

// In the direct battle the player walks the wizard into the cell behind a stone wall: the
// wall, nearer the view, covers the wizard's feet, and the rest of the wizard is drawn as the
// player knows it (no outline marks a covered creature), never as a dark shape over the wall.
TEST_F(BattleControls, AWizardBehindAWallIsDrawnAboveItInItsOwnColours) {
  std::ofstream(dir_.File("wall.txt")) << "40 png open.png\n41 key w\n45 move 400 366\n47 rclick 400 366\n"
                                       << "120 png behind.png\n121 close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=wall.txt", "/win direct mapseed=4242").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  const Frame open = Load("open.png"), behind = Load("behind.png");
  // The wall of this seed stands at (400, 385) on the screen; the wizard comes to the cell
  // behind it, his body above the wall's top.
  EXPECT_GT(Difference(open, behind, 385, 325, 415, 362), 10.0) << "the wizard never came behind the wall";
  auto dark = [](int r, int g, int b) { return r + g + b < 45; };
  // His outlines and shadows are dark; a body printed dark would be some hundreds of pixels.
  EXPECT_LT(behind.Count(385, 325, 415, 362, dark), 120) << "the wizard is drawn as a dark shape";
  auto stone = [](int r, int g, int b) { return r > 100 && std::abs(r - g) < 12 && std::abs(g - b) < 16; };
  EXPECT_GT(behind.Count(375, 372, 425, 400, stone), 400) << "the wall no longer shows in front";
}

// The portrait and the colour the player picks at the set-up are the wizard's in the quick
// battle: the face panel shows the other portrait, and the wizard's gem and the scanner's dot
// the other colour, where the choices left alone show the first ones.
TEST_F(BattleControls, ThePortraitAndColourChosenAtTheSetUpAreTheWizardsInBattle) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                            setUp = forge::SinglePlayerBattleLayout(), region = forge::RegionEntryLayout();
  using forge::WidgetKind;
  auto run = [&](const std::string& choices, const std::string& picture) {
    std::ofstream(dir_.File("choices.txt"))
        << "1 seed 4242\n"
        << "4 click " << e2e::Point(main, WidgetKind::kTextButton, 3, true) << "\n"
        << "25 click " << e2e::Point(quick, WidgetKind::kTextButton, 3, true) << "\n"
        << choices << "55 png " << picture << "_setup.png\n"
        << "56 click " << e2e::Point(setUp, WidgetKind::kTextButton, 2, true) << "\n"
        << "91 click 754 51\n"  // Begin Battle
        << "121 click " << e2e::Point(region, WidgetKind::kTextButton, 1, true) << "\n"
        << "220 png " << picture << ".png\n"
        << "221 close\n";
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=choices.txt", "/win").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
    Load(picture + "_setup.png");
    return Load(picture + ".png");
  };
  const std::string portrait = e2e::Point(setUp, WidgetKind::kStandardButton, 1, true),
                    colour = e2e::Point(setUp, WidgetKind::kStandardButton, 2, true);
  const Frame first = run("", "first_choices");
  const Frame chosen =
      run("46 click " + portrait + "\n48 click " + portrait + "\n50 click " + colour + "\n52 click " + colour + "\n",
          "other_choices");
  // The face panel's portrait (its circle at the bottom right).
  EXPECT_GT(Difference(first, chosen, 705, 495, 775, 575), 12.0) << "the face panel shows the same portrait";
  // The map around the wizard, where the camera starts: only its gem's colour may differ, the
  // battle being the same; and the scanner's dots.
  const int gemFirst = first.Count(380, 220, 420, 265, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; });
  const int gemChosen =
      chosen.Count(380, 220, 420, 265, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; });
  EXPECT_NE(gemFirst, gemChosen) << "the wizard's gem keeps the first colour";
}

#endif  // VRASK_PROGRAM

}  // namespace
}  // namespace battle_controls_test
