// Planning a lobbed shot. Arcs are parabolas in the vertical plane through start and target,
// each named by its apex height: its height over the middle of the flight. Every obstacle in
// the columns the flight crosses blocks the apex heights of the arcs that would meet it; the
// lowest free arc within the launch speed's reach is taken.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "map/LineWalker.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"

namespace {

constexpr int kArcMargin = 4;  // the projectile's own size above an obstacle
constexpr int kCoarseGrain = 32;
constexpr int kFineGrain = 4;
// How far under the straight line an obstacle must lie to be passed over by every arc a launch
// can reach (a safe margin over the rounding of the arcs' heights).
constexpr int kUnderLine = 2;

// Below every height: nothing to block.
constexpr int kNothing = INT_MIN / 2;

// Deep water or closed terrain: a cell that may block an arc.
bool IsSolid(const CMapCell& cell) { return cell.IsDeepWater() || (cell.terrain != 0 && !cell.IsOpenDoorway()); }

// The highest height a cell of water or terrain may block: its whole level, or in a fine
// walk the top of its highest quarter level with a solid voxel; kNothing without one.
int TopOf(const CMapCell& cell, int level, bool fine) {
  const int floor = kUnitsPerLevel * level;
  if (cell.IsDeepWater() || !fine) return floor + kUnitsPerLevel - 1;
  const uint8_t* mask = TerrainOf(cell).solidMask;
  for (int q = 3; q >= 0; --q) {
    uint64_t rows;
    std::memcpy(&rows, mask + 8 * q, sizeof rows);
    if (rows) return floor + 4 * q + 3;
  }
  return kNothing;
}

class ArcPlanner {
 public:
  ArcPlanner(int x0, int y0, int z0, int dx, int dy, int z1, int shooter, int target, bool fine,
             CProjectileTiles* tiles)
      : x0_(x0),
        y0_(y0),
        z0_(z0),
        z1_(z1),
        dx_(dx),
        dy_(dy),
        shooter_(shooter),
        target_(target),
        fine_(fine),
        startCell_(CellIndexOf(x0, y0, z0)),
        targetCell_(CellIndexOf(x0 + dx, y0 + dy, z1)),
        flight_(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)),
        top_(kUnitsPerLevel * g_map.levels - 1),
        ax_(std::abs(dx)),
        ay_(std::abs(dy)),
        inverseX_(dx ? 1.0 / ax_ : 0.0),
        inverseY_(dy ? 1.0 / ay_ : 0.0),
        tiles_(tiles),
        startTileX_(CWrapCoord::WrapUnitsX(x0) / kUnitsPerTile),
        startTileY_(CWrapCoord::WrapUnitsY(y0) / kUnitsPerTile),
        targetTileX_(CWrapCoord::WrapUnitsX(x0 + dx) / kUnitsPerTile),
        targetTileY_(CWrapCoord::WrapUnitsY(y0 + dy) / kUnitsPerTile) {}

