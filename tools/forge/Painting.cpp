/*
 * Paints full-screen pictures on a floating-point canvas whose coordinates come from the 800 x 600
 * layout frame, then reduces them to output sizes and can cut them to 256 colours. Shapes either
 * composite through Blend with a per-pixel alpha, or run a lambda through ShadeArea that maps each
 * pixel's frame position and old colour to a new colour. Each call paints over what earlier calls
 * left, so the order of calls sets the layering. Noise and star placement come from an integer
 * hash, so a seed always repeats the same picture. Text is rasterised with FreeType into a
 * coverage mask that is dilated for its outline and shadow; Reduce, Quantise and
 * WriteMenuBackground turn the canvas into files.
 */
#include "forge/Painting.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "forge/Forge.h"
#include "forge/ForgeMath.h"

namespace forge {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Mixes the coordinates and the seed into 32 bits with multiplies and xor-shifts; equal inputs
// give equal outputs, which is what makes the noise and the stars repeat for a seed.
uint32_t MixHash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the low 24 bits, which a float holds exactly, and divides by their maximum, so the result
// lies in [0, 1] with both ends reachable.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

float SmoothStep(float t) { return t * t * (3 - 2 * t); }

// Rounds and clamps a canvas channel to a byte: 254.6 gives 255 and -3 gives 0.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// A glyph coverage map of the whole text, at canvas pixels.
struct TextMask {
  // The baseline is the mask row where the glyphs' baseline sits, counted from the top.
  int width = 0, height = 0, baseline = 0;
  std::vector<float> coverage;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : coverage[static_cast<size_t>(y) * width + x];
  }
};

// Works in two passes: the first sums the advances to size the mask, and the second renders each
// glyph into it. A character FreeType cannot load is skipped in both passes, so the two passes
// agree.
TextMask RenderText(const std::string& text, const char* fontFile, int pixels) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  FT_Face face;
  const std::string path = std::string(kFontFolder) + fontFile;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open font " + path);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  TextMask mask;
  // Font metrics are 26.6 fixed point, so >> 6 gives whole pixels; the descender is negative and
  // is negated into a depth below the baseline.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  int advance = 0;
  for (char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) != 0) continue;
    advance += static_cast<int>(face->glyph->advance.x >> 6);
  }
  // A pad of a quarter of the pixel size on every side leaves room for glyph ink outside the
  // advance and for the outline that Dilate adds; at 64 pixels the pad is 16.
  const int pad = pixels / 4;
  mask.width = advance + 2 * pad;
  mask.height = ascender + descender + 2 * pad;
  mask.baseline = pad + ascender;
  mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
  int pen = pad;
  for (char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned column = 0; column < bitmap.width; ++column) {
        // bitmap_left is measured from the pen and bitmap_top upwards from the baseline, so y
        // subtracts it.
        const int x = pen + glyph->bitmap_left + static_cast<int>(column);
        const int y = mask.baseline - glyph->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
        float& cell = mask.coverage[static_cast<size_t>(y) * mask.width + x];
        // Takes the maximum rather than the sum, so glyphs that overlap never exceed full
        // coverage.
        cell = std::max(cell, bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)] / 255.0f);
      }
    pen += static_cast<int>(glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return mask;
}

// The mask grown by a radius: each cell the largest coverage within it.
TextMask Dilate(const TextMask& mask, int radius) {
  // Copies the mask to keep its size and baseline, so any growth past the padded edges is cut off.
  TextMask grown = mask;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          if (dx * dx + dy * dy <= radius * radius) best = std::max(best, mask.At(x + dx, y + dy));
      grown.coverage[static_cast<size_t>(y) * mask.width + x] = best;
    }
  return grown;
}

}  // namespace

// Canvas channels stay on the 0-255 scale as floats until Reduce rounds them.
Colour Rgb(int r, int g, int b) { return Colour{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)}; }

// Linear and unclamped: t = 0 gives a and t = 1 gives b, and Blend clamps alpha before calling
// this.
Colour Mix(const Colour& a, const Colour& b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Expects the stops in ascending order. Below the first stop or past the last, the end colour
// holds. With stops at 0 (black) and 0.5 (white), t = 0.25 gives mid grey. Two stops at the same
// position give a zero span, and the later colour is taken.
Colour Gradient(const std::vector<ColourStop>& stops, float t) {
  if (stops.empty()) return Colour{};
  if (t <= stops.front().at) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
    }
  return stops.back().colour;
}

