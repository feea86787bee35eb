// How effects move: along a line over the wrapping map, in a thrown arc, falling, and the
// creatures they meet on the way. Positions are map units; the cell follows the position.
#include <cmath>
#include <numbers>

#include "magic/EffectManager.h"
#include "magic/EffectSpells.h"
#include "magic/EffectWorld.h"
#include "map/Map.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"

namespace {

namespace w = effect_word;
namespace s = effect_state;

// Units per tick per tick that pull a thrown effect down (a 32-bit float, as every machine
// computes the arc alike).
constexpr float kGravity = 0.969f;
// Thrown effects step until something happens; a line that never meets its target ends its
// tick after this many steps.
constexpr int kMaxThrownSteps = 1 << 16;

bool IsThrown(int kind) { return kind >= 4 && kind <= 6; }

int MapWidthUnits() { return g_map.width * kUnitsPerTile; }
int MapHeightUnits() { return g_map.height * kUnitsPerTile; }
int TopUnits() { return g_map.levels * kUnitsPerLevel; }

// A float truncated toward zero, kept inside the range of an int.
int TruncateToInt(float value) {
  // A NaN is the only value that compares unequal to itself, so NaN truncates to 0 instead of
  // reaching the cast.
  if (!(value == value)) return 0;
  constexpr float kLimit = 2.0e9f;
  // Values beyond ±2e9 are clamped there, which keeps the cast inside the int range.
  if (value > kLimit) return static_cast<int>(kLimit);
  if (value < -kLimit) return -static_cast<int>(kLimit);
  return static_cast<int>(value);
}

bool SameSubVoxel(const int32_t* kept, int sx, int sy, int sz) {
  return kept[0] == sx && kept[1] == sy && kept[2] == sz;
}

}  // namespace

// Collects the distinct occupants of the effect's own cell and its 26 neighbours into out,
// resetting out.count first. Columns wrap around the map edges, and levels outside the map are
// skipped. At most 27 entries result, one per visited cell.
void CEffect::GatherCreatures(Gathered& out) const {
  out.count = 0;
  if (!g_map.cells) return;
  const int own = params[w::kCreature];
  auto visit = [&](int dx, int dy, int dz) {
    const int level = cellLevel + dz;
    if (level < 0 || level >= g_map.levels) return;
    const int occupant =
        g_map.CellAt(WrapInto(cellX + dx, g_map.width), WrapInto(cellY + dy, g_map.height), level).occupant;
    // Empty cells are skipped, and so is the creature stored in the effect's own creature word, so
    // that creature is never collected.
    if (occupant == kNoLink || occupant == own) return;
    for (int i = 0; i < out.count; ++i)
      if (out.creatures[i] == occupant) return;
    out.creatures[out.count++] = occupant;
  };
  visit(0, 0, 0);
  for (const GridStep& step : kNeighbours26) visit(step.dx, step.dy, step.dz);
}

// Returns the first gathered creature whose shape contains the point, or -1. The point is measured
// from the body's corner with wrapped x and y deltas and from its floor in z. Where bodies
// overlap, gathering order decides the result.
int CEffect::CreatureAtPoint(const Gathered& around, int px, int py, int pz) const {
  IMapCreatures& creatures = *g_mapCreatureHooks;
  for (int i = 0; i < around.count; ++i) {
    CreatureBody body;
    const int c = around.creatures[i];
    if (!creatures.GetBody(c, body) || !body.onMap) continue;
    if (body.shape.Contains(WrappedDelta(px, body.cornerX, MapWidthUnits()),
                            WrappedDelta(py, body.cornerY, MapHeightUnits()), pz - body.floorZ))
      return c;
  }
  return -1;
}

void CEffect::PlaceInCell(int cx, int cy, int level, bool relink) {
  // The effect leaves the old cell's list before its coordinates change, so the unlink uses the
  // cell it was linked to.
  if (relink) UnlinkFromCell(cell);
  cellX = cx;
  cellY = cy;
  cellLevel = level;
  cell = g_map.CellIfInside(cx, cy, level);
  if (relink) LinkToCell(cell);
  // Outside the map the cell is null and terrain type 0 stands in for its terrain.
  terrainType = &TerrainOf(cell ? cell->terrain : 0);
}

