#pragma once
// CReachWalks: what the reach walks of one creature toward several others share while nothing
// moves: the answers of its step tests between neighbouring cells, and the tiles its lobbed
// shots cross. A caller that asks about several candidates in a row keeps one for all of them;
// it holds only while no cell and no creature changes.

#include <cstdint>

#include "map/LineWalker.h"

class CReachWalks {
 public:
  // The answer noted for the step from a cell toward its neighbour in a direction (an index of
  // the 26 neighbours): 1 passes, 0 refused, -1 not asked yet.
  int StepAnswer(int x, int y, int z, int direction) const {
    if (!cleared_) return -1;
    const Cell& cell = cells_[Slot(x, y)];
    if (cell.x != x || cell.y != y || cell.z != z || !(cell.known >> direction & 1)) return -1;
    return static_cast<int>(cell.passes >> direction & 1);
  }
  void NoteStep(int x, int y, int z, int direction, bool passes) {
    if (!cleared_) {
      for (Cell& cell : cells_) cell.x = -1;
      cleared_ = true;
    }
    Cell& cell = cells_[Slot(x, y)];
    if (cell.x != x || cell.y != y || cell.z != z) cell = Cell{x, y, z, 0, 0};
    cell.known |= uint32_t{1} << direction;
    if (passes) cell.passes |= uint32_t{1} << direction;
  }
  CProjectileTiles& Tiles() { return tiles_; }

 private:
  // Cells within a square this wide never share a slot.
  static constexpr int kSide = 16;
  static int Slot(int x, int y) { return (x & (kSide - 1)) | (y & (kSide - 1)) * kSide; }

  struct Cell {
    int32_t x, y, z;
    uint32_t known, passes;  // a bit per direction
  };
  bool cleared_ = false;
  Cell cells_[kSide * kSide];
  CProjectileTiles tiles_;
};
