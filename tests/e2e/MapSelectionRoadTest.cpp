// Selection and aiming on the battle map in the real program, led by a script (VRASK_SCRIPT):
// in a quick battle the wizard summons two creatures, a band dragged over them selects them and
// only them (the screen log's selection lines and the picture), a spell chosen loses that
// selection and Space, which puts the spell away, gives it back; in the direct battle a right
// click at an enemy aims a spell that names creatures at that creature (the frame trace's cast
// line). The frames go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "forge/FrontEndLayouts.h"
#include "forge/SetupScreenLayouts.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace map_selection_road_test {
namespace {

#ifdef VRASK_PROGRAM

using forge::WidgetKind;
using testing_support::ReadText;

// The selection lines of a screen log: frame -> the creatures selected then.
std::vector<std::pair<int, std::vector<int>>> Selections(const std::string& log) {
  std::vector<std::pair<int, std::vector<int>>> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    int frame = 0, count = 0, consumed = 0;
    if (std::sscanf(line.c_str(), "%d selected %d:%n", &frame, &count, &consumed) != 2) continue;
    std::istringstream rest(line.substr(static_cast<size_t>(consumed)));
    std::vector<int> creatures;
    for (int c; rest >> c;) creatures.push_back(c);
    EXPECT_EQ(static_cast<int>(creatures.size()), count) << line;
    lines.emplace_back(frame, creatures);
  }
  return lines;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  template <class Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        n += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    return n;
  }
};

bool BracketGreen(int r, int g, int b) { return g > 230 && r > 90 && r < 160 && b > 90 && b < 160; }
bool BandRed(int r, int g, int b) { return r > 190 && g < 20 && b < 20; }

class MapSelectionRoad : public e2e::ProgramRoad {
 protected:
  // Into the quick battle (as the player's first battle goes), then the commands given.
  void Run(const std::string& commands, const std::string& trace = "") {
    const std::string lawItem = "71 press 338 136\n73 release 235 549\n";  // an item into the Law column
    std::ofstream(dir_.File("road.txt")) << "log screens.txt\n"
                                         << e2e::QuickBattleFromTheMenus(4242, lawItem) << commands;
    const std::string environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt" +
                                    (trace.empty() ? std::string() : " VRASK_BATTLE_TRACE=" + trace);
    const int status = std::system(Program(environment, "/win").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
    EXPECT_EQ(ReadText(dir_.File("stderr.txt")).find("VRASK_SCRIPT"), std::string::npos)
        << "every command of the script is known";
  }
  Picture Load(const std::string& name) {
    Picture picture;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), picture.width, picture.height, picture.rgb)) << name;
    KeepPicture(name, "map_selection_road_" + name);
    return picture;
  }
};

// The wizard summons two centaurs beside it; Space (no spell remembered yet after the casts)
// selects the wizard. A band dragged over the two centaurs, clear of the wizard, selects them
// instead; choosing the summoning spell again lets them go, and Space, which puts the spell
// away, selects them again.
TEST_F(MapSelectionRoad, ABandSelectsTheCreaturesInsideItAndASpellPutAwayGivesThemBack) {
  ASSERT_NO_FATAL_FAILURE(
      Run("201 key TAB\n"        // the spell strip
          "211 click 572 570\n"  // its summoning spell
          "215 move 336 296\n221 rclick 336 296\n"
          "262 move 368 314\n266 rclick 368 314\n"
          "290 key SPACE\n295 selection\n"
          "302 press 300 262\n306 move 340 300\n310 move 384 338\n"
          "314 png band.png\n"
          "316 release 384 338\n320 selection\n322 png selected.png\n"
          "330 click 572 570\n335 selection\n336 png spell.png\n"
          "340 key SPACE\n345 selection\n346 png back.png\n"
          "350 close\n"));
  const auto lines = Selections(ReadText(dir_.File("screens.txt")));
  ASSERT_EQ(lines.size(), 4u) << ReadText(dir_.File("screens.txt"));
  ASSERT_EQ(lines[0].second.size(), 1u) << "Space selects the wizard";
  const int wizard = lines[0].second[0];
  const std::vector<int> band = lines[1].second;
  ASSERT_EQ(band.size(), 2u) << "the band selects the two centaurs";
  EXPECT_EQ(std::count(band.begin(), band.end(), wizard), 0) << "and not the wizard outside it";
  EXPECT_TRUE(lines[2].second.empty()) << "a spell chosen lets the creatures go";
  EXPECT_EQ(lines[3].second, band) << "Space puts the spell away and gives them back";

  // The band shows as a red outline over the map while it is dragged; selected, the two
  // centaurs wear their green brackets, chosen the spell they do not, given back they do again.
  EXPECT_GT(Load("band.png").Count(296, 258, 390, 342, BandRed), 100);
  const int selected = Load("selected.png").Count(290, 240, 400, 340, BracketGreen);
  EXPECT_GT(selected, 30);
  EXPECT_LT(Load("spell.png").Count(290, 240, 400, 340, BracketGreen), selected / 4);
  EXPECT_GT(Load("back.png").Count(290, 240, 400, 340, BracketGreen), 30);
}

