/*
 * Answers whether a wall stands or grows near a point. IsWallTile tests a terrain value against
 * the wall's tile ranges. WallNear first checks active growing-wall effects by squared wrapped
 * distance, then scans the map cells within the same distance for wall tiles.
 */
#include "magic/WallSites.h"

#include <algorithm>
#include <cmath>

#include "magic/EffectManager.h"
#include "map/Map.h"
#include "map/MapUnits.h"

bool IsWallTile(int terrain) {
  return (terrain >= kWallMiddleFirst && terrain < kWallMiddleFirst + kWallMiddleCount) || terrain == kWallFootLow ||
         terrain == kWallFootLow + 1 || (terrain >= kWallTopFirst && terrain < kWallTopFirst + kWallTopCount) ||
         terrain == kWallFootTall;
}

bool WallNear(int x, int y, int level, uint64_t squaredBelow) {
  // No squared distance is below zero, so a zero limit finds nothing.
  if (squaredBelow == 0) return false;
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || !effect->active || effect->kind != kWallGrowingKind) continue;
    if (WrappedDistanceSq(effect->cellX, effect->cellY, effect->cellLevel, x, y, level) < squaredBelow) return true;
  }
  if (!g_map.cells) return false;
  // Every cell of the ball, wrapped on the map as the distance is, levels within the map.
  const int64_t reach = static_cast<int64_t>(std::sqrt(static_cast<double>(squaredBelow - 1)));
  // Capped at the map's larger side, since wrapped offsets beyond it only revisit cells and would
  // make the loops needlessly long.
  const int across = static_cast<int>(std::min<int64_t>(reach, std::max(g_map.width, g_map.height)));
  for (int dz = -across; dz <= across; ++dz) {
    const int z = level + dz;
    if (z < 0 || z >= g_map.levels) continue;
    for (int dy = -across; dy <= across; ++dy)
      for (int dx = -across; dx <= across; ++dx) {
        const uint64_t d = static_cast<uint64_t>(dx * dx + dy * dy + dz * dz);
        // Skips the cube's corners that lie outside the ball, so the tile scan uses the same
        // strict test as the effect scan.
        if (d >= squaredBelow) continue;
        const CMapCell& cell = g_map.CellAt(WrapInto(x + dx, g_map.width), WrapInto(y + dy, g_map.height), z);
        if (IsWallTile(cell.terrain)) return true;
      }
  }
  return false;
}
