// Generating and building battle maps from the forged realm's sections.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "MapTestSupport.h"
#include "core/Bytes.h"
#include "core/Options.h"
#include "core/ReadRefusal.h"
#include "forge/MapSections.h"
#include "map/Doors.h"
#include "map/MapMaker.h"
#include "map/PathNetwork.h"
#include "map/RegionSettings.h"
#include "platform/Files.h"
#include "support/SecondProcess.h"
#include "support/TestSupport.h"

using namespace map_test;
using testing_support::BoxRecorder;
using testing_support::TempDir;

namespace {

constexpr int kRegions = 5;
// Set in the second process of the cross-process test: where it writes its map's bytes.
constexpr const char* kMapBytesVariable = "VRASK_MAP_BYTES_OUT";

// The map's saved block: every byte of what was built.
std::vector<uint8_t> MapBytes() {
  FILE* file = std::tmpfile();
  int size = g_map.Save(file);
  EXPECT_GT(size, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  std::rewind(file);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

}  // namespace

// Runs in a copy of the forged data, as the game runs in its data folder: building a map
// writes logs into the current directory.
class MapBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::ReadWholeFile("maps/moorland/terrain.ttd", file));
    ASSERT_TRUE(g_terrainTypes.Assign(file.data() + 16, file.size() - 16));
  }
  void TearDown() override {
    g_map.Clear();
    ResetMapTables();
    g_pathNetwork.Clear();
    g_terrainTypes.Clear();
    FreeDoorsConfig();
    g_useNodeMap = 0;
  }
  testing_support::ForgedDataCopy data_;
};

TEST_F(MapBuild, EveryRegionOfTheForgedRealmGeneratesAndBuilds) {
  BoxRecorder boxes;
  const int sizes[kRegions][2] = {{3, 3}, {4, 4}, {5, 5}, {5, 3}, {3, 4}};
  for (int region = 0; region < kRegions; ++region) {
    for (int seed : {1, 77, 90210}) {
      ASSERT_EQ(g_map.Build(kRealm, region, seed), 1) << "region " << region << " seed " << seed;
      EXPECT_EQ(g_map.width, 20 * sizes[region][0]);
      EXPECT_EQ(g_map.height, 20 * sizes[region][1]);
      EXPECT_EQ(g_map.levels, forge::kSectionLevels);
      EXPECT_EQ(g_map.sectionSize, 20);
      EXPECT_GT(g_map.deploymentZones.Count(), 0);
      EXPECT_EQ(g_map.CellAt(0, 0, 0).terrain, forge::terrain::kRock);  // the bottom of every section
    }
  }
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Boxes()[0].caption << ": " << boxes.Boxes()[0].text;
  EXPECT_EQ(g_regionSettings.windDirection, 7);  // the last region read: NORTHWEST
  EXPECT_EQ(g_regionSettings.flagLevelCount, 2);
  EXPECT_EQ(g_regionSettings.startLevel, 4);
  EXPECT_EQ(g_regionSettings.waterLevel, 3);
  EXPECT_EQ(g_map.minWaterLevel, 1);
  EXPECT_EQ(g_map.maxWaterLevel, 5);
  EXPECT_EQ(g_map.maxRegionsOfPower, 3);
  EXPECT_EQ(g_map.deploymentTable[0], -2);
  EXPECT_EQ(g_map.deploymentTable[4], 2);
}

TEST_F(MapBuild, TheSameSeedGivesTheSameMapAndAnotherSeedAnother) {
  ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
  std::vector<uint8_t> first = MapBytes();
  ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
  EXPECT_EQ(MapBytes(), first);
  int different = 0;
  for (int seed : {6, 7, 8}) {
    ASSERT_EQ(g_map.Build(kRealm, 2, seed), 1);
    different += MapBytes() != first;
  }
  EXPECT_GE(different, 2);
}