float ValueNoise(float x, float y, uint32_t seed) {
  // Flooring before the cast keeps negative inputs in the correct cell: x = -0.3 lies in cell -1
  // with fraction 0.7.
  const float fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const float tx = SmoothStep(x - fx), ty = SmoothStep(y - fy);
  const float a = Unit(MixHash(ix, iy, seed)), b = Unit(MixHash(ix + 1, iy, seed));
  const float c = Unit(MixHash(ix, iy + 1, seed)), d = Unit(MixHash(ix + 1, iy + 1, seed));
  // Interpolates the four hashed corner values bilinearly, with smoothstepped weights.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave doubles the frequency, halves the weight and offsets the seed by 101 times its
    // index, so the octaves do not repeat each other's pattern.
    sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u) * weight;
    total += weight;
    weight *= 0.5f;
    x *= 2.0f;
    y *= 2.0f;
  }
  // Dividing by the summed weights keeps the result in [0, 1]; with 5 octaves the total is 1.9375.
  return sum / total;
}

// Scale 2 gives a 1600 x 1200 canvas, and every pixel starts black because Colour
// zero-initialises.
Painting::Painting(int scale)
    : scale_(scale), width_(800 * scale), height_(600 * scale), pixels_(static_cast<size_t>(width_) * height_) {}

void Painting::Blend(int x, int y, const Colour& colour, float alpha) {
  // Pixels off the canvas and zero or negative alpha are ignored, and alpha above 1 is clamped.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  Colour& pixel = At(x, y);
  pixel = Mix(pixel, colour, Clamp01(alpha));
}

void Painting::VerticalGradient(float top, float bottom, const std::vector<ColourStop>& stops) {
  // Positions above top or below bottom give t outside [0, 1], which Gradient holds at the end
  // colours.
  Shade([&](float, float y, const Colour&) { return Gradient(stops, (y - top) / (bottom - top)); });
}

void Painting::Glow(float cx, float cy, float radius, float glowRadius, const Colour& core, const Colour& glow,
                    float glowAlpha) {
  // Shades only the square that bounds the glow, to save work on the rest of the canvas.
  const float reach = radius + glowRadius;
  ShadeArea(cx - reach, cy - reach, cx + reach, cy + reach, [&](float x, float y, const Colour& pixel) {
    const float d = std::hypot(x - cx, y - cy);
    if (d <= radius) return core;
    const float edge = Clamp01(1.0f - (d - radius) * scale_);  // one canvas pixel of smoothing
    Colour out = Mix(pixel, core, edge);
    // The glow falls off quadratically: halfway across glowRadius, t = 0.5 and the glow's weight
    // is glowAlpha times 0.25.
    const float t = Clamp01(1.0f - (d - radius) / glowRadius);
    return Mix(out, glow, glowAlpha * t * t);
  });
}

void Painting::Stars(float horizon, int count, uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    // Each star reads hashes of its index with second arguments 1 to 5, which serve as separate
    // random streams for x, y, brightness and tint.
    const float x = Unit(MixHash(i, 1, seed)) * 800.0f;
    // The product of two uniform values leans towards 0, so more stars land near the top.
    const float y = Unit(MixHash(i, 2, seed)) * Unit(MixHash(i, 3, seed)) * horizon;  // more stars high up
    const float brightness = 0.35f + 0.65f * Unit(MixHash(i, 4, seed));
    // Brightness runs from 0.35 to 1, and only the brightest stars get the larger size.
    const float size = brightness > 0.9f ? 1.2f : 0.6f;
    const Colour tint = Mix(Rgb(255, 255, 255), Rgb(200, 215, 255), Unit(MixHash(i, 5, seed)));
    // The radius in canvas pixels, plus one ring so the soft edge is not cut off.
    const int r = static_cast<int>(std::ceil(size * scale_)) + 1;
    const int px = static_cast<int>(x * scale_), py = static_cast<int>(y * scale_);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy)) / scale_;
        // Alpha falls with distance from the centre and with height: at the horizon it is
        // multiplied by 0.4.
        Blend(px + dx, py + dy, tint, brightness * Clamp01(1.0f - d / size) * (1.0f - y / horizon * 0.6f));
      }
  }
}