  // Walks the columns between start and target, nearer boundary first (ties step along x
  // first). Where a column is left is kept as an exact share of the flight, so that the walk
  // steps in whole numbers, and only the boundaries of columns that block an arc are worked
  // out as distances. The walk goes tile by tile; only in a tile where something may block does
  // it step column by column, from the column it would have reached stepping all the way.
  void MarkObstacles() {
    const int grain = fine_ ? kFineGrain : kCoarseGrain;
    const int tileShift = fine_ ? 3 : 0;  // columns to tiles, rounding down
    static_assert(kUnitsPerTile / kFineGrain == 1 << 3 && kUnitsPerTile / kCoarseGrain == 1);
    const int stepX = dx_ > 0 ? 1 : dx_ < 0 ? -1 : 0, stepY = dy_ > 0 ? 1 : dy_ < 0 ? -1 : 0;
    Walk walk;
    walk.grain = grain;
    walk.stepX = stepX;
    walk.stepY = stepY;
    walk.startX = FloorDiv(x0_, grain);
    walk.startY = FloorDiv(y0_, grain);
    walk.columns = std::abs(dx_) / grain + std::abs(dy_) / grain + 4;
    int tileX = walk.startX >> tileShift, tileY = walk.startY >> tileShift;
    int mapX = WrapInto(tileX, g_map.width), mapY = WrapInto(tileY, g_map.height);
    Fraction crossX = AxisCrossing(stepX, tileX, kUnitsPerTile, x0_, dx_);
    Fraction crossY = AxisCrossing(stepY, tileY, kUnitsPerTile, y0_, dy_);
    Fraction entry{0, 1};
    double entryNear = 0;
    int enteredAlong = 0;  // 0 the start's tile, 1 across an x boundary, 2 across a y boundary
    bool carried = false;  // the last tile's last column was marked: enter_ is where this one starts
    for (;;) {
      const bool alongX = !crossY.Below(crossX);
      const Fraction& leaving = alongX ? crossX : crossY;
      const bool ends = !leaving.Below(Fraction{1, 1});
      const double exitNear = ends ? 1.0 : ShareNear(leaving);
      if (TileLiesUnderFlight(mapX, mapY, entryNear, exitNear)) {
        carried = false;
      } else {
        int cx = walk.startX, cy = walk.startY;
        if (enteredAlong == 1) {
          cx = stepX > 0 ? tileX << tileShift : ((tileX + 1) << tileShift) - 1;
          cy = walk.FirstPast(entry, stepY, walk.startY, y0_, ay_, false);
        } else if (enteredAlong == 2) {
          cy = stepY > 0 ? tileY << tileShift : ((tileY + 1) << tileShift) - 1;
          cx = walk.FirstPast(entry, stepX, walk.startX, x0_, ax_, true);
        }
        if (!carried) {
          enter_->Place(entry);
          enter_->near = entryNear;
          Prepare(*enter_);
        }
        if (!WalkTile(walk, cx, cy, tileX << tileShift, tileY << tileShift, tileShift)) return;
        carried = true;
      }
      if (ends) return;
      entry = leaving;
      entryNear = exitNear;
      if (alongX) {
        tileX += stepX;
        mapX = mapX + stepX == g_map.width ? 0 : mapX + stepX < 0 ? g_map.width - 1 : mapX + stepX;
        crossX.n += kUnitsPerTile;
        enteredAlong = 1;
      } else {
        tileY += stepY;
        mapY = mapY + stepY == g_map.height ? 0 : mapY + stepY < 0 ? g_map.height - 1 : mapY + stepY;
        crossY.n += kUnitsPerTile;
        enteredAlong = 2;
      }
    }
  }

  // The launch for an apex height: false when the speed cannot reach it.
  bool Reachable(int apex, double speed, double gravity, double& horizontal, double& slope) const {
    double b2 = flight_ * flight_;
    double curve = 2.0 * (z0_ + z1_ - 2.0 * apex) / b2;  // the s² term of z(s)
    if (curve >= 0 || gravity <= 0) return false;
    double u2 = gravity / (-2.0 * curve);
    slope = (z1_ - z0_ - curve * b2) / flight_;
    horizontal = std::sqrt(u2);
    return u2 * (1.0 + slope * slope) <= speed * speed;
  }

  // Notes the apex heights the launch speed can reach. No other height is ever taken, so the
  // obstacles mark only those, and a shot that reaches none needs no obstacles marked at all.
  // The lowest is the first found from the bottom up, the highest the first from the top
  // down; the heights between them need no asking here. An arc whose apex is not above the
  // middle of the straight line does not curve down and is never reached: the search for the
  // lowest starts above those.
  void LimitToReach(double speed, double gravity) {
    double horizontal, slope;
    lowestReachable_ = top_ + 1;
    highestReachable_ = -1;
    for (int apex = std::max(0, FloorDiv(z0_ + z1_, 2) + 1); apex <= top_; ++apex)
      if (Reachable(apex, speed, gravity, horizontal, slope)) {
        lowestReachable_ = apex;
        break;
      }
    for (int apex = top_; apex >= lowestReachable_; --apex)
      if (Reachable(apex, speed, gravity, horizontal, slope)) {
        highestReachable_ = apex;
        break;
      }
  }
  bool AnyReachable() const { return lowestReachable_ <= highestReachable_; }
  int LowestReachable() const { return lowestReachable_; }
  int HighestReachable() const { return highestReachable_; }

  bool IsBlocked(int apex) const { return (blocked_[apex >> 6] >> (apex & 63)) & 1; }
  double Flight() const { return flight_; }

