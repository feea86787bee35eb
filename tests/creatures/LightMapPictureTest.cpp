// The battle map as the viewing player knows it, with the forged options: a mixed army on a
// forged map whose light map holds, in bands across the screen, cells in full sight, cells at
// the fading edge of sight, cells seen before (remembered at the ambient light) and cells
// never seen, drawn by the real map view. Only the cells never seen may print black: ground,
// walls and creatures seen before stay on the screen, dimmer the less light they have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Preferences.h"
#include "map/Doors.h"
#include "map/Map.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "map/PathNetwork.h"
#include "map/TerrainType.h"
#include "support/ArmyOnMap.h"
#include "support/MapViewCanvas.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace {

using testing_support::kScreenHeight;
using testing_support::kScreenWidth;

struct Band {
  const char* name;
  int light;
  int firstAcross, lastAcross;  // (x - camera x) - (y - camera y) of its cells
};

// Rotation 0 puts a cell 32 pixels right of the view's middle for each step of x - y.
int BandLeft(const Band& band) { return kScreenWidth / 2 + 32 * band.firstAcross; }
int BandRight(const Band& band) { return kScreenWidth / 2 + 32 * (band.lastAcross + 1); }

struct BandLook {
  int pixels = 0, black = 0;
  double brightness = 0;  // mean of r + g + b
};

// The band's pixels, away from its ragged edges and from the view's top and bottom rows.
BandLook Look(const std::vector<uint16_t>& frame, const Band& band) {
  BandLook look;
  double sum = 0;
  for (int y = 40; y < kScreenHeight - 40; ++y)
    for (int x = std::max(0, BandLeft(band) + 24); x < std::min(kScreenWidth, BandRight(band) - 24); ++x) {
      const uint16_t p = frame[static_cast<size_t>(y) * kScreenWidth + x];
      const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
      ++look.pixels;
      look.black += r + g + b < 12;
      sum += r + g + b;
    }
  look.brightness = look.pixels ? sum / look.pixels : 0;
  return look;
}

// A mixed army stood on a forged map by a stone wall, with the forged options read, and the
// map view over it.
class LightMapPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobalOptions();
    ASSERT_EQ(ReadGlobalOptions(), 1) << "the forged options file";
    ASSERT_TRUE(testing_support::BuildForgedMoorland(1, 4242)) << "the forged moorland map";
    cx_ = g_map.width / 2 + 7;
    cy_ = g_map.height / 2 - 5;
    view_ = std::make_unique<testing_support::MapViewCanvas>();  // its colour tables follow the options
    ASSERT_TRUE(view_->ready);
    g_prefs.isHighRes = 1;
    ASSERT_TRUE(army_.Load());
    army_.Place(g_map, cx_, cy_);
    for (const auto& figure : army_.figures) cameraLevel_ = std::max(cameraLevel_, figure.level);
  }
  void TearDown() override {
    army_.Remove(g_map);
    view_.reset();
    g_map.Clear();
    g_pathNetwork.Clear();
    g_terrainTypes.Clear();
    FreeDoorsConfig();
    ResetGlobalOptions();
  }

  // Every cell of a screen band, on every level, at the band's light.
  void Light(const std::vector<Band>& bands) {
    std::vector<int8_t>& shown = g_map.light[CMap::kLightShown];
    for (int level = 0; level < g_map.levels; level += 2)
      for (int y = 0; y < g_map.height; ++y)
        for (int x = 0; x < g_map.width; ++x) {
          const int across = std::clamp((x - cx_) - (y - cy_), -12, 12);
          for (const Band& band : bands)
            if (across >= band.firstAcross && across <= band.lastAcross)
              shown[static_cast<size_t>(g_map.LightIndex(x, y, level))] = static_cast<int8_t>(band.light);
        }
  }

  std::vector<uint16_t> Draw(IMapViewBattle* battle, int updates) {
    MapViewHooksScope hooks(MapViewHooks{&army_, g_mapViewWorldHooks.Get(), battle, g_mapViewCommands.Get()});
    view_->Attach(0);
    g_mapView.SetCameraCell(cx_, cy_, cameraLevel_);
    view_->surface.Fill(0);
    for (int n = 0; n < updates; ++n) g_mapView.Update();
    return view_->Pixels();
  }

  testing_support::ForgedDataCopy data_;
  std::unique_ptr<testing_support::MapViewCanvas> view_;
  testing_support::ArmyOnMap army_;
  int cx_ = 0, cy_ = 0;  // the camera cell, in the middle of the army
  int cameraLevel_ = 0;
};

TEST_F(LightMapPicture, CellsSeenBeforeShowDimAndOnlyCellsNeverSeenPrintBlack) {
  const int ambient = std::clamp(g_ambientLight, -127, 0);
  const std::vector<Band> bands = {{"in sight", 0, -12, -5},
                                   {"at the edge of sight", -60, -4, -1},
                                   {"seen before", ambient, 0, 3},
                                   {"never seen", -127, 4, 12}};
  Light(bands);
  // Two frames: the water printer moves what the frame before left on the surface.
  const std::vector<uint16_t> frame = Draw(g_mapViewBattleHooks.Get(), 2);
  ASSERT_EQ(frame.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight);
  const std::string path = testing_support::TestOutputDir() + "/light-map-bands.png";
  EXPECT_TRUE(testing_support::WritePng565(path, kScreenWidth, kScreenHeight, frame));
  std::printf("light map picture: %s\n", path.c_str());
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
}

// The occlusion pass only leaves out what is covered: the figures by the wall, in every
// light, look the same with it off, on its first frame and on the next ones.
TEST_F(LightMapPicture, TheOcclusionPassLeavesFiguresByAWallAsTheyAre) {
  Light({{"in sight", 0, -12, -3},
         {"seen before", std::clamp(g_ambientLight, -127, 0), -2, 2},
         {"never seen", -127, 3, 12}});
  g_map.waterLevel = 0;  // the water printer reads pixels beside it; keep the pictures exact
  struct Occlusion : NeutralMapViewBattle {
    int setting = 0;
    int OcclusionSetting() override { return setting; }
  } battle;
  const std::vector<uint16_t> plain = Draw(&battle, 1);
  battle.setting = 2;
  g_map.backgroundDirty = 1;
  const std::vector<uint16_t> first = Draw(&battle, 1);
  const std::vector<uint16_t> next = Draw(&battle, 2);
  EXPECT_EQ(first, plain);
  EXPECT_EQ(next, plain);
  std::vector<uint16_t> bare;
  army_.Remove(g_map);
  bare = Draw(&battle, 1);
  size_t figurePixels = 0;
  for (size_t i = 0; i < plain.size(); ++i) figurePixels += plain[i] != bare[i];
  EXPECT_GT(figurePixels, 20u * 300u) << "the figures do not show";
}

}  // namespace
