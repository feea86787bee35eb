// Where a totem takes its site on the generated battlefields of the quick and multiplayer
// battles: on the maps of five seeds a Totem of War comes down at twenty places each and
// either grows (in its cell or a walk away) or fails. Every totem that grows stands within the
// spell's reach of the cell it came down in; with the reach lifted, the walk of the same
// totems carries some of them far beyond it. Aimed at open ground (the grass of the land's
// ground level with nothing above it), every totem spell grows in the very cell it came down
// in: the maps leave room above the ground for the tallest column. So do they above the places
// of power, where the wizards of a quick battle start: a totem of seven tiles aimed beside one
// grows within two cells of the aim. The table of what each Totem of War did goes to
// totem_sites.txt in the test output folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MagicTestSupport.h"
#include "core/Random.h"
#include "core/Seam.h"
#include "creatures/SpellDefinition.h"
#include "forge/MapSections.h"
#include "magic/EffectManager.h"
#include "magic/EffectParams.h"
#include "magic/EffectSounds.h"
#include "magic/TotemSites.h"
#include "map/Doors.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"
#include "map/RegionSettings.h"
#include "map/TerrainType.h"
#include "platform/Files.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace {

namespace w = effect_word;

constexpr int kTotemOfWar = 70;
constexpr int kTotemSpells[] = {65, 69, 70, 91, 92};
constexpr int kSevenTileTotems[] = {65, 70, 92};
constexpr int kRegionOfPowerObject = 61;  // the world object a place of power stands under
constexpr int kSeeds[5] = {4242, 11, 77, 505, 90210};
constexpr int kPlaces = 20;

struct Outcome {
  bool grown = false;
  int x = 0, y = 0, level = 0;
};

// A place a totem is aimed at: its number on its map, and the ground it comes down on.
struct Place {
  int n, x, y, level;
};

class TotemSitesOnMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(magic_test::LoadForgedEffectTables());
    ASSERT_EQ(LoadSpells("cfg/spells.cfg", g_spellDefs), 1);
    saved_ = g_spellDefs[kTotemOfWar];
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::ReadWholeFile("maps/moorland/terrain.ttd", file));
    ASSERT_TRUE(g_terrainTypes.Assign(file.data() + 16, file.size() - 16));
  }
  void TearDown() override {
    g_spellDefs[kTotemOfWar] = saved_;
    g_effectManager.Reset();
    g_map.Clear();
    g_pathNetwork.Clear();
    g_terrainTypes.Clear();
    FreeDoorsConfig();
  }

  // Builds the battlefield of region i + 1 on seed kSeeds[i] and picks kPlaces places on
  // it, at random; the places with ground to come down on.
  std::vector<Place> Battlefield(int i) {
    g_map.Clear();
    std::vector<Place> places;
    EXPECT_EQ(g_map.Build("realms\\multiplayer\\Multiplayer.cfg", 1 + i, kSeeds[i]), 1) << kSeeds[i];
    if (!g_map.cells) return places;
    g_map.SetWaterLevel(g_regionSettings.waterLevel);
    CRandom random(static_cast<uint32_t>(kSeeds[i]));
    for (int n = 0; n < kPlaces; ++n) {
      const int x = static_cast<int>(random.Next() % static_cast<uint32_t>(g_map.width));
      const int y = static_cast<int>(random.Next() % static_cast<uint32_t>(g_map.height));
      const int z = TotemGroundLevel(x, y, g_map.levels - 1);
      if (z >= 0) places.push_back({n, x, y, z});
    }
    return places;
  }

  // A totem of the spell come down on the ground at (x, y): the flight that brought it
  // leaves its source point where it came down.
  Outcome Arrive(int x, int y, int level, int spell = kTotemOfWar) {
    CEffectParams block;
    block.SetPoint(w::kSourceX, x * kUnitsPerTile + 16, y * kUnitsPerTile + 16, level * kUnitsPerLevel);
    block.SetPoint(w::kTargetX, x * kUnitsPerTile + 16, y * kUnitsPerTile + 16, level * kUnitsPerLevel);
    block[w::kSpell] = spell;
    CEffect* e = g_effectManager.AllocateEffect();
    Outcome outcome;
    if (!e) return outcome;
    e->Activate(15, block);
    outcome.grown = e->RiseThroughSolid() && e->FindTotemSite();
    outcome.x = e->cellX, outcome.y = e->cellY, outcome.level = e->cellLevel;
    e->Deactivate();
    return outcome;
  }

  testing_support::ForgedDataCopy data_;  // building a map writes its logs here
  magic_test::RecordingSounds sounds_;
  SeamScope<CEffectSounds> soundScope_{g_effectSounds, sounds_};
  CSpellDefinition saved_{};
};

double Distance(int x1, int y1, int x2, int y2) { return std::hypot(WrapDeltaX(x1, x2), WrapDeltaY(y1, y2)); }

