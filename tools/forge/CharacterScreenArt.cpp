// The character screen: its layout (with the step costs), its background, the wizard's face
// at each rank tier on a pure blue ground that the game keys out, and its sprite file:
//
// Interface\CharacterScreen\<w>x<h>\sprites.spr, frames: 0 step down, 1 pressed, 2 step up,
//   3 pressed (20 x 20), 4 a talisman held, 5 a talisman slot empty (10 x 14)
#include <array>
#include <cmath>
#include <string>

#include "forge/CampaignMenus.h"
#include "forge/Canvas.h"
#include "forge/Forge.h"
#include "forge/InterfaceArt.h"
#include "forge/LayoutWidgets.h"
#include "forge/Painting.h"
#include "forge/Pictures.h"
#include "forge/SpriteWriter.h"

namespace forge {

namespace {

// Attribute rows start at y 132 and repeat every 56 pixels, so row 5 (Vrask) has its top at 132 +
// 56 × 5 = 412 and its label spans 412 to 436.
constexpr int kRowTop = 132, kRowPitch = 56;
// The order is fixed: rows 0 to 2 sit beside the three stat bars and rows 3 to 5 beside the three
// talisman sprite bars.
const char* const kNames[6] = {"Mana", "Health", "Control", "Law", "Neutral", "Vrask"};
const char* const kCostTokens[6] = {"VAR_MANACOST", "VAR_HEALTHCOST",  "VAR_CONTROLCOST",
                                    "VAR_LAWCOST",  "VAR_NEUTRALCOST", "VAR_VRASKCOST"};

}  // namespace

// Builds the screen's widgets in 800 x 600 coordinates. Widget ids are counted separately for each
// kind, so labels, bars and step buttons all start again from 1.
ScreenLayout CharacterScreenLayout() {
  ScreenLayout layout("CharacterScreen", "Character Screen");
  const char* captions[2] = {"Accept", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    // Accept gets id 1 and spans x 470 to 610; Cancel gets id 2 and spans 630 to 770. Both run
    // from y 530 to 568.
    AddButton(layout, i + 1, {470 + 160 * i, 530, 610 + 160 * i, 568}, captions[i]);
  }
  AddLabel(layout, 1, {440, 90, 600, 112}, "Experience", "LEFT", kLabelCream);
  AddLabel(layout, 2, {600, 90, 784, 112}, "VAR_EXPERIENCE", "RIGHT", kLabelCream);
  // Each row's name takes the odd id 3 + 2a and its cost token the next even id. Row 5 ends at ids
  // 13 and 14, which is why the fixed labels after the loop start at 15.
  for (int a = 0; a < 6; ++a) {
    const int top = kRowTop + kRowPitch * a;
    AddLabel(layout, 3 + 2 * a, {440, top, 540, top + 24}, kNames[a], "LEFT", kLabelCream);
    AddLabel(layout, 4 + 2 * a, {724, top, 784, top + 24}, kCostTokens[a], "RIGHT", kLabelCream);
  }
  AddLabel(layout, 15, {690, 112, 784, 130}, "Cost", "RIGHT", kLabelCream);
  AddLabel(layout, 16, {20, 430, 420, 500}, "Spend experience between battles: each step costs more than the last",
           "CENTRE", kLabelCream);
  // Value ranges of the three stat bars, all starting at 0: Mana up to 250, Health up to 400,
  // Control up to 60.
  const int maxima[3][2] = {{0, 250}, {0, 400}, {0, 60}};
  // For each bar, a pair of RGB end colours. A third colour, a shared gold, is added when the bar
  // is built.
  const std::array<int, 3> ramps[3][2] = {
      {{{30, 40, 140}}, {{90, 160, 255}}}, {{{140, 20, 20}}, {{250, 90, 70}}}, {{{30, 110, 30}}, {{140, 230, 110}}}};
  for (int b = 0; b < 3; ++b) {
    // The offset of 4 centres the 16-pixel bar inside the row's 24-pixel label band.
    const int top = kRowTop + kRowPitch * b + 4;
    Widget& bar = layout.Add(WidgetKind::kStatBar, b + 1, {572, top, 692, top + 16});
    bar.minValue = maxima[b][0];
    bar.maxValue = maxima[b][1];
    bar.colours = {ramps[b][0], ramps[b][1], {{240, 220, 120}}};
  }
  for (int b = 0; b < 3; ++b) {
    // Talisman bars sit on rows 3 to 5. The offset of 3 centres their 18-pixel height in the
    // 24-pixel band.
    const int top = kRowTop + kRowPitch * (b + 3) + 3;
    Widget& bar = layout.Add(WidgetKind::kSpriteBar, b + 1, {572, top, 692, top + 18});
    bar.minValue = 0;
    bar.maxValue = 7;
    // Frames 4 and 5 of sprites.spr are the held and empty talisman, in the order the step below
    // writes them.
    bar.spriteIndexes = {4, 5};
  }
  for (int a = 0; a < 6; ++a) {
    const int top = kRowTop + kRowPitch * a + 2;
    // Row a's step-down button (x 546 to 566) gets id 2a + 1 and its step-up button (x 698 to 718)
    // gets 2a + 2. Row 0 uses 1 and 2; row 5 uses 11 and 12. The third sprite index repeats the
    // unpressed frame.
    layout.Add(WidgetKind::kStandardButton, 2 * a + 1, {546, top, 566, top + 20}).spriteIndexes = {0, 1, 0};
    layout.Add(WidgetKind::kStandardButton, 2 * a + 2, {698, top, 718, top + 20}).spriteIndexes = {2, 3, 2};
  }
  // Four cost groups: Mana, Health, Control and a single Talisman group. There are no separate
  // keys for Law, Neutral or Vrask. Values are written as text exactly as given.
  layout.Section("STEPS_COSTS", {{"Mana_IncrementAmount", "5"},
                                 {"Health_IncrementAmount", "5"},
                                 {"Control_IncrementAmount", "1"},
                                 {"Talisman_IncrementAmount", "1"},
                                 {"Mana_InitialCost", "1.0"},
                                 {"Health_InitialCost", "1.0"},
                                 {"Control_InitialCost", "2.0"},
                                 {"Talisman_InitialCost", "10.0"},
                                 {"Mana_LinearComponent", "1.0"},
                                 {"Health_LinearComponent", "1.0"},
                                 {"Control_LinearComponent", "1.0"},
                                 {"Talisman_LinearComponent", "4.0"},
                                 {"Mana_ExponentialComponent", "1.0"},
                                 {"Health_ExponentialComponent", "1.0"},
                                 {"Control_ExponentialComponent", "1.2"},
                                 {"Talisman_ExponentialComponent", "1.5"}});
  return layout;
}

namespace {

// The player's wizard at each rank tier on pure blue, as the battle's face panel shows him: at
// the first tier young, brown-haired and beardless; at the second with a short beard and a
// pointed hat; at the third white-haired with a long beard. The hat's stars count the rank.
RgbPicture WizardFace(int tier, int width, int height) {
  RgbPicture face(width, height);
  // Pixels map back to a 400 x 300 design space. At 320 x 240, sx = 0.8, so pixel x 160 maps to u
  // = 200, the face's centre line.
  const float sx = width / 400.0f, sy = height / 300.0f;
  const std::array<uint8_t, 3> hair[3] = {{{120, 76, 40}}, {{130, 110, 90}}, {{235, 235, 235}}};
  const std::array<uint8_t, 3> hat = {{40, 70, 160}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = x / sx, v = y / sy;  // 400 x 300 units
      // Every pixel starts as pure blue. Each later test overwrites the colour, so a layer further
      // down paints over the ones above it.
      uint8_t r = 0, g = 0, b = 255;
      auto inEllipse = [&](float cx, float cy, float rx, float ry) {
        return (u - cx) * (u - cx) / (rx * rx) + (v - cy) * (v - cy) / (ry * ry) <= 1.0f;
      };
      auto paint = [&](const std::array<uint8_t, 3>& c) { r = c[0], g = c[1], b = c[2]; };
      // The robe's ellipse is centred at v 330, below the picture's bottom edge of 300, so only
      // its upper part shows.
      if (v > 220 && inEllipse(200, 330, 150, 120)) r = 50, g = 80, b = 170;                           // robe
      if (v > 220 && v < 236 && inEllipse(200, 330, 150, 120)) r = 230, g = 190, b = 90;               // its trim
      // Hair is painted before the face. The face ellipse then covers all of it except the crown
      // above, clipped at v 150.
      if (inEllipse(200, 136, 62, 58) && v < 150) paint(hair[tier]);                                   // hair
      // Skin darkens by 6 per tier, so tier 2 gives (224, 184, 148).
      if (inEllipse(200, 160, 56, 68)) r = 236 - 6 * tier, g = 196 - 6 * tier, b = 160 - 6 * tier;     // face
      if (tier == 1 && v > 190 && inEllipse(200, 200, 44, 34)) paint(hair[1]);                         // short beard
      if (tier == 2 && v > 175 && inEllipse(200, 214, 52, 66)) paint(hair[2]);                         // long beard
      // Eyes come after the beards so that no beard can cover them.
      if (inEllipse(178, 148, 7, 5) || inEllipse(222, 148, 7, 5)) r = 30, g = 30, b = 50;              // eyes
      if (tier == 0 && std::fabs(v - 196) < 2.5f && std::fabs(u - 200) < 16) r = 150, g = 70, b = 60;  // mouth
      if (tier > 0) {
        // The cone widens linearly from a point at v 20 to a half-width of 70 at v 110. At v 65,
        // for example, half = 35. The brim at 104 to 118 is wider, with a half-width of 92.
        const float half = 70 * (v - 20) / 90;
        if (v >= 20 && v <= 110 && std::fabs(u - 200) <= half) paint(hat);
        if (v > 104 && v <= 118 && std::fabs(u - 200) <= 92) paint(hat);
        // The loop runs tier + 1 times, giving two stars at tier 1 and three at tier 2. Their x
        // positions are 185, 200 and 215, and their heights alternate between 80 and 68.
        for (int star = 0; star <= tier; ++star)
          if (inEllipse(185 + 15 * star, 80 - 12 * (star % 2), 5, 5)) r = 250, g = 220, b = 90;
      }
      face.Set(x, y, r, g, b);
    }
  return face;
}

// Narrow enough that a row of eight fits the bar at 640 x 480 too.
Canvas Talisman(const InterfacePalette& p, bool held) {
  // 10 x 14 is the frame size the sprite bars expect for frames 4 and 5.
  Canvas c(10, 14);
  c.FillEllipse(0, 1, 10, 12, held ? p.gold + 18 : p.stone + 6);
  c.FillEllipse(3, 4, 4, 5, held ? p.red + 10 : p.stone + 2);
  return c;
}

FORGE_STEP(CharacterScreen) {
  const ScreenLayout layout = CharacterScreenLayout();
  layout.Write(ctx);
  Painting p;
  // The background is painted once at 800 x 600 and then reduced to each resolution below.
  p.VerticalGradient(0, 600, {{0.0f, Rgb(16, 12, 30)}, {0.6f, Rgb(44, 30, 56)}, {1.0f, Rgb(70, 44, 50)}});
  p.Stars(300, 90, 113);
  p.Vignette(0.6f);
  p.Text("Character", kTitleFont, 44, 400, 62, Rgb(255, 240, 170), Rgb(214, 150, 40), Rgb(38, 20, 6), 2.2f, 3.0f);
  p.Panel(14, 100, 426, 420, 12, Rgb(12, 10, 24), 0.6f, Rgb(196, 150, 60), 2.0f);
  p.Panel(430, 84, 790, 480, 12, Rgb(12, 10, 24), 0.75f, Rgb(196, 150, 60), 2.0f);
  // Cream plates are drawn under text buttons only, from their 800 x 600 rectangles, so they scale
  // with the rest of the painting.
  for (const Widget& w : layout.Widgets())
    if (w.kind == WidgetKind::kTextButton)
      p.Panel(static_cast<float>(w.rect800.left), static_cast<float>(w.rect800.top),
              static_cast<float>(w.rect800.right), static_cast<float>(w.rect800.bottom), 4, Rgb(236, 222, 184), 1.0f,
              Rgb(120, 84, 36), 1.5f);

  InterfacePalette palette;
  SpriteFileWriter sprites;
  // The palette goes in before any frame.
  sprites.AddPalette(palette.builder.Bytes());
  // Frame order is fixed. Direction 2 unpressed and pressed become frames 0 and 1, and direction 3
  // becomes frames 2 and 3. These match the step buttons' {0, 1, 0} and {2, 3, 2}. Reordering
  // these loops would swap the buttons' art.
  for (int direction : {2, 3})
    for (bool pressed : {false, true})
      sprites.AddFrame(EncodeFrame(ArrowButton(palette, 20, direction, pressed), 0, 0, 0));
  // Held, then empty, giving frames 4 and 5 in the order the sprite bars list them.
  for (bool held : {true, false}) sprites.AddFrame(EncodeFrame(Talisman(palette, held), 0, 0, 0));

  // Both resolutions receive the same sprite bytes; only the background and the faces are resized.
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{640, 480}}) {
    const std::string folder =
        "Interface\\CharacterScreen\\" + std::to_string(width) + "x" + std::to_string(height) + "\\";
    WriteJpeg(ctx, folder + "CharacterScreen.JPG", p.Reduce(width, height), 92);
    for (int tier = 0; tier < 3; ++tier)
      WriteJpeg(ctx, folder + "WizardFace" + std::to_string(tier) + ".JPG",
                WizardFace(tier, width == 800 ? 400 : 320, width == 800 ? 300 : 240), 95);
    ctx.WriteFile(folder + "sprites.spr", sprites.Bytes());
  }
}

}  // namespace

}  // namespace forge
