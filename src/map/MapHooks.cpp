/*
 * Defines the five hook slots, each falling back to its neutral object, and a terrain-animation
 * pointer. MapHooks moves all five slots' objects at once, so MapHooksScope can save what is
 * installed, put its own in and restore the saved set.
 */
#include "map/MapHooks.h"

#include "map/TerrainAnimation.h"

DEFINE_HOOK_SLOT(IMapCreatures, g_mapCreatureHooks, NeutralMapCreatures);
DEFINE_HOOK_SLOT(IMapEffects, g_mapEffectHooks, NeutralMapEffects);
DEFINE_HOOK_SLOT(IMapObjects, g_mapObjectHooks, NeutralMapObjects);
DEFINE_HOOK_SLOT(IMapBattle, g_mapBattleHooks, NeutralMapBattle);
DEFINE_HOOK_SLOT(IMapAI, g_mapAIHooks, NeutralMapAI);

namespace {

// Stays null until SetTerrainAnimation stores one; TerrainAnimation returns it as it is.
ITerrainAnimation* g_terrainAnimation = nullptr;

}  // namespace

MapHooks InstalledMapHooks() {
  return MapHooks{g_mapCreatureHooks.Get(), g_mapEffectHooks.Get(), g_mapObjectHooks.Get(), g_mapBattleHooks.Get(),
                  g_mapAIHooks.Get()};
}

MapHooks DefaultMapHooks() {
  return MapHooks{g_mapCreatureHooks.Neutral(), g_mapEffectHooks.Neutral(), g_mapObjectHooks.Neutral(),
                  g_mapBattleHooks.Neutral(), g_mapAIHooks.Neutral()};
}

void InstallMapHooks(const MapHooks& hooks) {
  g_mapCreatureHooks.Install(hooks.creatures);
  g_mapEffectHooks.Install(hooks.effects);
  g_mapObjectHooks.Install(hooks.objects);
  g_mapBattleHooks.Install(hooks.battle);
  g_mapAIHooks.Install(hooks.ai);
}

ITerrainAnimation* TerrainAnimation() { return g_terrainAnimation; }
void SetTerrainAnimation(ITerrainAnimation* animation) { g_terrainAnimation = animation; }
