/*
 * Paints parchment plates (rounded panels with radius 4 and a brown rim 1.5 wide) under widgets
 * with ink text. The widget overload picks which kinds get a plate, and the layout overload runs
 * it over each widget in turn.
 */
#include "forge/InkPlates.h"

namespace forge {

void PaintInkPlate(Painting& p, LayoutRect rect) {
  p.Panel(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
          static_cast<float>(rect.bottom), 4, Rgb(236, 222, 184), 1.0f, Rgb(120, 84, 36), 1.5f);
}

void PaintInkPlates(Painting& p, const Widget& w) {
  if (w.kind == WidgetKind::kRadioButton)
    PaintInkPlate(p, {w.rect800.left - kRadioDotInset, w.rect800.top, w.rect800.right, w.rect800.bottom});
  else if (w.kind == WidgetKind::kTextButton || w.kind == WidgetKind::kEditBox || w.kind == WidgetKind::kListBox)
    PaintInkPlate(p, w.rect800);
}

void PaintInkPlates(Painting& p, const ScreenLayout& layout) {
  for (const Widget& w : layout.Widgets()) PaintInkPlates(p, w);
}

}  // namespace forge
