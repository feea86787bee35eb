/*
 * Lists the platform's displays as device records, chooses one to open on, opens the display full
 * screen or in the window, and creates the primary surface and a margined back buffer.
 * EnumerateDisplayDevices passes each display through OnDirectDrawDevice and OnDisplayMode, then
 * ChooseDisplayDevice picks a record through up to three ChoosePass passes. InitDisplay needs the
 * window first; it opens the display, creates both surfaces, then sets g_is555 from the primary's
 * pixel masks. ShutdownDisplay, registered once with atexit, releases the live surfaces and closes
 * the display.
 */
#include "graphics/Display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/DirectDrawResult.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/PixelFormat.h"
#include "graphics/Surface.h"
#include "platform/Display.h"
#include "platform/Process.h"

CDisplayDevice g_displayDevices[kMaxDisplayDevices];
signed char g_displayDeviceCount = 0;
int g_displayDevice = -1;
int g_has640x480 = 1;
int g_has800x600 = 1;
int g_displayBits = 16;
int g_fullScreen = 0;
int g_paletteMode = 0;
CSurface* g_primarySurface = nullptr;
CSurface g_primary;
CSurface g_backBuffer;
int g_backBufferMarginWidth = 0;
int g_backBufferMarginHeight = 0;

namespace {

bool g_shutdownRegistered = false;

// The display is closed at every exit, fatal ones included; registered once.
void RegisterShutdown() {
  if (g_shutdownRegistered) return;
  g_shutdownRegistered = true;
  std::atexit(ShutdownDisplay);
}

// One pass of the choice: among the records that pass the test, the one with the most memory;
// an equal one replaces the record at index 0.
int ChoosePass(bool (*takes)(const CDisplayDevice&), int has640, int has800) {
  int best = -1;
  uint32_t bestMemory = 0;
  for (int i = 0; i < g_displayDeviceCount; ++i) {
    const CDisplayDevice& device = g_displayDevices[i];
    if (!takes(device) || device.videoMemory == 0) continue;
    // Worked case: records 0 and 1 both have 4 MB; 0 is taken first (4 > 0), then 1 replaces it
    // because best is 0. A third equal record would not replace 1.
    if (device.videoMemory > bestMemory || (device.videoMemory == bestMemory && best == 0)) {
      best = i;
      bestMemory = device.videoMemory;
      // The size flags change only when a record is taken, so a pass with no candidate leaves them
      // as they were.
      g_has640x480 = has640;
      g_has800x600 = has800;
    }
  }
  return best;
}

}  // namespace

int OnDirectDrawDevice(const char* description, const char* driverName, const int* monitorRect) {
  // A full table drops the display, and the 0 stops the enumeration.
  if (g_displayDeviceCount >= kMaxDisplayDevices) return 0;
  CDisplayDevice& device = g_displayDevices[g_displayDeviceCount];
  std::memset(&device, 0, sizeof device);
  std::snprintf(device.description, sizeof device.description, "%s", description ? description : "");
  std::snprintf(device.driverName, sizeof device.driverName, "%s", driverName ? driverName : "");
  if (monitorRect) {
    device.hasMonitor = 1;
    device.monitorLeft = monitorRect[0];
    device.monitorTop = monitorRect[1];
    device.monitorWidth = monitorRect[2];
    device.monitorHeight = monitorRect[3];
  }
  ++g_displayDeviceCount;
  // Answers 0 once this record has filled the last slot, so the caller stops after it.
  return g_displayDeviceCount < kMaxDisplayDevices ? 1 : 0;
}

int OnDisplayMode(int width, int height, int pitch, int refresh, CDisplayDevice* device) {
  if (!device) return 1;
  // Only a pitch of two bytes a pixel counts (1280 = 640 x 2); the highest nonzero refresh seen is
  // kept.
  if (height == 480 && width == 640 && pitch == 1280) {
    device->has640x480 = 1;
    if (refresh != 0 && refresh > device->refresh640x480) device->refresh640x480 = refresh;
  }
  if (height == 600 && width == 800 && pitch == 1600) {
    device->has800x600 = 1;
    if (refresh != 0 && refresh > device->refresh800x600) device->refresh800x600 = refresh;
  }
  return 1;
}

