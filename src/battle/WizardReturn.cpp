// The wizard returns of quick and network battles.
#include "battle/WizardReturn.h"

#include <cstdio>

#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleSystems.h"
#include "battle/BattleTrace.h"
#include "core/GameSettings.h"
#include "core/PlayerSlot.h"
#include "creatures/Armies.h"
#include "creatures/Mapelem.h"
#include "graphics/BattleFacing.h"
#include "map/Map.h"

namespace {
CWizardRedeploy g_ownRedeploy;
}  // namespace
constinit Seam<CWizardRedeploy> g_wizardRedeploy{&g_ownRedeploy};

bool CWizardRedeploy::Redeploy(const char*, int army, int) {
  CArmy* record = g_armyTable.GetArmy(army);
  if (!record) return false;
  // A site of its own while the map has one left; the map's deployment would end the program
  // once none is left, but a battle goes on: the wizard comes back where it came last.
  DeployPos at;
  if (CBattleDeployment(g_map).TakeWizardSiteIfAny(kWizardSiteMultiplayer, army, at))
    g_wizardSites[army] = WizardSite{1, at.x, at.y, at.level};
  const WizardSite& site = g_wizardSites[army];
  if (!site.placed) return false;
  const int creature = BattleSystems().CreateWizard(army, site.x, site.y, site.level);
  if (creature < 0) return false;
  record->SetWizardCreature(creature);
  return true;
}

bool WizardsReturnInThisBattle() {
  return g_networkGame != 0 || g_gameMode == kGameModeLobby || g_gameMode == kGameModeQuickBattle;
}

void CBattle::ScheduleWizardReturn(int slot, int frame) {
  if (slot >= 0 && slot < kWizardReturnSlots) wizardReturnFrames[slot] = frame;
}

void CBattle::ScheduleArmyWizardReturn(int army, int battleTick) {
  // The frame counts on with the tick while the battle runs (a paused frame counts no tick),
  // so the tick is reached that many frames from this one.
  ScheduleWizardReturn(PlayerSlotOfArmy(army), frameNumber + (battleTick - BattleState().gameTick));
}

bool CBattle::WizardReturnPending(int slot) const {
  return slot >= 0 && slot < kWizardReturnSlots && wizardReturnFrames[slot] != kNoWizardReturn &&
         wizardReturnFrames[slot] >= frameNumber;
}

void CBattle::ClearWizardReturns() {
  for (int& frame : wizardReturnFrames) frame = kNoWizardReturn;
}

void CBattle::CheckWizardReturns() {
  if (!WizardsReturnInThisBattle()) return;
  for (int slot = 0; slot < kWizardReturnSlots; ++slot) {
    if (wizardReturnFrames[slot] == kNoWizardReturn || wizardReturnFrames[slot] != frameNumber) continue;
    wizardReturnFrames[slot] = kNoWizardReturn;
    // The army bearing the player's name; else the one the return was scheduled for, by the
    // same mapping: an army's name is its wizard's, which a long player name does not fit whole.
    CArmy* army = g_armyTable.FindByName(g_playerSlots[slot].name);
    if (!army) army = g_armyTable.GetArmy(ArmyOfPlayerSlot(slot));
    if (!army || !g_wizardRedeploy->Redeploy(g_playerSlots[slot].name, army->index, g_battleSetup.mapSeed)) {
      // The wizard stays away after all: its army may have been the last but one.
      RaiseEndFlagsForLastWizard();
      continue;
    }
    char note[96];
    std::snprintf(note, sizeof note, "wizard return slot %d army %d creature %d", slot, army->index,
                  army->wizardCreature);
    WriteBattleTraceNote(note);
    // The player at this machine has its wizard again: the army is local once more (the
    // army's own flag says whose it is here) and the panels take the new wizard.
    if (army->local) {
      g_armyTable.SetActiveArmy(army->index);
      RestoreLocalWizardPanels();
    }
  }
}
