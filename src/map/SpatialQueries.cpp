// Where a creature may stand, whether it can get somewhere in a straight or greedy way, and
// where a free place near a cell is. Positions are cells; x and y wrap.
#include <algorithm>
#include <cmath>

#include "core/SeededDraws.h"
#include "map/LineStepper.h"
#include "map/Map.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"

namespace {

// Kind set on each object that RegenerateManaSprites places.
constexpr int kManaSpriteKind = 19;

using Cell3 = CellPos;

// Only x and y wrap; callers check z against the level range themselves.
Cell3 Wrapped(int x, int y, int z) { return {CWrapCoord::WrapX(x), CWrapCoord::WrapY(y), z}; }

int Distance(const Cell3& a, const Cell3& b) { return MapWrappedDistance(a.x, a.y, a.z, b.x, b.y, b.z); }

// Asks CanStepBetween and discards the step kind and support it reports.
bool Step(const CMap& map, const Cell3& from, const Cell3& to, const CMoveQuery& query) {
  int kind, support = -1;
  return map.CanStepBetween(from.x, from.y, from.z, to.x, to.y, to.z, query, &kind, &support) != 0;
}

}  // namespace

// Moves one of 26 neighbour cells at a time, taking the nearest allowed neighbour that is strictly
// nearer the goal; among ties the first in kNeighbours26 order wins. Returns 1 on reaching the
// goal and 0 when no neighbour qualifies.
int CMap::GreedyWalk(int x0, int y0, int z0, int x1, int y1, int z1, const CMoveQuery& query) const {
  if (!cells) return 0;
  const Cell3 goal = Wrapped(x1, y1, z1);
  Cell3 current = Wrapped(x0, y0, z0), previous{-1, -1, -1};
  int best = Distance(current, goal);
  // Every step brings the walk strictly nearer, so it ends.
  while (!(current == goal)) {
    bool found = false;
    Cell3 candidate{};
    for (const GridStep& step : kNeighbours26) {
      Cell3 next = Wrapped(current.x + step.dx, current.y + step.dy, current.z + step.dz);
      if (next.z < 0 || next.z >= levels || next == previous) continue;
      int d = Distance(next, goal);
      // best carries over from the last step, so it always holds the current cell's distance when
      // a new step begins.
      if (d >= best) continue;
      bool allowed = Step(*this, current, next, query);
      // A flyer whose level step into the goal fails may hop up one level and come down into it.
      if (!allowed && query.flying && next.z == current.z && next == goal) {
        Cell3 up{current.x, current.y, current.z + 1};
        allowed = up.z < levels && Step(*this, current, up, query) && Step(*this, up, goal, query);
      }
      if (allowed) {
        candidate = next;
        best = d;
        found = true;
      }
    }
    if (!found) return 0;
    previous = current;
    current = candidate;
  }
  return 1;
}

// Returns 1 when the goal level was lowered and 0 otherwise, even when the goal is then moved to a
// neighbour or stays where no creature fits.
int CMap::AdjustRouteGoal(const CMoveQuery& query, int& x, int& y, int& level) const {
  if (!cells) return 0;
  x = CWrapCoord::WrapX(x);
  y = CWrapCoord::WrapY(y);
  int lowered = 0;
  // For a non-flyer above an empty cell: from level 4, with levels 4 and 3 empty and terrain at 2,
  // the goal ends at level 2. If every cell is empty, it stops at level 1.
  if (!query.flying && level > 0 && level < levels && CellAt(x, y, level).terrain == 0) {
    // Down to the first cell with terrain, never below level 1.
    while (level > 1) {
      --level;
      lowered = 1;
      if (CellAt(x, y, level).terrain != 0) break;
    }
  }
  // With waterLevel 5 and height 2, a swimmer's underwater goal becomes level 3.
  if (query.movementKind == kMovementSwimmer && level < waterLevel) level = waterLevel - query.height;
  if (CanOccupy(x, y, level, query)) return lowered;
  const CMoveQuery walker = CMoveQuery::MinimalWalker();
  // When a minimal walker fits at the goal, a replacement neighbour must also be reachable from it
  // by that walker; otherwise any occupiable neighbour will do.
  const bool walkerFits = CanOccupy(x, y, level, walker) != 0;
  const Cell3 goal{x, y, level};
  // The first occupiable neighbour in kNeighbours26 order is taken. If there is none, the goal
  // keeps its wrapped and adjusted place.
  for (const GridStep& step : kNeighbours26) {
    Cell3 next = Wrapped(x + step.dx, y + step.dy, level + step.dz);
    if (next.z < 0 || next.z >= levels) continue;
    if (walkerFits && !Step(*this, goal, next, walker)) continue;
    if (CanOccupy(next.x, next.y, next.z, query)) {
      x = next.x;
      y = next.y;
      level = next.z;
      break;
    }
  }
  return lowered;
}

