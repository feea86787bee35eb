/*
 * Builds a fixed landscape on the test map and implements the fakes and fixtures declared in the
 * header. BuildLandscape lays terrain column by column from a height function that repeats with
 * the map. It then adds the outcrop, the house, the bridge and the region, sets the water level,
 * finishes the terrain shapes and lights the map. The view fakes answer from their maps and record
 * each call as a string; FakeViewMapCreatures treats the creatures with order records as the
 * creatures in use.
 */
#include "MapViewFixtures.h"

#include <algorithm>
#include <cmath>

#include "core/Preferences.h"
#include "graphics/PrintTarget.h"
#include "map/Doors.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"
#include "map/TerrainType.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace map_test {

namespace {

// Keeps the liquid state bit in step with the terrain, clearing it when a liquid cell is
// overwritten by a solid type.
void Put(int x, int y, int level, int type) {
  CMapCell& cell = g_map.CellAt(x, y, level);
  cell.terrain = static_cast<uint16_t>(type);
  if (TerrainOf(type).IsLiquid())
    cell.state |= state_bits::kLiquid;
  else
    cell.state &= static_cast<uint16_t>(~state_bits::kLiquid);
}

// Ground height of a column: smooth hills that repeat with the map, so that the seams do
// not show.
int GroundHeight(int x, int y) {
  // The sines and cosines of u and v repeat every width and height, so columns on either side of a
  // seam match. At (0, 0): h = 2.3 + 0.757 - 0.250 = 2.81, which rounds to 3.
  const double pi2 = 6.283185307179586;
  const double u = pi2 * x / g_map.width, v = pi2 * y / g_map.height;
  const double h = 2.3 + 1.4 * std::sin(u) * std::cos(v) + 0.9 * std::sin(2 * v + 1) + 0.6 * std::cos(3 * u + 2 * v);
  return std::clamp(static_cast<int>(std::lround(h)), 0, 4);
}

}  // namespace

void BuildLandscape() {
  namespace t = forge::terrain;
  const int water = 2;
  for (int y = 0; y < g_map.height; ++y)
    for (int x = 0; x < g_map.width; ++x) {
      const int h = GroundHeight(x, y);
      for (int level = 0; level < h; ++level) Put(x, y, level, t::kEarth);
      bool shore = false;
      // A column is shore if any of its eight neighbours, wrapped across the seams, lies below the
      // water. Adding the width or height keeps the remainder non-negative for steps of -1.
      for (int d = 0; d < 8; ++d) {
        const int nx = (x + kDirectionSteps[d].dx + g_map.width) % g_map.width;
        const int ny = (y + kDirectionSteps[d].dy + g_map.height) % g_map.height;
        shore |= GroundHeight(nx, ny) < water;
      }
      Put(x, y, h, h < water ? t::kGrass : (shore && h == water) ? t::kSand : t::kGrass);
      // Water fills the levels between the ground top and the water level: ground at 0 gives water
      // at level 1, and ground at 1 or more gives none.
      for (int level = h + 1; level < water; ++level) Put(x, y, level, t::kWater);
    }
  // A rock outcrop and a cliff.
  for (int y = 20; y < 24; ++y)
    for (int x = 30; x < 33; ++x) {
      const int h = GroundHeight(x, y);
      // For (30, 20), (30 + 20) % 3 = 2, so the stack covers levels h to h + 2, capped so that the
      // top level stays free.
      const int top = h + 1 + (x + y) % 3;
      for (int level = h; level < std::min(top, g_map.levels - 1); ++level)
        Put(x, y, level, x == 30 ? t::kCliff : t::kRock);
    }
  // A house: stone walls, a door, a roof and a stone tower at a corner.
  const int hx = 8, hy = 8, floor = GroundHeight(hx, hy) + 1;
  for (int y = hy; y < hy + 5; ++y)
    for (int x = hx; x < hx + 6; ++x) {
      for (int level = GroundHeight(x, y); level < floor; ++level)
        Put(x, y, level, level == floor - 1 ? t::kStone : t::kEarth);
      for (int level = floor; level < floor + 2; ++level) {
        // A corner cell gets two wall types; the later call wins, so the corners end as west or
        // east walls.
        if (y == hy) Put(x, y, level, t::kWallNorth);
        if (y == hy + 4) Put(x, y, level, t::kWallSouth);
        if (x == hx) Put(x, y, level, t::kWallWest);
        if (x == hx + 5) Put(x, y, level, t::kWallEast);
      }
      Put(x, y, floor + 2, t::kRoof);
    }
  Put(hx + 2, hy + 4, floor, t::kDoor);
  // The tower stands one tile diagonally outside the house's far corner and rises four levels from
  // the floor.
  for (int level = floor; level < floor + 4; ++level) Put(hx + 6, hy + 5, level, t::kStone);
  // A bridge over the lake along one row, and a region of power on a knoll.
  for (int x = 0; x < g_map.width; ++x)
    if (GroundHeight(x, 30) < water) Put(x, 30, water, t::kBridge);
  const int rx = 38, ry = 10, rl = GroundHeight(rx, ry);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) Put(rx + dx, ry + dy, rl, t::kRegionPatternFirst);
  Put(rx, ry, rl, t::kRegionCentre);
  g_map.waterLevel = water;
  g_map.FinishTerrainShapes();
  LightWholeMap(0);
}

