// The scanner's frame on the bench map (100 x 100 cells) at 800 x 600, with the fog of war on
// and half the map never seen, against copying the scanner's box (its diamond's bounding
// rectangle) into the back buffer, the least any drawing of its terrain could cost.
// change:0, the camera stays; change:1, the camera moves a cell every frame; change:2,
// a cell the local army had not seen comes into sight every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/PanelBattle.h"
#include "battle/Scanner.h"
#include "graphics/Display.h"
#include "graphics/Surface.h"
#include "map/Map.h"
#include "map/MapView.h"
#include "support/BenchMap.h"
#include "support/BenchWindow.h"
#include "support/RatioMain.h"

namespace {

struct FoggedBattle : NeutralPanelBattle {
  int LocalArmy() override { return 0; }
  bool FogOfWar() override { return true; }
};

struct Bench {
  Bench() {
    window = bench_window::Open();
    BuildBenchMap();
    g_map.ResetLight();
    std::vector<int8_t>& memory = g_map.light[CMap::kLightMemory];
    std::fill(memory.begin(), memory.begin() + static_cast<ptrdiff_t>(memory.size() / 2), int8_t{0});
    g_panelBattle.Install(&battle);
    g_mapView.camCellX = g_mapView.camCellY = g_map.width / 2;
    g_scanner.Load();
  }
  platform::WindowHandle window = nullptr;
  FoggedBattle battle;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_Baseline_CopyScannerBox(benchmark::State& state) {
  TheBench();
  const int width = 2 * g_map.width, height = g_map.height;
  std::vector<uint16_t> box(static_cast<size_t>(width) * height, 0x1234);
  for (auto _ : state) {
    uint16_t* pixels = g_backBuffer.Lock();
    if (!pixels) {
      state.SkipWithError("no back buffer");
      return;
    }
    const int pitch = g_backBuffer.pitch / 2, left = g_backBuffer.width - 8 - width;
    for (int y = 0; y < height; ++y)
      std::memcpy(pixels + (6 + y) * pitch + left, box.data() + y * width, 2 * static_cast<size_t>(width));
    g_backBuffer.Unlock(pixels);
    benchmark::ClobberMemory();
  }
}

void BM_ScannerFrame(benchmark::State& state) {
  TheBench();
  if (g_map.width <= 0 || !g_scanner.Shown()) {
    state.SkipWithError("no bench map");
    return;
  }
  const int mode = static_cast<int>(state.range(0));
  std::vector<int8_t>& memory = g_map.light[CMap::kLightMemory];
  size_t unseen = memory.size() / 2;
  int frame = 0;
  for (auto _ : state) {
    if (mode == 1) g_mapView.camCellX = (g_mapView.camCellX + 1) % g_map.width;
    if (mode == 2 && unseen < memory.size()) memory[unseen++] = 0;
    g_scanner.Draw();
    ++frame;
  }
  g_mapView.camCellX = g_map.width / 2;
  benchmark::DoNotOptimize(frame);
}

BENCHMARK(BM_Baseline_CopyScannerBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScannerFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("change")->Unit(benchmark::kMicrosecond);

}  // namespace

VRASK_BENCH_MAIN()
