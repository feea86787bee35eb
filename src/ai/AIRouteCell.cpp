/*
 * Finds the place where a cell route is narrowest. RouteCellsInWalkingOrder decodes a search's
 * path cells into x, y and level in walking order. ChooseRouteCell scans that route back from its
 * end and asks for the width at each step, which ChooseNarrowestPlace measures with PassageWidth.
 * PassageWidth counts how many cells a creature can step sideways across the route, using
 * StepAside one cell at a time. RejectTargetCell screens the chosen cell.
 */
#include "ai/AIRouteCell.h"

#include <cstdint>

#include "ai/AIPositionSearch.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/Mapelem.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

constexpr uint16_t kTrapBit = 0x0020;

// One sideways step from a cell: the first of the levels above, level and below that takes
// the creature. False when none does.
bool StepAside(const CCreature& mover, CAICell& cell, int dx, int dy) {
  const int x = static_cast<int>(WrapInto(int64_t{cell.x} + dx, g_map.width));
  const int y = static_cast<int>(WrapInto(int64_t{cell.y} + dy, g_map.height));
  for (int level = cell.z + 1; level >= cell.z - 1; --level) {
    if (level < 0 || level >= g_map.levels) continue;
    if (!CreatureGroundSupportAt(mover, x, y, level) || !CreatureRoomAt(mover, x, y, level) ||
        CreatureClearOfWaterAt(mover, x, y, level))
      continue;
    int kind = 0;
    if (!mover.CanMoveStraightTo(cell.x, cell.y, cell.z, x, y, level, &kind, 0)) continue;
    cell = {x, y, level};
    return true;
  }
  return false;
}

}  // namespace

bool ChooseRouteCell(std::span<const CAICell> route, CAICell reference, int halfDistance, const RouteWidthAt& widthAt,
                     CAICell& out, int& width) {
  // The width is set to the cap before anything else, so even an empty route reports the cap.
  width = (g_map.width + g_map.height) / 2;
  if (route.empty()) return false;
  // Cells closer than halfDistance to the reference end the scan: with halfDistance 5, any cell
  // under 25 squared units away stops it.
  const int64_t reach = int64_t{halfDistance} * halfDistance;
  bool found = false;
  for (size_t i = route.size(); i-- > 0;) {
    const CAICell& at = route[i];
    if (static_cast<int64_t>(WrappedDistanceSq(at.x, at.y, at.z, reference.x, reference.y, reference.z)) < reach) break;
    // The last cell has no next cell to measure across.
    if (i + 1 == route.size()) continue;
    const CAICell& next = route[i + 1];
    if (at.x == next.x && at.y == next.y) continue;  // a climb or a drop: no passage across
    const int across = widthAt(at, next, width);
    // A strict comparison keeps the first cell from the end on equal widths.
    if (across < width) {
      out = at;
      width = across;
      found = true;
    }
  }
  return found;
}

int PassageWidth(const CCreature& mover, CAICell at, CAICell next, int cap) {
  if (!g_map.cells) return 0;
  // The sideways steps are perpendicular to the route's direction: for a step east (fx 1, fy 0),
  // the two sides move (0, 1) and (0, -1).
  const int fx = Sign(WrapDeltaX(next.x, at.x)), fy = Sign(WrapDeltaY(next.y, at.y));
  int width = 1;
  for (int side : {1, -1}) {
    CAICell cell = at;
    while (width < cap && StepAside(mover, cell, -fy * side, fx * side)) ++width;
  }
  return width < cap ? width : cap;
}

std::vector<CAICell> RouteCellsInWalkingOrder(const CAIPositionSearch& search) {
  std::vector<CAICell> route;
  if (g_map.cellsPerLevel <= 0 || g_map.width <= 0) return route;
  for (auto step = search.path.rbegin(); step != search.path.rend(); ++step) {
    if (step->cell < 0) continue;
    // For example, with a width of 64 and cellsPerLevel 4096, cell 4165 is level 1 with in-level
    // index 69, which gives x 5 and y 1.
    const int inLevel = step->cell % g_map.cellsPerLevel;
    route.push_back({inLevel % g_map.width, inLevel / g_map.width, step->cell / g_map.cellsPerLevel});
  }
  return route;
}

bool ChooseNarrowestPlace(const CAIPositionSearch& search, const CCreature& mover, CAICell reference, int halfDistance,
                          CAICell& out, int& width) {
  const std::vector<CAICell> route = RouteCellsInWalkingOrder(search);
  const auto widthAt = [&](const CAICell& at, const CAICell& next, int cap) {
    return PassageWidth(mover, at, next, cap);
  };
  return ChooseRouteCell(route, reference, halfDistance, widthAt, out, width);
}

bool RejectTargetCell(int x, int y, int level) {
  const CMapCell* cell = g_map.CellIfInside(x, y, level);
  // A position outside the map has no cell and is also rejected.
  return !cell || (cell->state & kTrapBit) != 0 || cell->IsSealed();
}
