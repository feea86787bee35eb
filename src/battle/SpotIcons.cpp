/*
 * Keeps a column of sighting icons. AddCreature fills a free icon, or recycles the oldest when all
 * are in use, and registers that icon's input button. Tick counts every shown icon down and Clear
 * retires it. order_ lists the icons in use oldest first. Repaint redraws the whole surface from
 * icons_ and adds the pause grey on top. Keep and Restore carry the icons across a reload of the
 * battle's graphics. Load must come first, because Repaint does nothing without a surface.
 */
#include "battle/SpotIcons.h"

#include <algorithm>

#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "map/MapView.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/Button.h"
#include "ui/ControlArt.h"

CSpotIcons g_spotIcons;

namespace {
constexpr int kSpotIconsTop = 100;
constexpr int kColumnBottom = 280;
}  // namespace

// An icon's button: its click goes to the column, its hover shows the tooltip of the
// announcement. The column paints the icons itself, so the button draws nothing.
class CSpotIcons::Button : public CButton {
 public:
  // Each button owns the callback that onLeftClick points at; the callback forwards to the
  // column's OnIconClick.
  Button(CSpotIcons* owner, int icon) : click_([owner](int clicked) { owner->OnIconClick(clicked); }) {
    id = icon;
    onLeftClick = &click_;
  }
  void OnMouse(int flags, CMouseEvent event) override {
    // An icon that goes while the pointer rests elsewhere is told it was left, as every
    // object taken from input is; that says nothing of the tooltip the pointer waits for (a
    // busy battle retires icons every few frames, and no tooltip would ever show).
    if (flags == MF_LEAVE && g_hoverIndex != index) return;
    HandleButtonMouse(*this, flags, event, true);
  }
  void Draw() override {}
  void Erase() override {}

 private:
  CFunctionCallback click_;
};

CSpotIcons::CSpotIcons() {
  // The ten buttons are made once with the column and live as long as it does.
  for (int i = 0; i < kSpotIconCount; ++i) buttons_[i] = std::make_unique<Button>(this, i);
}

CSpotIcons::~CSpotIcons() = default;

// Examples: a wizard gives 23 and a kind-2 alarm gives 26. Type 5 gives 4, with kind 0 adding 28
// to make 32. Types outside 1 to 28 clamp to the nearest face.
int CSpotIcons::IconFrame(int type, int kind) {
  int frame = IsWizardType(type) ? 23 : kind == 2 ? 26 : std::clamp(type - 1, 0, 27);
  if (kind == 0) frame += 28;
  return frame;
}

int CSpotIcons::SurfaceX() const { return g_prefs.isHighRes ? 728 : 568; }

// Icons fill a column top to bottom from y 100. When the next icon would pass 280, layout moves
// one icon to the left. Tops 100, 136, 172, 208 and 244 fit, so ten icons make two columns of
// five, the first on the right.
void CSpotIcons::Layout() {
  int x = SurfaceX() + kSpotIconSize, y = kSpotIconsTop;
  for (Icon& icon : icons_) {
    if (y + kSpotIconSize > kColumnBottom) {
      x -= kSpotIconSize;
      y = kSpotIconsTop;
    }
    icon.rect = {x, y, x + kSpotIconSize, y + kSpotIconSize};
    y += kSpotIconSize;
  }
}

void CSpotIcons::Load() {
  // The sprite is loaded only once, so a reload keeps it.
  if (!sprite.IsLoaded() && !sprite.Load("sprites\\SpotIcons.spr", 2)) {
    platform::ShowMessageBox("Could not load SpotIcons.spr", "INITIALISATION ERROR", WarningBoxFlags());
    platform::ExitProcess(1);
    return;
  }
  Layout();
  // This is read before the create call, so only a new surface is cleared.
  const bool created = surface.IsCreated();
  if (!CreatePanelSurface(surface, kSpotIconsWidth, kSpotIconsHeight, SurfaceX(), kSpotIconsTop)) return;
  if (!created) ClearPanelSurface(surface);
  // The restore callback is made once. It puts the surface back at its place and repaints from
  // icons_.
  if (!restore_)
    restore_ = std::make_unique<CPanelRestoreCallback>([this] {
      surface.x = SurfaceX();
      surface.y = kSpotIconsTop;
      Repaint();
    });
  surface.restorer = restore_.get();
  Repaint();
}

void CSpotIcons::Release() {
  for (int i = 0; i < kSpotIconCount; ++i) {
    Clear(i);
    // Clear only deactivates a button; here each one is also taken out of input.
    buttons_[i]->Unregister(buttons_[i]->index);
  }
  order_.clear();
  greyed_ = false;
  surface.restorer = nullptr;
  restore_.reset();
  surface.Release();
  sprite.Free();
}

void CSpotIcons::Draw() {
  if (shownAll_ && !order_.empty()) DrawPanelSurface(surface);
}

CSpotIcons::Kept CSpotIcons::Keep() const {
  Kept kept;
  for (int i = 0; i < kSpotIconCount; ++i) kept.icons[i] = icons_[i];
  kept.order = order_;
  kept.greyed = greyed_;
  return kept;
}

