/*
 * Keeps a bitmap of an area, one bit per pixel in rows of 64-bit words, and tests, sets and clears
 * the pixels a frame's opaque runs fall on. SetFrames reads each frame's runs once, keyed by its
 * data pointer. For frames at most 64 pixels wide it also keeps one word per row, so Covers, Cover
 * and CollectReads can shift whole rows into place instead of walking spans. Reset must size the
 * bitmap before any of these run. CollectReads appends (row, from, to) triples in map coordinates,
 * and Uncover clears them.
 */
#include "map/PixelCoverage.h"

#include <algorithm>

#include "graphics/RunWalk.h"
#include "graphics/Sprite.h"

namespace {

using Span = CPixelCoverage::Span;

// The opaque runs of a frame, row by row; runs that touch (a run longer than 255 is written
// as two) are joined.
void ReadSpans(CSpriteFrame frame, std::vector<Span>& spans) {
  spans.clear();
  const int width = frame.Width(), height = frame.Height();
  for (int row = 0; row < height; ++row)
    printing::WalkClippedRuns(frame.RowControls(row), width, 0, width, [&](int column, int, int count) {
      // Only the last span is compared, so runs are joined only when the touching one is the one
      // just added on the same row.
      if (!spans.empty() && spans.back().row == row && spans.back().to == column)
        spans.back().to = static_cast<int16_t>(column + count);
      else
        spans.push_back(
            Span{static_cast<int16_t>(row), static_cast<int16_t>(column), static_cast<int16_t>(column + count)});
    });
}

// The bits of word w that stand for pixels from..to-1 of the row (relative to the area).
uint64_t WordMask(int w, int from, int to) {
  // Example: w = 1, from = 60, to = 70 gives lo = 0 and hi = 6, so the mask is bits 0 to 5.
  const int lo = std::max(from - 64 * w, 0), hi = std::min(to - 64 * w, 64);
  if (lo >= hi) return 0;
  // Shifting by 64 is undefined, so a mask running to the word's end is built as all ones.
  const uint64_t upper = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
  return upper & ~((uint64_t{1} << lo) - 1);
}

}  // namespace

void CPixelCoverage::SetFrames(const CSprite* sprites) {
  learnt_.clear();
  if (!sprites) return;
  for (int n = 0; n < sprites->FrameCount(); ++n) {
    const CSpriteFrame frame = sprites->GetFrame(n);
    // Frame sizes were checked when the file loaded; a span's columns fit 16 bits.
    if (!frame || learnt_.count(frame.data) || frame.Width() > 32767 || frame.Height() > 32767) continue;
    // A frame whose data pointer is already a key was skipped above, so frames sharing data are
    // learnt once.
    Learnt& learnt = learnt_[frame.data];
    ReadSpans(frame, learnt.spans);
    // Wider frames keep only spans; their empty rows send Covers, Cover and CollectReads down the
    // span path.
    if (frame.Width() > 64) continue;
    learnt.rows.assign(static_cast<size_t>(frame.Height()), 0);
    for (const Span& span : learnt.spans) learnt.rows[static_cast<size_t>(span.row)] |= WordMask(0, span.from, span.to);
  }
}

const CPixelCoverage::Learnt* CPixelCoverage::LearntOf(CSpriteFrame frame) const {
  auto it = learnt_.find(frame.data);
  return it == learnt_.end() ? nullptr : &it->second;
}

const std::vector<Span>& CPixelCoverage::SpansOf(CSpriteFrame frame, std::vector<Span>& scratch) const {
  if (const Learnt* learnt = LearntOf(frame)) return learnt->spans;
  ReadSpans(frame, scratch);
  return scratch;
}

bool CPixelCoverage::Place(CSpriteFrame frame, int x, int y, int& top, int& word, int& shift) const {
  // Example: left = 130 gives word 2 and shift 2.
  const int left = x - frame.HotspotX() - left_;
  top = y - frame.HotspotY() - top_;
  // Rejecting any box that leaves the area makes the second word exist whenever a shifted row
  // spills into it.
  if (left < 0 || top < 0 || left + frame.Width() > width_ || top + frame.Height() > height_) return false;
  word = left / 64;
  shift = left % 64;
  return true;
}

void CPixelCoverage::Reset(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  // An inverted rectangle gives width 0, which the frame methods treat as nothing to do.
  width_ = std::max(right - left, 0);
  height_ = std::max(bottom - top, 0);
  words_ = (width_ + 63) / 64;
  bits_.assign(static_cast<size_t>(words_) * height_, 0);
}

bool CPixelCoverage::RowCovered(int row, int from, int to) const {
  const uint64_t* bits = Row(row);
  // Callers pass a range already inside the row with from < to, as the loop bounds assume.
  for (int w = from / 64; w <= (to - 1) / 64; ++w) {
    const uint64_t mask = WordMask(w, from, to);
    if ((bits[w] & mask) != mask) return false;
  }
  return true;
}

void CPixelCoverage::SetRow(int row, int from, int to, bool covered) {
  // Clipping here lets Cover and Uncover pass ranges that run past the area.
  from = std::max(from, 0);
  to = std::min(to, width_);
  if (row < 0 || row >= height_ || from >= to) return;
  uint64_t* bits = Row(row);
  for (int w = from / 64; w <= (to - 1) / 64; ++w) {
    const uint64_t mask = WordMask(w, from, to);
    bits[w] = covered ? bits[w] | mask : bits[w] & ~mask;
  }
}

