// The watchdog the roads run their programs under: a program that gets on with its work, slow or
// not, runs to its end and answers with its own code; one that stands still (asleep for good,
// stopped) through the quiet spell is ended as hung, says so, and leaves its stacks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RoadWatch.h"
#include "support/TestSupport.h"

namespace road_watch_test {
namespace {

using testing_support::ReadText;
using testing_support::ShellWord;

TEST(RoadWatch, EndsAProgramThatStandsStillAndNoOtherOne) {
  const struct {
    const char* what;
    const char* program;  // a shell's script
    int code;             // as the shell gives it
    bool hung;
  } cases[] = {
      {"its own code", "exit 7", 7, false},
      {"dead of a signal", "kill -ABRT $$", 128 + SIGABRT, false},
      // Some three seconds of a processor's work, three quiet spells: work is never a hang.
      {"working on", "i=0; while [ $i -lt 2000000 ]; do i=$((i+1)); done; exit 3", 3, false},
      {"asleep for good", "exec sleep 600", testing_support::kHungExitCode, true},
      {"stopped", "kill -STOP $$", testing_support::kHungExitCode, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string command = "cd " + ShellWord(dir.Path()) + " && VRASK_ROAD_QUIET_SECONDS=1 " +
                                testing_support::Watched() + "/bin/sh -c " + ShellWord(c.program) + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    const std::string said = ReadText(dir.File("stderr.txt"));
    EXPECT_EQ(said.find("it hung, and was ended") != std::string::npos, c.hung) << said;
    if (!c.hung) continue;
    // Its stacks: the file it names holds the state of the program's thread.
    const size_t at = said.find(": /");
    ASSERT_NE(at, std::string::npos) << said;
    const std::string file = said.substr(at + 2, said.find('\n', at) - at - 2);
    EXPECT_NE(ReadText(file).find("thread "), std::string::npos) << file;
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace road_watch_test
