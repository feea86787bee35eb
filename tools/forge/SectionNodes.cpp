// The path nodes of a forged section: where they stand and the links the section's own ground
// gives them. The game trusts the links a section's node file holds between the section's own
// nodes (its link tests at battle load join nodes of different sections), so what the forge
// leaves out here no creature is routed along until a change of the ground near it makes the
// battle test the way again.
//
// A node stands on every floor a walker can stand on in every fifth column, the lowest and the
// highest alike: the floor of a room under its roof as well as the roof. A room a door closes
// whose floor no column of the grid crosses gets a node of its own. Neighbours on the grid are
// joined along the floor a walker follows from one to the other, climbing or stepping down a
// level a cell; nodes on either side of a door a walker opens are joined through its doorway.
#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

#include "forge/MapSections.h"
#include "forge/TerrainTypes.h"

namespace forge {

namespace {

constexpr int kSpacing = 5, kFirst = 2;  // the grid of columns that carry nodes
constexpr int kStepCost = 16;            // a link's cost for each cell walked
constexpr int kTallest = 4;              // the tallest creature a forged link lets through
constexpr int kNoDoor = 255;
// The game's link tests pair nodes no farther apart than this ((min + 2 max) / 2 of the
// offsets); it looks for the node a creature enters the network by no farther off than this
// (2 max + min).
constexpr int kPairRange = 8, kEntryReach = 9;

const std::vector<TerrainDef>& Types() {
  static const std::vector<TerrainDef> types = ForgedTerrainTypes();
  return types;
}
const TerrainDef& TypeOf(int type) { return Types()[static_cast<size_t>(type)]; }
bool Standable(int type) { return (TypeOf(type).typeFlags & 0x08) != 0 && TypeOf(type).kind <= 15; }
bool WalkableLiquid(int type) { return (TypeOf(type).typeFlags & 0x08) != 0 && TypeOf(type).kind == 16; }
bool IsDoor(int type) { return type != 0 && TypeOf(type).doorIndex != kNoDoor; }
// A door a walker opens by coming beside it: its record has no object in the doorway. (A locked
// door opens to its key alone; the links through it are tested when it opens.)
bool OpensToAWalker(int type) {
  static const std::vector<DoorDef> doors = ForgedDoors();
  const int door = IsDoor(type) ? TypeOf(type).doorIndex : -1;
  return door >= 0 && door < static_cast<int>(doors.size()) && doors[static_cast<size_t>(door)].objectNum == -1;
}

struct Place {
  int x, y, z;
  bool operator==(const Place& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The floors of a section as a walker finds them: with `doorways`, the doors a walker opens
// stand open.
class Floors {
 public:
  Floors(const SectionCanvas& c, bool doorways) : c_(c), doorways_(doorways) {}

  bool Open(int x, int y, int z) const {
    const int type = c_.At(x, y, z).terrain;
    return type == 0 || (doorways_ && OpensToAWalker(type));
  }
  // A cell a walker stands in: a floor with a free level above it (or the top of the section),
  // or a free cell over a liquid it walks on; none below the grass's floor level.
  bool IsFloor(int x, int y, int z) const {
    if (!c_.Inside(x, y) || z < kGroundLevel - 1 || z >= c_.Levels()) return false;
    if (Open(x, y, z)) return WalkableLiquid(c_.At(x, y, z - 1).terrain);
    return Standable(c_.At(x, y, z).terrain) && (z + 1 == c_.Levels() || Open(x, y, z + 1));
  }
  // Lowest first.
  std::vector<int> In(int x, int y) const {
    std::vector<int> levels;
    for (int z = kGroundLevel - 1; z < c_.Levels(); ++z)
      if (IsFloor(x, y, z)) levels.push_back(z);
    return levels;
  }
  // The floor a walker at `level` steps onto in a neighbouring column: the same level, or one
  // down or up; -1 for none.
  int Near(int x, int y, int level) const {
    for (int z : {level, level - 1, level + 1})
      if (IsFloor(x, y, z)) return z;
    return -1;
  }
  // How tall a creature standing on the floor may be: the floor's level and the free ones above.
  int Headroom(int x, int y, int z) const {
    int free = 1;
    while (z + free < c_.Levels() && Open(x, y, z + free)) ++free;
    return free;
  }

 private:
  const SectionCanvas& c_;
  bool doorways_;
};

// A walk along a row or column of the grid: where it ends and the headroom along it.
struct LineWalk {
  int level = -1;  // at the far end; -1 when the walk fails
  int headroom = kTallest;
};

LineWalk WalkLine(const Floors& floors, int x, int y, int level, int dx, int dy) {
  LineWalk walk;
  walk.level = level;
  for (int i = 0; i <= kSpacing && walk.level >= 0; ++i) {
    if (i > 0) walk.level = floors.Near(x + dx * i, y + dy * i, walk.level);
    if (walk.level >= 0) walk.headroom = std::min(walk.headroom, floors.Headroom(x + dx * i, y + dy * i, walk.level));
  }
  return walk;
}

// The floors a walker reaches from one another without passing a door, numbered: a number
// for each floor cell (-1 for a cell that is no floor), and whether the ground reaches the
// section's rim (the rest of the map).
struct Grounds {
  std::vector<int> of;
  std::vector<bool> reachesRim;
};

constexpr int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

class SectionNodes {
 public:
  explicit SectionNodes(const SectionCanvas& c) : c_(c), closed_(c, false), doorways_(c, true) {}

  std::vector<NodeDef> Build() {
    PlaceGridNodes();
    FindGrounds();
    PlaceRoomNodes();
    LinkGridNeighbours();
    LinkThroughDoorways();
    return std::move(nodes_);
  }

 private:
  size_t Index(int x, int y, int z) const {
    return static_cast<size_t>(x + y * c_.Width() + z * c_.Width() * c_.Height());
  }
  int NodeAt(int x, int y, int z) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].x == x && nodes_[i].y == y && nodes_[i].level == z) return static_cast<int>(i);
    return -1;
  }
  void AddNode(int x, int y, int z) {
    const std::vector<int> levels = closed_.In(x, y);
    nodes_.push_back({x, y, z, !levels.empty() && levels.back() == z ? 1 : 0, {}});
  }
  void Link(int a, int b, int cost, int height, bool wide) {
    NodeDef &na = nodes_[static_cast<size_t>(a)], &nb = nodes_[static_cast<size_t>(b)];
    if (na.links.size() >= 18 || nb.links.size() >= 18) return;
    NodeLinkDef link = OpenLink(b, cost, static_cast<int8_t>(std::min(height, kTallest)));
    if (!wide)
      for (auto& group : link.groups) group[2] = 0;
    na.links.push_back(link);
    link.target = a;
    nb.links.push_back(link);
  }

