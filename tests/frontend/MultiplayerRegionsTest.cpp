// The regions of the multiplayer realm: their names, and the battle maps they build.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Options.h"
#include "frontend/MultiplayerRegions.h"
#include "map/Map.h"
#include "map/MapPlacement.h"
#include "map/PathNetwork.h"
#include "map/TerrainType.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/BuiltMap.h"
#include "support/TestSupport.h"

namespace {

// The path Build reads, in backslash form; WriteRealm writes the same file using forward slashes.
constexpr const char* kRealm = "realms\\multiplayer\\Multiplayer.cfg";

void WriteRealm(const std::string& text) {
  platform::WriteWholeFile("realms/multiplayer/Multiplayer.cfg", text.data(), text.size());
  // Without the flush, lookups could keep returning the previous file's cached values.
  platform::FlushProfileCache();
}

// Collects names starting at region 1 and stops at the first region whose lookup returns null.
std::vector<std::string> RegionNames() {
  std::vector<std::string> names;
  char name[kRegionNameSize];
  for (int n = 1; GetMultiplayerRegionName(n, name); ++n) names.push_back(name);
  return names;
}

}  // namespace

TEST(MultiplayerRegions, TheForgedRealmNamesFiveRegionsWithoutTheirComments) {
  testing_support::ForgedDataCopy data;
  EXPECT_EQ(RegionNames(),
            (std::vector<std::string>{"Moor Gate", "Castle Reach", "The Great Moor", "Cliffs of Ash", "Lakeside"}));
  EXPECT_EQ(CountMultiplayerRegions(), 5);
}

TEST(MultiplayerRegions, TheListEndsAtTheFirstRegionWithoutAName) {
  testing_support::ForgedDataCopy data;
  // The text after ';' is a comment: "North;the cold one" reads as "North". REGION3 is missing, so
  // East is never listed.
  WriteRealm("[REGION1]\nname=North;the cold one\n[REGION2]\nname=South\n[REGION4]\nname=East\n");
  EXPECT_EQ(RegionNames(), (std::vector<std::string>{"North", "South"}));
  // A name that is empty once the comment is removed counts as no name: the lookup returns null
  // and clears the buffer.
  WriteRealm("[REGION1]\nname=;nothing before the comment\n[REGION2]\nname=South\n");
  char name[kRegionNameSize] = "left over";
  EXPECT_EQ(GetMultiplayerRegionName(1, name), nullptr);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(CountMultiplayerRegions(), 0);
  // Without the file the count is zero, with no error.
  std::remove("realms/multiplayer/Multiplayer.cfg");
  platform::FlushProfileCache();
  EXPECT_EQ(CountMultiplayerRegions(), 0);
}

// Four wizards must find room on every battlefield: each map holds at least four wizard sites
// and four places of power, whatever the seed.
TEST(MultiplayerRegions, EveryRegionBuildsAMapWithRoomForFourWizards) {
  testing_support::ForgedDataCopy data;
  testing_support::BoxRecorder boxes;
  std::vector<uint8_t> types;
  ASSERT_TRUE(platform::ReadWholeFile("maps/moorland/terrain.ttd", types));
  ASSERT_TRUE(g_terrainTypes.Assign(types.data() + 16, types.size() - 16));
  std::set<std::pair<int, int>> sizes;
  // Each region is built with three fixed seeds, so every assertion is checked nine or more times
  // under SCOPED_TRACE labels.
  for (int region = 1; region <= CountMultiplayerRegions(); ++region)
    for (int seed : {1, 4242, 90210}) {
      SCOPED_TRACE("region " + std::to_string(region) + " seed " + std::to_string(seed));
      ASSERT_EQ(g_map.Build(kRealm, region, seed), 1);
      int wizardSites = 0, placesOfPower = 0;
      for (const auto& item : g_map.deploymentZones.items) {
        // The comparison results are bools, so each matching placement item adds 1. item[3] holds
        // the placement kind and item[4] its type.
        wizardSites += item[3] == kPlacementFriendlyWizard || item[3] == kPlacementEnemyWizard;
        placesOfPower += item[3] == kPlacementArtifact && item[4] == 61;  // type 61: a place of power
      }
      EXPECT_GE(wizardSites, 4);
      EXPECT_GE(placesOfPower, 4);
      sizes.insert({g_map.width, g_map.height});
    }
  // Distinct width/height pairs across all builds must number at least four.
  EXPECT_GE(sizes.size(), 4u);  // small and large fields
  // The streamed box text is evaluated only when the check fails, so Boxes()[0] is read only when
  // a box exists.
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Boxes()[0].caption << ": " << boxes.Boxes()[0].text;
  // Clears the global map so that no later test inherits it.
  testing_support::ClearBuiltMap();
}
