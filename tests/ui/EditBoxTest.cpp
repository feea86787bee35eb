// The edit box: typing, backspace, the length cap, the box's width, the caret and masking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "graphics/GraphicsFixtures.h"
#include "ui/EditBox.h"

namespace {

// SetUp resets the caret counter shared by all edit boxes, then makes box_ 600 x 30 with id 3. Its
// entries are logged as "entered:3".
class EditBoxes : public ui_test::UiScreen {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    // The blink counts draws of every box, so a count left over from an earlier test would shift
    // when the caret turns on.
    CEditBox::ResetCaret();
    Make(box_, {100, 100, 700, 130});
  }
  void Make(CEditBox& box, const platform::Rect& area) {
    box.SetFont(&g_bodyFont);
    box.SetSurface(&g_backBuffer);
    box.Create(3, area, recorded_.Callback("entered"), nullptr, 1);
  }
  // Characters arrive as WM_CHAR and editing keys as WM_KEYDOWN, both with no window handle.
  static void Char(CEditBox& box, int code) { box.OnKey(nullptr, platform::WM_CHAR, static_cast<uintptr_t>(code), 0); }
  static void KeyDown(CEditBox& box, int key) {
    box.OnKey(nullptr, platform::WM_KEYDOWN, static_cast<uintptr_t>(key), 0);
  }
  CEditBox box_;
};

// Characters from blank up to 'z' are kept. '{', '~', 0xE9, 13 and 9 are ignored. Both Backspace
// and Delete take the last character, and Backspace on empty text leaves it empty.
TEST_F(EditBoxes, TypingTakesBlankToZAndBackspaceTakesTheLastCharacter) {
  struct Step {
    int code;  // a character, or a key when negative
    const char* text;
  };
  const Step steps[] = {
      {'a', "a"},
      {' ', "a "},
      {'Z', "a Z"},
      {'{', "a Z"},
      {'~', "a Z"},
      {0xE9, "a Z"},
      {13, "a Z"},
      {9, "a Z"},
      {'z', "a Zz"},
      {-platform::VK_BACK, "a Z"},
      {-platform::VK_DELETE, "a "},
      {-platform::VK_BACK, "a"},
      {-platform::VK_BACK, ""},
      {-platform::VK_BACK, ""},
      {'!', "!"},
  };
  // A negative code is turned back into its key and sent as a key-down.
  for (const Step& step : steps) {
    if (step.code < 0)
      KeyDown(box_, -step.code);
    else
      Char(box_, step.code);
    EXPECT_STREQ(box_.Text(), step.text) << step.code;
  }
}

// At 100000 pixels wide, only the 255-character cap applies. SetText cuts 300 characters to 255,
// and AddChar refuses at 255: 254 plus one is taken, and the next is refused.
TEST_F(EditBoxes, TheTextStopsAt255CharactersAndAtTheBoxsEdge) {
  CEditBox wide;
  Make(wide, {0, 0, 100000, 30});
  wide.SetText(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(wide.Text()).size(), 255u);
  EXPECT_FALSE(wide.AddChar('y'));
  wide.SetText(std::string(254, 'x').c_str());
  EXPECT_TRUE(wide.AddChar('y'));
  EXPECT_FALSE(wide.AddChar('y'));
  // A narrow box fills before that, and still takes Backspace.
  CEditBox narrow;
  // At 80 pixels wide, the box runs out of room after between 1 and 19 'm's. Backspace removes
  // one, and then one more fits.
  Make(narrow, {0, 40, 80, 70});
  int typed = 0;
  while (narrow.AddChar('m')) ++typed;
  EXPECT_GT(typed, 0);
  EXPECT_LT(typed, 20);
  KeyDown(narrow, platform::VK_BACK);
  EXPECT_EQ(std::string(narrow.Text()).size(), static_cast<size_t>(typed - 1));
  EXPECT_TRUE(narrow.AddChar('m'));
}