void Painting::Ridge(float base, float amplitude, float featureWidth, uint32_t seed, const Colour& colour, float shade,
                     float light) {
  // The slope is a central difference over a fifth of the feature width on each side.
  const float step = featureWidth * 0.2f;
  for (int x = 0; x < width_; ++x) {
    const float ux = (x + 0.5f) / scale_;
    const float height = FractalNoise(ux / featureWidth, 0.5f, seed, 5);
    const float before = FractalNoise((ux - step) / featureWidth, 0.5f, seed, 5);
    const float after = FractalNoise((ux + step) / featureWidth, 0.5f, seed, 5);
    // Slopes that fall to the right face the light from the left: a rim of light below the crest.
    const float facing = Clamp01((before - after) * amplitude / (2 * step));
    // Noise in [0, 1] puts the crest between base - amplitude and base.
    const float crest = base - height * amplitude;
    // Starts one row above the crest so the antialiased edge row is painted too.
    for (int y = std::max(0, static_cast<int>(crest * scale_) - 1); y < height_; ++y) {
      const float uy = (y + 0.5f) / scale_;
      // Coverage rises from 0 at the crest to 1 one canvas pixel below it.
      const float cover = Clamp01((uy - crest) * scale_);
      // Darkening rises to full at the bottom of the frame: with the crest at 400, a pixel at y
      // 500 is darkened by 0.5 times shade.
      const float depth = Clamp01((uy - crest) / (600.0f - crest));
      // The rim of light reaches only 40 frame units below the crest.
      const float rim = facing * light * Clamp01(1.0f - (uy - crest) / 40.0f);
      const Colour lit = Mix(colour, Rgb(255, 220, 190), 0.35f * rim);
      Blend(x, y, Mix(lit, Rgb(0, 0, 0), depth * shade), cover);
    }
  }
}

void Painting::Mist(float top, float bottom, const Colour& colour, float alpha, uint32_t seed) {
  ShadeArea(0, top, 800, bottom, [&](float x, float y, const Colour& pixel) {
    // ShadeArea takes one pixel past each edge, so this test leaves those pixels unchanged.
    if (y < top || y > bottom) return pixel;
    const float t = (y - top) / (bottom - top);
    // The sine makes the band 0 at both edges and 1 at the middle; the wisps then vary its
    // strength between 0.55 and 1.
    const float band = std::sin(t * 3.14159265f);
    const float wisps = 0.55f + 0.45f * FractalNoise(x / 90.0f, y / 18.0f, seed, 4);
    return Mix(pixel, colour, alpha * band * wisps);
  });
}

void Painting::Polygon(const std::vector<std::pair<float, float>>& points, const Colour& colour, float alpha) {
  if (points.size() < 3) return;
  // Starting minY at 600 and maxY at 0 restricts the scanned rows to the frame as well as to the
  // points.
  float minY = 600, maxY = 0;
  for (const auto& p : points) {
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  // Four samples a pixel across, one per row: enough to smooth the edges after the reduction.
  for (int y = std::max(0, static_cast<int>(minY * scale_));
       y <= std::min(height_ - 1, static_cast<int>(maxY * scale_)); ++y) {
    const float uy = (y + 0.5f) / scale_;
    std::vector<float> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      // The half-open test counts a vertex lying on the scanline once, and horizontal edges never
      // cross, so the crossings pair up as even-odd spans.
      if ((a.second <= uy) != (b.second <= uy))
        crossings.push_back(a.first + (uy - a.second) / (b.second - a.second) * (b.first - a.first));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const float left = crossings[i] * scale_, right = crossings[i + 1] * scale_;
      for (int x = std::max(0, static_cast<int>(left)); x <= std::min(width_ - 1, static_cast<int>(right)); ++x) {
        // Partial cover at the span ends: a left edge at 10.3 gives pixel 10 a cover of 0.7.
        const float cover = Clamp01(std::min(x + 1 - left, right - x));
        Blend(x, y, colour, alpha * cover);
      }
    }
  }
}

void Painting::Rect(float left, float top, float right, float bottom, const Colour& colour, float alpha) {
  Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour, alpha);
}

