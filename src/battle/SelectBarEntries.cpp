// The select bar's entries: the strip built from the wizard's spells and items, items picked
// up and used up, the removal queue, and the mana fill of every spell button.
#include <algorithm>

#include "battle/PanelBattle.h"
#include "battle/SelectBar.h"
#include "battle/SelectBarIcons.h"
#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "creatures/SpellDefinition.h"
#include "platform/MessageBox.h"

namespace {

// Kinds up to this one lose their button when their charge reaches 0; UpdateItemButton leaves
// every higher kind in place whatever its charge.
constexpr int kUnusedUpKinds = 83;  // items of higher kinds are not used up
constexpr char kCaption[] = "SELECT BAR MESSAGE ERROR";

// An id outside the spell table counts as costing nothing, so the lookup never reads past
// g_spellDefs.
int SpellCost(int spell) { return spell >= 0 && spell < kSpellCount ? g_spellDefs[spell].ManaCost : 0; }

// The state is reset first, so a caller that ignores a failed read sees a value-initialised state
// rather than stale data. A creature of -1 never reaches GetWizard.
bool ReadWizard(int creature, PanelWizardState& state) {
  state = PanelWizardState{};
  return creature >= 0 && g_panelBattle->GetWizard(creature, state);
}

// A slot out of range, or one holding no item, answers 0 charges. UpdateItemButton takes 0 as used
// up.
int ChargesIn(const PanelWizardState& state, int carrySlot) {
  if (carrySlot < 0 || carrySlot >= kCarrySlots || state.items[carrySlot].kind < 0) return 0;
  return state.items[carrySlot].charges;
}

}  // namespace

// Mana is held in 256ths and the division truncates: 1300 gives 5 whole points.
int CSelectBar::WizardMana() const {
  PanelWizardState state;
  return ReadWizard(wizard_, state) ? state.mana / 256 : 0;
}

// A limit of 0 or less is no limit. With a limit of 4, a wizard controlling 4 creatures is at it.
bool CSelectBar::AtControlLimit() const {
  PanelWizardState state;
  return ReadWizard(wizard_, state) && state.controlLimit > 0 && state.controlled >= state.controlLimit;
}

// Leaves the button empty, greyed and inactive, but neither erases nor repaints it; ResetEntries
// and RemovePopupButton do that afterwards.
void CSelectBar::ClearEntry(CSelectButton& button) {
  button.kind = -1;
  button.type = kEntrySpell;
  button.carrySlot = -1;
  button.show = 0;
  button.chargeStep = 0;
  button.manaStep = 0;
  button.source = -1;
  button.m_count = 0;
  button.highlight = kPanelPlain;
  button.tooltipId = -1;
  button.SetStateFrames(-1, -1, -1, -1);
  button.SetOverlayFrames(-1, -1, -1);
  button.state = kPanelGreyed;
  button.active = 0;
}

// The removal queue is dropped with the entries because its indexes refer to buttons that are now
// blank.
void CSelectBar::ResetEntries() {
  for (CSelectButton& b : popup) {
    ClearEntry(b);
    b.Erase();
  }
  for (CSelectButton& b : slot) {
    ClearEntry(b);
    b.Erase();
  }
  selectedPopup = selectedSlot = -1;
  popupCount = 0;
  nextSlot = 0;
  removalCount = 0;
}

// Overlay 0 is the mana fill step for this cost, and overlay 1 is the blinking mark at its current
// phase. The highlight is left to the caller.
void CSelectBar::FillSpellButton(CSelectButton& button, int spell, int mana) {
  button.kind = spell;
  button.type = kEntrySpell;
  button.carrySlot = -1;
  button.show = 1;
  button.m_count = 0;
  button.chargeStep = 0;
  button.manaStep = spl_icons::ManaFillStep(mana, SpellCost(spell));
  button.tooltipId = spl_icons::SpellTooltip(spell);
  button.SetStateFrames(spl_icons::SpellFrame(spell), -1, -1, -1);
  button.SetOverlayFrames(spl_icons::kManaFill + button.manaStep, spl_icons::kMark + blink, -1);
}

// The badge count starts at 1; AddPopupButton raises it for each further item of the kind.
void CSelectBar::FillItemButton(CSelectButton& button, int kind, int carrySlot, int charges) {
  button.kind = kind;
  button.type = kEntryItem;
  button.carrySlot = carrySlot;
  button.show = 1;
  button.m_count = 1;
  button.manaStep = 0;
  button.chargeStep = spl_icons::ChargeStep(charges, g_panelBattle->ItemMaxCharge(kind));
  button.tooltipId = spl_icons::ItemTooltip(kind);
  button.SetStateFrames(spl_icons::ItemFrame(kind), -1, -1, -1);
  button.SetOverlayFrames(spl_icons::kCharge + button.chargeStep, spl_icons::kMark + blink, -1);
}

