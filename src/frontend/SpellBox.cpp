/*
 * Runs the spell box, a full-screen panel where magic items are dragged between three talisman
 * columns and a pool. Load takes the wizard record's choices and builds a full-screen Box under
 * one Slot control per column or pool place. The slots route presses and releases back to Pick,
 * DropOn and DropNowhere, which swap items through a single held item. Update draws, presents and
 * dispatches mouse input each frame. In timed mode a periodic timer callback counts remainingTime
 * down to -1, which fades and closes the box. On Suspend, Exit gathers the slots back into choices
 * and commits the column spells to the wizard's spell pool.
 */
#include "frontend/SpellBox.h"

#include <algorithm>
#include <cstdio>

#include "battle/TooltipManager.h"
#include "core/ErrorBox.h"
#include "core/StringTable.h"
#include "creatures/SpellDefinition.h"
#include "frontend/FrontEndMagic.h"
#include "frontend/Grimoire.h"
#include "frontend/SpellBoxLayout.h"
#include "graphics/Display.h"
#include "platform/Messages.h"
#include "ui/ControlArt.h"
#include "ui/Cursor.h"
#include "ui/Flatwin.h"
#include "ui/SharedArt.h"

CSpellBoxScreen* g_spellBox = nullptr;

namespace {

constexpr const char* kSpellBoxFolder = "Interface\\SpellBox\\";
constexpr int kIconSpellBase = 2;  // frame = spell + 2
// The empty talisman of a column in Talisman.spr: Law 0, Neutral 1, and Vrask 106, since its
// usual number 2 is spell 0's. The spell icons show an empty socket (frame 0).
constexpr int kEmptyTalismanFrame[3] = {0, 1, 106};
constexpr int kEmptyIconFrame = 0;
constexpr int kCostFrameBase = 95;  // the cost overlay: min(cost / 4 + 95, 127)
constexpr int kCostFrameLast = 127;
constexpr int kPanelX[2] = {660, 500};  // where the countdown shows

using spell_box_layout::ColumnRect;
using spell_box_layout::IconRect;
using spell_box_layout::kLayouts;  // 800 x 600, then 640 x 480
using spell_box_layout::Layout;
using spell_box_layout::PoolRect;

// A negative width or height counts as 0.
int Area(const platform::Rect& r) { return std::max(0, r.right - r.left) * std::max(0, r.bottom - r.top); }

// Strict overlap: rects that only share an edge do not meet.
bool Meet(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The smallest rect holding both; DropNowhere ranks slots by its area.
platform::Rect Combined(const platform::Rect& a, const platform::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Indexed Law, Neutral, Vrask. The column header tooltips in MakeTooltips read it in reverse.
const char* const kTalismanNames[3] = {"Talisman Of Law", "Talisman Of Neutrality", "Talisman Of Vrask"};

// No item (-1) gives no spell without asking FrontEndMagic.
int SpellOf(int item, int column) { return item >= 0 ? FrontEndMagic().ItemSpell(item, column) : -1; }

// Out-of-range spells, -1 included, give an empty name.
std::string SpellName(int spell) {
  return spell >= 0 && spell < kSpellCount ? g_spellDefs[spell].TextName : std::string();
}

constexpr size_t kTooltipSlotSize = 256;  // a slot of the tooltip manager's allocated table

// A missing sprite is reported, and loading carries on.
void LoadSprite(CSprite& sprite, const std::string& path) {
  if (!sprite.Load(path.c_str(), 2)) ShowFileLoadError(path.c_str());
}

// Reaches the screen through g_spellBox, not a captured pointer, and does nothing while that is
// null.
void CountDownTick(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
  if (g_spellBox) g_spellBox->CountDown();
}

}  // namespace

// A column slot (column 0-2) or a pool slot (column -1): it holds an item and passes presses
// and releases to the screen. Releases go to the slot under the pointer, not to the one pressed.
class CSpellBoxScreen::Slot : public CControl {
 public:
  Slot(CSpellBoxScreen& screen, int column, int index) : column(column), index(index), screen_(screen) {
    capturesMouse = 0;
  }
  int IsTransparentAt(int, int) override { return 0; }
  // Presses, releases and leaving restart the tooltip timer. A press picks up this slot's item. A
  // release drops the held item here, swapping with the slot it came from.
  void OnMouse(int flags, CMouseEvent event) override {
    if (flags & (MF_LEFT_DOWN | MF_LEFT_UP | MF_LEAVE)) RestartTooltipTimer();
    // A move over the slot brings a tooltip back after a click, without putting off one that
    // is already on its way.
    const bool waiting = g_tooltipManager.Shown() || g_tooltipManager.Pending();
    if ((flags & MF_ENTER) || ((flags & MF_MOVE) && !waiting)) ShowControlTooltip(tooltipId);
    if (flags & MF_LEFT_DOWN) screen_.Pick(*this);
    if (flags & MF_LEFT_UP) screen_.DropOn(*this);
  }
  // Column slots always draw: either the spell this item gives in this column (frame spell + 2) or
  // the column's empty talisman. Pool slots draw the item itself, and nothing when empty.
  void Draw() override {
    SurfacePrinting printing(&g_backBuffer);
    if (!printing) return;
    if (column >= 0) {
      const int spell = SpellOf(item, column);
      PrintControlFrame(&screen_.talismanSprite_, spell >= 0 ? spell + kIconSpellBase : kEmptyTalismanFrame[column],
                        rect.left, rect.top);
    } else if (item >= 0) {
      PrintControlFrame(&screen_.itemSprite_, item, rect.left, rect.top);
    }
  }
  // Nothing to erase, since Draw blits the whole box background every frame before the slots.
  void Erase() override {}

  int column;
  int index;
  int item = -1;

 private:
  CSpellBoxScreen& screen_;
};

// The whole box under the slots: a release there, with an item held, drops it near where it is.
class CSpellBoxScreen::Box : public CFlatWin {
 public:
  explicit Box(CSpellBoxScreen& screen) : screen_(screen) { capturesMouse = 0; }
  int IsTransparentAt(int, int) override { return 0; }
  // Only releases act: DropNowhere snaps the held item to a nearby slot or back to its source.
  void OnMouse(int flags, CMouseEvent event) override {
    if (flags & (MF_LEFT_DOWN | MF_LEFT_UP)) RestartTooltipTimer();
    if (flags & MF_LEFT_UP) screen_.DropNowhere(event.x, event.y);
  }

 private:
  CSpellBoxScreen& screen_;
};

CSpellBoxScreen::CSpellBoxScreen() { id = 7; }

// The timer stops before unloading, so no more countdown ticks arrive during teardown.
CSpellBoxScreen::~CSpellBoxScreen() {
  timer_.Stop();
  if (loaded) Unload();
}

// Called from the timer callback, so the decrement is a compare-and-swap loop; a failed
// compare_exchange_weak reloads value and retries. The count stops at -1: from 0 it drops to -1
// once and stays there, and Update closes on -1.
void CSpellBoxScreen::CountDown() {
  int value = remainingTime.load();
  while (value > -1 && !remainingTime.compare_exchange_weak(value, value - 1)) {
  }
}

void CSpellBoxScreen::Enter() {
  if (loaded) return;
  Load();
}

// Leaving for another screen saves, commits and unloads. Returning reloads and rebuilds from the
// wizard record.
void CSpellBoxScreen::Suspend() { Exit(); }

void CSpellBoxScreen::Resume() { Enter(); }

// lowRes_ picks entry 0 of kLayouts and kPanelX for 800-wide screens and entry 1 for any other
// width. The background goes into an offscreen system-memory surface so Draw can blit it every
// frame; a missing file is reported and loading continues.
void CSpellBoxScreen::Load() {
  closeRequested = 0;
  grimoireRequested = 0;
  lowRes_ = ScreenWidth() == 800 ? 0 : 1;
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = ScreenWidth();
  desc.height = ScreenHeight();
  boxSurface_.Create(&desc);
  char folder[256];
  std::snprintf(folder, sizeof folder, "%s%ix%i\\", kSpellBoxFolder, ScreenWidth(), ScreenHeight());
  const std::string box = std::string(folder) + "Portmanteau.bmp";
  if (!boxSurface_.LoadBitmap(box.c_str())) ShowFileLoadError(box.c_str());
  if (g_backBuffer.IsCreated()) boxSurface_.BlitTo(&g_backBuffer, 0, 0);
  LoadSprite(iconSprite_, "Sprites\\SplIcons.spr");
  LoadSprite(talismanSprite_, std::string(folder) + "Talisman.spr");
  LoadSprite(itemSprite_, std::string(folder) + "MItems.spr");
  LoadSprite(buttonSprite_, std::string(folder) + "SpellBoxButtons.spr");

  // Choices must exist before the controls copy them into slots. MakeTooltips needs both the slots
  // and the manager's newly allocated table.
  PrepareSpellBoxChoices(choices, wizardRecord);
  CreateControls();
  g_tooltipManager.RestartHoverTimer();
  g_tooltipManager.AllocateTexts(kTooltipTexts);
  MakeTooltips();
  heldItem = -1;
  dragSource_ = nullptr;
  // The timer runs only in timed mode and counts down whatever remainingTime already holds.
  if (timedMode) {
    timer_.SetPeriod(1000, 5);
    timer_.Start(CountDownTick);
  }
  loaded = 1;
}

// Creates the full-screen Box first, then the column slots, then the pool slots. Each column gets
// its count of slots, clamped to 0 to kMaxColumnSlots. Tooltip ids 0 to 2 are the column headers
// and 3 + kMaxColumnSlots * c + i is column c, slot i. Pool slot i uses 24 + i, and the buttons
// use 50 and 51, matching MakeTooltips.
void CSpellBoxScreen::CreateControls() {
  const Layout& l = kLayouts[lowRes_];
  box_ = std::make_unique<Box>(*this);
  box_->Register({0, 0, ScreenWidth(), ScreenHeight()}, 1);
  slots_.clear();
  for (int c = 0; c < kSpellBoxColumns; ++c)
    for (int i = 0; i < std::clamp<int>(choices.counts[c], 0, kMaxColumnSlots); ++i) {
      auto slot = std::make_unique<Slot>(*this, c, i);
      slot->item = choices.columns[c][i];
      slot->tooltipId = 3 + kMaxColumnSlots * c + i;
      slot->Create(kColumnSlotId + kMaxColumnSlots * c + i, ColumnRect(l, c, i), nullptr, nullptr, 1);
      slots_.push_back(std::move(slot));
    }
  for (int i = 0; i < kPoolSlots; ++i) {
    auto slot = std::make_unique<Slot>(*this, -1, i);
    slot->item = choices.pool[i];
    slot->tooltipId = 24 + i;
    slot->Create(kPoolSlotId + i, PoolRect(l, i), nullptr, nullptr, 1);
    slots_.push_back(std::move(slot));
  }
  // Every button uses frames base, base + 2 and alternate base + 1. The callback lives in a member
  // next to the button, because only callback.get() is handed to Create.
  auto makeButton = [&](std::unique_ptr<CButton>& button, std::unique_ptr<CCallback>& callback, int controlId,
                        const platform::Rect& rect, int normal, auto onClick) {
    callback = std::make_unique<CFunctionCallback>(onClick);
    button = std::make_unique<CButton>();
    button->SetSurface(&g_backBuffer);
    button->SetFrameSprite(&buttonSprite_);
    button->SetFrames(normal, normal + 2, -1);
    button->SetAltFrames(-1, normal + 1, -1);
    button->tooltipId = controlId == kLeaveId ? 51 : 50;
    button->Create(controlId, rect, callback.get(), nullptr, 1);
  };
  // Timed mode has no grimoire button. The leave button fades and requests closing.
  if (!timedMode)
    makeButton(grimoireButton_, grimoireCallback_, kGrimoireId, l.grimoire, 3, [this](int) { grimoireRequested = 1; });
  makeButton(leaveButton_, leaveCallback_, kLeaveId, l.leave, 9, [this](int) {
    BeginFadeOut();
    closeRequested = 1;
  });
}

// Rebuilds every tooltip text from the current slot contents, and DropOn calls it after each move
// so the texts follow the items. Texts are copied into the manager's slots with snprintf, so
// anything past 255 characters is cut.
void CSpellBoxScreen::MakeTooltips() {
  tooltips_.assign(kTooltipTexts, std::string());
  CStringTable itemTexts, summaries;
  itemTexts.Load("cfg\\Mitt.cfg");
  summaries.Load("cfg\\Spell Summaries.cfg");
  auto itemText = [&](int item) { return std::string(item >= 0 ? itemTexts.Get(item) : ""); };
  // Header ids run reversed: id 0 gets the Vrask name and id 2 the Law name.
  for (int c = 0; c < kSpellBoxColumns; ++c) tooltips_[static_cast<size_t>(c)] = kTalismanNames[2 - c];
  for (const auto& slot : slots_) {
    std::string& text = tooltips_[static_cast<size_t>(slot->tooltipId)];
    if (slot->column >= 0) {
      const int spell = SpellOf(slot->item, slot->column);
      // An empty column slot names the talisman at its column index. A filled one shows the spell,
      // the item text in brackets, then the spell summary. Empty pool slots keep an empty text.
      text = slot->item < 0
                 ? kTalismanNames[slot->column]
                 : SpellName(spell) + "\n(" + itemText(slot->item) + ")\n" + (spell >= 0 ? summaries.Get(spell) : "");
    } else if (slot->item >= 0) {
      text = itemText(slot->item) + "\n" + "\nVrask: " + SpellName(SpellOf(slot->item, kAlignVrask)) +
             "\nNeutral: " + SpellName(SpellOf(slot->item, kAlignNeutral)) +
             "\nLaw: " + SpellName(SpellOf(slot->item, kAlignLaw));
    }
  }
  tooltips_[50] = "Grimoire";
  tooltips_[51] = timedMode ? "Begin Battle" : "Realm View";
  // The tooltip manager shows the controls' texts by number from its own table.
  for (int n = 0; n < kTooltipTexts; ++n)
    if (char* slot = g_tooltipManager.TextSlot(n))
      std::snprintf(slot, kTooltipSlotSize, "%s", tooltips_[static_cast<size_t>(n)].c_str());
}

// Every entry is first set to -1, then each slot's item goes to its column and index; counts stay
// as Prepare set them. This must run before Unload, which destroys the slots.
void CSpellBoxScreen::CollectChoices() {
  for (auto& column : choices.columns) std::fill(std::begin(column), std::end(column), -1);
  std::fill(std::begin(choices.pool), std::end(choices.pool), -1);
  for (const auto& slot : slots_) {
    if (slot->column >= 0)
      choices.columns[slot->column][slot->index] = slot->item;
    else
      choices.pool[slot->index] = slot->item;
  }
  // An item still in the hand goes back where it came from.
  if (heldItem >= 0 && dragSource_) {
    const int index = dragSource_->index;
    if (dragSource_->column >= 0)
      choices.columns[dragSource_->column][index] = heldItem;
    else
      choices.pool[index] = heldItem;
  }
}

// The order matters. The timer stops first, and the slots are gathered before Unload frees them.
// Then the default tooltip texts come back and the gathered columns become the wizard's spell
// pool.
void CSpellBoxScreen::Exit() {
  if (!loaded) return;
  if (timedMode) timer_.Stop();
  CollectChoices();
  Unload();
  // The other screens' controls have their texts back.
  g_tooltipManager.RestartHoverTimer();
  g_tooltipManager.LoadTexts("cfg\\tooltips.cfg");
  CommitSpellBoxChoices(choices, wizardRecord);
}

// loaded is cleared first. Any item still in hand is dropped along with the controls, sprites and
// background surface.
void CSpellBoxScreen::Unload() {
  loaded = 0;
  slots_.clear();
  box_.reset();
  leaveButton_.reset();
  grimoireButton_.reset();
  leaveCallback_.reset();
  grimoireCallback_.reset();
  iconSprite_.Free();
  talismanSprite_.Free();
  itemSprite_.Free();
  buttonSprite_.Free();
  boxSurface_.Release();
  tooltips_.clear();
  heldItem = -1;
  dragSource_ = nullptr;
}

// A linear search over the slots; a slot that does not exist reads as empty (-1).
int CSpellBoxScreen::SlotItem(int column, int index) const {
  for (const auto& slot : slots_)
    if (slot->column == column && slot->index == index) return slot->item;
  return -1;
}

// Chooses the layout from the current width rather than from lowRes_.
platform::Rect CSpellBoxScreen::SlotRect(int column, int index) const {
  const Layout& l = kLayouts[ScreenWidth() == 800 ? 0 : 1];
  return column >= 0 ? ColumnRect(l, column, index) : PoolRect(l, index);
}

// Pool slots are counted by asking for column -1.
int CSpellBoxScreen::ColumnSlotCount(int column) const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s->column == column; }));
}

