#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "support/BusyProcessor.h"
#include "support/TestSupport.h"

TEST(Process, ExitHookLetsFatalPathsBeTested) {
  EXPECT_EQ(testing_support::ExitCodeOf([] { platform::ExitProcess(3); }), 3);
  EXPECT_EQ(testing_support::ExitCodeOf([] {}), -1);
}

TEST(Clock, ManualClockDrivesTheTickCount) {
  platform::ManualClock clock(0xFFFFFFF0u);
  EXPECT_EQ(platform::TickCount(), 0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(platform::TickCount(), 0x10u);  // wraps like a 32-bit tick count
}

// Frames paced from one start tick end each at or after its own deadline, and the real clock
// comes back once a test's clock is gone.
TEST(Clock, WaitsEndAtTheirDeadlines) {
  { platform::ManualClock clock(0xFFFFFFF0u); }
  const uint32_t start = platform::TickCount();
  EXPECT_LT(start, 0xFFFF0000u);
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    platform::WaitTicks(start, frame * 7);
    EXPECT_GE(platform::TickCount() - start, frame * 7) << frame;
  }
}

TEST(MessageBoxes, RecorderAnswersFromItsScriptThenWithTheDefault) {
  testing_support::BoxRecorder boxes;
  boxes.QueueAnswer(platform::kAnswerNo);
  EXPECT_EQ(platform::ShowMessageBox("Quit?", "QUESTION", platform::kBoxYesNo), platform::kAnswerNo);
  EXPECT_EQ(platform::ShowMessageBox("Quit?", "QUESTION", platform::kBoxYesNo | platform::kBoxDefaultButton2),
            platform::kAnswerNo);
  EXPECT_EQ(platform::ShowMessageBox("Quit?", "QUESTION", platform::kBoxYesNo), platform::kAnswerYes);
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Quit?");
}

// A program run beside the game: its exit code and everything it writes come back to the caller
// (none of it on the caller's own streams), it reads nothing and inherits no open file of the
// caller's, and the caller's wait goes on being called while it runs.
TEST(Process, ARunProgramAnswersWithItsCodeAndItsOutputAlone) {
  testing_support::TempDir dir(true);
  const int inherited = ::open(dir.File("held").c_str(), O_CREAT | O_WRONLY, 0600);  // not close-on-exec
  ASSERT_GE(inherited, 0);
  dir.Write("program",
            "#!/bin/sh\necho out\necho err >&2\nread line && echo read \"$line\"\n"
            "test -e /proc/self/fd/" +
                std::to_string(inherited) +
                " && echo inherited\n"
                "echo \"$KEPT $GIVEN ${DROPPED_ONE:-dropped}\"\nsleep 0.3\nexit 7\n");
  ASSERT_EQ(::chmod(dir.File("program").c_str(), 0700), 0);
  ::setenv("KEPT", "kept", 1);
  ::setenv("DROPPED_ONE", "here", 1);
  int waits = 0;
  platform::ProgramRun run;
  run.program = dir.File("program");
  run.dropPrefixes = {"DROPPED_"};
  run.variables = {"GIVEN=given"};
  run.limitMs = 20000;
  run.whileWaiting = [&waits] { ++waits; };
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const platform::ProgramOutcome outcome = platform::RunProgram(run);
  EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
  ::close(inherited);
  ::unsetenv("KEPT");
  ::unsetenv("DROPPED_ONE");
  EXPECT_EQ(outcome.exitCode, 7);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.output, "out\nerr\nkept given dropped\n");
  EXPECT_GE(waits, 2) << "the caller was not called while it waited";
  // A program that cannot be started answers -1 at once.
  run.program = dir.File("missing");
  EXPECT_EQ(platform::RunProgram(run).exitCode, -1);
}

// A program's limit counts the time it works, sleeps or stands stopped, and not the time it
// only waits for a processor: a stopped or sleeping one is ended at the limit, a slow one on a
// busy processor finishes however long the wall clock runs, and a fast or dying one answers at
// once. Its limit on the wall clock ends one that loops on a processor so busy that it is
// charged little of its time.
TEST(Process, AProgramsLimitCountsItsOwnTimeNotTheBusyMachines) {
  enum class Ends { kByItself, kAtItsOwnLimit, kAtTheWallLimit };
  struct Case {
    const char* what;
    std::string script;
    int limitMs, wallLimitMs;
    int busyLoops;
    int exitCode;
    Ends ends;
  };
  // About half a second of one processor's work in the shell itself.
  const std::string work = "i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done\n";
  const Case cases[] = {
      {"fast", "exit 0\n", 20000, 0, 0, 0, Ends::kByItself},
      {"dead of a signal", "kill -KILL $$\n", 20000, 0, 0, -1, Ends::kByItself},
      {"stopped", "kill -STOP $$\n", 500, 60000, 0, -1, Ends::kAtItsOwnLimit},
      {"hung asleep", "exec sleep 600\n", 500, 60000, 0, -1, Ends::kAtItsOwnLimit},
      {"slow on a busy processor", work + "exit 5\n", 2000, 0, 7, 5, Ends::kByItself},
      // Charged an eighth of its time at most: its own limit would come after 160 s or more.
      {"looping on a busy processor", "while :; do :; done\n", 20000, 2000, 7, -1, Ends::kAtTheWallLimit},
  };
  testing_support::TempDir dir(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("program", "#!/bin/sh\n" + c.script);
    ASSERT_EQ(::chmod(dir.File("program").c_str(), 0700), 0);
    platform::ProgramRun run;
    run.program = dir.File("program");
    run.limitMs = c.limitMs;
    run.wallLimitMs = c.wallLimitMs;
    const auto start = std::chrono::steady_clock::now();
    platform::ProgramOutcome outcome;
    {
      testing_support::BusyProcessor busy(c.busyLoops);
      outcome = platform::RunProgram(run);
    }
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.timedOut, c.ends != Ends::kByItself) << "after " << tookMs << " ms";
    EXPECT_EQ(outcome.wallLimitReached, c.ends == Ends::kAtTheWallLimit) << "after " << tookMs << " ms";
    if (c.ends != Ends::kByItself) EXPECT_GE(tookMs, std::min(c.limitMs, c.wallLimitMs));
    // The premise of the slow case: the wall clock ran past its limit while it waited.
    if (c.ends == Ends::kByItself && c.busyLoops > 0)
      EXPECT_GT(tookMs, c.limitMs) << "the processor was not shared: the case shows nothing";
  }
}