void CEffect::MoveToPositionCell(bool relink) {
  // A cell is 32 units across and 16 high, so x=70 gives column 2. Casting z to unsigned turns a
  // negative z into a huge level rather than a negative one.
  const int cx = x >> 5, cy = y >> 5, level = static_cast<int>(static_cast<uint32_t>(z) >> 4);
  // The stored cell pointer is compared as well, so a position whose cell pointer no longer
  // matches is placed again.
  if (cx == cellX && cy == cellY && level == cellLevel && cell == g_map.CellIfInside(cx, cy, level)) return;
  PlaceInCell(cx, cy, level, relink);
}

void CEffect::StartTrajectory(int x0, int y0, int z0, int x1, int y1, int z1) {
  // Setting these words to -1 makes the first step's sub-voxel differ from the stored one, so
  // terrain is always tested on the first step.
  for (int i = s::kSubVoxel; i <= s::kReachedCell + 2; ++i) state[i] = -1;
  stepper.Reset();
  state[s::kTrajectoryStart] = x = x0;
  state[s::kTrajectoryStart + 1] = y = y0;
  state[s::kTrajectoryStart + 2] = z = z0;
  stepper.StartWrappedScaled(x0, y0, z0, x1, y1, z1, &state[s::kDistance], kUnitsPerTile);
  // The effect is placed in its starting cell without touching any cell list.
  MoveToPositionCell(false);
}

int CEffect::TravelRange() const {
  // Kind 57 reaches one tile more than an artifact value. Every other kind reaches its spell's
  // range plus one tile.
  if (kind == 57) return (g_effectWorld->ArtifactValue(10, 0) + 1) * kUnitsPerTile;
  return SpellRecord(params[w::kSpell]).RangeUnits + kUnitsPerTile;
}

int CEffect::Travel(int link) {
  int result = kMotionGoing;
  if (!g_map.cells) return kMotionLeftMap;
  Gathered around;
  // Spell 68 gathers no creatures and, in TravelStep, never tests for them.
  if (params[w::kSpell] != 68) GatherCreatures(around);
  // Thrown kinds step until an outcome ends the tick. Other kinds take their speed word as the
  // step count per tick.
  int budget = IsThrown(kind) ? kMaxThrownSteps : params[w::kSpeed];
  while (budget-- > 0) {
    const int outcome = TravelStep(link, around, result);
    if (outcome >= 0) return outcome;
  }
  // This is kMotionGoing, or kMotionHitCreature when kind 3 passed through a creature.
  return result;
}

