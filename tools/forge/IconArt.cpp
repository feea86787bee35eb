/*
 * Builds icons from signed distance shapes that are negative inside, zero on the edge and positive
 * outside, each held as a function of a point. The shape builders and combinators return closures
 * that capture their arguments and nest, so evaluating the outer shape at a pixel runs the whole
 * tree. Shaders are likewise closures from a point to a colour. A Raster samples a shape at each
 * pixel centre, turns the distance into coverage, and blends the shader's colour over what is
 * there, keeping colour and alpha per pixel. It can then be composited onto another raster or
 * turned into a canvas or an RGB picture.
 */
#include "forge/IconArt.h"

#include <algorithm>
#include <cmath>

#include "forge/ForgeMath.h"

namespace forge::icon {

namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The distance from a point to a segment.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Projects the point onto the segment and clamps to its ends. A zero-length segment uses t = 0,
  // giving the distance to its one point. For (5, 3) against (0, 0)-(10, 0): t = 0.5, so the
  // distance is 3.
  const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return Length(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    const float k = Length(nx, ny);
    // Scaled by the gradient's length, a close estimate of the true distance near the edge.
    const float gx = nx / rx, gy = ny / ry;
    const float g = Length(gx, gy);
    // For a circle with rx = ry = r, k = dist/r and g = k/r, so (k - 1) * k / g = dist - r, the
    // exact distance. At the centre g is zero, so the depth is taken as minus the smaller radius.
    return g > 1e-6f ? (k - 1.0f) * k / g : -std::min(rx, ry);
  };
}

Shape Box(float x0, float y0, float x1, float y1, float radius) {
  // The half extents shrink by the corner radius and the result is grown back by it, which rounds
  // the corners. For 0..10 with radius 2, hx = 3, and the point (5, 12) gives qy = 4, so 4 - 2 =
  // 2, its distance to the edge at y = 10.
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Segment(float x0, float y0, float x1, float y1, float width) {
  return [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - width / 2; };
}

Shape Ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::fabs(Length(x - cx, y - cy) - r) - width / 2; };
}

Shape Polygon(std::vector<std::pair<float, float>> points) {
  return [points = std::move(points)](float x, float y) {
    const size_t n = points.size();
    // With fewer than three points nothing is inside, and the large distance keeps every pixel
    // uncovered.
    if (n < 3) return 1e6f;
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      best = std::min(best, SegmentDistance(x, y, xi, yi, xj, yj));
      // Even-odd crossing test: each edge that straddles the point's y and crosses to its right
      // flips inside. The sign of the edge distance is taken from it.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape Path(const std::vector<std::pair<float, float>>& points, float width) {
  std::vector<Shape> parts;
  // Each consecutive pair of points becomes one capsule. With fewer than two points the union is
  // empty and draws nothing.
  for (size_t i = 1; i < points.size(); ++i)
    parts.push_back(Segment(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width));
  return Union(std::move(parts));
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](float x, float y) {
    float d = 1e9f;
    // An empty list leaves 1e9, so the union covers no pixel.
    for (const Shape& s : shapes) d = std::min(d, s(x, y));
    return d;
  };
}

Shape Subtract(Shape a, Shape b) {
  // Inside b's distance is negated, so b's interior becomes outside of the result.
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Grow(Shape a, float d) {
  return [a = std::move(a), d](float x, float y) { return a(x, y) - d; };
}

Shape Move(Shape a, float dx, float dy) {
  return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Shape Turn(Shape a, float cx, float cy, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return [a = std::move(a), cx, cy, c, s](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    // Samples the shape at the point rotated back by the angle about (cx, cy), so the shape
    // appears turned by the angle.
    return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
  };
}

Shape Mirror(Shape a, float axis) {
  return [a = std::move(a), axis](float x, float y) { return a(2 * axis - x, y); };
}

Shape Scale(Shape a, float cx, float cy, float s) {
  // The point is mapped into the unscaled shape, and the distance is multiplied by s to keep it in
  // output pixels, which the half-pixel coverage in Fill needs.
  return [a = std::move(a), cx, cy, s](float x, float y) { return a(cx + (x - cx) / s, cy + (y - cy) / s) * s; };
}

Shader Flat(Colour c) {
  return [c](float, float) { return c; };
}

Shader VerticalGradient(float y0, float y1, Colour top, Colour bottom) {
  // The span is kept at least 1e-3 so that y1 <= y0 cannot divide by zero; it then makes a hard
  // step between the colours.
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / std::max(y1 - y0, 1e-3f))); };
}

Shader Ball(float cx, float cy, float r, Colour colour) {
  return [=](float x, float y) {
    const float nx = (x - cx) / r, ny = (y - cy) / r;
    // The height on a unit hemisphere; outside the circle it is zero, so the rim is lit as facing
    // sideways.
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    // Light from the upper left and a little in front.
    const float light = Clamp01(-0.5f * nx - 0.6f * ny + 0.62f * nz);
    // A narrow highlight from the power of 24, which is blended toward white at up to 80%.
    const float spec = std::pow(Clamp01(-0.45f * nx - 0.55f * ny + 0.7f * nz), 24.0f);
    Colour c = Mix(Darker(colour, 0.55f), colour, Clamp01(light * 1.3f));
    return Mix(c, Rgb(255, 255, 255), spec * 0.8f);
  };
}

