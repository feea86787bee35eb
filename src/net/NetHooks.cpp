#include "net/NetHooks.h"

#include "core/GameSettings.h"
#include "core/PlayerSlot.h"
#include "net/NetTransport.h"

DEFINE_HOOK_SLOT(INetCommandSink, g_netCommandSink, NeutralNetCommandSink);
DEFINE_HOOK_SLOT(INetBattle, g_netBattleHooks, NeutralNetBattle);
DEFINE_HOOK_SLOT(INetSetupEvents, g_netSetupEvents, NeutralNetSetupEvents);

bool CNetSetupRecords::CheckGameSettings(const uint8_t* settings) const {
  // Refused when the peer limits would change it: a count below 0, more than 21 magic items or
  // 7 talismans of a kind is nothing a set-up screen could have sent.
  CGameSettings record, limited;
  if (!ReadGameSettings(settings, kGameSettingsBytes, record)) return false;
  limited = record;
  LimitPeerGameSettings(limited);
  for (int i = 0; i < kGameSettingsFields; ++i)
    if (*GameSettingsField(record, i) != *GameSettingsField(limited, i)) return false;
  return true;
}

bool CNetSetupRecords::CheckPlayerSlot(const uint8_t* slot) const {
  return CheckPlayerSlotBytes(slot, kPlayerSlotBytes);
}

NetHooks InstalledNetHooks() {
  return NetHooks{g_netCommandSink.Get(), g_netBattleHooks.Get(), g_netSetupEvents.Get()};
}

NetHooks DefaultNetHooks() {
  return NetHooks{g_netCommandSink.Neutral(), g_netBattleHooks.Neutral(), &NetTransportSetupEvents()};
}

void InstallNetHooks(const NetHooks& hooks) {
  g_netCommandSink.Install(hooks.commands);
  g_netBattleHooks.Install(hooks.battle);
  g_netSetupEvents.Install(hooks.setup);
}