// Open ground: the column's ground is the land's grass level and nothing stands above it.
bool OpenGround(int x, int y, int level) {
  if (level != forge::kGroundLevel) return false;
  for (int above = level + 1; above < g_map.levels; ++above)
    if (g_map.CellAt(x, y, above).terrain != 0) return false;
  return true;
}

TEST_F(TotemSitesOnMaps, ATotemOfWarGrowsWithinTheReachOfWhereItArrivedOrFails) {
  const int reach = g_spellDefs[kTotemOfWar].Range;
  std::string table = "seed region place(x,y,z) | bounded walk | unbounded walk\n";
  int grown = 0, inPlace = 0, failed = 0, unboundedFar = 0;
  for (int i = 0; i < 5; ++i) {
    for (const auto [n, x, y, z] : Battlefield(i)) {
      char row[160];
      std::snprintf(row, sizeof row, "%5d %d (%2d,%2d,%d) |", kSeeds[i], 1 + i, x, y, z);
      std::string line = row;
      for (const bool bounded : {true, false}) {
        g_spellDefs[kTotemOfWar].Range = bounded ? reach : 1000;
        g_battleRandom.Seed(static_cast<uint32_t>(kSeeds[i] + n));
        const Outcome o = Arrive(x, y, z);
        if (o.grown)
          std::snprintf(row, sizeof row, " grew at (%2d,%2d,%d), %4.1f cells off |", o.x, o.y, o.level,
                        Distance(x, y, o.x, o.y));
        else
          std::snprintf(row, sizeof row, " failed (mana back)            |");
        line += row;
        const double fromAim = Distance(x, y, o.x, o.y);
        if (bounded) {
          grown += o.grown;
          inPlace += o.grown && o.x == x && o.y == y;
          failed += !o.grown;
          if (o.grown) EXPECT_LE(fromAim, reach) << line;
        } else {
          unboundedFar += o.grown && fromAim > reach;
        }
      }
      table += line + "\n";
    }
  }
  char summary[200];
  std::snprintf(summary, sizeof summary,
                "bounded: %d grew (%d in the aimed cell), %d failed; unbounded: %d grew beyond the reach\n", grown,
                inPlace, failed, unboundedFar);
  table += summary;
  std::printf("%s", table.c_str());
  FILE* out = std::fopen((testing_support::TestOutputDir() + "/totem_sites.txt").c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs(table.c_str(), out);
  std::fclose(out);
  EXPECT_GT(grown, 0);
}

TEST_F(TotemSitesOnMaps, EveryTotemAimedAtOpenGroundGrowsInTheAimedCell) {
  int open = 0;
  for (int i = 0; i < 5; ++i) {
    for (const auto [n, x, y, z] : Battlefield(i)) {
      if (!OpenGround(x, y, z)) continue;
      ++open;
      for (const int spell : kTotemSpells) {
        g_battleRandom.Seed(static_cast<uint32_t>(kSeeds[i] + n));
        const Outcome o = Arrive(x, y, z, spell);
        EXPECT_TRUE(o.grown && o.x == x && o.y == y && o.level == z)
            << "spell " << spell << " aimed at (" << x << "," << y << "," << z << ") on seed " << kSeeds[i]
            << (o.grown ? " grew elsewhere" : " failed");
      }
    }
  }
  EXPECT_GT(open, kPlaces) << "places on open ground";
}

// A quick battle sets each wizard down on a place of power (a hill top, a crag, a castle's or a
// keep's hall); the player casts its first totem at a cell beside it.
TEST_F(TotemSitesOnMaps, ASevenTileTotemAimedBesideAPlaceOfPowerGrowsWithinTwoCells) {
  constexpr int kBeside[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  int places = 0, aims = 0;
  for (int i = 0; i < 5; ++i) {
    Battlefield(i);
    for (const auto& item : g_map.deploymentZones.items) {
      if (item[3] != 5 || item[4] != kRegionOfPowerObject) continue;  // an object placement
      ++places;
      for (const auto& [dx, dy] : kBeside) {
        const int x = WrapInto(item[0] + dx, g_map.width), y = WrapInto(item[1] + dy, g_map.height);
        const int z = TotemGroundLevel(x, y, g_map.levels - 1);
        if (z < 0) continue;
        ++aims;
        for (const int spell : kSevenTileTotems) {
          g_battleRandom.Seed(static_cast<uint32_t>(kSeeds[i] + x * 131 + y));
          const Outcome o = Arrive(x, y, z, spell);
          EXPECT_TRUE(o.grown && Distance(x, y, o.x, o.y) <= 2.0)
              << "spell " << spell << " aimed at (" << x << "," << y << "," << z << ") beside the place at (" << item[0]
              << "," << item[1] << "," << item[2] << ") on seed " << kSeeds[i]
              << (o.grown ? " grew at (" + std::to_string(o.x) + "," + std::to_string(o.y) + ")" : " failed");
        }
      }
    }
  }
  EXPECT_GE(places, 20) << "places of power on the five battlefields";
  EXPECT_GT(aims, places * 6);
}

}  // namespace
