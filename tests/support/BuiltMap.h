#pragma once
// What building a battle map from its sections leaves behind: the map, the lists and tables that
// outlive its Clear, the path network, the terrain types and the doors, all taken away for the
// next test. Header only.

#include "map/Doors.h"
#include "map/Map.h"
#include "map/PathNetwork.h"
#include "map/TerrainType.h"

namespace testing_support {

inline void ClearBuiltMap() {
  g_map.Clear();
  g_map.deploymentZones.Clear();
  g_map.otherPlacements.Clear();
  g_map.eventAreas.Clear();
  g_pathNetwork.Clear();
  g_terrainTypes.Clear();
  FreeDoorsConfig();
}

}  // namespace testing_support
