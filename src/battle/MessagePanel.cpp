/*
 * Keeps a strip of text lines on an offscreen panel surface and copies the live ones onto the back
 * buffer, each centred on the screen. SetFont divides the panel height into lines and must run
 * before anything is printed. PrintLine erases a line's band, prints the text into it and records
 * how wide it is, where it goes on screen and for how many frames it shows. Each Draw copies every
 * line that still has frames left and counts one frame off.
 */
#include "battle/MessagePanel.h"

#include <algorithm>
#include <string>

#include "battle/MessageScroll.h"
#include "battle/SpotIcons.h"
#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/ControlArt.h"
#include "ui/SharedArt.h"

CMessagePanel g_messagePanel;

namespace {
constexpr int kPanelX = 56;
// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
int RoundUpTo4(int value) { return (value + 3) & ~3; }
}  // namespace

void CMessagePanel::SetFont(CFont* font) {
  font_ = font;
  // With no font, or a height of 0 or less, the line height is 0, and so the panel has no lines.
  lineHeight_ = font && font->GetLineHeight() > 0 ? font->GetLineHeight() : 0;
  // Integer division drops a part line at the bottom.
  lineCount_ = lineHeight_ > 0 ? kMessagePanelHeight / lineHeight_ : 0;
  // Replaces every line, so a new font throws away the lines already shown.
  lines_.assign(static_cast<size_t>(lineCount_), Line{});
}

void CMessagePanel::CreateSurface() {
  // Read before the surface is created, so that only a newly made surface is cleared and one that
  // exists keeps what it shows.
  const bool created = surface.IsCreated();
  if (!CreatePanelSurface(surface, kMessagePanelWidth, kMessagePanelHeight, kPanelX, 0)) return;
  if (!created) ClearPanelSurface(surface);
}

void CMessagePanel::Init() {
  CreateSurface();
  flag = 1;
}

void CMessagePanel::Load() {
  CreateSurface();
  flag = 1;
  // Unlike Init, Load stops every line from showing.
  for (Line& line : lines_) line.framesLeft = 0;
}

void CMessagePanel::Release() { surface.Release(); }

void CMessagePanel::LoadMessages() {
  // An unreadable or empty messages file ends the process with code 1 after the box.
  if (messages_.Load("cfg\\messages.cfg") && messages_.Count() > 0) return;
  platform::ShowMessageBox("Unable to load messages.cfg", "LOAD ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}

void CMessagePanel::PrintLine(const char* text, int line, int frames) {
  if (!InRange(line) || !flag || !surface.IsCreated()) return;
  const int top = line * lineHeight_;
  const platform::Rect band{0, top, kMessagePanelWidth, top + lineHeight_};
  // Erases the line's old text, in the key colour when blits are transparent so the band shows
  // through.
  surface.FillRect(&band, g_prefs.transparentBlits ? kPanelKeyColour : 0);
  int width = 0;
  if (font_ && font_->IsLoaded() && text) {
    SurfacePrinting printing(&surface, band);
    if (printing) {
      const TextRect rect{0, top, kMessagePanelWidth, top + lineHeight_};
      // The pen stops where the printed ink ends.
      TextPoint pen;
      font_->PrintText(text, rect, 255, 220, 40, kTextLeft, &pen);
      width = std::min(pen.x, kMessagePanelWidth);
    }
  }
  Line& l = lines_[static_cast<size_t>(line)];
  // A count below 1 becomes 1, so a printed line is copied in at least one Draw.
  l.framesLeft = frames < 1 ? 1 : frames;
  // The copied width is rounded up to 4 and capped at the panel; with no ink the rect is empty.
  l.rect = {0, top, std::min(RoundUpTo4(width), kMessagePanelWidth), top + lineHeight_};
  const int middle = g_prefs.isHighRes ? 400 : 320;
  // Centres the ink on the screen's middle: a width of 100 at 320 gives 270, rounded to 272.
  l.screenX = RoundUpTo4(middle - width / 2);
  RequestPanelRedraw();
}

void CMessagePanel::DrawFps(int fps, int second) {
  if (!frameRateLines) return;
  std::string text = "FPS : " + std::to_string(fps);
  if (second != -1) text += " : " + std::to_string(second);
  // The frame rate takes the line next to last; PrintDebugLine uses the last line.
  PrintLine(text.c_str(), lineCount_ - 2, kDebugLineFrames);
}

void CMessagePanel::DrawSpriteCount(int count) {
  if (!frameRateLines) return;
  PrintLine(("Sprites printed: " + std::to_string(count)).c_str(), lineCount_ - 2, kDebugLineFrames);
}

void CMessagePanel::PrintDebugLine(const char* text) {
  if (!frameRateLines) return;
  PrintLine(text, lineCount_ - 1, kDebugLineFrames);
}

void CMessagePanel::Draw() {
  if (!surface.IsCreated()) return;
  // The lines sit 12 pixels lower when windowSize is set.
  const int drop = g_prefs.windowSize ? 12 : 0;
  for (Line& line : lines_) {
    if (line.framesLeft <= 0) continue;
    if (line.rect.right > line.rect.left)
      CopyPanelRect(surface, line.rect, g_backBuffer, line.screenX, line.rect.top + drop,
                    PanelKeyedAt(line.rect.top + drop));
    // Counts down even an empty line, so it stops showing after its frames.
    --line.framesLeft;
  }
}

void InitMessagePanels() {
  // The font goes in first because it sizes the lines; LoadMessages may end the process before
  // Init.
  g_messagePanel.SetFont(&g_yellowFont);
  g_messagePanel.LoadMessages();
  g_messagePanel.Init();
  g_messageScroll.SetFont(&g_smallFont);
  g_spotIcons.Load();
}