void Painting::Panel(float left, float top, float right, float bottom, float radius, const Colour& face,
                     float faceAlpha, const Colour& rim, float rimWidth) {
  // Distance outside a rounded rectangle (negative inside).
  auto outside = [&](float x, float y, float grow) {
    // Clamping the point into the rectangle shrunk by the radius, then taking the distance minus
    // the radius, gives the signed distance to the rounded shape.
    const float cx = std::clamp(x, left + radius, right - radius), cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) - radius - grow;
  };
  const float shadowOffset = 4, shadowBlur = 6;
  const float reach = shadowOffset + shadowBlur;
  // The area reaches one unit up and to the left for the antialiased edge, and past the right and
  // bottom by the shadow's offset and blur.
  ShadeArea(left - 1, top - 1, right + reach, bottom + reach, [&](float x, float y, const Colour& pixel) {
    Colour out = pixel;
    const float shadow = outside(x - shadowOffset, y - shadowOffset, 0);
    // The shadow is the same shape moved 4 units down and right, at most 45% black, fading out
    // over 6 units.
    if (shadow < shadowBlur) out = Mix(out, Rgb(0, 0, 0), 0.45f * Clamp01(1.0f - shadow / shadowBlur));
    const float d = outside(x, y, 0);
    // Turns the distance into canvas pixels with a half-pixel ramp, so coverage is 0.5 exactly on
    // the edge.
    const float inside = Clamp01(-d * scale_ + 0.5f);
    if (inside <= 0) return out;
    // A fixed seed gives every panel the same grain texture.
    const float grain = 0.92f + 0.08f * FractalNoise(x / 7.0f, y / 7.0f, 77, 3);
    const Colour faceColour{face.r * grain, face.g * grain, face.b * grain};
    out = Mix(out, faceColour, faceAlpha * inside);
    // Full rim where the pixel lies within rimWidth inside the edge: with rimWidth 2 and scale 2,
    // d = -1 gives 2.5, clamped to 1.
    const float rimCover = Clamp01((d + rimWidth) * scale_ + 0.5f) * inside;
    return Mix(out, rim, rimCover);
  });
}

void KeyOutsidePanel(RgbPicture& picture, float left, float top, float right, float bottom, float radius) {
  // The panel's shape painted white on black and reduced as the picture was: a pixel less than
  // half covered by it lies outside.
  Painting mask;
  // The mask canvas uses the default scale and is reduced to the picture's own size, so its edge
  // pixels average the same way the picture's did.
  mask.Rect(0, 0, 800, 600, Rgb(0, 0, 0));
  mask.Panel(left, top, right, bottom, radius, Rgb(255, 255, 255), 1.0f, Rgb(255, 255, 255), 1.0f);
  const RgbPicture cover = mask.Reduce(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (cover.At(x, y)[0] < 128) picture.Set(x, y, 0, 0, 255);
}

void Painting::Vignette(float strength) {
  Shade([&](float x, float y, const Colour& pixel) {
    // The distance is normalised to an ellipse: the centre gets no darkening, the middle of each
    // edge a quarter of the strength, and the corners the full strength.
    const float dx = (x - 400) / 400, dy = (y - 300) / 300;
    const float d = Clamp01((dx * dx + dy * dy) * 0.5f);
    return Mix(pixel, Rgb(0, 0, 0), strength * d * d);
  });
}

float Painting::Text(const std::string& text, const char* fontFile, float size, float centreX, float baseline,
                     const Colour& top, const Colour& bottom, const Colour& outline, float outlineWidth, float shadow) {
  const TextMask mask = RenderText(text, fontFile, static_cast<int>(size * scale_));
  // The outline radius is at least one canvas pixel, even for an outlineWidth of 0.
  const TextMask rim = Dilate(mask, std::max(1, static_cast<int>(outlineWidth * scale_)));
  const int originX = static_cast<int>(centreX * scale_) - mask.width / 2;
  const int originY = static_cast<int>(baseline * scale_) - mask.baseline;
  const int drop = static_cast<int>(shadow * scale_);
  // Estimates the cap height as 0.75 of the size above the baseline; the colour ramp runs from
  // there down to the baseline, and descenders are clamped to the bottom colour.
  const float capTop = static_cast<float>(mask.baseline) - size * scale_ * 0.75f;
  // The loop runs drop pixels further in each direction so the shadow fits.
  for (int y = 0; y < mask.height + drop; ++y)
    for (int x = 0; x < mask.width + drop; ++x) {
      const int px = originX + x, py = originY + y;
      // Paints the shadow (the rim moved by drop at 60% black), then the outline, then the fill,
      // so each covers the one before it.
      Blend(px, py, Rgb(0, 0, 0), 0.6f * rim.At(x - drop, y - drop));
      Blend(px, py, outline, rim.At(x, y));
      const float t = Clamp01((y - capTop) / (mask.baseline - capTop));
      Blend(px, py, Mix(top, bottom, t), mask.At(x, y));
    }
  // The width includes the mask's padding, given in frame units.
  return static_cast<float>(mask.width) / scale_;
}

RgbPicture Painting::Reduce(int width, int height) const {
  RgbPicture picture(width, height);
  // From 1600 to 640, sx is 2.5: target pixel 1 covers canvas columns 2.5 to 5, so column 2 weighs
  // 0.5 and columns 3 and 4 weigh 1 each, a total of 2.5.
  const double sx = static_cast<double>(width_) / width, sy = static_cast<double>(height_) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The canvas area under the target pixel, partial pixels at its edges weighted.
      const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      double r = 0, g = 0, b = 0, total = 0;
      for (int cy = static_cast<int>(y0); cy < static_cast<int>(std::ceil(y1)) && cy < height_; ++cy) {
        const double wy = std::min<double>(cy + 1, y1) - std::max<double>(cy, y0);
        for (int cx = static_cast<int>(x0); cx < static_cast<int>(std::ceil(x1)) && cx < width_; ++cx) {
          const double w = wy * (std::min<double>(cx + 1, x1) - std::max<double>(cx, x0));
          const Colour& c = At(cx, cy);
          r += c.r * w;
          g += c.g * w;
          b += c.b * w;
          total += w;
        }
      }
      picture.Set(x, y, Byte(static_cast<float>(r / total)), Byte(static_cast<float>(g / total)),
                  Byte(static_cast<float>(b / total)));
    }
  return picture;
}

