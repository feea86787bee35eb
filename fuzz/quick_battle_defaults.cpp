// Feeds arbitrary text, as cfg\QuickBattleSetup.cfg and as the multiplayer realm whose regions
// it may name, to the reader of a quick or multiplayer battle's last settings. Whatever the
// numbers, every tuning field ends inside its slider's range and the region names one of the
// realm's regions or none.
#include <cstdint>

#include "GameDataFuzz.h"
#include "core/GameSettings.h"
#include "frontend/MultiplayerRegions.h"
#include "frontend/QuickBattleDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("quick_battle_defaults", {"cfg", "realms", "realms/multiplayer"});
  fuzz::WriteInputAs({"cfg/QuickBattleSetup.cfg", "realms/multiplayer/Multiplayer.cfg"}, data, size);
  // Ranges as the set-up screens' sliders have them, a field of each kind.
  SettingRange ranges[kGameSettingsTuningFields];
  for (int i = 0; i < kGameSettingsTuningFields; ++i) ranges[i] = {i % 3 == 0 ? 0 : 1, 10 + 20 * i};
  for (QuickBattleSection section : {QuickBattleSection::kSingle, QuickBattleSection::kMultiplayer}) {
    g_gameSettings = CGameSettings{};
    LoadQuickBattleDefaults(section, ranges);
    for (int i = 0; i < kGameSettingsTuningFields; ++i) {
      const int32_t value = *GameSettingsField(g_gameSettings, i + 1);
      fuzz::Expect(value >= ranges[i].minimum && value <= ranges[i].maximum);
    }
    const int32_t region = g_gameSettings.regionIndex;
    fuzz::Expect(region == 0 || (region >= 1 && region <= CountMultiplayerRegions()));
  }
  return 0;
}
