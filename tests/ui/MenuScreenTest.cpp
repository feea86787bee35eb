// The menu screen base: reading widget layout files and screen globals, the frame with its
// fade-out and screen changes, and the keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "forge/ScreenLayout.h"
#include "graphics/GraphicsFixtures.h"
#include "platform/Files.h"
#include "ui/Button.h"
#include "ui/DialogBox.h"
#include "ui/MenuScreen.h"

namespace {

using ui_test::kTestLayout;

// Compares the four edges one by one, because the platform rectangle and the forge layout
// rectangle are different types.
bool SameRect(const platform::Rect& a, const forge::LayoutRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// For each widget in the forged layout, checks that its loaded record matches what was written.
// The 640 rectangle is the 800 one scaled, a missing text reads as empty, and minimum and maximum
// default to 0 and step to 1. Font names map as LARGE to heading, TINY to small, empty to null and
// any other name to body. Text flags map as CENTRE to centre, left to left and any other non-empty
// word to right.
TEST(WidgetLayout, EveryWidgetOfTheForgedTestLayoutReadsBackAsWritten) {
  ui_test::InForgedData data;
  const forge::ScreenLayout layout = forge::TestScreenLayout();
  for (const forge::Widget& w : layout.Widgets()) {
    SCOPED_TRACE(std::string(forge::WidgetPrefix(w.kind)) + std::to_string(w.number));
    CWidgetConfig record;
    ASSERT_EQ(LoadWidgetConfig(kTestLayout, &record, static_cast<int>(w.kind), w.number), 1);
    EXPECT_TRUE(SameRect(record.rect800, w.rect800));
    EXPECT_TRUE(SameRect(record.rect640, forge::ScaledTo640(w.rect800)));
    EXPECT_EQ(std::string(record.text), w.text.value_or(""));
    CFont* font = w.font == "LARGE"  ? &g_headingFont
                  : w.font == "TINY" ? &g_smallFont
                  : w.font.empty()   ? nullptr
                                     : &g_bodyFont;
    EXPECT_EQ(record.font, font);
    // Only the indexes the layout lists are compared; any further slots in the record are not
    // checked.
    for (size_t i = 0; i < w.spriteIndexes.size(); ++i) EXPECT_EQ(record.spriteIndexes[i], w.spriteIndexes[i]);
    EXPECT_EQ(record.minValue, w.minValue.value_or(0));
    EXPECT_EQ(record.maxValue, w.maxValue.value_or(0));
    EXPECT_EQ(record.step, w.step.value_or(1));
    EXPECT_EQ(record.colours, w.colours);
    const uint8_t flags = w.textFlags.empty()       ? 0
                          : w.textFlags == "CENTRE" ? kTextCentre
                          : (w.textFlags == "left") ? kTextLeft
                                                    : kTextRight;
    EXPECT_EQ(record.textFlags, flags);
  }
  // ReadScreenGlobal writes into the buffer only when the key exists, so after the missing key the
  // buffer still holds the earlier "Test".
  char stem[256] = "unchanged";
  ReadScreenGlobal("BackgroundFile", kTestLayout, stem);
  EXPECT_STREQ(stem, "Test");
  ReadScreenGlobal("NoSuchKey", kTestLayout, stem);
  EXPECT_STREQ(stem, "Test");
}

class HandWrittenLayout : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    dir_.Write("layout.cfg", text);
    // The profile cache is flushed after each write so the next load reads the new text.
    platform::FlushProfileCache();
  }
  std::string Contents() {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(dir_.File("layout.cfg"), bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  // Defaults to TEXT widget 1, the section most tests write, and ignores LoadWidgetConfig's return
  // value.
  CWidgetConfig Read(int type = kWidgetText, int number = 1) {
    CWidgetConfig record;
    LoadWidgetConfig("layout.cfg", &record, type, number);
    return record;
  }
  testing_support::TempDir dir_{true};
};

// With Rect1 missing, the 640 rectangle is four fifths of Rect2 (100,50,300,90 becomes
// 80,40,240,72), and that line is added to the file.
TEST_F(HandWrittenLayout, AMissingRect1IsDerivedFromRect2AndWrittenBack) {
  Write("[TEXT_1]\nRect2=100,50,300,90\n");
  CWidgetConfig record = Read();
  EXPECT_EQ(record.rect640.left, 80);
  EXPECT_EQ(record.rect640.top, 40);
  EXPECT_EQ(record.rect640.right, 240);
  EXPECT_EQ(record.rect640.bottom, 72);
  EXPECT_NE(Contents().find("Rect1=80,40,240,72"), std::string::npos);
  // Odd values are truncated toward zero.
  Write("[TEXT_1]\nRect2=-9,7,11,13\n");
  record = Read();
  EXPECT_EQ(record.rect640.left, -7);
  EXPECT_EQ(record.rect640.top, 5);
  EXPECT_EQ(record.rect640.right, 8);
  EXPECT_EQ(record.rect640.bottom, 10);
}

// With the file read-only, the derived rectangle is still used in memory (300 becomes 240), but
// the file's text stays byte for byte as written.
TEST_F(HandWrittenLayout, AReadOnlyLayoutKeepsItsLinesAndTheDerivedRectangle) {
  const std::string text = "[TEXT_1]\nRect2=100,50,300,90\n";
  Write(text);
  ASSERT_EQ(::chmod(dir_.File("layout.cfg").c_str(), 0444), 0);
  CWidgetConfig record = Read();
  EXPECT_EQ(record.rect640.right, 240);
  EXPECT_EQ(Contents(), text);
  ::chmod(dir_.File("layout.cfg").c_str(), 0644);
}

// Each case writes one line. Quotes keep inner blanks, and a ';' ends the value even inside
// quotes. Unquoted text is kept whole. Left and right are matched in any case, and an unknown word
// such as MIDDLE becomes centre. Font matching also ignores case.
TEST_F(HandWrittenLayout, TextsFlagsAndFontsAreCutAsTheScreensWriteThem) {
  struct Case {
    const char* line;
    const char* text;
    uint8_t flags;
    CFont* font;
  };
  const Case cases[] = {
      {"Text=\"  Two  blanks \"", "  Two  blanks ", 0, nullptr},
      {"Text=\"Quit; now\"", "Quit", 0, nullptr},  // the ';' cut comes first
      {"Text=\"Hi\" ; a comment", "Hi", 0, nullptr},
      {"Text=Plain words", "Plain words", 0, nullptr},
      {"TextFlags=left", "", kTextLeft, nullptr},
      {"TextFlags=Right ; comment", "", kTextRight, nullptr},
      {"TextFlags=MIDDLE", "", kTextCentre, nullptr},
      {"Font=large", "", 0, &g_headingFont},
      {"Font=TINY ; small", "", 0, &g_smallFont},
      {"Font=Body", "", 0, &g_bodyFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case gives Rect1, so no rectangle is derived and only the case's own line is tested.
    Write(std::string("[TEXT_1]\nRect1=0,0,1,1\n") + c.line + "\n");
    CWidgetConfig record = Read();
    EXPECT_STREQ(record.text, c.text);
    EXPECT_EQ(record.textFlags, c.flags);
    EXPECT_EQ(record.font, c.font);
  }
}

// The first Colours number is a count of RGB triples, capped to the whole triples on the line. A
// count of 1000000000 with four numbers yields only 1,2,3, and the trailing 4 is dropped. A zero
// or negative count yields none. A count field with trailing text still yields the one full triple
// after it.
TEST_F(HandWrittenLayout, TheColourCountCannotPromiseMoreThanTheLineHolds) {
  struct Case {
    const char* value;
    std::vector<std::array<int, 3>> colours;
  };
  const Case cases[] = {
      {"2,255,0,0,0,255,0", {{255, 0, 0}, {0, 255, 0}}},
      {"1000000000,1,2,3,4", {{1, 2, 3}}},
      {"-5,1,2,3", {}},
      {"0", {}},
      {"2=x,9,8,7", {{9, 8, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Write(std::string("[LISTBOX_3]\nRect1=0,0,1,1\nColours=") + c.value + "\n");
    EXPECT_EQ(Read(kWidgetListBox, 3).colours, c.colours);
  }
}

// A missing file still returns 1. It clears only the font, leaves step and text as they were, and
// creates no file.
TEST_F(HandWrittenLayout, AMissingFileOrSectionLeavesTheRecordButItsFont) {
  CWidgetConfig record;
  record.font = &g_bodyFont;
  record.step = 7;
  record.text[0] = 'x';
  EXPECT_EQ(LoadWidgetConfig("missing.cfg", &record, kWidgetEditBox, 1), 1);
  EXPECT_EQ(record.font, nullptr);
  EXPECT_EQ(record.step, 7);
  EXPECT_EQ(record.text[0], 'x');
  EXPECT_FALSE(platform::FileExists("missing.cfg"));
  // Type numbers 11 and -1 are refused with 0 even before the file matters.
  EXPECT_EQ(LoadWidgetConfig("missing.cfg", &record, 11, 1), 0);
  EXPECT_EQ(LoadWidgetConfig("missing.cfg", &record, -1, 1), 0);
}

// A menu screen that counts its draws and can be asked to change.
class CountingMenu : public CMenuScreen {
 public:
  // Clears any close request and pending push before loading, so a screen pushed a second time
  // starts without a request left from its last visit.
  void Enter() override {
    closeRequested = 0;
    pendingPush = nullptr;
    Load();
  }
  void Exit() override { Unload(); }
  void Load() override { loaded = 1; }
  void Unload() override { loaded = 0; }
  // Fills the back buffer with 0xFFFF so the fade's halving can be read at one corner pixel.
  void Draw() override {
    ++draws;
    g_backBuffer.Fill(0xFFFF);
  }
  void AfterDraw() override { ++afterDraws; }
  int draws = 0;
  int afterDraws = 0;
};

class PlainScreen : public CScreen {
 public:
  void Update() override {}
  // Counts resumes so a test can check that the screen below came back exactly once.
  void Resume() override { ++resumes; }
  int OnMessage(platform::WindowHandle, unsigned, uintptr_t, intptr_t) override { return 0; }
  int resumes = 0;
};

class MenuScreens : public ui_test::UiScreen {
 protected:
  void TearDown() override {
    // The tests' screens are gone by now: the stack is only forgotten.
    for (CScreen*& entry : g_screenStack) entry = nullptr;
    g_screenCount = 0;
    g_currentScreen = nullptr;
    // Posted messages are cleared too, so none reach the next test.
    platform::ClearMessageQueue();
    UiScreen::TearDown();
  }
  static uint16_t Corner() { return graphics_test::PixelAt(g_backBuffer, 0, 0); }
  // Delivers the key straight to the screen's OnMessage, with the key code as wParam and no
  // window.
  static void Key(CScreen& screen, unsigned message, int key) {
    screen.OnMessage(nullptr, message, static_cast<uintptr_t>(key), 0);
  }
};

// Escape hides the cursor at once. Each fade frame shifts the 5-6-5 pixel right by one and masks
// it with 0x7BEF, which halves every channel (0xFFFF becomes 0x7BEF, then 0x39E7). During the fade
// Draw is not called, but AfterDraw runs on every frame, giving six in all. The seventh Update
// pops to the screen below.
TEST_F(MenuScreens, EscapeFadesFiveFramesAndLeavesAtTheNext) {
  PlainScreen below;
  CountingMenu menu;
  PushScreen(&below);
  PushScreen(&menu);
  Key(menu, platform::WM_KEYDOWN, platform::VK_ESCAPE);
  EXPECT_EQ(g_cursorKind, kCursorNone);
  menu.Update();  // one normal frame
  EXPECT_EQ(menu.draws, 1);
  uint16_t expected = 0xFFFF;
  for (int frame = 0; frame < 5; ++frame) {
    menu.Update();
    expected = static_cast<uint16_t>((expected >> 1) & 0x7BEF);
    EXPECT_EQ(Corner(), expected) << frame;
    EXPECT_EQ(g_currentScreen, &menu);
  }
  EXPECT_EQ(menu.draws, 1);
  EXPECT_EQ(menu.afterDraws, 6);
  menu.Update();
  EXPECT_EQ(g_currentScreen, &below);
  EXPECT_EQ(below.resumes, 1);
  // Without fades the screen leaves at its next frame.
  PushScreen(&menu);
  menu.fadesOn = 0;
  Key(menu, platform::WM_KEYDOWN, platform::VK_ESCAPE);
  menu.Update();
  EXPECT_EQ(g_currentScreen, &below);
}

// The pending push is made by the next Update and then cleared, so when the menu is current again
// its Update pushes nothing and the stack stays at one.
TEST_F(MenuScreens, APendingPushIsMadeOnceAndNotAgainWhenTheScreenIsBack) {
  CountingMenu menu;
  PlainScreen next;
  PushScreen(&menu);
  menu.fadesOn = 0;
  menu.pendingPush = &next;
  menu.Update();
  EXPECT_EQ(g_currentScreen, &next);
  EXPECT_EQ(menu.pendingPush, nullptr);
  PopScreen();
  menu.Update();
  EXPECT_EQ(g_currentScreen, &menu);
  EXPECT_EQ(g_screenCount, 1);
  // A pop back to a screen below.
  CountingMenu top;
  PushScreen(&next);
  PushScreen(&top);
  // pendingPopTo pops down past next to menu and is cleared in the same Update.
  top.pendingPopTo = &menu;
  top.Update();
  EXPECT_EQ(g_currentScreen, &menu);
  EXPECT_EQ(top.pendingPopTo, nullptr);
}

// Pressing Enter presses the focused button, and a repeated keydown while it is held adds no
// click. Only the release calls the callback with the button's id and draws the screen once. Down
// moves the focus to the second button, which keeps it after being disabled, so Enter then clicks
// nothing. Exactly one sound is recorded over all these keys.
TEST_F(MenuScreens, EnterWorksTheFocusedControlOnItsRelease) {
  CountingMenu menu;
  PushScreen(&menu);
  CButton first, second;
  first.Create(1, {0, 0, 10, 10}, recorded_.Callback("first"), nullptr, 1);
  second.Create(2, {10, 0, 20, 10}, recorded_.Callback("second"), nullptr, 1);
  menu.controls.Add(&first, 1);
  menu.controls.Add(&second, 0);
  Key(menu, platform::WM_KEYDOWN, platform::VK_RETURN);
  Key(menu, platform::WM_KEYDOWN, platform::VK_RETURN);  // held
  EXPECT_EQ(first.state, kStatePressed);
  EXPECT_TRUE(recorded_.clicks.empty());
  Key(menu, platform::WM_KEYUP, platform::VK_RETURN);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"first:1"});
  EXPECT_EQ(menu.draws, 1);  // drawn and presented at once
  // A disabled control keeps the focus it was given but Enter never works it.
  Key(menu, platform::WM_KEYDOWN, platform::VK_DOWN);
  EXPECT_EQ(menu.controls.Focused(), &second);
  second.Disable();
  Key(menu, platform::WM_KEYDOWN, platform::VK_RETURN);
  Key(menu, platform::WM_KEYUP, platform::VK_RETURN);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"first:1"});
  EXPECT_EQ(recorded_.sounds, std::vector<int>{801});
  // An empty screen takes the keys quietly.
  menu.controls.Clear();
  for (unsigned message : {platform::WM_KEYDOWN, platform::WM_KEYUP, platform::WM_CHAR})
    Key(menu, message, platform::VK_RETURN);
}

// A control that records the keys it is given.
class KeyProbe : public CControl {
 public:
  explicit KeyProbe(int type) : type_(type) {}
  void OnMouse(int, CMouseEvent) override {}
  void Draw() override {}
  void Erase() override {}
  int GetType() override { return type_; }
  // Records each key as message:wParam, so a test can see which messages reached the control.
  void OnKey(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) override {
    keys.push_back(std::to_string(message) + ":" + std::to_string(wParam));
  }
  std::vector<std::string> keys;

 private:
  int type_;
};

// 258 and 256 are the WM_CHAR and WM_KEYDOWN values, and 97 and 66 are the codes of 'a' and 'B'.
// Both reach the focused edit box. A character sent while a plain control has the focus is
// delivered to no control.
TEST_F(MenuScreens, CharactersGoToAFocusedEditBoxOnlyAndNowhereWhileABoxIsOpen) {
  CountingMenu menu;
  PushScreen(&menu);
  KeyProbe edit(kControlEditBox), plain(kControlPlain);
  edit.Create(0, {0, 0, 10, 10}, nullptr, nullptr, 1);
  plain.Create(1, {10, 0, 20, 10}, nullptr, nullptr, 1);
  menu.controls.Add(&edit, 1);
  menu.controls.Add(&plain, 0);
  Key(menu, platform::WM_CHAR, 'a');
  Key(menu, platform::WM_KEYDOWN, 'B');
  EXPECT_EQ(edit.keys, (std::vector<std::string>{"258:97", "256:66"}));
  menu.controls.SetFocus(&plain);
  Key(menu, platform::WM_CHAR, 'c');
  EXPECT_TRUE(plain.keys.empty());
  // With a message box open the keys are the box's and the characters nobody's.
  menu.controls.SetFocus(&edit);
  CDialogBox box;
  box.SetSurface(&g_backBuffer);
  box.SetFont(&g_bodyFont);
  // While dialogBox is set, the 'd' never reaches the focused edit box, which still holds two
  // keys. Right followed by Enter makes the box call back with 1. The pointer is cleared
  // afterwards because the box is a local.
  box.Open(recorded_.Callback("box"), "Interface\\Test\\MessageBox.bmp", "Sure?", "Yes", "No");
  menu.dialogBox = &box;
  Key(menu, platform::WM_CHAR, 'd');
  Key(menu, platform::WM_KEYDOWN, platform::VK_RIGHT);
  Key(menu, platform::WM_KEYDOWN, platform::VK_RETURN);
  Key(menu, platform::WM_KEYUP, platform::VK_RETURN);
  EXPECT_EQ(edit.keys.size(), 2u);
  EXPECT_EQ(recorded_.clicks, std::vector<std::string>{"box:1"});
  menu.dialogBox = nullptr;
}

}  // namespace
