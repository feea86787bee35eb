/*
 * Holds the network chat console: one typed line and three recipient slots, painted onto the
 * console's own surface and sent through g_chatSender to each ticked recipient. Load takes its
 * size from the picture Init loaded, places the surface and registers the window over it. Every
 * change to the line, the slots or the ticks ends in Repaint, and the restore callback repaints a
 * surface whose contents were lost. The key handler drives OnKey and Send; the network client
 * fills and empties the slots.
 */
#include "battle/ChatConsole.h"

#include <cstring>
#include <string>

#include "battle/BattleArmies.h"
#include "battle/MessageScroll.h"
#include "battle/PanelSounds.h"
#include "battle/TooltipManager.h"
#include "core/Preferences.h"
#include "graphics/Font.h"
#include "graphics/PixelFormat.h"
#include "net/NetMachine.h"
#include "ui/ControlArt.h"
#include "ui/SharedArt.h"

CChatConsole g_chatConsole;

namespace {

CChatSender g_ownChatSender;

constexpr int kDefaultWidth = 400, kDefaultHeight = 100;
// The fill used when the console picture is missing, one value per 16-bit pixel layout; Repaint
// picks by g_is555.
constexpr uint16_t kOliveIn555 = 11616, kOliveIn565 = 23232;
constexpr int kTickTop = 16;  // the check boxes' row
constexpr int kLineX = 20, kLineY = 48, kCaretBottom = 72;
constexpr int kBackspace = 8;

// strncpy leaves no terminator when the name has 14 or more characters, so the last byte is set by
// hand; a null name gives an empty one.
void CopyName(char (&to)[kChatNameLength + 1], const char* name) {
  std::strncpy(to, name ? name : "", kChatNameLength);
  to[kChatNameLength] = '\0';
}

}  // namespace

constinit Seam<CChatSender> g_chatSender{&g_ownChatSender};

void CChatSender::SendChat(const char* text, const char* playerName) { g_netClient.SendChat(text, playerName); }

void CChatConsole::Init() {
  picture.FreeData();
  picture.Load("bitmaps\\ChatConsole.PCX");
  if (!checkBox.IsLoaded()) checkBox.Load("sprites\\CheckBox.spr", 2);
  textFont = &g_bodyFont;
  nameFont = &g_smallFont;
}

void CChatConsole::Load() {
  const bool hasPicture = picture.HasColours();
  const int width = hasPicture ? picture.width : kDefaultWidth, height = hasPicture ? picture.height : kDefaultHeight;
  const int blockLeft = g_prefs.isHighRes ? 596 : 436, blockTop = g_prefs.isHighRes ? 460 : 340;
  // In high resolution with a 400 x 100 surface: x = (596 - 400) / 2 = 98, y = 460 + (140 - 100) /
  // 2 = 480.
  const int x = (blockLeft - width) / 2, y = blockTop + (140 - height) / 2;
  if (!CreatePanelSurface(surface, width, height, x, y)) return;
  surface.SetColourKey(0, 0, 255);
  // The callback is made once and kept across later Loads.
  if (!restore_) restore_ = std::make_unique<CPanelRestoreCallback>([this] { Repaint(); });
  surface.restorer = restore_.get();
  line_[0] = '\0';
  Repaint();
  Register({x, y, x + width, y + height}, flag);
}

void CChatConsole::Release() {
  // The surface lets go of the callback before the callback is destroyed, so it never points at a
  // freed one.
  surface.restorer = nullptr;
  restore_.reset();
  surface.Release();
  Unregister(index);
  flag = 0;
}

void CChatConsole::Draw() {
  if (flag) DrawPanelSurface(surface);
}

void CChatConsole::Show() {
  flag = 1;
  // Only a window that was registered (index set) becomes active.
  active = index != -1 ? 1 : 0;
  RequestPanelRedraw();
}

void CChatConsole::Hide() {
  flag = 0;
  Deactivate();
  RequestPanelRedraw();
}

// The width less a 16-pixel margin each side, split in three: at width 400 a slot is 122 wide, so
// slots start at 16, 138 and 260, and slot 3 (382) bounds slot 2's name.
int CChatConsole::SlotX(int slot) const { return slot * ((surface.width - 32) / 3) + 16; }

int CChatConsole::LineWidth(const char* text) const {
  if (!textFont || !textFont->IsLoaded() || !text[0]) return 0;
  return textFont->MeasureText(text, {0, 0, 4096, 4 * textFont->GetLineHeight()}, kTextLeft);
}

void CChatConsole::Repaint() {
  if (!surface.IsCreated()) return;
  if (picture.HasColours())
    picture.Draw(&surface);
  else
    surface.Fill(g_is555 ? kOliveIn555 : kOliveIn565);
  {
    SurfacePrinting printing(&surface);
    // Without a printing context the caret and the redraw request are skipped too.
    if (!printing) return;
    for (int slot = 0; slot < kChatRecipients; ++slot) {
      if (keys_[slot] == -1) continue;
      const int x = SlotX(slot);
      // Frame 2 * slot for an empty box, one more when ticked: slot 1 ticked draws frame 3.
      PrintControlFrame(&checkBox, 2 * slot + (ticked_[slot] ? 1 : 0), x, kTickTop);
      const int nameX = x + ControlFrameWidth(&checkBox, 2 * slot) + 4;
      if (nameFont && nameFont->IsLoaded())
        nameFont->PrintText(names_[slot], {nameX, kTickTop, SlotX(slot + 1) - 2, kLineY - 4}, 255, 240, 200, kTextLeft);
    }
    if (textFont && textFont->IsLoaded())
      textFont->PrintText(line_, {kLineX, kLineY, surface.width - 12, kCaretBottom + 4}, 255, 255, 255, kTextLeft);
  }
  // The caret sits one pixel past the end of the text and is 2 pixels wide.
  const int caret = kLineX + LineWidth(line_) + 1;
  surface.HighlightRect({caret, kLineY, caret + 2, kCaretBottom});
  RequestPanelRedraw();
}

