/*
 * Tests the platform window layer. The fixture registers a recording window class once and creates
 * a window with a 640x480 client area. It then empties the queue and the held-key state, so each
 * test sees only the messages it simulates. Tests feed simulated keys, text, mouse and focus
 * events, then Drain takes every queued message and dispatches it to the procedure. g_seen is
 * cleared only in SetUp, so it holds everything the recording procedure received during the
 * current test, including what arrived while the window was being created.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/Display.h"
#include "platform/KeyState.h"
#include "platform/Window.h"

using namespace platform;

namespace {

// Every message reaching RecordingProc, in arrival order; it is global because a plain procedure
// function cannot reach fixture members.
std::vector<Message> g_seen;

// Forwards to DefaultWindowProc after recording, so default handling still runs; the closing test
// relies on it to destroy the window.
intptr_t RecordingProc(WindowHandle w, unsigned m, uintptr_t wp, intptr_t lp) {
  g_seen.push_back(Message{w, m, wp, lp});
  return DefaultWindowProc(w, m, wp, lp);
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    // The class stays registered across tests in the process, so registration is guarded;
    // registering the same name again is refused.
    if (!IsWindowClassRegistered("RECORDING")) RegisterWindowClass("RECORDING", RecordingProc);
    WindowPlacement placement;
    placement.clientWidth = 640;
    placement.clientHeight = 480;
    window = CreateAppWindow("recording", "Realms of Vrask", placement);
    ASSERT_NE(window, nullptr);
    // Creation messages already reached the procedure and stay in g_seen; clearing the queue keeps
    // them out of what Drain returns.
    ClearMessageQueue();
    // Held keys are process-wide, so a key left down by an earlier test would break the
    // IsKeyDownNow checks.
    ReleaseKeysHeldByMessages();
  }
  void TearDown() override {
    // A test may already have destroyed the window through a close request.
    if (IsWindow(window)) DestroyAppWindow(window);
    ClearMessageQueue();
  }
  // Every message now queued, dispatched.
  std::vector<Message> Drain() {
    std::vector<Message> out;
    Message m;
    // True removes each message as it is read; tests that query key state drain first, so the down
    // and up messages have been taken and dispatched.
    while (PeekMessage(m, true)) {
      out.push_back(m);
      DispatchMessage(m);
    }
    return out;
  }
  WindowHandle window = nullptr;
};

TEST_F(Windows, CreationSendsCreateThenActivation) {
  // SetUp's window: its procedure saw WM_CREATE and WM_ACTIVATEAPP(1) before anything else.
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, WM_CREATE);
  EXPECT_EQ(g_seen[1].message, WM_ACTIVATEAPP);
  EXPECT_EQ(g_seen[1].wParam, 1u);
  int width, height;
  GetClientSize(window, width, height);
  EXPECT_EQ(width, 640);
  // Differs from the registered name only in case, so the refusal shows class names compare
  // without regard to case.
  EXPECT_FALSE(RegisterWindowClass("Recording", RecordingProc));
}

// Escape down gives WM_KEYDOWN plus WM_CHAR 27, and its release gives WM_KEYUP. The UTF-8 text
// gives one WM_CHAR per code point, so the bytes C3 A9 become 0xE9. The third argument true makes
// both Alt and X arrive as WM_SYSKEYDOWN with no character, which gives seven messages in all.
TEST_F(Windows, KeysBecomeKeyAndCharacterMessages) {
  SimulateKey(VK_ESCAPE, true);
  SimulateKey(VK_ESCAPE, false);
  SimulateText("a\xC3\xA9");  // 'a' and e-acute
  SimulateKey(VK_MENU, true, true);
  SimulateKey('X', true, true);
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, static_cast<uintptr_t>(VK_ESCAPE));
  EXPECT_EQ(got[1].message, WM_CHAR);
  EXPECT_EQ(got[1].wParam, 27u);
  EXPECT_EQ(got[2].message, WM_KEYUP);
  EXPECT_EQ(got[3].wParam, static_cast<uintptr_t>('a'));
  EXPECT_EQ(got[4].wParam, 0xE9u);
  EXPECT_EQ(got[5].message, WM_SYSKEYDOWN);
  EXPECT_EQ(got[5].wParam, static_cast<uintptr_t>(VK_MENU));
  EXPECT_EQ(got[6].message, WM_SYSKEYDOWN);
  EXPECT_EQ(got[6].wParam, static_cast<uintptr_t>('X'));
}

// A key is held from its down message to its up message, whatever key it is: the battle polls
// arrows, Shift, letters and function keys this way while they are held.
TEST_F(Windows, KeysStayHeldFromTheirDownMessageToTheirUpMessage) {
  // Arrows, modifiers, a letter, a digit, F12 (VK_F1 + 11) and one more code, each checked from
  // down to up.
  const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SHIFT, VK_CONTROL, VK_MENU, 'W', '7', VK_F1 + 11, 0xDB};
  for (int key : keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(IsKeyDownNow(key));
    SimulateKey(key, true);
    Drain();
    EXPECT_TRUE(IsKeyDownNow(key));
    SimulateKey(key, false);
    Drain();
    EXPECT_FALSE(IsKeyDownNow(key));
  }
  // Losing the focus lets go of what was held: the key-up goes to another window.
  SimulateKey(VK_LEFT, true);
  SimulateKey(VK_SHIFT, true);
  // No key-up is simulated; the focus loss alone must clear both keys.
  SimulateFocus(false);
  Drain();
  EXPECT_FALSE(IsKeyDownNow(VK_LEFT));
  EXPECT_FALSE(IsKeyDownNow(VK_SHIFT));
}

TEST_F(Windows, MouseAndFocusBecomeTheirMessages) {
  SimulateMouseMove(10, 20);
  SimulateMouseButton(true, true, 30, 40);
  SimulateMouseButton(false, false, 1, 2);
  SimulateFocus(false);
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[0].lParam, MakePointParam(10, 20));
  EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
  // MakePointParam packs x into the low 16 bits and y above them.
  EXPECT_EQ(got[1].lParam & 0xFFFF, 30);
  EXPECT_EQ(got[1].lParam >> 16, 40);
  EXPECT_EQ(got[2].message, WM_RBUTTONUP);
  EXPECT_EQ(got[3].message, WM_ACTIVATEAPP);
  EXPECT_EQ(got[3].wParam, 0u);
}

// A click carries Shift and Ctrl as they stood when it came, though the keys changed again
// before the window took its messages (a quick Shift+click within one frame, or a scripted hold).
TEST_F(Windows, AClickCarriesTheModifiersHeldAtItsTime) {
  // Shift is down for the left press and release, so both carry MK_SHIFT. Ctrl goes down and Shift
  // up before the right press, which gives MK_RBUTTON|MK_CONTROL. Ctrl is up before the move,
  // leaving only the still-held right button.
  SimulateKey(VK_SHIFT, true);
  SimulateMouseButton(true, true, 5, 5);
  SimulateMouseButton(true, false, 5, 5);
  SimulateKey(VK_CONTROL, true);
  SimulateKey(VK_SHIFT, false);
  SimulateMouseButton(false, true, 6, 6);
  SimulateKey(VK_CONTROL, false);
  SimulateMouseMove(7, 7);
  std::vector<Message> clicks;
  // Key messages are interleaved in the queue, so only the mouse messages are compared.
  for (const Message& m : Drain())
    if (m.message != WM_KEYDOWN && m.message != WM_KEYUP) clicks.push_back(m);
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(clicks[0].wParam, static_cast<uintptr_t>(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(clicks[1].message, WM_LBUTTONUP);
  EXPECT_EQ(clicks[1].wParam, static_cast<uintptr_t>(MK_SHIFT));
  EXPECT_EQ(clicks[2].message, WM_RBUTTONDOWN);
  EXPECT_EQ(clicks[2].wParam, static_cast<uintptr_t>(MK_RBUTTON | MK_CONTROL));
  EXPECT_EQ(clicks[3].message, WM_MOUSEMOVE);
  EXPECT_EQ(clicks[3].wParam, static_cast<uintptr_t>(MK_RBUTTON));
  // Losing the focus lets go of them with the keys.
  SimulateKey(VK_SHIFT, true);
  SimulateFocus(false);
  // Shift was pressed again but the focus loss let it go, so the right button's up message carries
  // no flags.
  SimulateMouseButton(false, false, 6, 6);
  const std::vector<Message> after = Drain();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().message, WM_RBUTTONUP);
  EXPECT_EQ(after.back().wParam, 0u);
}

TEST_F(Windows, APointerDraggedPastTheEdgeGivesTheNearestClientPixel) {
  struct Case {
    int x, y;
    int expectedX, expectedY;
  };
  // Coordinates clamp to 0..639 and 0..479: (700,-1) becomes (639,0), and values far outside such
  // as -30000 and 90000 clamp instead of wrapping in the 16-bit fields.
  const Case cases[] = {{-5, 20, 0, 20}, {700, -1, 639, 0}, {-30000, 90000, 0, 479}, {639, 479, 639, 479}};
  for (const Case& c : cases) {
    SimulateMouseMove(c.x, c.y);
    SimulateMouseButton(true, false, c.x, c.y);
  }
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 2 * std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    // Each case queues a move and then a button-down, so message i belongs to case i/2.
    const Case& c = cases[i / 2];
    EXPECT_EQ(got[i].lParam, MakePointParam(c.expectedX, c.expectedY)) << c.x << "," << c.y;
  }
}

TEST_F(Windows, ClosingDestroysTheWindowThroughTheDefaultProcedure) {
  // RecordingProc handles nothing itself, so the default close handling destroys the window and
  // WM_DESTROY is the last message recorded.
  SimulateCloseRequest();
  Drain();
  EXPECT_FALSE(IsWindow(window));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.back().message, WM_DESTROY);
}

TEST_F(Windows, QuitComesAfterQueuedMessagesAndRemovalTakesARange) {
  PostMessage(window, WM_KEYDOWN, 'A', 0);
  PostMessage(window, WM_LBUTTONDOWN, 0, 0);
  PostMessage(window, WM_MOUSEMOVE, 0, 0);
  PostMessage(window, WM_CHAR, 'a', 0);
  PostQuitMessage(3);
  // WM_KEYDOWN and WM_CHAR both fall in the key range, so two go; the one-message range then takes
  // the button-down, leaving only the move ahead of the quit.
  EXPECT_EQ(RemoveMessages(window, WM_KEYFIRST, WM_KEYLAST), 2);
  EXPECT_EQ(RemoveMessages(window, WM_LBUTTONDOWN, WM_LBUTTONDOWN), 1);
  Message m;
  ASSERT_TRUE(GetMessage(m));
  EXPECT_EQ(m.message, WM_MOUSEMOVE);
  // GetMessage returns false on reaching WM_QUIT, whose wParam carries the code passed to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(m, false));
}

TEST(WindowServices, RegisteredMessagesAndTheDesktop) {
  unsigned id = RegisterWindowMessage("QueryCancelAutoPlay");
  // The test requires registered message ids at or above 0xC000, with names compared without
  // regard to case.
  EXPECT_GE(id, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("querycancelautoplay"), id);
  EXPECT_NE(RegisterWindowMessage("Other"), id);
  // The desktop reports 16 bits per pixel and one plane; no outside window of that class is found,
  // and creating a window of an unregistered class gives null.
  EXPECT_EQ(DesktopBitsPerPixel(), 16);
  EXPECT_EQ(DesktopPlanes(), 1);
  EXPECT_FALSE(FindOutsideWindow("ZOQ_CdPlayerClass"));
  EXPECT_EQ(CreateAppWindow("NO_SUCH_CLASS", "x", WindowPlacement{}), nullptr);
}

}  // namespace