 private:
  // A share of the flight, n / d with d > 0: whole numbers of map units, so two of them
  // compare exactly, and as the quotients the walk once divided out compared (such small
  // whole numbers never round to the same quotient unless equal, nor to reversed ones).
  struct Fraction {
    int64_t n, d;
    bool Below(const Fraction& other) const { return n * other.d < other.n * d; }
    // The quotient as the walk divided it out.
    double Value() const { return static_cast<double>(n) / static_cast<double>(d); }
  };

  // A boundary between two columns: the share of the flight at which it is crossed, with its
  // distance a from the start and the parts of the three-point interpolation through it that
  // do not depend on the height, worked out when first asked (Prepare).
  struct Edge {
    void Place(const Fraction& at) {
      share = at;
      known = false;
    }
    Fraction share{0, 1};
    double near = 0;  // the share to within a rounding or two
    bool known = false;
    double a = 0;
    double start = 0, slope = 0, end = 0;
  };

  // The share of the flight at which the far boundary of the axis's column is crossed; twice
  // the flight for an axis not stepped.
  static Fraction AxisCrossing(int step, int cell, int grain, int origin, int delta) {
    if (step == 0) return Fraction{2, 1};
    return Fraction{Ahead(step, cell, grain, origin), std::abs(static_cast<int64_t>(delta))};
  }
  // How far past the origin, along the step, the column's far boundary lies.
  static int64_t Ahead(int step, int cell, int grain, int origin) {
    return step > 0 ? static_cast<int64_t>(cell + 1) * grain - origin : origin - static_cast<int64_t>(cell) * grain;
  }

  // The quotient of two whole numbers of a flight's extent (each within 32 bits), cheaply.
  static int64_t SmallQuotient(int64_t n, int64_t d) { return static_cast<uint32_t>(n) / static_cast<uint32_t>(d); }

  // The column walk's course: where it starts, how it steps, and how many columns it may go.
  struct Walk {
    int grain, stepX, stepY, startX, startY, columns;

    // The column of an axis the walk is in when the other axis's boundary is crossed at a
    // share of the flight: past every crossing of this axis before that share, and past those
    // level with it too when this axis steps first (x).
    int FirstPast(const Fraction& share, int step, int start, int origin, int64_t extent, bool levelToo) const {
      if (!step) return start;
      // The k-th crossing from the start lies at (ahead + k grain) / extent.
      const int64_t behind = share.n * extent - Ahead(step, start, grain, origin) * share.d;
      const int64_t size = grain * share.d;
      int64_t k = 0;
      if (levelToo)
        k = behind < 0 ? 0 : SmallQuotient(behind, size) + 1;
      else
        k = behind <= 0 ? 0 : SmallQuotient(behind + size - 1, size);
      return start + step * static_cast<int>(k);
    }
  };

  // Marks the columns of a tile from the column (cx, cy) it is entered at, until the walk
  // leaves the tile (true) or ends (false). enter_ is the boundary the column starts at.
  bool WalkTile(const Walk& walk, int cx, int cy, int firstX, int firstY, int tileShift) {
    const int perTile = 1 << tileShift;
    const int growX = walk.stepX ? walk.grain : 0, growY = walk.stepY ? walk.grain : 0;
    Fraction fx = AxisCrossing(walk.stepX, cx, walk.grain, x0_, dx_);
    Fraction fy = AxisCrossing(walk.stepY, cy, walk.grain, y0_, dy_);
    // Each column the walk reaches is one step further; it goes at most walk.columns.
    int taken = (cx - walk.startX) * walk.stepX + (cy - walk.startY) * walk.stepY;
    while (static_cast<unsigned>(cx - firstX) < static_cast<unsigned>(perTile) &&
           static_cast<unsigned>(cy - firstY) < static_cast<unsigned>(perTile)) {
      if (taken++ >= walk.columns) return false;
      const bool alongX = !fy.Below(fx);
      Fraction exit{alongX ? fx.n : fy.n, alongX ? fx.d : fy.d};
      const bool ends = !exit.Below(Fraction{1, 1});
      if (ends) exit = Fraction{1, 1};
      leave_->Place(exit);
      // Worked out at once, off the walk's own path, for a block to find ready.
      Prepare(*leave_);
      const double exitNear = ends ? 1.0 : alongX ? exit.n * inverseX_ : exit.n * inverseY_;
      chordLow_ = std::min(ChordNear(enter_->near), ChordNear(exitNear));
      leave_->near = exitNear;
      MarkColumn(cx - firstX, cy - firstY);
      std::swap(enter_, leave_);
      if (ends) return false;
      cx += alongX ? walk.stepX : 0;
      fx.n += alongX ? growX : 0;
      cy += alongX ? 0 : walk.stepY;
      fy.n += alongX ? 0 : growY;
    }
    return true;
  }