// One step along the line: a result ends the tick, -1 goes on.
int CEffect::TravelStep(int link, Gathered& around, int& result) {
  const bool watchCreatures = params[w::kSpell] != 68;
  state[s::kLastPosition] = x;
  state[s::kLastPosition + 1] = y;
  state[s::kLastPosition + 2] = z;
  int px = params[w::kSourceX], py = params[w::kSourceY], pz = params[w::kSourceZ];
  stepper.Step(px, py, pz, state[s::kDistance]);
  // Z is stored before the height test, so a step that leaves through the top or bottom still
  // records where it went.
  params[w::kSourceZ] = pz;
  // Only leaving vertically ends the motion. Horizontal positions wrap around the map instead.
  if (pz < 0 || pz > TopUnits() - 1) return kMotionLeftMap;
  params[w::kSourceX] = x = px = WrapInto(px, MapWidthUnits());
  params[w::kSourceY] = y = py = WrapInto(py, MapHeightUnits());
  z = pz;
  const int nx = px >> 5, ny = py >> 5, nl = pz >> 4;
  state[s::kReachedCell] = nx;
  state[s::kReachedCell + 1] = ny;
  state[s::kReachedCell + 2] = nl;

  if (nx != cellX || ny != cellY || nl != cellLevel) {
    if (nl >= g_map.levels) return kMotionLeftMap;
    state[s::kPreviousCell] = cellX;
    state[s::kPreviousCell + 1] = cellY;
    state[s::kPreviousCell + 2] = cellLevel;
    // The effect moves between cell lists only when link is nonzero.
    PlaceInCell(nx, ny, nl, link != 0);
    // The trail cell is kept adjacent to the current cell. Once it no longer is, the cell just
    // left replaces it.
    if (!CellsAdjacent(nx, ny, nl, state[s::kTrailCell], state[s::kTrailCell + 1], state[s::kTrailCell + 2]))
      for (int i = 0; i < 3; ++i) state[s::kTrailCell + i] = state[s::kPreviousCell + i];
    // Spell 52 strikes the occupant of a marked cell as it enters, before the sealed test.
    if ((cell->state & state_bits::kCreatureMark) && params[w::kSpell] == 52 && cell->occupant != kNoLink) {
      creature = cell->occupant;
      return kMotionHitCreature;
    }
    if (cell->state & state_bits::kSealed) return kMotionBlocked;
    // Creatures are gathered again around the new cell, since the old list only covered the
    // previous neighbourhood.
    if (watchCreatures) GatherCreatures(around);
  }

  // Sub-voxels are 4 units on a side, 8 by 8 across a cell and 4 high. Px=70 gives (70/4)%8 = 1.
  // Terrain is tested only when the step enters a new sub-voxel.
  const int sx = (px / 4) % 8, sy = (py / 4) % 8, sz = (pz / 4) % 4;
  if (!SameSubVoxel(&state[s::kSubVoxel], sx, sy, sz)) {
    state[s::kSubVoxel] = sx;
    state[s::kSubVoxel + 1] = sy;
    state[s::kSubVoxel + 2] = sz;
    if (terrainType->TestVoxel(sx, sy, sz)) {
      // Clearing the target makes DamageTarget strike the cell's terrain rather than a creature.
      params[w::kTarget] = -1;
      if (kind != 35 || !link) return kMotionBlocked;
      // A wall of force breaks what it can and flies on through emptied cells.
      DamageTarget(SpellRecord(params[w::kSpell]).Damage);
      // The wall goes on only if the damage removed the terrain. From then on the cell is treated
      // as empty terrain.
      if (cell->terrain != 0) return kMotionBlocked;
      terrainType = &TerrainOf(0);
    }
  }

  if (watchCreatures) {
    const int hit = CreatureAtPoint(around, px, py, pz);
    if (hit >= 0) {
      creature = hit;
      params[w::kTarget] = hit;
      // Kind 3 passes through creatures, remembering the hit as the tick's result while it flies
      // on.
      if (kind != 3) return kMotionHitCreature;
      result = kMotionHitCreature;
    }
  }

  // Thrown kinds and kind 71 end the tick, still going, once they stand exactly on the wrapped
  // target point.
  if ((IsThrown(kind) || kind == 71) && px == WrapInto(params[w::kTargetX], MapWidthUnits()) &&
      py == WrapInto(params[w::kTargetY], MapHeightUnits()) && pz == params[w::kTargetZ])
    return kMotionGoing;
  // Half the stepper's distance word is compared with the range. Falling blocks and kinds 3 and 71
  // have no range limit.
  if (kind != effect_kind::kFallingBlock && kind != 3 && kind != 71 && TravelRange() < state[s::kDistance] / 2)
    return kMotionOutOfRange;
  return -1;
}

int CEffect::StepBallistic() {
  const int t = ++params[w::kTick];
  const float ft = static_cast<float>(t);
  const float vx = params.Float(w::kVelocityX), vy = params.Float(w::kVelocityY), vz = params.Float(w::kVelocityZ);
  // Height follows z0 + t·vz − g·t²/2. With vz=10 at t=4 that is 40 − 7.752 = 32.248 units above
  // the start.
  const float fz = static_cast<float>(params[w::kStartZ]) + ft * vz - kGravity * ft * ft / 2.0f;
  // The negated test also rejects a NaN height.
  if (!(fz > -1.0f && fz < static_cast<float>(TopUnits()))) return kMotionLeftMap;
  const int tx = TruncateToInt(static_cast<float>(params[w::kStartX]) + ft * vx);
  const int ty = TruncateToInt(static_cast<float>(params[w::kStartY]) + ft * vy);
  const int tz = static_cast<int>(fz);

  // The pitch frame: 0 climbing steeply .. 4 falling steeply.
  const float a = std::atan2(vz - kGravity * ft, std::sqrt(vx * vx + vy * vy));
  // The angle in eighths of pi, rounded, is subtracted from 2 and then clamped. Level flight (a=0)
  // gives 2, and climbing at pi/4 gives 0.
  int pitch = 2 - static_cast<int>(std::floor(0.5f + a * 8.0f / std::numbers::pi_v<float>));
  params[w::kValue] = pitch < 0 ? 0 : pitch > 4 ? 4 : pitch;

  params[w::kTargetX] = WrapInto(tx, MapWidthUnits());
  params[w::kTargetY] = WrapInto(ty, MapHeightUnits());
  params[w::kTargetZ] = tz;
  // Each tick's arc point becomes the target of a straight line from the current position, and
  // Travel(1) walks that line with relinking.
  stepper.StartWrappedScaled(params[w::kSourceX], params[w::kSourceY], params[w::kSourceZ], params[w::kTargetX],
                             params[w::kTargetY], tz, &state[s::kDistance], kUnitsPerTile);
  return Travel(1);
}

