#pragma once
// What the forged menu screens share in their layouts and pictures: the title's font, the
// colours of their lettering and plates, and the labels and buttons they add to a layout.

#include <string>

#include "forge/Painting.h"
#include "forge/ScreenLayout.h"

namespace forge {

// The screens' titles, painted into their backgrounds.
inline constexpr const char* kTitleFont = "DejaVuSerif-Bold.ttf";

// Lettering on dark glass: cream, gold for headings, and the pale cream of the campaign's labels.
inline const Colour kLetteringCream = Rgb(244, 232, 200);
inline const Colour kGoldText = Rgb(250, 214, 120);
inline const Colour kLabelCream = Rgb(246, 230, 190);
// A painted title runs from the top gold to the bottom one, outlined in ink.
inline const Colour kGoldTop = Rgb(255, 240, 170);
inline const Colour kGoldBottom = Rgb(214, 150, 40);
inline const Colour kTitleInk = Rgb(38, 20, 6);
// The plates under the text buttons.
inline const Colour kParchment = Rgb(236, 222, 184);
inline const Colour kPlaqueRim = Rgb(120, 84, 36);

// A player's row of a battle set-up screen, by the row's top: the portrait, the colour button
// beside it and the remove button at the row's right.
inline LayoutRect PortraitRect(int top) { return {30, top, 94, top + 64}; }
inline LayoutRect ColourRect(int top) { return {105, top + 18, 145, top + 46}; }
inline LayoutRect RemoveRect(int top) { return {355, top, 380, top + 25}; }

// A text label in the colour given ("LEFT", "RIGHT" or "CENTRE"; the body font unless another
// is named).
Widget& AddLabel(ScreenLayout& layout, int number, LayoutRect rect, const std::string& text, const char* flags,
                 const Colour& colour, const char* font = "");
// The font a widget names for the body font.
inline constexpr const char* kBodyFont = "";
// A text button, its caption in the large font unless another is named.
Widget& AddButton(ScreenLayout& layout, int number, LayoutRect rect, const char* caption, const char* font = "LARGE");

}  // namespace forge