  // A share of the flight to within a rounding or two, without a division.
  double ShareNear(const Fraction& share) const {
    if (share.d == 1) return static_cast<double>(share.n);
    return static_cast<double>(share.n) * (share.d == ax_ ? inverseX_ : inverseY_);
  }
  // The height of the straight line from start to target at a share of the flight (the ends
  // beyond it), near enough: it only tells which obstacles lie so far under the line that
  // they can block no arc a launch reaches (see Block), and that margin is far wider.
  double ChordNear(double share) const { return z0_ + (z1_ - z0_) * std::clamp(share, 0.0, 1.0); }

  // The distance along the flight of an edge, and the parts of the interpolation through it.
  void Prepare(Edge& edge) const {
    if (edge.known) return;
    const double a = edge.share.Value() * flight_;
    edge.a = a;
    edge.known = true;
    if (a <= 0 || a >= flight_) return;
    double b = flight_, m = b / 2;
    edge.start = (m - a) * (m - b) / (a * b) * z0_;
    edge.slope = m * (m - b) / (a * (a - b));
    edge.end = m * (m - a) / (b * (b - a)) * z1_;
  }
  // The apex height of the parabola through the start, (a, z) and the target, a being the
  // prepared edge's distance; a point at or beyond either end blocks all arcs above it or none.
  double ApexThrough(const Edge& edge, double z) const {
    const double a = edge.a;
    if (a <= 0) return z > z0_ ? top_ : -1;
    if (a >= flight_) return z > z1_ ? top_ : -1;
    return edge.start + edge.slope * z + edge.end;
  }

