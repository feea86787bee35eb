// A real window on a virtual X display: a forged picture drawn into the back buffer and
// presented must be what a screenshot of the screen shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "XScreen.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "graphics/Surface.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "support/Needs.h"
#include "support/TestSupport.h"

namespace display_window_test {
namespace {

intptr_t Proc(platform::WindowHandle w, unsigned m, uintptr_t wp, intptr_t lp) {
  return platform::DefaultWindowProc(w, m, wp, lp);
}

using e2e::Near;
using e2e::Screenshot;
using e2e::TakeScreenshot;

const char* VirtualDisplay() {
  const char* display = std::getenv("VRASK_X_DISPLAY");
  if (!display || !*display) return nullptr;
  setenv("DISPLAY", display, 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  platform::SetMessageBoxesUseWindows(false);
  return display;
}

// A 640x480 window at 100, 100 of the screen, with the display opened on it.
platform::WindowHandle OpenWindowWithDisplay() {
  if (!platform::IsWindowClassRegistered("E2E_WINDOW")) platform::RegisterWindowClass("E2E_WINDOW", Proc);
  g_windowed = 1;
  g_prefs.isHighRes = 0;
  platform::WindowPlacement placement;
  placement.left = 100;
  placement.top = 100;
  placement.clientWidth = 640;
  placement.clientHeight = 480;
  platform::WindowHandle window = platform::CreateAppWindow("E2E_WINDOW", "Realms of Vrask", placement);
  if (window) InitDisplay(window);
  return window;
}

// Presents the back buffer until a screenshot shows it (the testcard's red quarter); the
// window needs a moment to be mapped (the X server, busy, takes its time), so it looks again
// until it shows.
bool PresentUntilSeen(const char* display, const std::string& path, Screenshot& shot) {
  bool failed = false;
  const bool seen = e2e::Patiently(
      [&] {
        platform::Message message;
        while (platform::PeekMessage(message, true)) platform::DispatchMessage(message);
        g_primary.Fill(0);
        g_backBuffer.BlitTo(&g_primary, 0, 0);
        PresentDisplay();
        platform::SleepMs(200);
        failed = !TakeScreenshot(display, path, shot);
        return failed || (shot.width >= 740 && shot.height >= 580 && Near(shot.At(100 + 160, 100 + 120), 255, 0, 0));
      },
      0);
  return seen && !failed;
}

std::string Testcard() { return testing_support::ForgedDataDir() + "/samples/display/testcard.bmp"; }

TEST(DisplayWindow, APresentedPictureIsWhatTheScreenShows) {
  const char* display = VirtualDisplay();
  VRASK_FAIL_IF_MISSING(!display, "no virtual X display (VRASK_X_DISPLAY)");
  platform::WindowHandle window = OpenWindowWithDisplay();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(g_backBuffer.LoadBitmap(Testcard().c_str()));

  testing_support::TempDir dir;
  Screenshot shot;
  ASSERT_TRUE(PresentUntilSeen(display, dir.File("shot.ppm"), shot)) << "the window never showed the picture";
  EXPECT_TRUE(Near(shot.At(100 + 480, 100 + 120), 0, 255, 0));
  EXPECT_TRUE(Near(shot.At(100 + 480, 100 + 360), 0, 0, 255));
  EXPECT_TRUE(Near(shot.At(100 + 160, 100 + 360), 255, 255, 255));
  EXPECT_TRUE(Near(shot.At(100 + 639, 100 + 479), 0, 0, 255));

  // Video stays up: the X libraries keep some of their state to the end of the process, where
  // the leak checker knows them (quitting SDL would unload them first and hide their names).
  platform::DestroyAppWindow(window);
}

// The window as a renderer shows it: the testcard with a band of every kind of 16-bit pixel
// across its middle, cut from a screenshot of the screen.
std::vector<unsigned char> ShownThrough(const char* display, platform::DisplayRenderer renderer,
                                        platform::DisplayRenderer& used) {
  platform::SetDisplayRenderer(renderer);
  platform::WindowHandle window = OpenWindowWithDisplay();
  platform::SetDisplayRenderer(platform::DisplayRenderer::kAutomatic);
  if (!window) return {};
  used = platform::DisplayRendererInUse();
  std::vector<unsigned char> windowPixels;
  if (g_backBuffer.LoadBitmap(Testcard().c_str())) {
    uint16_t* pixels = g_backBuffer.Lock();
    const int pitch = g_backBuffer.pitch / 2;
    for (int y = 200; y < 280; ++y)
      for (int x = 0; x < 640; ++x) pixels[y * pitch + x] = static_cast<uint16_t>(x * 97 + y * 641 * 3);
    g_backBuffer.Unlock(pixels);
    testing_support::TempDir dir;
    Screenshot shot;
    if (PresentUntilSeen(display, dir.File("shot.ppm"), shot)) {
      for (int y = 100; y < 580; ++y) windowPixels.insert(windowPixels.end(), shot.At(100, y), shot.At(740, y));
    }
  }
  ShutdownDisplay();
  platform::DestroyAppWindow(window);
  return windowPixels;
}

TEST(DisplayWindow, TheSoftwarePathShowsTheAcceleratedPathsPicture) {
  const char* display = VirtualDisplay();
  VRASK_FAIL_IF_MISSING(!display, "no virtual X display (VRASK_X_DISPLAY)");
  platform::DisplayRenderer accelerated = platform::DisplayRenderer::kAutomatic;
  platform::DisplayRenderer software = platform::DisplayRenderer::kAutomatic;
  const std::vector<unsigned char> throughGl =
      ShownThrough(display, platform::DisplayRenderer::kAccelerated, accelerated);
  const std::vector<unsigned char> drawn = ShownThrough(display, platform::DisplayRenderer::kSoftware, software);
  ASSERT_EQ(software, platform::DisplayRenderer::kSoftware);
  ASSERT_EQ(drawn.size(), 640u * 480u * 3u) << "the software path never showed the picture";
  VRASK_FAIL_IF_MISSING(accelerated != platform::DisplayRenderer::kAccelerated, "no GL on this display");
  ASSERT_EQ(throughGl.size(), drawn.size()) << "the accelerated path never showed the picture";
  size_t differing = 0;
  for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != throughGl[i];
  EXPECT_EQ(differing, 0u);

  // A virtual display has no graphics card: left to itself, the display takes the software path.
  platform::DisplayRenderer automatic = platform::DisplayRenderer::kAutomatic;
  ShownThrough(display, platform::DisplayRenderer::kAutomatic, automatic);
  EXPECT_EQ(automatic, platform::DisplayRenderer::kSoftware);
}

}  // namespace
}  // namespace display_window_test