Shader Radial(float cx, float cy, float r, Colour centre, Colour rim) {
  return [=](float x, float y) { return Mix(centre, rim, Clamp01(Length(x - cx, y - cy) / r)); };
}

Raster::Raster(int width, int height)
    : width_(width),
      height_(height),
      colour_(static_cast<size_t>(width) * height),
      alpha_(static_cast<size_t>(width) * height, 0.0f) {}

void Raster::Fill(const Shape& shape, const Shader& shader, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // A distance of 0 at the pixel centre gives half coverage, -0.5 or less gives full and 0.5
      // or more gives none. For example, d = 0.25 gives 0.25.
      const float cover = Clamp01(0.5f - shape(px, py)) * opacity;
      if (cover <= 0) continue;
      const size_t i = Index(x, y);
      const Colour src = shader(px, py);
      const float a = alpha_[i];
      const float out = cover + a * (1 - cover);
      // Source-over blending with stored colours that are not premultiplied. On an empty pixel out
      // equals cover, so the source colour replaces the old one fully and only the alpha records
      // the partial coverage.
      colour_[i] = Mix(colour_[i], src, out > 0 ? cover / out : 1.0f);
      alpha_[i] = out;
    }
  }
}

void Raster::Outlined(const Shape& shape, const Shader& shader, Colour outline, float width) {
  // The grown shape is filled first in the outline colour, and the shape itself is then filled
  // over it, leaving a band of that width showing around it.
  Fill(Grow(shape, width), outline);
  Fill(shape, shader);
}

void Raster::Bevel(const Shape& shape, float depth, float amount) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = shape(px, py);
      // Only pixels inside the shape and no deeper than depth from its edge are changed.
      if (d > 0 || -d > depth) continue;
      // Which side of the edge the pixel is on: toward the light or away from it.
      const float gx = shape(px + 0.5f, py) - shape(px - 0.5f, py), gy = shape(px, py + 0.5f) - shape(px, py - 0.5f);
      // Central differences give the outward gradient, and facing is 0.7 * (gx + gy), clamped to
      // [-1, 1]. Edges whose outward side points toward +x and +y lighten, and the opposite edges
      // darken.
      const float facing = std::clamp(-(gx * -0.7f + gy * -0.7f), -1.0f, 1.0f);
      // Fades linearly from the edge to depth. For example, d = -1, depth = 4, amount = 0.5 and
      // facing = 1 give 0.375.
      const float strength = (1 - (-d / depth)) * amount * facing;
      const size_t i = Index(x, y);
      colour_[i] = strength > 0 ? Lighter(colour_[i], strength) : Darker(colour_[i], -strength);
    }
  }
}

void Raster::Recolour(const std::function<Colour(Colour)>& change) {
  for (size_t i = 0; i < colour_.size(); ++i)
    if (alpha_[i] > 0) colour_[i] = change(colour_[i]);
}

void Raster::Draw(const Raster& other, int atX, int atY) {
  for (int y = 0; y < other.height_; ++y) {
    for (int x = 0; x < other.width_; ++x) {
      const int tx = atX + x, ty = atY + y;
      // Pixels of other that land outside this raster are clipped. Other's alpha is used as
      // coverage with the same blend as Fill.
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const float cover = other.alpha_[other.Index(x, y)];
      if (cover <= 0) continue;
      const size_t i = Index(tx, ty);
      const float out = cover + alpha_[i] * (1 - cover);
      colour_[i] = Mix(colour_[i], other.colour_[other.Index(x, y)], out > 0 ? cover / out : 1.0f);
      alpha_[i] = out;
    }
  }
}

Canvas Raster::ToCanvas() const {
  Canvas canvas(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (alpha_[Index(x, y)] >= 0.5f) canvas.Set(x, y, Cell565(colour_[Index(x, y)]));
  return canvas;
}

RgbPicture Raster::ToPicture(Colour background) const {
  RgbPicture picture(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Alpha blends the stored colour over the background before rounding each channel to a
      // clamped byte.
      const Colour c = Mix(background, colour_[Index(x, y)], alpha_[Index(x, y)]);
      auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
      picture.Set(x, y, byte(c.r), byte(c.g), byte(c.b));
    }
  }
  return picture;
}

RgbPicture Raster::ToKeyedPicture(Colour behind) const {
  RgbPicture picture = ToPicture(behind);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (alpha_[Index(x, y)] < 0.5f) picture.Set(x, y, 0, 0, 255);
  return picture;
}

int Cell565(Colour c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
  const int cell = Rgb565(byte(c.r), byte(c.g), byte(c.b));
  // A packed value of 31 also gets bit 5 set, so Cell565 never returns exactly 31.
  return cell == 31 ? 31 | (1 << 5) : cell;
}

Colour Lighter(Colour c, float t) { return Mix(c, Rgb(255, 255, 255), Clamp01(t)); }
Colour Darker(Colour c, float t) { return Mix(c, Rgb(0, 0, 0), Clamp01(t)); }
Colour Grey(Colour c) {
  // Weighted luminance with 0.3 for red, 0.59 for green and 0.11 for blue.
  const float v = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return Colour{v, v, v};
}

}  // namespace forge::icon
