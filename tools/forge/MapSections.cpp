// The forged map sections with their placements, event areas and path nodes, painted from
// terrain types: flat ground, hills, cliffs, lakes, rivers with bridges, a ford, a walled hut,
// a castle and a keep.
#include "forge/MapSections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/Bytes.h"
#include "core/Random.h"
#include "forge/CreatureTable.h"
#include "forge/Forge.h"
#include "forge/TerrainTypes.h"
#include "map/MapCell.h"

namespace forge {

namespace t = terrain;

namespace {

constexpr uint16_t kShallow = 0x0010;
constexpr uint16_t kDeep = 0x0020;
constexpr int kRiverFrom = 8, kRiverTo = 11;  // the cells of an edge a river crosses

PlacementItem Item(int x, int y, int level, int category, int type, int chance, int army) {
  return {x, y, level, category, type, chance, army, 0, 0, 0};
}

// Something to eat or drink on open ground a few steps from where a side starts, so that each
// side has a thing worth fetching within reach whatever sections the map is built from.
PlacementItem Food(int x, int y, int kind) { return Item(x, y, 3, 5, kind, 100, 0); }

// Armies as the realm configurations number them: the wandering folk, the player's (Edric)
// and the region's enemy; an enemy wizard site is keyed by its army.
constexpr int kWandering = 0, kPlayer = 1, kEnemy = 2;
// Placement kinds.
constexpr int kFriendlySite = 1, kEnemySite = 2, kMultiplayerSite = 3, kCreature = 4, kObject = 5, kArtifactZone = 6;
// Object types: an artifact, a chest, a region of power.
constexpr int kArtifact = 19, kChest = 50, kRegionOfPower = 61;
// A scroll of lore lying about in a section that only the campaign's regions are built from
// (the quick and multiplayer battlefields are not): the kind (53-56) and, in its first data
// word, the number of the scroll of text\scrolls.txt it holds, counted from 1.
PlacementItem ScrollOfLore(int x, int y, int kind, int scroll) {
  PlacementItem item = Item(x, y, 3, 5, kind, 100, 0);
  item[7] = scroll + 1;
  return item;
}

// A chest's content kind, and its lock word: -1 open to any creature that may open chests.
constexpr int kGreatHealingPotion = 4, kUnlocked = -1;
// Food and potions that lie about: creatures go and fetch them.
constexpr int kApple = 0, kLoaf = 1, kLegOfMeat = 2, kHealingPotion = 3, kCheese = 6;

// An event area over the cells x0..x1, y0..y1, z0..z1 with its name (at most 31 characters)
// in the first 32 bytes of its script words, where the battle script finds it.
EventAreaItem Area(int x0, int y0, int z0, int x1, int y1, int z1, const char* name) {
  EventAreaItem area{};
  area[0] = x0;
  area[1] = y0;
  area[2] = z0;
  area[3] = x1;
  area[4] = y1;
  area[5] = z1;
  std::strncpy(reinterpret_cast<char*>(&area[6]), name, 31);
  return area;
}

}  // namespace

SectionCanvas::SectionCanvas(int blocksX, int blocksY, int levels)
    : width_(blocksX * kSectionBlock),
      height_(blocksY * kSectionBlock),
      levels_(levels),
      cells_(static_cast<size_t>(width_) * height_ * levels) {
  edges.fill(kEdgeGround);
}

SectionCanvas SectionCanvas::Raised(int levels) const {
  SectionCanvas raised(width_ / kSectionBlock, height_ / kSectionBlock, std::max(levels, levels_));
  for (int z = 0; z < levels_; ++z)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) raised.At(x, y, z) = At(x, y, z);
  raised.edges = edges;
  raised.placements = placements;
  raised.events = events;
  return raised;
}

SectionCell& SectionCanvas::At(int x, int y, int level) {
  return cells_[static_cast<size_t>(x + y * width_ + level * width_ * height_)];
}
const SectionCell& SectionCanvas::At(int x, int y, int level) const {
  return cells_[static_cast<size_t>(x + y * width_ + level * width_ * height_)];
}

