// A fallen wizard of a quick or network battle comes back while its player has lives left: a
// hundred frames after its fall, at a multiplayer wizard site the map still has (once none is
// left, where it came last), the battle going on meanwhile; with its lives spent it stays away
// and the battle is decided. The player's own wizard takes the panels and the view again. In a
// network battle on the loopback each machine's battle is the same frame for frame, the fallen
// wizard's own machine and the other alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BattleSceneSupport.h"
#include "PanelTestSupport.h"
#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleTrace.h"
#include "battle/ControlLimitPanel.h"
#include "battle/Script.h"
#include "battle/ScriptActors.h"
#include "battle/SelectBar.h"
#include "battle/WizardFacePanel.h"
#include "battle/WizardReturn.h"
#include "core/GameSettings.h"
#include "core/Main.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "creatures/Armies.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureMapHooks.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "creatures/WizardTable.h"
#include "graphics/BattleFacing.h"
#include "magic/EffectCreatures.h"
#include "magic/EffectManager.h"
#include "magic/EffectSounds.h"
#include "magic/EffectWorld.h"
#include "magic/ParticleManager.h"
#include "map/Map.h"
#include "map/MapCommands.h"
#include "map/MapPlacement.h"
#include "map/MapView.h"
#include "net/NetBattle.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "platform/LoopbackNetwork.h"
#include "support/TestSupport.h"
#include "ui/Screen.h"

using namespace panel_test;

namespace {

constexpr int kReturnSeed = 4242;
constexpr int kReturnDelay = 100;

// The other player's machine of a network battle: it runs the frames and sends its player's
// commands, but keeps no battle of its own (its commands reach no creature here).
struct OtherMachine : NeutralNetFrameWork {
  void Work(int frame) override {
    for (const auto& [at, command] : inputs)
      if (at == frame) net.client.AddMessage(command);
  }
  // Runs its next frame once the frame is there; false while it waits.
  bool Step() {
    NetHooksScope scope(DefaultNetHooks());
    return net.StepFrame(*this) == NetWait::kDone;
  }
  NetMachine net;
  std::vector<std::pair<int, CommandMessage>> inputs;
};

class WizardReturns : public PanelDisplay {
 protected:
  void SetUp() override {
    PanelDisplay::SetUp();
    data_ = std::make_unique<testing_support::ForgedDataCopy>();
    realm_.emplace("realms\\multiplayer\\Multiplayer.cfg", "multiplayer");
    savedSettings_ = g_gameSettings;
    soundScope_ = std::make_unique<SeamScope<CEffectSounds>>(g_effectSounds, sounds_);
    InstallBattle();
    InstallCreatures();
    InstallEffectCreatures();
    ASSERT_TRUE(g_effectManager.ReadEffectsCfg() && g_effectManager.ReadEffectAniCfg());
    ASSERT_EQ(LoadSpells("cfg/spells.cfg", g_spellDefs), 1);
    ASSERT_EQ(ReadCreatureConfig("cfg/creature.cfg", "cfg/hth.cfg", g_creatureTypes), 1);
  }
  void TearDown() override {
    CloseBattleTrace();
    EndBattle();
    g_effectWorld.Install(nullptr);
    UninstallBattle();
    ResetPlayerSlots();
    g_gameSettings = savedSettings_;
    realm_.reset();
    ResetGlobalOptions();
    soundScope_.reset();
    data_.reset();
    PanelDisplay::TearDown();
  }

