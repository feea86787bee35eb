// The battle's key tables (WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN), focus cycling, the space
// key's toggle, the selection keys and the battle buttons' click.
#include "battle/BattleKeys.h"

#include <algorithm>

#include "battle/Battle.h"
#include "battle/ChatConsole.h"
#include "battle/PanelBattle.h"
#include "battle/QuickBattleEndScreen.h"
#include "battle/Scanner.h"
#include "battle/SelectBar.h"
#include "battle/WizardFacePanel.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "graphics/BattleFacing.h"
#include "graphics/Display.h"
#include "graphics/TypePrinters.h"
#include "magic/EffectLog.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "platform/Messages.h"
#include "ui/Flatwin.h"
#include "ui/Screen.h"
#include "ui/SpeechCtrl.h"

namespace {
CBattleKeyTargets g_ownKeyTargets;
}  // namespace

// Starts out pointing at this file's own CBattleKeyTargets, so every key handler reaches the real
// panels until a test swaps in a fake; constinit makes the pointer ready before any dynamic
// initialisation runs.
constinit Seam<CBattleKeyTargets> g_battleKeyTargets{&g_ownKeyTargets};
DEFINE_HOOK_SLOT(IBattleScreens, g_battleScreens, NeutralBattleScreens);
// Starts at -1, one before the first record, so the first forward search from FindFrom lands on
// index 0.
int g_focusIndex = -1;
BattleDebugSwitches g_battleDebug;

// --- the real panels ----------------------------------------------------------------------

bool CBattleKeyTargets::SpeechShowing() { return g_speechCtrl.IsActive(); }
// Enter on the speech box is passed on as a left-button press at the latest mouse event's
// position.
void CBattleKeyTargets::SpeechTakesEnter() { g_speechCtrl.OnMouse(MF_LEFT_DOWN, LatestMouseEvent()); }
bool CBattleKeyTargets::ChatOpen() { return g_chatConsole.Shown(); }
bool CBattleKeyTargets::ChatTakesChar(int character) { return g_chatConsole.OnKey(character); }
void CBattleKeyTargets::ChatSend() { g_chatConsole.Send(); }
void CBattleKeyTargets::ChatOpenConsole() { g_chatConsole.Show(); }
void CBattleKeyTargets::ChatClose() { g_chatConsole.Hide(); }
bool CBattleKeyTargets::PopupOpen() { return g_selectBar.popupOpen; }
void CBattleKeyTargets::TogglePopup() { g_selectBar.TogglePopup(); }
bool CBattleKeyTargets::SelectBarShown() { return g_selectBar.shown; }
// Bar and face are flipped together and a panel redraw is requested, so the F12 toggle never
// leaves one shown without the other.
void CBattleKeyTargets::ShowSelectBarAndFace(bool show) {
  // The face panel paints into the bar's surface: the two go together.
  g_selectBar.shown = show;
  if (show) {
    g_selectBar.ShowAll();
    g_wizardFacePanel.flag = 1;
  } else {
    g_selectBar.HideAll();
    g_wizardFacePanel.flag = 0;
  }
  RequestPanelRedraw();
}
void CBattleKeyTargets::PressSelectBarItem(int item) { g_selectBar.ClickSlot(item); }
int CBattleKeyTargets::SelectBarCurrentItem() { return g_selectBar.selectedSlot; }
void CBattleKeyTargets::ReleaseSelectBarSelection() { g_selectBar.PressSelected(); }
void CBattleKeyTargets::SelectBarLayoutChanged() { g_selectBar.ApplyDisplayMode(); }
bool CBattleKeyTargets::ScannerShown() { return g_scanner.Shown(); }
void CBattleKeyTargets::ShowScanner(bool show) {
  if (show)
    g_scanner.Show();
  else
    g_scanner.Hide();
  RequestPanelRedraw();
}
void CBattleKeyTargets::DumpEffectLog(const char* path) { g_effectLog.Dump(path); }
void CBattleKeyTargets::SetBattleButtonsFrame(int frame) {
  if (g_battle) g_battle->ShowBattleButtonsFrame(frame);
}

