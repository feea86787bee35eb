// The occlusion passes leave the picture as it was: the map view drawn with the pixel pass of
// the occlusion and without it (the bitmap pass alone), on maps built from seeds, turned
// every way, over water, raised ground and the map's wrapping edges, with creatures standing
// about, through a full rebuild and the kept frames after it (the water's ripple moving and
// the view scrolled within its cell), compared pixel for pixel.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MapViewFixtures.h"
#include "graphics/BattleFacing.h"
#include "map/RegionSettings.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace map_test {
namespace {

// A cell of open water: at the water level with no terrain, ground below it.
CellPos OpenWater() {
  const int level = g_map.waterLevel;
  for (int y = 2; level > 0 && y < g_map.height - 2; ++y)
    for (int x = 2; x < g_map.width - 2; ++x)
      if (g_map.CellAt(x, y, level).terrain == 0 && g_map.CellAt(x, y, level - 1).terrain != 0)
        return CellPos{x, y, level + 1};
  return CellPos{g_map.width / 2, g_map.height / 2, 3};
}

// Creatures on every seventh cell of the top ground, drawn with a terrain frame as body.
void PlaceCreatures(FakeViewCreatures& creatures, const CSprite& terrain) {
  int id = 0;
  for (int y = 1; y < g_map.height; y += 4)
    for (int x = (y / 4) % 7; x < g_map.width; x += 7) {
      int level = g_map.levels - 1;
      while (level > 0 && g_map.CellAt(x, y, level).terrain == 0) --level;
      CMapCell& cell = g_map.CellAt(x, y, level);
      if (cell.occupant != kNoLink) continue;
      cell.occupant = static_cast<uint16_t>(id);
      cell.state |= state_bits::kLiquid;
      CreatureDrawInfo info;
      info.x = info.anchorX = x * 32 + 16;
      info.y = info.anchorY = y * 32 + 16;
      info.z = info.anchorZ = level * 16 + 4;
      info.body.frame = terrain.GetFrame(1 + id % 5);
      info.body.offsetY = -10;
      creatures.draw[id++] = info;
    }
}

// The hidden-face marks of every cell forgotten, as on a map no view has drawn.
void ForgetHiddenMarks() {
  for (int i = 0; i < g_map.cellCount; ++i) {
    g_map.cells[i].state &= static_cast<uint16_t>(~0x0040u);
    g_map.cells[i].shape &= static_cast<uint16_t>(~(0x0004u | 0x8000u));
  }
}

// A full rebuild and three kept frames after it: the ripple moves, and the view scrolls
// within its camera cell. `hidden` counts what the pixel pass hid in the rebuild.
std::vector<std::vector<uint16_t>> DrawRun(ViewScene& scene, int rotation, const CellPos& camera, int pixelPass,
                                           size_t& hidden) {
  ForgetHiddenMarks();
  scene.Attach(rotation);
  g_mapView.pixelOcclusion = pixelPass;
  g_mapView.SetCameraCell(camera.x, camera.y, camera.z);
  g_map.backgroundDirty = 1;
  scene.surface.Fill(0);
  static constexpr int kSub[4][2] = {{0, 0}, {0, 0}, {12, 5}, {31, 29}};
  std::vector<std::vector<uint16_t>> frames;
  for (int f = 0; f < 4; ++f) {
    g_mapView.camSubX = kSub[f][0];
    g_mapView.camSubY = kSub[f][1];
    BattleState().gameTick = 5 * f;
    g_mapView.Update();
    if (f == 0) hidden = g_mapView.drawList.PixelHidden().size();
    frames.push_back(scene.Pixels());
  }
  g_mapView.pixelOcclusion = 1;
  return frames;
}

class MapViewOcclusion : public ForgedMapTest {};

TEST_F(MapViewOcclusion, ThePixelPassLeavesEveryPictureAsItWas) {
  {
    FakeViewHooks hooks;
    ViewScene scene;
    ASSERT_TRUE(scene.ready);
    // Regions of 5 x 5, 3 x 3 and 5 x 3 sections, each from its own seed.
    for (const auto& [region, seed] : {std::pair{2, 7}, std::pair{0, 11}, std::pair{3, 4}}) {
      ASSERT_EQ(g_map.Build("realms\\moorland\\moorland.cfg", region, seed), 1);
      g_map.SetWaterLevel(g_regionSettings.waterLevel);
      LightWholeMap(0);
      hooks.creatures.draw.clear();
      PlaceCreatures(hooks.creatures, scene.terrain);
      const CellPos cameras[] = {
          OpenWater(), {g_map.width / 2, g_map.height / 2, 4}, {0, 0, 3}, {g_map.width - 1, 2, 5}};
      for (int rotation = 0; rotation < 4; ++rotation)
        for (const CellPos& camera : cameras) {
          size_t hidden = 0;
          const auto before = DrawRun(scene, rotation, camera, 0, hidden);
          const auto after = DrawRun(scene, rotation, camera, 1, hidden);
          EXPECT_GT(hidden, 100u) << "the pixel pass hid little in rotation " << rotation;
          for (size_t f = 0; f < before.size(); ++f) {
            ASSERT_EQ(before[f].size(), after[f].size());
            int differing = 0, first = -1;
            for (size_t p = 0; p < before[f].size(); ++p)
              if (before[f][p] != after[f][p]) {
                if (first < 0) first = static_cast<int>(p);
                ++differing;
              }
            EXPECT_EQ(differing, 0) << "region " << region << ", seed " << seed << ", rotation " << rotation
                                    << ", camera " << camera.x << "," << camera.y << ", frame " << f << ": first at ("
                                    << first % 800 << ", " << first / 800 << ")";
            if (differing) {
              testing_support::WritePng565(testing_support::TestOutputDir() + "/occlusion-before.png", 800, 600,
                                           before[f]);
              testing_support::WritePng565(testing_support::TestOutputDir() + "/occlusion-after.png", 800, 600,
                                           after[f]);
            }
          }
        }
    }
    BattleState().gameTick = 0;
  }
}

}  // namespace
}  // namespace map_test