namespace {

// The places of ring n around (x, y) for one i: (x +- n, y +- i) and (x +- i, y +- n).
int RingCandidates(int x, int y, int n, int i, Cell3* out) {
  int count = 0;
  auto add = [&](int cx, int cy) {
    // The two forms overlap when i is 0 or n. With n 1 and i 0 only four places result, and with n
    // and i both 1 only the four corners; otherwise there are up to eight. z is left 0 for the
    // caller to replace.
    for (int k = 0; k < count; ++k)
      if (out[k].x == cx && out[k].y == cy) return;
    out[count++] = {cx, cy, 0};
  };
  for (int sx : {1, -1})
    for (int sy : {1, -1}) {
      add(x + sx * n, y + sy * i);
      add(x + sy * i, y + sx * n);
    }
  return count;
}

}  // namespace

// Tries rings 0 up to min(rings, kFreePlaceRings) around the start, each ring's places in seeded
// random order. Returns 1 and writes the first accepted place, or 0 with the inputs untouched.
int CMap::FindFreePositionNear(int creature, const CMoveQuery& query, int& x, int& y, int& level, int rings) const {
  if (!cells) return 0;
  // The order of the candidates depends only on the start cell, so every machine of a
  // network battle finds the same place.
  const int startX = CWrapCoord::WrapX(x), startY = CWrapCoord::WrapY(y);
  // The draws of a generator seeded from the start cell, without filling its whole state for
  // the few words a search takes.
  CSeededDraws random(static_cast<uint32_t>(startX + startY * width + level * cellsPerLevel));
  bool remembered = false;
  Cell3 rememberedPlace{};
  for (int n = 0; n <= std::min(rings, kFreePlaceRings); ++n) {
    for (int i = 0; i <= n; ++i) {
      Cell3 candidates[8];
      int left = n == 0 ? (candidates[0] = {startX, startY, 0}, 1) : RingCandidates(startX, startY, n, i, candidates);
      while (left > 0) {
        // Swap-removal of the pick draws each candidate once, in random order.
        int pick = static_cast<int>((random.Next() & 0x7FFFFFFF) % static_cast<uint32_t>(left));
        Cell3 place = Wrapped(candidates[pick].x, candidates[pick].y, level);
        candidates[pick] = candidates[--left];
        bool qualifies = false, accepted = false;
        // False means no level within three of the wanted one avoids water, so the place is
        // skipped.
        if (!PlaceFreeSpot(creature, query, place, qualifies, accepted)) continue;
        // Once a place that qualifies but is taken has been remembered, a later accepted place
        // must also be greedily walkable from it.
        if (accepted && (!remembered || GreedyWalk(rememberedPlace.x, rememberedPlace.y, rememberedPlace.z, place.x,
                                                   place.y, place.z, query))) {
          x = place.x;
          y = place.y;
          level = place.z;
          return 1;
        }
        if (qualifies && !accepted && !remembered) {
          remembered = true;
          rememberedPlace = place;
        }
      }
      if (n == 0) break;
    }
  }
  return 0;
}

