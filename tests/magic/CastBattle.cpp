/*
 * Fixture bodies for a cast played as a battle. SetUp puts a frame-counting battle and creature
 * steps that make no choices of their own into the global hooks, then installs the creature effect
 * answers; TearDown undoes these in reverse. Arrange clears the pools and the map and places the
 * wizard. Cast and MayCast aim at a cell's middle. Frame runs one battle frame in a fixed order,
 * and FramesUntil and Walks step frames until a condition holds.
 */
#include "CastBattle.h"

#include "core/Random.h"
#include "creatures/Wizard.h"
#include "forge/TerrainTypes.h"
#include "magic/CreatureEffectAnswers.h"
#include "magic/ParticleManager.h"
#include "magic/SpellCast.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/TileOverlay.h"

namespace magic_test {

// Only panic and strength are refreshed, so a terror's panic still takes hold while no other
// choice of the base steps runs.
void StillCreatures::Refresh(CCreature& creature) {
  creature.UpdatePanic();
  creature.UpdateStrength();
}

void CastBattle::SetUp() {
  CastWorld::SetUp();
  // The scopes live in unique_ptrs so TearDown can release them before CastWorld::TearDown, the
  // reverse of the order they were installed in.
  battleScope_ = std::make_unique<HookScope<ICreatureBattle>>(g_creatureBattle, battle_);
  stepsScope_ = std::make_unique<SeamScope<CCreatureSteps>>(g_creatureSteps, steps_);
  // The creatures' overlays, markers and ranged attacks come from the effects, as in a battle.
  savedEffects_ = g_creatureEffects.Get();
  InstallCreatureEffectAnswers();
}

void CastBattle::TearDown() {
  // Cleared so a watcher set by one test is never called after that test ends.
  watch = nullptr;
  // The scheduler's turn and phases start again with the next battle.
  g_creatureArray.schedulerCursor = g_creatureArray.phase20 = g_creatureArray.phase90 = 0;
  stepsScope_.reset();
  battleScope_.reset();
  g_creatureEffects.Install(savedEffects_);
  CastWorld::TearDown();
}

int CastBattle::Arrange(uint32_t seed) {
  g_battleRandom.Seed(seed);
  g_effectManager.Reset();
  g_particleManager.Clear();
  // Each creature is detached before the pool is released, so it leaves its cells and the map
  // holds no stale occupants.
  g_creatureArray.ForEachInUse([](CCreature& c) { c.Detach(); });
  g_creatureArray.ReleaseAll();
  g_creatureArray.schedulerCursor = g_creatureArray.phase20 = g_creatureArray.phase90 = 0;
  g_tileSpans.Reset();
  for (int level = 0; level < g_map.levels; ++level)
    for (int y = 0; y < g_map.height; ++y)
      for (int x = 0; x < g_map.width; ++x) {
        CMapCell& cell = g_map.CellAt(x, y, level);
        // Clears the two field bits an earlier cast may have left on any cell.
        cell.state &= static_cast<uint16_t>(~(state_bits::kField10 | state_bits::kField20));
        cell.terrain = level > 0 ? 0 : forge::terrain::kGrass;
      }
  frame = battle_.frame = battle_.blows = 0;
  // Mana is kept in 256ths (a spell is paid as ManaCost * 256), so this gives 900 whole points.
  wizard = PlaceWizard(0, 10, 10, 900 * 256);
  C(wizard).aiWords[wizard_words::kControlLimit] = 25;
  SeenByAll(wizard);
  return wizard;
}

bool CastBattle::MayCast(int spell, int caster, int target, int cellX, int cellY) {
  // Cell (10, 10) gives the point (336, 336) at z 2. When there is a target, CastTargetPoint
  // replaces the point with the creature's own.
  int x = cellX * 32 + 16, y = cellY * 32 + 16, z = 2;
  if (target >= 0) CastTargetPoint(target, x, y, z);
  return TestSpellTargetFrom(caster, spell, target, x, y, z) == kTargetValid;
}

void CastBattle::Cast(int spell, int caster, int target, int cellX, int cellY) {
  CSpellCast request;
  request.spell = spell;
  request.caster = caster;
  request.target = target;
  request.mode = 1;
  request.targetX = cellX * 32 + 16;
  request.targetY = cellY * 32 + 16;
  request.targetZ = 2;  // in the grass
  request.Execute();
}

void CastBattle::Frame() {
  ++frame;
  battle_.frame = frame;
  g_creatureArray.ReleaseAnimObjects();
  g_creatureArray.ForEachInUse([](CCreature& c) { c.Update(); });
  g_creatureArray.AdvanceMarkerAnims();
  g_creatureArray.ThinkAll();
  g_creatureArray.ApplyWater();
  for (int i = 0; i < g_effectManager.Count(); ++i)
    if (Effect(i).active) Effect(i).Update();
  g_tileSpans.Tick();
  g_particleManager.Update();
  g_creatureArray.UpdateVisibility();
  if (watch) watch(frame);
}

// The test is checked before every frame and once more after the last. A test that already holds
// runs no frame, and most = 0 only checks it.
bool CastBattle::FramesUntil(int most, const std::function<bool()>& test) {
  for (int n = 0; n < most; ++n) {
    if (test()) return true;
    Frame();
  }
  return test();
}

bool CastBattle::Walks(int creature, int cellX, int cellY, int frames) {
  CCreature& c = C(creature);
  const int fromX = c.cellX, fromY = c.cellY;
  c.WalkTo(cellX, cellY, c.level);
  // The walk order may be taken at once or left pending. If neither happened, the walk was refused
  // and no frame is run.
  if (c.order != ORDER_WALK_TO_POS && c.pendingOrder != ORDER_WALK_TO_POS) return false;
  // Setting out counts as soon as the creature stands in a different cell, before it reaches the
  // goal.
  return FramesUntil(frames, [&] { return c.cellX != fromX || c.cellY != fromY; });
}

int CastBattle::ActiveEffects() {
  int n = 0;
  // The search starts at kReserved, so the markers' records are skipped.
  for (int i = CEffectManager::kReserved; i < g_effectManager.Count(); ++i) n += Effect(i).active ? 1 : 0;
  return n;
}

}  // namespace magic_test
