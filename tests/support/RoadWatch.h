#pragma once
// The watchdog every road runs its programs under (tests/e2e/watch): a program that is still
// getting on with its work, however slowly a busy machine lets it, is never ended; one that has
// hung is ended with its stacks kept, whether it stands still or spins. A program gets on when
// it writes (a line of its screens' log, its frame trace or its error output, a picture, a saved
// file, a frame sent to the X display) or reads (the files the forge makes again). It has hung
// when all its threads stood still (asleep, blocked or stopped, neither on a processor nor
// waiting for one) through the quiet spell, or when it read and wrote nothing through the
// patience, counted at the machine's pace: on a machine with more work ready to run than
// processors, the clock runs at the share of a processor each gets, so a busy machine never uses
// the patience up for a program it holds back. No process a program starts outlives its run.
#include <gtest/gtest.h>

#include <string>

#include "support/Png.h"
#include "support/TestSupport.h"

namespace testing_support {

// No program a road runs stands still this long while it works: its frames keep it busy, and a
// wait for a peer is a wait of a running game loop.
inline constexpr int kQuietSpellSeconds = 90;
// No sound program a road runs goes this long without reading or writing: the longest spells
// measured over every road (VRASK_ROAD_WATCH_SPELLS; the figures are in bench/RUN-COSTS.md) are
// a small part of it, and it is longer than the longest a game may wait for a program of its
// own that may read and write nothing (a save's reader, two minutes at most).
inline constexpr int kPatienceSeconds = 180;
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
