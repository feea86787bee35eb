// What the forged data must hold for the game's rules to work on it: every chest placed on a
// forged section stands beside its world object with a lid above it, both flagged as a
// chest's; the computer player's formulas find no spell field of 0 to divide by; Freeze holds
// every creature type for seconds; graves lie on the sections; every side's starting place has
// food within reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "forge/CreatureTable.h"
#include "forge/MapSections.h"
#include "forge/SpellTable.h"
#include "forge/TerrainTypes.h"

namespace {

constexpr int kObjectPlacement = 5, kChestObject = 50;
constexpr uint8_t kChestFlag = 0x10;

TEST(ForgedRules, EveryPlacedChestHasABodyAndALidToOpen) {
  const std::vector<forge::TerrainDef> types = forge::ForgedTerrainTypes();
  auto isChest = [&](int type) { return type != 0 && (types[static_cast<size_t>(type)].typeFlags & kChestFlag) != 0; };
  // The neighbours the chest rule looks at, in its order: north, west, south, east.
  constexpr int kSides[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  int chests = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    for (const forge::PlacementItem& item : c.placements) {
      if (item[3] != kObjectPlacement || item[4] != kChestObject) continue;
      SCOPED_TRACE(section.name);
      ++chests;
      const int x = item[0], y = item[1], level = item[2];
      bool found = false;
      for (const auto& side : kSides) {
        const int bx = x + side[0], by = y + side[1];
        if (!c.Inside(bx, by) || !isChest(c.At(bx, by, level).terrain)) continue;
        EXPECT_TRUE(isChest(c.At(bx, by, level + 1).terrain)) << "no lid over the chest's body";
        found = true;
        break;
      }
      EXPECT_TRUE(found) << "no chest body beside the chest at " << x << ", " << y;
      EXPECT_EQ(item[8], -1) << "the forged chests are open to any opener";
    }
  }
  EXPECT_GT(chests, 0);
}

// The computer player's formulas divide by these fields of these spells (spacing, reach,
// jumps, the casts a kill needs, a missile's travel time): none of them may be 0.
TEST(ForgedRules, NoSpellFieldTheComputerPlayerDividesByIsZero) {
  const std::array<forge::SpellRow, forge::kSpells>& spells = forge::SpellTable();
  struct Divisor {
    int spell;
    const char* field;
    int forge::SpellRow::*value;
  };
  const Divisor divisors[] = {
      {33, "Duration", &forge::SpellRow::Duration}, {33, "SpellStrength", &forge::SpellRow::SpellStrength},
      {38, "Damage", &forge::SpellRow::Damage},     {38, "Duration", &forge::SpellRow::Duration},
      {58, "Data1", &forge::SpellRow::Data1},       {71, "Damage", &forge::SpellRow::Damage},
      {74, "Duration", &forge::SpellRow::Duration}, {76, "Duration", &forge::SpellRow::Duration},
      {79, "Data1", &forge::SpellRow::Data1},       {79, "SpellStrength", &forge::SpellRow::SpellStrength},
      {81, "Damage", &forge::SpellRow::Damage},     {82, "Duration", &forge::SpellRow::Duration},
      {87, "Damage", &forge::SpellRow::Damage},     {87, "SpellStrength", &forge::SpellRow::SpellStrength},
  };
  for (const Divisor& d : divisors)
    EXPECT_NE(spells[static_cast<size_t>(d.spell)].*d.value, 0) << "spell " << d.spell << " " << d.field;
  // Every spell a wizard casts travels at some speed.
  for (int n = 0; n < 93; ++n)
    if (std::string(spells[static_cast<size_t>(n)].TextName) != "Unused")
      EXPECT_GE(spells[static_cast<size_t>(n)].Speed, 1) << spells[static_cast<size_t>(n)].TextName;
}

// Freeze holds a creature for its Duration over the creature's magic resistance: on every
// type it can hold, for a time a player sees, from 2 seconds of battle frames on the most
// resistant (a King among them) to within the 300 frames past which the frame trace tells of
// a stun (15 seconds) on the least.
TEST(ForgedRules, FreezeHoldsEveryCreatureTypeForSeconds) {
  constexpr int kFreeze = 46, kEye = 22, kFirstWizardType = 24;
  constexpr int kFramesPerSecond = 20, kLongStun = 300;
  constexpr double kKingBoost = 1.05 * 1.05;  // the Lord's and the King's 5 per cent
  const int duration = forge::SpellTable()[kFreeze].Duration;
  const auto& types = forge::CreatureTable();
  for (int type = 1; type < kFirstWizardType; ++type) {
    if (type == kEye) continue;  // it never is held
    const forge::CreatureRow& row = types[static_cast<size_t>(type)];
    SCOPED_TRACE(row.displayName);
    ASSERT_GT(row.MagicResist, 0);
    const int king = static_cast<int>(row.MagicResist * kKingBoost + 0.5);
    EXPECT_GE(duration / king, 2 * kFramesPerSecond);
    EXPECT_LT(duration / row.MagicResist, kLongStun);
  }
}

TEST(ForgedRules, MostSpellsWeighAsTheirOddsSayAndAFewLeanEachWay) {
  int plain = 0, favoured = 0, shunned = 0;
  for (const forge::SpellRow& row : forge::SpellTable()) {
    EXPECT_GT(row.AI_Adjustment, 0.0) << row.TextName;
    plain += row.AI_Adjustment == 1.0;
    favoured += row.AI_Adjustment > 1.0;
    shunned += row.AI_Adjustment < 1.0;
  }
  EXPECT_GT(plain, forge::kSpells / 2);
  EXPECT_GT(favoured, 0);
  EXPECT_GT(shunned, 0);
}

// Raise Dead calls the dead up from a grave, and the computer player looks for graves: a grave
// type carries flag 4, can be stood on, and lies on a forged section.
TEST(ForgedRules, GravesLieOnTheForgedSections) {
  constexpr uint8_t kGraveFlag = 0x04, kStandable = 0x08;
  const std::vector<forge::TerrainDef> types = forge::ForgedTerrainTypes();
  const forge::TerrainDef& grave = types[forge::terrain::kGrave];
  EXPECT_EQ(grave.typeFlags, kGraveFlag | kStandable);
  int graves = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x)
        for (int level = 0; level < forge::kSectionLevels; ++level) {
          const int type = c.At(x, y, level).terrain;
          if (type == 0 || !(types[static_cast<size_t>(type)].typeFlags & kGraveFlag)) continue;
          ++graves;
          EXPECT_EQ(c.StandingLevel(x, y), level) << section.name << " " << x << ", " << y;
        }
  }
  EXPECT_GT(graves, 0);
}