// Only the entry moves. Highlight, state, active and source stay with the target, so each caller
// copies those it needs.
void CSelectBar::CopyEntry(CSelectButton& to, const CSelectButton& from) {
  std::copy(std::begin(from.stateFrames), std::end(from.stateFrames), std::begin(to.stateFrames));
  std::copy(std::begin(from.overlayFrames), std::end(from.overlayFrames), std::begin(to.overlayFrames));
  to.caption = from.caption;
  to.tooltipId = from.tooltipId;
  to.kind = from.kind;
  to.type = from.type;
  to.carrySlot = from.carrySlot;
  to.show = from.show;
  to.chargeStep = from.chargeStep;
  to.manaStep = from.manaStep;
  to.m_count = from.m_count;
}

// Rebuilds everything in a fixed order: spells first, then the slot buttons copied from the first
// spells, then the items. Items come last so that several of one kind merge into a single button.
void CSelectBar::BuildSpellPopup() {
  ResetEntries();
  PanelWizardState state;
  if (!ReadWizard(wizard_, state)) return;
  // A spell count outside 0 to the wizard's table size is clamped. With 30 spells, 25 are shown
  // and one button is left for items.
  int spells = std::clamp(state.spellCount, 0, kWizardSpellSlots);
  if (spells > kMaxPopupSpells) {
    // The rest of the strip is for items: the first 25 spells are shown, and the player is
    // told once.
    if (!spellWarningShown_)
      platform::ShowMessageBox("Too many spells to fit on popup buttons", kCaption, WarningBoxFlags());
    spellWarningShown_ = true;
    spells = kMaxPopupSpells;
  }
  // This is the same whole-point mana as WizardMana, computed from the state already read.
  const int mana = state.mana / 256;
  const bool atLimit = state.controlLimit > 0 && state.controlled >= state.controlLimit;
  for (int i = 0; i < spells; ++i) {
    CSelectButton& b = popup[popupCount++];
    FillSpellButton(b, state.spells[i], mana);
    if (atLimit && IsSummoningSpell(b.kind)) b.highlight = kPanelInactive;
    // A closed strip still gets its buttons filled; they are only shown if it is open.
    if (popupOpen) b.Show();
    Repaint(b);
  }
  // Slot i copies popup i and records it in source, so that RemovePopupButton can move the link
  // when the strip shifts. With one slot in use, slot 0 shows the first spell.
  for (int i = 0; i < slotsInUse && i < popupCount; ++i) {
    CopyEntry(slot[i], popup[i]);
    slot[i].source = i;
    slot[i].highlight = popup[i].highlight;
    slot[i].Show();
    Repaint(slot[i]);
  }
  // Two items of one kind give one button with a badge of 2, the carry slot of the first.
  for (int s = 0; s < kCarrySlots; ++s)
    if (state.items[s].kind >= 0) AddPopupButton(state.items[s].kind, s);
}

void CSelectBar::AddPopupButton(int kind, int carrySlot) {
  if (kind < 0 || kind > spl_icons::kLastItemKind) return;
  // Another item of a kind the strip shows only raises its badge, even on a full strip.
  for (int i = 0; i < popupCount; ++i) {
    CSelectButton& b = popup[i];
    if (b.type != kEntryItem || b.kind != kind) continue;
    ++b.m_count;
    Repaint(b);
    return;
  }
  // The full-strip check comes after the merge loop, so a duplicate kind never triggers the
  // warning.
  if (popupCount >= kPopupButtons) {
    platform::ShowMessageBox("Too many popup buttons", kCaption, WarningBoxFlags());
    return;
  }
  PanelWizardState state;
  // If the read fails, ChargesIn sees the reset state.
  ReadWizard(wizard_, state);
  CSelectButton& b = popup[popupCount++];
  FillItemButton(b, kind, carrySlot, ChargesIn(state, carrySlot));
  if (popupOpen) b.Show();
  Repaint(b);
}

// Only buttons whose fill step actually changes are given a new overlay and repainted.
void CSelectBar::UpdateButtons(int mana) {
  auto update = [&](CSelectButton& b) {
    if (b.type != kEntrySpell || b.kind < 0) return false;
    const int step = spl_icons::ManaFillStep(mana, SpellCost(b.kind));
    if (step == b.manaStep) return false;
    b.manaStep = step;
    b.overlayFrames[0] = spl_icons::kManaFill + step;
    Repaint(b);
    return true;
  };
  for (int i = 0; i < popupCount; ++i) update(popup[i]);
  // The slot buttons hold their own copy of manaStep, so they are updated alongside the strip.
  for (int i = 0; i < slotsInUse; ++i) update(slot[i]);
}