// Nothing of a map built before, nor what its battle did to it, reaches the next one built:
// the same seed gives the same bytes and the same counts as in a fresh process.
TEST_F(MapBuild, AMapBuiltAfterAnotherKeepsNothingOfIt) {
  ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
  const std::vector<uint8_t> first = MapBytes();
  const int zones = g_map.deploymentZones.Count(), events = g_map.eventAreas.Count();
  ASSERT_EQ(g_map.Build(kRealm, 4, 9), 1);
  // What a battle on that map leaves behind.
  g_map.otherPlacements.AddItem({1, 2, 3, 4, 5, 6});
  g_map.deploymentZones.header[2] = 1;  // as a saved map read back leaves it
  g_map.manaSpriteCount = 3;
  g_map.manaSpriteSites.push_back(CManaSite{1, 2, 3});
  g_map.waterLevel = 5;
  g_map.creaturePhase = 2;
  g_map.creatureCursor = 7;
  g_map.fullRefresh = 0;
  ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
  EXPECT_EQ(MapBytes(), first);
  EXPECT_EQ(g_map.deploymentZones.Count(), zones);
  EXPECT_EQ(g_map.eventAreas.Count(), events);
  EXPECT_EQ(g_map.otherPlacements.Count(), 0);
  EXPECT_EQ(g_map.manaSpriteCount, 0);
  EXPECT_TRUE(g_map.manaSpriteSites.empty());
  EXPECT_EQ(g_map.waterLevel, 0);
  EXPECT_EQ(g_map.creaturePhase, 0);
  EXPECT_EQ(g_map.creatureCursor, -1);
  EXPECT_EQ(g_map.fullRefresh, 1);
}

TEST_F(MapBuild, TheSameSeedGivesTheSameMapInAnotherProcess) {
  if (const char* out = std::getenv(kMapBytesVariable)) {  // the second process: its map's bytes
    ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
    const std::vector<uint8_t> bytes = MapBytes();
    ASSERT_TRUE(platform::WriteWholeFile(out, bytes.data(), bytes.size()));
    return;
  }
  TempDir dir;
  const std::string out = dir.File("map.bin");
  ASSERT_EQ(testing_support::RunThisTestInASecondProcess(kMapBytesVariable, out), 0);
  std::vector<uint8_t> theirs;
  ASSERT_TRUE(platform::ReadWholeFile(out, theirs));
  ASSERT_EQ(g_map.Build(kRealm, 2, 5), 1);
  EXPECT_EQ(MapBytes(), theirs);
}

TEST_F(MapBuild, ABuiltMapSavedAndLoadedIsTheSame) {
  ASSERT_EQ(g_map.Build(kRealm, 1, 3), 1);
  g_map.waterLevel = 4;
  g_map.regionCounters[3][2] = 77;
  std::vector<uint8_t> saved = MapBytes();
  FILE* file = std::tmpfile();
  std::fwrite(saved.data(), 1, saved.size(), file);
  std::rewind(file);
  g_map.Clear();
  ASSERT_EQ(g_map.Load(file), static_cast<int>(saved.size()));
  std::fclose(file);
  EXPECT_EQ(MapBytes(), saved);
  EXPECT_EQ(g_map.waterLevel, 4);
  EXPECT_EQ(g_map.regionCounters[3][2], 77);
  EXPECT_EQ(g_mapLevels, forge::kSectionLevels);
  EXPECT_EQ(g_map.fullRefresh, 1);
}

