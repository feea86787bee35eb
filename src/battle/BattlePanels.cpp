#include "battle/BattlePanels.h"

#include <vector>

#include "battle/Battle.h"
#include "battle/BattleCasting.h"
#include "battle/ChatConsole.h"
#include "battle/ControlLimitPanel.h"
#include "battle/MessagePanel.h"
#include "battle/MessageScroll.h"
#include "battle/PanelBattle.h"
#include "battle/Scanner.h"
#include "battle/ScriptActors.h"
#include "battle/ScrollPanel.h"
#include "battle/SelectBar.h"
#include "battle/SpotIcons.h"
#include "battle/TimerPanel.h"
#include "battle/TooltipManager.h"
#include "battle/WizardFacePanel.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "core/Preferences.h"
#include "creatures/Armies.h"
#include "graphics/Display.h"
#include "magic/EffectBattle.h"
#include "ui/SpeechCtrl.h"

void InitSelectBarAndFace() {
  g_selectBar.Init();
  g_wizardFacePanel.Init();
}

void SetUpSelectBarAndFace(int wizard) {
  PanelWizardState state;
  if (wizard >= 0 && !g_panelBattle->GetWizard(wizard, state)) wizard = -1;
  g_wizardFacePanel.SetWizard(wizard);
  g_wizardFacePanel.Load();
  g_wizardFacePanel.Activate();
  if (wizard < 0) {
    // No wizard of this machine's (fallen before a saved game was loaded): the bar stands
    // empty, the panel band's art in the view above the panels, and the face is the fallen
    // wizard's, as it was when it fell.
    g_selectBar.SetWizard(-1);
    g_selectBar.Load();
    if (g_panelBattle->PlayerArmy() >= 0) g_wizardFacePanel.ShowFallen();
    return;
  }
  g_wizardFacePanel.SetHealthMax(state.maxHealth);
  g_wizardFacePanel.health = state.health;
  g_wizardFacePanel.SetManaValue(state.mana / 256);
  g_wizardFacePanel.manaMax = state.maxMana / 256;
  g_selectBar.SetWizard(wizard);
  // Loading the bar paints its surface, the face's gauges and mana bar with it.
  g_selectBar.Load();
  g_wizardFacePanel.UpdateHealthGauge(state.health);
  g_selectBar.UpdateButtons(state.mana / 256);
}

void FreeSelectBarAndFace() {
  g_selectBar.Release();
  g_wizardFacePanel.Release();
}

void LoadBattleMessagePanels() {
  g_scrollPanel.Load();
  if (g_directAI) return;
  g_messageScroll.Load();
  g_chatConsole.Load();
  // The console's recipients: every other player of the battle.
  const char* names[kPlayerSlotCount];
  for (int slot = 0; slot < kPlayerSlotCount; ++slot) names[slot] = g_playerSlots[slot].name;
  g_chatConsole.SetRecipientsFromSlots(names, g_localArmy);
}

void SetUpSpotIconsAndScanner() {
  g_spotIcons.Load();
  g_spotIcons.ShowAll();
  g_scanner.Load();
  // A map the scanner cannot show (larger than its tables) leaves it hidden.
  if (g_scanner.MapWidth() > 0) g_scanner.Show();
  g_messagePanel.Load();
  g_messagePanel.frameRateLines = g_showFrameRate != 0;
}

void FreeBattleMessagePanels() {
  g_spotIcons.Release();
  g_scanner.Hide();
  g_scanner.Release();
  if (!g_directAI) g_messageScroll.Release();
  g_scrollPanel.Release();
  if (!g_directAI) {
    g_chatConsole.Hide();
    g_chatConsole.Release();
  }
}

void StepBattlePanels(bool paused) {
  // The spot icons grey while the battle stands and come back bright when it runs on.
  if (paused && !g_spotIcons.Greyed()) g_spotIcons.Grey();
  if (!paused && g_spotIcons.Greyed()) g_spotIcons.Ungrey();
  if (!g_spotIcons.Greyed()) g_spotIcons.Tick();
}

