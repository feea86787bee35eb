#pragma once
// Shared by the tests that run a battle as the game runs it: effect sounds that play nothing,
// a screen to stand below the battle on the stack, the realm a test names for its scope, a
// loaded battle made the running screen, and what it leaves behind cleared.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleUnattendedEnd.h"
#include "battle/Script.h"
#include "battle/ScriptActors.h"
#include "core/Main.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "magic/EffectManager.h"
#include "magic/EffectSounds.h"
#include "magic/ParticleManager.h"
#include "map/Map.h"
#include "map/MapView.h"
#include "ui/Screen.h"

// Effects make no sound in the tests.
struct QuietEffectSounds : CEffectSounds {
  void PlayAt(int, int, int, CSoundInstance**, int) override {}
  void PlaySpellCastSound(int, int, int) override {}
  void UpdateLoopPosition(CSoundInstance*, int, int) override {}
  void PlayUnpositioned(int, CSoundInstance**, int) override {}
};

// The screen below the battle on the stack: it does nothing.
struct CallerScreen : CScreen {
  void Update() override {}
  int OnMessage(platform::WindowHandle, unsigned, uintptr_t, intptr_t) override { return 0; }
};

// The realm's file and name (each kept as it is when null) for the scope; the ones before are
// put back when it ends.
class RealmScope {
 public:
  RealmScope(const char* file, const char* name) {
    std::memcpy(savedFile_, g_realmFile, sizeof savedFile_);
    std::memcpy(savedName_, g_realmName, sizeof savedName_);
    if (file) std::snprintf(g_realmFile, sizeof g_realmFile, "%s", file);
    if (name) std::snprintf(g_realmName, sizeof g_realmName, "%s", name);
  }
  ~RealmScope() {
    std::memcpy(g_realmFile, savedFile_, sizeof savedFile_);
    std::memcpy(g_realmName, savedName_, sizeof savedName_);
  }
  RealmScope(const RealmScope&) = delete;
  RealmScope& operator=(const RealmScope&) = delete;

 private:
  char savedFile_[sizeof g_realmFile] = {}, savedName_[sizeof g_realmName] = {};
};

// The loaded battle becomes the running screen above the caller (stack entry 1), nothing of it
// drawn.
inline void RunAsCurrentScreen(CBattle& battle) {
  g_battle = &battle;
  g_screenStack[2] = &battle;
  g_screenCount = 2;
  g_currentScreen = &battle;
  g_skipThisFrame = 1;
  battle.loaded = 1;
}

// Neither the computers-only end nor an unattended outcome decided, as a battle's enter leaves
// them: a battle left to its computer players leaves its end raised until then.
inline void LowerBattleEnd() {
  g_aiOnlyEnd = 0;
  ResetUnattendedEnd();
}

// The battle's exit, then what a loaded battle leaves behind: the script, the effects and
// particles, the creatures and their animations, the map, the armies with their wizard sites,
// and the screen stack.
inline void ClearLoadedBattle(CBattle& battle) {
  battle.Exit();
  LowerBattleEnd();
  g_script.Clear();
  g_scriptActors.Clear();
  g_effectManager.Reset();
  g_particleManager.Clear();
  g_creatureArray.ReleaseAll();
  for (auto& set : g_creatureTypeAnims) set.reset();
  g_mapView.SetMap(nullptr);
  g_map.Clear();
  g_armyTable.ResetAll();
  ClearWizardSites();
  ResetScreenStack();
}