void SectionCanvas::Ground(int x, int y, int groundLevel, int surface) {
  for (int z = 0; z < levels_; ++z) {
    SectionCell& cell = At(x, y, z);
    cell = SectionCell{};
    if (z == 0)
      cell.terrain = t::kRock;
    else if (z < groundLevel)
      cell.terrain = t::kEarth;
    else if (z == groundLevel)
      cell.terrain = static_cast<uint16_t>(surface);
  }
}

void SectionCanvas::GroundAll(int groundLevel, int surface) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Ground(x, y, groundLevel, surface);
}

void SectionCanvas::Basin(int x, int y, bool deep) {
  Ground(x, y, 1, t::kSand);
  for (int z = 1; z < kGroundLevel; ++z) At(x, y, z).state |= deep ? kDeep : kShallow;
}

void SectionCanvas::LineBanks() {
  constexpr int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int z = 1; z < kGroundLevel; ++z)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        SectionCell& cell = At(x, y, z);
        if (cell.terrain != t::kEarth) continue;
        for (const auto& side : kSides) {
          const int nx = x + side[0], ny = y + side[1];
          if (Inside(nx, ny) && (At(nx, ny, z).state & (kShallow | kDeep))) {
            cell.terrain = t::kBankFill;
            break;
          }
        }
      }
}

void SectionCanvas::Wall(int x, int y, int height) {
  for (int i = 0; i < height; ++i)
    At(x, y, kGroundLevel + i).terrain = static_cast<uint16_t>(i == height - 1 ? t::kStoneTop : t::kStone);
}

void SectionCanvas::Door(int x, int y, int type, int height, int base) {
  FloorBelow(x, y, base);
  for (int i = 0; i < height; ++i) At(x, y, base + i).terrain = static_cast<uint16_t>(type);
}

void SectionCanvas::FloorBelow(int x, int y, int level) { At(x, y, level - 1).terrain = t::kGrass; }

void SectionCanvas::Chest(int x, int y, int side) {
  At(x, y, kGroundLevel).terrain = static_cast<uint16_t>(t::kChestBodyFirst + side);
  At(x, y, kGroundLevel + 1).terrain = static_cast<uint16_t>(t::kChestLidFirst + side);
}

std::vector<uint8_t> SectionCanvas::MapFileBytes() const {
  bytes::Writer out;
  const int count = width_ * height_ * levels_;
  for (int32_t word :
       {6, width_, height_, levels_, width_ * height_, count, width_ / kSectionBlock, height_ / kSectionBlock})
    out.I32(word);
  for (int32_t id : edges) out.I32(id);
  for (int32_t value : {512, -1, -1}) out.I32(value);
  for (int z = 0; z < levels_; ++z)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const SectionCell& cell = At(x, y, z);
        const uint16_t shape = static_cast<uint16_t>(cell.shape | Connections(x, y, z));
        for (uint16_t word : {cell.terrain, cell.effect, cell.occupant, cell.object, shape, cell.state}) out.U16(word);
      }
  return out.Data();
}

uint16_t SectionCanvas::Connections(int x, int y, int z) const {
  if (At(x, y, z).terrain == 0) return 0;
  struct Face {
    int dx, dy, dz;
    uint16_t bit;
  };
  static constexpr Face kFaces[] = {
      {-1, 0, 0, shape_bits::kConnectWest}, {1, 0, 0, shape_bits::kConnectEast},  {0, -1, 0, shape_bits::kConnectNorth},
      {0, 1, 0, shape_bits::kConnectSouth}, {0, 0, -1, shape_bits::kConnectDown}, {0, 0, 1, shape_bits::kConnectUp},
  };
  uint16_t connections = 0;
  for (const Face& face : kFaces) {
    const int nx = x + face.dx, ny = y + face.dy, nz = z + face.dz;
    if (nz < 0 || nz >= levels_) continue;
    if (!Inside(nx, ny) || At(nx, ny, nz).terrain != 0) connections |= face.bit;
  }
  return connections;
}

