/*
 * Tests the global screen stack's push, pop, pop-to and drop-between operations, its limit of
 * fifteen screens, and the start of a fade-out. Each LoggingScreen appends its lifecycle calls to
 * one shared log, so a test can compare the exact order of Enter, Suspend, Exit and Resume across
 * screens. The fixture empties that log before each test. Afterwards it resets the stack, marks
 * the application inactive and clears the message queue, so no screen or message carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "platform/Window.h"
#include "support/TestSupport.h"
#include "ui/Cursor.h"
#include "ui/Screen.h"

using testing_support::BoxRecorder;

namespace {

// Shared by every LoggingScreen and emptied in SetUp, so each test sees only its own calls.
std::vector<std::string> g_events;

class LoggingScreen : public CScreen {
 public:
  explicit LoggingScreen(std::string name) : name_(std::move(name)) {}
  void Enter() override { g_events.push_back(name_ + ".enter"); }
  void Exit() override { g_events.push_back(name_ + ".exit"); }
  void Suspend() override { g_events.push_back(name_ + ".suspend"); }
  void Resume() override { g_events.push_back(name_ + ".resume"); }
  void Update() override {
    ++updates;
    // A popAfter of 0 never pops; otherwise the screen pops itself on exactly that update.
    if (popAfter > 0 && updates == popAfter) PopScreen();
  }
  int OnMessage(platform::WindowHandle, unsigned message, uintptr_t, intptr_t) override {
    g_events.push_back(name_ + ".key" + std::to_string(message));
    return 0;
  }
  int updates = 0;
  int popAfter = 0;

 private:
  std::string name_;
};

class ScreenStack : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  void TearDown() override {
    ResetScreenStack();
    g_appActive = 0;
    platform::ClearMessageQueue();
  }
};

// Pushing b suspends a before b enters. The key, character and button-down messages already queued
// are thrown away, while the mouse move and button-up that follow stay. The skip countdown is set
// to g_frameSkipEvery (2), and the cursor is shown as normal again.
TEST_F(ScreenStack, PushSuspendsTheOldScreenAndDiscardsPendingKeysAndPresses) {
  LoggingScreen a("a"), b("b");
  PushScreen(&a);
  platform::PostMessage(nullptr, platform::WM_KEYDOWN, platform::VK_RETURN, 0);
  platform::PostMessage(nullptr, platform::WM_CHAR, 13, 0);
  platform::PostMessage(nullptr, platform::WM_LBUTTONDOWN, 0, 0);
  platform::PostMessage(nullptr, platform::WM_MOUSEMOVE, 0, 0);
  platform::PostMessage(nullptr, platform::WM_LBUTTONUP, 0, 0);
  g_skipCountdown = 0;
  g_frameSkipEvery = 2;
  SetCursorKind(kCursorNone);
  PushScreen(&b);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.enter", "a.suspend", "b.enter"}));
  EXPECT_EQ(g_currentScreen, &b);
  EXPECT_EQ(g_skipCountdown, 2);
  EXPECT_EQ(g_cursorKind, kCursorNormal);
  std::vector<unsigned> left;
  platform::Message m;
  while (platform::PeekMessage(m, true)) left.push_back(m.message);
  EXPECT_EQ(left, (std::vector<unsigned>{platform::WM_MOUSEMOVE, platform::WM_LBUTTONUP}));
  // Both skip globals are put back so later tests do not skip frames.
  g_frameSkipEvery = 0;
  g_skipCountdown = 0;
}

// A sixteenth push is refused: the top screen is not suspended, the count stays at 15, and an
// overflow box is shown. Popping an empty stack shows an underflow box, and PopToScreen on an
// empty stack shows a third box.
TEST_F(ScreenStack, FifteenScreensAtMostAndAPopOfNothingIsRefused) {
  BoxRecorder boxes;
  std::vector<std::unique_ptr<LoggingScreen>> screens;
  for (int i = 0; i < 16; ++i) screens.push_back(std::make_unique<LoggingScreen>("s" + std::to_string(i)));
  for (int i = 0; i < 15; ++i) PushScreen(screens[i].get());
  g_events.clear();
  PushScreen(screens[15].get());
  EXPECT_TRUE(g_events.empty());  // the top is not suspended
  EXPECT_EQ(g_screenCount, 15);
  EXPECT_EQ(g_currentScreen, screens[14].get());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "SCREEN CLASS ERROR");
  EXPECT_EQ(boxes.Boxes()[0].text, "the screen class call stack has overflowed");
  for (int i = 0; i < 15; ++i) PopScreen();
  EXPECT_EQ(g_currentScreen, nullptr);
  PopScreen();
  EXPECT_EQ(boxes.Boxes()[1].text, "the screen class call stack has underflowed");
  PopToScreen(screens[0].get());
  EXPECT_EQ(boxes.Count(), 3u);
}

// The top screen exits before the one below resumes.
TEST_F(ScreenStack, PopExitsAndResumesTheScreenBelow) {
  LoggingScreen a("a"), b("b");
  PushScreen(&a);
  PushScreen(&b);
  g_events.clear();
  PopScreen();
  EXPECT_EQ(g_events, (std::vector<std::string>{"b.exit", "a.resume"}));
  EXPECT_EQ(g_currentScreen, &a);
  EXPECT_EQ(g_screenCount, 1);
}

// Screens above the target exit from the top down, and then the target resumes. Entries start at
// index 1, so b's old slot [2] is cleared.
TEST_F(ScreenStack, PopToExitsEveryScreenAboveFromTheTopAndResumesTheTarget) {
  LoggingScreen a("a"), b("b"), c("c"), d("d");
  for (CScreen* s :
       {static_cast<CScreen*>(&a), static_cast<CScreen*>(&b), static_cast<CScreen*>(&c), static_cast<CScreen*>(&d)})
    PushScreen(s);
  g_events.clear();
  PopToScreen(&a);
  EXPECT_EQ(g_events, (std::vector<std::string>{"d.exit", "c.exit", "b.exit", "a.resume"}));
  EXPECT_EQ(g_screenCount, 1);
  EXPECT_EQ(g_currentScreen, &a);
  EXPECT_EQ(g_screenStack[2], nullptr);
}

// A target not on the stack, the current screen itself or null leaves the stack and the log
// untouched.
TEST_F(ScreenStack, PopToAScreenNotBelowTheCurrentOneChangesNothing) {
  LoggingScreen a("a"), b("b"), c("c"), stranger("stranger");
  for (CScreen* s : {static_cast<CScreen*>(&a), static_cast<CScreen*>(&b), static_cast<CScreen*>(&c)}) PushScreen(s);
  g_events.clear();
  for (CScreen* target :
       {static_cast<CScreen*>(&stranger), static_cast<CScreen*>(&c), static_cast<CScreen*>(nullptr)}) {
    PopToScreen(target);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(g_screenCount, 3);
    EXPECT_EQ(g_currentScreen, &c);
  }
}

// The screens between two are taken off without a call; the top stays current, and a pair not
// in that order on the stack changes nothing.
TEST_F(ScreenStack, DropBetweenTakesTheMiddleOffSilently) {
  LoggingScreen a("a"), b("b"), c("c"), d("d"), e("e"), stranger("stranger");
  for (CScreen* s : {static_cast<CScreen*>(&a), static_cast<CScreen*>(&b), static_cast<CScreen*>(&c),
                     static_cast<CScreen*>(&d), static_cast<CScreen*>(&e)})
    PushScreen(s);
  g_events.clear();
  // Each pair is refused: d lies above b, stranger is not on the stack, and c is paired with
  // itself.
  for (auto [bottom, top] : {std::pair<CScreen*, CScreen*>{&d, &b}, {&stranger, &d}, {&a, &stranger}, {&c, &c}})
    DropScreensBetween(bottom, top);
  EXPECT_EQ(g_screenCount, 5);
  // b and c go with no calls, and d and e move down to slots 2 and 3. A later pop then resumes d.
  DropScreensBetween(&a, &d);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(g_screenCount, 3);
  EXPECT_EQ(g_screenStack[1], &a);
  EXPECT_EQ(g_screenStack[2], &d);
  EXPECT_EQ(g_screenStack[3], &e);
  EXPECT_EQ(g_screenStack[4], nullptr);
  EXPECT_EQ(g_currentScreen, &e);
  PopScreen();
  EXPECT_EQ(g_events, (std::vector<std::string>{"e.exit", "d.resume"}));
}

// The first call sets fading and hides the cursor. A second call leaves fadeStep at 3 instead of
// restarting, and with fadesOn cleared no fade begins.
TEST_F(ScreenStack, FadeOutStartsOnceAndHidesTheCursor) {
  LoggingScreen a("a");
  a.BeginFadeOut();
  EXPECT_EQ(a.fading, 1);
  EXPECT_EQ(g_cursorKind, kCursorNone);
  a.fadeStep = 3;
  a.BeginFadeOut();
  EXPECT_EQ(a.fadeStep, 3);
  LoggingScreen b("b");
  b.fadesOn = 0;
  b.BeginFadeOut();
  EXPECT_EQ(b.fading, 0);
}

}  // namespace
