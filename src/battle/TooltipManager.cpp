/*
 * Builds and shows the shared tooltip box. ShowForControl measures the text, paints the frame and
 * the text into an off-screen surface and sets a show time. Once that time has passed, Update
 * places the box by the pointer and copies it to the back buffer each frame until
 * RestartHoverTimer hides it. The surface is made once at its largest size, eight lines tall, so
 * SetFont must come before Init; InitTooltips keeps that order.
 */
#include "battle/TooltipManager.h"

#include <algorithm>

#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/PixelFormat.h"
#include "graphics/Sprite.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/Control.h"
#include "ui/ControlArt.h"
#include "ui/Flatwin.h"
#include "ui/SharedArt.h"

CTooltipManager g_tooltipManager;

namespace {

constexpr int kPadding = 10;       // added to the text's width
constexpr int kBelowPointer = 20;  // the box's top under the pointer
constexpr uint16_t kTealIn555 = 264, kTealIn565 = 520;

// Lives as long as the program, so the pointer that InstallTooltipControlHooks hands to
// g_controlHooks stays valid.
CTooltipControlHooks g_tooltipControlHooks;

}  // namespace

void InstallTooltipControlHooks() { g_controlHooks.Install(&g_tooltipControlHooks); }

void InitTooltips() {
  g_tooltipManager.SetFont(&g_smallFont);
  g_tooltipManager.Init();
  g_tooltipManager.LoadTexts("cfg\\tooltips.cfg");
  g_tooltipManager.Enable(0);
  InstallTooltipControlHooks();
}

void CTooltipManager::SetFont(CFont* newFont) {
  font = newFont;
  // A font that reports a line height of 0 or less leaves the previous height in place, 20 by
  // default.
  if (font && font->GetLineHeight() > 0) lineHeight = font->GetLineHeight();
}

void CTooltipManager::CreateSurface() {
  if (surface.IsCreated()) return;
  // Sized for the tallest box, eight lines plus 4 pixels, at the widest width; if creation fails
  // the surface stays missing and Update draws nothing.
  if (!CreatePanelSurface(surface, maxWidth, kTooltipMaxLines * lineHeight + 4, 0, 0)) return;
  surface.Fill(kPanelKeyColour);
  surface.SetColourKey(0, 0, 255);
}

void CTooltipManager::Init() { CreateSurface(); }

void CTooltipManager::Load() {
  CreateSurface();
  // The callback is made once and then reused. When the surface is restored its pixels are gone,
  // so the tooltip is hidden until a control asks for it again.
  if (!restore_) restore_ = std::make_unique<CPanelRestoreCallback>([this] { RestartHoverTimer(); });
  surface.restorer = restore_.get();
}

void CTooltipManager::Release() {
  // The surface lets go of the callback before the callback is destroyed, so it never points at a
  // freed object.
  surface.restorer = nullptr;
  restore_.reset();
  surface.Release();
  flag = 0;
  pending = false;
}