// --- shared helpers -----------------------------------------------------------------------

namespace {

CBattleKeyTargets& Targets() { return *g_battleKeyTargets; }

// A network game or the lobby mode counts as multiplayer; Enter's chat and the pause key both
// depend on this.
bool MultiplayerBattle() { return g_networkGame != 0 || g_gameMode == kGameModeLobby; }
bool CutLevelMode() { return g_mapView.levelMode != 0; }

// The limit the cut level runs to: the cut levels in cut-level mode, else the map's levels.
int CutLevelCount() { return std::max(1, CutLevelMode() ? g_mapView.flagLevelCount : g_mapView.MapLevels()); }
// Returns a reference to whichever field holds the cut level in the current mode, so callers can
// assign through it.
int& CutLevel() { return CutLevelMode() ? g_mapView.flagLevel : g_mapView.levelsShown; }

void ShowCutLevel() { Targets().SetBattleButtonsFrame(BattleButtonsFrame(CutLevel(), CutLevelCount())); }

// The level is clamped to 1..CutLevelCount(); for example, 5 with three levels becomes 3. The map
// view's fullRebuild flag is set and the battle buttons' picture is brought up to date.
void SetCutLevel(int level) {
  CutLevel() = std::clamp(level, 1, CutLevelCount());
  g_mapView.fullRebuild = 1;
  ShowCutLevel();
}

// After the camera moved to a creature: in cut-level mode the cut level shows its level.
void CutToCreature(const CCreature& creature) {
  if (CutLevelMode()) SetCutLevel(creature.level);
}

void CentreOn(const CCreature& creature) { g_mapView.FocusOnPosition(creature.unitX, creature.unitY, creature.unitZ); }

bool LocalAlive(const CCreature& creature) {
  return creature.inUse && creature.army == g_localArmy && creature.IsAlive();
}

// The next record (forward or back from `from`, wrapping over the array) that passes the
// test; -1 when none does.
template <class Test>
int FindFrom(int from, bool forward, Test&& test) {
  // Visits each of the n slots once, starting one step from `from` and ending on `from` itself, so
  // a lone passing record is returned even when it is the current one.
  const int n = g_creatureArray.Capacity();
  if (n <= 0) return -1;
  for (int step = 1; step <= n; ++step) {
    // The double modulo keeps backward steps non-negative: with n = 8, from = 0 and one step back,
    // -1 % 8 = -1, plus 8 gives 7, and 7 % 8 = 7.
    const int i = (((forward ? from + step : from - step) % n) + n) % n;
    if (const CCreature* creature = g_creatureArray.At(i); creature && test(*creature)) return i;
  }
  return -1;
}

// The first alive wizard of the local army in array order, or null.
CCreature* LocalWizard() {
  for (CCreature& creature : g_creatureArray.records)
    if (LocalAlive(creature) && creature.IsWizard()) return &creature;
  return nullptr;
}

// Clears inspected records as well as selected ones, then resets the selection count to zero.
void DeselectAll() {
  for (CCreature& creature : g_creatureArray.records)
    if (creature.inUse && (creature.selected || creature.inspected)) creature.Deselect();
  SetSelectionCount(0);
}

void SelectAlone(CCreature& creature) {
  DeselectAll();
  creature.Select();
}

// X and Z: the next alive creature of the local army (Z: a selected one) after the
// remembered one; X selects it alone.
void StepToNextCreature(bool selectedOnly) {
  if (g_localArmy == -1) return;
  // Z only moves the camera through the selected creatures and leaves the selection alone; X also
  // makes the found creature the only selected one.
  const int next = FindFrom(g_focusIndex, true, [&](const CCreature& creature) {
    return LocalAlive(creature) && (!selectedOnly || creature.selected);
  });
  if (next < 0) return;
  g_focusIndex = next;
  CCreature& creature = *g_creatureArray.At(next);
  if (!selectedOnly) SelectAlone(creature);
  CentreOn(creature);
  CutToCreature(creature);
}

// W: the wizard alone, or the view on it when it is selected already.
void SelectWizard() {
  if (g_localArmy == -1) return;
  // The select bar's selections are let go before the wizard is looked up, even when no wizard is
  // found.
  Targets().ReleaseSelectBarSelection();
  CCreature* wizard = LocalWizard();
  if (!wizard) return;
  if (wizard->selected) {
    CentreOn(*wizard);
    return;
  }
  SelectAlone(*wizard);
}

void ChangeViewSize(int size) {
  if (Targets().SpeechShowing() || BattleState().mouseMode == kMouseModeBand) return;
  // Goes on only when the current size is the other of 0 and 1. For example, size 1 with
  // windowSize 0 proceeds, while windowSize 1, or any value outside 0 and 1, returns at once.
  if (g_prefs.windowSize == size || g_prefs.windowSize != 1 - size) return;
  g_prefs.windowSize = size;
  int r[4];
  BattleViewSizeRect(size, g_prefs.isHighRes != 0, r);
  g_mapView.SetViewRect(platform::Rect{r[0], r[1], r[2], r[3]});
  Targets().SelectBarLayoutChanged();
  RequestPanelRedraw();
}

// Page Up and Down: clamped, where the battle buttons' click wraps.
void StepLevel(int delta) {
  SetCutLevel(CutLevel() + delta);
  // Only in cut-level mode is the same interface command offered as on a battle buttons click.
  if (CutLevelMode()) OfferInterfaceCommand(8, -1, -1);
}

// --- WM_KEYDOWN -----------------------------------------------------------------------------

void OnEnter() {
  // Speech has first claim on Enter. Outside multiplayer Enter does nothing else; inside it, Enter
  // sends an open chat, or else closes the popup and opens the console.
  if (Targets().SpeechShowing()) {
    Targets().SpeechTakesEnter();
    return;
  }
  if (!MultiplayerBattle()) return;
  if (Targets().ChatOpen()) {
    Targets().ChatSend();
    return;
  }
  if (Targets().PopupOpen()) Targets().TogglePopup();
  Targets().ChatOpenConsole();
}

// The results screen of a quick or network battle, over the running battle; without a
// display to show it on, the battle is left.
void ShowResults(CBattle& battle) {
  if (!g_backBuffer.IsCreated()) {
    battle.leaveRequested = 1;
    return;
  }
  CQuickBattleEndScreen& results = QuickBattleEndScreen();
  results.returned = 0;
  results.hasArmy = g_localArmy != -1 ? 1 : 0;
  PushScreen(&results);
}

void OnEscape(CBattle& battle) {
  // In quick battles and the lobby, Escape first closes an open chat and only a second press opens
  // the results screen.
  if (g_gameMode == kGameModeQuickBattle || g_gameMode == kGameModeLobby) {
    if (Targets().ChatOpen()) {
      Targets().ChatClose();
      return;
    }
    ShowResults(battle);
    return;
  }
  if (Targets().SpeechShowing()) return;
  // Without the front end's mini menu (the battle alone, in tests), Escape leaves the battle.
  if (!g_battleScreens->PushMiniMenu(2)) battle.leaveRequested = 1;
}

void OnKeyDown(CBattle& battle, int key) {
  switch (key) {
    case platform::VK_RETURN:
      OnEnter();
      return;
    case platform::VK_ESCAPE:
      OnEscape(battle);
      return;
    case platform::VK_PRIOR:
      StepLevel(+1);
      return;
    case platform::VK_NEXT:
      StepLevel(-1);
      return;
    // VK_F1 + n is function key n + 1: F2 saves, F3 loads, F11 toggles the scanner and F12 toggles
    // the select bar.
    case platform::VK_F1 + 1:
      g_battleScreens->PushSaveScreen();
      return;
    case platform::VK_F1 + 2:
      g_battleScreens->PushLoadScreen();
      return;
    case platform::VK_F1 + 10:
      Targets().ShowScanner(!Targets().ScannerShown());
      return;
    case platform::VK_F1 + 11:
      Targets().ShowSelectBarAndFace(!Targets().SelectBarShown());
      return;
    default:
      break;
  }
  // Digit keys go to SelectAt with 0, which the Alt variant in OnSysKeyDown calls with 1. They are
  // ignored while chat is open, so typed digits are not taken as selection keys.
  if (key >= '0' && key <= '9' && !Targets().ChatOpen()) g_creatureArray.SelectAt(key - '0', 0);
}

// --- WM_CHAR --------------------------------------------------------------------------------

void OnChar(CBattle& battle, int character) {
  // An open chat console gets the first refusal of every character; only characters it declines
  // reach the battle keys.
  if (Targets().ChatOpen() && Targets().ChatTakesChar(character)) return;
  const bool speech = Targets().SpeechShowing();
  switch (character) {
    case '\t':
      if (Targets().ChatOpen()) Targets().ChatClose();
      Targets().TogglePopup();
      return;
    case ' ':
      battle.ToggleSpaceSelection();
      return;
    case ',':
    case '<':
      // A left turn is requested only while no right turn is pending, so the two requests are
      // never set together; '.' mirrors this.
      if (!speech && !g_mapView.rotateRightRequest) g_mapView.RequestTurnLeft();
      return;
    case '.':
    case '>':
      if (!speech && !g_mapView.rotateLeftRequest) g_mapView.RequestTurnRight();
      return;
    case 'C':
    case 'c':
      battle.CycleCreatureFocus(true);
      return;
    case 'V':
    case 'v':
      battle.CycleCreatureFocus(false);
      return;
    case 'P':
    case 'p':
      if (!MultiplayerBattle() && !speech) battle.RequestPause();
      return;
    case 'S':
    case 's':
      // Cycles battle.displayMode through 0, 1 and 2.
      battle.displayMode = (battle.displayMode + 1) % 3;
      return;
    case 'T':
    case 't':
      g_followSelection = !g_followSelection;
      return;
    case 'W':
    case 'w':
      SelectWizard();
      return;
    case 'X':
    case 'x':
      StepToNextCreature(false);
      return;
    case 'Z':
    case 'z':
      StepToNextCreature(true);
      return;
    case '[':
    case '{':
      ChangeViewSize(1);
      return;
    case ']':
    case '}':
      ChangeViewSize(0);
      return;
    default:
      return;
  }
}

// --- WM_SYSKEYDOWN (Alt held) ---------------------------------------------------------------

void OnDebugKey(int key) {
  // Every key routed here is ignored unless debug keys are enabled.
  if (!g_battleDebugKeys) return;
  switch (key) {
    case 'T':
      ToggleTintPrinter();
      return;
    case 'O':
      g_battleDebug.occlusion = (g_battleDebug.occlusion + 1) % 3;  // 2, 0, 1, 2: on, off, on
      return;
    case 'D':
      g_battleDebug.displayToggle = !g_battleDebug.displayToggle;
      return;
    case 'B':
      g_blitBenchmark = !g_blitBenchmark;
      return;
    case 'N':
      g_battleDebug.pathNetworkPaused = !g_battleDebug.pathNetworkPaused;
      return;
    default:
      return;
  }
}

void OnSysKeyDown(int key) {
  // Alt with a digit is handled before the switch, so digits never reach the debug keys.
  if (key >= '0' && key <= '9') {
    g_creatureArray.SelectAt(key - '0', 1);
    return;
  }
  switch (key) {
    case 'C':
      g_useSpriteCache = !g_useSpriteCache;
      return;
    case 'F':
      if (g_netEffectsLog) Targets().DumpEffectLog("fx_log.txt");
      return;
    case 'H':
      g_hide_HC_sprites = !g_hide_HC_sprites;
      return;
    default:
      OnDebugKey(key);
      return;
  }
}

}  // namespace