bool CPixelCoverage::Covers(CSpriteFrame frame, int x, int y) const {
  if (!frame || width_ == 0) return false;
  const Learnt* learnt = LearntOf(frame);
  if (learnt && !learnt->rows.empty()) {
    int top = 0, word = 0, shift = 0;
    if (!Place(frame, x, y, top, word, shift)) return false;
    for (size_t r = 0; r < learnt->rows.size(); ++r) {
      // `high` holds the bits shifted past the word's end; shift 0 is special-cased to avoid a
      // 64-bit shift.
      const uint64_t m = learnt->rows[r], low = m << shift, high = shift ? m >> (64 - shift) : 0;
      const uint64_t* bits = Row(top + static_cast<int>(r)) + word;
      // The frame's box lies inside the area, so a word that holds any of its bits exists.
      if ((bits[0] & low) != low || (high && (bits[1] & high) != high)) return false;
    }
    return true;
  }
  // This path also handles frames partly outside the area: any span outside fails the test.
  std::vector<Span> scratch;
  const int left = x - frame.HotspotX() - left_, top = y - frame.HotspotY() - top_;
  for (const Span& s : SpansOf(frame, scratch)) {
    const int row = top + s.row, from = left + s.from, to = left + s.to;
    if (row < 0 || row >= height_ || from < 0 || to > width_ || !RowCovered(row, from, to)) return false;
  }
  return true;
}

void CPixelCoverage::Cover(CSpriteFrame frame, int x, int y) {
  if (!frame || width_ == 0) return;
  const Learnt* learnt = LearntOf(frame);
  int row = 0, word = 0, shift = 0;
  // A learnt frame that Place rejects falls through to the span path, where SetRow clips each
  // span.
  if (learnt && !learnt->rows.empty() && Place(frame, x, y, row, word, shift)) {
    for (size_t r = 0; r < learnt->rows.size(); ++r) {
      const uint64_t m = learnt->rows[r], high = shift ? m >> (64 - shift) : 0;
      uint64_t* bits = Row(row + static_cast<int>(r)) + word;
      bits[0] |= m << shift;
      if (high) bits[1] |= high;
    }
    return;
  }
  std::vector<Span> scratch;
  const int left = x - frame.HotspotX() - left_, top = y - frame.HotspotY() - top_;
  for (const Span& s : SpansOf(frame, scratch)) SetRow(top + s.row, left + s.from, left + s.to, true);
}

void CPixelCoverage::CollectReads(CSpriteFrame frame, int x, int y, int reach, int readFrom,
                                  std::vector<int>& reads) const {
  if (!frame || width_ == 0) return;
  const Learnt* learnt = LearntOf(frame);
  int placedRow = 0, word = 0, shift = 0;
  if (learnt && !learnt->rows.empty() && Place(frame, x, y, placedRow, word, shift)) {
    const int frameLeft = x - frame.HotspotX();
    for (size_t r = 0; r < learnt->rows.size(); ++r) {
      const uint64_t m = learnt->rows[r];
      if (!m) continue;
      const uint64_t* bits = Row(placedRow + static_cast<int>(r)) + word;
      const uint64_t high = shift ? m >> (64 - shift) : 0;
      // These are the bits that are opaque but not yet covered.
      const uint64_t openLow = (m << shift) & ~bits[0], openHigh = high & ~(high ? bits[1] : 0);
      if (!openLow && !openHigh) continue;
      // Columns from the frame's left: the first uncovered pixel, and the row's last pixel.
      const int first = openLow ? __builtin_ctzll(openLow) - shift : 64 - shift + __builtin_ctzll(openHigh);
      // m is nonzero here, so clz is defined; if bit 9 is m's highest bit, end is 10.
      const int end = 64 - __builtin_clzll(m);
      const int row = top_ + placedRow + static_cast<int>(r);
      // The bitmap path gives one range per row, from the first uncovered pixel to the row's last
      // opaque pixel plus reach.
      reads.insert(reads.end(), {row, frameLeft + first, frameLeft + end + reach});
      if (frameLeft + end + reach > readFrom) reads.insert(reads.end(), {row, readFrom, left_ + width_});
    }
    return;
  }
  std::vector<Span> scratch;
  const int left = x - frame.HotspotX(), top = y - frame.HotspotY();
  for (const Span& s : SpansOf(frame, scratch)) {
    const int row = top + s.row, to = left + s.to, r = row - top_;
    int first = left + s.from;
    // Pixels outside the area count as uncovered.
    if (r >= 0 && r < height_)
      while (first < to && first - left_ >= 0 && first - left_ < width_ &&
             (Row(r)[(first - left_) / 64] >> ((first - left_) % 64) & 1))
        ++first;
    // A span whose pixels are all covered reads nothing.
    if (first == to) continue;
    reads.insert(reads.end(), {row, first, to + reach});
    if (to + reach > readFrom) reads.insert(reads.end(), {row, readFrom, left_ + width_});
  }
}

void CPixelCoverage::Uncover(const std::vector<int>& reads) {
  // A trailing incomplete triple is ignored, and map coordinates are turned back into area
  // coordinates.
  for (size_t i = 0; i + 2 < reads.size(); i += 3)
    SetRow(reads[i] - top_, reads[i + 1] - left_, reads[i + 2] - left_, false);
}
