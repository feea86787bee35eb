// The harness of the roads that run several programs at once: a road whose premise is missed,
// whose program dies, or whose program waits to start for an event that can no longer come ends
// at once with a failure that says so and what each program still waited for, instead of
// hanging until ctest's limit.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RoadRun.h"
#include "support/TestSupport.h"

namespace road_run_test {
namespace {

using testing_support::ShellWord;
using testing_support::TempDir;

// A program's folder with a script and the screen log it has written so far.
void Write(const TempDir& dir, const std::string& script, const std::string& log) {
  std::ofstream(dir.File("road.txt")) << script;
  std::ofstream(dir.File("screens.txt")) << log;
}

TEST(RoadRun, TellsTheFirstWaitOfAScriptThatHasNotCome) {
  const std::string script =
      "log screens.txt\n4 click 1 1\non 13\n1 png a.png\non seated 3\n2 seed 1\n"
      "on seated 3 2\n1 seed 2\non 7\n3 seed 4\non file go.txt\n1 seed 5\non event 13\n1 seed 6\n"
      "on census after 11 own 1 Causeway\n1 seed 7\n";
  const struct {
    const char* log;
    const char* awaited;
  } cases[] = {
      {"", "screen 13 (time 1; seen 0)"},
      {"1 3\n9 13\n", "3 places taken on its set-up (time 1; seen 0)"},
      {"1 3\n9 13\n9 seated 1\n40 seated 3\n", "3 places taken on its set-up (time 2; seen 1)"},
      // Two places to four at once: three were taken as four came.
      {"1 3\n9 13\n9 seated 3\n20 seated 2\n30 seated 4\n", "screen 7 (time 1; seen 0)"},
      {"1 3\n9 13\n9 seated 3\n20 seated 2\n30 seated 4\n31 7\n", "the file go.txt, the road's word that it may go on"},
      {"1 3\n9 13\n9 seated 3\n20 seated 2\n30 seated 4\n31 7\n32 file go.txt\n",
       "event 13 of the battle's script to fire"},
      {"1 3\n9 13\n9 seated 3\n20 seated 2\n30 seated 4\n31 7\n32 file go.txt\n40 event 13\n",
       "the army come into Causeway"},
      {"1 3\n9 13\n9 seated 3\n20 seated 2\n30 seated 4\n31 7\n32 file go.txt\n40 event 13\n41 event 11\n"
       "50 arrived 1 of 24: Causeway\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(e2e::AwaitedAndNotCome(script, c.log), c.awaited);
  }
  EXPECT_EQ(e2e::TimesSeated("9 seated 3\n20 seated 2\n30 seated 4\n31 seated 0\n", 3), 2);
  EXPECT_EQ(e2e::LastSeated("9 seated 3\n20 seated 2\n"), 2);
}

// Each way a road's programs can no longer bring what it waits for: the road ends at once, its
// program that would have run for minutes killed, with a failure that says why and what that
// program's script still waited for.
TEST(RoadRun, EndsARoadAtOnceWhenItCanNoLongerGoOn) {
  const struct {
    const char* name;
    const char* other;  // the second program's command
    bool premise;       // a check that fails once the second program has run
    bool startsLater;   // the second program waits for an event that never comes
    std::vector<std::string> said;
  } cases[] = {
      {"a premise missed", "touch gone", true, false, {"the premise is gone"}},
      {"a program killed by a signal", "kill -ABRT $$", false, false, {"the other's program ended with status 134"}},
      {"a program ended as hung", "exit 124", false, false, {"status 124 (it hung: its watchdog ended it"}},
      {"a start that can never come", "true", false, true, {"the other's program was never started"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir waiting, other;
    Write(waiting, "log screens.txt\non 13\n1 seed 3\n", "1 3\n");
    e2e::RoadRun run;
    run.Add("the waiting one", waiting.Path(),
            c.startsLater ? "exec sleep 1" : "exec sleep 300");  // a program that waits on, or ends by itself
    if (c.startsLater) {
      run.Add("the other", other.Path(), c.other, [] { return false; });
    } else {
      run.Add("the other", other.Path(), "cd " + ShellWord(other.Path()) + " && " + c.other);
    }
    const std::string gone = other.File("gone");
    if (c.premise)
      run.Check([&] { return std::filesystem::exists(gone) ? std::string("the premise is gone") : std::string(); });
    bool ranOn = true;
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      ranOn = run.Run();
    }
    EXPECT_FALSE(ranOn);
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    for (const std::string& words : c.said) EXPECT_NE(message.find(words), std::string::npos) << message;
    if (!c.startsLater)
      EXPECT_NE(message.find("its script waits for screen 13 (time 1; seen 0)"), std::string::npos) << message;
  }
}

// What a road does on an event of its programs happens once, as soon as it holds; a program
// whose start waits for an event starts once it holds.
TEST(RoadRun, ActsAndStartsOnTheEventsOfItsPrograms) {
  TempDir first, second;
  int actions = 0;
  e2e::RoadRun run;
  run.Add("the first", first.Path(), "cd " + ShellWord(first.Path()) + " && sleep 0.3 && touch came");
  run.Add("the second", second.Path(), "cd " + ShellWord(second.Path()) + " && touch started",
          [&] { return std::filesystem::exists(first.File("came")); });
  run.On([&] { return std::filesystem::exists(first.File("came")); }, [&] { ++actions; });
  EXPECT_TRUE(run.Run());
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(std::filesystem::exists(second.File("started")));
}

}  // namespace
}  // namespace road_run_test