// The computer player sends creatures to fetch food and potions (world objects of kinds 0-4
// and 6): every place a side starts from (the player's, an enemy's, a network player's site)
// has one placed for certain on firm ground a few steps off, on the same section, so that
// every map built from the sections offers one to each side.
TEST(ForgedRules, EverySideStartsWithFoodWithinReach) {
  constexpr int kSitePlacements[] = {1, 2, 3};
  constexpr int kReachSq = 6 * 6;
  const auto isFood = [](const forge::PlacementItem& item) {
    return item[3] == kObjectPlacement && ((item[4] >= 0 && item[4] <= 4) || item[4] == 6);
  };
  int sites = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    for (const forge::PlacementItem& food : c.placements) {
      if (!isFood(food)) continue;
      EXPECT_EQ(food[5], 100) << section.name << ": food is placed for certain";
      EXPECT_EQ(c.StandingLevel(food[0], food[1]), food[2]) << section.name << " " << food[0] << ", " << food[1];
    }
    for (const forge::PlacementItem& site : c.placements) {
      if (std::find(std::begin(kSitePlacements), std::end(kSitePlacements), site[3]) == std::end(kSitePlacements))
        continue;
      ++sites;
      const bool fed = std::any_of(c.placements.begin(), c.placements.end(), [&](const forge::PlacementItem& food) {
        const int dx = food[0] - site[0], dy = food[1] - site[1];
        return isFood(food) && dx * dx + dy * dy <= kReachSq;
      });
      EXPECT_TRUE(fed) << section.name << ": no food near the site at " << site[0] << ", " << site[1];
    }
  }
  EXPECT_GT(sites, 0);
}