  // Blocks the arcs that meet heights zb..zt of the column being marked.
  void Block(int zb, int zt) {
    zt += kArcMargin;
    // An obstacle well under the straight line from start to target meets only arcs that sag
    // below that line: their apexes lie under the middle of the line, and no launch reaches
    // those. (Most of what a flight passes over is such ground.)
    if (zt + kUnderLine <= chordLow_) return;
    Prepare(*enter_);
    Prepare(*leave_);
    const double corners[4] = {ApexThrough(*enter_, zb), ApexThrough(*enter_, zt), ApexThrough(*leave_, zb),
                               ApexThrough(*leave_, zt)};
    const double low = std::min(std::min(corners[0], corners[1]), std::min(corners[2], corners[3]));
    const double high = std::max(std::max(corners[0], corners[1]), std::max(corners[2], corners[3]));
    if (high < 0 || low > top_) return;
    // Both ends are at least 0 here, where truncation is the floor.
    const double lowest = std::max(low, 0.0), highest = std::min(high, static_cast<double>(top_));
    int from = static_cast<int>(lowest);
    int to = static_cast<int>(highest);
    if (to < highest) ++to;
    from = std::max(from, lowestReachable_);
    to = std::min(to, highestReachable_);
    for (int word = from >> 6; from <= to; ++word) {
      const int last = std::min(to, word * 64 + 63);
      const int bits = last - from + 1;
      blocked_[word] |= (bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1)) << (from & 63);
      from = last + 1;
    }
  }

  static int CellIndexOf(int x, int y, int z) {
    int level = FloorDiv(z, kUnitsPerLevel);
    if (level < 0 || level >= g_map.levels) return -1;
    return g_map.CellIndex(CWrapCoord::WrapUnitsX(x) / kUnitsPerTile, CWrapCoord::WrapUnitsY(y) / kUnitsPerTile, level);
  }

  // Every obstacle in the column (vx, vy) of the tile last found (in fine columns of four
  // units; 0 for whole tiles), between the boundaries enter_ and leave_. The cells the shooter
  // and the target stand in are their own ground, not obstacles. The order of the marks does
  // not matter: each adds heights to those blocked.
  void MarkColumn(int vx, int vy) {
    for (int n = 0; n < creatureCount_; ++n) MarkCreature(n, vx, vy);
    if (tileTop_ + kArcMargin + kUnderLine <= chordLow_) return;
    // Water and terrain of a level that lies wholly under the line by the margin of Block
    // block no arc a launch can reach; nor does any level below such a level.
    if (solidCount_ < 0) ListSolidLevels();
    for (int n = 0; n < solidCount_; ++n) {
      const SolidLevel& solid = solidLevels_[n];
      if (solid.own || solid.top == kNothing) continue;
      if (solid.top + kArcMargin + kUnderLine <= chordLow_) break;
      const int floor = kUnitsPerLevel * solid.level;
      if (solid.water) Block(floor, floor + kUnitsPerLevel - 1);
      if (!solid.terrain) continue;
      if (!fine_) {
        Block(floor, floor + kUnitsPerLevel - 1);
        continue;
      }
      const uint8_t* mask = solid.terrain->solidMask + vy;
      const int bit = 0x80 >> vx;
      for (int q = 0; q < 4; ++q)
        if (mask[8 * q] & bit) Block(floor + 4 * q, floor + 4 * q + 3);
    }
  }

  // A level of a tile with deep water or closed terrain.
  struct SolidLevel {
    int level;
    bool own;  // the shooter's or the target's cell: their ground, not an obstacle
    bool water;
    const CTerrainType* terrain;  // closed terrain, else null
    int top;                      // the highest height it may block in the tile, kNothing for none
  };
  // The creatures of a tile that may block: a creature fills a cell of each level its body
  // reaches, and marks the same heights from each, so it is listed once. A cell whose
  // creature has no body to ask blocks its whole level.
  struct TileCreature {
    int occupant;
    int level;  // of its lowest cell in the tile
    bool bodyKnown;
    int fromX, fromY;  // the middle of the tile's first fine column from the body's corner, units
  };
  static constexpr int kBodiesKept = 8;  // more creatures in one tile are asked again per column

  // A tile's creatures that may block, and the highest height its water and terrain may
  // block: a tile without such creatures whose water and terrain lie well under the line
  // marks nothing (see TileLiesUnderFlight). Its levels of water and terrain are listed only
  // when a column of it is marked.
  void ScanTile(int tileX, int tileY) {
    columnTileX_ = tileX;
    columnTileY_ = tileY;
    creatureCount_ = 0;
    solidCount_ = -1;
    // The tiles the shooter and the target stand in have their own ground; the others are
    // the same for every trace.
    const bool ownGround = tileX == startTileX_ && tileY == startTileY_;
    const bool targetGround = tileX == targetTileX_ && tileY == targetTileY_;
    if (tiles_ && !ownGround && !targetGround) {
      const CProjectileTiles::Tile& tile = tiles_->At(tileX, tileY);
      if (tile.cells >= 0) {
        for (int n = 0; n < tile.cells; ++n)
          if (tile.occupant[n] != target_ && tile.occupant[n] != shooter_)
            NoteCreature(tile.occupant[n], tile.level[n]);
        highestSolid_ = tile.highestSolid;
        tileTop_ = highestSolid_ < 0 ? kNothing
                   : fine_           ? tile.fineTop
                                     : kUnitsPerLevel * highestSolid_ + kUnitsPerLevel - 1;
        return;
      }
    }
    highestSolid_ = -1;
    const int stride = g_map.cellsPerLevel, levels = g_map.levels;
    const CMapCell* cell = &g_map.CellAt(tileX, tileY, 0);
    for (int level = 0; level < levels; ++level, cell += stride) {
      if (cell->occupant != kNoLink && MayHoldBlockingCreature(*cell)) NoteCreature(cell->occupant, level);
      highestSolid_ = IsSolid(*cell) ? level : highestSolid_;
    }
    tileTop_ = kNothing;
    for (int level = highestSolid_; level >= 0 && tileTop_ == kNothing; --level) {
      const CMapCell& solid = g_map.CellAt(tileX, tileY, level);
      if (IsSolid(solid) && !IsOwnCell(tileX, tileY, level)) tileTop_ = TopOf(solid, level, fine_);
    }
  }

  // The tile's levels of water and terrain, highest first.
  void ListSolidLevels() {
    solidCount_ = 0;
    for (int level = highestSolid_; level >= 0; --level) {
      const CMapCell& cell = g_map.CellAt(columnTileX_, columnTileY_, level);
      if (!IsSolid(cell)) continue;
      const bool closed = cell.terrain != 0 && !cell.IsOpenDoorway();
      solidLevels_[solidCount_++] = SolidLevel{level, IsOwnCell(columnTileX_, columnTileY_, level), cell.IsDeepWater(),
                                               closed ? &TerrainOf(cell) : nullptr, TopOf(cell, level, fine_)};
    }
  }

  bool IsOwnCell(int tileX, int tileY, int level) const {
    const int number = g_map.CellIndex(tileX, tileY, level);
    return number == startCell_ || number == targetCell_;
  }

  void NoteCreature(int occupant, int level) {
    for (int n = 0; n < creatureCount_; ++n)
      if (creatures_[n].occupant == occupant && creatures_[n].bodyKnown) return;
    TileCreature& creature = creatures_[creatureCount_];
    creature = TileCreature{occupant, level, false, 0, 0};
    if (creatureCount_ < kBodiesKept) {
      CreatureBody& body = bodies_[creatureCount_].emplace();
      creature.bodyKnown = g_mapCreatureHooks->GetBody(occupant, body);
      // Where the tile's first column (its middle) lies from the body's corner: the other
      // columns lie whole columns further on, the wrap never between them and the body.
      const int width = g_map.width * kUnitsPerTile, height = g_map.height * kUnitsPerTile;
      creature.fromX = WrappedDelta(columnTileX_ * kUnitsPerTile + 2, body.cornerX, width);
      creature.fromY = WrappedDelta(columnTileY_ * kUnitsPerTile + 2, body.cornerY, height);
    } else {
      CreatureBody body;
      creature.bodyKnown = g_mapCreatureHooks->GetBody(occupant, body);
    }
    ++creatureCount_;
  }

  // Whether every column the flight crosses in a tile (in the map; the flight enters and
  // leaves it at those shares) would mark nothing: no creature that may block, and all its
  // water and solid voxels under the straight line by the margin of Block. The chord is
  // monotonic along the flight, so its lower end over the tile's columns is at the entry or
  // at the exit.
  bool TileLiesUnderFlight(int mapX, int mapY, double entry, double exit) {
    if (mapX != columnTileX_ || mapY != columnTileY_) ScanTile(mapX, mapY);
    if (creatureCount_ > 0) return false;
    return tileTop_ + kArcMargin + kUnderLine <= std::min(ChordNear(entry), ChordNear(exit));
  }

  bool MayHoldBlockingCreature(const CMapCell& cell) const {
    const int occupant = cell.occupant;
    return occupant != kNoLink && (cell.state & state_bits::kOccupancy) && occupant != target_ && occupant != shooter_;
  }

  void MarkCreature(int n, int vx, int vy) {
    const TileCreature& creature = creatures_[n];
    if (!creature.bodyKnown) {
      Block(kUnitsPerLevel * creature.level, kUnitsPerLevel * creature.level + kUnitsPerLevel - 1);
      return;
    }
    if (n < kBodiesKept) {
      const CreatureBody& body = *bodies_[n];
      if (!fine_ || body.shape.Contains(creature.fromX + kFineGrain * vx, creature.fromY + kFineGrain * vy, 0))
        Block(body.floorZ, body.floorZ + kUnitsPerLevel * body.shape.height - 1);
      return;
    }
    CreatureBody body;
    g_mapCreatureHooks->GetBody(creature.occupant, body);
    const int width = g_map.width * kUnitsPerTile, height = g_map.height * kUnitsPerTile;
    const int x = columnTileX_ * kUnitsPerTile + kFineGrain * vx, y = columnTileY_ * kUnitsPerTile + kFineGrain * vy;
    if (!fine_ ||
        body.shape.Contains(WrappedDelta(x + 2, body.cornerX, width), WrappedDelta(y + 2, body.cornerY, height), 0))
      Block(body.floorZ, body.floorZ + kUnitsPerLevel * body.shape.height - 1);
  }

  int x0_, y0_, z0_, z1_, dx_, dy_;
  int shooter_, target_;
  bool fine_;
  int startCell_, targetCell_;
  double flight_;
  int top_;
  int64_t ax_, ay_;  // the flight's extent along each axis, units
  double inverseX_, inverseY_;
  CProjectileTiles* tiles_;  // tiles read for earlier traces, or null
  int startTileX_, startTileY_, targetTileX_, targetTileY_;
  uint64_t blocked_[kUnitsPerLevel * CMap::kMaxLevels / 64] = {};  // a bit per apex height
  double chordLow_ = 0;  // the lower end of the straight line over the column being marked
  Edge edges_[2];
  Edge* enter_ = &edges_[0];  // the boundaries of the column being marked
  Edge* leave_ = &edges_[1];
  int columnTileX_ = -1, columnTileY_ = -1;
  SolidLevel solidLevels_[CMap::kMaxLevels];  // highest first
  int solidCount_ = -1;                       // -1 until listed
  int highestSolid_ = -1;                     // the tile's highest level of water or terrain
  int tileTop_ = kNothing;                    // the highest height the tile's water and terrain may block
  TileCreature creatures_[CMap::kMaxLevels];
  int creatureCount_ = 0;
  std::optional<CreatureBody> bodies_[kBodiesKept];  // of the first creatures listed
  // The reachable apex heights lie within these (all of them until LimitToReach says).
  int lowestReachable_ = 0, highestReachable_ = top_;
};

