/*
 * Keeps the stack of screens in a fixed array whose position 0 is always null, with g_screenCount
 * marking the top and g_currentScreen following it through push and pop. A push suspends the old
 * top and enters the new one, and a pop exits the top and resumes the one below. PopToScreen exits
 * several screens at once, while DropScreensBetween and ResetScreenStack change the stack without
 * calling any screen. Each push or pop restarts g_skipCountdown from g_frameSkipEvery and forgets
 * the cursor's saved background. Overflow and underflow show a warning box and leave the stack
 * unchanged.
 */
#include "ui/Screen.h"

#include "core/ErrorBox.h"
#include "core/Main.h"
#include "core/Options.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "sound/CDAudio.h"
#include "ui/Cursor.h"

CScreen* g_screenStack[kMaxScreens + 1] = {};
int g_screenCount = 0;
CScreen* g_currentScreen = nullptr;
int g_quitRequested = 0;
int g_exitCode = 0;

namespace {

void ScreenClassError(const char* text) { platform::ShowMessageBox(text, "SCREEN CLASS ERROR", WarningBoxFlags()); }

void RestartSkipCountdown() { g_skipCountdown = g_frameSkipEvery; }

// Keys and left-button presses made before the push (the Enter that chose a menu item) must
// not reach the new screen; moves and releases stay.
void DiscardPendingInput() {
  platform::RemoveMessages(g_mainWindow, platform::WM_KEYFIRST, platform::WM_KEYLAST);
  platform::RemoveMessages(g_mainWindow, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONDOWN);
}

// Takes the queued messages; false when WM_QUIT was among them.
bool DispatchQueuedMessages() {
  platform::Message message;
  while (platform::PeekMessage(message, false)) {
    // GetMessage gives false for WM_QUIT; its wParam becomes g_exitCode and the pass stops there,
    // leaving any later messages queued.
    if (!platform::GetMessage(message)) {
      g_quitRequested = 1;
      g_exitCode = static_cast<int>(message.wParam);
      return false;
    }
    // The CD notification goes to the CD player and is still dispatched to the window.
    if (message.message == platform::MM_MCINOTIFY) g_cdAudio.OnNotify(static_cast<int>(message.wParam));
    platform::DispatchMessage(message);
  }
  return true;
}

}  // namespace

void CScreen::BeginFadeOut() {
  SetCursorKind(kCursorNone);
  if (fadesOn && !fading) {
    fading = 1;
    fadeStep = 0;
  }
}

void PushScreen(CScreen* screen) {
  // With 15 screens already on the stack the push is refused: the new screen is never entered and
  // the current one keeps running.
  if (g_screenCount >= kMaxScreens) {
    ScreenClassError("the screen class call stack has overflowed");
    return;
  }
  // The old screen is suspended while still current, and the new one is made current before its
  // Enter runs.
  if (g_currentScreen) g_currentScreen->Suspend();
  g_screenStack[++g_screenCount] = screen;
  g_currentScreen = screen;
  RestartSkipCountdown();
  DiscardPendingInput();
  ForgetCursorBackground();
  screen->Enter();
  SetCursorKind(kCursorNormal);
}

void PopScreen() {
  if (g_screenCount <= 0) {
    ScreenClassError("the screen class call stack has underflowed");
    return;
  }
  g_currentScreen->Exit();
  g_screenStack[g_screenCount] = nullptr;
  --g_screenCount;
  RestartSkipCountdown();
  // Popping the last screen reads position 0, which stays null, so no screen is resumed.
  g_currentScreen = g_screenStack[g_screenCount];
  ForgetCursorBackground();
  if (g_currentScreen) g_currentScreen->Resume();
  SetCursorKind(kCursorNormal);
}

void PopToScreen(CScreen* target) {
  if (g_screenCount <= 0) {
    ScreenClassError("the screen class call stack has underflowed");
    return;
  }
  // A target that is not below the current screen leaves the stack as it is.
  int targetPosition = 0;
  // The search runs from just below the top downward, so a target that is the current screen, or
  // not on the stack, changes nothing.
  for (int position = g_screenCount - 1; position >= 1 && targetPosition == 0; --position)
    if (g_screenStack[position] == target) targetPosition = position;
  if (targetPosition == 0) return;
  RestartSkipCountdown();
  g_currentScreen->Exit();
  // Exits run from the top down. With 5 screens and the target at 2, screens 5, 4 and 3 exit,
  // positions 3 to 5 are cleared and the count becomes 2. The target is resumed, not entered.
  for (int position = g_screenCount - 1; position > targetPosition; --position) g_screenStack[position]->Exit();
  for (int above = targetPosition + 1; above <= g_screenCount; ++above) g_screenStack[above] = nullptr;
  g_screenCount = targetPosition;
  g_currentScreen = target;
  ForgetCursorBackground();
  target->Resume();
  SetCursorKind(kCursorNormal);
}

bool ScreenOnStack(const CScreen* screen) {
  for (int position = 1; position <= g_screenCount; ++position)
    if (screen && g_screenStack[position] == screen) return true;
  return false;
}

void DropScreensBetween(CScreen* bottom, CScreen* top) {
  int bottomAt = 0, topAt = 0;
  for (int position = 1; position <= g_screenCount; ++position) {
    // Finds the lowest place of bottom and the highest place of top.
    if (g_screenStack[position] == bottom && bottomAt == 0) bottomAt = position;
    if (g_screenStack[position] == top) topAt = position;
  }
  if (bottomAt == 0 || topAt <= bottomAt) return;
  // With 6 screens, bottom at 2 and top at 5, two are dropped: positions 5 and 6 move to 3 and 4,
  // positions 5 and 6 are cleared, and the count becomes 4. g_currentScreen is left as it was.
  const int dropped = topAt - bottomAt - 1;
  for (int position = topAt; position <= g_screenCount; ++position)
    g_screenStack[position - dropped] = g_screenStack[position];
  for (int position = g_screenCount - dropped + 1; position <= g_screenCount; ++position)
    g_screenStack[position] = nullptr;
  g_screenCount -= dropped;
}

int PumpMessages() { return DispatchQueuedMessages() ? 1 : 0; }

void ResetScreenStack() {
  for (CScreen*& entry : g_screenStack) entry = nullptr;
  g_screenCount = 0;
  g_currentScreen = nullptr;
  g_quitRequested = 0;
  g_exitCode = 0;
}