namespace {

// A river crossing the section from the north edge to the south edge.
void RiverNorthSouth(SectionCanvas& c, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y)
    for (int x = kRiverFrom; x <= kRiverTo; ++x) c.Basin(x, y, x == 9 || x == 10);
}

void RiverWestEast(SectionCanvas& c, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x)
    for (int y = kRiverFrom; y <= kRiverTo; ++y) c.Basin(x, y, y == 9 || y == 10);
}

void Hill(SectionCanvas& c, int x0, int y0, int x1, int y1, int level, int surface = t::kGrass) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) c.Ground(x, y, level, surface);
}

// A way a script breaks open into rubble, which gives way to a blow: each of its cells stands
// on a floor, as a door does.
void FloorUnder(SectionCanvas& c, const EventAreaItem& way) {
  for (int y = way[1]; y <= way[4]; ++y)
    for (int x = way[0]; x <= way[3]; ++x) c.FloorBelow(x, y, way[2]);
}

void WallRing(SectionCanvas& c, int x0, int y0, int x1, int y1, int height) {
  for (int x = x0; x <= x1; ++x) {
    c.Wall(x, y0, height);
    c.Wall(x, y1, height);
  }
  for (int y = y0; y <= y1; ++y) {
    c.Wall(x0, y, height);
    c.Wall(x1, y, height);
  }
}

SectionCanvas Plain(CRandom& random) {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  Hill(c, 12, 3, 15, 6, kGroundLevel + 1);
  for (int i = 0; i < 3; ++i) {
    // One draw a statement: the order a call's arguments are worked out in is the compiler's
    // own, and the section must be the same whatever built the forge.
    const int x = 3 + static_cast<int>(random.Next() % 6);
    const int y = 10 + static_cast<int>(random.Next() % 6);
    c.Wall(x, y, 2);
  }
  // The player's creatures before the wizard's site and the enemy's a few steps south of
  // them, close enough to fight: the hero and the unicorn meet the skeleton and the zombie
  // hand to hand while the centaur shoots.
  c.placements = {Item(10, 10, 3, kFriendlySite, 0, 100, kPlayer),
                  Item(8, 13, 3, kCreature, kHero, 90, kPlayer),
                  Item(12, 13, 3, kCreature, kUnicorn, 90, kPlayer),
                  Item(10, 12, 3, kCreature, kCentaur, 70, kPlayer),
                  Item(8, 17, 3, kCreature, kSkeleton, 90, kEnemy),
                  Item(11, 18, 3, kCreature, kZombie, 90, kEnemy),
                  Item(15, 12, 3, kObject, kArtifact, 50, 0),
                  Item(4, 4, 3, kArtifactZone, 0, 100, 0),
                  Item(17, 17, 3, kMultiplayerSite, 0, 100, 0),
                  Food(13, 8, kApple),
                  Food(14, 19, kCheese)};
  c.events = {Area(8, 8, 3, 12, 12, 4, "Plain Field")};
  return c;
}

