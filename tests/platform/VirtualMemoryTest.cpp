#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/VirtualMemory.h"

namespace {

constexpr size_t kRange = platform::kReserveGranularity;

std::vector<uint8_t*> ReserveFilled(size_t count) {
  std::vector<uint8_t*> ranges;
  for (size_t i = 0; i < count; ++i) {
    auto* range = static_cast<uint8_t*>(platform::ReserveMemory(kRange));
    EXPECT_TRUE(range && platform::CommitMemory(range, kRange));
    std::memset(range, 0x5A, kRange);
    ranges.push_back(range);
  }
  return ranges;
}

// Runs of ranges that lie side by side: what one call can give back.
size_t StretchesOf(std::vector<uint8_t*> ranges) {
  std::sort(ranges.begin(), ranges.end());
  size_t stretches = 0;
  for (size_t i = 0; i < ranges.size(); ++i) stretches += i == 0 || ranges[i - 1] + kRange != ranges[i];
  return stretches;
}

}  // namespace

// Released ranges wait until asked for (or a megabyte has gathered) and then go back a
// stretch of neighbours per call, in whatever order they were released; their address space
// serves again, reading as zero.
TEST(VirtualMemory, ReleasedRangesGoBackTogetherAndReadAsZeroAfter) {
  platform::FlushReleasedMemory();
  std::vector<uint8_t*> ranges = ReserveFilled(12);  // 768 KB: below the gathering mark
  const size_t stretches = StretchesOf(ranges);
  const size_t before = platform::MemorySystemCalls();
  for (size_t i = 0; i < ranges.size(); ++i) platform::ReleaseMemory(ranges[(i * 5) % ranges.size()], kRange);
  EXPECT_EQ(platform::MemorySystemCalls(), before);
  platform::FlushReleasedMemory();
  EXPECT_EQ(platform::MemorySystemCalls(), before + stretches);
  platform::FlushReleasedMemory();  // nothing waits any more
  EXPECT_EQ(platform::MemorySystemCalls(), before + stretches);

  std::vector<uint8_t*> again;
  for (size_t i = 0; i < ranges.size(); ++i) {
    auto* range = static_cast<uint8_t*>(platform::ReserveMemory(kRange));
    ASSERT_TRUE(range && platform::CommitMemory(range, kRange));
    EXPECT_TRUE(std::all_of(range, range + kRange, [](uint8_t v) { return v == 0; }));
    again.push_back(range);
  }
  std::sort(ranges.begin(), ranges.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, ranges);  // the same address space, no new region
  for (uint8_t* range : again) platform::ReleaseMemory(range, kRange);
  platform::FlushReleasedMemory();
}

TEST(VirtualMemory, AMegabyteOfReleasesGoesBackWithoutBeingAsked) {
  platform::FlushReleasedMemory();
  std::vector<uint8_t*> ranges = ReserveFilled(16);  // a megabyte
  const size_t before = platform::MemorySystemCalls();
  for (size_t i = 0; i + 1 < ranges.size(); ++i) platform::ReleaseMemory(ranges[i], kRange);
  EXPECT_EQ(platform::MemorySystemCalls(), before);
  platform::ReleaseMemory(ranges.back(), kRange);
  EXPECT_EQ(platform::MemorySystemCalls(), before + StretchesOf(ranges));
}