  // The battle of the forged field loaded for the players, each with the lives, as the game
  // loads it, and running as the current screen (nothing drawn, the computer players idle).
  // A network battle numbers its armies by the players; this machine is the local player's.
  void Load(int gameMode, const std::vector<const char*>& players, int local, int lives) {
    ResetScreenStack();
    g_screenStack[1] = &caller_;
    g_screenCount = 1;
    g_currentScreen = &caller_;
    g_gameMode = gameMode;
    g_networkGame = gameMode == kGameModeLobby ? 1 : 0;
    ResetPlayerSlots();
    for (size_t slot = 0; slot < players.size(); ++slot) {
      g_playerSlots[slot].SetName(players[slot]);
      g_playerSlots[slot].portrait = static_cast<int>(slot);
      g_playerSlots[slot].colour = static_cast<int>(slot);
      g_playerSlots[slot].handicap = 0;
      g_playerSlots[slot].lives = lives;
    }
    g_gameSettings = CGameSettings{};
    g_gameSettings.regionIndex = 1;
    g_gameSettings.mana = 300;
    g_gameSettings.health = 250;
    g_gameSettings.ControlLimit = 30;
    g_gameSettings.lives = lives;
    const int count = static_cast<int>(players.size());
    g_battleSetup = CBattleSetup{1, kReturnSeed, kReturnSeed, count, gameMode == kGameModeLobby ? count : 1, local};
    g_wizardTable.Clear();
    g_activeAI = 0;
    battle_.ClearCellQueue();
    before_ = g_battle;
    loaded_ = true;
    ASSERT_TRUE(LoadBattle(battle_));
    RunAsCurrentScreen(battle_);
    battle_.frameNumber = 0;
    battle_.SetUpPanels();
  }
  void EndBattle() {
    if (!loaded_) return;
    loaded_ = false;
    EndNetBattle();
    g_netSession.Release();
    g_netSession.phase = kNetPhaseNone;
    ClearLoadedBattle(battle_);
    g_wizardTable.Clear();
    g_battle = before_;
    before_ = nullptr;
    g_skipThisFrame = 0;
    g_gameMode = 0;
    g_networkGame = 0;
    g_aiOnlyEnd = 0;
    g_battleSetup = CBattleSetup{};
  }

  void Frames(int n) {
    for (int i = 0; i < n && g_currentScreen == &battle_; ++i) battle_.Update();
  }
  int WizardOf(int army) const { return g_armyTable.armies[army].wizardCreature; }
  CCreature& Creature(int index) { return *g_creatureArray.At(index); }
  // The wizard of the army falls to a blow of the other army.
  void Fell(int army, int by) {
    const int wizard = WizardOf(army);
    ASSERT_GE(wizard, 0) << "army " << army << " has no wizard";
    Creature(wizard).AdjustHealth(-100000, by, nullptr, 1);
    // It leaves the field at once, or mid-step once the step is done.
    ASSERT_FALSE(Creature(wizard).IsAlive());
  }
  // The wizard sites a return may take: the multiplayer sites the map has left, and the sure
  // friendly one, which any wizard takes first.
  static std::vector<CMapPlacement::Item> WizardSitesLeft() {
    std::vector<CMapPlacement::Item> sites;
    for (const auto& entry : g_map.deploymentZones.items) {
      const int kind = entry[placement_word::kKind];
      if (kind == kWizardSiteMultiplayer || (kind == kWizardSiteFriendly && entry[placement_word::kChance] == 100))
        sites.push_back(entry);
    }
    return sites;
  }

