/*
 * Builds the pieces the icons share: a fixed palette, the button tile and a set of shape builders.
 * Tile paints straight into a Raster as three nested rounded fills and a bevel. Each other
 * function only returns a Shape made by combining circles, boxes, segments, paths and polygons
 * with Union and Subtract, and leaves the drawing to its caller, for example through Plain. Most
 * builders take a centre or corner and a scale, so a caller can place and size a figure without
 * touching its proportions.
 */
#include "forge/IconShapes.h"

#include <cmath>
#include <vector>

namespace forge::icon {

const Colour kCream = Rgb(250, 244, 226);
const Colour kInk = Rgb(22, 16, 12);
const Colour kGold = Rgb(232, 196, 92);
const Colour kFire = Rgb(255, 140, 30);
const Colour kIce = Rgb(180, 232, 255);
const Colour kBlood = Rgb(215, 25, 35);
const Colour kSteel = Rgb(190, 198, 210);

// The button's tile: a gold rim round a bevelled face.
void Tile(Raster& r, Colour top, Colour bottom, Colour rim) {
  // Outermost layer covers the whole 40 x 44 tile with corner radius 6. The two later fills are
  // inset by 0.8 and 2.6, which leaves an 0.8-wide dark edge and then a 1.8-wide rim band showing.
  r.Fill(Box(0, 0, kTileWidth, kTileHeight, 6), Darker(rim, 0.55f));
  // The rim band shades from a lightened rim at the tile's top to a darkened rim at its bottom,
  // spanning the full tile height.
  r.Fill(Box(0.8f, 0.8f, kTileWidth - 0.8f, kTileHeight - 0.8f, 5.5f),
         VerticalGradient(0, kTileHeight, Lighter(rim, 0.2f), Darker(rim, 0.35f)));
  const Shape face = Box(2.6f, 2.6f, kTileWidth - 2.6f, kTileHeight - 2.6f, 4);
  r.Fill(face, VerticalGradient(2, kTileHeight - 2, top, bottom));
  // The bevel is applied to the same face shape as the fill above, so the two line up exactly.
  r.Bevel(face, 3, -0.35f);
}

// Builds 2*points vertices 180/points degrees apart, alternating outer radius (even i) and inner
// radius (odd i), with the first tip at angle turn - pi/2. Example: points 5 gives 10 vertices 36
// degrees apart.
Shape Star(float cx, float cy, float outer, float inner, int points, float turn) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < 2 * points; ++i) {
    const float a = turn - kFloatPi / 2 + i * kFloatPi / points, rad = i % 2 ? inner : outer;
    p.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
  }
  return Polygon(p);
}

// A seven-vertex zigzag inside a box 11s wide and 22s tall, with (x, y) as its top-left corner.
// Bolt(19, 2, 0.75) spans x 19 to 27.25 and y 2 to 18.5.
Shape Bolt(float x, float y, float s) {
  return Polygon({{x + 4 * s, y},
                  {x + 10 * s, y},
                  {x + 6.5f * s, y + 8 * s},
                  {x + 11 * s, y + 8 * s},
                  {x + 2 * s, y + 22 * s},
                  {x + 4.5f * s, y + 12 * s},
                  {x, y + 12 * s}});
}

// The circle of radius w/2 is centred 0.45w above base, so it reaches 0.05w below base. The
// polygon starts and ends on the circle's centre line at its left and right edges, and rises to
// three tips at h, 0.55h and 0.8h above base. Flame(20, 26, 9, 16) puts the circle's centre at y
// 21.95 and the tallest tip at (18.65, 10).
Shape Flame(float cx, float base, float w, float h) {
  return Union({Circle(cx, base - w * 0.45f, w * 0.5f), Polygon({{cx - w * 0.5f, base - w * 0.45f},
                                                                 {cx - w * 0.15f, base - h},
                                                                 {cx + w * 0.1f, base - h * 0.55f},
                                                                 {cx + w * 0.35f, base - h * 0.8f},
                                                                 {cx + w * 0.5f, base - w * 0.45f}})});
}

// The triangle's base corners sit at 0.92r across and 0.4r above the centre, which is about r from
// it (0.92² + 0.4² ≈ 1.006), so they land on the circle and the tip joins without a notch. The
// apex is 2.3r above the centre.
Shape Drop(float cx, float cy, float r) {
  return Union(Circle(cx, cy, r),
               Polygon({{cx - r * 0.92f, cy - r * 0.4f}, {cx, cy - r * 2.3f}, {cx + r * 0.92f, cy - r * 0.4f}}));
}