// With an empty hand, the slot empties and its item is held. The slot becomes the source even when
// it held nothing.
void CSpellBoxScreen::Pick(Slot& slot) {
  std::swap(slot.item, heldItem);
  dragSource_ = &slot;
  PlayControlSound(kSlotSound);
}

// Worked case: slot A holds X and B holds Y. Pick(A) leaves A = -1 and hand = X. DropOn(B) gives B
// = X and hand = Y, then the swap with the source gives A = Y and an empty hand. Dropping back on
// A leaves A = X. A column slot that now gives a spell also plays that spell's sound.
void CSpellBoxScreen::DropOn(Slot& slot) {
  if (!dragSource_) return;
  // Dragging from A to B swaps their items. Dropped where it was taken, the item goes back.
  std::swap(slot.item, heldItem);
  if (&slot != dragSource_) std::swap(dragSource_->item, heldItem);
  dragSource_ = nullptr;
  PlayControlSound(kSlotSound);
  const int spell = SpellOf(slot.item, slot.column);
  if (slot.column >= 0 && spell >= 0 && spell < kSpellCount) PlayControlSound(g_spellDefs[spell].SpellBoxSound);
  MakeTooltips();
}

// Uses a square of the layout's held size centred on the pointer; size 40 at (100, 100) spans
// 80,80 to 120,120. Among the first four overlapping slots, in creation order, the one whose
// bounding box with the square is largest wins, with a later slot winning ties. With no overlap,
// the item returns to its source.
void CSpellBoxScreen::DropNowhere(int x, int y) {
  if (!dragSource_ || heldItem < 0) return;
  const int size = kLayouts[lowRes_].heldSize;
  const platform::Rect held{x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size};
  Slot* best = nullptr;
  int bestArea = -1, considered = 0;
  for (auto& slot : slots_) {
    if (considered == 4) break;
    if (!Meet(slot->rect, held)) continue;
    ++considered;
    const int area = Area(Combined(slot->rect, held));
    if (area >= bestArea) {
      bestArea = area;
      best = slot.get();
    }
  }
  DropOn(best ? *best : *dragSource_);
}