  void PlaceGridNodes() {
    for (int y = kFirst; y < c_.Height(); y += kSpacing)
      for (int x = kFirst; x < c_.Width(); x += kSpacing)
        for (int z : closed_.In(x, y)) AddNode(x, y, z);
  }

  void FindGrounds() {
    grounds_.of.assign(static_cast<size_t>(c_.Width() * c_.Height() * c_.Levels()), -1);
    for (int z = 0; z < c_.Levels(); ++z)
      for (int y = 0; y < c_.Height(); ++y)
        for (int x = 0; x < c_.Width(); ++x)
          if (closed_.IsFloor(x, y, z) && grounds_.of[Index(x, y, z)] < 0) FloodGround({x, y, z});
  }
  void FloodGround(Place from) {
    const int ground = static_cast<int>(grounds_.reachesRim.size());
    bool rim = false;
    std::queue<Place> open;
    grounds_.of[Index(from.x, from.y, from.z)] = ground;
    open.push(from);
    while (!open.empty()) {
      const Place at = open.front();
      open.pop();
      rim = rim || at.x == 0 || at.y == 0 || at.x == c_.Width() - 1 || at.y == c_.Height() - 1;
      for (const auto& side : kSides) {
        const int nx = at.x + side[0], ny = at.y + side[1];
        const int nz = c_.Inside(nx, ny) ? closed_.Near(nx, ny, at.z) : -1;
        if (nz < 0 || grounds_.of[Index(nx, ny, nz)] >= 0) continue;
        grounds_.of[Index(nx, ny, nz)] = ground;
        open.push({nx, ny, nz});
      }
    }
    grounds_.reachesRim.push_back(rim);
  }
  int GroundOf(const NodeDef& node) const { return grounds_.of[Index(node.x, node.y, node.level)]; }

