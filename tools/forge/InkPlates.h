#pragma once
// The parchment plates the menu backgrounds paint under the widgets whose text is dark ink:
// text buttons, edit boxes, lists and radio buttons.

#include "forge/Painting.h"
#include "forge/ScreenLayout.h"

namespace forge {

// A radio button prints its dot at its rectangle's left edge: its plate reaches this much
// further left, so that the dot stands inside the plate's rim. Layouts that line a radio
// button's plate up with other widgets move its rectangle right by as much.
constexpr int kRadioDotInset = 6;

void PaintInkPlate(Painting& p, LayoutRect rect);
// A plate under each ink widget of the layout.
void PaintInkPlates(Painting& p, const ScreenLayout& layout);
// A plate under the widget when its text is ink.
void PaintInkPlates(Painting& p, const Widget& w);

}  // namespace forge
