#include "ui/InGameMessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/Surface.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/Cursor.h"
#include "ui/DialogBox.h"
#include "ui/Flatwin.h"
#include "ui/SharedArt.h"

namespace {

constexpr const char* kPicture = "bitmaps\\dlgback.bmp";
constexpr uint32_t kFrameMs = 15;

std::thread::id g_mainThread;
bool g_showing = false;

// The picture the box covers: kept, so that every frame starts from it and the screen is as it
// was once the box is gone.
class SurfaceCopy {
 public:
  explicit SurfaceCopy(CSurface& surface) : surface_(surface) {
    uint16_t* pixels = surface_.Lock();
    if (!pixels) return;
    rows_.resize(static_cast<size_t>(surface_.width) * surface_.height);
    for (int y = 0; y < surface_.height; ++y)
      std::copy_n(RowOf(pixels, y), surface_.width, rows_.data() + static_cast<size_t>(y) * surface_.width);
    surface_.Unlock(pixels);
  }
  void Restore() {
    if (rows_.empty()) return;
    uint16_t* pixels = surface_.Lock();
    if (!pixels) return;
    for (int y = 0; y < surface_.height; ++y)
      std::copy_n(rows_.data() + static_cast<size_t>(y) * surface_.width, surface_.width, RowOf(pixels, y));
    surface_.Unlock(pixels);
  }

 private:
  uint16_t* RowOf(uint16_t* pixels, int y) const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * surface_.pitch);
  }
  CSurface& surface_;
  std::vector<uint16_t> rows_;
};

// The shared body font once the front end has loaded it; before that (a file missing at
// start-up) the box reads the same font for itself.
CFont* FontForBox() {
  if (g_bodyFont.IsLoaded()) return &g_bodyFont;
  static CFont own;
  if (!own.IsLoaded()) {
    char path[64];
    std::snprintf(path, sizeof path, "sprites\\body text %i.sft", g_prefs.isHighRes ? 800 : 640);
    if (!own.Load(path, 2)) return nullptr;
    own.spacing = 2;
  }
  return &own;
}

// A window of the box's own, when the box comes before the game's window (a start-up warning):
// in a window on the desktop whatever the display option says, closed again with the box.
class OwnWindow {
 public:
  OwnWindow() = default;
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;
  ~OwnWindow() {
    if (!window_) return;
    ShutdownDisplay();
    platform::DestroyAppWindow(window_);
  }
  bool Open(const std::string& caption) {
    if (!platform::IsWindowClassRegistered(kWindowClass))
      platform::RegisterWindowClass(kWindowClass, platform::DefaultWindowProc);
    platform::WindowPlacement placement;
    placement.clientWidth = ScreenWidth();
    placement.clientHeight = ScreenHeight();
    int desktopWidth = 0, desktopHeight = 0;
    platform::GetScreenSize(desktopWidth, desktopHeight);
    placement.left = (desktopWidth - placement.clientWidth) / 2;
    placement.top = (desktopHeight - placement.clientHeight) / 2;
    window_ = platform::CreateAppWindow(kWindowClass, caption.c_str(), placement);
    if (!window_) return false;
    const int windowed = g_windowed;
    g_windowed = 1;
    InitDisplay(window_);
    g_windowed = windowed;
    return g_backBuffer.IsCreated();
  }

 private:
  static constexpr const char* kWindowClass = "VRASK_MESSAGE_BOX";
  platform::WindowHandle window_ = nullptr;
};

bool IsMouseMessage(unsigned message) { return message >= platform::WM_MOUSEMOVE && message <= platform::WM_RBUTTONUP; }

// One frame of the box: the picture beneath, the box, the cursor, shown in the window.
void DrawFrame(SurfaceCopy& beneath, CDialogBox& box) {
  beneath.Restore();
  box.Draw();
  g_cursorTimerMayDraw = false;
  DrawSoftwareCursor();
  PresentWorkSurface();
  ShowPrimary();
  g_cursorTimerMayDraw = true;
}

}  // namespace