  // A room: ground walled in within the section, beside a door (on the doorway's floor level or
  // one off it). Every floor cell of it is within the reach of a node of its own ground (the
  // game looks for the node a creature enters the network by within (2 max + min) 9 of the
  // offsets): a cell out of reach gets one, the nearest the room's door first, where the links
  // through the doorway are shortest.
  void PlaceRoomNodes() {
    std::vector<Place> doorOf(grounds_.reachesRim.size(), Place{-1, -1, -1});
    for (int y = 0; y < c_.Height(); ++y)
      for (int x = 0; x < c_.Width(); ++x) {
        const int doorway = DoorwayFloor(x, y);
        if (doorway < 0) continue;
        for (const auto& side : kSides) {
          const int nx = x + side[0], ny = y + side[1];
          const int nz = c_.Inside(nx, ny) ? closed_.Near(nx, ny, doorway) : -1;
          const int ground = nz < 0 ? -1 : grounds_.of[Index(nx, ny, nz)];
          if (ground >= 0 && !grounds_.reachesRim[static_cast<size_t>(ground)] &&
              doorOf[static_cast<size_t>(ground)].x < 0)
            doorOf[static_cast<size_t>(ground)] = {x, y, doorway};
        }
      }
    for (size_t ground = 0; ground < doorOf.size(); ++ground)
      if (doorOf[ground].x >= 0) CoverRoom(static_cast<int>(ground), doorOf[ground]);
  }
  // The floor level of a door's column, which its doorway leaves; -1 when the column holds no
  // door.
  int DoorwayFloor(int x, int y) const {
    for (int z = 1; z < c_.Levels(); ++z)
      if (IsDoor(c_.At(x, y, z).terrain)) return z - 1;
    return -1;
  }
  void CoverRoom(int ground, const Place& door) {
    std::vector<Place> cells;
    for (int z = 0; z < c_.Levels(); ++z)
      for (int y = 0; y < c_.Height(); ++y)
        for (int x = 0; x < c_.Width(); ++x)
          if (grounds_.of[Index(x, y, z)] == ground) cells.push_back({x, y, z});
    const auto reach = [](const Place& a, const Place& b) {
      const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
      return 2 * std::max(dx, dy) + std::min(dx, dy);
    };
    const auto covered = [&](const Place& cell) {
      return std::any_of(nodes_.begin(), nodes_.end(), [&](const NodeDef& n) {
        return GroundOf(n) == ground && reach(cell, {n.x, n.y, n.level}) <= kEntryReach;
      });
    };
    for (;;) {
      const Place* nearest = nullptr;
      for (const Place& cell : cells)
        if (!covered(cell) && (!nearest || reach(cell, door) < reach(*nearest, door))) nearest = &cell;
      if (!nearest) return;
      AddNode(nearest->x, nearest->y, nearest->z);
      roomNodes_.push_back(static_cast<int>(nodes_.size()) - 1);
    }
  }