// A shot straight up or down its own column: clear when nothing stands between the two
// points and the speed carries it the height.
int VerticalShot(int x, int y, int zLow, int zHigh, int shooter, int target, bool fine, double speed, double gravity) {
  int tileX = x / kUnitsPerTile, tileY = y / kUnitsPerTile;
  int width = g_map.width * kUnitsPerTile, height = g_map.height * kUnitsPerTile;
  int lowLevel = FloorDiv(zLow, kUnitsPerLevel), highLevel = FloorDiv(zHigh, kUnitsPerLevel);
  for (int z = zLow + 1; z < zHigh; z += fine ? 4 : 1) {
    int level = FloorDiv(z, kUnitsPerLevel);
    if (level < 0 || level >= g_map.levels) continue;
    const CMapCell& cell = g_map.CellAt(tileX, tileY, level);
    if (cell.IsDeepWater()) return 0;
    int occupant = cell.occupant;
    if (occupant != kNoLink && (cell.state & state_bits::kOccupancy) && occupant != target && occupant != shooter) {
      if (!fine) return 0;
      CreatureBody body;
      if (g_mapCreatureHooks->GetBody(occupant, body) &&
          body.shape.Contains(WrappedDelta(x, body.cornerX, width), WrappedDelta(y, body.cornerY, height),
                              z - body.floorZ))
        return 0;
    }
    if (cell.terrain == 0 || cell.IsOpenDoorway()) continue;
    // The cells the two ends stand in are the shooter's and the target's own ground.
    if (fine ? TerrainOf(cell).TestVoxel((x / 4) % 8, (y / 4) % 8, (z / 4) % 4) != 0
             : level > lowLevel && level < highLevel)
      return 0;
  }
  return (zHigh - zLow) * gravity * 2.0 < speed * speed ? 1 : 0;
}

}  // namespace

