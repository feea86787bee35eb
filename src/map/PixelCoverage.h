#pragma once
// CPixelCoverage: which pixels of an area the nearer opaque terrain of a frame already
// decides, one bit a pixel. The draw list's occlusion bitmap works on 8 x 8 squares and
// counts a square only when a frame fills it at any placement; this one follows the frames'
// own runs, so it finds the terrain faces that the squares miss along every diamond's edge.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/SpriteFrame.h"

class CSprite;

class CPixelCoverage {
 public:
  // An opaque run of a frame: its row and columns (to exclusive) from the frame's corner.
  struct Span {
    int16_t row, from, to;
  };
  // Learns the runs of every frame of a sprite set (the terrain), replacing those held; a
  // frame not learnt is read from its file image each time.
  void SetFrames(const CSprite* sprites);
  // Forgets every pixel and takes the area (right and bottom exclusive) as its own. Pixels
  // outside it are never covered.
  void Reset(int left, int top, int right, int bottom);
  // True when every opaque pixel of the frame drawn with its hot spot at (x, y) lies inside
  // the area on a covered pixel.
  bool Covers(CSpriteFrame frame, int x, int y) const;
  // Covers the opaque pixels of the frame (those inside the area).
  void Cover(CSpriteFrame frame, int x, int y);
  // A pixel's run that reads pixels to its right: for every row of the frame, the pixels
  // from the first uncovered opaque pixel of a run to `reach` pixels past its end are what
  // the frame reads, and those from `readFrom` on when the reach gets there (a read beyond
  // the last column takes the last column). Appends them as (row, from, to) triples.
  void CollectReads(CSpriteFrame frame, int x, int y, int reach, int readFrom, std::vector<int>& reads) const;
  // Uncovers the pixels of triples made by CollectReads.
  void Uncover(const std::vector<int>& reads);

 private:
  // What is learnt of a frame: its runs, and for a frame at most 64 pixels wide each row's
  // opaque pixels as the bits of a word (bit c for column c).
  struct Learnt {
    std::vector<Span> spans;
    std::vector<uint64_t> rows;
  };
  // The learnt frame, or null.
  const Learnt* LearntOf(CSpriteFrame frame) const;
  // The spans of a frame, learnt or read into `scratch`.
  const std::vector<Span>& SpansOf(CSpriteFrame frame, std::vector<Span>& scratch) const;
  // Where a frame's row words fall: its corner's row and word within the area and the shift
  // of its column 0 in that word; false when the frame's box leaves the area.
  bool Place(CSpriteFrame frame, int x, int y, int& top, int& word, int& shift) const;
  bool RowCovered(int row, int from, int to) const;
  void SetRow(int row, int from, int to, bool covered);
  uint64_t* Row(int row) { return bits_.data() + static_cast<size_t>(row) * words_; }
  const uint64_t* Row(int row) const { return bits_.data() + static_cast<size_t>(row) * words_; }

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;
  std::unordered_map<const uint8_t*, Learnt> learnt_;
};
