#include "game/ScriptedBattleActions.h"

#include <climits>

#include "battle/Battle.h"
#include "battle/Script.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"
#include "map/MapCommands.h"
#include "map/MapUnits.h"
#include "map/MapViewHooks.h"
#include "net/NetMachine.h"

namespace {

constexpr int kFellingBlow = 100000;
// The countdown places a portal is made of: opened where the script says, then counting.
constexpr int kPortalKinds[] = {62, 65};

bool BattleRunning() { return g_battle && g_battle->loaded; }

bool LivingWizard(const CCreature* wizard) { return wizard && wizard->inUse && wizard->IsAlive(); }

// The army a script names: a number, the local player's, or the first other whose wizard still
// stands (a player sends the army at an enemy wizard on the map, never at one fallen already).
int ArmyNamed(int army) {
  if (army == kScriptOwnArmy) return g_localArmy;
  if (army != kScriptOtherArmy) return army;
  for (int other = 0; other < kArmyCount; ++other)
    if (other != g_localArmy && LivingWizard(g_armyTable.GetWizard(other))) return other;
  return -1;
}

CCreature* WizardNamed(int army) {
  CCreature* wizard = g_armyTable.GetWizard(ArmyNamed(army));
  return LivingWizard(wizard) ? wizard : nullptr;
}

bool IsPortal(const CEffect& effect) {
  for (int kind : kPortalKinds)
    if (effect.active && effect.kind == kind) return true;
  return false;
}

// The open portal nearest to a creature, null for none. One the creature already stands on has
// not taken it (another army's way out): the player sends it on to the next.
const CEffect* NearestPortal(const CCreature& to) {
  const CEffect* nearest = nullptr;
  int best = INT_MAX;
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || !IsPortal(*effect)) continue;
    if (effect->cellX == to.cellX && effect->cellY == to.cellY && effect->cellLevel == to.level) continue;
    const int distance =
        MapWrappedDistance(to.cellX, to.cellY, to.level, effect->cellX, effect->cellY, effect->cellLevel);
    if (distance < best) {
      best = distance;
      nearest = effect;
    }
  }
  return nearest;
}

// A creature of the army a player could select and send, its wizard aside.
bool Commandable(const CCreature& creature, int army) {
  return creature.inUse && creature.IsAlive() && creature.army == army && !creature.IsWizard() &&
         creature.typeNumber != creature_kind::kStatic && creature.typeNumber != creature_kind::kUnseen;
}

}  // namespace

// What the effects do when a battle is decided: the player's victory or the loss of its
// wizard; the battle's end countdown takes it from there.
void EndRunningBattle(bool won) {
  if (!BattleRunning()) return;
  if (won)
    g_battle->victoryReached = 1;
  else
    g_battle->wizardLostByEffect = 1;
}

// The local player's wizard falls as to any other blow: its own death decides the battle.
void SlayLocalWizard() {
  if (!BattleRunning()) return;
  if (CCreature* wizard = WizardNamed(kScriptOwnArmy)) wizard->AdjustHealth(-kFellingBlow, -1, nullptr, 1);
}

// The blow takes the road every creature's blow takes (its shields, its bookkeeping of kills,
// its army falling with it, the script hearing of its death).
void StrikeArmyWizard(int army) {
  if (!BattleRunning()) return;
  CCreature* wizard = WizardNamed(army);
  if (wizard && wizard->army != g_localArmy) wizard->TakeDamage(kFellingBlow, g_localArmy, -1, -1);
}

// The orders below are this machine's player's commands: they run on every machine alike, and
// a network battle runs them only for the player's own army.
void OrderWizardWalk(int army, int dx, int dy) {
  if (!BattleRunning()) return;
  const CCreature* wizard = WizardNamed(army);
  if (!wizard) return;
  g_netClient.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, wizard->index, CWrapCoord::WrapX(wizard->cellX + dx),
                                         CWrapCoord::WrapY(wizard->cellY + dy), wizard->level));
}

void OrderWizardToPortal(int army) {
  if (!BattleRunning()) return;
  const CCreature* wizard = WizardNamed(army);
  const CEffect* portal = wizard ? NearestPortal(*wizard) : nullptr;
  if (!portal) return;
  g_netClient.AddMessage(
      MakeCellCommand(MSG_CREATURE_WALK, wizard->index, portal->cellX, portal->cellY, portal->cellLevel));
}

void OrderWizardToPlace(int army, const char* place) {
  if (!BattleRunning()) return;
  const CCreature* wizard = WizardNamed(army);
  int x, y, level;
  CellPos goal;
  if (!wizard || !GetAreaCentreByName(place, x, y, level) ||
      !g_mapViewCreatureHooks->FindFormationCell(wizard->index, x, y, level, goal))
    return;
  g_netClient.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, wizard->index, goal.x, goal.y, goal.z));
}

void OrderAttackOnWizard(int army, int target) {
  if (!BattleRunning()) return;
  const int own = ArmyNamed(army);
  const CCreature* wizard = WizardNamed(target);
  if (own < 0 || !wizard || wizard->army == own) return;
  for (const CCreature& creature : g_creatureArray.records)
    if (Commandable(creature, own))
      g_netClient.AddMessage(MakeCreatureCommand(MSG_CREATURE_ATTACK, creature.index, wizard->index));
}

void OrderArmyToPlace(int army, const char* place) {
  if (!BattleRunning()) return;
  const int own = ArmyNamed(army);
  int x, y, level;
  if (own < 0 || !GetAreaCentreByName(place, x, y, level)) return;
  for (const CCreature& creature : g_creatureArray.records) {
    CellPos goal;
    if (Commandable(creature, own) && g_mapViewCreatureHooks->FindFormationCell(creature.index, x, y, level, goal))
      g_netClient.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, creature.index, goal.x, goal.y, goal.z));
  }
}

ArmyCensus CountArmyInPlace(int army, const char* place) {
  ArmyCensus census;
  if (!BattleRunning()) return census;
  const int own = ArmyNamed(army);
  for (const CCreature& creature : g_creatureArray.records) {
    if (!Commandable(creature, own)) continue;
    ++census.living;
    if (!g_script.IsCreatureInNamedArea(place, creature.index)) continue;
    ++census.inPlace;
    if (creature.heldKind != 0) ++census.heldInPlace;
    if (creature.health < creature.GetMaxHealth()) ++census.woundedInPlace;
  }
  return census;
}