void CTooltipManager::LoadTexts(const char* file) {
  texts.Free();
  // An empty table counts as a failure, just like a file that cannot be loaded.
  if (texts.Load(file) && texts.Count() > 0) return;
  platform::ShowMessageBox("Unable to load tooltips.cfg", "LOAD ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}

void CTooltipManager::AllocateTexts(int n) {
  texts.Free();
  if (n >= 0 && texts.Allocate(n)) return;
  platform::ShowMessageBox("Unable to allocate memory for tooltips", "MEMORY ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}

void CTooltipManager::ShowText(int index) {
  // Indexes outside the table are ignored.
  if (index < 0 || index >= texts.Count()) return;
  ShowForControl(texts.Get(index));
}

void CTooltipManager::ShowForControl(const char* text) {
  // While a tooltip is shown no new one is made; RestartHoverTimer must clear the flag first.
  if (flag || !text || !text[0] || !font || !font->IsLoaded()) return;
  const uint8_t flags = kTextCentre | kTextWordWrap;
  const TextRect layout{0, 0, maxWidth, kTooltipMaxLines * lineHeight * 4};
  // Example: a text measuring 180 pixels gives a box 190 wide; one measuring 295 is cut to 300.
  const int width = std::min(font->MeasureText(text, layout, flags) + kPadding, maxWidth);
  const int lines = std::clamp(font->LineCount(), 1, kTooltipMaxLines);
  const int height = lines * lineHeight + 4;
  boxWidth = width;
  boxHeight = height;
  boxRect = {0, 0, width, height};
  PaintBox(width, height);
  {
    SurfacePrinting printing(&surface, boxRect);
    // Only the first eight lines fit: the rectangle ends below the last of them.
    if (printing) font->PrintText(text, {0, 2, width, 2 + lines * lineHeight}, 255, 244, 214, flags);
  }
  const uint32_t now = platform::TickCount();
  // The show is quick only when a shown tooltip was hidden no longer than the quick delay ago. In
  // that case the show time is now, so the next Update shows it.
  const bool quick = hiddenAfterShowing_ && now - timeStamp <= static_cast<uint32_t>(g_prefs.tooltipQuickDelay);
  timeStamp = quick ? now : now + static_cast<uint32_t>(g_prefs.tooltipLongDelay);
  pending = true;
}

void CTooltipManager::PaintBox(int width, int height) {
  CSprite* frames = frameSprite ? frameSprite : &g_borderSprite;
  // The style's group needs all nine of its frames: style 1 needs at least 18 frames in the
  // sprite, otherwise the plain box is painted.
  const bool framed = frameStyle >= 0 && frames->IsLoaded() && frames->FrameCount() >= 9 * frameStyle + 9;
  if (framed) {
    TileFrames(frameStyle, width, height);
    return;
  }
  // Plain box: the surface is filled black, then everything but a one-pixel border gets the fill
  // colour for the pixel format.
  surface.Fill(0);
  const platform::Rect inside{1, 1, width - 1, height - 1};
  surface.FillRect(&inside, g_is555 ? kTealIn555 : kTealIn565);
}

void CTooltipManager::TileFrames(int style, int width, int height) {
  CSprite* frames = frameSprite ? frameSprite : &g_borderSprite;
  SurfacePrinting printing(&surface, {0, 0, width, height});
  if (!printing) return;
  const int base = 9 * style;
  // A frame reported 0 wide or 0 high counts as 1, so the tiling loops always advance.
  auto w = [&](int f) { return std::max(ControlFrameWidth(frames, base + f), 1); };
  auto h = [&](int f) { return std::max(ControlFrameHeight(frames, base + f), 1); };
  // The order matters: the centre tile covers the whole box, the four edges go over it, and the
  // corners are drawn last, over the ends of the edges.
  for (int y = 0; y < height; y += h(8))
    for (int x = 0; x < width; x += w(8)) PrintControlFrame(frames, base + 8, x, y);
  for (int x = 0; x < width; x += w(4)) PrintControlFrame(frames, base + 4, x, 0);
  for (int x = 0; x < width; x += w(6)) PrintControlFrame(frames, base + 6, x, height - h(6));
  for (int y = 0; y < height; y += h(7)) PrintControlFrame(frames, base + 7, 0, y);
  for (int y = 0; y < height; y += h(5)) PrintControlFrame(frames, base + 5, width - w(5), y);
  PrintControlFrame(frames, base + 0, 0, 0);
  PrintControlFrame(frames, base + 1, width - w(1), 0);
  PrintControlFrame(frames, base + 2, 0, height - h(2));
  PrintControlFrame(frames, base + 3, width - w(3), height - h(3));
}

void CTooltipManager::Update() {
  // Casting the difference to a signed value keeps the test right across the tick's wrap.
  if (pending && static_cast<int32_t>(platform::TickCount() - timeStamp) >= 0) {
    const CMouseEvent& pointer = LatestMouseEvent();
    const int screenWidth = ScreenWidth(), screenHeight = ScreenHeight();
    int top = pointer.y + kBelowPointer;
    // A box that would run past the bottom of the screen is put above the pointer instead.
    if (top + boxHeight > screenHeight) top = pointer.y - boxHeight;
    // Centred on the pointer but kept on the screen: with a screen 800 wide, a box 300 wide and
    // the pointer at 750, the left edge 600 is clamped to 500.
    const int left = std::clamp(pointer.x - boxWidth / 2, 0, std::max(screenWidth - boxWidth, 0));
    screenRect = {left, top, left + boxWidth, top + boxHeight};
    pending = false;
    flag = 1;
  }
  if (!flag || !surface.IsCreated()) return;
  if (g_deferBlits)
    surface.QueueBlit(2, &g_backBuffer, &boxRect, screenRect.left, screenRect.top, 2);
  else
    surface.BlitRectTo(&g_backBuffer, &boxRect, screenRect.left, screenRect.top);
}

void CTooltipManager::RestartHoverTimer() {
  // Only hiding a tooltip that was shown stores a time for the quick delay; any other call stores
  // 0.
  hiddenAfterShowing_ = flag != 0;
  timeStamp = hiddenAfterShowing_ ? platform::TickCount() : 0;
  flag = 0;
  pending = false;
  RequestPanelRedraw();
}
