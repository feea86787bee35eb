/*
 * Reads a PNG back only when it is 8-bit RGB and its image data consists of stored, uncompressed
 * deflate blocks. It walks the chunks to take the size from IHDR and concatenate IDAT, unpacks the
 * blocks, and drops each row's leading filter byte. It also names the test output folder under the
 * build folder and creates it.
 */
#include "support/Png.h"

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "support/TestSupport.h"

namespace testing_support {

namespace {
uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
}  // namespace

bool ReadStoredPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> file;
  for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin())) return false;
  std::vector<uint8_t> zlib;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 + length.
  // The CRC is not checked.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = BigEndian32(&file[at]);
    // Comparing against the bytes that remain stops a corrupt length from reading past the file's
    // end.
    if (length > file.size() - at - 12) return false;
    const std::string type(file.begin() + static_cast<long>(at + 4), file.begin() + static_cast<long>(at + 8));
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR" && length >= 10) {
      width = static_cast<int>(BigEndian32(data));
      height = static_cast<int>(BigEndian32(data + 4));
      // Only bit depth 8 with colour type 2, truecolour RGB, is accepted.
      if (data[8] != 8 || data[9] != 2) return false;
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Stored deflate blocks after the two zlib header bytes: a final flag, a length, its complement.
  std::vector<uint8_t> raw;
  for (size_t at = 2; at + 5 <= zlib.size();) {
    const bool last = zlib[at] & 1;
    // The length is little-endian, and its complement in the next two bytes is skipped unchecked.
    const size_t n = zlib[at + 1] | (zlib[at + 2] << 8);
    if (at + 5 + n > zlib.size()) return false;
    raw.insert(raw.end(), zlib.begin() + static_cast<long>(at + 5), zlib.begin() + static_cast<long>(at + 5 + n));
    at += 5 + n;
    if (last) break;
  }
  const size_t row = static_cast<size_t>(width) * 3 + 1;
  // For example, width 2 gives rows of 7 bytes: 1 filter byte and 6 RGB bytes; the total must
  // equal 7 × height exactly.
  if (width <= 0 || height <= 0 || raw.size() != row * static_cast<size_t>(height)) return false;
  rgb.clear();
  for (int y = 0; y < height; ++y)
    rgb.insert(rgb.end(), raw.begin() + static_cast<long>(y * row + 1), raw.begin() + static_cast<long>((y + 1) * row));
  return true;
}

std::string TestOutputDir() {
  const std::string dir = BuildDir() + "/test-output";
  // create_directories does nothing when the folder already exists.
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testing_support