void CSelectBar::UpdateItemButton(int carrySlot) {
  // Only the carry slot that a button currently stands for matches. A merged button follows just
  // one of its kind's slots.
  int index = -1;
  for (int i = 0; i < popupCount && index < 0; ++i)
    if (popup[i].type == kEntryItem && popup[i].carrySlot == carrySlot) index = i;
  if (index < 0) return;
  CSelectButton& b = popup[index];
  if (b.kind > kUnusedUpKinds) return;
  PanelWizardState state;
  ReadWizard(wizard_, state);
  const int charges = ChargesIn(state, carrySlot);
  if (charges > 0) {
    b.chargeStep = spl_icons::ChargeStep(charges, g_panelBattle->ItemMaxCharge(b.kind));
    b.overlayFrames[0] = spl_icons::kCharge + b.chargeStep;
    Repaint(b);
    return;
  }
  // On a full strip the used-up button goes at once instead of greying for the delay.
  if (popupCount >= kPopupButtons) {
    RemovePopupButton(index);
    return;
  }
  // Used up: it shows in grey for a while before the strip closes the gap.
  b.highlight = kPanelInactive;
  b.Deactivate();
  Repaint(b);
  // If the index is already queued, QueueRemoval does not queue it again.
  QueueRemoval(index);
}

void CSelectBar::DropItemButton(int carrySlot) {
  int index = -1;
  for (int i = 0; i < popupCount && index < 0; ++i)
    if (popup[i].type == kEntryItem && popup[i].carrySlot == carrySlot) index = i;
  if (index < 0) return;
  // A removal queued for it while it was used up would take its neighbour once the strip moves.
  int kept = 0;
  for (int k = 0; k < removalCount; ++k)
    if (removals[k].index != index) removals[kept++] = removals[k];
  removalCount = kept;
  RemovePopupButton(index);
}

void CSelectBar::QueueRemoval(int index) {
  for (int k = 0; k < removalCount; ++k)
    if (removals[k].index == index) return;
  // The queue holds at most one entry per popup button. Each entry waits 20 frames.
  if (removalCount < kPopupButtons) removals[removalCount++] = Removal{index, kRemovalDelayFrames};
}

// Runs once a frame. When an entry expires, the later entries slide down into its place, so k is
// not advanced. RemovePopupButton then lowers the queued indexes above the removed button. For
// example, if buttons 3 and 5 expire on the same frame, 3 goes first, then 5 has become 4 and goes
// as 4.
void CSelectBar::StepRemovals() {
  int k = 0;
  while (k < removalCount) {
    if (--removals[k].framesLeft > 0) {
      ++k;
      continue;
    }
    const int index = removals[k].index;
    std::copy(removals + k + 1, removals + removalCount, removals + k);
    --removalCount;
    RemovePopupButton(index);
  }
}

// There are two paths. A button standing for several items keeps its place and hands over to
// another carry slot. Otherwise the later buttons shift down one place and the last one is
// cleared.
void CSelectBar::RemovePopupButton(int index) {
  if (index < 0 || index >= popupCount) return;
  CSelectButton& b = popup[index];
  if (b.type == kEntryItem && b.m_count > 1) {
    // One of several: the next carried item of the kind takes the button over.
    PanelWizardState state;
    ReadWizard(wizard_, state);
    --b.m_count;
    // The first other slot holding the kind is taken. If none holds it, the old carry slot and
    // charge mark remain.
    for (int s = 0; s < kCarrySlots; ++s) {
      if (s == b.carrySlot || state.items[s].kind != b.kind) continue;
      b.carrySlot = s;
      b.chargeStep = spl_icons::ChargeStep(state.items[s].charges, g_panelBattle->ItemMaxCharge(b.kind));
      b.overlayFrames[0] = spl_icons::kCharge + b.chargeStep;
      break;
    }
    // The grey that a used-up item was given is undone.
    b.highlight = kPanelPlain;
    if (popupOpen) b.Show();
    Repaint(b);
    return;
  }
  for (int i = index; i + 1 < popupCount; ++i) {
    CSelectButton& to = popup[i];
    const CSelectButton& from = popup[i + 1];
    CopyEntry(to, from);
    to.highlight = from.highlight;
    to.state = from.state;
    to.active = from.active;
  }
  // The freed last button is cleared, deactivated and repainted so that its old picture does not
  // remain.
  CSelectButton& last = popup[popupCount - 1];
  ClearEntry(last);
  last.Deactivate();
  Repaint(last);
  --popupCount;
  for (int i = index; i < popupCount; ++i) Repaint(popup[i]);
  // Queued indexes at or above the removed one move down with the buttons. StepRemovals and
  // DropItemButton take the removed button's own entry out before calling.
  for (int k = 0; k < removalCount; ++k)
    if (removals[k].index >= index) --removals[k].index;
  if (selectedPopup > index) --selectedPopup;
  // The slot buttons' links to the strip follow the same shift.
  for (CSelectButton& s : slot)
    if (s.source > index) --s.source;
  RequestPanelRedraw();
}