SectionCanvas Hills() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  Hill(c, 4, 4, 15, 15, kGroundLevel + 1);
  Hill(c, 7, 7, 12, 12, kGroundLevel + 2);
  // A row of graves below the hill, where the vampire keeps its dead. When the dead are called
  // up their ground breaks open into rubble, the row and the strip east of it: the column
  // between the row and the hill stays, a step from the foot of the hill down to the floor under
  // the rubble.
  for (int y = 6; y <= 12; y += 2) c.Ground(17, y, kGroundLevel, t::kGrave);
  const EventAreaItem graves = Area(17, 5, 3, 18, 13, 3, "Barrow Graves");
  FloorUnder(c, graves);
  c.placements = {Item(10, 10, 5, kObject, kRegionOfPower, 100, 1),
                  Item(3, 16, 3, kEnemySite, 0, 100, kEnemy),
                  Item(16, 3, 3, kCreature, kVampire, 80, kEnemy),
                  Item(2, 2, 3, kMultiplayerSite, 0, 100, 0),
                  Food(1, 18, kLoaf),
                  Food(3, 1, kHealingPotion)};
  // The hill is a barrow of the old kings: its top, the mound on it, the ground of the row of
  // graves below, the ground by the enemy's site and the corner where the vampire watches.
  c.events = {Area(4, 4, 4, 15, 15, 5, "Hill Top"), Area(7, 7, 5, 12, 12, 5, "Barrow Mound"), graves,
              Area(0, 14, 3, 5, 19, 4, "Barrow Gate"), Area(14, 0, 3, 19, 4, 4, "Grave Watch")};
  return c;
}

SectionCanvas Lake() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  for (int y = 4; y <= 15; ++y)
    for (int x = 4; x <= 15; ++x) {
      double d = std::hypot(x - 9.5, y - 9.5);
      if (d < 5.5)
        c.Basin(x, y, d < 2.5);
      else if (d < 6.5)
        c.Ground(x, y, kGroundLevel, t::kSand);
    }
  c.placements = {Item(2, 2, 3, kFriendlySite, 0, 100, kPlayer), Item(17, 17, 3, kCreature, kTroll, 50, kWandering),
                  Item(17, 2, 3, kArtifactZone, 0, 100, 0), Food(2, 5, kCheese)};
  // The marsh's places: the pool, a line across it where a causeway may rise, its south shore,
  // the hollow where the troll lives, the reeds by the friendly site and the marsh's far edge.
  c.events = {Area(5, 5, 2, 14, 14, 3, "Sallow Pool"), Area(9, 4, 3, 10, 15, 3, "Causeway"),
              Area(7, 15, 3, 12, 16, 4, "Pool Shore"), Area(15, 15, 3, 19, 19, 4, "Troll Hollow"),
              Area(0, 0, 3, 4, 4, 4, "Reed Bank"),     Area(15, 0, 3, 19, 4, 4, "Marsh Edge")};
  return c;
}

SectionCanvas Hut() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  WallRing(c, 6, 6, 13, 13, 3);
  c.Door(9, 13, t::kDoor, 3);
  for (int y = 6; y <= 13; ++y)
    for (int x = 6; x <= 13; ++x) c.At(x, y, kGroundLevel + 3).terrain = t::kRoof;
  // A chest in the hut, its world object in the cell south of it where an opener stands.
  c.Chest(10, 9, 0);
  PlacementItem chest = Item(10, 10, 3, kObject, kChest, 100, 0);
  chest[7] = kGreatHealingPotion;
  chest[8] = kUnlocked;
  c.placements = {chest, Item(16, 3, 3, kEnemySite, 0, 100, kEnemy), Item(3, 3, 3, kMultiplayerSite, 0, 100, 0),
                  Food(17, 1, kLegOfMeat), Food(1, 4, kApple)};
  // The shepherd's hut on the open moor: its room, the ground before its door, the door's own
  // cell (what a spell cast from before the door at the hut strikes first), the fold by the
  // enemy's site, the track along the south edge and the cairn in the north-west corner.
  c.events = {Area(7, 7, 3, 12, 12, 5, "Hut"),         Area(8, 14, 3, 11, 16, 4, "Hut Door"),
              Area(9, 13, 3, 9, 13, 4, "Hut Doorway"), Area(14, 1, 3, 19, 6, 4, "Sheepfold"),
              Area(0, 17, 3, 19, 19, 4, "Moor Track"), Area(0, 0, 3, 4, 4, 4, "Cairn")};
  return c;
}