int ChooseDisplayDevice() {
  // Both sizes first, then 640x480 alone, then 800x600 alone; -1 when no record with video memory
  // offers either size.
  int best = ChoosePass([](const CDisplayDevice& d) { return d.has640x480 && d.has800x600; }, 1, 1);
  if (best >= 0) return best;
  best = ChoosePass([](const CDisplayDevice& d) { return d.has640x480 != 0; }, 1, 0);
  if (best >= 0) return best;
  return ChoosePass([](const CDisplayDevice& d) { return d.has800x600 != 0; }, 0, 1);
}

int EnumerateDisplayDevices() {
  g_displayDeviceCount = 0;
  std::vector<platform::DisplayInfo> displays = platform::EnumerateDisplays();
  for (const platform::DisplayInfo& info : displays) {
    const int rect[4] = {info.left, info.top, info.width, info.height};
    // The index is taken before the call, which raises the count; the modes and memory go into
    // that same record.
    int index = g_displayDeviceCount;
    int goOn = OnDirectDrawDevice(info.description.c_str(), info.driver.c_str(), rect);
    CDisplayDevice& device = g_displayDevices[index];
    for (const platform::DisplayMode& mode : info.modes)
      OnDisplayMode(mode.width, mode.height, mode.pitch, mode.refresh, &device);
    device.videoMemory = info.memory;
    if (!goOn) break;
  }
  // With no displays at all the answer is device 0.
  if (g_displayDeviceCount == 0) return 0;
  return ChooseDisplayDevice();
}

void InitDisplayFullscreen(platform::WindowHandle window, int width, int height, int bits) {
  CheckDirectDrawResult(platform::OpenDisplay(window, true, width, height));
  CheckDirectDrawResult(platform::SetDisplayMode(width, height, bits));
  g_fullScreen = 1;
  // Depths of 8 bits or fewer use palette mode.
  g_paletteMode = bits < 9 ? 1 : 0;
  RegisterShutdown();
}

void InitDisplayWindowed(platform::WindowHandle window) {
  int width = 0, height = 0;
  platform::GetClientSize(window, width, height);
  platform::DisplayResult result = platform::OpenDisplay(window, false, width, height);
  if (result != platform::kDisplayOk) {
    // The window cannot take the display: closed without a message.
    ShutdownDisplay();
    platform::ExitProcess(1);
  }
  g_fullScreen = 0;
  g_paletteMode = platform::DesktopBitsPerPixel() < 9 ? 1 : 0;
  RegisterShutdown();
}

void ShutdownDisplay() {
  while (g_liveSurfaceCount > 0) g_liveSurfaces[g_liveSurfaceCount - 1]->Release();
  if (platform::IsDisplayOpen()) platform::CloseDisplay();
  g_fullScreen = 0;
  g_primarySurface = nullptr;
}

bool ReadPixelFormatMasks(CSurface* primary) {
  uint16_t red = 0, green = 0, blue = 0;
  // With no primary the masks are not read, and the earlier g_is555 stands.
  if (!primary || !primary->surface2) return g_is555 != 0;
  platform::GetPixelFormatMasks(red, green, blue);
  g_redMask = red;
  g_greenMask = green;
  g_blueMask = blue;
  // A 5-5-5 format leaves the top bit unused, while 5-6-5's red mask 0xF800 uses it.
  return ((red | green | blue) & 0x8000) == 0;
}

bool HighRes() { return g_prefs.isHighRes != 0; }
int ScreenWidth() { return HighRes() ? 800 : 640; }
int ScreenHeight() { return HighRes() ? 600 : 480; }

int InitDisplay(platform::WindowHandle window) {
  if (g_windowed)
    InitDisplayWindowed(window);
  else
    InitDisplayFullscreen(window, ScreenWidth(), ScreenHeight(), g_displayBits);

  SurfaceDesc primary;
  primary.flags = kDescCaps;
  primary.caps = kCapsPrimarySurface;
  g_primary.Create(&primary);

  // With the malloced back buffer it is 96 pixels wider than the screen, e.g. 736 at 640x480.
  g_backBufferMarginWidth = g_useMallocedBackBuffer ? 96 : 0;
  g_backBufferMarginHeight = 0;
  SurfaceDesc back;
  back.flags = kDescCaps | kDescHeight | kDescWidth;
  back.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  back.width = ScreenWidth() + g_backBufferMarginWidth;
  back.height = ScreenHeight() + g_backBufferMarginHeight;
  g_backBuffer.Create(&back);
  g_backBuffer.Fill(0);

  // The masks are read only after the primary surface exists.
  g_is555 = ReadPixelFormatMasks(g_primarySurface) ? 1 : 0;
  return 1;
}

void PresentDisplay() { platform::PresentPrimary(); }
