/*
 * Sets up and looks up the battle's armies: a default set-up of a human army 0 and a computer army
 * 1 with cleared wizard sites, counts and the local name, and the link between armies and player
 * slots. An army's slot is found first by matching names, then by seat order in a network game,
 * else by equal index.
 */
#include "battle/BattleArmies.h"

#include <cstdio>
#include <cstring>

#include "core/GameSettings.h"
#include "core/PlayerSlot.h"

WizardSite g_wizardSites[kArmyCount];

namespace {

void Name(CArmy& army, const char* name) { std::snprintf(army.name, sizeof army.name, "%s", name); }

// The n-th slot a player sits in, -1 when fewer sit.
int NthSeatedSlot(int n) {
  for (int slot = 0; slot < kPlayerSlotCount; ++slot)
    if (!g_playerSlots[slot].IsEmpty() && n-- == 0) return slot;
  return -1;
}

}  // namespace

void ClearWizardSites() {
  for (WizardSite& site : g_wizardSites) site = WizardSite{};
}

bool SetUpDefaultArmies() {
  g_armyTable.ResetAll();
  ClearWizardSites();
  CArmy& player = g_armyTable.armies[0];
  Name(player, kDefaultPlayerWizardName);
  player.inUse = 1;
  player.human = 1;
  player.colour = 0;
  CArmy& enemy = g_armyTable.armies[1];
  Name(enemy, "secondAI");
  enemy.inUse = 1;
  enemy.colour = 1;
  player.SetAlliance(1, 0);
  g_armyTable.SetActiveArmy(0);
  return true;
}

int ActiveArmyCount() {
  int count = 0;
  for (const CArmy& army : g_armyTable.armies) count += army.inUse != 0;
  return count;
}

const char* LocalPlayerName() {
  const CArmy* local = g_armyTable.GetArmy(g_localArmy);
  return local && local->name[0] ? local->name : kDefaultPlayerWizardName;
}

int PlayerSlotOfArmy(int army) {
  const CArmy* record = g_armyTable.GetArmy(army);
  if (!record) return -1;
  for (int slot = 0; slot < kPlayerSlotCount; ++slot) {
    const CPlayerSlot& player = g_playerSlots[slot];
    // An army with an empty name never matches by name and falls to the rules below.
    if (!player.IsEmpty() && record->name[0] && std::strcmp(player.name, record->name) == 0) return slot;
  }
  if (g_networkGame) return NthSeatedSlot(army);
  return army < kPlayerSlotCount && !g_playerSlots[army].IsEmpty() ? army : -1;
}

int ArmyOfPlayerSlot(int slot) {
  if (slot < 0 || slot >= kPlayerSlotCount) return -1;
  for (const CArmy& army : g_armyTable.armies)
    if (army.inUse && PlayerSlotOfArmy(army.index) == slot) return army.index;
  return -1;
}

void ClearPlayerSlotFigures() {
  for (CPlayerSlot& player : g_playerSlots) player.kills = player.deaths = player.score = 0;
}