// The panel shows the first slot under the pointer that holds an item, or otherwise the item in
// hand, which may be -1.
int CSpellBoxScreen::PointedItem() const {
  for (const auto& slot : slots_)
    if (slot->Contains(pointerX_, pointerY_) && slot->item >= 0) return slot->item;
  return heldItem;
}

// Shows the item's picture and three spell icons, icon j showing column 2 - j. A column with no
// spell shows the empty socket. A cost of 4 or more adds an overlay: cost 20 gives 20 / 4 + 95 =
// 100, and cost 200 would give 145, capped at 127.
void CSpellBoxScreen::DrawItemPanel(int item) {
  const Layout& l = kLayouts[lowRes_];
  SurfacePrinting printing(&g_backBuffer);
  if (!printing) return;
  if (item >= 0) PrintControlFrame(&itemSprite_, item, l.picture.left, l.picture.top);
  for (int j = 0; j < 3; ++j) {
    const int column = 2 - j;
    const platform::Rect r = IconRect(l, j);
    const int spell = SpellOf(item, column);
    if (spell < 0) {
      PrintControlFrame(&iconSprite_, kEmptyIconFrame, r.left, r.top);
      continue;
    }
    PrintControlFrame(&iconSprite_, spell + kIconSpellBase, r.left, r.top);
    const int cost = spell < kSpellCount ? g_spellDefs[spell].ManaCost : 0;
    if (cost >= 4) PrintControlFrame(&iconSprite_, std::min(cost / 4 + kCostFrameBase, kCostFrameLast), r.left, r.top);
  }
}

