// The game's own message box, for the boxes the desktop cannot show: its buttons and the answer
// each key gives, and the screen beneath it as it was once it is gone.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "graphics/GraphicsFixtures.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/InGameMessageBox.h"

namespace {

using namespace platform;

class InGameBox : public ui_test::UiScreen {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ClearMessageQueue();
    InstallInGameMessageBoxes();
  }
  void TearDown() override {
    SetMessageBoxFallback({});
    ClearMessageQueue();
    UiScreen::TearDown();
  }
  // The keys waiting in the queue before the box opens, each pressed and let go.
  static void Keys(const std::vector<int>& keys) {
    for (int key : keys) {
      PostMessage(nullptr, WM_KEYDOWN, static_cast<uintptr_t>(key), 0);
      PostMessage(nullptr, WM_KEYUP, static_cast<uintptr_t>(key), 0);
    }
  }
};

TEST(InGameBoxButtons, TheGamesBoxOffersTheSystemBoxsButtons) {
  const InGameBoxButtons ok = InGameButtonsFor(kBoxOk), yesNo = InGameButtonsFor(kBoxYesNo | kBoxDefaultButton2),
                         retry = InGameButtonsFor(kBoxAbortRetryIgnore);
  EXPECT_STREQ(ok.captions[0], "OK");
  EXPECT_EQ(ok.captions[1], nullptr);
  EXPECT_STREQ(yesNo.captions[1], "No");
  EXPECT_EQ(yesNo.escapeAnswer, kAnswerNo);  // a yes-or-no box escapes to its default
  EXPECT_EQ(retry.answers[1], kAnswerRetry);
  EXPECT_EQ(retry.escapeAnswer, kAnswerIgnore);
}

TEST_F(InGameBox, EachKeyGivesTheAnswerTheCallerWaitsFor) {
  struct Case {
    unsigned flags;
    std::vector<int> keys;
    int answer;
  };
  const Case cases[] = {
      {kBoxOk | kBoxIconWarning, {VK_RETURN}, kAnswerOk},
      {kBoxOkCancel, {VK_ESCAPE}, kAnswerCancel},
      {kBoxOkCancel, {VK_RIGHT, VK_RETURN}, kAnswerCancel},
      {kBoxYesNo, {VK_RETURN}, kAnswerYes},
      {kBoxYesNo | kBoxDefaultButton2, {VK_RETURN}, kAnswerNo},  // the focus starts on the default
      {kBoxYesNoCancel, {VK_ESCAPE}, kAnswerCancel},
      {kBoxAbortRetryIgnore, {VK_TAB, VK_RETURN}, kAnswerRetry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Keys(c.keys);
    EXPECT_EQ(ShowInGameMessageBox(MessageBoxCall{"GENERAL ERROR", "could not create directplay session", c.flags}),
              c.answer);
  }
}

TEST_F(InGameBox, TheScreenBeneathIsAsItWasOnceTheBoxIsGone) {
  constexpr uint16_t kBeneath = 0x1234;
  g_backBuffer.Fill(kBeneath);
  Keys({VK_RETURN});
  ASSERT_EQ(ShowInGameMessageBox(MessageBoxCall{"FILE LOAD ERROR", "Unable to load file: cfg\\objects.cfg", kBoxOk}),
            kAnswerOk);
  for (const auto& [x, y] : {std::pair{400, 300}, std::pair{0, 0}, std::pair{799, 599}})
    EXPECT_EQ(graphics_test::PixelAt(g_backBuffer, x, y), kBeneath);
}

}  // namespace
