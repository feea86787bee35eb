// The occlusion pass at whole-pixel precision. The bitmap pass of CDrawList::Occlude counts
// an 8 x 8 square as covered only when a frame fills it at any placement, so the faces along
// the edges of nearer terrain are never found hidden, and the map view printed each pixel of
// a frame four to five times. This pass goes over the same sorted list, nearest first, with
// the frames' own runs, and hides what nearer terrain hides pixel for pixel; it keeps to what
// makes the picture exactly the same as printing everything:
// - only lit terrain covers (its printer writes every opaque pixel of its frame, and it stands
//   still until the map or the view changes and a full rebuild comes);
// - only terrain faces and water surfaces are hidden (the view remembers them for the frames
//   after, apart from the marks of the bitmap pass);
// - an entry is covered only by entries of a larger key: the order of equal keys is the
//   sort's, which another frame's list may change;
// - the water printer moves to each of its pixels a pixel up to its reach to the right (and
//   the last column's pixel where that lies beyond the view): what lies there under the water
//   stays shown, whatever nearer terrain prints over it afterwards.
#include <algorithm>

#include "graphics/PrintFX.h"
#include "map/DrawList.h"

namespace {

// The view may scroll by up to a cell (64 pixels across) before a full rebuild: pixels this
// far around the view are kept, and the water's reads of the last column are taken from this
// far inside it.
constexpr int kScrollSlack = 64;
constexpr int kMargin = kScrollSlack + 32;

bool IsPlainLitTerrain(const DrawListEntry& e) {
  return e.cell && e.frame && e.printType == draw_types::kLitTerrain && e.clipBelow == kNoClipLine &&
         e.clipAbove == kNoClipLine;
}

bool IsWater(const DrawListEntry& e) { return e.frame && e.printType == PRT_WATER; }

// A water surface the bitmap pass hid prints again in the frames after this one (the cells
// remember no surface), so its reads count as well.
bool ReadsAsWater(const DrawListEntry& e) {
  return IsWater(e) || (e.frame && e.waterCell >= 0 && e.printType == draw_types::kHidden);
}

}  // namespace

void CDrawList::OccludeByPixels(const PixelOcclusionArea& area) {
  pixelHidden_.clear();
  pixels_.Reset(area.left - kMargin, area.top - kMargin, area.right + kMargin, area.bottom + kMargin);
  for (int last = count - 1; last >= 1;) {
    int first = last;
    while (first > 0 && entries_[static_cast<size_t>(first - 1)].key == entries_[static_cast<size_t>(last)].key)
      --first;
    OccludeKeyByPixels(first, last, area);
    last = first - 1;
  }
}

void CDrawList::OccludeKeyByPixels(int first, int last, const PixelOcclusionArea& area) {
  // What the key's water reads stays shown: equal keys print in any order, so a surface may
  // read the pixels of any entry of its key, another surface's among them.
  waterReads_.clear();
  const int lastColumnFrom = area.right - 1 - kScrollSlack;
  for (int i = first; i <= last; ++i) {
    const DrawListEntry& entry = entries_[static_cast<size_t>(i)];
    if (ReadsAsWater(entry))
      pixels_.CollectReads(entry.frame, entry.screenX, entry.screenY, area.waterReach, lastColumnFrom, waterReads_);
  }
  pixels_.Uncover(waterReads_);
  // The first entry of the list is never tested, as in the bitmap pass.
  for (int i = std::max(first, 1); i <= last; ++i) {
    DrawListEntry& entry = entries_[static_cast<size_t>(i)];
    const bool candidate = IsPlainLitTerrain(entry) || (IsWater(entry) && entry.waterCell >= 0);
    if (!candidate || !pixels_.Covers(entry.frame, entry.screenX, entry.screenY)) continue;
    entry.printType = draw_types::kHidden;
    entry.cacheKey = 0;
    pixelHidden_.push_back(i);
  }
  // The key's terrain covers for the keys below, except what its water reads (the water
  // may print after it).
  for (int i = first; i <= last; ++i) {
    const DrawListEntry& entry = entries_[static_cast<size_t>(i)];
    if (IsPlainLitTerrain(entry) && entry.printType != draw_types::kHidden)
      pixels_.Cover(entry.frame, entry.screenX, entry.screenY);
  }
  pixels_.Uncover(waterReads_);
}