SectionCanvas Cliff() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  // The top three levels above the grass: a place of power's entry node is found there for a
  // creature four levels tall. One level higher, under the map's ceiling, none would be, and no
  // computer side would take the crag's place or go up to whoever held it.
  Hill(c, 5, 5, 14, 14, kGroundLevel + 3);
  // A stair up the west side, one level a step, its last step level with the top. It climbs
  // along a row of the path nodes' grid (y 7), so that the network's link tests walk it: off
  // the grid no test would find the way up, the crag top would be an island of the network,
  // and a wizard set down on its place of power would never take a group decision.
  for (int step = 0; step < 3; ++step)
    for (int y = 7; y <= 8; ++y) c.Ground(2 + step, y, kGroundLevel + 1 + step, t::kGrass);
  c.placements = {Item(10, 10, 6, kObject, kRegionOfPower, 100, 0), Item(17, 2, 3, kCreature, kSkeleton, 70, kEnemy)};
  // A crag: its top, the stair up its west side, the ground at the stair's foot, the ground at
  // its east foot and the hollow where the bones lie. The stair's own middle lies in the rock
  // of its first step; the foot's middle is open ground, where a creature sent there stands and
  // what it drops lies, with room about it inside the place.
  c.events = {Area(5, 5, 6, 14, 14, 7, "Crag Top"), Area(1, 7, 3, 4, 8, 6, "Crag Stair"),
              Area(0, 4, 3, 2, 11, 5, "Stair Foot"), Area(15, 8, 3, 19, 11, 4, "Crag Foot"),
              Area(15, 0, 3, 19, 4, 4, "Bone Hollow")};
  return c;
}

SectionCanvas River() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  RiverNorthSouth(c, 0, 19);
  // The bridge lies on a row of the path nodes' grid, so that they link across it.
  for (int y = 6; y <= 7; ++y)
    for (int x = kRiverFrom - 1; x <= kRiverTo + 1; ++x) c.At(x, y, kGroundLevel).terrain = t::kBridge;
  c.edges[0] = c.edges[1] = c.edges[4] = c.edges[5] = kEdgeRiver;  // north and south
  // The warning of the cut bridge (scroll 5) on the west bank.
  c.placements = {Item(3, 3, 3, kCreature, kZombie, 60, kEnemy), Item(16, 16, 3, kObject, kArtifact, 40, 0),
                  ScrollOfLore(4, 12, 54, 5)};
  return c;
}

SectionCanvas Bend() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  RiverNorthSouth(c, 0, kRiverTo);
  RiverWestEast(c, kRiverFrom, 19);
  c.edges[0] = c.edges[1] = kEdgeRiver;  // north
  c.edges[2] = c.edges[3] = kEdgeRiver;  // east
  // A torn map (scroll 7) in the river's bend.
  c.placements = {Item(3, 16, 3, kCreature, kElf, 50, kPlayer), Item(16, 3, 3, kMultiplayerSite, 0, 100, 0),
                  Food(17, 1, kLoaf), ScrollOfLore(4, 5, 55, 7)};
  return c;
}

SectionCanvas Spring() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  RiverNorthSouth(c, 0, 9);
  for (int y = 8; y <= 16; ++y)
    for (int x = 6; x <= 13; ++x)
      if (std::hypot(x - 9.5, y - 12.0) < 4.0) c.Basin(x, y, std::hypot(x - 9.5, y - 12.0) < 1.5);
  c.edges[0] = c.edges[1] = kEdgeRiver;  // north only: a dead end
  // A prayer for the fallen (scroll 8) by the spring's wizard site.
  c.placements = {Item(3, 3, 3, kFriendlySite, 0, 100, kPlayer), Item(16, 16, 3, kCreature, kPhoenix, 40, kPlayer),
                  Food(4, 6, kApple), ScrollOfLore(5, 3, 56, 8)};
  return c;
}

