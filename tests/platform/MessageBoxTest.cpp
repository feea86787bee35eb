// The message boxes: a box the desktop cannot show goes to the fallback the game set, and only
// then; with no display, or no fallback, the box answers its default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace {

using namespace platform;

// An environment variable set (or unset) for a scope.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MessageBoxes, ABoxTheDesktopCannotShowGoesToTheGamesFallback) {
  // A desktop without a dialog helper, and no display for any other way of the system's.
  EnvScope path("PATH", "/nonexistent"), display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  std::vector<MessageBoxCall> shown;
  SetMessageBoxFallback([&](const MessageBoxCall& call) {
    shown.push_back(call);
    return kAnswerNo;
  });
  SetMessageBoxesUseWindows(true);
  EXPECT_EQ(ShowMessageBox("Leave the battle?", "QUESTION", kBoxYesNo), kAnswerNo);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "QUESTION");
  EXPECT_EQ(shown[0].text, "Leave the battle?");
  EXPECT_EQ(shown[0].flags, static_cast<unsigned>(kBoxYesNo));

  // Without a fallback the box answers its default.
  SetMessageBoxFallback({});
  EXPECT_EQ(ShowMessageBox("Leave the battle?", "QUESTION", kBoxYesNo | kBoxDefaultButton2), kAnswerNo);

  // With no display at all nobody could see it: the default, and the fallback is not asked.
  SetMessageBoxFallback([&](const MessageBoxCall& call) {
    shown.push_back(call);
    return kAnswerCancel;
  });
  SetMessageBoxesUseWindows(false);
  EXPECT_EQ(ShowMessageBox("text", "CAPTION", kBoxOkCancel), kAnswerOk);
  EXPECT_EQ(shown.size(), 1u);
  SetMessageBoxFallback({});
}

}  // namespace
