#pragma once
// A test that must see its work done again in a fresh process, where nothing of this process's
// state can reach it, runs itself a second time: the test program is started again with a
// filter naming only the running test, and a variable in its environment. The test, finding the
// variable set, does the second process's part alone and ends. No test of its own stands for
// that part, so a normal run shows nothing skipped.
//
//   TEST(Thing, IsTheSameInAnotherProcess) {
//     if (const char* out = std::getenv("THING_OUT")) { WriteThing(out); return; }  // the second
//     ASSERT_EQ(testing_support::RunThisTestInASecondProcess("THING_OUT", file), 0);
//     EXPECT_EQ(ReadThing(file), MakeThing());
//   }

#include <string>

namespace testing_support {

// Runs the running test again in a process of its own, with variable=value in its environment
// and its output discarded; answers the process's exit status (0 when its test passed, -1 when
// it did not end by itself).
int RunThisTestInASecondProcess(const std::string& variable, const std::string& value);

}  // namespace testing_support