const CProjectileTiles::Tile& CProjectileTiles::At(int x, int y) {
  if (!cleared_) {
    for (Tile& slot : slots_) slot.number = -1;
    cleared_ = true;
  }
  Tile& tile = slots_[(x % kSide) + kSide * (y % kSide)];
  const int number = y * g_map.width + x;
  if (tile.number == number) return tile;
  tile.number = number;
  tile.highestSolid = -1;
  tile.cells = 0;
  const int stride = g_map.cellsPerLevel, levels = g_map.levels;
  const CMapCell* cell = &g_map.CellAt(x, y, 0);
  for (int level = 0; level < levels; ++level, cell += stride) {
    if (cell->occupant != kNoLink && (cell->state & state_bits::kOccupancy) && tile.cells >= 0) {
      if (tile.cells == Tile::kCells) {
        tile.cells = -1;
      } else {
        tile.level[tile.cells] = static_cast<uint8_t>(level);
        tile.occupant[tile.cells++] = cell->occupant;
      }
    }
    tile.highestSolid = IsSolid(*cell) ? level : tile.highestSolid;
  }
  tile.fineTop = kNothing;
  for (int level = tile.highestSolid; level >= 0 && tile.fineTop == kNothing; --level)
    if (IsSolid(g_map.CellAt(x, y, level))) tile.fineTop = TopOf(g_map.CellAt(x, y, level), level, true);
  return tile;
}

