/*
 * Draws a countdown dial. Start sets the total and current values; SetTime moves the current
 * value. Repaint maps the elapsed fraction to a sprite frame and prints only when that frame
 * changes, tracked in lastFrame_. The restore callback reloads the background and resets
 * lastFrame_ so the frame is printed again. Show runs Load, then Start, then moves the panel.
 */
#include "battle/TimerPanel.h"

#include <algorithm>

#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/ControlArt.h"

CTimerPanel g_timerPanel;

namespace {
constexpr int kKeyTolerance = 20;
}  // namespace

// The 64-bit product cannot overflow. For total 60 and current 45, a quarter of the frames have
// passed. Current 0 would give one past the last frame and is clamped to it; a current above the
// total clamps to 0. The caller must keep total nonzero.
int CTimerPanel::DialFrame(int total, int current) {
  const int frame = static_cast<int>((int64_t{total} - current) * kTimerDialFrames / total);
  return std::clamp(frame, 0, kTimerDialFrames - 1);
}

void CTimerPanel::Load() {
  const int x = g_prefs.isHighRes ? 704 : 544, y = g_prefs.isHighRes ? 422 : 302;
  const bool created = surface.IsCreated();
  if (!CreatePanelSurface(surface, kTimerSize, kTimerSize, x, y)) return;
  x_ = x;
  y_ = y;
  if (!created) ClearPanelSurface(surface);
  if (!restore_)
    restore_ = std::make_unique<CPanelRestoreCallback>([this] {
      ClearPanelSurface(surface);
      surface.x = x_;
      surface.y = y_;
      LoadBackground();
      lastFrame_ = -1;
      Repaint();
    });
  surface.restorer = restore_.get();
  // The surface is set up before the sprite; if the sprite is missing, the program ends.
  if (dial.IsLoaded() || dial.Load("sprites\\timer.spr", 2)) return;
  platform::ShowMessageBox("Could not load timer.spr", "INITIALISATION ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}

void CTimerPanel::Release() {
  surface.restorer = nullptr;
  restore_.reset();
  surface.Release();
  dial.Free();
}

void CTimerPanel::LoadBackground() {
  if (!surface.IsCreated()) return;
  if (!surface.LoadJpeg("bitmaps\\timer background.jpg")) {
    platform::ShowMessageBox("Could not load timer background", "INITIALISATION ERROR", WarningBoxFlags());
    return;
  }
  surface.SnapToColourKey(0, 0, 255, kKeyTolerance);
}

void CTimerPanel::Start(int total) {
  total_ = current_ = total;
  lastFrame_ = -1;
  LoadBackground();
  Repaint();
}

void CTimerPanel::SetTime(int value) {
  if (value == current_) return;
  // The total is raised to the previous value when that exceeded it, so the elapsed fraction stays
  // within the dial.
  if (total_ < current_) total_ = current_;
  current_ = value;
  Repaint();
}

void CTimerPanel::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  surface.x = x;
  surface.y = y;
}

void CTimerPanel::Show(int seconds) {
  Load();
  Start(seconds);
  if (g_prefs.isHighRes)
    SetPosition(640, 464);
  else
    SetPosition(480, 344);
  flag = 1;
}

void CTimerPanel::Repaint() {
  // With a total of 0 nothing is drawn, and this also keeps DialFrame from dividing by zero.
  if (total_ == 0) return;
  const int frame = DialFrame(total_, current_);
  // An unchanged frame skips both printing and the redraw request.
  if (frame == lastFrame_) return;
  SurfacePrinting printing(&surface, {0, 0, kTimerSize, kTimerSize});
  if (!printing) return;
  PrintControlFrame(&dial, frame, 0, 0);
  lastFrame_ = frame;
  RequestPanelRedraw();
}