InGameBoxButtons InGameButtonsFor(unsigned flags) {
  using namespace platform;
  const int byDefault = DefaultAnswer(flags);
  switch (flags & kBoxButtonsMask) {
    case kBoxOkCancel:
      return {{"OK", "Cancel"}, {kAnswerOk, kAnswerCancel}, kAnswerCancel};
    case kBoxAbortRetryIgnore:
      return {{"Abort", "Retry"}, {kAnswerAbort, kAnswerRetry}, kAnswerIgnore};
    case kBoxYesNo:
      return {{"Yes", "No"}, {kAnswerYes, kAnswerNo}, byDefault};
    case kBoxYesNoCancel:
      return {{"Yes", "No"}, {kAnswerYes, kAnswerNo}, kAnswerCancel};
    default:
      return {{"OK", nullptr}, {kAnswerOk, kAnswerOk}, kAnswerOk};
  }
}

void InstallInGameMessageBoxes() {
  g_mainThread = std::this_thread::get_id();
  platform::SetMessageBoxFallback(ShowInGameMessageBox);
}

int ShowInGameMessageBox(const platform::MessageBoxCall& call) {
  const int byDefault = platform::DefaultAnswer(call.flags);
  if (g_showing || std::this_thread::get_id() != g_mainThread) return byDefault;
  CFont* font = FontForBox();
  if (!font) return byDefault;
  g_showing = true;
  // Before the game's window exists the box opens one of its own; a game window without its
  // display yet (between the two) is left alone.
  OwnWindow window;
  if (!g_backBuffer.IsCreated() && !g_mainWindow) window.Open(call.caption);
  if (!g_backBuffer.IsCreated()) {
    g_showing = false;
    return byDefault;
  }

  const InGameBoxButtons buttons = InGameButtonsFor(call.flags);
  int answer = 0;
  CFunctionCallback owner([&](int id) { answer = buttons.answers[id == 1 ? 1 : 0]; });
  SurfaceCopy beneath(g_backBuffer);
  CDialogBox box;
  box.SetSurface(&g_backBuffer);
  box.SetFont(font);
  // The caption heads the text, as the title bar of the system's box would show it.
  const std::string message = call.caption + "\n\n" + call.text;
  box.Open(&owner, kPicture, message.c_str(), buttons.captions[0], buttons.captions[1]);
  if ((call.flags & platform::kBoxDefaultButton2) && buttons.captions[1]) box.buttonList.NextFocus();
  SetCursorKind(kCursorNormal);

  while (answer == 0) {
    platform::Message m;
    while (answer == 0 && platform::PeekMessage(m, false)) {
      if (!platform::GetMessage(m)) {
        // The program is being closed: the box answers as nobody chose, and the quit goes on.
        platform::PostQuitMessage(static_cast<int>(m.wParam));
        answer = byDefault;
        break;
      }
      const int key = static_cast<int>(m.wParam);
      if (m.message == platform::WM_KEYDOWN && key == platform::VK_RETURN) {
        box.Press(1);
      } else if (m.message == platform::WM_KEYUP && key == platform::VK_RETURN) {
        box.Press(0);
      } else if (m.message == platform::WM_KEYDOWN && key == platform::VK_ESCAPE) {
        answer = buttons.escapeAnswer;
      } else if (m.message == platform::WM_KEYDOWN) {
        box.OnKey(m.window, m.message, m.wParam, m.lParam);
      } else if (IsMouseMessage(m.message)) {
        QueueMouseEvent(m.wParam, static_cast<uint16_t>(m.lParam & 0xFFFF),
                        static_cast<uint16_t>((m.lParam >> 16) & 0xFFFF));
      } else if (m.message < platform::WM_KEYFIRST || m.message > platform::WM_KEYLAST) {
        // Everything but the keys, which are the box's alone while it is open.
        platform::DispatchMessage(m);
      }
    }
    if (answer != 0) break;
    DispatchMouseEvents();
    if (answer != 0) break;
    DrawFrame(beneath, box);
    platform::SleepMs(kFrameMs);
  }

  box.Close();
  beneath.Restore();
  PresentWorkSurface();
  ShowPrimary();
  g_showing = false;
  return answer;
}