// With three cut levels, levels 1..3 map to frames 2..4; otherwise level 1 maps to frame 0, level
// 2 to frame 1, and so on.
int BattleButtonsFrame(int level, int levelCount) { return levelCount == 3 ? level + 1 : level - 1; }

int CurrentBattleButtonsFrame() { return BattleButtonsFrame(CutLevel(), CutLevelCount()); }

// Size 1 leaves room for the panels (640x340, or 800x460 in high resolution); any other size fills
// the screen (640x480 or 800x600).
void BattleViewSizeRect(int viewSize, bool highRes, int rect[4]) {
  rect[0] = rect[1] = 0;
  rect[2] = highRes ? 800 : 640;
  rect[3] = viewSize == 1 ? (highRes ? 460 : 340) : (highRes ? 600 : 480);
}

// --- the battle state's operations -----------------------------------------------------------

int CBattle::OnMessage(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  const int key = static_cast<int>(wParam);
  if (message == platform::WM_KEYDOWN)
    OnKeyDown(*this, key);
  else if (message == platform::WM_CHAR)
    OnChar(*this, key);
  else if (message == platform::WM_SYSKEYDOWN)
    OnSysKeyDown(key);
  // Only the three key messages are handled; every message, handled or not, returns 0.
  return 0;
}

// C and V search forward or backward from the remembered index over the local army's alive,
// selected creatures, moving the camera only and keeping the selection.
void CBattle::CycleCreatureFocus(bool forward) {
  if (g_localArmy == -1) return;
  const int next = FindFrom(g_focusIndex, forward,
                            [](const CCreature& creature) { return LocalAlive(creature) && creature.selected; });
  if (next < 0) return;
  g_focusIndex = next;
  const CCreature& creature = *g_creatureArray.At(next);
  CentreOn(creature);
  CutToCreature(creature);
}

