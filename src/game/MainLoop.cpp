// The main loop: the window's messages, then one paced frame of the current screen.
#include "game/MainLoop.h"

#include "core/Main.h"
#include "game/ScriptedInput.h"
#include "net/LobbySession.h"
#include "net/NetBattle.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "ui/Cursor.h"
#include "ui/Screen.h"

int RunMainLoop() {
  while (!g_quitRequested) {
    if (!PumpMessages()) return g_exitCode;
    // A network battle and its spell box and load screen go on without the focus: the other
    // machines wait for this one's frames.
    const bool runs = g_appActive || NetworkPlayUnderWay();
    if (runs) PaceFrame();
    g_framesUnseen = platform::DisplayIsUnseen() && !ScriptedInputNeedsPicture();
    if (!g_currentScreen) break;
    // The lobby's login outlives the screens pushed over the chat (set-up, load, battle).
    g_lobbySession.KeepAlive();
    if (runs) {
      g_currentScreen->Update();
      ShowPrimary();
      ScriptedInputFrame();
    } else {
      platform::SleepMs(5);  // inactive: keep polling without burning the processor
    }
  }
  return g_exitCode;
}
