#pragma once
// What a test needs of the machine it runs on (a virtual X display, xdotool, the chat server
// program, /dev/full): without it the test fails and says what is missing, never passing on a
// check that did not run. scripts/test provides every one of them (scripts/deps installs them).
#include <gtest/gtest.h>

// Fails the test when `missing` holds; `why` says what is missing.
#define VRASK_FAIL_IF_MISSING(missing, why)                                          \
  do {                                                                               \
    if (missing) FAIL() << (why) << " (scripts/test provides it: see scripts/deps)"; \
  } while (false)
