#pragma once
// Shared by the tests that run a battle as the game runs it: effect sounds that play nothing,
// a screen to stand below the battle on the stack, and the realm a test names for its scope.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/Options.h"
#include "magic/EffectSounds.h"
#include "ui/Screen.h"

// Effects make no sound in the tests.
struct QuietEffectSounds : IEffectSounds {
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
