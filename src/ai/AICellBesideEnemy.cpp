/*
 * Chooses the cell a spell is aimed at beside an enemy: one step from the enemy towards the caster
 * on each axis, the short way round the wrapping map. That column is tried on the enemy's level
 * and the levels below and above it, and the caller's test decides which one is taken.
 * IsOpenTargetCell is one such test.
 */
#include "ai/AICellBesideEnemy.h"

#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace {

// One tile from `from` towards `to`, the short way round an axis of `extent` cells.
int StepTowards(int from, int to, int extent) {
  // Only the sign of the wrapped difference is used, so a caster many cells away still moves the
  // cell by one tile.
  const int delta = WrappedDelta(to, from, extent);
  // When caster and enemy share both coordinates, the column tried is the enemy's own.
  if (delta == 0) return from;
  return WrapInto(static_cast<int64_t>(from) + (delta > 0 ? 1 : -1), extent);
}

}  // namespace

bool FindCellBesideEnemy(CAICell caster, CAICell enemy, const CellBesideTest& accepts, CAICell& out) {
  const int x = StepTowards(enemy.x, caster.x, g_map.GetWidth());
  const int y = StepTowards(enemy.y, caster.y, g_map.GetHeight());
  // Levels are tried from the lowest up, so the lowest accepted of the three wins.
  for (int level = enemy.z - 1; level <= enemy.z + 1; ++level) {
    // Level 0 and levels past the map's count are never chosen.
    if (level <= 0 || level >= g_map.GetLevelCount()) continue;
    if (!accepts(x, y, level)) continue;
    out = CAICell{x, y, level};
    return true;
  }
  return false;
}

bool IsOpenTargetCell(int x, int y, int level) {
  const CMapCell* cell = g_map.CellIfInside(x, y, level);
  return cell && cell->terrain == 0 && !TerrainOf(cell->terrain).IsLiquid() && cell->occupant == kNoLink &&
         !cell->IsSealed();
}