// In the direct battle the player's wizard knows Freeze, which names a hostile creature: a right
// click at the enemy standing right of the wizard (with the cast pointer) sends the cast at that
// creature, as every machine runs it; a click on the open ground beside it casts nothing, since
// Freeze takes no place.
TEST_F(MapSelectionRoad, ARightClickAtAnEnemyAimsACreatureSpellAtIt) {
  ASSERT_NO_FATAL_FAILURE(GiveStartWizardSpell(46));  // Freeze, the sixth of its spells
  std::ofstream(dir_.File("road.txt")) << "40 key TAB\n50 click 332 572\n"
                                       << "53 move 500 470\n55 rclick 500 470\n"  // the ground: nothing
                                       << "57 move 656 392\n60 png aim.png\n62 rclick 656 392\n"
                                       << "64 move 500 200\n90 png cast.png\n91 close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win direct mapseed=4242")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  Load("aim.png");
  Load("cast.png");
  const std::vector<TracedCast> casts = TracedCasts(e2e::Lines(ReadText(dir_.File("trace.txt"))));
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].spell, 46);
  EXPECT_GE(casts[0].target, 0) << "the cast names the enemy";
  EXPECT_NE(casts[0].target, casts[0].caster);
}

// With the battle's debug keys and the frame rate on, Alt+B runs the blit benchmark each frame:
// its difference in cycles and per cent shows on the message panel's line above the frame
// rate, where nothing shows before the key; and the map is drawn as before.
TEST_F(MapSelectionRoad, AltBShowsTheBlitBenchmarkAboveTheFrameRate) {
  std::string options = ReadText(dir_.File("cfg/vrask.cfg"));
  const size_t rate = options.find("ShowFrameRate=FALSE"), debug = options.find("[DEBUG]\n");
  ASSERT_NE(rate, std::string::npos);
  ASSERT_NE(debug, std::string::npos);
  options.replace(rate, 19, "ShowFrameRate=TRUE");
  options.insert(options.find("[DEBUG]\n") + 8, "BattleDebugKeys=TRUE\n");
  std::ofstream(dir_.File("cfg/vrask.cfg")) << options;
  std::ofstream(dir_.File("road.txt")) << "38 png before.png\n40 keydown ALT\n41 key b\n42 keyup ALT\n"
                                       << "60 png after.png\n61 close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win direct mapseed=4242").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  auto text = [](int r, int g, int b) { return r > 150 && g > 130 && b < 90; };
  EXPECT_EQ(Load("before.png").Count(300, 34, 500, 54, text), 0);
  EXPECT_GT(Load("after.png").Count(300, 34, 500, 54, text), 20);
}

#endif  // VRASK_PROGRAM

}  // namespace
}  // namespace map_selection_road_test
