// The watchdog the roads run their programs under: a program that gets on with its work, slow or
// not, runs to its end and answers with its own code; one that stands still (asleep for good,
// stopped) through the quiet spell, or spins reading and writing nothing through the patience, is
// ended as hung, says so, and leaves its stacks; and no process a program starts outlives it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRoad.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"
#include "support/ThreadLoop.h"

namespace road_watch_test {
namespace {

using testing_support::ReadText;
using testing_support::ShellWord;

// Run again with this variable set, this test program plays the program of a case of the
// watchdog's own test, reading and writing nothing: "work <seconds>", it works in a second thread
// for so many seconds of processor time while its main thread waits for it, and ends with 3;
// "naps", it sleeps a tenth of a second at a time, for ever.
const bool kPlaysAProgram = [] {
  const char* part = std::getenv("VRASK_ROAD_WATCH_PLAYS");
  if (!part) return false;
  if (std::strncmp(part, "work ", 5) == 0) {
    std::thread([limit = std::atof(part + 5)] {
      timespec used{};
      while (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0 && used.tv_sec + used.tv_nsec / 1e9 < limit) {
      }
    }).join();
    std::_Exit(3);
  }
  for (;;) ::usleep(100000);
}();

std::string ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The shell command that runs a shell's script under the watchdog in the folder, its error
// output (and the watchdog's) in stderr.txt there.
std::string WatchedScript(const testing_support::TempDir& dir, const std::string& environment,
                          const std::string& script) {
  return "cd " + ShellWord(dir.Path()) + " && exec env " + environment + " " + testing_support::Watched() +
         "/bin/sh -c " + ShellWord(script) + " 2>stderr.txt";
}

// The file of stacks the watchdog's words name first.
std::string StacksFileNamed(const std::string& said) {
  const size_t at = said.find(": /");
  return at == std::string::npos ? "" : said.substr(at + 2, said.find('\n', at) - at - 2);
}

TEST(RoadWatch, EndsAProgramThatHasHungAndNoOtherOne) {
  const std::string stoodStill = "stood still", noProgress = "made no progress";
  const struct {
    const char* what;
    std::string program;      // a shell's script
    std::string environment;  // the watchdog's quiet spell and patience, shortened
    int code;                 // as the shell gives it
    std::string hung;         // how the watchdog says it hung; "" for a program never ended
  } cases[] = {
      {"its own code", "exit 7", "VRASK_ROAD_QUIET_SECONDS=1", 7, ""},
      {"dead of a signal", "kill -ABRT $$", "VRASK_ROAD_QUIET_SECONDS=1", 128 + SIGABRT, ""},
      // Some three seconds of a processor's work, three quiet spells: work is never standing still.
      {"working on", "i=0; while [ $i -lt 2000000 ]; do i=$((i+1)); done; exit 3", "VRASK_ROAD_QUIET_SECONDS=1", 3, ""},
      // Its main thread waits for the thread that works, three quiet spells long.
      {"working in a second thread", "VRASK_ROAD_WATCH_PLAYS='work 3' exec " + ShellWord(ThisProgram()),
       "VRASK_ROAD_QUIET_SECONDS=1", 3, ""},
      // A line each fifth of a second of work, for some three times the patience.
      {"working slowly, saying so now and then",
       "n=0; while [ $n -lt 30 ]; do i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done; echo $n; n=$((n+1)); done; "
       "exit 4",
       "VRASK_ROAD_PATIENCE_SECONDS=2", 4, ""},
      {"asleep for good", "exec sleep 600", "VRASK_ROAD_QUIET_SECONDS=1", testing_support::kHungExitCode, stoodStill},
      {"stopped", "kill -STOP $$", "VRASK_ROAD_QUIET_SECONDS=1", testing_support::kHungExitCode, stoodStill},
      {"spinning", "echo started; while :; do :; done", "VRASK_ROAD_PATIENCE_SECONDS=2", testing_support::kHungExitCode,
       noProgress},
      // Reading and writing nothing, in a loop of sleeps that never ends: never still, never
      // getting on.
      {"waiting for good, awake", "VRASK_ROAD_WATCH_PLAYS=naps exec " + ShellWord(ThisProgram()),
       "VRASK_ROAD_PATIENCE_SECONDS=2", testing_support::kHungExitCode, noProgress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const int status = std::system(WatchedScript(dir, c.environment, c.program + " >/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    const std::string said = ReadText(dir.File("stderr.txt"));
    EXPECT_EQ(said.find("it hung, and was ended") != std::string::npos, !c.hung.empty()) << said;
    if (c.hung.empty()) continue;
    EXPECT_NE(said.find("road watch: the program " + c.hung), std::string::npos) << said;
    // Its stacks: the file it names holds the state of the program's thread.
    const std::string file = StacksFileNamed(said);
    ASSERT_NE(file, "") << said;
    EXPECT_NE(ReadText(file).find("thread "), std::string::npos) << file;
    std::filesystem::remove(file);
  }
}

// No process a program starts outlives its run under the watchdog: not a daemon it left behind
// when it ended, not one that holds out against the end of a run the watchdog passed on to it,
// and none when the watchdog itself is killed. Each process the program starts writes its id in
// the file "ids".
TEST(RoadWatch, LeavesNoProcessOfAProgramBehind) {
  enum class Watchdog { kLeftAlone, kSentTerm, kKilled };
  const std::string childTells = "echo $$ >>ids; ";
  const struct {
    const char* what;
    std::string program;  // a shell's script
    int processes;        // the ids it writes
    Watchdog watchdog;
    int code;  // the watchdog's, as the shell gives it
  } cases[] = {
      {"a daemon that detached itself",
       "setsid sh -c '" + childTells + "exec sleep 600' & " + childTells +
           "while [ $(wc -l <ids) -lt 2 ]; do sleep 0.05; done; exit 3",
       2, Watchdog::kLeftAlone, 3},
      {"a process that holds out against the end of the run",
       "sh -c 'trap \"\" TERM; " + childTells + "while :; do sleep 1; done' & " + childTells + "wait", 2,
       Watchdog::kSentTerm, 128 + SIGTERM},
      {"the watchdog killed", "sh -c '" + childTells + "exec sleep 600' & " + childTells + "wait", 2, Watchdog::kKilled,
       128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string command = WatchedScript(dir, "VRASK_ROAD_QUIET_SECONDS=600", c.program);
    const pid_t watchdog = ::fork();
    if (watchdog == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(watchdog, 0);
    // The program's processes have all started (or it has ended before).
    std::vector<int> ids;
    int status = 0;
    bool ended = false;
    while (!ended && static_cast<int>(ids.size()) < c.processes) {
      ended = ::waitpid(watchdog, &status, WNOHANG) == watchdog;
      std::istringstream lines(ReadText(dir.File("ids")));
      ids.clear();
      for (int id = 0; lines >> id;) ids.push_back(id);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.watchdog == Watchdog::kSentTerm) ::kill(watchdog, SIGTERM);
    if (c.watchdog == Watchdog::kKilled) ::kill(watchdog, SIGKILL);
    if (!ended) ASSERT_EQ(::waitpid(watchdog, &status, 0), watchdog);
    ASSERT_EQ(static_cast<int>(ids.size()), c.processes) << ReadText(dir.File("stderr.txt"));
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), c.code);
    // The watchdog's keeper, left alone, ends them within a look or two.
    for (int id : ids) EXPECT_TRUE(testing_support::ProcessEnds(id, 30000)) << "process " << id << " outlived it";
  }
}

#ifdef VRASK_PROGRAM

// A road of one program, run as every such road runs it (ProgramRoad::Program), whose game is
// sent into a loop in its battle.
class RoadWatchRoad : public e2e::ProgramRoad {};

// Once the quick battle has begun (its frames traced), the game's main thread is sent into a
// jump to itself: the game spins, drawing no frame and writing no line. The watchdog ends it,
// says so and writes its stacks, where its main thread stands on a processor.
TEST_F(RoadWatchRoad, AGameThatSpinsIsEndedWithItsStacks) {
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "100");
  // Ten minutes of the battle at its pace, far beyond the watchdog's patience, when it goes on.
  std::ofstream(dir_.File("road.txt")) << "log screens.txt\n"
                                       << e2e::QuickBattleFromTheMenus(5) << "on 2\n60000 close\n";
  std::atomic<bool> done{false};
  std::atomic<int> game{0};
  std::string spun;
  std::thread sender([&] {
    while (!done && game == 0) {
      const std::vector<int> screens = e2e::ScreenIds(ReadText(dir_.File("screens.txt")));
      if (std::count(screens.begin(), screens.end(), e2e::kBattleScreen) > 0 && e2e::ProgramIn(dir_.Path()) > 0) {
        game = e2e::ProgramIn(dir_.Path());
        spun = testing_support::SendIntoAJumpToItself(game);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(
      Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt", "/win")
          .c_str());
  done = true;
  sender.join();
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  const std::string said = ReadText(dir_.File("stderr.txt"));
  ASSERT_NE(game, 0) << "the battle never began\n" << said;
  ASSERT_EQ(spun, "") << "the game could not be sent into a loop";
  std::printf("the game that spins was ended %lld s after it started\n", static_cast<long long>(took));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), testing_support::kHungExitCode) << said;
  EXPECT_NE(said.find("road watch: the program made no progress"), std::string::npos) << said;
  // Its stacks: the game's own file, where its main thread stands running.
  const std::string file = StacksFileNamed(said);
  ASSERT_NE(file, "") << said;
  EXPECT_NE(file.find("_" + std::to_string(game.load()) + ".txt"), std::string::npos) << said;
  const std::string stacks = ReadText(file);
  const size_t mainThread = stacks.find("thread " + std::to_string(game.load()) + " ");
  ASSERT_NE(mainThread, std::string::npos) << stacks;
  EXPECT_NE(stacks.find("state R", mainThread), std::string::npos) << stacks;
}

#endif

}  // namespace
}  // namespace road_watch_test
