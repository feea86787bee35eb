// The single-player battle set-up screen: its layout, its painted background, the wizard
// names of Interface\SinglePlayerBattle\wizardnames.cfg, and the button sprite it shares with
// the multiplayer set-up ("Interface\MultiplayerBattleSetup\MultiPBattle Screen buttons
// <w>-<h>.spr"): colour c in frames 3c (normal), 3c + 1 (highlighted), 3c + 2 (pressed), the
// remove button in 24-26, portrait p in 27 + 3p to 29 + 3p. Each resolution's frames are as
// large as the buttons of its layout.
#include <algorithm>
#include <cstdio>
#include <string>

#include "forge/Forge.h"
#include "forge/IconArt.h"
#include "forge/IniText.h"
#include "forge/LayoutWidgets.h"
#include "forge/Painting.h"
#include "forge/RasterScaling.h"
#include "forge/SetupScreenLayouts.h"
#include "forge/SpriteWriter.h"
#include "forge/WizardPortraits.h"

namespace forge {

using namespace icon;

namespace {

// Where the players' rows stand: row 0 (the player) and rows 1-3 (the opponents).
constexpr int kArmyRowTop[4] = {90, 195, 275, 355};
// Rule n's row spans 95 + 34n to 119 + 34n; the thirteenth rule (n = 12) runs from 503 to 527.
constexpr int kArmySliderTop = 95, kArmySliderPitch = 34;

// Layout rectangles are in 800 x 600 coordinates; the 640 x 480 sprite takes them scaled.
LayoutRect RectAt(const LayoutRect& r800, bool highRes) { return highRes ? r800 : ScaledTo640(r800); }

// state 0 is normal, 1 highlighted (lighter face, pale gold rim) and 2 pressed (darker face
// shifted a pixel down and right, bevel reversed so it looks sunk).
Raster ColourSwatch(int colour, int width, int height, int state) {
  Raster r(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Colour base = ArmyColour(colour);
  const Colour face = state == 1 ? Lighter(base, 0.25f) : state == 2 ? Darker(base, 0.25f) : base;
  const float shift = state == 2 ? 1.0f : 0.0f;
  r.Fill(Box(0, 0, w, h, 4), state == 1 ? Rgb(255, 236, 160) : Rgb(120, 90, 40));
  r.Fill(Box(2 + shift, 2 + shift, w - 2 + shift, h - 2 + shift, 3),
         VerticalGradient(0, h, Lighter(face, 0.2f), Darker(face, 0.3f)));
  r.Bevel(Box(2, 2, w - 2, h - 2, 3), 3, state == 2 ? -0.35f : 0.35f);
  return r;
}

Raster RemoveButton(int size, int state) {
  Raster r(size, size);
  const float s = static_cast<float>(size), c = s / 2 + (state == 2 ? 0.8f : 0.0f);
  r.Fill(Circle(s / 2, s / 2, s / 2 - 0.5f), state == 1 ? Rgb(255, 236, 160) : Rgb(120, 90, 40));
  r.Fill(Circle(c, c, s / 2 - 2), Ball(c - 2, c - 2, s / 2, state == 2 ? Rgb(120, 20, 20) : Rgb(180, 36, 30)));
  // The cross's arms reach 0.22 of the size from the centre; at size 24 they span about 10.6
  // pixels each way.
  const float arm = s * 0.22f;
  r.Fill(Union(Segment(c - arm, c - arm, c + arm, c + arm, s * 0.12f),
               Segment(c - arm, c + arm, c + arm, c - arm, s * 0.12f)),
         Rgb(250, 240, 220));
  return r;
}

Raster PortraitButton(int portrait, int size, int state) {
  Raster face = WizardPortrait(portrait);
  // The recolouring happens on the full portrait, before it is scaled down to the button.
  if (state == 1) face.Recolour([](Colour c) { return Lighter(c, 0.18f); });
  if (state == 2) face.Recolour([](Colour c) { return Darker(c, 0.25f); });
  Raster r = Resized(face, size, size);
  if (state == 1) r.Fill(Ring(size / 2.0f, size / 2.0f, size / 2.0f - 1.2f, 2.4f), Rgb(255, 240, 170));
  return r;
}

// The frame order fixes the indexes the layouts use: colours 0-23, remove 24-26, portraits 27-62.
// Frame sizes come from row 0's portrait and colour rectangles and row 2's remove rectangle.
void WriteButtonSprite(Context& ctx, bool highRes) {
  const ScreenLayout layout = SinglePlayerBattleLayout();
  const LayoutRect portrait = RectAt(PortraitRect(kArmyRowTop[0]), highRes),
                   colour = RectAt(ColourRect(kArmyRowTop[0]), highRes),
                   remove = RectAt(RemoveRect(kArmyRowTop[2]), highRes);
  SpriteFileWriter writer;
  // Colour c takes frames 3c to 3c + 2, in the order normal, highlighted, pressed.
  for (int c = 0; c < 8; ++c)
    for (int state : {0, 1, 2})
      writer.AddFrame(EncodeFrame(
          ColourSwatch(c, colour.right - colour.left, colour.bottom - colour.top, state).ToCanvas(), 0, 0, -1));
  for (int state : {0, 1, 2})
    writer.AddFrame(EncodeFrame(RemoveButton(remove.right - remove.left, state).ToCanvas(), 0, 0, -1));
  // Twelve portraits of three frames each, starting at frame 27.
  for (int p = 0; p < 12; ++p)
    for (int state : {0, 1, 2})
      writer.AddFrame(EncodeFrame(PortraitButton(p, portrait.right - portrait.left, state).ToCanvas(), 0, 0, -1));
  const std::string size = highRes ? "800-600" : "640-480";
  ctx.WriteFile("Interface\\MultiplayerBattleSetup\\MultiPBattle Screen buttons " + size + ".spr", writer.Bytes());
}

Painting SinglePlayerBattleBackground(const ScreenLayout& layout) {
  Painting p;
  // Backgrounds are painted at 800 x 600.
  p.VerticalGradient(0, 600, {{0.0f, Rgb(20, 16, 40)}, {0.55f, Rgb(46, 30, 50)}, {1.0f, Rgb(70, 40, 34)}});
  p.Stars(200, 120, 17);
  p.Ridge(560, 60, 120, 41, Rgb(30, 20, 30), 0.5f, 0.3f);
  p.Vignette(0.6f);
  p.Text("Single Player Battle", kTitleFont, 40, 400, 46, Rgb(255, 240, 170), Rgb(214, 150, 40), kTitleInk, 2.0f, 3.0f);
  const Colour glass = Rgb(12, 10, 24), rim = Rgb(196, 150, 60);
  // The top left panel holds the player's and opponents' rows, the one below it the battlefield,
  // and the right one the rules.
  p.Panel(15, 58, 395, 440, 10, glass, 0.7f, rim, 2.0f);
  p.Panel(15, 448, 395, 542, 10, glass, 0.7f, rim, 2.0f);
  p.Panel(405, 58, 785, 536, 10, glass, 0.7f, rim, 2.0f);
  // A dark well behind each portrait and colour, so that an empty row reads as empty.
  for (int row = 0; row < 4; ++row) {
    // The wells use the same rectangle functions as the layout's buttons and picture boxes, so
    // they line up with them at every row.
    const LayoutRect pr = PortraitRect(kArmyRowTop[row]), cr = ColourRect(kArmyRowTop[row]);
    p.Panel(pr.left - 3.0f, pr.top - 3.0f, pr.right + 3.0f, pr.bottom + 3.0f, 34, Rgb(4, 4, 10), 0.8f, Rgb(90, 70, 40),
            1.0f);
    p.Panel(cr.left - 2.0f, cr.top - 2.0f, cr.right + 2.0f, cr.bottom + 2.0f, 4, Rgb(4, 4, 10), 0.8f, Rgb(90, 70, 40),
            1.0f);
  }
  // Parchment plates under the buttons and the name box: their text is dark ink. The name box
  // is a mid tone, as the other screens' boxes are, so that its blinking caret (a brightened
  // blank) shows that the name can be typed.
  for (const Widget& w : layout.Widgets()) {
    // The name box gets a darker plate than the text buttons.
    const bool box = w.kind == WidgetKind::kEditBox;
    if (w.kind == WidgetKind::kTextButton || box)
      p.Panel(static_cast<float>(w.rect800.left), static_cast<float>(w.rect800.top),
              static_cast<float>(w.rect800.right), static_cast<float>(w.rect800.bottom), 4,
              box ? Rgb(196, 176, 136) : Rgb(236, 222, 184), 1.0f, Rgb(120, 84, 36), 1.5f);
  }
  return p;
}

// The names of the computer wizards by portrait number. The campaign's hero is the player's
// own: no opponent takes his name.
const char* const kWizardNames[12] = {
    "Bryn the Bright", "Corwen the Grey",  "Old Maelor", "Oakheart", "Seline",       "Tam the Quick",
    "Morwen",          "Garrick Ironside", "Sir Aldous", "Vorgath",  "Lord Cassian", "Brannoch",
};

}  // namespace

Colour ArmyColour(int colour) {
  static const Colour kColours[8] = {Rgb(200, 36, 36),  Rgb(40, 90, 220),  Rgb(40, 170, 60),  Rgb(230, 200, 40),
                                     Rgb(150, 60, 190), Rgb(240, 130, 30), Rgb(40, 190, 200), Rgb(225, 225, 230)};
  // Any integer wraps into 0-7, negatives included: -1 gives ((-1 % 8) + 8) % 8 = 7, the last
  // colour.
  return kColours[((colour % 8) + 8) % 8];
}

ScreenLayout SinglePlayerBattleLayout() {
  ScreenLayout layout("SinglePlayerBattle", "Single Player Battle");
  layout.Global("BackgroundFile", "Single Player Battle");
  // TEXT_1-4 are the rows' names. Rows 2 and 3, the rows given remove buttons, end their labels at
  // 348 rather than 380.
  for (int row = 0; row < 4; ++row)
    AddLabel(layout, row + 1, {160, kArmyRowTop[row] + 4, row >= 2 ? 348 : 380, kArmyRowTop[row] + 28}, "No Player",
             "LEFT", kLetteringCream);
  // TEXT_5-8 show the handicap values, level with sliders 14-17 and just right of them.
  for (int row = 0; row < 4; ++row)
    AddLabel(layout, row + 5, {330, kArmyRowTop[row] + 36, 385, kArmyRowTop[row] + 60}, "0", "CENTRE", kLetteringCream);
  AddLabel(layout, 9, {30, 454, 380, 474}, "Battlefield", "LEFT", kGoldText);
  AddLabel(layout, 10, {30, 174, 380, 194}, "Opponents", "LEFT", kGoldText);
  AddLabel(layout, 11, {420, 66, 770, 86}, "Rules of the battle", "LEFT", kGoldText);
  AddLabel(layout, 12, {30, 64, 380, 84}, "Your wizard", "LEFT", kGoldText);
  AddLabel(layout, 13, {30, 421, 380, 437}, "Handicap: fewer items, less mana", "LEFT", Rgb(200, 190, 170), "TINY");
  AddLabel(layout, 14, {30, 476, 380, 498}, "No Map", "LEFT", kLetteringCream, "LARGE");
  const char* captions[13] = {"Starting mana", "Starting health",   "Magic items",     "Selection time",
                              "Law talismans", "Neutral talismans", "Vrask talismans", "Time limit",
                              "Lives",         "Places of power",   "Mana sprites",    "Artefacts",
                              "Control limit"};
  // TEXT_15-27 caption the rule sliders; TEXT_28-40 show their values on the same rows.
  for (int n = 0; n < 13; ++n)
    AddLabel(layout, 15 + n,
             {418, kArmySliderTop + kArmySliderPitch * n, 603, kArmySliderTop + kArmySliderPitch * n + 24}, captions[n],
             "LEFT", kLetteringCream);
  for (int n = 0; n < 13; ++n)
    AddLabel(layout, 28 + n,
             {725, kArmySliderTop + kArmySliderPitch * n, 785, kArmySliderTop + kArmySliderPitch * n + 24}, "0",
             "CENTRE", kLetteringCream);

  const char* buttons[3] = {"Back", "Start", "Choose Map"};
  const LayoutRect buttonRects[3] = {{420, 548, 590, 588}, {610, 548, 780, 588}, {170, 500, 380, 536}};
  for (int b = 0; b < 3; ++b) AddButton(layout, b + 1, buttonRects[b], buttons[b]);
  // These are the sprite's normal, highlighted and pressed frames, listed here with the last two
  // swapped; the colour and remove buttons below follow the same order.
  layout.Add(WidgetKind::kStandardButton, 1, PortraitRect(kArmyRowTop[0])).spriteIndexes = {27, 29, 28};
  layout.Add(WidgetKind::kStandardButton, 2, ColourRect(kArmyRowTop[0])).spriteIndexes = {0, 2, 1};
  // Both remove buttons share frames 24-26.
  layout.Add(WidgetKind::kStandardButton, 3, RemoveRect(kArmyRowTop[2])).spriteIndexes = {24, 26, 25};
  layout.Add(WidgetKind::kStandardButton, 4, RemoveRect(kArmyRowTop[3])).spriteIndexes = {24, 26, 25};
  // The player's name, typed over the first row's name.
  Widget& name = layout.Add(WidgetKind::kEditBox, 1, {156, kArmyRowTop[0] + 2, 340, kArmyRowTop[0] + 30});
  name.text = "";
  // PICTUREBOX_1-3 hold the opponents' portraits and 4-6 their colours, with -1 in place of a
  // frame.
  for (int row = 1; row < 4; ++row)
    layout.Add(WidgetKind::kPictureBox, row, PortraitRect(kArmyRowTop[row])).spriteIndexes = {-1};
  for (int row = 1; row < 4; ++row)
    layout.Add(WidgetKind::kPictureBox, row + 3, ColourRect(kArmyRowTop[row])).spriteIndexes = {-1};

  // Sliders 1-13: the rules, with the ranges of the settings file; 14-17 the handicaps.
  const int ranges[13][3] = {{50, 1000, 50}, {50, 1000, 50}, {0, 21, 1}, {10, 300, 10}, {0, 7, 1},
                             {0, 7, 1},      {0, 7, 1},      {0, 60, 5}, {1, 9, 1},     {0, 15, 1},
                             {0, 20, 1},     {0, 20, 1},     {5, 100, 5}};
  for (int n = 0; n < 13; ++n) {
    Widget& slider =
        layout.Add(WidgetKind::kSliderBar, n + 1,
                   {605, kArmySliderTop + kArmySliderPitch * n, 720, kArmySliderTop + kArmySliderPitch * n + 24});
    slider.minValue = ranges[n][0];
    slider.maxValue = ranges[n][1];
    slider.step = ranges[n][2];
  }
  // SLIDERBAR_14-17 are the handicaps of rows 0-3, from 0 to 100 in steps of 5.
  for (int row = 0; row < 4; ++row) {
    Widget& slider =
        layout.Add(WidgetKind::kSliderBar, 14 + row, {160, kArmyRowTop[row] + 36, 325, kArmyRowTop[row] + 60});
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.step = 5;
  }
  return layout;
}

namespace {

// Writes the layout, the painted background and wizardnames.cfg, whose STR_00 to STR_11 give the
// name for each portrait number.
FORGE_STEP(SinglePlayerBattleScreen) {
  const ScreenLayout layout = SinglePlayerBattleLayout();
  layout.Write(ctx);
  WriteMenuBackground(ctx, "Interface\\SinglePlayerBattle\\", "Single Player Battle",
                      SinglePlayerBattleBackground(layout));
  IniText names;
  names.Comment("The computer wizards' names, by portrait number");
  names.Section("STRINGS");
  for (int p = 0; p < 12; ++p) {
    char key[8];
    // "STR_11" is six characters, so the eight-byte key always holds it with its terminator.
    std::snprintf(key, sizeof key, "STR_%02d", p);
    names.Key(key, kWizardNames[p]);
  }
  ctx.WriteText("Interface\\SinglePlayerBattle\\wizardnames.cfg", names.Text());
}

FORGE_STEP(SetupScreenButtons) {
  // Both resolutions are written: 800-600 frames at layout size and 640-480 frames scaled down.
  WriteButtonSprite(ctx, true);
  WriteButtonSprite(ctx, false);
}

}  // namespace

}  // namespace forge
