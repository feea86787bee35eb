// The modal message box: its answers by keys and clicks, its layout, and a missing picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "graphics/GraphicsFixtures.h"
#include "ui/DialogBox.h"
#include "ui/TextButton.h"

using ui_test::Click;

namespace {

// The box's position and the button layout in the layout test are worked out from these two sizes,
// centred on the 800 x 600 back buffer.
constexpr const char* kPicture = "Interface\\Test\\MessageBox.bmp";  // 360 x 180

// Each test opens one box whose answers the fixture's recorder logs as "answer:" followed by the
// button index, so 0 is the first caption and 1 the second.
class MessageBox : public ui_test::UiScreen {
 protected:
  // Passing nullptr as the second caption opens a box with one button. The open call is expected
  // to return 1 for the listed picture and for a missing one alike.
  void Open(const char* second = "No", const char* picture = kPicture) {
    box_.SetSurface(&g_backBuffer);
    box_.SetFont(&g_bodyFont);
    EXPECT_EQ(box_.Open(recorded_.Callback("answer"), picture, "Leave the battle?", "Yes", second), 1);
  }
  // Sends the key to the box with no window handle and a zero extra parameter, as a key-down
  // unless another message is given.
  void Key(int key, unsigned message = platform::WM_KEYDOWN) {
    box_.OnKey(nullptr, message, static_cast<uintptr_t>(key), 0);
  }
  // A press followed by a release of the focused button; in these tests each such pair yields
  // exactly one recorded answer.
  void Enter() {
    box_.Press(1);
    box_.Press(0);
  }
  CDialogBox box_;
  // Used to hold Shift, so that Tab moves the focus backwards instead of forwards.
  ui_test::HeldKeys keys_;
};

// Focus starts on Yes, giving 0. Right moves it to No (1), Left moves it back (0), Tab moves it on
// (1), and Shift+Tab moves it back (0). That is five answers in all.
TEST_F(MessageBox, EnterChoosesTheFocusedButtonAndTheArrowsMoveTheFocus) {
  Open();
  EXPECT_EQ(box_.buttonList.Focused(), box_.buttons[0].get());
  Enter();
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"answer:0"});
  Key(platform::VK_RIGHT);
  Enter();
  Key(platform::VK_LEFT);
  Enter();
  Key(platform::VK_TAB);
  Enter();
  keys_.Hold(platform::kKeyShift);
  Key(platform::VK_TAB);
  Enter();
  EXPECT_EQ(recorded_.clicks, (std::vector<std::string>{"answer:0", "answer:1", "answer:0", "answer:1", "answer:0"}));
  // One sound is recorded for each of the five answers.
  EXPECT_EQ(recorded_.sounds.size(), 5u);
}

// With the 360 x 180 picture, the box sits at (220, 210). Yes starts at 240 and No ends at 560.
// Both buttons are line height plus 5 tall, their tops are line height plus 25 above the box's
// bottom of 390, and the text ends 20 pixels above them.
TEST_F(MessageBox, TwoButtonsSitAtTheSidesOfThePictureAndOneInItsMiddle) {
  Open();
  const int boxX = (800 - 360) / 2, boxY = (600 - 180) / 2;
  EXPECT_EQ(box_.boxX, boxX);
  EXPECT_EQ(box_.boxY, boxY);
  const platform::Rect& yes = box_.buttons[0]->rect;
  const platform::Rect& no = box_.buttons[1]->rect;
  EXPECT_EQ(yes.left, boxX + 20);
  EXPECT_EQ(no.right, boxX + 360 - 20);
  EXPECT_EQ(yes.right - yes.left, no.right - no.left);
  EXPECT_EQ(yes.top, boxY + 180 - g_bodyFont.GetLineHeight() - 25);
  EXPECT_EQ(yes.bottom - yes.top, g_bodyFont.GetLineHeight() + 5);
  EXPECT_EQ(box_.textRect.bottom, yes.top - 20);
  // Reopening with no second caption leaves one button. Its centre must lie within a pixel of 400,
  // the middle of the box, to allow for integer halving. Tab keeps the focus on it.
  Open(nullptr);
  ASSERT_EQ(box_.buttons[1], nullptr);
  const platform::Rect& ok = box_.buttons[0]->rect;
  EXPECT_LE(std::abs((ok.left + ok.right) / 2 - (boxX + 180)), 1);
  Key(platform::VK_TAB);
  EXPECT_EQ(box_.buttonList.Focused(), box_.buttons[0].get());
  Enter();
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"answer:0"});
}

// A text button with id 9 sits under the box's top-left area. While the box is open, neither it
// nor the picture takes a click. After Close, the same click reaches it as "below:9".
TEST_F(MessageBox, OnlyItsButtonsTakeClicks) {
  CTextButton below;
  below.Create(9, {0, 0, 100, 40}, recorded_.Callback("below"), nullptr, 1);
  Open();
  Click(50, 20);    // a control of the screen under the box
  Click(400, 250);  // the box's picture
  EXPECT_TRUE(recorded_.clicks.empty());
  const platform::Rect& no = box_.buttons[1]->rect;
  Click((no.left + no.right) / 2, (no.top + no.bottom) / 2);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"answer:1"});
  box_.Close();
  Click(50, 20);
  EXPECT_EQ(recorded_.clicks, (std::vector<std::string>{"answer:1", "below:9"}));
}