// Head circle and jaw box, minus two eye circles, a nose stroke and two tooth gaps. The tooth
// strokes run from the jaw's bottom edge at 8s up to 6s, so they cut open slots.
Shape Skull(float cx, float cy, float s) {
  return Subtract(Union(Circle(cx, cy, 6 * s), Box(cx - 3.6f * s, cy + 2 * s, cx + 3.6f * s, cy + 8 * s, 1.2f * s)),
                  Union({Circle(cx - 2.4f * s, cy + 0.5f * s, 1.6f * s), Circle(cx + 2.4f * s, cy + 0.5f * s, 1.6f * s),
                         Segment(cx, cy + 3 * s, cx, cy + 4 * s, 1.2f * s),
                         Segment(cx - 1.5f * s, cy + 8 * s, cx - 1.5f * s, cy + 6 * s, 0.8f * s),
                         Segment(cx + 1.5f * s, cy + 8 * s, cx + 1.5f * s, cy + 6 * s, 0.8f * s)}));
}

// The head is a fixed 6 units long and 4.5 to each side of the shaft, whatever w is. The shaft
// stops at the head's base. Arrow(30, 8, 30, 32, 2.4) has a unit direction of (0, 1), a head base
// at (30, 26) and a tip at (30, 32).
Shape Arrow(float x0, float y0, float x1, float y1, float w) {
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy), ux = dx / len, uy = dy / len;
  const float hx = x1 - ux * 6, hy = y1 - uy * 6;
  return Union(Segment(x0, y0, hx, hy, w),
               Polygon({{x1, y1}, {hx - uy * 4.5f, hy + ux * 4.5f}, {hx + uy * 4.5f, hy - ux * 4.5f}}));
}

// Three overlapping puffs over a rounded box from -10s to 10.5s that gives the cloud a flat bottom
// at cy + 5s.
Shape Cloud(float cx, float cy, float s) {
  return Union({Circle(cx - 6 * s, cy + 1 * s, 4.5f * s), Circle(cx, cy - 2 * s, 6 * s),
                Circle(cx + 6.5f * s, cy + 1 * s, 4.5f * s),
                Box(cx - 10 * s, cy, cx + 10.5f * s, cy + 5 * s, 2.5f * s)});
}

// Six arms 60 degrees apart. Each arm has two twigs branching at 60% of its length, 0.3r long and
// turned 0.8 radians either side. Stroke widths are fixed at 2 and 1.6 and do not scale with r.
Shape Snowflake(float cx, float cy, float r) {
  std::vector<Shape> arms;
  for (int i = 0; i < 6; ++i) {
    const float a = i * kFloatPi / 3, c = std::cos(a), s = std::sin(a);
    arms.push_back(Segment(cx, cy, cx + r * c, cy + r * s, 2));
    const float bx = cx + r * 0.6f * c, by = cy + r * 0.6f * s;
    arms.push_back(Segment(bx, by, bx + r * 0.3f * std::cos(a + 0.8f), by + r * 0.3f * std::sin(a + 0.8f), 1.6f));
    arms.push_back(Segment(bx, by, bx + r * 0.3f * std::cos(a - 0.8f), by + r * 0.3f * std::sin(a - 0.8f), 1.6f));
  }
  return Union(arms);
}

// The figure is 26s tall from top. The head has radius 3.5s, the torso trapezoid runs from 8s to
// 18s, and the legs start at 17s so they overlap the torso.
Shape Person(float cx, float top, float s) {
  return Union({Circle(cx, top + 3.5f * s, 3.5f * s),
                Polygon({{cx - 5 * s, top + 8 * s},
                         {cx + 5 * s, top + 8 * s},
                         {cx + 3.5f * s, top + 18 * s},
                         {cx - 3.5f * s, top + 18 * s}}),
                Segment(cx - 2 * s, top + 17 * s, cx - 2.5f * s, top + 26 * s, 2.6f * s),
                Segment(cx + 2 * s, top + 17 * s, cx + 2.5f * s, top + 26 * s, 2.6f * s)});
}

// Only the horizontal position is an argument. The post always spans y 12 to 34, and its crossbar
// spans y 20 to 23.
Shape Totem(float cx) { return Union({Box(cx - 5, 12, cx + 5, 34, 1.5f), Box(cx - 8, 20, cx + 8, 23, 1)}); }

}  // namespace forge::icon