SectionCanvas Castle() {
  SectionCanvas c(2, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  WallRing(c, 5, 4, 34, 15, 4);
  // The foot of the east wall, where the fallen wall leaves its rubble.
  const EventAreaItem breach = Area(34, 8, 3, 34, 11, 3, "Breach");
  FloorUnder(c, breach);
  c.Door(19, 15, t::kIronDoor, 3);
  c.Door(20, 15, t::kIronDoor, 3);
  // The player's wizard starts outside the walls, below the standing stones, with food at hand:
  // out of the reach of the hall where the castle's wizard stands and of the bow that guards
  // the gate.
  c.placements = {Item(20, 9, 3, kObject, kRegionOfPower, 100, 2),
                  Item(2, 6, 3, kFriendlySite, 0, 100, kPlayer),
                  Item(28, 9, 3, kCreature, kVampire, 90, kEnemy),
                  Item(2, 17, 3, kEnemySite, 0, 100, kEnemy),
                  Item(25, 10, 3, kCreature, kHero, 90, kPlayer),
                  Item(37, 17, 3, kMultiplayerSite, 0, 100, 0),
                  Food(3, 9, kCheese),
                  Food(4, 18, kLegOfMeat),
                  Food(35, 18, kHealingPotion)};
  // The places the campaign's castle battle names: the hall within the walls, the ground
  // before the gate, the east wall that falls (the stone above its foot) and the breach at its
  // foot, where the fallen wall leaves rubble to walk in over, the road in from the moor, the
  // stones where the wandering folk wait, the stone where the portal opens and the watch tower
  // by the gate, at the road's east end: from there its lightning runs along the road, where
  // from beyond the castle the walls would stand in its way.
  c.events = {Area(6, 5, 3, 33, 14, 6, "Castle Keep"),    Area(16, 16, 3, 23, 18, 4, "Castle Gate"),
              Area(34, 8, 4, 34, 11, 6, "East Wall"),     breach,
              Area(0, 17, 3, 13, 19, 4, "Moor Road"),     Area(0, 0, 3, 3, 3, 4, "Standing Stones"),
              Area(36, 16, 3, 38, 18, 4, "Portal Stone"), Area(14, 17, 3, 15, 19, 5, "Watch Tower")};
  return c;
}

SectionCanvas Keep() {
  SectionCanvas c(2, 2);
  c.GroundAll(kGroundLevel, t::kGrass);
  Hill(c, 8, 8, 31, 31, kGroundLevel + 1);
  Hill(c, 12, 12, 27, 27, kGroundLevel + 2);
  // A tower on the hill top, with a wooden door on its south side.
  const int base = kGroundLevel + 2;
  for (int y = 17; y <= 22; ++y)
    for (int x = 17; x <= 22; ++x)
      if (x == 17 || x == 22 || y == 17 || y == 22)
        for (int i = 0; i < 3; ++i) c.At(x, y, base + i).terrain = i == 2 ? t::kStoneTop : t::kStone;
  c.Door(19, 22, t::kDoor, 3, base);
  c.placements = {Item(14, 14, 5, kObject, kRegionOfPower, 100, 1),
                  Item(4, 4, 3, kFriendlySite, 0, 100, kPlayer),
                  Item(35, 35, 3, kEnemySite, 0, 100, kEnemy),
                  Item(30, 6, 3, kCreature, kGriffin, 70, kPlayer),
                  Item(33, 8, 3, kCreature, kSkeleton, 70, kEnemy),
                  Item(35, 4, 3, kMultiplayerSite, 0, 100, 0),
                  Food(6, 3, kLoaf),
                  Food(37, 35, kApple),
                  Food(37, 6, kCheese)};
  // The keep's places: the hill top with the tower, the tower's room, the ground before its
  // door, the road in by the friendly site, the slope below the hill top's south edge, the
  // vent in the hill under that edge where the slope's frost comes from, and the postern
  // corner by the enemy's site. The frost travels through the earth of the hill and breathes
  // out ahead of it toward the creature on the slope: from the vent it reaches the whole slope.
  c.events = {Area(12, 12, 5, 27, 27, 7, "Keep Hall"),   Area(18, 18, 5, 21, 21, 6, "Keep Tower"),
              Area(18, 23, 5, 21, 25, 6, "Tower Door"),  Area(1, 1, 3, 7, 7, 4, "Keep Road"),
              Area(12, 28, 4, 27, 31, 5, "Keep Slope"),  Area(18, 27, 3, 21, 27, 3, "Frost Vent"),
              Area(32, 32, 3, 38, 38, 4, "Keep Postern")};
  return c;
}

SectionCanvas Ford() {
  SectionCanvas c(1, 1);
  c.GroundAll(kGroundLevel, t::kGrass);
  for (int x = 0; x < 20; ++x)
    for (int y = 9; y <= 10; ++y) {
      c.Ground(x, y, kGroundLevel - 1, t::kFord);
      c.At(x, y, kGroundLevel - 1).state |= kShallow;
    }
  c.placements = {Item(5, 5, 3, kCreature, kTroll, 50, kWandering), Item(14, 15, 3, kObject, kArtifact, 60, 0),
                  Item(4, 15, 3, kArtifactZone, 0, 100, 0)};
  // The ford of the fells: the crossing, the stones where the troll keeps, the banks on either
  // side, and the storm over the crossing's middle, open air from which thunder reaches every
  // cell of the ford with nothing in its way.
  c.events = {Area(0, 9, 2, 19, 10, 3, "Fell Ford"), Area(2, 2, 3, 7, 7, 4, "Troll Stones"),
              Area(9, 2, 3, 17, 7, 4, "North Bank"), Area(2, 12, 3, 17, 17, 4, "South Bank"),
              Area(9, 9, 6, 10, 10, 6, "Ford Storm")};
  return c;
}

}  // namespace

