/*
 * Grid geometry for the map: tables of neighbour steps, an exact integer square root, distance and
 * range tests between cells and between unit positions, direction numbers from steps and vectors,
 * and a creature's drawing anchor. Distances stay squared and are compared with squared limits, so
 * a root is taken only when a caller asks for one. Horizontal differences go through the WrapDelta
 * helpers or SingleCorrection with g_map's width and height, so g_map must hold the loaded map's
 * size before any of these is called. Vertical differences are never corrected. Directions run 0
 * to 7 from the step (0, -1) through (1, -1), (1, 0) and on round.
 */
#include "map/MapUnits.h"

#include <cmath>

// The eight steps on the same level come first, in direction order 0 to 7; then the level above,
// straight up first and then its ring in the same order; then the level below in the same way.
const GridStep kNeighbours26[26] = {
    {0, -1, 0},  {1, -1, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},  {-1, 1, 0},  {-1, 0, 0},  {-1, -1, 0},  {0, 0, 1},
    {0, -1, 1},  {1, -1, 1},  {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {-1, 1, 1},  {-1, 0, 1},  {-1, -1, 1},  {0, 0, -1},
    {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1}, {-1, 0, -1}, {-1, -1, -1},
};

// The four side steps in direction order 0, 6, 4, 2.
const GridStep kSideNeighbours[4] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};

uint32_t IntegerSqrt(uint64_t value) {
  // Exact on every machine, unlike a floating-point root of a large value.
  uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<uint32_t>(root);
}

namespace {

// dx and dy are scaled by 32 and dz by 16, and the shift divides by 32 squared, so two levels
// count as one cell: dz of 2 gives 32 * 32 >> 10 = 1.
uint64_t CellDistanceSq(int x1, int y1, int z1, int x2, int y2, int z2) {
  int64_t dx = 32 * static_cast<int64_t>(WrapDeltaX(x1, x2));
  int64_t dy = 32 * static_cast<int64_t>(WrapDeltaY(y1, y2));
  int64_t dz = 16 * (static_cast<int64_t>(z2) - z1);
  return static_cast<uint64_t>(dx * dx + dy * dy + dz * dz) >> 10;
}

// One correction by the map size, for differences of positions inside the map.
int SingleCorrection(int a, int b, int m) {
  int d = a - b;
  // Width 64, x1 0, x2 63: d is -63, which is more than 32, so 64 is added and d becomes 1.
  if (std::abs(d) > m / 2) d += d <= 0 ? m : -m;
  return d;
}

}  // namespace

int CellsWithinRange(int range, int* distanceOut, int x1, int y1, int z1, int x2, int y2, int z2) {
  uint64_t s = CellDistanceSq(x1, y1, z1, x2, y2, z2);
  // The reported distance is the floor of the root; the test itself uses the exact square, so
  // range 3 passes at s of 9.
  if (distanceOut) *distanceOut = static_cast<int>(IntegerSqrt(s));
  return static_cast<uint64_t>(static_cast<int64_t>(range) * range) >= s ? 1 : 0;
}

int PointsWithinRange(int x1, int y1, int z1, int x2, int y2, int z2, int limit) {
  // The whole root of the squared distance is below the limit exactly when the square is
  // below the limit's square.
  if (limit <= 0) return 0;
  const int64_t s = WrappedDistanceSqUnits(x1, y1, z1, x2, y2, z2);
  return s < static_cast<int64_t>(limit) * limit ? 1 : 0;
}

int CellsAdjacent(int x1, int y1, int z1, int x2, int y2, int z2) {
  int dx = SingleCorrection(x1, x2, g_map.width);
  int dy = SingleCorrection(y1, y2, g_map.height);
  int dz = z1 - z2;
  // A cell counts as adjacent to itself, and across the map's seam by way of SingleCorrection.
  return std::abs(dx) < 2 && std::abs(dy) < 2 && std::abs(dz) < 2 ? 1 : 0;
}

uint32_t WrappedDistanceSq(int x1, int y1, int z1, int x2, int y2, int z2) {
  return static_cast<uint32_t>(CellDistanceSq(x1, y1, z1, x2, y2, z2));
}

int64_t WrappedDistanceSqUnits(int x1, int y1, int z1, int x2, int y2, int z2) {
  int64_t dx = WrappedDelta(x2, x1, g_map.width * kUnitsPerTile);
  int64_t dy = WrappedDelta(y2, y1, g_map.height * kUnitsPerTile);
  int64_t dz = static_cast<int64_t>(z2) - z1;
  return dx * dx + dy * dy + dz * dz;
}

int DirectionFromStep(int dx, int dy) {
  // A zero step falls in the middle entry and gives 0, the same as the step (0, -1).
  static const int kTable[3][3] = {{7, 0, 1}, {6, 0, 2}, {5, 4, 3}};
  int col = (dx > 0) - (dx < 0) + 1;
  int row = (dy > 0) - (dy < 0) + 1;
  return kTable[row][col];
}

int DirectionFromVector(float dx, float dy) {
  // 0 - dy, not -dy: a zero y must give +0, so that the zero vector points north.
  float angle = std::atan2(dx, 0.0f - dy);
  if (angle < 0.0f) angle += 6.2831855f;
  // dx 1 and dy 0 give an angle of about 1.5708, times 1.2732395 is 2.0, and adding 0.5 and
  // flooring gives direction 2.
  int direction = static_cast<int>(std::floor(angle * 1.2732395f + 0.5f));
  return ((direction % 8) + 8) % 8;
}

int DirectionDifference(int from, int to) {
  int c = ((to - from + 8) % 8 + 8) % 8;
  // The result lies in -3 to 4: from 7 to 1 gives 2, and from 1 to 7 gives -2.
  return c < 5 ? c : c - 8;
}

void GetCreatureDrawAnchor(const DrawAnchorCreature& creature, int rotation, int& x, int& y, int& z) {
  int tileX = x / kUnitsPerTile, tileY = y / kUnitsPerTile, level = z / kUnitsPerLevel;
  bool lowered = false;
  if (creature.hasPartner) {
    if (creature.partnerLevel > level) {
      ++level;
      lowered = true;
    }
  } else {
    // The neighbour on the creature's side of the seam: the plain step.
    const GridStep& step = kDirectionSteps[creature.facing & 7];
    int nx = tileX + step.dx, ny = tileY + step.dy;
    int r = rotation & 3;
    // Which side counts as the near one depends on the rotation: for rotation 0 a step of (1, -1)
    // takes the x neighbour only.
    bool takeX = (r == 0 || r == 3) ? nx > tileX : nx < tileX;
    bool takeY = (r == 0 || r == 1) ? ny > tileY : ny < tileY;
    if (takeX) tileX = nx;
    if (takeY) tileY = ny;
    lowered = takeX || takeY;
  }
  // The anchor is placed 16 units into the chosen tile, and 2 units below the level's base when
  // the tile or level was moved.
  x = kUnitsPerTile * tileX + 16;
  y = kUnitsPerTile * tileY + 16;
  z = kUnitsPerLevel * level - (lowered ? 2 : 0);
}
