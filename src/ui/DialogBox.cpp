/*
 * Builds a centred dialog box on a surface: a picture or a plain bevelled panel, word-wrapped
 * text, and one or two text buttons. Open lays everything out, Draw paints it, OnKey moves the
 * focus between the buttons, and Press works the focused button. Press reports that button's id (0
 * for the first, 1 for the second) to the owner callback. The caller sets the surface and font
 * before Open, which keeps both across its own Close.
 */
#include "ui/DialogBox.h"

#include <algorithm>

#include "core/Preferences.h"
#include "graphics/Font.h"
#include "graphics/Surface.h"
#include "platform/KeyState.h"
#include "ui/ControlArt.h"

namespace {

int CaptionWidth(CFont* font, const char* caption, const TextRect& area) {
  if (!font || !caption) return 0;
  return font->MeasureText(caption, area, kTextCentre | kTextCentreVertically);
}

}  // namespace

int CDialogBox::Open(CCallback* ownerCallback, const char* pictureFile, const char* text, const char* firstCaption,
                     const char* secondCaption) {
  // Close clears the surface and font, so both are saved first and put back afterwards.
  CSurface* const target = surface;
  CFont* const textFont = font;
  Close();
  surface = target;
  font = textFont;
  const int screenWidth = g_prefs.isHighRes ? 800 : 640, screenHeight = g_prefs.isHighRes ? 600 : 480;
  // The box's window object covers the whole screen, not just the box.
  Register(platform::Rect{0, 0, screenWidth, screenHeight}, 1);
  owner = ownerCallback;
  // A null or unloadable picture is still reported and falls back to the default-sized panel.
  hasPicture = pictureFile && picture.Load(pictureFile);
  if (!hasPicture) ReportLoadError(pictureFile);
  boxWidth = hasPicture ? picture.Width() : kDefaultWidth;
  boxHeight = hasPicture ? picture.Height() : kDefaultHeight;
  // Centring: a 640-wide screen and a 400-wide box give boxX 120.
  boxX = (screenWidth - boxWidth) / 2;
  boxY = (screenHeight - boxHeight) / 2;

  const int lineHeight = font ? font->GetLineHeight() : 0;
  const TextRect screen{0, 0, screenWidth, screenHeight};
  // Room beside the caption for the button's bevel and the font's letter spacing, which the
  // measure leaves out: without it "Yes" printed as "Ye".
  constexpr int kCaptionMargin = 16;
  int width =
      std::max(CaptionWidth(font, firstCaption, screen), CaptionWidth(font, secondCaption, screen)) + kCaptionMargin;
  // The button row sits 25 pixels above the box's bottom edge. With boxY 90, boxHeight 300 and
  // lineHeight 14, top is 351 and bottom is 370.
  const int top = boxY + boxHeight - lineHeight - 25, bottom = top + lineHeight + 5;
  platform::Rect places[2];
  // Two buttons share the wider caption's width and sit 20 pixels in from each side. A lone button
  // gets 6 pixels more and is centred.
  if (secondCaption) {
    places[0] = platform::Rect{boxX + 20, top, boxX + 20 + width, bottom};
    places[1] = platform::Rect{boxX + boxWidth - 20 - width, top, boxX + boxWidth - 20, bottom};
  } else {
    width += 6;
    const int left = boxX + boxWidth / 2 - width / 2;
    places[0] = platform::Rect{left, top, left + width, bottom};
  }
  const int count = secondCaption ? 2 : 1;
  // Reserve empties the list. Button i gets id i, which Press later passes to the owner, and only
  // the first button takes the focus.
  buttonList.Reserve(count);
  for (int i = 0; i < count; ++i) {
    buttons[i] = std::make_unique<CTextButton>();
    CTextButton& button = *buttons[i];
    button.SetFont(font);
    button.SetSurface(surface);
    button.Create(i, places[i], owner, nullptr, 1);
    button.SetCaption(i == 0 ? firstCaption : secondCaption);
    buttonList.Add(&button, i == 0 ? 1 : 0);
  }
  // The text fills the box 20 pixels in from its edges and ends 20 pixels above the buttons.
  textRect = platform::Rect{boxX + 20, boxY + 20, boxX + boxWidth - 20, top - 20};
  message = text ? text : "";
  return 1;
}

void CDialogBox::Draw() {
  if (!IsOpen() || !surface) return;
  if (hasPicture) {
    surface->DrawDibKeyedAt(picture, boxX, boxY);
  } else {
    const platform::Rect panel{boxX, boxY, boxX + boxWidth, boxY + boxHeight};
    surface->FillRect(&panel, 0x8410);
    surface->DrawBevel(panel, 30, 1, 0);
  }
  if (!message.empty() && font) {
    SurfacePrinting printing(surface);
    if (printing) {
      const TextRect area{textRect.left, textRect.top, textRect.right, textRect.bottom};
      font->PrintText(message.c_str(), area, 0, 0, 0, kTextCentre | kTextCentreVertically | kTextWordWrap);
    }
  }
  for (auto& button : buttons)
    if (button) button->Draw();
}

void CDialogBox::Press(int down) {
  CControl* focused = buttonList.Focused();
  if (!focused) return;
  if (down) {
    focused->Press();
    return;
  }
  focused->state = kStateNormal;
  // Last: the owner usually closes the box.
  if (owner) owner->Invoke(focused->id);
}

void CDialogBox::OnKey(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  if (message != platform::WM_KEYDOWN) return;
  const int key = static_cast<int>(wParam);
  const bool shift = platform::IsKeyDownNow(platform::kKeyShift);
  // Right and Left also move the focus here, unlike CControl::OnKey.
  if ((key == platform::VK_TAB && !shift) || key == platform::VK_RIGHT || key == platform::VK_DOWN)
    buttonList.NextFocus();
  else if (key == platform::VK_TAB || key == platform::VK_LEFT || key == platform::VK_UP)
    buttonList.PrevFocus();
}

void CDialogBox::Close() {
  message.clear();
  buttonList.Clear();
  buttons[0].reset();
  buttons[1].reset();
  picture.Free();
  hasPicture = false;
  owner = nullptr;
  surface = nullptr;
  font = nullptr;
  // An index of -1 means the box was never registered, so there is nothing to unregister.
  if (index != -1) Unregister(index);
}
