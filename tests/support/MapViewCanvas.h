#pragma once
// What the picture tests draw the battle map on: the forged moorland terrain sprite with the
// colour tables the battle builds, a surface, and the real map view attached to g_map drawing
// on it. Header only: the suites that use it link the map view and the graphics engine. Run
// in the forged data folder, or name the sprite's path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PrintTarget.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "map/Map.h"
#include "map/MapView.h"
#include "support/Png.h"
#include "ui/Flatwin.h"

namespace testing_support {

// The size of the screen a map view is drawn on unless a test asks for another.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

class MapViewCanvas {
 public:
  explicit MapViewCanvas(int width = kScreenWidth, int height = kScreenHeight,
                         const std::string& terrainPath = "maps\\moorland\\terrain.spr")
      : width(width), height(height) {
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
    desc.width = width;
    desc.height = height;
    ready = terrain.Load(terrainPath.c_str(), 256) && terrain.BuildColourTables(1, 256) &&
            terrain.BuildColourTables(8, 256) && terrain.BuildColourTables(9, 256) && surface.Create(&desc) != 0;
    InitSpriteWaveTable();
  }
  ~MapViewCanvas() { ReleaseView(); }
  MapViewCanvas(const MapViewCanvas&) = delete;
  MapViewCanvas& operator=(const MapViewCanvas&) = delete;

  // The map view attached to the map, this surface and this sprite, and turned.
  void Attach(int rotation) {
    g_mapView.Attach(&g_map, &surface, &terrain, platform::Rect{0, 0, width, height}, 0);
    g_mapView.rotation = rotation;
    g_mapView.drawList.rotation = rotation;
  }

  // The map view turned and centred on a cell, drawn on the cleared surface as many times as
  // asked (the water printer moves what the frame before left), as 565 pixels row by row;
  // empty when the surface does not lock. The resolution is the preferences' as they stand.
  std::vector<uint16_t> Draw(int rotation, int cameraX, int cameraY, int cameraLevel, int updates = 1) {
    Attach(rotation);
    g_mapView.SetCameraCell(cameraX, cameraY, cameraLevel);
    surface.Fill(0);
    for (int n = 0; n < updates; ++n) g_mapView.Update();
    return Pixels();
  }

  // The surface's 565 pixels row by row; empty (and a failure) when it does not lock.
  std::vector<uint16_t> Pixels() {
    std::vector<uint16_t> out;
    uint16_t* pixels = surface.Lock();
    if (!pixels) {
      ADD_FAILURE() << "the map view's surface does not lock";
      return out;
    }
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * surface.pitch);
      out.insert(out.end(), row, row + width);
    }
    surface.Unlock(pixels);
    return out;
  }

  // Lets the map view go of the map, this surface and this sprite, and stops its sounds.
  static void ReleaseView() {
    ResetMouseInput();
    g_mapView.StopSounds();
    g_mapView.drawList.Reset();
    g_mapView.SetMap(nullptr);
    g_mapView.drawSurface = nullptr;
    g_mapView.terrainSprites = nullptr;
    g_mapView.drawList.SetOcclusionFrames(nullptr);
  }

  const int width, height;
  bool ready = false;
  CSprite terrain;
  CSurface surface;
};

// What a person looks at of a few map view pictures (screen-sized, 5-6-5): each cut 80 pixels
// square around a point, enlarged (four times unless asked), in rows (each row side by side),
// written into one PNG of the test output folder.
inline void WriteCrops(const std::string& name, int centreX, int centreY,
                       const std::vector<std::vector<std::vector<uint16_t>>>& rows, int zoom = 4,
                       int screenWidth = kScreenWidth, int screenHeight = kScreenHeight) {
  constexpr int kHalf = 40;
  const int side = 2 * kHalf * zoom;
  size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  const int width = side * static_cast<int>(columns), height = side * static_cast<int>(rows.size());
  std::vector<uint16_t> sheet(static_cast<size_t>(width) * height, 0);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t n = 0; n < rows[r].size(); ++n) {
      if (rows[r][n].size() != static_cast<size_t>(screenWidth) * screenHeight) continue;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const int sx = std::clamp(centreX - kHalf + x / zoom, 0, screenWidth - 1);
          const int sy = std::clamp(centreY - kHalf + y / zoom, 0, screenHeight - 1);
          sheet[(r * side + static_cast<size_t>(y)) * width + n * side + static_cast<size_t>(x)] =
              rows[r][n][static_cast<size_t>(sy) * screenWidth + sx];
        }
    }
  EXPECT_TRUE(WritePng565(TestOutputDir() + "/" + name, width, height, sheet)) << name;
}

}  // namespace testing_support
