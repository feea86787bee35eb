#pragma once
// How the map view draws a creature's body this frame, read from the draw list the real
// renderer fills: the print type of each pass of the body picture (nearest last) and the colour
// it is printed in. Header only: the suites that use it link the map view; the view must be
// attached to a map and a surface (MapViewCanvas) and its camera near the creature.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/PrintFX.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"

namespace testing_support {

struct DrawnLook {
  std::vector<int> passes;  // print types of the body's passes, in the order they are drawn
  int colour = -1;          // the colour effect they are printed in, -1 when none is drawn
  // The body's picture cast on the ground: its print type (PRT_NONE when none is drawn), and
  // how many pixels below the body's picture it lies.
  int shadow = PRT_NONE;
  int shadowDrop = 0;

  bool operator==(const DrawnLook&) const = default;
  // "PRT_TRANS25 in CFX_NORMAL", "PRT_NORMAL + PRT_INC in CFX_METAL", "not drawn".
  std::string Text() const {
    if (passes.empty()) return "not drawn";
    static const char* const kColours[] = {"CFX_NORMAL", "CFX_BLUE",  "CFX_RED",    "CFX_DULL",
                                           "CFX_STONE",  "CFX_METAL", "CFX_REDTINT"};
    std::string text;
    for (int type : passes) text += (text.empty() ? "" : " + ") + PrintTypeName(type);
    return text + " in " + (colour >= 0 && colour < 7 ? kColours[colour] : std::to_string(colour));
  }
  static std::string PrintTypeName(int type) {
    if (type >= PRT_SHIMMER_1 && type <= PRT_SHIMMER_16)
      return "PRT_SHIMMER_" + std::to_string(type - PRT_SHIMMER_1 + 1);
    switch (type) {
      case PRT_SHADOW:
        return "PRT_SHADOW";
      case PRT_TRAIL:
        return "PRT_TRAIL";
      case PRT_TRANS25:
        return "PRT_TRANS25";
      case PRT_TRANS50:
        return "PRT_TRANS50";
      case PRT_TRANS75:
        return "PRT_TRANS75";
      case PRT_WATER:
        return "PRT_WATER";
      case PRT_OUTLINE:
        return "PRT_OUTLINE";
      case PRT_INC:
        return "PRT_INC";
      case PRT_SHIMMER:
        return "PRT_SHIMMER";
      case PRT_OUTLINE_GOLD:
        return "PRT_OUTLINE_GOLD";
      case PRT_OUTLINE_BLUE:
        return "PRT_OUTLINE_BLUE";
      case PRT_OUTLINE_PINK:
        return "PRT_OUTLINE_PINK";
      case PRT_NORMAL:
        return "PRT_NORMAL";
      default:
        return "type " + std::to_string(type);
    }
  }
};

// Fills the draw list as a frame of the view does and reads the entries that print the
// creature's body picture where its body stands, and its shadow on the ground below (a picture
// the same frame of another creature draws elsewhere is not its); the list is emptied again.
inline DrawnLook ReadDrawnLook(int creature) {
  DrawnLook look;
  CreatureDrawInfo info;
  if (!g_mapViewCreatureHooks->GetDrawInfo(creature, g_mapView.rotation, info) || !info.body.frame) return look;
  ScreenPoint body = g_mapView.MapToScreen(info.x, info.y, info.z);
  body.x += info.body.offsetX;
  body.y += info.body.offsetY;
  g_mapView.DrawView(g_mapView.rect);
  struct Pass {
    int key, order, type, colour, y;
  };
  std::vector<Pass> found;
  for (int i = 0; i < g_mapView.drawList.Count(); ++i) {
    const DrawListEntry& e = g_mapView.drawList.Entry(i);
    if (e.frame.data != info.body.frame.data || e.printType == draw_types::kHidden) continue;
    // Another creature's picture stands elsewhere; the view places a creature from the cell it
    // walks, which may round its half pixels otherwise. The shadow lies straight below.
    if (std::abs(e.screenX - body.x) > 1 || e.screenY < body.y - 1) continue;
    found.push_back(Pass{e.key, i, e.printType, e.variant, e.screenY});
  }
  g_mapView.drawList.Reset();
  if (found.empty()) return look;
  // The view adds the body's passes first and its shadow after them, in front of the ground but
  // behind the body: an entry whose key lies below the first one added is the shadow.
  const int bodyKey = found.front().key;
  // Drawn from the smallest key up; passes of one key in the order they were added.
  std::stable_sort(found.begin(), found.end(), [](const Pass& a, const Pass& b) { return a.key < b.key; });
  for (const Pass& p : found) {
    if (p.key < bodyKey) {
      look.shadow = p.type;
      look.shadowDrop = p.y - body.y;
      continue;
    }
    if (std::abs(p.y - body.y) > 1) continue;
    look.passes.push_back(p.type);
    look.colour = p.colour;
  }
  return look;
}

}  // namespace testing_support
