// The battle map as the viewing player knows it, with the forged options: a mixed army on a
// forged map whose light map holds, in bands across the screen, cells in full sight, cells at
// the fading edge of sight, cells seen before (remembered at the ambient light) and cells
// never seen, drawn by the real map view. Only the cells never seen may print black: ground,
// walls and creatures seen before stay on the screen, dimmer the less light they have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Preferences.h"
#include "map/Doors.h"
#include "map/Map.h"
#include "map/MapView.h"
#include "map/PathNetwork.h"
#include "map/RegionSettings.h"
#include "map/TerrainType.h"
#include "platform/Files.h"
#include "support/ArmyOnMap.h"
#include "support/MapViewCanvas.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Band {
  const char* name;
  int light;
  int firstAcross, lastAcross;  // (x - camera x) - (y - camera y) of its cells
};

// Rotation 0 puts a cell 32 pixels right of the view's middle for each step of x - y.
int BandLeft(const Band& band) { return kWidth / 2 + 32 * band.firstAcross; }
int BandRight(const Band& band) { return kWidth / 2 + 32 * (band.lastAcross + 1); }

struct BandLook {
  int pixels = 0, black = 0;
  double brightness = 0;  // mean of r + g + b
};

// The band's pixels, away from its ragged edges and from the view's top and bottom rows.
BandLook Look(const std::vector<uint16_t>& frame, const Band& band) {
  BandLook look;
  double sum = 0;
  for (int y = 40; y < kHeight - 40; ++y)
    for (int x = std::max(0, BandLeft(band) + 24); x < std::min(kWidth, BandRight(band) - 24); ++x) {
      const uint16_t p = frame[static_cast<size_t>(y) * kWidth + x];
      const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
      ++look.pixels;
      look.black += r + g + b < 12;
      sum += r + g + b;
    }
  look.brightness = look.pixels ? sum / look.pixels : 0;
  return look;
}

TEST(LightMapPicture, CellsSeenBeforeShowDimAndOnlyCellsNeverSeenPrintBlack) {
  testing_support::ForgedDataCopy data;
  ResetGlobalOptions();
  ASSERT_EQ(ReadGlobalOptions(), 1) << "the forged options file";
  const int ambient = std::clamp(g_ambientLight, -127, 0);
  const std::vector<Band> bands = {{"in sight", 0, -12, -5},
                                   {"at the edge of sight", -60, -4, -1},
                                   {"seen before", ambient, 0, 3},
                                   {"never seen", -127, 4, 12}};
  std::vector<uint8_t> types;
  ASSERT_TRUE(platform::ReadWholeFile("maps/moorland/terrain.ttd", types));
  ASSERT_TRUE(g_terrainTypes.Assign(types.data() + 16, types.size() - 16));
  ASSERT_EQ(g_map.Build("realms\\moorland\\moorland.cfg", 1, 4242), 1);
  g_map.SetWaterLevel(g_regionSettings.waterLevel);
  g_map.ResetLight();
  const int cx = g_map.width / 2 + 7, cy = g_map.height / 2 - 5;
  std::vector<int8_t>& shown = g_map.light[CMap::kLightShown];
  for (int level = 0; level < g_map.levels; level += 2)
    for (int y = 0; y < g_map.height; ++y)
      for (int x = 0; x < g_map.width; ++x) {
        const int across = std::clamp((x - cx) - (y - cy), -12, 12);
        for (const Band& band : bands)
          if (across >= band.firstAcross && across <= band.lastAcross)
            shown[static_cast<size_t>(g_map.LightIndex(x, y, level))] = static_cast<int8_t>(band.light);
      }
  std::vector<uint16_t> frame;
  {
    testing_support::MapViewCanvas view;  // builds the colour tables with the options read
    ASSERT_TRUE(view.ready);
    g_prefs.isHighRes = 1;
    testing_support::ArmyOnMap army;
    ASSERT_TRUE(army.Load());
    army.Place(g_map, cx, cy);
    int cameraLevel = 0;
    for (const auto& figure : army.figures) cameraLevel = std::max(cameraLevel, figure.level);
    MapViewHooksScope hooks(MapViewHooks{&army, g_mapViewHooks.world, g_mapViewHooks.battle, g_mapViewHooks.commands});
    frame = view.Draw(0, cx, cy, cameraLevel, 2);
    const std::string path = testing_support::TestOutputDir() + "/light-map-bands.png";
    EXPECT_TRUE(testing_support::WritePng565(path, kWidth, kHeight, frame));
    std::printf("light map picture: %s\n", path.c_str());
    army.Remove(g_map);
  }
  ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight);
  std::vector<BandLook> looks;
  for (const Band& band : bands) {
    looks.push_back(Look(frame, band));
    std::printf("%s (light %d): %d of %d pixels black, brightness %.1f\n", band.name, band.light, looks.back().black,
                looks.back().pixels, looks.back().brightness);
  }
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    SCOPED_TRACE(bands[i].name);
    // Shadows and outlines are dark; ground or creatures printed black are thousands.
    EXPECT_LT(looks[i].black, looks[i].pixels / 20) << "cells the player has seen print black";
    EXPECT_GT(looks[i].brightness, 30.0) << "too dark to make out";
    EXPECT_GT(looks[i].brightness, looks[i + 1].brightness + 10.0) << "no dimmer than the band with less light";
  }
  EXPECT_GT(looks.back().black, looks.back().pixels * 95 / 100) << "cells never seen show";

  g_map.Clear();
  g_pathNetwork.Clear();
  g_terrainTypes.Clear();
  FreeDoorsConfig();
  ResetGlobalOptions();
}

}  // namespace
