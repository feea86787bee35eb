#pragma once
// The window the frame benches draw in: 800x600 (or 640x480), of the game's own class, with
// no display needed (the dummy video driver unless one is asked for).

#include <cstdlib>

#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "platform/Window.h"

namespace bench_window {

inline intptr_t Proc(platform::WindowHandle w, unsigned m, uintptr_t wp, intptr_t lp) {
  return platform::DefaultWindowProc(w, m, wp, lp);
}

// Opens the window at the high resolution (or the low one) and starts the display in it.
inline platform::WindowHandle Open(bool highRes = true) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!platform::IsWindowClassRegistered("BENCH_WINDOW")) platform::RegisterWindowClass("BENCH_WINDOW", Proc);
  g_windowed = 1;
  g_prefs.isHighRes = highRes ? 1 : 0;
  platform::WindowPlacement placement;
  placement.clientWidth = highRes ? 800 : 640;
  placement.clientHeight = highRes ? 600 : 480;
  platform::WindowHandle window = platform::CreateAppWindow("BENCH_WINDOW", "Realms of Vrask", placement);
  InitDisplay(window);
  return window;
}

// Closes the display and its window, then opens them again at the other resolution.
inline platform::WindowHandle Reopen(platform::WindowHandle window, bool highRes) {
  ShutdownDisplay();
  platform::DestroyAppWindow(window);
  return Open(highRes);
}

}  // namespace bench_window