  QuietEffectSounds sounds_;
  std::unique_ptr<SeamScope<CEffectSounds>> soundScope_;
  CallerScreen caller_;
  CBattle battle_;
  CBattle* before_ = nullptr;
  bool loaded_ = false;
  CGameSettings savedSettings_;
  std::unique_ptr<testing_support::ForgedDataCopy> data_;
  std::optional<RealmScope> realm_;
};

// A quick battle of three lives: the computer's wizard comes back twice, at a site of its own,
// then where it came last once the map has none left; the third fall is its last, and the
// battle is decided.
TEST_F(WizardReturns, AComputersWizardComesBackUntilItsLivesAreSpent) {
  ASSERT_NO_FATAL_FAILURE(Load(kGameModeQuickBattle, {"Aelwen", "Morgana"}, 0, 3));
  ASSERT_TRUE(StartSinglePlayerNet("Aelwen"));
  ASSERT_EQ(g_armyTable.FindByName("Morgana"), &g_armyTable.armies[1]);
  const CPlayerSlot& morgana = g_playerSlots[1];
  Frames(10);

  const std::vector<CMapPlacement::Item> sites = WizardSitesLeft();
  ASSERT_FALSE(sites.empty()) << "the field keeps no wizard site for a return";
  ASSERT_NO_FATAL_FAILURE(Fell(1, 0));
  const int fellAt = battle_.frameNumber;
  EXPECT_EQ(morgana.deaths, 1);
  EXPECT_EQ(morgana.lives, 2);
  EXPECT_EQ(g_playerSlots[0].kills, 1);
  EXPECT_EQ(battle_.wizardReturnFrames[1], fellAt + kReturnDelay);
  // Her army is still in the battle: it is not over for the one wizard standing.
  EXPECT_EQ(g_aiOnlyEnd, 0);

  Frames(kReturnDelay - 1);
  EXPECT_EQ(WizardOf(1), -1) << "back before her frame";
  Frames(1);
  ASSERT_EQ(battle_.frameNumber, fellAt + kReturnDelay);
  const int wizard = WizardOf(1);
  ASSERT_GE(wizard, 0) << "not back on her frame";
  EXPECT_TRUE(Creature(wizard).IsAlive());
  EXPECT_TRUE(Creature(wizard).IsWizard());
  EXPECT_EQ(Creature(wizard).army, 1);
  EXPECT_EQ(battle_.wizardReturnFrames[1], -1);
  // She took one of the sites left, and stands at it.
  const std::vector<CMapPlacement::Item> left = WizardSitesLeft();
  ASSERT_EQ(left.size() + 1, sites.size());
  const WizardSite& site = g_wizardSites[1];
  int taken = 0;
  for (const auto& entry : sites) {
    const bool stillThere = std::find(left.begin(), left.end(), entry) != left.end();
    if (stillThere) continue;
    ++taken;
    EXPECT_EQ(site.x, entry[placement_word::kX] % g_map.width);
    EXPECT_EQ(site.y, entry[placement_word::kY] % g_map.height);
    EXPECT_EQ(site.level, entry[placement_word::kLevel]);
  }
  EXPECT_EQ(taken, 1);
  EXPECT_LE(std::abs(Creature(wizard).cellX - site.x), 2);
  EXPECT_LE(std::abs(Creature(wizard).cellY - site.y), 2);

  // No site is left for the second return: she comes where she came last, and the program goes
  // on without a word.
  testing_support::BoxRecorder boxes;
  g_map.deploymentZones.items.clear();
  const WizardSite last = site;
  ASSERT_NO_FATAL_FAILURE(Fell(1, 0));
  EXPECT_EQ(morgana.lives, 1);
  Frames(kReturnDelay);
  ASSERT_GE(WizardOf(1), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(g_wizardSites[1].x, last.x);
  EXPECT_EQ(g_wizardSites[1].y, last.y);
  EXPECT_LE(std::abs(Creature(WizardOf(1)).cellX - last.x), 2);

  // Her last life: no return, and with one wizard left the battle is decided.
  ASSERT_NO_FATAL_FAILURE(Fell(1, 0));
  EXPECT_EQ(morgana.lives, 0);
  EXPECT_EQ(morgana.deaths, 3);
  EXPECT_EQ(battle_.wizardReturnFrames[1], -1);
  EXPECT_EQ(g_aiOnlyEnd, 1);
}

// A player's name longer than a wizard's record holds (15 letters): the army bears the
// record's shorter name, and the wizard of the slot still comes back, for the computer's
// player and for the one at this machine.
TEST_F(WizardReturns, AWizardWhosePlayersNameIsLongerThanItsOwnComesBack) {
  ASSERT_NO_FATAL_FAILURE(Load(kGameModeQuickBattle, {"Aelwen of the Fells", "Garrick Ironside"}, 0, 3));
  ASSERT_TRUE(StartSinglePlayerNet("Aelwen of the Fells"));
  Frames(10);
  for (int army : {1, 0}) {
    SCOPED_TRACE(army);
    ASSERT_STRNE(g_armyTable.armies[army].name, g_playerSlots[army].name);
    ASSERT_NO_FATAL_FAILURE(Fell(army, 1 - army));
    EXPECT_EQ(g_playerSlots[army].lives, 2);
    Frames(kReturnDelay);
    ASSERT_GE(WizardOf(army), 0) << "not back";
    EXPECT_TRUE(Creature(WizardOf(army)).IsAlive());
    EXPECT_EQ(Creature(WizardOf(army)).army, army);
  }
  EXPECT_EQ(g_armyTable.localIndex, 0);
}

// The player's own wizard falls: the machine has no local army while it is away; when it comes
// back the army is the player's again, the view goes to it, and the face panel, the select bar
// and the control-limit panel show the new wizard.
TEST_F(WizardReturns, ThePlayersWizardComesBackToItsPanels) {
  ASSERT_NO_FATAL_FAILURE(Load(kGameModeQuickBattle, {"Aelwen", "Morgana"}, 0, 2));
  ASSERT_TRUE(StartSinglePlayerNet("Aelwen"));
  // A pause first: its frames count no battle ticks, so the frame and the tick differ.
  Frames(5);
  battle_.RequestPause();
  Frames(10);
  ASSERT_EQ(battle_.paused, 1);
  battle_.RequestPause();
  Frames(5);
  ASSERT_EQ(battle_.paused, 0);
  ASSERT_NE(battle_.frameNumber, BattleState().gameTick);
  ASSERT_EQ(g_localArmy, 0);
  ASSERT_NO_FATAL_FAILURE(Fell(0, 1));
  EXPECT_EQ(battle_.wizardReturnFrames[0], battle_.frameNumber + kReturnDelay);
  EXPECT_EQ(g_localArmy, -1);
  EXPECT_LE(g_wizardFacePanel.health, 0);
  g_mapView.SetCameraCell(0, 0, 0);

  Frames(kReturnDelay);
  const int wizard = WizardOf(0);
  ASSERT_GE(wizard, 0);
  EXPECT_EQ(g_localArmy, 0);
  EXPECT_EQ(g_wizardFacePanel.Wizard(), wizard);
  EXPECT_EQ(g_wizardFacePanel.health, Creature(wizard).health);
  EXPECT_GT(g_wizardFacePanel.health, 0);
  EXPECT_EQ(g_selectBar.Wizard(), wizard);
  EXPECT_EQ(g_selectBar.popupCount, Creature(wizard).spellCount);
  EXPECT_EQ(g_controlLimitPanel.Limit(), Creature(wizard).aiWords[wizard_words::kControlLimit]);
  EXPECT_EQ(g_mapView.camCellX, g_wizardSites[0].x);
  EXPECT_EQ(g_mapView.camCellY, g_wizardSites[0].y);
  // The player's creatures answer to the player again.
  EXPECT_TRUE(Creature(wizard).IsSelectable());
}

// One network battle on a loopback, played once on each of its two machines (the other machine
// sends its player's commands): P1's wizard falls and comes back, its own machine restores its
// panels, and the two battles run alike, frame for frame.
TEST_F(WizardReturns, BothMachinesOfANetworkBattleBringTheWizardBackAlike) {
  constexpr int kFallFrame = 12, kFrames = kFallFrame + kReturnDelay + 10, kDelay = 2;
  const std::string tracePath = data_->File("trace.txt");
  std::string traces[2];
  for (int machine = 0; machine < 2; ++machine) {
    SCOPED_TRACE("machine " + std::to_string(machine));
    ASSERT_NO_FATAL_FAILURE(Load(kGameModeLobby, {"P0", "P1"}, machine, 2));
    ASSERT_EQ(g_localArmy, machine);
    platform::LoopbackNetwork network;
    OtherMachine other;
    // The host is the first machine.
    StartLoopbackBattle(network,
                        machine == 0 ? std::vector<NetMachine*>{&g_netMachine, &other.net}
                                     : std::vector<NetMachine*>{&other.net, &g_netMachine},
                        kDelay);
    // Each player walks its wizard: the command goes from that player's machine.
    const int wizards[2] = {WizardOf(0), WizardOf(1)};
    const CommandMessage walks[2] = {MakeCellCommand(MSG_CREATURE_WALK, wizards[0], Creature(wizards[0]).cellX + 3,
                                                     Creature(wizards[0]).cellY, Creature(wizards[0]).level),
                                     MakeCellCommand(MSG_CREATURE_WALK, wizards[1], Creature(wizards[1]).cellX,
                                                     Creature(wizards[1]).cellY + 3, Creature(wizards[1]).level)};
    other.inputs = {{3, walks[1 - machine]}};
    OpenBattleTrace(tracePath.c_str());
    for (int frame = 0; frame < kFrames && g_currentScreen == &battle_; ++frame) {
      for (int tries = 0; tries < 1000 && other.net.frame <= frame; ++tries) other.Step();
      ASSERT_GT(other.net.frame, frame) << "the other machine stalled at frame " << frame;
      if (frame == 3) g_netClient.AddMessage(walks[machine]);
      battle_.Update();
      ASSERT_EQ(battle_.frameNumber, frame + 1);
      if (frame == kFallFrame) ASSERT_NO_FATAL_FAILURE(Fell(1, -1));
    }
    CloseBattleTrace();
    ASSERT_EQ(g_currentScreen, &battle_) << "the battle ended";
    EXPECT_FALSE(g_netClient.Failed());
    ASSERT_GE(WizardOf(1), 0) << "P1's wizard is not back";
    EXPECT_EQ(g_playerSlots[1].lives, 1);
    EXPECT_EQ(g_localArmy, machine) << "the machine's own army";
    if (machine == 1) EXPECT_EQ(g_selectBar.Wizard(), WizardOf(1));
    traces[machine] = testing_support::ReadText(tracePath);
    // The machines leave the session before the network goes.
    other.net.session.Release();
    EndBattle();
  }
  EXPECT_NE(traces[0].find("wizard return slot 1 army 1"), std::string::npos) << traces[0];
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