bool CMap::PlaceFreeSpot(int creature, const CMoveQuery& query, CellPos& place, bool& qualifies, bool& accepted) const {
  // A level near the wanted one that the water allows.
  int chosen = -1;
  // From level 3 the order tried is 3, 4, 2, 5, 1, 6, 0; each count tries up before down.
  for (int count = 0; count <= 3 && chosen < 0; ++count) {
    int up = place.z + count, down = place.z - count;
    if (up < levels && !IsBlockedByWater(place.x, place.y, up, query))
      chosen = up;
    else if (down >= 0 && !IsBlockedByWater(place.x, place.y, down, query))
      chosen = down;
  }
  if (chosen < 0) return false;
  place.z = chosen;
  // Flyers and underwater swimmers need only room and no water block at the chosen level.
  if (query.flying || (query.movementKind == kMovementSwimmer && place.z < waterLevel)) {
    qualifies = HasRoomAt(place.x, place.y, place.z, query) && !IsBlockedByWater(place.x, place.y, place.z, query);
  } else {
    // Others sink level by level while nothing supports them and the level below has room and no
    // water block.
    while (!FindGroundSupport(place.x, place.y, place.z, query) && place.z >= 1 &&
           HasRoomAt(place.x, place.y, place.z - 1, query) && !IsBlockedByWater(place.x, place.y, place.z - 1, query))
      --place.z;
    qualifies = FindGroundSupport(place.x, place.y, place.z, query) && HasRoomAt(place.x, place.y, place.z, query) &&
                !IsBlockedByWater(place.x, place.y, place.z, query);
  }
  // Accepted adds the check that this particular creature has room there.
  accepted = qualifies && HasRoomForCreature(place.x, place.y, place.z, creature, query);
  return true;
}

// Follows the line one cell at a time, requiring every step to pass CanStepBetween.
int CMap::TraceReach(int x0, int y0, int z0, int x1, int y1, int z1, const CMoveQuery& query) const {
  if (!cells) return 0;
  CLineStepper stepper;
  int32_t length;
  Cell3 at = Wrapped(x0, y0, z0);
  const Cell3 end = Wrapped(x1, y1, z1);
  stepper.StartWrapped(at.x, at.y, at.z, end.x, end.y, end.z, &length);
  // MajorSteps plus two bounds the walk, so a line that never lands exactly on the end fails
  // instead of looping.
  for (int steps = stepper.MajorSteps() + 2; !(at == end); --steps) {
    if (steps <= 0) return 0;
    Cell3 next = at;
    stepper.Step(next.x, next.y, next.z, length);
    next = Wrapped(next.x, next.y, next.z);
    if (next.z < 0 || next.z >= levels || !Step(*this, at, next, query)) return 0;
    at = next;
  }
  return 1;
}

int CMap::TraceStepLine(const CLineMoveParams& params, const CMoveQuery& query, int& x, int& y, int& level,
                        int* stepKind) const {
  if (!cells) return 0;
  const Cell3 at = Wrapped(x, y, level), target = Wrapped(params.targetX, params.targetY, params.targetLevel);
  // Standing on the target already counts as no step.
  if (at == target) return 0;
  CLineStepper stepper;
  int32_t length;
  stepper.StartWrapped(at.x, at.y, at.z, target.x, target.y, target.z, &length);
  Cell3 next = at;
  stepper.Step(next.x, next.y, next.z, length);
  next = Wrapped(next.x, next.y, next.z);
  int kind, support = -1;
  if (next.z < 0 || next.z >= levels ||
      !CanStepBetween(at.x, at.y, at.z, next.x, next.y, next.z, query, &kind, &support))
    return 0;
  x = next.x;
  y = next.y;
  level = next.z;
  // On success the single step's kind is written when asked for.
  if (stepKind) *stepKind = kind;
  return 1;
}

// Checks range and direction, then looks for an open line from the creature to any cell of the
// target's footprint. It writes the first step along the first such line and returns 1.
int CMap::FindAttackPosition(int creature, int target, int range, int dirX, int dirY, int dirZ, int& outX, int& outY,
                             int& outLevel) const {
  IMapCreatures& creatures = *g_mapCreatureHooks;
  CreaturePlace me, them;
  CMoveQuery query;
  if (!cells || !creatures.GetPlace(creature, me) || !creatures.GetPlace(target, them) ||
      !creatures.GetMoveQuery(creature, query))
    return 0;
  if (me.x == them.x && me.y == them.y && me.level == them.level) return 0;
  // From the centre of one footprint to the centre of the other, in units.
  const int64_t dx = WrappedDelta(32 * them.x + 16 * them.size, 32 * me.x + 16 * me.size, width * kUnitsPerTile);
  const int64_t dy = WrappedDelta(32 * them.y + 16 * them.size, 32 * me.y + 16 * me.size, height * kUnitsPerTile);
  const int64_t dz = (16 * them.level + 8 * them.height) - (16 * me.level + 8 * me.height);
  const int64_t dd = dx * dx + dy * dy + dz * dz,
                vv = int64_t{dirX} * dirX + int64_t{dirY} * dirY + int64_t{dirZ} * dirZ;
  const int64_t dv = dx * dirX + dy * dirY + dz * dirZ;
  // dd>>10 is the squared distance in whole cells: 96 units gives 9216>>10 = 9, which passes range
  // 3. A negative dv means the target lies behind the direction.
  if (int64_t{range} * range < (dd >> 10) || dv < 0) return 0;
  // Within 60 degrees of the direction.
  if (static_cast<double>(4 * dv) * static_cast<double>(dv) < static_cast<double>(vv) * static_cast<double>(dd))
    return 0;

  const Cell3 from = Wrapped(me.x, me.y, me.level);
  // Aims are tried level by level from the target's floor, then by row and column of its
  // footprint.
  for (int level = them.level; level < them.level + them.height && level < levels; ++level) {
    for (int fy = 0; fy < them.size; ++fy) {
      for (int fx = 0; fx < them.size; ++fx) {
        Cell3 aim = Wrapped(them.x + fx, them.y + fy, level);
        Cell3 first;
        if (!OpenLineTowards(from, aim, first)) continue;
        // The first step of the approach along the line.
        if (first.z < 0 || first.z >= levels || !Step(*this, from, first, query)) continue;
        outX = first.x;
        outY = first.y;
        outLevel = first.z;
        return 1;
      }
    }
  }
  return 0;
}