// The caret is off for draws 1 to 9, on for draws 10 to 19 and off on draw 20. Its width is that
// of a space, and it moves right as the text grows.
TEST_F(EditBoxes, TheCaretFollowsTheTextAndBlinksWithEveryTenthDrawOfAnyBox) {
  box_.Highlight();
  box_.SetText("Merlin");
  std::vector<bool> caret;
  for (int draw = 0; draw < 20; ++draw) {
    box_.Draw();
    caret.push_back(CEditBox::CaretOn());
  }
  // Off for the first nine draws, on from the tenth, off again from the twentieth.
  EXPECT_FALSE(caret[8]);
  EXPECT_TRUE(caret[9]);
  EXPECT_TRUE(caret[18]);
  EXPECT_FALSE(caret[19]);
  const platform::Rect after = box_.caretRect;
  box_.SetText("Merlin the Wise");
  box_.Draw();
  EXPECT_GT(box_.caretRect.left, after.left);
  EXPECT_EQ(box_.caretRect.right - box_.caretRect.left, g_bodyFont.GetCharWidth(' ', false));
  // Two boxes blink at the rate of the sum of their draws.
  CEditBox other;
  Make(other, {100, 200, 300, 230});
  // The reset comes after Make, so the ten draws below (five per box) are counted from zero and
  // reach the tenth, which turns the caret on.
  CEditBox::ResetCaret();
  for (int draw = 0; draw < 5; ++draw) {
    box_.Draw();
    other.Draw();
  }
  EXPECT_TRUE(CEditBox::CaretOn());
}

// The masked box must produce exactly the pixels of a plain box showing "***" for three typed
// letters.
TEST_F(EditBoxes, AMaskedBoxShowsOneAsteriskPerCharacter) {
  CEditBox plain;
  Make(plain, box_.rect);
  plain.SetText("***");
  g_backBuffer.Fill(0);
  plain.Draw();
  const std::vector<uint16_t> stars = graphics_test::Pixels(g_backBuffer);
  box_.masked = 1;
  box_.SetText("abc");
  g_backBuffer.Fill(0);
  box_.Draw();
  EXPECT_EQ(graphics_test::Pixels(g_backBuffer), stars);
}

// A press alone records no entry and no sound, and the release records "entered:3". The click at
// (150, 110), inside box_, focuses it without adding an entry. Tab then passes the focus to the
// other box.
TEST_F(EditBoxes, EnterRunsTheCallbackOnItsReleaseOnlyAndAClickFocuses) {
  box_.SetPressed(1);
  EXPECT_TRUE(recorded_.clicks.empty());
  EXPECT_TRUE(recorded_.sounds.empty());
  box_.SetPressed(0);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"entered:3"});
  CControlList list;
  CEditBox other;
  Make(other, {100, 200, 300, 230});
  list.Add(&other, 1);
  list.Add(&box_, 0);
  ui_test::Click(150, 110);
  EXPECT_EQ(list.Focused(), &box_);
  EXPECT_EQ(recorded_.clicks.size(), 1u);
  KeyDown(box_, platform::VK_TAB);
  EXPECT_EQ(list.Focused(), &other);
}

// The caret stands right of the typed text, never over its last character.
TEST_F(EditBoxes, TheCaretStandsRightOfTheLastCharacter) {
  // Each drawing resets the caret, and one draw after a reset leaves it off. The difference from
  // the empty drawing is therefore the text alone.
  const size_t size = static_cast<size_t>(g_backBuffer.width) * g_backBuffer.height;
  auto drawn = [&](const char* text) {
    CEditBox::ResetCaret();
    graphics_test::SetPixels(g_backBuffer, std::vector<uint16_t>(size, 0x4208));
    box_.SetText(text);
    box_.Draw();
    return graphics_test::Pixels(g_backBuffer);
  };
  const std::vector<uint16_t> empty = drawn("");
  ASSERT_EQ(empty.size(), size);
  for (const char* text : {"Hostess 88", "W", "Merlin the Wise"}) {
    SCOPED_TRACE(text);
    const std::vector<uint16_t> typed = drawn(text);
    // Starts at -1 so that "nothing printed" can be told apart from ink at any column. The scan
    // skips two pixels at each edge of the box.
    int inkRight = -1;
    for (int y = box_.rect.top + 2; y < box_.rect.bottom - 2; ++y)
      for (int x = box_.rect.left + 2; x < box_.rect.right - 2; ++x) {
        const size_t at = static_cast<size_t>(y) * g_backBuffer.width + x;
        if (typed[at] != empty[at]) inkRight = std::max(inkRight, x);
      }
    ASSERT_GE(inkRight, 0) << "nothing printed";
    // The caret's left edge lies strictly right of the rightmost changed pixel.
    EXPECT_GT(box_.caretRect.left, inkRight);
  }
}

}  // namespace
