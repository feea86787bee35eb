#pragma once
// SHA-256, as `sha256sum` and CMake's file(SHA256) compute it: the forge's stamp names each
// file it wrote by the hash of its bytes, so that a later forge (or a check) tells a file as the
// forge wrote it from one the game or the player changed since.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace forge {

class Sha256 {
 public:
  Sha256();
  void Add(const void* data, size_t size);
  // The hash of everything added, in 64 lower-case hexadecimal digits; ends the use.
  std::string Hex();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pendingSize_ = 0;
  uint64_t totalBytes_ = 0;
};

// The hash of a run of bytes.
std::string Sha256Hex(const void* data, size_t size);
// The hash of a file's bytes; empty when it cannot be read as a regular file.
std::string Sha256OfFile(const std::string& path);

}  // namespace forge