// Draws in layers: background, item panel, slots, buttons, then the held item centred on the
// pointer while the pointer is on screen. Timed mode adds the countdown as minutes and seconds, so
// 75 shows as 1:15 and -1 as 0:00.
void CSpellBoxScreen::Draw() {
  if (!g_backBuffer.IsCreated()) return;
  boxSurface_.BlitTo(&g_backBuffer, 0, 0);
  DrawItemPanel(PointedItem());
  for (const auto& slot : slots_) slot->Draw();
  if (grimoireButton_) grimoireButton_->Draw();
  if (leaveButton_) leaveButton_->Draw();
  if (heldItem >= 0 && pointerX_ >= 0 && pointerY_ >= 0 && pointerX_ < ScreenWidth() && pointerY_ < ScreenHeight()) {
    const int size = kLayouts[lowRes_].heldSize;
    SurfacePrinting printing(&g_backBuffer);
    if (printing) PrintControlFrame(&itemSprite_, heldItem, pointerX_ - size / 2, pointerY_ - size / 2);
  }
  if (timedMode) {
    char text[16];
    const int seconds = std::max(0, remainingTime.load());
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    SurfacePrinting printing(&g_backBuffer);
    if (printing)
      g_headingFont.PrintText(text, TextRect{kPanelX[lowRes_], 28, kPanelX[lowRes_] + 60, 60}, 255, 230, 150, 1);
  }
}