// The answer callback closes the box while its own click is being handled. The button's rectangle
// is copied before the click, so the test reads nothing from the button after that.
TEST_F(MessageBox, TheOwnerMayCloseTheBoxFromItsAnswer) {
  box_.SetSurface(&g_backBuffer);
  box_.SetFont(&g_bodyFont);
  CFunctionCallback closer([this](int id) {
    recorded_.clicks.push_back("closed:" + std::to_string(id));
    box_.Close();
  });
  box_.Open(&closer, kPicture, "Sure?", "Yes", "No");
  const platform::Rect yes = box_.buttons[0]->rect;
  Click(yes.left + 2, yes.top + 2);
  EXPECT_FALSE(box_.IsOpen());
  // -1 is the same index an object shows when it is not in the window table.
  EXPECT_EQ(box_.index, -1);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"closed:0"});
}

// The recorder catches the load-error box. The box falls back to its default width and still draws
// something at x 400, the screen's middle, 10 pixels below its top.
TEST_F(MessageBox, AMissingPictureIsReportedAndTheBoxStillWorks) {
  testing_support::BoxRecorder boxes;
  Open("No", "Interface\\Test\\Missing.bmp");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "LOAD ERROR");
  EXPECT_EQ(boxes.Boxes()[0].text, "Unable to load file: Interface\\Test\\Missing.bmp");
  EXPECT_EQ(box_.boxWidth, CDialogBox::kDefaultWidth);
  g_backBuffer.Fill(0);
  box_.Draw();
  EXPECT_NE(graphics_test::PixelAt(g_backBuffer, 400, box_.boxY + 10), 0);
  Enter();
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"answer:0"});
}

// The pixel just inside the top-left corner is drawn and the one just left of it is not. The face
// colour is sampled 10 pixels in. More than 50 pixels in the text area that differ from it show
// that the message was printed.
TEST_F(MessageBox, DrawingShowsThePictureTheMessageAndTheButtons) {
  Open();
  g_backBuffer.Fill(0);
  box_.Draw();
  const std::vector<uint16_t> drawn = graphics_test::Pixels(g_backBuffer);
  // The back buffer is 800 pixels wide and stored row by row.
  auto at = [&](int x, int y) { return drawn[static_cast<size_t>(y) * 800 + x]; };
  // The picture's rim and stone face.
  EXPECT_NE(at(box_.boxX + 1, box_.boxY + 1), 0);
  EXPECT_EQ(at(box_.boxX - 1, box_.boxY), 0);
  const uint16_t face = at(box_.boxX + 10, box_.boxY + 10);
  int ink = 0;
  for (int y = box_.textRect.top; y < box_.textRect.bottom; ++y)
    for (int x = box_.textRect.left; x < box_.textRect.right; ++x) ink += at(x, y) != face;
  EXPECT_GT(ink, 50);
}

// The four outermost corner pixels must keep the fill colour. The top middle, the left middle and
// the centre must not.
TEST_F(MessageBox, TheFramesCornersShowWhatLiesBeneath) {
  // The game's own picture: a rounded gold frame, pure blue beyond its rim.
  Open("No", "bitmaps\\dlgback.bmp");
  // A fill value that lets the test tell untouched back-buffer pixels from drawn ones.
  constexpr uint16_t kBeneath = 0x1234;
  g_backBuffer.Fill(kBeneath);
  box_.Draw();
  const std::vector<uint16_t> drawn = graphics_test::Pixels(g_backBuffer);
  auto at = [&](int x, int y) { return drawn[static_cast<size_t>(y) * 800 + x]; };
  // These are the last pixel column and row inside the box, not one past them.
  const int right = box_.boxX + box_.boxWidth - 1, bottom = box_.boxY + box_.boxHeight - 1;
  for (const auto& [x, y] : {std::pair{box_.boxX, box_.boxY}, std::pair{right, box_.boxY}, std::pair{box_.boxX, bottom},
                             std::pair{right, bottom}})
    EXPECT_EQ(at(x, y), kBeneath) << x << "," << y;
  // The frame itself covers its picture's middle and the middles of its edges.
  for (const auto& [x, y] : {std::pair{box_.boxX + box_.boxWidth / 2, box_.boxY + 4},
                             std::pair{box_.boxX + 4, box_.boxY + box_.boxHeight / 2},
                             std::pair{box_.boxX + box_.boxWidth / 2, box_.boxY + box_.boxHeight / 2}})
    EXPECT_NE(at(x, y), kBeneath) << x << "," << y;
}

}  // namespace
