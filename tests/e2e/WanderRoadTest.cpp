// A creature the map places keeps to its home on its own: in the real program's direct battle
// (the forged data, its defaults, a map seed whose sections place the wandering troll) the
// troll sets out from its home every few scheduler visits, each time to a path node within its
// WanderDist of home, and walks there. The frame trace (VRASK_BATTLE_TRACE) notes every walk a
// creature starts from its home, with the map's distance of its goal from home (which counts
// about two for a cell: within twice WanderDist is within WanderDist cells).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "forge/CreatureTable.h"

namespace wander_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

constexpr int kTroll = 21;
constexpr int kFrames = 1500;
constexpr int kSeed = 4242;

struct Walk {
  int frame = 0;
  int creature = -1;
  int home[3] = {}, from[3] = {}, to[3] = {};
  int away = 0;
};

// The walks of creatures of a type that the trace noted, in frame order.
std::vector<Walk> WalksOf(int type, const std::string& trace) {
  std::vector<Walk> walks;
  const std::regex line(R"(^frame (\d+) .*$)");
  const std::regex wander(
      R"( wander c(\d+) t(\d+) home (\d+),(\d+),(\d+) from (\d+),(\d+),(\d+) to (\d+),(\d+),(\d+) away (\d+))");
  std::istringstream in(trace);
  for (std::string text; std::getline(in, text);) {
    std::smatch frame;
    if (!std::regex_match(text, frame, line)) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), wander), stop; it != stop; ++it) {
      const std::smatch& m = *it;
      if (std::stoi(m[2]) != type) continue;
      Walk walk;
      walk.frame = std::stoi(frame[1]);
      walk.creature = std::stoi(m[1]);
      for (int i = 0; i < 3; ++i) {
        walk.home[i] = std::stoi(m[3 + i]);
        walk.from[i] = std::stoi(m[6 + i]);
        walk.to[i] = std::stoi(m[9 + i]);
      }
      walk.away = std::stoi(m[12]);
      walks.push_back(walk);
    }
  }
  return walks;
}

class WanderRoad : public e2e::ProgramRoad {};

TEST_F(WanderRoad, APlacedTrollWandersWithinItsWanderDistOverFifteenHundredFrames) {
  SetPreference("MaxFramesPerSec", "200");  // the battle's frames as fast as the machine runs them
  std::ofstream(dir_.File("wander.txt")) << kFrames << " close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=wander.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win direct mapseed=" + std::to_string(kSeed))
                                     .c_str());
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
  EXPECT_EQ(errors.find("ERROR"), std::string::npos) << errors;
  const std::string trace = ReadText(dir_.File("trace.txt"));
  ASSERT_NE(trace.find("frame " + std::to_string(kFrames - 1) + " "), std::string::npos) << "the battle ended early";

  const std::vector<Walk> walks = WalksOf(kTroll, trace);
  ASSERT_FALSE(walks.empty()) << "no troll set out from its home";
  const int creature = walks.front().creature;
  const int reach = 2 * forge::CreatureTable()[kTroll].WanderDist;
  int count = 0;
  bool leftHome = false;
  for (const Walk& walk : walks) {
    if (walk.creature != creature) continue;
    ++count;
    std::printf("frame %d: the troll walks from %d,%d to %d,%d, %d from its home %d,%d\n", walk.frame, walk.from[0],
                walk.from[1], walk.to[0], walk.to[1], walk.away, walk.home[0], walk.home[1]);
    EXPECT_EQ(std::vector<int>(walk.home, walk.home + 3), std::vector<int>(walks.front().home, walks.front().home + 3))
        << "its home stays where the map placed it";
    EXPECT_LE(walk.away, reach) << "frame " << walk.frame;
    leftHome = leftHome || walk.from[0] != walk.home[0] || walk.from[1] != walk.home[1];
  }
  RecordProperty("trollWalks", count);
  // A walk every two visits of the scheduler (90 frames a visit, WanderDelay 120): several in
  // 1500 frames, each from where the last one took it.
  EXPECT_GE(count, 3);
  EXPECT_TRUE(leftHome) << "every walk set out from the home cell: the troll never got anywhere";
}

#endif  // VRASK_PROGRAM

}  // namespace
}  // namespace wander_road_test
