/*
 * Wraps a C stream for reading data files. Length measures from the end and then puts the position
 * back. GetSize reads a packed header in place without consuming it. ReadWhole first probes that
 * header with packedFlag forced on and tries ReadPacked; if that fails, it rewinds and reads the
 * bytes plainly. packedFlag is left at 1 only after a successful unpack.
 */
#include "core/DataFile.h"

#include <cstring>
#include <vector>

#include "core/Bytes.h"
#include "core/PackedData.h"
#include "platform/Files.h"

bool CDataFile::Open(const char* name, const char* mode) {
  Close();
  packedFlag = 0;
  file = platform::OpenFile(name ? name : "", mode);
  // The name is copied with truncation to 255 characters and always NUL-terminated, even when
  // opening failed.
  std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
  return file != nullptr;
}

void CDataFile::Close() {
  if (file) std::fclose(file);
  file = nullptr;
}

bool CDataFile::Seek(long offset, int origin) { return file && std::fseek(file, offset, origin) == 0; }

long CDataFile::Length() {
  if (!file) return 0;
  long here = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return length < 0 ? 0 : length;
}

int CDataFile::GetSize(int raw) {
  if (!file) return 0;
  long length = Length();
  if (!packedFlag || raw == 1) return static_cast<int>(length);
  if (length <= static_cast<long>(packed::kHeaderSize)) return 0;
  long here = std::ftell(file);
  uint8_t header[packed::kHeaderSize];
  size_t got = std::fread(header, 1, sizeof header, file);
  std::fseek(file, here, SEEK_SET);  // the query leaves the position where it was
  if (got < sizeof header) return static_cast<int>(length);
  // The header bytes pass through packed::Scramble before the unpacked size is taken as a 32-bit
  // value at byte 4.
  packed::Scramble(header, sizeof header);
  return static_cast<int>(bytes::LoadU32(header + 4));
}

bool CDataFile::ReadAll(void* destination) {
  int size = GetSize(0);
  return Read(destination, size);
}

bool CDataFile::Read(void* destination, int count) {
  if (!file || count < 0) return false;
  return count == 0 || std::fread(destination, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
}

bool CDataFile::ReadWhole(std::vector<uint8_t>& out) {
  if (!file) return false;
  const long here = std::ftell(file);
  const long length = Length() - (here < 0 ? 0 : here);
  if (here < 0 || length < 0) return false;
  // The size a packed header at this position gives; anything a plain file happens to hold
  // there is refused by the unpacking's checks. No packing method makes more than 64 bytes of
  // one, so a larger size is not worth a try.
  packedFlag = 1;
  const int unpackedSize = GetSize(0);
  packedFlag = 0;
  // For example, 100 bytes left allow a claimed size up to 6463 (6463 / 64 is 100), while 6464
  // gives 101 and goes straight to the plain read.
  if (unpackedSize > 0 && unpackedSize / 64 <= length) {
    out.resize(static_cast<size_t>(unpackedSize));
    if (ReadPacked(out.data(), unpackedSize) && packedFlag) return true;
    packedFlag = 0;
    // ReadPacked consumed everything to the end, so the position must go back before the plain
    // read.
    if (std::fseek(file, here, SEEK_SET) != 0) return false;
  }
  out.resize(static_cast<size_t>(length));
  return Read(out.data(), static_cast<int>(length));
}

bool CDataFile::ReadPacked(void* destination, int size) {
  if (!file || size < 0) return false;
  long here = std::ftell(file);
  long length = Length() - (here < 0 ? 0 : here);
  if (length < 0) return false;
  // The remainder of the file is read into memory whole; Unpack works from this copy.
  std::vector<uint8_t> work(static_cast<size_t>(length));
  if (length > 0 && std::fread(work.data(), 1, work.size(), file) != work.size()) return false;

  uint8_t* out = static_cast<uint8_t*>(destination);
  bool unpacked = packed::Unpack(work.data(), work.size(), out, static_cast<size_t>(size));
  // ReadWhole checks this flag after a true answer to tell an unpacked file from a plain copy.
  packedFlag = unpacked ? 1 : 0;
  if (unpacked) return true;
  // Not a packed file: delivered as read.
  if (work.size() < static_cast<size_t>(size)) return false;
  if (size > 0) std::memcpy(out, work.data(), static_cast<size_t>(size));
  return true;
}
