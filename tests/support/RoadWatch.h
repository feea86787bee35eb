#pragma once
// The watchdog every road runs its programs under (tests/e2e/watch): a program that is still
// getting on with its work, however slowly a busy machine lets it, is never ended; one whose
// processes have all stood still (asleep, blocked or stopped, neither on a processor nor waiting
// for one) through a long quiet spell has hung, and is ended with its stacks kept.
#include <gtest/gtest.h>

#include <string>

#include "support/Png.h"
#include "support/TestSupport.h"

namespace testing_support {

// No program a road runs stands still this long while it works: its frames keep its main
// thread busy, and a wait for a peer is a wait of a running game loop.
inline constexpr int kQuietSpellSeconds = 90;
// The watchdog's own exit code for a program it ended as hung (as timeout(1) ends one at its time).
inline constexpr int kHungExitCode = 124;

const char* RoadWatchProgramPath();

// The words that run a program under the watchdog, put in a shell command before the program
// and its arguments: the stacks of a hung program go to the running test's output folder, in
// files named for the test and each process.
inline std::string Watched() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside_a_test";
  std::string file;
  for (char c : name) file += c == '/' ? '_' : c;
  return ShellWord(RoadWatchProgramPath()) + " " + ShellWord(TestOutputDir() + "/road_stacks_" + file + "_") + " ";
}

}  // namespace testing_support