namespace {

struct ColourBox {
  std::vector<std::array<int, 3>> colours;
  int range[3] = {};  // of each channel, measured once
  void Measure() {
    for (int channel = 0; channel < 3; ++channel) {
      int low = 255, high = 0;
      for (const auto& c : colours) {
        low = std::min(low, c[static_cast<size_t>(channel)]);
        high = std::max(high, c[static_cast<size_t>(channel)]);
      }
      // A box with one colour or none gets a range of 0, so it never scores as a box to split.
      range[channel] = colours.size() > 1 ? high - low : 0;
    }
  }
};

// Splits the widest box at the median of its widest channel until there are 256.
std::vector<std::array<int, 3>> MedianCutPalette(const RgbPicture& picture) {
  ColourBox all;
  // Samples every second pixel in each direction, a quarter of the picture.
  for (int y = 0; y < picture.height; y += 2)
    for (int x = 0; x < picture.width; x += 2) {
      const uint8_t* p = picture.At(x, y);
      all.colours.push_back({p[0], p[1], p[2]});
    }
  all.Measure();
  std::vector<ColourBox> boxes{all};
  while (boxes.size() < 256) {
    // The box to split weighs its spread by its share of the picture, so that large smooth
    // areas and small bright ones both get their colours.
    size_t widest = 0;
    int channel = 0;
    double widestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (int c = 0; c < 3; ++c) {
        const double score = boxes[i].range[c] * std::sqrt(static_cast<double>(boxes[i].colours.size()));
        if (score > widestScore) {
          widestScore = score;
          widest = i;
          channel = c;
        }
      }
    // Stops once no box has any spread, so the palette can hold fewer than 256 entries.
    if (widestScore <= 0) break;
    ColourBox& box = boxes[widest];
    const auto middle = box.colours.begin() + static_cast<long>(box.colours.size() / 2);
    // nth_element only partitions around the median, which is enough to split the box: the lower
    // half stays, and the upper half moves to a new box.
    std::nth_element(box.colours.begin(), middle, box.colours.end(), [channel](const auto& a, const auto& b) {
      return a[static_cast<size_t>(channel)] < b[static_cast<size_t>(channel)];
    });
    ColourBox upper;
    upper.colours.assign(middle, box.colours.end());
    box.colours.erase(middle, box.colours.end());
    box.Measure();
    upper.Measure();
    boxes.push_back(std::move(upper));
  }
  std::vector<std::array<int, 3>> palette;
  for (const ColourBox& box : boxes) {
    std::array<long, 3> sum{};
    for (const auto& c : box.colours)
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
    // The max of 1 guards the division for an empty box.
    const long n = static_cast<long>(std::max<size_t>(box.colours.size(), 1));
    palette.push_back({static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)});
  }
  return palette;
}

}  // namespace

