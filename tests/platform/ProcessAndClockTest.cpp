#include <gtest/gtest.h>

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