void DrawBattlePanels(bool localArmy) {
  // In the view above the panels the bar is the panel band itself: drawn with or without a
  // wizard of this machine's, it takes back the band from any screen that was over the battle.
  if (g_selectBar.shown && (localArmy || g_prefs.windowSize)) g_selectBar.Draw();
  if (localArmy) {
    if (g_chatConsole.Shown() && !g_selectBar.popupOpen) g_chatConsole.Draw();
    g_spotIcons.Draw();
    if (g_battle) g_battle->DrawBattleButtons();
    if (g_timerPanel.flag) g_timerPanel.Draw();
    if (g_controlLimitPanel.flag) g_controlLimitPanel.Draw();
  }
  g_wizardFacePanel.Draw();
  g_messagePanel.Draw();
  g_messageScroll.Draw();
  // The scanner draws nothing while it is hidden (its Draw still follows the camera).
  g_scanner.Draw();
  if (g_scrollPanel.Shown()) g_scrollPanel.Draw();
  g_tooltipManager.Update();
  if (g_speechCtrl.IsActive()) g_speechCtrl.Draw(&g_backBuffer);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowWizardHealth(int health) {
  g_wizardFacePanel.UpdateHealthGauge(health);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowWizardMana(int mana) {
  g_wizardFacePanel.SetManaLevel(mana * 256);
  g_selectBar.UpdateButtons(mana);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowWizardMaxMana(int maxMana) {
  g_wizardFacePanel.SetManaLimit(maxMana);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowSpellCost(int cost) {
  g_wizardFacePanel.SetSpellCost(cost);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowCurrentSpell(int spell) {
  const int shown = g_selectBar.selectedPopup >= 0 ? g_selectBar.popup[g_selectBar.selectedPopup].kind : -1;
  if (shown >= 0 && (spell == -1 || spell == shown)) g_selectBar.PressSelected();
}

template <class Base>
int CBattleCreaturePanelsOf<Base>::EventPanelCount() {
  return g_selectBar.popupCount;
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::NotifyEvent(int creature, int kind) {
  if (creature < 0 || creature != g_selectBar.Wizard()) return;
  PanelWizardState state;
  if (!g_panelBattle->GetWizard(creature, state)) return;
  // The item's slot: the first of its kind (a kind shown already only raises its badge).
  for (int s = 0; s < kCarrySlots; ++s)
    if (state.items[s].kind == kind) {
      g_selectBar.AddPopupButton(kind, s);
      return;
    }
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::RefreshEventPanel() {
  // Updating may close a gap in the strip, so the slots are taken first.
  std::vector<int> slots;
  for (int i = 0; i < g_selectBar.popupCount; ++i)
    if (g_selectBar.popup[i].type == kEntryItem) slots.push_back(g_selectBar.popup[i].carrySlot);
  for (int s : slots) g_selectBar.UpdateItemButton(s);
}

template <class Base>
void CBattleCreaturePanelsOf<Base>::AddItemButton(int carrySlot, int kind) {
  g_selectBar.AddPopupButton(kind, carrySlot);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::UpdateItemButton(int carrySlot) {
  g_selectBar.UpdateItemButton(carrySlot);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::RebuildSpellPopup() {
  g_selectBar.BuildSpellPopup();
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowDefeatMessage(int n) {
  g_scriptBattleEnd->SetBattleEndMessage(g_scriptBattleEnd->DefeatMessage(n));
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ControlLimitReached() {
  g_selectBar.ClearCreatureSelection();
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ControlLimitLeft() {
  g_selectBar.ResetButtons();
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowControlCount(int count) {
  g_controlLimitPanel.SetValue(count);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::AddSpotIcon(int creature) {
  g_spotIcons.AddCreature(creature, kSpotIconSighted);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::RemoveSpotIcon(int creature) {
  g_spotIcons.RemoveCreature(creature);
}
// A hurt creature of the player's raises the alarm: its spot icon, a click on which brings
// the view to it. One alarm a creature while it shows: every blow of a fight raising another
// would fill the column with one creature and push every sighting out within a few frames.
template <class Base>
void CBattleCreaturePanelsOf<Base>::CreatureHurt(int creature) {
  if (g_spotIcons.ShownIcon(creature, kSpotIconAlarm) < 0) g_spotIcons.AddCreature(creature, kSpotIconAlarm);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowMessage(int message) {
  g_messageScroll.QueueMessage(message);
}
template <class Base>
void CBattleCreaturePanelsOf<Base>::ShowNamedMessage(int message, const char* name) {
  g_messageScroll.ShowNamedMessage(name, message);
}

template class CBattleCreaturePanelsOf<ICreatureBattle>;
template class CBattleCreaturePanelsOf<NeutralCreatureBattle>;

namespace {
CBattleCreaturePanelsOf<NeutralCreatureBattle> g_battleCreaturePanels;
}  // namespace

void InstallBattlePanels() {
  InstallTooltipControlHooks();
  g_creatureBattle.Install(&g_battleCreaturePanels);
  g_effectBattle.Install(&BattleEffectAnswers());
}