void CBattle::FollowSelection() {
  if (!g_followSelection) return;
  // Follows the first in-use selected record in array order.
  for (const CCreature& creature : g_creatureArray.records)
    if (creature.inUse && creature.selected) {
      CentreOn(creature);
      CutToCreature(creature);
      return;
    }
}

void CBattle::ToggleSpaceSelection() {
  CBattleKeyTargets& targets = Targets();
  // Outside spell mode, a stored item is pressed and the battle switches to spell mode. With no
  // stored item, slot 0 is pressed and the mode is left as it is.
  if (HasSelection() != kMouseModeSpell) {
    if (storedSelectItem == -1) {
      targets.PressSelectBarItem(0);
      return;
    }
    targets.PressSelectBarItem(storedSelectItem);
    SetHasSelection(kMouseModeSpell);
    return;
  }
  CCreature* wizard = LocalWizard();
  // Back from spell mode, the creatures collected earlier are reselected, skipping records no
  // longer in use; with none collected the wizard is selected instead. The select bar's current
  // item is stored for the next press, and the wizard's chosen spell is cleared.
  for (int i = 0; i < loyalCount; ++i)
    if (loyal[i] && loyal[i]->inUse) loyal[i]->Select();
  if (loyalCount == 0 && wizard) wizard->Select();
  storedSelectItem = targets.SelectBarCurrentItem();
  SetHasSelection(kMouseModeCreatures);
  if (wizard) wizard->selectedSpell = -1;
}

void CBattle::OnButtonsClick() {
  // Unlike Page Up, the click wraps: with three levels, level 3 becomes 4, which exceeds the
  // count, so it returns to 1. The click also turns follow mode off.
  int level = CutLevel() + 1;
  if (level > CutLevelCount()) level = 1;
  SetCutLevel(level);
  OfferInterfaceCommand(8, -1, -1);
  g_followSelection = 0;
}

void CBattle::CollectLoyalCreatures() {
  // Skipped in spell mode so the list taken before the switch survives for ToggleSpaceSelection to
  // restore; it is capped at kLoyalCapacity, and any further creatures are left out.
  if (HasSelection() == kMouseModeSpell) return;
  loyalCount = 0;
  for (CCreature& creature : g_creatureArray.records) {
    if (loyalCount >= kLoyalCapacity) break;
    if (creature.inUse && (creature.selected || creature.inspected)) loyal[loyalCount++] = &creature;
  }
}
