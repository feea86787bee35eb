#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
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

namespace {

// Busy loops sharing one processor with this process, for as long as it lives: a program
// started meanwhile runs on that processor too and stands ready to run most of its time, as
// on a machine whose every processor is busy.
class OneBusyProcessor {
 public:
  explicit OneBusyProcessor(int loops) {
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
    for (int i = 0; i < loops; ++i) {
      const pid_t loop = ::fork();
      if (loop == 0)
        for (volatile unsigned long turn = 0;; turn = turn + 1) {
        }
      loops_.push_back(loop);
    }
  }
  ~OneBusyProcessor() {
    for (pid_t loop : loops_) {
      ::kill(loop, SIGKILL);
      ::waitpid(loop, nullptr, 0);
    }
    ::sched_setaffinity(0, sizeof before_, &before_);
  }

 private:
  cpu_set_t before_;
  std::vector<pid_t> loops_;
};

}  // namespace

// A program's limit counts the time it works, sleeps or stands stopped, and not the time it
// only waits for a processor: a stopped or sleeping one is ended at the limit, a slow one on a
// busy processor finishes however long the wall clock runs, and a fast or dying one answers at
// once.
TEST(Process, AProgramsLimitCountsItsOwnTimeNotTheBusyMachines) {
  struct Case {
    const char* what;
    std::string script;
    int limitMs;
    int busyLoops;
    int exitCode;
    bool timedOut;
  };
  // About half a second of one processor's work in the shell itself.
  const std::string work = "i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done\n";
  const Case cases[] = {
      {"fast", "exit 0\n", 20000, 0, 0, false},
      {"dead of a signal", "kill -KILL $$\n", 20000, 0, -1, false},
      {"stopped", "kill -STOP $$\n", 500, 0, -1, true},
      {"hung asleep", "exec sleep 600\n", 500, 0, -1, true},
      {"slow on a busy processor", work + "exit 5\n", 2000, 7, 5, false},
  };
  testing_support::TempDir dir(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("program", "#!/bin/sh\n" + c.script);
    ASSERT_EQ(::chmod(dir.File("program").c_str(), 0700), 0);
    platform::ProgramRun run;
    run.program = dir.File("program");
    run.limitMs = c.limitMs;
    const auto start = std::chrono::steady_clock::now();
    platform::ProgramOutcome outcome;
    {
      OneBusyProcessor busy(c.busyLoops);
      outcome = platform::RunProgram(run);
    }
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.timedOut, c.timedOut) << "after " << tookMs << " ms";
    if (c.timedOut) EXPECT_GE(tookMs, c.limitMs);
    // The premise of the slow case: the wall clock ran past its limit while it waited.
    if (c.busyLoops > 0) EXPECT_GT(tookMs, c.limitMs) << "the processor was not shared: the case shows nothing";
  }
}