// In timed mode, the first update after the count reaches -1 starts the fade and requests closing.
// While fading, each update only dims and presents the back buffer. So a close request is acted
// on, and the screen popped, only after the fade ends.
void CSpellBoxScreen::Update() {
  if (!loaded) return;
  if (timedMode && remainingTime.load() == -1 && !closeRequested) {
    BeginFadeOut();
    closeRequested = 1;
  }
  if (fading) {
    if (g_backBuffer.IsCreated()) g_backBuffer.Dim();
    if (fadeStep++ >= 5) fading = 0;
    PresentWorkSurface();
    return;
  }
  if (closeRequested) {
    closeRequested = 0;
    PopScreen();
    return;
  }
  // The pointer is read before Draw, which uses it for the panel and the held item.
  const CMouseEvent& pointer = LatestMouseEvent();
  pointerX_ = pointer.x;
  pointerY_ = pointer.y;
  Draw();
  g_tooltipManager.Update();
  // The flag is off while the software cursor is drawn and presented, so the cursor timer does not
  // draw at the same time.
  g_cursorTimerMayDraw = false;
  DrawSoftwareCursor();
  PresentWorkSurface();
  g_cursorTimerMayDraw = true;
  // Mouse events are dispatched after presenting, so their effects show in the next frame. A
  // grimoire request they raise is served right after.
  DispatchMouseEvents();
  // The grimoire opens at its spells.
  if (grimoireRequested) {
    grimoireRequested = 0;
    OpenGrimoire(kGrimoireSpellChapter, 0);
  }
}

// A paint re-presents the last frame. Escape hides the cursor and fades out and closes, like the
// leave button.
int CSpellBoxScreen::OnMessage(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == platform::WM_PAINT && loaded) {
    PresentWorkSurface();
  } else if (message == platform::WM_KEYDOWN && static_cast<int>(wParam) == platform::VK_ESCAPE && loaded) {
    SetCursorKind(kCursorNone);
    BeginFadeOut();
    closeRequested = 1;
  }
  return 0;
}