// first is the cell one step along the line. The result is false when from equals aim, because
// then no step is taken.
bool CMap::OpenLineTowards(const CellPos& from, const CellPos& aim, CellPos& first) const {
  CLineStepper stepper;
  int32_t length;
  stepper.StartWrapped(from.x, from.y, from.z, aim.x, aim.y, aim.z, &length);
  Cell3 at = from;
  bool firstTaken = false;
  for (int steps = stepper.MajorSteps() + 2; !(at.x == aim.x && at.y == aim.y && at.z == aim.z); --steps) {
    if (steps <= 0) return false;
    stepper.Step(at.x, at.y, at.z, length);
    at = Wrapped(at.x, at.y, at.z);
    if (!firstTaken) {
      first = at;
      firstTaken = true;
    }
    // Cells outside the map give null and never stop the line.
    const CMapCell* cell = CellIfInside(at.x, at.y, at.z);
    // Open water, not part of a structure, stops the approach.
    if (cell && cell->terrain != 0 && TerrainOf(*cell).IsLiquid() && !(cell->state & state_bits::kOpenDoorway))
      return false;
  }
  return firstTaken;
}

// Finds the topmost solid cell at or below z, in units, and clamps groundZ so it never rises above
// z.
bool CMap::GroundUnder(int x, int y, int z, int& groundZ) const {
  if (!cells || z < 0) return false;
  const int tileX = CWrapCoord::WrapUnitsX(x) / kUnitsPerTile, tileY = CWrapCoord::WrapUnitsY(y) / kUnitsPerTile;
  for (int level = std::min(z / kUnitsPerLevel, levels - 1); level >= 0; --level) {
    const CMapCell& cell = CellAt(tileX, tileY, level);
    // An open doorway and a type without volume let it fall through to what lies below.
    if (cell.terrain == 0 || cell.IsOpenDoorway() || TerrainOf(cell).kind == kKindNoVolume) continue;
    groundZ = std::min(z, level * kUnitsPerLevel + TerrainOf(cell).groundHeight);
    return true;
  }
  return false;
}

// Tests one point in units. Below the map counts as solid and above it as open; deep water counts
// as solid, then creature bodies, then the terrain's voxels.
int CMap::PointHitsSolid(int x, int y, int z) const {
  if (!cells) return 0;
  if (z < 0) return 1;  // the ground under the map
  const int level = z / kUnitsPerLevel;
  if (level >= levels) return 0;
  x = CWrapCoord::WrapUnitsX(x);
  y = CWrapCoord::WrapUnitsY(y);
  const int tileX = x / kUnitsPerTile, tileY = y / kUnitsPerTile;
  const CMapCell& cell = CellAt(tileX, tileY, level);
  if (cell.IsDeepWater()) return 1;
  const int width32 = width * kUnitsPerTile, height32 = height * kUnitsPerTile;
  // A body whose floor is in the level below can reach up into this one.
  for (int l = level; l >= level - 1 && l >= 0; --l) {
    const CMapCell& here = CellAt(tileX, tileY, l);
    if (here.occupant == kNoLink || !(here.state & state_bits::kOccupancy)) continue;
    CreatureBody body;
    if (g_mapCreatureHooks->GetBody(here.occupant, body) &&
        body.shape.Contains(WrappedDelta(x, body.cornerX, width32), WrappedDelta(y, body.cornerY, height32),
                            z - body.floorZ))
      return 1;
  }
  if (cell.terrain == 0 || cell.IsOpenDoorway()) return 0;
  // Voxels are 4 units, eight across each tile and four up each level.
  return TerrainOf(cell).TestVoxel((x / 4) % 8, (y / 4) % 8, (z / 4) % 4);
}

