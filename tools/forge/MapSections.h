#pragma once
// The forged map sections: square blocks of 20 x 20 cells and 11 levels, each a section map
// file (format 6) with its placement list, event areas and path nodes beside it, in the
// section folder. Their edges carry connection ids: 1 for open ground at level 3, 2 where a
// river crosses the edge's middle. Above the grass of the ground level stand seven free
// levels: the room the tallest totem needs (its seven tiles and one free level more).
//
// A battle map is as tall as the tallest section it may be built from. The quick and
// multiplayer battlefields set their wizards down on places of power, which stand on hill tops
// and a crag (levels 5 and 6), so they are built from high copies of the sections that carry
// them: 14 levels, seven free above the crag's top, so that a totem cast beside a wizard where
// it starts grows where it is aimed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forge/MapData.h"
#include "forge/NodeFiles.h"

namespace forge {

inline constexpr int kSectionBlock = 20;  // cells per grid square
inline constexpr int kSectionLevels = 11;
inline constexpr int kHighSectionLevels = 14;
// A high copy of a section takes the section's number plus this.
inline constexpr int kHighSectionOffset = 20;
inline constexpr int kGroundLevel = 3;  // the grass most of the land stands in
inline constexpr int kEdgeGround = 1;
inline constexpr int kEdgeRiver = 2;

// One cell of a section: the six words of a map cell.
struct SectionCell {
  uint16_t terrain = 0, effect = 0xFFFF, occupant = 0xFFFF, object = 0xFFFF, shape = 0, state = 0;
};

// A section being painted: blocks across and down, cells, and what lies beside it.
class SectionCanvas {
 public:
  SectionCanvas(int blocksX, int blocksY, int levels = kSectionLevels);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Levels() const { return levels_; }
  // The same section with empty levels added above it, up to `levels`.
  SectionCanvas Raised(int levels) const;
  SectionCell& At(int x, int y, int level);
  const SectionCell& At(int x, int y, int level) const;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Rock at the bottom, earth fill, and the surface type at the ground level; empty above.
  void Ground(int x, int y, int groundLevel, int surface);
  void GroundAll(int groundLevel, int surface);
  // A basin: sand floor at level 1, water above it up to the water level (0x10 shallow, 0x20 deep).
  void Basin(int x, int y, bool deep);
  // A wall block column standing on the ground: fill with a top that can be walked on.
  void Wall(int x, int y, int height);
  // A door column of the given type in a wall, from level `base` up, standing on a floor (see
  // FloorBelow): a burnt, broken or opened door leaves a doorway a walker goes through.
  void Door(int x, int y, int type, int height, int base = kGroundLevel);
  // A cell that battle may empty (a door burnt, broken or opened; rubble knocked away) stands
  // on grass that nothing breaks, where its ground would be fill: the emptied cell then leaves
  // a floor one level down, which a walker steps down into and up out of.
  void FloorBelow(int x, int y, int level);
  // A chest standing on the ground, on chest side `side` (0-3: north, west, south, east) of
  // the cell where its world object lies.
  void Chest(int x, int y, int side);
  // Turns the earth fill beside water (below the water level, across a cell side) into bank
  // fill, which stands and walks as earth does and looks like wet sand through the water.
  void LineBanks();
  // The level a walker stands at in a column (-1 none).
  int StandingLevel(int x, int y) const;

  // Connection ids: north left/right, east top/bottom, south left/right, west top/bottom.
  std::array<int32_t, 8> edges{};
  std::vector<PlacementItem> placements;
  std::vector<EventAreaItem> events;

  // The section map file. Each cell of terrain holds on by its faces (the connection bits of its
  // shape word, which the battle's collapse follows down to the ground) toward every neighbour
  // in the section that holds terrain, and across the section's sides, where the section that
  // comes beside it decides: the collapse drops a face that touches nothing.
  std::vector<uint8_t> MapFileBytes() const;
  // The section's path nodes: on every floor a walker stands on in every fifth column (a roofed
  // room's floor as well as its roof), and in a room a door closes that no such column crosses;
  // linked along the floor between neighbours, and through the doorways of the doors a walker
  // opens (SectionNodes.cpp).
  std::vector<NodeDef> Nodes() const;

 private:
  uint16_t Connections(int x, int y, int z) const;

  int width_, height_, levels_;
  std::vector<SectionCell> cells_;
};

struct SectionFile {
  int number;
  std::string name;  // without the extension
  SectionCanvas canvas;
};

// Every forged section, painted from its number.
std::vector<SectionFile> ForgedSections();

}  // namespace forge