void LightWholeMap(int light) {
  g_map.ResetLight();
  std::fill(g_map.light[CMap::kLightShown].begin(), g_map.light[CMap::kLightShown].end(), static_cast<int8_t>(light));
}

int FakeViewMapCreatures::NextInUse(int after) {
  // Answers the least id above after, or -1 past the last one.
  auto it = view.orders.upper_bound(after);
  return it == view.orders.end() ? -1 : it->first;
}

bool FakeViewCreatures::GetDrawInfo(int creature, int, CreatureDrawInfo& out) {
  auto it = draw.find(creature);
  if (it == draw.end()) return false;
  out = it->second;
  return true;
}

bool FakeViewCreatures::GetOrderInfo(int creature, CreatureOrderInfo& out) {
  auto it = orders.find(creature);
  if (it == orders.end()) return false;
  out = it->second;
  return true;
}

void FakeViewCreatures::Select(int creature) {
  orders[creature].selected = true;
  calls.push_back("select " + std::to_string(creature));
}

void FakeViewCreatures::Deselect(int creature) {
  orders[creature].selected = false;
  orders[creature].inspected = false;
  calls.push_back("deselect " + std::to_string(creature));
}

void FakeViewCreatures::SelectGroup(int creature) { calls.push_back("group " + std::to_string(creature)); }

// Without a stored answer the requested cell itself is the goal, and the call always succeeds.
bool FakeViewCreatures::FindFormationCell(int creature, int x, int y, int level, CellPos& goal) {
  auto it = formationCells.find(creature);
  goal = it != formationCells.end() ? it->second : CellPos{x, y, level};
  calls.push_back("formation " + std::to_string(creature));
  return true;
}

bool FakeViewCreatures::FindNearbyFreeCell(int creature, const CellPos& place, CellPos& goal) {
  goal = CellPos{place.x + 1, place.y, place.z};
  calls.push_back("nearby " + std::to_string(creature));
  return true;
}

// A negative after starts from the first body; otherwise the search resumes after that body, and a
// body missing from the list ends it with -1.
int FakeViewCreatures::NextInCell(int x, int y, int level, int after) {
  auto it = bodies.begin();
  if (after >= 0) {
    it = std::find(bodies.begin(), bodies.end(), after);
    if (it == bodies.end()) return -1;
    ++it;
  }
  for (; it != bodies.end(); ++it) {
    const CreatureDrawInfo& info = draw[*it];
    // A draw point falls in a cell at 32 units a tile and 16 a level.
    if (info.x / 32 == x && info.y / 32 == y && info.z / 16 == level) return *it;
  }
  return -1;
}

void ForgedMapTest::SetUp() {
  std::vector<uint8_t> file;
  ASSERT_TRUE(platform::ReadWholeFile("maps/moorland/terrain.ttd", file));
  // The terrain type table starts after the first 16 bytes of the file.
  ASSERT_TRUE(g_terrainTypes.Assign(file.data() + 16, file.size() - 16));
}

void ForgedMapTest::TearDown() {
  g_map.Clear();
  ResetMapTables();
  g_pathNetwork.Clear();
  g_terrainTypes.Clear();
  FreeDoorsConfig();
}

}  // namespace map_test
