/*
 * Computes SHA-256 in pieces. Add gathers bytes into 64-byte blocks and folds each full block into
 * the eight-word state through Block. Hex pads the message with a 0x80 byte, zeros and the 64-bit
 * big-endian bit count, then prints the state. Sha256Hex and Sha256OfFile each drive one Sha256,
 * over a buffer or over a file read in 64 KiB chunks. Hex goes through Add and changes the same
 * state, so it must be called once, after all input.
 */
#include "forge/Sha256.h"

#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace forge {
namespace {

// The 64 round constants of SHA-256, one added in each round of Block.
constexpr uint32_t kSha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must lie in 1-31; the callers pass 2 to 25.
uint32_t Sha256RotateRight(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const uint8_t* block) {
  uint32_t w[64];
  // The block's bytes are read big-endian four at a time; for example, bytes 61 62 63 80 make the
  // word 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  // Words 16-63 are each mixed from four earlier words.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Sha256RotateRight(w[i - 15], 7) ^ Sha256RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Sha256RotateRight(w[i - 2], 17) ^ Sha256RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = Sha256RotateRight(e, 6) ^ Sha256RotateRight(e, 11) ^ Sha256RotateRight(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choice + kSha256Constants[i] + w[i];
    const uint32_t s0 = Sha256RotateRight(a, 2) ^ Sha256RotateRight(a, 13) ^ Sha256RotateRight(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Each working word is added back into the state, so the next block continues from this one's
  // result.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Add(const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  totalBytes_ += size;
  // Bytes left over from an earlier call must be completed into a block first, so that the input
  // stays in order.
  if (pendingSize_ > 0) {
    const size_t taken = size < 64 - pendingSize_ ? size : 64 - pendingSize_;
    std::memcpy(pending_.data() + pendingSize_, bytes, taken);
    pendingSize_ += taken;
    bytes += taken;
    size -= taken;
    // The block is still short: the bytes wait in pending_ for the next call.
    if (pendingSize_ < 64) return;
    Block(pending_.data());
    pendingSize_ = 0;
  }
  // Whole blocks are hashed straight from the caller's buffer without copying.
  for (; size >= 64; bytes += 64, size -= 64) Block(bytes);
  if (size > 0) std::memcpy(pending_.data(), bytes, size);
  pendingSize_ = size;
}

std::string Sha256::Hex() {
  // The length is taken before padding, because the padding's own Add calls raise totalBytes_.
  const uint64_t bits = totalBytes_ * 8;
  const uint8_t end = 0x80;
  Add(&end, 1);
  const uint8_t zero = 0;
  while (pendingSize_ != 56) Add(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  // The 8 length bytes fill the block to 64, so Add hashes it.
  Add(length, 8);
  std::string hex;
  char digits[9];
  for (uint32_t word : state_) {
    std::snprintf(digits, sizeof digits, "%08x", word);
    hex += digits;
  }
  return hex;
}

std::string Sha256Hex(const void* data, size_t size) {
  Sha256 hash;
  hash.Add(data, size);
  return hash.Hex();
}

std::string Sha256OfFile(const std::string& path) {
  FILE* file = platform::OpenFile(path, "rb");
  // An empty string stands for a file that could not be opened.
  if (!file) return {};
  Sha256 hash;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) hash.Add(chunk, got);
  // fread returns 0 both at the end and on an error, so ferror tells them apart.
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read ? hash.Hex() : std::string();
}

}  // namespace forge
