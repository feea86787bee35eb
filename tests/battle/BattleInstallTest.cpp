// The battle's answers to the subsystems below it come and go whole: after UninstallBattle
// nothing below reaches the battle's objects, however often the battle was installed.
#include <gtest/gtest.h>

#include "battle/Battle.h"
#include "battle/BattleEndScreen.h"
#include "battle/BattleSave.h"
#include "battle/BattleSystems.h"
#include "battle/PanelBattle.h"
#include "battle/ScriptActors.h"
#include "core/PlayerSlot.h"
#include "creatures/Armies.h"
#include "creatures/CreatureHooks.h"
#include "creatures/SpellDefinition.h"
#include "graphics/BattleFacing.h"
#include "magic/EffectBattle.h"
#include "magic/EffectScript.h"
#include "magic/EffectSummons.h"
#include "map/MapHooks.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "net/NetHooks.h"
#include "sound/SoundCues.h"
#include "ui/SpeechCtrl.h"

namespace {

// Puts the slot's neutral answer in and tells where it is.
template <class Interface>
Interface* Neutral(HookSlot<Interface>& slot) {
  slot.Install(nullptr);
  return slot.Get();
}

TEST(BattleInstall, UninstallPutsTheNeutralAnswersBackEvenAfterASecondInstall) {
  void* const neutral[] = {Neutral(g_creatureBattle),  Neutral(g_effectBattle),    Neutral(g_effectScript),
                           Neutral(g_effectSummons),   Neutral(g_panelBattle),     Neutral(g_battleSystems),
                           Neutral(g_battleFacing),    Neutral(g_battleSaveParts), Neutral(g_battleEndFacts),
                           Neutral(g_scriptBattleEnd), Neutral(g_speechCamera),    Neutral(g_soundListener)};
  ISpeechBattle* const speechBefore = g_speechBattle.Get();

  InstallBattle();
  EXPECT_NE(g_creatureBattle.Get(), neutral[0]);
  EXPECT_NE(g_battleEndFacts.Get(), neutral[8]);
  EXPECT_NE(g_scriptBattleEnd.Get(), neutral[9]);
  EXPECT_NE(g_speechBattle.Get(), speechBefore);
  EXPECT_EQ(g_speechCamera.Get(), &g_mapView);
  EXPECT_EQ(g_soundListener.Get(), &g_mapView);
  InstallBattle();  // the next battle's set-up installs again
  BattleState().gameTick = 40;
  BattleState().mouseMode = kMouseModeBand;
  UninstallBattle();

  void* const after[] = {g_creatureBattle.Get(), g_effectBattle.Get(),    g_effectScript.Get(), g_effectSummons.Get(),
                         g_panelBattle.Get(),    g_battleSystems.Get(),   g_battleFacing.Get(), g_battleSaveParts.Get(),
                         g_battleEndFacts.Get(), g_scriptBattleEnd.Get(), g_speechCamera.Get(), g_soundListener.Get()};
  for (size_t i = 0; i < std::size(neutral); ++i) EXPECT_EQ(after[i], neutral[i]) << "slot " << i;
  EXPECT_EQ(g_creatureBattle->FrameCounter(), 0);
  EXPECT_EQ(g_mapBattleHooks.Get(), DefaultMapHooks().battle);
  EXPECT_EQ(g_mapViewBattleHooks.Get(), DefaultMapViewHooks().battle);
  EXPECT_EQ(g_netBattleHooks.Get(), DefaultNetHooks().battle);
  EXPECT_EQ(g_netCommandSink.Get(), DefaultNetHooks().commands);
  EXPECT_EQ(g_speechBattle.Get(), speechBefore);
  // The next battle's install starts from a fresh shared state, not the last battle's tick.
  InstallBattle();
  EXPECT_EQ(BattleState().gameTick, 0);
  EXPECT_EQ(BattleState().mouseMode, kMouseModeNone);
  UninstallBattle();
}

// The face panel shows the portrait the player of the local army chose at the set-up.
TEST(BattleInstall, ThePanelsAskThePlayerSlotsForTheArmiesPortraits) {
  InstallBattle();
  ResetPlayerSlots();
  const int portraits[kPlayerSlotCount] = {7, 2, -1, 11};
  for (int slot = 0; slot < kPlayerSlotCount; ++slot) g_playerSlots[slot].portrait = portraits[slot];
  for (int army = 0; army < kPlayerSlotCount; ++army) EXPECT_EQ(g_panelBattle->ArmyPortrait(army), portraits[army]);
  EXPECT_EQ(g_panelBattle->ArmyPortrait(kPlayerSlotCount), 0);
  ResetPlayerSlots();
  UninstallBattle();
}

// The map view's questions the battle answers: the local player whose creatures the hover
// tint leaves in their colours; a spell's kind, its targets, which for the spells that name
// creatures alone (4, 8, 10, 12, 14) make a right click on a creature's cell aim at the
// creature; the extended selection a Shift click sets; follow mode, which a click ends.
TEST(BattleInstall, TheMapViewAsksTheBattleForTheLocalPlayerTheSpellKindsAndTheSelection) {
  CBattle battle;
  CBattle* const saved = g_battle;
  g_battle = &battle;
  InstallBattle();
  IMapViewBattle& view = *g_mapViewBattleHooks;
  g_localArmy = 3;
  EXPECT_EQ(view.LocalPlayer(), 3);
  const uint8_t savedTargets = g_spellDefs[46].AllowedTargets;
  g_spellDefs[46].AllowedTargets = spell_targets::kHostileCreature;
  EXPECT_EQ(view.SpellKind(46), 4);
  g_spellDefs[46].AllowedTargets = savedTargets;
  EXPECT_EQ(view.SpellKind(-1), 0);
  EXPECT_EQ(view.SpellKind(kSpellCount), 0);
  view.SetExtendedSelection(1);
  EXPECT_EQ(view.ExtendedSelection(), 1);
  EXPECT_EQ(battle.extendedSelection, 1);
  g_followSelection = 1;
  view.ClearScrollFlag();
  EXPECT_EQ(g_followSelection, 0);
  g_localArmy = -1;
  UninstallBattle();
  g_battle = saved;
}

}  // namespace