// Steps 4 units along the ray's longest axis; m is that axis's whole-unit length. fx 10 with
// factor 2 gives dx 20, m 20 and a step sx of 4. Returns 0 when the ray is shorter than a unit or
// leaves the map before hitting.
int CMap::TraceProjectileRay(int x, int y, int z, float factor, float& fx, float& fy, float& fz) const {
  if (!cells) return 0;
  const double dx = static_cast<double>(fx) * factor, dy = static_cast<double>(fy) * factor,
               dz = static_cast<double>(fz) * factor;
  const double m = std::max({std::trunc(std::fabs(dx)), std::trunc(std::fabs(dy)), std::trunc(std::fabs(dz))});
  if (m == 0) return 0;
  const double sx = 4 * dx / m, sy = 4 * dy / m, sz = 4 * dz / m;
  const int width32 = width * kUnitsPerTile, height32 = height * kUnitsPerTile, top = levels * kUnitsPerLevel;
  // The point k steps from the start, in units from the start; false once off the map.
  auto offset = [&](double k, int& ox, int& oy, int& oz) {
    ox = static_cast<int>(std::lround(k * sx));
    oy = static_cast<int>(std::lround(k * sy));
    // Only z is absolute, because x and y wrap; the x and y offsets are bounded to one map span.
    oz = static_cast<int>(std::lround(z + k * sz));
    return std::abs(ox) <= width32 && std::abs(oy) <= height32 && oz >= 0 && oz < top;
  };
  auto solid = [&](int ox, int oy, int oz) { return PointHitsSolid(x + ox, y + oy, oz) != 0; };
  int ox, oy, oz;
  int k = 0;
  // Back out of anything solid at the start.
  while (true) {
    if (!offset(k, ox, oy, oz)) return 0;
    if (!solid(ox, oy, oz)) break;
    // Stepping backwards moves the start out of anything solid.
    --k;
  }
  // Forward to the first solid point.
  int fox = ox, foy = oy, foz = oz;
  while (true) {
    ++k;
    if (!offset(k, ox, oy, oz)) return 0;
    if (solid(ox, oy, oz)) break;
    fox = ox;
    foy = oy;
    foz = oz;
  }
  // The last free point on a finer grid between the two.
  for (int quarter = 1; quarter < 4; ++quarter) {
    int qx, qy, qz;
    // Points at k-0.75, k-0.5 and k-0.25 refine the hit; their bounds result is ignored because
    // they lie between two points already checked.
    offset(k - 1 + quarter / 4.0, qx, qy, qz);
    if (solid(qx, qy, qz)) break;
    fox = qx;
    foy = qy;
    foz = qz;
  }
  fx = static_cast<float>(fox);
  fy = static_cast<float>(foy);
  // All three outputs are offsets from the start.
  fz = static_cast<float>(foz - z);
  return 1;
}

// Makes at most one attempt per call at a randomly drawn site. It fails when the cap is reached,
// the cell is missing, occupied or liquid, or no free object remains.
int CMap::RegenerateManaSprites() {
  if (manaSpriteCount >= maxManaSprites || manaSpriteSites.empty()) return 0;
  CRandom& random = g_mapBattleHooks->BattleRandom();
  const CManaSite& site = manaSpriteSites[(random.Next() & 0x7FFFFFFF) % static_cast<uint32_t>(manaSpriteSites.size())];
  const CMapCell* cell = CellAtWrapped(site.x, site.y, site.level);
  if (!cell || cell->occupant != kNoLink || TerrainOf(*cell).IsLiquid()) return 0;
  IMapObjects& objects = *g_mapObjectHooks;
  int object = objects.FindFree();
  if (object < 0) return 0;
  objects.Place(object, CWrapCoord::WrapX(site.x), CWrapCoord::WrapY(site.y), site.level);
  objects.SetKind(object, kManaSpriteKind);
  ++manaSpriteCount;
  return 1;
}
