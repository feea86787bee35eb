#pragma once
// The direct battle the frame benches run, loaded from the forged data's copy into the bench
// window as the program would load it, the filling of its two sides with creatures, and the
// unattended battle of the computer players' benches.

#include <functional>

#include "battle/Battle.h"
#include "battle/BattleSystems.h"
#include "core/BattleLimits.h"
#include "core/GameSettings.h"
#include "core/Main.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "map/Map.h"
#include "net/NetBattle.h"
#include "support/BenchData.h"
#include "support/BenchWindow.h"
#include "ui/Screen.h"

namespace bench_window {

// Loads the direct battle of `setup` and puts it on the screen stack; `beforeLoad` sets what the
// bench wants of the battle once it is built and before it loads. False when it did not load.
inline bool LoadDirectBattle(const CBattleSetup& setup, const std::function<void()>& beforeLoad = {}) {
  EnterForgedDataCopy();
  LoadCreatureTypes();
  InstallBattle();
  ConstructBattle();
  if (beforeLoad) beforeLoad();
  g_gameMode = kGameModeDirect;
  g_battleSetup = setup;
  if (!LoadBattle(*g_battle)) return false;
  PushScreen(g_battle);
  g_skipThisFrame = 1;
  return true;
}

// The creatures in use.
inline int CreaturesInUse() {
  int count = 0;
  g_creatureArray.ForEachInUse([&](const CCreature&) { ++count; });
  return count;
}

// The first creature type of the army other than its wizard's, 1 when it has none.
inline int TroopType(int army) {
  int type = 1;
  g_creatureArray.ForEachInUse([&](const CCreature& c) {
    if (type == 1 && c.army == army && !c.IsWizard()) type = c.typeNumber;
  });
  return type;
}

// Adds creatures to the sides of armies 1 and 2 in turn, each of a type its army has, at a free
// place near its wizard, as deployment places them, until the battle holds `creatures`.
inline void FillTheSides(int creatures) {
  for (int turn = 0; CreaturesInUse() < creatures && turn < 4 * creatures; ++turn) {
    const int army = 1 + turn % 2;
    const CCreature* wizard = g_armyTable.GetWizard(army);
    CCreature* added = g_creatureArray.FindFree();
    if (!wizard || !added) return;
    const int type = TroopType(army);
    CCreature probe;
    probe.type = &g_creatureTypes[type];
    probe.typeNumber = type;
    probe.index = -1;
    int x = wizard->cellX, y = wizard->cellY, level = wizard->level;
    if (!g_map.FindFreePositionNear(-1, probe.MakeMoveQuery(), x, y, level)) continue;
    added->Reset(added->index);
    added->SetPosition(x, y, level, type);
    added->InitFromType(type, army);
  }
}

// The unattended battle ("directAI") the computer players' benches measure, its frames not
// drawn: the options the program starts with (the path-node network among
// them, without which no group decision is ever prepared), the direct battle of map seed 11
// with both sides left to the computer players and no light sources, no tick limit to end it
// while it is measured, and the sides filled up to `creatures`.
struct UnattendedBattle {
  explicit UnattendedBattle(int creatures) {
    LoadForgedOptions();
    window = Open();
    ready = LoadDirectBattle(CBattleSetup{1, 11, 11, 1, 1, 0}, [] {
      g_directAI = 1;
      g_noLightSources = 1;
      g_aiBattleTickLimit = 1 << 30;
    });
    if (ready) FillTheSides(creatures);
  }
  platform::WindowHandle window = nullptr;
  bool ready = false;
};

}  // namespace bench_window