// A scroll of lore (object kinds 53-56) is placed for certain on firm ground, naming in its
// first data word one of the twelve scrolls of text\scrolls.txt (from 1), and only on the
// sections the campaign's regions alone are built from (6 river, 7 bend, 8 spring): the quick
// and multiplayer battlefields hold none.
TEST(ForgedRules, ScrollsOfLoreLieOnTheCampaignsOwnSections) {
  constexpr int kScrollsInFile = 12;
  int scrolls = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    for (const forge::PlacementItem& item : c.placements) {
      if (item[3] != kObjectPlacement || item[4] < 53 || item[4] > 56) continue;
      ++scrolls;
      EXPECT_TRUE(section.number >= 6 && section.number <= 8) << section.name;
      EXPECT_EQ(item[5], 100) << section.name;
      EXPECT_EQ(c.StandingLevel(item[0], item[1]), item[2]) << section.name << " " << item[0] << ", " << item[1];
      EXPECT_GE(item[7], 1) << section.name;
      EXPECT_LE(item[7], kScrollsInFile) << section.name;
    }
  }
  EXPECT_EQ(scrolls, 3);
}

}  // namespace

// A wizard of a quick battle is set down on a place of power, often on high ground: the
// forged path nodes about every place of power must join the nodes along its section's rim,
// which the game joins to the next sections, else the wizard and its creatures stand on an
// island of the network and no group decision can take them anywhere (the crag's top was one,
// its stair off the nodes' grid and its slopes unlinked). A place within walls is left out: its
// way out is through a door, which the game's link tests weigh as the battle runs.
TEST(ForgedRules, ThePathNodesAboutEveryPlaceOfPowerReachTheirSectionsRim) {
  constexpr int kRegionOfPowerObject = 61, kSpacing = 5;
  int places = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    const std::vector<forge::NodeDef> nodes = c.Nodes();
    bool doors = false;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x)
        for (int level = 0; level < forge::kSectionLevels; ++level) {
          const int type = c.At(x, y, level).terrain;
          doors = doors || type == forge::terrain::kIronDoor;
        }
    if (doors) continue;
    for (const forge::PlacementItem& item : c.placements) {
      if (item[3] != kObjectPlacement || item[4] != kRegionOfPowerObject) continue;
      SCOPED_TRACE(section.name);
      ++places;
      // The nodes of the grid square the place stands in, and every node linked to them.
      std::vector<bool> reached(nodes.size(), false);
      std::vector<size_t> open;
      for (size_t i = 0; i < nodes.size(); ++i)
        if (std::abs(nodes[i].x - item[0]) <= kSpacing && std::abs(nodes[i].y - item[1]) <= kSpacing) {
          reached[i] = true;
          open.push_back(i);
        }
      ASSERT_FALSE(open.empty()) << "no node about the place at " << item[0] << ", " << item[1];
      bool rim = false;
      while (!open.empty() && !rim) {
        const forge::NodeDef& node = nodes[open.back()];
        open.pop_back();
        rim =
            node.x < kSpacing || node.y < kSpacing || node.x >= c.Width() - kSpacing || node.y >= c.Height() - kSpacing;
        for (const forge::NodeLinkDef& link : node.links)
          if (!reached[static_cast<size_t>(link.target)]) {
            reached[static_cast<size_t>(link.target)] = true;
            open.push_back(static_cast<size_t>(link.target));
          }
      }
      EXPECT_TRUE(rim) << "the place at " << item[0] << ", " << item[1] << " is an island of the forged nodes";
    }
  }
  EXPECT_GT(places, 0);
}

// A place of power's entry node is the nearest node a creature four levels tall reaches from
// it: a place with less room above it under the map's ceiling has none, and no computer side
// ever chooses to take it, nor goes up to a passive wizard standing on it (the crag's top was
// one such place).
TEST(ForgedRules, EveryPlaceOfPowerLeavesRoomForACreatureFourLevelsTall) {
  constexpr int kRegionOfPowerObject = 61, kTestCreatureHeight = 4;
  int places = 0;
  for (const forge::SectionFile& section : forge::ForgedSections()) {
    const forge::SectionCanvas& c = section.canvas;
    for (const forge::PlacementItem& item : c.placements) {
      if (item[3] != kObjectPlacement || item[4] != kRegionOfPowerObject) continue;
      SCOPED_TRACE(section.name);
      ++places;
      const int x = item[0], y = item[1], level = item[2];
      EXPECT_LE(level + kTestCreatureHeight, forge::kSectionLevels) << "the place at " << x << ", " << y;
      for (int above = level + 1; above < std::min(level + kTestCreatureHeight, forge::kSectionLevels); ++above)
        EXPECT_EQ(c.At(x, y, above).terrain, 0) << "the place at " << x << ", " << y << " level " << above;
    }
  }
  EXPECT_GT(places, 0);
}