void CChatConsole::Refuse() { g_panelSounds->Play(kChatRefusedSound, 0, nullptr); }

bool CChatConsole::OnKey(int character) {
  const size_t length = std::strlen(line_);
  if (character == kBackspace) {
    if (length == 0) {
      Refuse();
    } else {
      line_[length - 1] = '\0';
      Repaint();
    }
    return true;
  }
  // Other keys, such as Enter and Escape, go back to the battle's key handler.
  if (character < 31 || character > 123) return false;
  // The candidate line is built first so that the width test measures the line as it would become.
  char longer[kChatLineLength + 2];
  std::memcpy(longer, line_, length);
  longer[length] = static_cast<char>(character);
  longer[length + 1] = '\0';
  // A line of 63 characters is refused before the copy, so longer never holds more than 65 bytes.
  if (length >= kChatLineLength || LineWidth(longer) > surface.width - 32) {
    Refuse();
    return true;
  }
  std::memcpy(line_, longer, length + 2);
  Repaint();
  return true;
}

void CChatConsole::Send() {
  bool sent = false;
  // An empty line sends nothing, yet ClearText still runs below.
  if (line_[0])
    for (int slot = 0; slot < kChatRecipients; ++slot)
      if (keys_[slot] != -1 && ticked_[slot]) {
        g_chatSender->SendChat(line_, names_[slot]);
        sent = true;
      }
  // The sender sees the line as its recipients do: the network brings it to them alone.
  if (sent) g_messageScroll.ShowText(OwnChatLine(LocalPlayerName(), line_).c_str());
  ClearText();
}

std::string OwnChatLine(const char* sender, const char* text) {
  return std::string("[") + (sender ? sender : "") + "]: " + (text ? text : "");
}

void CChatConsole::ClearText() {
  line_[0] = '\0';
  Repaint();
}

int CChatConsole::SetRecipient(int key, const char* name) {
  int slot = -1;
  // A key already present keeps its slot and tick and is only renamed; a new key takes the first
  // empty slot, ticked; with all three taken nothing changes.
  for (int i = 0; i < kChatRecipients && slot < 0; ++i)
    if (keys_[i] == key) slot = i;
  for (int i = 0; i < kChatRecipients && slot < 0; ++i)
    if (keys_[i] == -1) {
      slot = i;
      keys_[i] = key;
      ticked_[i] = true;
    }
  if (slot < 0) return 0;
  CopyName(names_[slot], name);
  Repaint();
  return 1;
}

void CChatConsole::ClearRecipients() {
  for (int i = 0; i < kChatRecipients; ++i) {
    keys_[i] = -1;
    names_[i][0] = '\0';
    ticked_[i] = false;
  }
  Repaint();
}

void CChatConsole::RemovePlayer(const char* name) {
  for (int i = 0; i < kChatRecipients; ++i)
    if (keys_[i] != -1 && name && std::strncmp(names_[i], name, kChatNameLength) == 0) {
      keys_[i] = -1;
      names_[i][0] = '\0';
      ticked_[i] = false;
    }
  Repaint();
}

void CChatConsole::SetRecipientsFromSlots(const char* const names[4], int localSlot) {
  ClearRecipients();
  // The slot index is the key: local slot 1 and names A, B, "No Player", D give keys 0 and 3 in
  // console slots 0 and 1.
  for (int slot = 0; slot < 4; ++slot)
    if (slot != localSlot && names[slot] && std::strcmp(names[slot], "No Player") != 0) SetRecipient(slot, names[slot]);
}

void CChatConsole::OnMouse(int flags, CMouseEvent event) {
  if (!(flags & MF_LEFT_UP) || !flag) return;
  // The tick row is the band 1 to 47 pixels below the top, above the typed line at 48; with
  // slotWidth 122, across 130 is slot 1.
  const int below = event.y - rect.top, across = event.x - rect.left - 16, slotWidth = (surface.width - 32) / 3;
  if (below < 1 || below > 47 || across < 0 || slotWidth <= 0) return;
  const int slot = across / slotWidth;
  if (slot >= kChatRecipients) return;
  ticked_[slot] = !ticked_[slot];
  Repaint();
}

int CChatConsole::IsTransparentAt(int x, int y) {
  // A hidden console lets every click through.
  if (!flag || !surface.IsCreated()) return 1;
  const int px = x - surface.x, py = y - surface.y;
  if (px < 0 || py < 0 || px >= surface.width || py >= surface.height) return 1;
  uint16_t* pixels = surface.Lock();
  // A surface that cannot be locked counts as opaque.
  if (!pixels) return 0;
  // The pitch counts bytes, halved to index 16-bit pixels.
  const uint16_t pixel = pixels[static_cast<size_t>(py) * (surface.pitch / 2) + px];
  surface.Unlock(pixels);
  return pixel == kPanelKeyColour ? 1 : 0;
}