// The saved twin of the region's numbers: a deployment offset or a mana sprite value out of
// its range refuses the map's block, and the refusal names the table and the entry.
TEST_F(MapBuild, ASavedBlockWithRegionNumbersOutOfRangeIsRefused) {
  ASSERT_EQ(g_map.Build(kRealm, 1, 3), 1);
  for (int i = 0; i < 28; ++i) g_map.deploymentTable[i] = 900 + i;  // a pattern to find the table by
  const std::vector<uint8_t> saved = MapBytes();
  bytes::Writer pattern;
  for (int i = 0; i < 28; ++i) pattern.I32(900 + i);
  const auto found = std::search(saved.begin(), saved.end(), pattern.Data().begin(), pattern.Data().end());
  ASSERT_NE(found, saved.end());
  const size_t table = static_cast<size_t>(found - saved.begin());
  struct Case {
    size_t offset;  // from the deployment table
    int32_t value;
    const char* refusal;
  };
  const Case cases[] = {
      {5 * 4, INT32_MIN, "the map's deployment table entry 5 is -2147483648: it must lie within -1000 to 1000"},
      {27 * 4, 1001, "the map's deployment table entry 27 is 1001"},
      {(28 + 0) * 4, -1001, "the map's map table entry 0 is -1001"},
      {(28 + 120) * 4, INT32_MAX, "the map's map table entry 120"},
      {(28 + 121) * 4, -1, "the map's map table entry 121 is -1: it must lie within 0 to 1000000"},
      {(28 + 122) * 4, INT32_MIN, "the map's map table entry 122"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    std::vector<uint8_t> bad = saved;
    bytes::StoreI32(bad.data() + table + c.offset, c.value);
    FILE* file = std::tmpfile();
    std::fwrite(bad.data(), 1, bad.size(), file);
    std::rewind(file);
    TakeRefusal();
    EXPECT_EQ(g_map.Load(file), -1);
    std::fclose(file);
    EXPECT_EQ(TakeRefusal().rfind(c.refusal, 0), 0u);
    EXPECT_EQ(MapBytes(), saved);  // the map in play is untouched
  }
}

TEST_F(MapBuild, NodeFilesOfTheSectionsLoadIntoTheNetwork) {
  g_useNodeMap = 1;
  g_pathNetwork.Clear();
  ASSERT_EQ(g_map.Build(kRealm, 0, 11), 1);
  g_map.SetWaterLevel(g_regionSettings.waterLevel);  // as the battle does after building
  EXPECT_GT(g_pathNetwork.count, 9 * 10);
  int sections = 0;
  for (const CPathSection& section : g_pathNetwork.sections) sections += section.xEnd != 0;
  EXPECT_EQ(sections, 9);
  for (int i = 0; i < g_pathNetwork.count; ++i) {
    const CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(i)];
    EXPECT_TRUE(g_map.IsInside(node.x, node.y, node.level));
    CMoveQuery walker = CMoveQuery::MinimalWalker();
    EXPECT_TRUE(g_map.CanOccupy(node.x, node.y, node.level, walker)) << node.x << "," << node.y << "," << node.level;
  }
}

TEST_F(MapBuild, SpoolingWritesTheLogsAndDeploymentLogIsAlwaysWritten) {
  // The logs go to the current directory, the fixture's copy of the data.
  ASSERT_FALSE(platform::FileExists("Map Genration.log"));
  ASSERT_EQ(g_map.Build(kRealm, 0, 4), 1);
  EXPECT_TRUE(platform::FileExists("deploy.plc"));
  EXPECT_TRUE(platform::FileExists("Map Genration.log"));
  EXPECT_FALSE(platform::FileExists("mapgen.log"));
  g_spoolMapGenInfo = 1;
  ASSERT_EQ(g_map.Build(kRealm, 0, 4), 1);
  g_spoolMapGenInfo = 0;
  std::vector<uint8_t> log;
  ASSERT_TRUE(platform::ReadWholeFile("mapgen.log", log));
  std::string text(log.begin(), log.end());
  EXPECT_NE(text.find("Map Generation Log\n"), std::string::npos);
  EXPECT_NE(text.find("Map Size (tiles)      : 60,60\n"), std::string::npos);
  EXPECT_NE(text.find("segments copied     : (0,0)\n"), std::string::npos);
  EXPECT_NE(text.find("---- end of log ----"), std::string::npos);
  ASSERT_TRUE(platform::ReadWholeFile("deploy.plc", log));
  text.assign(log.begin(), log.end());
  EXPECT_NE(text.find("Num Friendly Wizard deployemt  zones : "), std::string::npos);
  EXPECT_TRUE(platform::FileExists("mapplace.plc"));
}
