#include "map/MapViewHooks.h"

DEFINE_HOOK_SLOT(IMapViewCreatures, g_mapViewCreatureHooks, NeutralMapViewCreatures);
DEFINE_HOOK_SLOT(IMapViewWorld, g_mapViewWorldHooks, NeutralMapViewWorld);
DEFINE_HOOK_SLOT(IMapViewBattle, g_mapViewBattleHooks, NeutralMapViewBattle);
DEFINE_HOOK_SLOT(IMapCommandSink, g_mapViewCommands, NeutralMapCommandSink);

MapViewHooks InstalledMapViewHooks() {
  return MapViewHooks{g_mapViewCreatureHooks.Get(), g_mapViewWorldHooks.Get(), g_mapViewBattleHooks.Get(),
                      g_mapViewCommands.Get()};
}

MapViewHooks DefaultMapViewHooks() {
  return MapViewHooks{g_mapViewCreatureHooks.Neutral(), g_mapViewWorldHooks.Neutral(), g_mapViewBattleHooks.Neutral(),
                      g_mapViewCommands.Neutral()};
}

void InstallMapViewHooks(const MapViewHooks& hooks) {
  g_mapViewCreatureHooks.Install(hooks.creatures);
  g_mapViewWorldHooks.Install(hooks.world);
  g_mapViewBattleHooks.Install(hooks.battle);
  g_mapViewCommands.Install(hooks.commands);
}
