// The computer players press a battle to its end: in a quick battle against three computer
// opponents, reached through the menus, a player who gives no order loses its wizard; an
// unattended battle with the long tick limit ends by a wizard's death, not the limit; and in
// neither does a computer wizard cast one spell at one target or place more than 40 times.
// These are two battles of the full set that scripts/ai-battles fights (ten quick battles and
// ten unattended ones; README): each was chosen among them as one that ends soon, so that the
// road stays short.
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

#include "ProgramRoad.h"

namespace a_i_press_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::QuickBattleFromTheMenus;
using testing_support::ReadText;

constexpr int kMostCastsAtOneTarget = 40;

class AIPress : public e2e::ProgramRoad {
 protected:
  void SetUp() override {
    ProgramRoad::SetUp();
    SetPreference("MaxFramesPerSec", "200");
    // Each run starts from the forged, empty learning store.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("AI"))) std::filesystem::remove(entry);
  }
  // The most casts one caster made of one spell at one creature, or at one place (its cell).
  static int MostCastsAtOneTarget(const std::string& trace, std::string& which) {
    std::map<std::tuple<int, int, int, int, int, int>, int> casts;
    const std::regex cast(R"(aicast caster (-?\d+) type \d+ spell (-?\d+) target (-?\d+) at (-?\d+) (-?\d+) (-?\d+))");
    int most = 0;
    for (std::sregex_iterator it(trace.begin(), trace.end(), cast), stop; it != stop; ++it) {
      const int target = std::stoi((*it)[3]);
      const bool place = target < 0;
      const auto key =
          std::make_tuple(std::stoi((*it)[1]), std::stoi((*it)[2]), target, place ? std::stoi((*it)[4]) / 32 : 0,
                          place ? std::stoi((*it)[5]) / 32 : 0, place ? std::stoi((*it)[6]) / 16 : 0);
      if (++casts[key] > most) {
        most = casts[key];
        which = (*it)[0].str();
      }
    }
    return most;
  }
  // The first battle tick at which the army's wizard is missing from the trace (its mana -1);
  // -1 when it stands to the end. `first` receives the trace's first tick.
  static int TickWizardFell(const std::string& trace, int army, int& first) {
    std::istringstream lines(trace);
    const std::regex frame(R"(^frame \d+ tick (\d+) )");
    const std::regex mana(" army" + std::to_string(army) + R"( moved \d+ blows \d+ mana (-?\d+))");
    first = -1;
    for (std::string line; std::getline(lines, line);) {
      std::smatch tick, wizard;
      if (!std::regex_search(line, tick, frame) || !std::regex_search(line, wizard, mana)) continue;
      if (first < 0) first = std::stoi(tick[1]);
      if (std::stoi(wizard[1]) < 0) return std::stoi(tick[1]);
    }
    return -1;
  }
};

// Seed 6 of the set: the player's wizard falls 583 frames into the battle. Of the seeds 1-10,
// the player's wizard falls in all ten within 12,000 frames, after 583-8399. A change to
// the computer players' choices, or to the maps they fight on, moves these, and may call for
// another seed: run scripts/ai-battles over the quick seeds and take an early fall.
TEST_F(AIPress, AQuickBattlesComputerWizardsBringDownAPlayerWhoGivesNoOrder) {
  constexpr int kSeed = 6, kBattleFrames = 2500;
  std::ofstream(dir_.File("road.txt")) << QuickBattleFromTheMenus(kSeed) << 200 + kBattleFrames << " close\n";
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt", "/win")
          .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  std::smatch local;
  const std::string errors = ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(std::regex_search(errors, local, std::regex(R"(battle set-up: .* local army (\d+))"))) << errors;
  const std::string trace = ReadText(dir_.File("trace.txt"));
  const std::string firstFrame = trace.substr(0, trace.find('\n'));
  const std::regex army(R"( army\d moved)");
  EXPECT_EQ(std::distance(std::sregex_iterator(firstFrame.begin(), firstFrame.end(), army), std::sregex_iterator()), 4)
      << "the player and three computer opponents: " << firstFrame;
  int first = -1;
  const int fell = TickWizardFell(trace, std::stoi(local[1]), first);
  ASSERT_GE(fell, 0) << "the player's wizard stood " << kBattleFrames << " frames";
  EXPECT_LE(fell - first, 12000);
  std::printf("quick battle seed %d: the player's wizard fell %d ticks into the battle\n", kSeed, fell - first);
  std::string which;
  EXPECT_LE(MostCastsAtOneTarget(trace, which), kMostCastsAtOneTarget) << which;
}

// Seed 22 of the set: two computer sides, the long tick limit of 20,000, and the battle ends by a
// wizard's death at tick 1006. Over the set's ten seeds (4, 6, 7, 11, 12, 22, 41, 43, 777, 4242)
// every battle ends so, at ticks 1006-5319.
TEST_F(AIPress, AnUnattendedBattleEndsByAWizardsDeathBeforeTheLongLimit) {
  constexpr int kSeed = 22;
  std::string options = ReadText(dir_.File("cfg/vrask.cfg"));
  options.replace(options.find("[DEBUG]"), 7, "[DEBUG]\nAIBattleTickLimit=20000");
  std::ofstream(dir_.File("cfg/vrask.cfg")) << options;
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_BATTLE_TRACE=trace.txt",
                                         "/win directAI mapseed=" + std::to_string(kSeed))
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  const std::string trace = ReadText(dir_.File("trace.txt"));
  std::smatch end;
  ASSERT_TRUE(std::regex_search(trace, end, std::regex(R"(battle end tick (\d+) reason (\w+) winner (-?\d+))")));
  EXPECT_EQ(end[2], "wizards") << end[0];
  std::printf("unattended battle seed %d: %s\n", kSeed, end[0].str().c_str());
  std::string which;
  EXPECT_LE(MostCastsAtOneTarget(trace, which), kMostCastsAtOneTarget) << which;
}

#endif

}  // namespace
}  // namespace a_i_press_road_test
