#include "platform/VirtualMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {
namespace {

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) & ~(unit - 1); }

std::atomic<size_t> g_systemCalls{0};

void CountCall() { g_systemCalls.fetch_add(1, std::memory_order_relaxed); }

// Address space comes from the system in regions of 64 MB, one call each, and reservations
// are cut from them: a reservation then costs no call, where a fresh aligned mapping costs
// three. The regions are readable and writable from the start, with nothing behind them:
// the system gives a page its memory when it is first touched (it would refuse a reservation
// of the whole region otherwise), so committing costs no call either. Released and
// decommitted ranges give their memory back at once and read as zero again; the address
// space of released ones is kept in a table of free ranges (merged with their neighbours)
// for the next reservations.
constexpr size_t kRegionBytes = size_t{64} << 20;
constexpr int kFreeRangeSlots = 4096;

// Released ranges wait, their memory still held, until a megabyte (or a table) of them has
// gathered, and then go back together: sorted by address, neighbours merged, one call for
// each stretch. Giving back costs a call per range and a flush of every processor's address
// translations that runs a thread of the program, and what is freed together (a battle's
// sprites, a map's tables) lies mostly side by side.
constexpr size_t kPendingReleaseBytes = size_t{1} << 20;
constexpr int kPendingReleaseSlots = 128;

struct FreeRange {
  uintptr_t start;
  size_t bytes;
};

std::mutex g_rangesMutex;
FreeRange g_freeRanges[kFreeRangeSlots];
int g_freeRangeCount = 0;
FreeRange g_pendingReleases[kPendingReleaseSlots];
int g_pendingReleaseCount = 0;
size_t g_pendingReleaseBytes = 0;

// Gives the memory of a range back to the system; its address space stays.
bool DropContents(void* address, size_t bytes) {
  CountCall();
  return madvise(address, bytes, MADV_DONTNEED) == 0;
}

// A fresh region of at least `bytes`, aligned to the granularity; 0 when refused.
uintptr_t MapRegion(size_t bytes) {
  size_t mapped = bytes + kReserveGranularity - kSystemPageBytes;
  CountCall();
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return 0;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = RoundUp(start, kReserveGranularity);
  if (aligned > start) {
    CountCall();
    munmap(raw, aligned - start);
  }
  uintptr_t end = start + mapped;
  if (end > aligned + bytes) {
    CountCall();
    munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  }
  return aligned;
}

// Puts a range into the table, merged with the free ranges it touches; false when the table
// is full and the range touches none.
bool AddFreeRange(uintptr_t start, size_t bytes) {
  int before = -1, after = -1;
  for (int i = 0; i < g_freeRangeCount; ++i) {
    if (g_freeRanges[i].start + g_freeRanges[i].bytes == start) before = i;
    if (g_freeRanges[i].start == start + bytes) after = i;
  }
  if (before >= 0 && after >= 0) {
    g_freeRanges[before].bytes += bytes + g_freeRanges[after].bytes;
    g_freeRanges[after] = g_freeRanges[--g_freeRangeCount];
    return true;
  }
  if (before >= 0) {
    g_freeRanges[before].bytes += bytes;
    return true;
  }
  if (after >= 0) {
    g_freeRanges[after].start = start;
    g_freeRanges[after].bytes += bytes;
    return true;
  }
  if (g_freeRangeCount == kFreeRangeSlots) return false;
  g_freeRanges[g_freeRangeCount++] = FreeRange{start, bytes};
  return true;
}

// The start of `bytes` cut from the smallest free range that holds them (the lowest address
// among equals, so that the choice does not depend on the table's order); 0 when none does.
uintptr_t TakeFreeRange(size_t bytes) {
  int best = -1;
  for (int i = 0; i < g_freeRangeCount; ++i) {
    const FreeRange& range = g_freeRanges[i];
    if (range.bytes < bytes) continue;
    if (best < 0 || range.bytes < g_freeRanges[best].bytes ||
        (range.bytes == g_freeRanges[best].bytes && range.start < g_freeRanges[best].start))
      best = i;
  }
  if (best < 0) return 0;
  FreeRange& range = g_freeRanges[best];
  const uintptr_t start = range.start;
  range.start += bytes;
  range.bytes -= bytes;
  if (range.bytes == 0) range = g_freeRanges[--g_freeRangeCount];
  return start;
}

// Gives a stretch of released ranges back and keeps its address space for reservations.
void ReleaseStretch(uintptr_t start, size_t bytes) {
  void* address = reinterpret_cast<void*>(start);
  if (DropContents(address, bytes) && AddFreeRange(start, bytes)) return;
  CountCall();
  munmap(address, bytes);
}

// Gives every pending release back; the ranges' lock is held.
void FlushPendingLocked() {
  FreeRange* pending = g_pendingReleases;
  std::sort(pending, pending + g_pendingReleaseCount,
            [](const FreeRange& a, const FreeRange& b) { return a.start < b.start; });
  int i = 0;
  while (i < g_pendingReleaseCount) {
    const uintptr_t start = pending[i].start;
    uintptr_t end = start + pending[i].bytes;
    for (++i; i < g_pendingReleaseCount && pending[i].start == end; ++i) end += pending[i].bytes;
    ReleaseStretch(start, end - start);
  }
  g_pendingReleaseCount = 0;
  g_pendingReleaseBytes = 0;
}

}  // namespace

void* ReserveMemory(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
  bytes = RoundUp(bytes, kReserveGranularity);
  std::lock_guard<std::mutex> lock(g_rangesMutex);
  if (uintptr_t start = TakeFreeRange(bytes)) return reinterpret_cast<void*>(start);
  if (g_pendingReleaseCount > 0) {  // the address space waiting to go back serves first
    FlushPendingLocked();
    if (uintptr_t start = TakeFreeRange(bytes)) return reinterpret_cast<void*>(start);
  }
  const size_t regionBytes = bytes > kRegionBytes / 4 ? bytes : kRegionBytes;
  const uintptr_t region = MapRegion(regionBytes);
  if (!region) return nullptr;
  if (regionBytes > bytes && !AddFreeRange(region + bytes, regionBytes - bytes)) {
    CountCall();
    munmap(reinterpret_cast<void*>(region + bytes), regionBytes - bytes);
  }
  return reinterpret_cast<void*>(region);
}

bool CommitMemory(void* address, size_t bytes) {
  // Reserved ranges are usable already; a page gets its memory when first touched.
  return address != nullptr || bytes == 0;
}

bool DecommitMemory(void* address, size_t bytes) {
  if (bytes == 0) return true;
  return DropContents(address, bytes);
}

void ReleaseMemory(void* address, size_t bytes) {
  if (!address) return;
  bytes = RoundUp(bytes, kReserveGranularity);
  std::lock_guard<std::mutex> lock(g_rangesMutex);
  g_pendingReleases[g_pendingReleaseCount++] = FreeRange{reinterpret_cast<uintptr_t>(address), bytes};
  g_pendingReleaseBytes += bytes;
  if (g_pendingReleaseCount == kPendingReleaseSlots || g_pendingReleaseBytes >= kPendingReleaseBytes)
    FlushPendingLocked();
}

void FlushReleasedMemory() {
  std::lock_guard<std::mutex> lock(g_rangesMutex);
  FlushPendingLocked();
}

bool LockMemory(void* address, size_t bytes) {
  CountCall();
  return mlock(address, bytes) == 0;
}

size_t MemorySystemCalls() { return g_systemCalls.load(std::memory_order_relaxed); }

}  // namespace platform