void CSpotIcons::Restore(const Kept& kept) {
  for (int i = 0; i < kSpotIconCount; ++i) {
    const platform::Rect rect = icons_[i].rect;  // laid out for the resolution now in use
    icons_[i] = kept.icons[i];
    icons_[i].rect = rect;
    buttons_[i]->tooltipId = icons_[i].tooltip;
    if (icons_[i].shown) buttons_[i]->Register(rect, shownAll_ ? 1 : 0);
  }
  order_ = kept.order;
  greyed_ = kept.greyed;
  Repaint();
}

int CSpotIcons::AddCreature(int creature, int kind) {
  // Reusing an icon returns before its countdown is reset, so a repeated kind-1 announcement keeps
  // its original remaining time.
  if (kind == 1)
    for (int i = 0; i < kSpotIconCount; ++i)
      if (icons_[i].shown && icons_[i].creature == creature) return i;
  int slot = -1;
  // A free icon is searched for only while order_ has room. Otherwise the oldest icon, at the
  // front, is cleared and reused.
  if (static_cast<int>(order_.size()) < kSpotIconCount) {
    for (int i = 0; i < kSpotIconCount && slot < 0; ++i)
      if (!icons_[i].shown) slot = i;
  }
  if (slot < 0) {
    slot = order_.front();
    Clear(slot);
  }
  // A creature with no record is shown with the face of type 1.
  const CCreature* record = g_creatureArray.At(creature);
  const int type = record ? record->typeNumber : 1;
  Icon& icon = icons_[slot];
  icon.creature = creature;
  icon.kind = kind;
  icon.frame = IconFrame(type, kind);
  icon.tooltip = TooltipId(type, kind);
  icon.framesLeft = kSpotIconFrames;
  icon.shown = true;
  // Appended at the back so that the front stays the oldest.
  order_.push_back(slot);
  buttons_[slot]->tooltipId = icon.tooltip;
  buttons_[slot]->state = kStateNormal;
  buttons_[slot]->Register(icon.rect, shownAll_ ? 1 : 0);
  Repaint();
  return slot;
}

void CSpotIcons::Clear(int slot) {
  Icon& icon = icons_[slot];
  icon.creature = -1;
  icon.framesLeft = 0;
  icon.shown = false;
  order_.erase(std::remove(order_.begin(), order_.end(), slot), order_.end());
  // Only a button that is registered, with index 0 or more, is deactivated.
  if (buttons_[slot]->index >= 0) buttons_[slot]->Deactivate();
}

void CSpotIcons::RemoveCreature(int creature) {
  bool changed = false;
  for (int i = 0; i < kSpotIconCount; ++i)
    if (icons_[i].shown && icons_[i].creature == creature) {
      Clear(i);
      changed = true;
    }
  if (changed) Repaint();
}

// The pause stops the countdown. An icon added with 200 frames is cleared on its 200th tick.
void CSpotIcons::Tick() {
  if (greyed_) return;
  bool changed = false;
  for (int i = 0; i < kSpotIconCount; ++i) {
    if (!icons_[i].shown) continue;
    if (--icons_[i].framesLeft > 0) continue;
    Clear(i);
    changed = true;
  }
  if (changed) Repaint();
}

void CSpotIcons::Repaint() {
  if (!surface.IsCreated()) return;
  ClearPanelSurface(surface);
  {
    // Printing is scoped to this block, so it has finished before the grey is applied.
    SurfacePrinting printing(&surface);
    if (!printing) return;
    for (const Icon& icon : icons_)
      if (icon.shown) PrintControlFrame(&sprite, icon.frame, icon.rect.left - surface.x, icon.rect.top - surface.y);
  }
  if (greyed_) surface.GreyRect(0, 0, 255, nullptr);
  RequestPanelRedraw();
}

void CSpotIcons::Grey() {
  // Greying only darkens what is already drawn, so doing it twice is skipped; Ungrey repaints from
  // icons_.
  if (greyed_) return;
  greyed_ = true;
  if (surface.IsCreated()) surface.GreyRect(0, 0, 255, nullptr);
  RequestPanelRedraw();
}

void CSpotIcons::Ungrey() {
  greyed_ = false;
  Repaint();
}

void CSpotIcons::ShowAll() {
  shownAll_ = true;
  for (int i = 0; i < kSpotIconCount; ++i)
    if (icons_[i].shown) buttons_[i]->Register(icons_[i].rect, 1);
  RequestPanelRedraw();
}

void CSpotIcons::HideAll() {
  shownAll_ = false;
  for (int i = 0; i < kSpotIconCount; ++i)
    if (buttons_[i]->index >= 0) buttons_[i]->Deactivate();
  RequestPanelRedraw();
}

// The view is moved only if the creature's record is still in use. When levelMode is 0 and the map
// has levels, levelsShown becomes the creature's level plus 1, clamped. A creature on level 2 of 4
// shows 3.
void CSpotIcons::OnIconClick(int slot) {
  if (slot < 0 || slot >= kSpotIconCount || !icons_[slot].shown) return;
  const CCreature* record = g_creatureArray.At(icons_[slot].creature);
  if (!record || !record->inUse) return;
  if (g_mapView.levelMode == 0 && g_mapView.MapLevels() > 0)
    g_mapView.levelsShown = std::clamp(record->level + 1, 1, g_mapView.MapLevels());
  g_mapView.FocusOnCreature(record->index);
}
