#pragma once
// The settings a region's map configuration gives the rest of the game besides its sections:
// the starting water level, the colour factors, the wind, the average land height, the
// shown levels and the deployment offsets. The map generator writes them.

#include <vector>

struct CRegionSettings {
  int waterLevel = 0;  // starting water level
  double redFactor = 1.0, greenFactor = 1.0, blueFactor = 1.0;
  int manaSpriteRegenRate = 4000;
  int flagLevelCount = 3;  // the map view's flag levels: 2 or 3
  int startLevel = 1;      // at least 1
  int windDirection = 0;   // 0-7
  int avLandHeight = 0;
  int creatureDeployOffset[28] = {};
  std::vector<int> artefactDeployOffset;  // one per artefact type
};

extern CRegionSettings g_regionSettings;

// A battle loaded from a saved game builds no map: the colour factors of its region (which tint
// what lies under the water) are read again from the realm's configuration; a factor the region
// does not give keeps its value.
void ReadRegionColourFactors(const char* configFile, int region);

// Where the map table (the map's 123 saved integers) keeps what the map itself needs of them:
// the artefact deployment offsets from the start, the mana sprites at the end.
namespace map_table {
inline constexpr int kArtefactOffsets = 0;
inline constexpr int kMaxArtefactOffsets = 120;
inline constexpr int kManaSpriteRegenRate = 121;
inline constexpr int kMaxManaSprites = 122;
}  // namespace map_table

// The ranges a region's numbers must keep, in its configuration and in a saved game alike: a
// deployment offset is added to a draw of 0-98, the regeneration period to the battle tick.
namespace region_limits {
inline constexpr int kMaxDeployOffset = 1000;  // either way
inline constexpr int kMaxManaSpriteRegenRate = 1000000;
inline constexpr int kMaxManaSprites = 100000;
}  // namespace region_limits
