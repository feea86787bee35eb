// Selection and aiming on the battle map in the real program, led by a script (VRASK_SCRIPT)
// through a quick battle: the wizard summons two creatures, a band dragged over them selects
// them and only them (the screen log's selection lines and the picture), a spell chosen loses
// that selection and Space, which puts the spell away, gives it back; and a right click on the
// cell of an enemy aims a spell that names creatures at that creature (the frame trace's cast
// line). The frames go to the test output.
#include <gtest/gtest.h>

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
    const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                              setUp = forge::SinglePlayerBattleLayout(), region = forge::RegionEntryLayout();
    std::ofstream(dir_.File("road.txt")) << "log screens.txt\n"
                                         << "1 seed 4242\n"
                                         << "4 click " << e2e::Point(main, WidgetKind::kTextButton, 3, true) << "\n"
                                         << "25 click " << e2e::Point(quick, WidgetKind::kTextButton, 3, true) << "\n"
                                         << "46 click " << e2e::Point(setUp, WidgetKind::kTextButton, 2, true) << "\n"
                                         << "71 press 338 136\n73 release 235 549\n"  // an item into the Law column
                                         << "81 click 754 51\n"                       // Begin Battle
                                         << "111 click " << e2e::Point(region, WidgetKind::kTextButton, 1, true)
                                         << "\n"
                                         << commands;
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

#endif  // VRASK_PROGRAM

}  // namespace