int CEffect::Fall() {
  if (!g_map.cells) return kMotionLeftMap;
  Gathered around;
  GatherCreatures(around);
  // The counter grows by one on each call, so a fall moves 0, 1, 2 … units on successive calls.
  // SetSequence resets it when the mode changes.
  const int speed = state[s::kMotionCounter];
  state[s::kMotionCounter] = speed + 1;
  int result = kMotionGoing;
  for (int i = 0; i < speed; ++i) {
    state[s::kLastPosition + 2] = z;
    // The effect falls one unit at a time, and x and y never change, so each unit is tested for
    // terrain and creatures.
    --z;
    params[w::kSourceZ] = z;
    if (z < 0) return kMotionLeftMap;
    const int level = z >> 4;
    if (level != cellLevel) {
      if (level >= g_map.levels) return kMotionLeftMap;
      // On each level change the effect is relinked and creatures are gathered around the new
      // cell.
      PlaceInCell(cellX, cellY, level, true);
      GatherCreatures(around);
    }
    if (terrainType->TestVoxel((x / 4) % 8, (y / 4) % 8, (z / 4) % 4)) {
      params[w::kTarget] = -1;
      return kMotionBlocked;
    }
    const int hit = CreatureAtPoint(around, x, y, z);
    if (hit >= 0) {
      params[w::kTarget] = hit;
      if (kind != 3) return kMotionHitCreature;
      result = kMotionHitCreature;
    }
  }
  return result;
}

void CEffect::FollowCreature(int c) {
  EffectCreature info;
  // Out-of-range creature indices and creatures the world cannot supply leave the effect where it
  // is.
  if (c < 0 || c >= kEffectCreatureCount || !g_effectWorld->GetCreature(c, info)) return;
  x = WrapInto(info.x, MapWidthUnits());
  y = WrapInto(info.y, MapHeightUnits());
  z = info.z;
  params.SetPoint(w::kSourceX, x, y, z);
  // Source and target are both set to the creature's position, so any line drawn from them has
  // zero length.
  params.SetPoint(w::kTargetX, x, y, z);
  MoveToPositionCell(true);
}

void CEffect::FollowCreatureTop(int c) {
  EffectCreature info;
  if (c < 0 || c >= kEffectCreatureCount || !g_effectWorld->GetCreature(c, info)) return;
  // Adding halfWidth to x and y centres the effect on the creature. Z is left unchanged.
  x = WrapInto(info.x + info.halfWidth, MapWidthUnits());
  y = WrapInto(info.y + info.halfWidth, MapHeightUnits());
  MoveToPositionCell(true);
}

void CEffect::FollowCreatureAt(int c, int drop) {
  EffectCreature info;
  if (c < 0 || c >= kEffectCreatureCount || !g_effectWorld->GetCreature(c, info)) return;
  x = WrapInto(info.x + info.halfWidth, MapWidthUnits());
  y = WrapInto(info.y + info.halfWidth, MapHeightUnits());
  const int top = (g_map.levels - 1) * kUnitsPerLevel;
  // The effect stands drop levels below the creature's top. Height 2 with drop 1 puts it one level
  // above info.z. It is clamped to the floor of the top level.
  z = info.z + (info.heightLevels - drop) * kUnitsPerLevel;
  if (z > top) z = top;
  MoveToPositionCell(true);
}
