// The path nodes the forge gives a section with rooms: a roofed hut whose floor the grid of node
// columns crosses, and a small walled room between the grid's columns. The rooms' floors carry
// nodes (the hut's under its roof as well as on it), and a door a walker opens joins them to
// the ground outside, a locked one does not: its links are tested when it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forge/MapSections.h"
#include "forge/TerrainTypes.h"

namespace {

namespace t = forge::terrain;
using forge::kGroundLevel;

constexpr int kRoofLevel = kGroundLevel + 3;

struct DoorKind {
  const char* name;
  int type;
  bool opensToAWalker;
};

class SectionNodes : public testing::TestWithParam<DoorKind> {
 protected:
  // The hut: walls round 1..8 x 1..8, three high, a roof over them, its door in the south wall;
  // the grid's columns 2 and 7 cross its floor. The small room: walls round 13..16 x 13..16, its
  // floor 14..15 between the grid's columns, its door in the west wall.
  static forge::SectionCanvas Painted(int doorType) {
    forge::SectionCanvas c(1, 1);
    c.GroundAll(kGroundLevel, t::kGrass);
    for (const auto& [x0, x1, roofed] : {std::tuple{1, 8, true}, std::tuple{13, 16, false}}) {
      for (int a = x0; a <= x1; ++a)
        for (int b : {x0, x1}) {
          c.Wall(a, b, 3);
          c.Wall(b, a, 3);
        }
      if (roofed)
        for (int y = x0; y <= x1; ++y)
          for (int x = x0; x <= x1; ++x) c.At(x, y, kRoofLevel).terrain = t::kRoof;
    }
    c.Door(4, 8, doorType, 3);
    c.Door(13, 14, doorType, 3);
    return c;
  }
  static bool Inside(const forge::NodeDef& node, int x0, int x1) {
    return node.x > x0 && node.x < x1 && node.y > x0 && node.y < x1;
  }
  // Whether a node of the room (x0..x1, at the ground level) is linked to a node outside it.
  static bool LinkedOut(const std::vector<forge::NodeDef>& nodes, int x0, int x1) {
    for (const forge::NodeDef& node : nodes) {
      if (!Inside(node, x0, x1) || node.level != kGroundLevel) continue;
      for (const forge::NodeLinkDef& link : node.links) {
        const forge::NodeDef& other = nodes[static_cast<size_t>(link.target)];
        if (!Inside(other, x0 - 1, x1 + 1)) return true;
      }
    }
    return false;
  }
};

TEST_P(SectionNodes, StandOnTheRoomsFloorsAndJoinThemToTheGroundThroughADoorAWalkerOpens) {
  const std::vector<forge::NodeDef> nodes = Painted(GetParam().type).Nodes();
  // The hut's four node columns carry a node on the floor under the roof and one on the roof;
  // only the roof's is the top of its column.
  for (const int x : {2, 7})
    for (const int y : {2, 7})
      for (const int level : {kGroundLevel, kRoofLevel}) {
        const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const forge::NodeDef& n) {
          return n.x == x && n.y == y && n.level == level;
        });
        ASSERT_NE(node, nodes.end()) << x << "," << y << "," << level;
        EXPECT_EQ(node->topOfColumn, level == kRoofLevel ? 1 : 0) << x << "," << y << "," << level;
      }
  // The small room between the columns has a node of its own on its floor.
  EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(),
                          [&](const forge::NodeDef& n) { return Inside(n, 13, 16) && n.level == kGroundLevel; }),
            1);
  // No walker goes from the roof to the floor but by the door and round the walls.
  for (const forge::NodeDef& node : nodes)
    for (const forge::NodeLinkDef& link : node.links)
      EXPECT_FALSE((node.level == kRoofLevel) != (nodes[static_cast<size_t>(link.target)].level == kRoofLevel) &&
                   Inside(node, 1, 8))
          << node.x << "," << node.y << "," << node.level;
  EXPECT_EQ(LinkedOut(nodes, 1, 8), GetParam().opensToAWalker) << "the hut";
  EXPECT_EQ(LinkedOut(nodes, 13, 16), GetParam().opensToAWalker) << "the small room";
}

INSTANTIATE_TEST_SUITE_P(Forge, SectionNodes,
                         testing::Values(DoorKind{"WoodenDoor", t::kDoor, true},
                                         DoorKind{"IronDoor", t::kIronDoor, false}),
                         [](const testing::TestParamInfo<DoorKind>& info) { return std::string(info.param.name); });

}  // namespace
