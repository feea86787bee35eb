#pragma once
// What a test needs of the machine it runs on (a virtual X display, xdotool, the chat server
// program, /dev/full). Run by hand without it, the test is skipped and says why. Under
// scripts/test, which provides every one of them (VRASK_TESTS_NEED_ALL=1), its absence fails
// the test: a run never passes on a check that did not run.
#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

inline bool EveryNeedMet() {
  const char* all = std::getenv("VRASK_TESTS_NEED_ALL");
  return all && *all && *all != '0';
}

}  // namespace testing_support

// Skips the test, or fails it under scripts/test, when `missing` holds; `why` says what is missing.
#define VRASK_SKIP_IF(missing, why)                                         \
  do {                                                                      \
    if (missing) {                                                          \
      if (::testing_support::EveryNeedMet()) {                              \
        FAIL() << (why) << " (scripts/test provides it: see scripts/deps)"; \
      } else {                                                              \
        GTEST_SKIP() << (why);                                              \
      }                                                                     \
    }                                                                       \
  } while (false)