  // Neighbours on the grid, joined when a walker follows the floor from one to the other; wide
  // when the row beside the way is walked as well (a large creature's footprint).
  void LinkGridNeighbours() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const NodeDef node = nodes_[i];
      if ((node.x - kFirst) % kSpacing != 0 || (node.y - kFirst) % kSpacing != 0) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int nx = node.x + dx * kSpacing, ny = node.y + dy * kSpacing;
        if (!c_.Inside(nx, ny)) continue;
        const LineWalk walk = WalkLine(closed_, node.x, node.y, node.level, dx, dy);
        const int other = walk.level < 0 ? -1 : NodeAt(nx, ny, walk.level);
        if (other < 0) continue;
        const int besideX = node.x + dy, besideY = node.y + dx;
        const int besideLevel = c_.Inside(besideX, besideY) ? closed_.Near(besideX, besideY, node.level) : -1;
        const bool wide = besideLevel >= 0 && WalkLine(closed_, besideX, besideY, besideLevel, dx, dy).level >= 0;
        Link(static_cast<int>(i), other, kSpacing * kStepCost, walk.headroom, wide);
      }
    }
  }

  // Nodes near enough for the game to pair them, on different grounds or one of them a room's
  // own, joined by a walk between them (through the doorway of a door a walker opens, where one
  // stands between them): one creature wide, as tall as the walk's lowest headroom. The walk stays within the box of
  // the two nodes widened by a cell, as the game's cell route search does (a creature following the link plans its
  // steps with it, and its link tests find no other way).
  void LinkThroughDoorways() {
    for (size_t a = 0; a < nodes_.size(); ++a)
      for (size_t b = a + 1; b < nodes_.size(); ++b) {
        const NodeDef &na = nodes_[a], &nb = nodes_[b];
        const int dx = std::abs(na.x - nb.x), dy = std::abs(na.y - nb.y);
        const bool roomNode = std::count(roomNodes_.begin(), roomNodes_.end(), static_cast<int>(a)) != 0 ||
                              std::count(roomNodes_.begin(), roomNodes_.end(), static_cast<int>(b)) != 0;
        if ((std::min(dx, dy) + 2 * std::max(dx, dy)) / 2 > kPairRange || (GroundOf(na) == GroundOf(nb) && !roomNode))
          continue;
        int steps = 0, headroom = kTallest;
        if (WalkWithinTheirBox(na, nb, steps, headroom))
          Link(static_cast<int>(a), static_cast<int>(b), steps * kStepCost, headroom, false);
      }
  }
  bool WalkWithinTheirBox(const NodeDef& from, const NodeDef& to, int& steps, int& headroom) const {
    const int x0 = std::min(from.x, to.x) - 1, x1 = std::max(from.x, to.x) + 1;
    const int y0 = std::min(from.y, to.y) - 1, y1 = std::max(from.y, to.y) + 1;
    const int z0 = std::min(from.level, to.level) - 1, z1 = std::max(from.level, to.level) + 1;
    // Breadth first, each cell with the walk that reached it: its length and its lowest headroom.
    struct Reached {
      int steps, headroom;
    };
    std::vector<Reached> reached(grounds_.of.size(), Reached{-1, 0});
    std::queue<Place> open;
    reached[Index(from.x, from.y, from.level)] = {0, doorways_.Headroom(from.x, from.y, from.level)};
    open.push({from.x, from.y, from.level});
    while (!open.empty()) {
      const Place at = open.front();
      open.pop();
      const Reached here = reached[Index(at.x, at.y, at.z)];
      if (at == Place{to.x, to.y, to.level}) {
        steps = here.steps;
        headroom = std::min(headroom, here.headroom);
        return true;
      }
      for (const auto& side : kSides) {
        const int nx = at.x + side[0], ny = at.y + side[1];
        if (nx < x0 || nx > x1 || ny < y0 || ny > y1 || !c_.Inside(nx, ny)) continue;
        const int nz = doorways_.Near(nx, ny, at.z);
        if (nz < z0 || nz > z1 || reached[Index(nx, ny, nz)].steps >= 0) continue;
        reached[Index(nx, ny, nz)] = {here.steps + 1, std::min(here.headroom, doorways_.Headroom(nx, ny, nz))};
        open.push({nx, ny, nz});
      }
    }
    return false;
  }

  const SectionCanvas& c_;
  Floors closed_, doorways_;
  Grounds grounds_;
  std::vector<NodeDef> nodes_;
  std::vector<int> roomNodes_;  // the nodes placed in rooms the grid misses
};

}  // namespace

int SectionCanvas::StandingLevel(int x, int y) const {
  for (int z = levels_ - 1; z >= 0; --z) {
    int type = At(x, y, z).terrain;
    if (type == 0) {
      if (z > 0 && WalkableLiquid(At(x, y, z - 1).terrain)) return z;
      continue;
    }
    return Standable(type) && (z + 1 >= levels_ || At(x, y, z + 1).terrain == 0) && z >= kGroundLevel - 1 ? z : -1;
  }
  return -1;
}

std::vector<NodeDef> SectionCanvas::Nodes() const { return SectionNodes(*this).Build(); }

}  // namespace forge
