// The cell beside an enemy that the blast, wall and place spells aim at: one tile towards the
// caster the short way round the wrapping map, on the first acceptable level of the three.
#include <gtest/gtest.h>

#include <vector>

#include "AIField.h"
#include "ai/AICellBesideEnemy.h"
#include "forge/TerrainTypes.h"
#include "map/Map.h"
#include "map/MapCell.h"

namespace {

class CellBesideEnemy : public ai_test::AIField {};

// Each case gives caster, enemy and expected cell: one tile per axis toward the caster by the
// shorter wrapped distance. For example, a caster at x 1 and an enemy at x w-2 are 3 apart going
// east, so the cell is w-1 rather than w-3; an axis already shared with the caster takes no step.
TEST_F(CellBesideEnemy, StepsTowardsTheCasterTheShortWayRound) {
  const int w = g_map.GetWidth(), h = g_map.GetHeight();
  struct Case {
    const char* what;
    CAICell caster, enemy, expected;
  } cases[] = {
      {"diagonal towards the caster", {10, 10, 2}, {15, 14, 2}, {14, 13, 2}},
      {"on the caster's x: no step on x", {10, 10, 2}, {10, 14, 2}, {10, 13, 2}},
      {"on the caster's y: no step on y", {10, 10, 2}, {5, 10, 2}, {6, 10, 2}},
      {"across the east edge", {1, 10, 2}, {w - 2, 10, 2}, {w - 1, 10, 2}},
      {"across the west edge", {w - 1, 3, 2}, {0, 3, 2}, {w - 1, 3, 2}},
      {"across the north edge", {5, h - 1, 2}, {5, 1, 2}, {5, 0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> levelsAsked;
    CAICell found{-1, -1, -1};
    // The callback records every level it is asked about and accepts only the enemy's own level.
    // The search must therefore try the level below first and stop at the first level it accepts.
    const bool ok = FindCellBesideEnemy(
        c.caster, c.enemy,
        [&](int, int, int level) {
          levelsAsked.push_back(level);
          return level == c.enemy.z;
        },
        found);
    ASSERT_TRUE(ok) << c.what;
    EXPECT_EQ(found.x, c.expected.x) << c.what;
    EXPECT_EQ(found.y, c.expected.y) << c.what;
    EXPECT_EQ(found.z, c.expected.z) << c.what;
    EXPECT_EQ(levelsAsked, (std::vector<int>{c.enemy.z - 1, c.enemy.z})) << c.what;
  }
}

// The callback refuses every level, so each case shows the whole order tried: below, at, then
// above. Level 0 and anything past GetLevelCount() - 1 are left out, so an enemy on level 0 only
// gets level 1.
TEST_F(CellBesideEnemy, TriesBelowAtAboveButNeverLevelZeroNorPastTheTop) {
  const int top = g_map.GetLevelCount() - 1;
  struct Case {
    const char* what;
    int enemyLevel;
    std::vector<int> asked;
  } cases[] = {
      {"on the ground: level 0 is never tried", 0, {1}},
      {"at level 1: only 1 and 2", 1, {1, 2}},
      {"in the middle: below, at, above", 3, {2, 3, 4}},
      {"at the top: nothing past it", top, {top - 1, top}},
  };
  for (const Case& c : cases) {
    std::vector<int> asked;
    CAICell found;
    EXPECT_FALSE(FindCellBesideEnemy({2, 2, 0}, {8, 8, c.enemyLevel},
                                     [&](int, int, int level) {
                                       asked.push_back(level);
                                       return false;
                                     },
                                     found))
        << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

// Level 1 at (20, 20) starts open. Each check changes one property and puts it back (occupant to
// kNoLink, state to 0) before the next, so every refusal has a single cause.
TEST_F(CellBesideEnemy, AnOpenTargetCellIsEmptyUnoccupiedAndUnsealed) {
  EXPECT_TRUE(IsOpenTargetCell(20, 20, 1));
  EXPECT_FALSE(IsOpenTargetCell(20, 20, 0)) << "grass";
  g_map.CellAt(20, 20, 1).occupant = 3;
  EXPECT_FALSE(IsOpenTargetCell(20, 20, 1)) << "occupied";
  g_map.CellAt(20, 20, 1).occupant = kNoLink;
  g_map.CellAt(20, 20, 1).state = state_bits::kSealed;
  EXPECT_FALSE(IsOpenTargetCell(20, 20, 1)) << "sealed";
  g_map.CellAt(20, 20, 1).state = 0;
  // GetLevelCount() is one past the top level.
  EXPECT_FALSE(IsOpenTargetCell(20, 20, g_map.GetLevelCount())) << "outside the map";
}

}  // namespace
