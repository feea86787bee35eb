/*
 * Tests the bytes save-block helpers. WriteCounted puts a 32-bit count and then each record into a
 * Writer, and WriteSaveBlock writes a Writer to a FILE, returning the byte count or -1.
 * ReadCountedBlock reads the count, checks it against the bounds and then reads count times the
 * record size plus a tail. On a refusal it leaves the CountedBlock as it was. Temporary streams
 * stand in for save files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/SaveBlock.h"
#include "support/Needs.h"

namespace {

// unique_ptr never calls its deleter on null, so a failed tmpfile or fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A stream holding exactly these bytes, read from the start.
File StreamOf(const std::vector<uint8_t>& bytes) {
  File file(std::tmpfile());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  // Rewinding sends the read back to the first byte after the writes left the position at the end.
  std::rewind(file.get());
  return file;
}

// The count and body length are set independently, so counts out of bounds and bodies too short
// can both be built.
std::vector<uint8_t> CountedBytes(int32_t count, size_t bodyBytes) {
  bytes::Writer out;
  out.I32(count);
  for (size_t i = 0; i < bodyBytes; ++i) out.U8(static_cast<uint8_t>(i));
  return out.Data();
}

TEST(SaveBlock, ACountedBlockRoundTrips) {
  const std::vector<int32_t> records = {7, -3, 1 << 20};
  bytes::Writer out;
  bytes::WriteCounted(out, static_cast<int32_t>(records.size()),
                      [&](bytes::Writer& record, int i) { record.I32(records[static_cast<size_t>(i)]); });
  out.U16(0xBEEF);  // a fixed field after the records
  File file(std::tmpfile());
  // 4 bytes of count, plus three 4-byte records, plus the 2-byte tail makes 18.
  EXPECT_EQ(bytes::WriteSaveBlock(file.get(), out), 4 + 12 + 2);
  std::rewind(file.get());

  bytes::CountedBlock block;
  // Three 4-byte records and a 2-byte tail mean 14 bytes after the count. Size() reports 18, the
  // count word included, while data holds only the 14.
  ASSERT_TRUE(bytes::ReadCountedBlock(file.get(), 0, 3, 4, 2, block));
  EXPECT_EQ(block.count, 3);
  EXPECT_EQ(block.Size(), 18);
  bytes::Reader in(block.data);
  for (int32_t value : records) EXPECT_EQ(in.I32(), value);
  EXPECT_EQ(in.U16(), 0xBEEF);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(SaveBlock, ACountOutOfBoundsOrAShortBlockIsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t minCount, maxCount;
    bool read;
  };
  // The huge count of 0x7FFFFFFF exceeds its upper bound, and times 8 it would not fit in 32 bits.
  // The cut-short case is one byte under 2 * 8 + 4.
  const Case cases[] = {
      {"within bounds", CountedBytes(2, 2 * 8 + 4), 0, 4, true},
      {"at the upper bound", CountedBytes(4, 4 * 8 + 4), 0, 4, true},
      {"one over", CountedBytes(5, 5 * 8 + 4), 0, 4, false},
      {"negative", CountedBytes(-1, 64), -5, 4, false},
      {"huge", CountedBytes(0x7FFFFFFF, 16), 0, 0x7FFFFFFF / 8, false},
      {"not the count asked for", CountedBytes(3, 3 * 8 + 4), 2, 2, false},
      {"records cut short", CountedBytes(2, 2 * 8 + 3), 0, 4, false},
      {"no count word", {1, 2, 3}, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File file = StreamOf(c.bytes);
    bytes::CountedBlock block;
    // 99 is a sentinel, so a refused read can be seen to leave the block untouched.
    block.count = 99;
    EXPECT_EQ(bytes::ReadCountedBlock(file.get(), c.minCount, c.maxCount, 8, 4, block), c.read);
    if (!c.read) {
      EXPECT_EQ(block.count, 99);  // nothing taken
      EXPECT_TRUE(block.data.empty());
    }
  }
}

TEST(SaveBlock, AFailedWriteAnswersMinusOne) {
  File file(std::fopen("/dev/full", "wb"));
  VRASK_FAIL_IF_MISSING(!file, "no /dev/full");
  // Unbuffered, so the write itself fails on the full device rather than the failure waiting until
  // fclose.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  bytes::Writer out;
  out.I32(1);
  EXPECT_EQ(bytes::WriteSaveBlock(file.get(), out), -1);
}

}  // namespace
