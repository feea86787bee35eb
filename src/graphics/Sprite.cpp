/*
 * Loads a sprite image file into one byte buffer and reads it in place. The buffer holds a header
 * with version, frame count and palette count, then the palettes at 768 bytes each, then a table
 * of 32-bit frame offsets, then the frames, whose offsets count from the end of that table. Load
 * reads the file and hands the bytes to LoadImage, which checks the sizes and points palettes_,
 * frameOffsets_ and frameBase_ into image_. It then validates the frames, and either builds colour
 * tables for palette sprites or converts palette-less frames to 555 on a 555 display. The pointers
 * are valid only until Free or the next load replaces image_.
 */
#include "graphics/Sprite.h"

#include <algorithm>
#include <cstdio>

#include "core/Bytes.h"
#include "core/ErrorBox.h"
#include "graphics/ColourTables.h"
#include "graphics/PixelFormat.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

namespace {

// The whole file, or false when it cannot be read whole. The header (24 bytes) is read
// first so that a file of another version is refused without reading the rest.
enum class ReadResult { kOk, kFailed, kWrongVersion };

// The length comes from seeking to the end, and a file shorter than the header counts as failed.
// The whole file, header included, is then read again from offset 0, so offsets in the buffer
// match offsets in the file. The file is closed on every path.
ReadResult ReadSpriteFile(const char* path, std::vector<uint8_t>& image) {
  FILE* file = platform::OpenFile(path ? path : "", "rb");
  if (!file) return ReadResult::kFailed;
  ReadResult result = ReadResult::kFailed;
  uint8_t header[CSprite::kHeaderSize];
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length >= CSprite::kHeaderSize && std::fseek(file, 0, SEEK_SET) == 0 &&
      std::fread(header, 1, sizeof header, file) == sizeof header) {
    if (LoadI32(header + 8) != CSprite::kVersion) {
      result = ReadResult::kWrongVersion;
    } else if (std::fseek(file, 0, SEEK_SET) == 0) {
      image.resize(static_cast<size_t>(length));
      if (std::fread(image.data(), 1, image.size(), file) == image.size()) result = ReadResult::kOk;
    }
  }
  std::fclose(file);
  return result;
}

void ShowWrongVersion(const char* name) {
  platform::ShowMessageBox(name ? name : "", "Incorrect Sprite Version", WarningBoxFlags());
}

}  // namespace

// The pointers go to null because they point into the released buffer, and each palette's
// shade-table list is freed and its slot emptied.
void CSprite::Free() {
  image_.clear();
  image_.shrink_to_fit();
  palettes_ = nullptr;
  frameOffsets_ = nullptr;
  frameBase_ = nullptr;
  for (ShadeTableList*& list : colourTables_) list = FreeLinkedList(list);
  frameCount_ = 0;
  paletteCount_ = 0;
}

// A failed load leaves the sprite empty, because Free runs first; a wrong version also shows a
// warning titled with the path.
bool CSprite::Load(const char* path, int shadeLevels) {
  Free();
  std::vector<uint8_t> image;
  switch (ReadSpriteFile(path, image)) {
    case ReadResult::kFailed:
      return false;
    case ReadResult::kWrongVersion:
      ShowWrongVersion(path);
      return false;
    case ReadResult::kOk:
      break;
  }
  return LoadImage(std::move(image), shadeLevels, path);
}

// The version is checked again here because callers may pass bytes that did not come through
// ReadSpriteFile.
bool CSprite::LoadImage(std::vector<uint8_t> image, int shadeLevels, const char* name) {
  Free();
  if (image.size() < static_cast<size_t>(kHeaderSize)) return false;
  if (LoadI32(image.data() + 8) != kVersion) {
    ShowWrongVersion(name);
    return false;
  }
  // The 32-bit fields are widened to 64 bits, so the size sums below cannot overflow. With 2
  // palettes and 10 frames, the table starts at kHeaderSize + 1536 and needs 40 more bytes.
  const int64_t frames = LoadI32(image.data() + 12), palettes = LoadI32(image.data() + 16);
  if (palettes < 0 || palettes > kMaxPalettes || (palettes != 0 && shadeLevels == 0) || frames < 0) return false;
  const int64_t tableStart = kHeaderSize + 768 * palettes;
  if (tableStart + 4 * frames > static_cast<int64_t>(image.size())) return false;

  // The buffer is kept only after the size checks pass, and the pointers are taken after the move
  // so that they point into image_.
  image_ = std::move(image);
  paletteCount_ = static_cast<int>(palettes);
  frameCount_ = static_cast<int>(frames);
  palettes_ = paletteCount_ ? image_.data() + kHeaderSize : nullptr;
  frameOffsets_ = image_.data() + tableStart;
  frameBase_ = frameOffsets_ + 4 * frameCount_;
  if (!CheckFrames()) {
    Free();
    return false;
  }
  if (paletteCount_ > 0) {
    if (!BuildColourTables(0, shadeLevels)) {
      Free();
      return false;
    }
  } else if (g_is555) {
    Convert16BitFramesTo555();
  }
  return true;
}

