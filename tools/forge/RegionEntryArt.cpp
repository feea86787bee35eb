// The region entry screen: its layout and a picture per region, at both resolutions:
// "Interface\RegionEntry\<w>x<h>\<Realm>_Region_<nn>.JPG" for the five regions of the
// multiplayer realm and the campaign's regions (Moorland's first is the picture any region
// without one of its own falls back to). Each is a landscape of its own under its own sky, with
// a dark band below where the buttons and the difficulty stand on their plates, and a plate at
// the top for the region's name. A quick battle's screen draws only its two text buttons (no
// difficulty, no picture buttons): the multiplayer realm's pictures carry only their plates.
#include <cstdio>
#include <string>
#include <string_view>

#include "forge/Forge.h"
#include "forge/InkPlates.h"
#include "forge/LayoutWidgets.h"
#include "forge/Painting.h"
#include "forge/Pictures.h"
#include "forge/SetupScreenLayouts.h"

namespace forge {

namespace {

struct RegionLook {
  const char* realm;
  int region;
  Colour skyTop, skyHorizon, far, near;
  float hills;  // the ridges' height
  bool lake, castle;
};

const RegionLook kLooks[] = {
    {"Moorland", 1, Rgb(60, 80, 130), Rgb(220, 190, 150), Rgb(110, 100, 120), Rgb(50, 60, 40), 90, false, true},
    {"Moorland", 2, Rgb(70, 60, 100), Rgb(230, 170, 120), Rgb(100, 90, 100), Rgb(60, 55, 40), 120, false, true},
    {"Moorland", 3, Rgb(80, 100, 140), Rgb(230, 210, 170), Rgb(120, 120, 100), Rgb(80, 80, 45), 50, false, false},
    {"Moorland", 4, Rgb(40, 40, 60), Rgb(160, 140, 150), Rgb(80, 80, 90), Rgb(45, 50, 40), 70, false, false},
    {"Moorland", 5, Rgb(90, 120, 170), Rgb(220, 230, 230), Rgb(130, 140, 150), Rgb(70, 85, 60), 170, false, false},
    {"Moorland", 6, Rgb(60, 80, 80), Rgb(190, 200, 170), Rgb(90, 110, 100), Rgb(50, 70, 50), 30, true, false},
    {"Moorland", 7, Rgb(50, 60, 110), Rgb(240, 200, 170), Rgb(120, 110, 130), Rgb(60, 60, 70), 200, false, false},
    {"Multiplayer", 1, Rgb(50, 70, 120), Rgb(230, 200, 160), Rgb(110, 110, 130), Rgb(60, 70, 40), 110, false, true},
    {"Multiplayer", 2, Rgb(80, 40, 60), Rgb(240, 150, 90), Rgb(120, 70, 80), Rgb(60, 40, 30), 60, false, true},
    {"Multiplayer", 3, Rgb(30, 60, 110), Rgb(170, 200, 220), Rgb(90, 110, 120), Rgb(50, 80, 50), 40, true, false},
    {"Multiplayer", 4, Rgb(40, 30, 50), Rgb(200, 110, 70), Rgb(80, 60, 70), Rgb(40, 30, 30), 150, true, false},
    {"Multiplayer", 5, Rgb(70, 110, 160), Rgb(230, 230, 210), Rgb(120, 140, 150), Rgb(60, 90, 60), 70, true, false},
};

Painting RegionPicture(const RegionLook& look, uint32_t seed) {
  Painting p;
  p.VerticalGradient(0, 360,
                     {{0.0f, look.skyTop}, {0.7f, Mix(look.skyTop, look.skyHorizon, 0.6f)}, {1.0f, look.skyHorizon}});
  p.Glow(600 - 50.0f * (seed % 5), 150, 28, 140, Rgb(255, 244, 220), look.skyHorizon, 0.4f);
  p.Ridge(330, look.hills, 160, seed, look.far, 0.2f, 0.2f);
  p.Mist(300, 380, look.skyHorizon, 0.35f, seed + 1);
  if (look.lake) p.Rect(0, 380, 800, 430, Mix(look.skyHorizon, Rgb(40, 60, 90), 0.5f), 0.85f);
  p.Ridge(420, look.hills * 0.6f, 110, seed + 2, look.near, 0.5f, 0.35f);
  if (look.castle) {
    const Colour stone = Mix(look.near, Rgb(0, 0, 0), 0.5f);
    p.Rect(520, 320, 600, 400, stone);
    p.Rect(505, 280, 530, 400, stone);
    p.Rect(590, 290, 612, 400, stone);
    p.Polygon({{500, 280}, {517, 250}, {535, 280}}, stone);
    p.Polygon({{586, 290}, {601, 262}, {616, 290}}, stone);
  }
  p.Ridge(500, 40, 80, seed + 3, Mix(look.near, Rgb(0, 0, 0), 0.45f), 0.6f, 0.2f);
  p.Vignette(0.5f);
  p.Panel(150, 24, 650, 84, 12, Rgb(12, 10, 24), 0.7f, Rgb(196, 150, 60), 2.0f);
  p.Rect(0, 476, 800, 600, Rgb(10, 8, 16), 0.8f);
  // The buttons' captions and the difficulty's print in dark ink: each stands on a plate, where
  // the screen draws it.
  const bool quickBattle = std::string_view(look.realm) == "Multiplayer";
  const ScreenLayout layout = RegionEntryLayout();
  for (const Widget& w : layout.Widgets())
    if (!quickBattle || w.kind == WidgetKind::kTextButton) PaintInkPlates(p, w);
  return p;
}

}  // namespace

ScreenLayout RegionEntryLayout() {
  ScreenLayout layout("RegionEntry", "Region Entry");
  AddButton(layout, 1, {590, 540, 780, 580}, "Go On");
  AddButton(layout, 2, {20, 540, 210, 580}, "Back");
  // The grimoire, the spell box and the character screen, each its own picture on the shared
  // button sprite, centred between Back and Go On; at 640 x 480 the buttons keep their size.
  for (int b = 0; b < 3; ++b) {
    const int left = kRegionIconLeft + kRegionIconStep * b;
    Widget& icon =
        layout.Add(WidgetKind::kStandardButton, b + 1, {left, 540, left + kRegionIconSize, 540 + kRegionIconSize});
    const LayoutRect small = ScaledTo640(icon.rect800);
    icon.rect640 = LayoutRect{small.left, small.top, small.left + kRegionIconSize, small.top + kRegionIconSize};
    const int first = kRegionIconFrames + 3 * b;
    icon.spriteIndexes = {first, first + 2, first + 1};  // normal, pressed, highlighted
  }
  // The difficulty: a row of its own above the buttons, each caption on its plate with room
  // to spare before the next dot.
  const char* levels[4] = {"Easy", "Normal", "Hard", "Very Hard"};
  for (int r = 0; r < 4; ++r) {
    const int left = 112 + 146 * r + kRadioDotInset;
    Widget& radio = layout.Add(WidgetKind::kRadioButton, r + 1, {left, 488, left + 132, 516});
    radio.text = levels[r];
  }
  Widget& name = layout.Add(WidgetKind::kText, 1, {160, 34, 640, 74});
  name.font = "LARGE";
  name.text = "Unknown Region";
  name.textFlags = "CENTRE";
  name.colours = {{250, 220, 140}};
  return layout;
}

namespace {

FORGE_STEP(RegionEntryScreen) {
  RegionEntryLayout().Write(ctx);
  uint32_t seed = 300;
  for (const RegionLook& look : kLooks) {
    const Painting picture = RegionPicture(look, seed++ * 7);
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{640, 480}}) {
      char path[256];
      std::snprintf(path, sizeof path, "Interface\\RegionEntry\\%dx%d\\%s_Region_%02d.JPG", width, height, look.realm,
                    look.region);
      WriteJpeg(ctx, path, picture.Reduce(width, height), 90);
    }
  }
}

}  // namespace

}  // namespace forge
