/*
 * Implements the effect test fixtures. FakeWorld answers creature and body queries from its own
 * table, and Place stamps a creature into the map cells it covers. EffectTest::SetUp builds a 64 x
 * 64 map of 8 levels with grass on level 0, clears the effect pool, log and segment pool, then
 * installs scopes that route the map, world, sound and battle hooks to the fakes. TearDown drops
 * those scopes before clearing the map. LoadForgedEffectTables reads the tables once per process.
 */
#include "MagicTestSupport.h"

#include "core/Options.h"
#include "forge/TerrainTypes.h"
#include "magic/EffectLog.h"
#include "magic/ParticleManager.h"
#include "map/MapUnits.h"
#include "map/SegmentPool.h"
#include "map/TileOverlay.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/TestSupport.h"

namespace magic_test {

bool FakeWorld::GetCreature(int c, EffectCreature& out) {
  auto it = creatures.find(c);
  if (it == creatures.end()) return false;
  out = it->second;
  return true;
}

// The body's corner is the placed cell in world units (cell times 32) and its floor is level times
// 16; a footprint of 2 sets the shape's wide flag.
bool FakeWorld::GetBody(int c, CreatureBody& out) {
  auto it = creatures.find(c);
  if (it == creatures.end()) return false;
  out.onMap = true;
  out.cornerX = it->second.x;
  out.cornerY = it->second.y;
  out.floorZ = it->second.z;
  out.shape.Init(it->second.heightLevels, it->second.footprint == 2);
  return true;
}

// Calling Place again for the same creature overwrites its record. Cells outside the map are
// skipped. For example, footprint 2 and height 1 at (5, 5, 1) marks cells (5, 5), (6, 5), (5, 6)
// and (6, 6) on level 1.
EffectCreature& FakeWorld::Place(int c, int cellX, int cellY, int level, int footprint, int height) {
  EffectCreature& info = creatures[c];
  info.cellX = info.routeX = cellX;
  info.cellY = info.routeY = cellY;
  info.level = info.routeLevel = level;
  info.x = cellX * 32;
  info.y = cellY * 32;
  info.z = level * 16;
  info.footprint = footprint;
  info.halfWidth = 16 * footprint;
  info.heightLevels = height;
  info.health = 10;
  info.army = 0;
  for (int dy = 0; dy < footprint; ++dy)
    for (int dx = 0; dx < footprint; ++dx)
      for (int dz = 0; dz < height; ++dz)
        if (CMapCell* cell = g_map.CellIfInside(cellX + dx, cellY + dy, level + dz))
          cell->occupant = static_cast<uint16_t>(c);
  return info;
}

void EffectTest::SetUp() {
  std::vector<uint8_t> file = forge::TerrainFileBytes(forge::ForgedTerrainTypes());
  // The first 16 bytes of the forged file are skipped; only the rest goes to Assign.
  ASSERT_TRUE(g_terrainTypes.Assign(file.data() + 16, file.size() - 16));
  ASSERT_EQ(g_map.Create(64, 64, 8, 1, 1), 1);
  g_map.waterLevel = 0;
  g_tileSpans.Reset();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) Set(x, y, 0, forge::terrain::kGrass);
  CParticle::SetWorldSize(64 * 32, 64 * 32, 8 * 16);
  manager.Reset();
  g_effectLog.Clear();
  g_segmentPool.Clear();  // no beam of an earlier test lingers in this one's pictures
  MapHooks hooks = DefaultMapHooks();
  hooks.creatures = &world;
  hooks.effects = &effectHooks;
  mapScope = std::make_unique<MapHooksScope>(hooks);
  worldScope = std::make_unique<HookScope<IEffectWorld>>(g_effectWorld, world);
  soundScope = std::make_unique<SeamScope<CEffectSounds>>(g_effectSounds, sounds);
  battleScope = std::make_unique<HookScope<IEffectBattle>>(g_effectBattle, battle);
}

// The scopes are released in the reverse of the order SetUp made them.
void EffectTest::TearDown() {
  manager.Reset();
  g_particleManager.Clear();
  g_netEffectsLog = 0;
  battleScope.reset();
  soundScope.reset();
  worldScope.reset();
  mapScope.reset();
  g_map.Clear();
  g_tileSpans.Free();
  g_terrainTypes.Clear();
}

void EffectTest::Set(int x, int y, int level, int type) {
  g_map.CellAt(x, y, level).terrain = static_cast<uint16_t>(type);
}

CEffect* EffectTest::Start(int kind, const CEffectParams& block) {
  CEffect* effect = manager.AllocateEffect();
  if (effect) effect->Activate(kind, block);
  return effect;
}

CEffect* EffectTest::StartAs(int kind, const CEffectParams& block) {
  // Kind 15's set-up is what runs; the kind is changed only after activation.
  CEffect* effect = Start(15, block);
  if (effect) effect->kind = kind;
  return effect;
}

CEffectParams EffectTest::At(int x, int y, int z) {
  CEffectParams block;
  block.SetPoint(effect_word::kSourceX, x, y, z);
  block.SetPoint(effect_word::kTargetX, x, y, z);
  return block;
}

bool LoadForgedEffectTables() {
  // The value is -1 before any attempt, 0 after a failure and 1 after success, so a failed load is
  // never retried.
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  const std::string previous = platform::CurrentDirectory();
  platform::ChangeDirectory(testing_support::ForgedDataDir());
  platform::FlushProfileCache();
  loaded = g_effectManager.ReadEffectsCfg() && g_effectManager.ReadEffectAniCfg() ? 1 : 0;
  platform::ChangeDirectory(previous);
  return loaded == 1;
}

}  // namespace magic_test
