/*
 * Adds a widget to a ScreenLayout through Add and fills in its text and font. Each function
 * returns the widget so callers can set more fields. AddLabel also stores its colour as one
 * integer RGB entry.
 */
#include "forge/LayoutWidgets.h"

namespace forge {

Widget& AddLabel(ScreenLayout& layout, int number, LayoutRect rect, const std::string& text, const char* flags,
                 const Colour& colour, const char* font) {
  Widget& label = layout.Add(WidgetKind::kText, number, rect);
  label.text = text;
  label.textFlags = flags;
  label.font = font;
  label.colours = {{static_cast<int>(colour.r), static_cast<int>(colour.g), static_cast<int>(colour.b)}};
  return label;
}

Widget& AddButton(ScreenLayout& layout, int number, LayoutRect rect, const char* caption, const char* font) {
  Widget& button = layout.Add(WidgetKind::kTextButton, number, rect);
  button.font = font;
  button.text = caption;
  return button;
}

}  // namespace forge