std::vector<SectionFile> ForgedSections() {
  std::vector<SectionFile> sections;
  CRandom random(2024);
  sections.push_back({1, "SEC_plain1", Plain(random)});
  sections.push_back({2, "SEC_hills2", Hills()});
  sections.push_back({3, "SEC_lake3", Lake()});
  sections.push_back({4, "SEC_hut4", Hut()});
  sections.push_back({5, "SEC_cliff5", Cliff()});
  sections.push_back({6, "SEC_river6", River()});
  sections.push_back({7, "SEC_bend7", Bend()});
  sections.push_back({8, "SEC_spring8", Spring()});
  sections.push_back({9, "SEC_castle9", Castle()});
  sections.push_back({10, "SEC_keep10", Keep()});
  sections.push_back({12, "SEC_hills12", Ford()});
  for (SectionFile& section : sections) section.canvas.LineBanks();
  // The high copies of the sections that carry the quick battlefields' places of power.
  for (const int number : {2, 5, 9, 10}) {
    const auto painted =
        std::find_if(sections.begin(), sections.end(), [&](const SectionFile& s) { return s.number == number; });
    std::string name = painted->name;
    name.insert(name.find('_') + 1, "high");
    name.erase(name.find_last_not_of("0123456789") + 1);
    SectionFile high{number + kHighSectionOffset, name + std::to_string(number + kHighSectionOffset),
                     painted->canvas.Raised(kHighSectionLevels)};
    sections.push_back(std::move(high));
  }
  return sections;
}

namespace {

FORGE_STEP(MapSections) {
  for (const SectionFile& section : ForgedSections()) {
    std::string base = std::string(kSectionFolder) + "\\" + section.name;
    ctx.WriteFile(base + ".map", section.canvas.MapFileBytes());
    ctx.WriteFile(base + ".mps", PlacementFileBytes(section.canvas.placements));
    if (!section.canvas.events.empty()) ctx.WriteFile(base + ".evt", EventAreaFileBytes(section.canvas.events));
    ctx.WriteFile(base + ".nod", NodeFileBytes(section.canvas.Nodes()));
  }
}

}  // namespace

}  // namespace forge