IndexedPicture Quantise(const RgbPicture& picture) {
  const std::vector<std::array<int, 3>> palette = MedianCutPalette(picture);
  IndexedPicture out(picture.width, picture.height);
  for (size_t i = 0; i < palette.size(); ++i)
    for (int c = 0; c < 3; ++c) out.palette[i][c] = static_cast<uint8_t>(palette[i][static_cast<size_t>(c)]);
  // The nearest palette entry, remembered per colour of 6 bits a channel.
  std::vector<int16_t> nearestCache(64 * 64 * 64, -1);
  auto nearest = [&](const float want[3]) -> size_t {
    const int key =
        (static_cast<int>(want[0]) >> 2) << 12 | (static_cast<int>(want[1]) >> 2) << 6 | static_cast<int>(want[2]) >> 2;
    int16_t& cached = nearestCache[static_cast<size_t>(key)];
    if (cached >= 0) return static_cast<size_t>(cached);
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
      int d = 0;
      for (int c = 0; c < 3; ++c) {
        // Measures from the centre of the 6-bit bucket rather than from the exact colour, so the
        // cached answer is right for every colour in that bucket: both 129 and 130 compare as 130.
        const int diff = ((static_cast<int>(want[c]) >> 2) << 2) + 2 - palette[i][static_cast<size_t>(c)];
        d += diff * diff;
      }
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    cached = static_cast<int16_t>(best);
    return best;
  };
  // Floyd-Steinberg: each pixel's error goes on to its right and lower neighbours.
  std::vector<std::array<float, 3>> error(static_cast<size_t>(picture.width + 2) * 2);
  auto errorAt = [&](int row, int x) -> std::array<float, 3>& {
    return error[static_cast<size_t>(row & 1) * (picture.width + 2) + static_cast<size_t>(x + 1)];
  };
  for (int y = 0; y < picture.height; ++y) {
    // Clears the next row's error before this row adds to it, because that buffer row still holds
    // error from two rows back.
    for (int x = -1; x <= picture.width; ++x) errorAt(y + 1, x) = {0, 0, 0};
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.At(x, y);
      float want[3];
      for (int c = 0; c < 3; ++c) want[c] = std::clamp(p[c] + errorAt(y, x)[static_cast<size_t>(c)], 0.0f, 255.0f);
      const size_t best = nearest(want);
      out.indices[static_cast<size_t>(y) * picture.width + x] = static_cast<uint8_t>(best);
      for (int c = 0; c < 3; ++c) {
        // Bounded, so that a colour the palette lacks gives a fine grain rather than speckles.
        const float e = std::clamp(want[c] - static_cast<float>(palette[best][static_cast<size_t>(c)]), -10.0f, 10.0f);
        const size_t k = static_cast<size_t>(c);
        // The weights 7, 3, 5 and 1 sixteenths add up to the whole error.
        errorAt(y, x + 1)[k] += e * 7 / 16;
        errorAt(y + 1, x - 1)[k] += e * 3 / 16;
        errorAt(y + 1, x)[k] += e * 5 / 16;
        errorAt(y + 1, x + 1)[k] += e * 1 / 16;
      }
    }
  }
  return out;
}

void WriteMenuBackground(Context& ctx, const std::string& folder, const std::string& stem, const Painting& painting) {
  // Writes two files, one at each resolution, both reduced from the same canvas.
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{640, 480}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string name = stem + " " + std::to_string(width) + "-" + std::to_string(height) + ".JPG";
    // The folder is joined directly to the size folder, so it must end with a separator.
    WriteJpeg(ctx, folder + size + "\\" + name, painting.Reduce(width, height), 92);
  }
}

}  // namespace forge