int CLineWalker::TraceProjectile(int x0, int y0, int z0, int x1, int y1, int z1, int shooter, int speed, int spell,
                                 int target, int flags, CProjectileResult& result, CProjectileTiles* tiles) {
  result = CProjectileResult{};
  if (!g_map.cells) return 0;
  const int width = g_map.width * kUnitsPerTile, height = g_map.height * kUnitsPerTile;
  x0 = WrapInto(x0, width);
  y0 = WrapInto(y0, height);
  x1 = WrapInto(x1, width);
  y1 = WrapInto(y1, height);
  const double v = speed, gravity = g_mapEffectHooks->Gravity();
  const bool fine = (flags & kFineShot) != 0;

  // Aim ahead of a target that moves along its route, by the share of its next step that
  // it makes while the shot flies.
  CreatureLead lead;
  if (target >= 0 && g_mapCreatureHooks->GetLead(target, lead)) {
    double distance = std::hypot(WrappedDelta(x1, x0, width), WrappedDelta(y1, y0, height));
    double flightTime = v > 0 ? distance / (v * 0.70710678) : 0;
    double share = std::min(1.0, flightTime / std::max(lead.frames, 1));
    x1 = WrapInto(x1 + static_cast<int>(WrappedDelta(lead.x, x1, width) * share), width);
    y1 = WrapInto(y1 + static_cast<int>(WrappedDelta(lead.y, y1, height) * share), height);
    z1 += static_cast<int>((lead.z - z1) * share);
  }
  result.aim[0] = x1;
  result.aim[1] = y1;
  result.aim[2] = z1;

  if (x0 / kUnitsPerTile == x1 / kUnitsPerTile && y0 / kUnitsPerTile == y1 / kUnitsPerTile) {
    result.velocity[2] = static_cast<float>(v);
    result.apexHeight = std::max(z0, z1);
    return VerticalShot(x0, y0, std::min(z0, z1), std::max(z0, z1), shooter, target, fine, v, gravity);
  }

  int dx = WrappedDelta(x1, x0, width), dy = WrappedDelta(y1, y0, height);
  ArcPlanner planner(x0, y0, z0, dx, dy, z1, shooter, target, fine, tiles);
  planner.LimitToReach(v, gravity);
  if (planner.AnyReachable()) planner.MarkObstacles();
  int chosen = -1, clear = 0;
  double horizontal = 0, slope = 0;
  // The lowest clear arc the launch reaches, else the highest it reaches; no height outside
  // the reachable span is either.
  for (int apex = planner.LowestReachable(); apex <= planner.HighestReachable() && chosen < 0; ++apex)
    if (!planner.IsBlocked(apex) && planner.Reachable(apex, v, gravity, horizontal, slope)) {
      chosen = apex;
      clear = 1;
    }
  if (chosen < 0 && planner.AnyReachable()) {
    chosen = planner.HighestReachable();
    planner.Reachable(chosen, v, gravity, horizontal, slope);
  }

  const double b = planner.Flight();
  if (chosen < 0) {
    // No arc at all: launched at 45 degrees towards the target.
    double part = v * 0.70710678;
    result.velocity[0] = static_cast<float>(part * dx / b);
    result.velocity[1] = static_cast<float>(part * dy / b);
    result.velocity[2] = static_cast<float>(part);
    return 0;
  }
  result.apexHeight = chosen;
  result.velocity[0] = static_cast<float>(horizontal * dx / b);
  result.velocity[1] = static_cast<float>(horizontal * dy / b);
  result.velocity[2] = static_cast<float>(horizontal * slope);
  return clear;
}