// rules.lowest is the byte position of the first frame. Every offset must be non-negative, and
// each frame is validated at lowest + offset within the whole buffer. No frames gives true.
bool CSprite::CheckFrames() const {
  FrameRules rules;
  rules.paletteCount = paletteCount_;
  rules.lowest = static_cast<size_t>(frameBase_ - image_.data());
  for (int i = 0; i < frameCount_; ++i) {
    const int32_t offset = LoadI32(frameOffsets_ + 4 * i);
    if (offset < 0 || !ValidateFrame(image_.data(), image_.size(), rules.lowest + static_cast<size_t>(offset), rules))
      return false;
  }
  return true;
}

void CSprite::Convert16BitFramesTo555() {
  // Frames listed twice are converted once.
  std::vector<int32_t> offsets(static_cast<size_t>(frameCount_));
  for (int i = 0; i < frameCount_; ++i) offsets[static_cast<size_t>(i)] = LoadI32(frameOffsets_ + 4 * i);
  // Sorting puts equal offsets next to each other, so unique can drop the repeats.
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  // A writable pointer to the same place as frameBase_.
  uint8_t* base = image_.data() + (frameBase_ - image_.data());
  for (int32_t offset : offsets) {
    uint8_t* frame = base + offset;
    // Frames with zero width or height have no pixels to convert.
    if (LoadI32(frame + CSpriteFrame::kWidth) == 0 || LoadI32(frame + CSpriteFrame::kHeight) == 0) continue;
    int32_t end = LoadI32(frame + CSpriteFrame::kEnd);
    // The end of the pixel data is the first nonzero of kEnd, kAltEnd and kNextPart.
    if (end == 0) end = LoadI32(frame + CSpriteFrame::kAltEnd);
    if (end == 0) end = LoadI32(frame + CSpriteFrame::kNextPart);
    // The loop stops while a whole 16-bit pixel still fits before end. 565 becomes 555 by shifting
    // red and green down one bit, which drops green's lowest bit, and keeping blue. For example,
    // 0xF81F becomes 0x7C1F. The result is written back low byte first.
    for (int32_t at = LoadI32(frame + CSpriteFrame::kRowTable + 4); at + 1 < end; at += 2) {
      const uint16_t p = bytes::LoadU16(frame + at);
      const uint16_t converted = static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
      frame[at] = static_cast<uint8_t>(converted);
      frame[at + 1] = static_cast<uint8_t>(converted >> 8);
    }
  }
}

// An unknown table type has no builder, so there is nothing to build and the call succeeds. Each
// new table is appended at the tail of its palette's list. The list order then follows build
// order, which BuildLightingTables relies on when it picks nodes by position.
bool CSprite::BuildColourTables(int tableType, int shadeLevels) {
  ColourTableBuilder builder = ColourTableBuilderOf(tableType);
  if (!builder) return true;
  const platform::ProfileReadBatch reads;  // the builders' settings, one look for all palettes
  for (int p = 0; p < paletteCount_; ++p) {
    ShadeTableList** slot = &colourTables_[p];
    while (*slot) slot = &(*slot)->next;
    if (!builder(shadeLevels, slot, Palette(p))) return false;
  }
  return true;
}

bool CSprite::BuildLightingTables(int kind, int shadeLevels, double p1, double p2, double p3) {
  if (kind != 1) return true;
  // Walks at most `position` nodes and stops at the last one, so a short list gives its last node
  // and an empty list gives null.
  auto nodeAt = [](ShadeTableList* list, int position) {
    for (; list && list->next && position > 0; --position) list = list->next;
    return list;
  };
  for (int p = 0; p < paletteCount_; ++p) {
    if (!BuildLightTables(shadeLevels, nodeAt(colourTables_[p], 1), Palette(p), p1, p2, p3)) return false;
    if (!BuildWideLightTables(shadeLevels, nodeAt(colourTables_[p], 3), Palette(p), p1, p2, p3)) return false;
  }
  return true;
}

// With no frames an empty frame is returned, and an out-of-range n falls back to frame 0. A
// palette index outside 0..kMaxPalettes-1 gives the frame no shade tables.
CSpriteFrame CSprite::GetFrame(int n) const {
  if (frameCount_ == 0) return {};
  if (n < 0 || n >= frameCount_) n = 0;
  const uint8_t* data = frameBase_ + LoadI32(frameOffsets_ + 4 * n);
  const int32_t palette = LoadI32(data + CSpriteFrame::kPalette);
  return CSpriteFrame{data, palette >= 0 && palette < kMaxPalettes ? colourTables_[palette] : nullptr};
}
