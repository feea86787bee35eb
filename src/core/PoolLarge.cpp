// Large blocks: each in a system run of its own, behind a 32-byte page header. Growing or
// shrinking in place commits or decommits the run's tail within its reservation. The runs
// of freed blocks are kept, still committed, for the next large request of the same 64 KB
// reservation size, so that a game that keeps making and dropping buffers makes no call to
// the system for them once its runs are made: a kept run that must grow commits its whole
// reservation at once, and the kept runs go back to the system only past a high-water mark,
// many at a time.

#include "core/PoolInternal.h"
#include "platform/VirtualMemory.h"

namespace pool_internal {
namespace {

// Freed runs are kept up to the high-water mark; past it the runs freed longest ago go back
// until the low-water mark is reached, so that a game swinging about the mark calls the
// system once a swing, not once a block. PoolReleasePages gives back every kept byte.
constexpr size_t kKeptRunHighWater = 0x400000;
constexpr size_t kKeptRunLowWater = kKeptRunHighWater / 2;
// Beyond this, size + header rounded to pages would overflow.
constexpr size_t kLargestRequest = SIZE_MAX - 2 * kPageAlign;

bool PassesCeiling(const Pool& pool, size_t more) {
  return more > pool.ceiling || pool.bytesInUse > pool.ceiling - more;
}

void ReleaseRun(Pool& pool, PageDescriptor* descriptor) {
  PageHeader* page = descriptor->page;
  size_t reserved = descriptor->reservedBytes;
  pool.bytesInUse -= page->bytes;
  GiveBackDescriptor(pool, descriptor);
  platform::ReleaseMemory(page, reserved);
}

// The link to the kept run of `reserved` bytes that best serves `run`: the least committed
// one that is committed that far, else the most recently kept one. Null when none.
PageDescriptor** FindKeptRun(Pool& pool, size_t run, size_t reserved) {
  PageDescriptor** best = nullptr;
  PageDescriptor** fallback = nullptr;
  for (PageDescriptor** link = &pool.cachedRuns; *link; link = &(*link)->next) {
    if ((*link)->reservedBytes != reserved) continue;
    size_t committed = (*link)->page->bytes;
    if (committed >= run && (!best || committed < (*best)->page->bytes)) best = link;
    if (!fallback) fallback = link;
  }
  return best ? best : fallback;
}

// A kept run of the same reservation size, committed up to `run` bytes; null when none.
PageHeader* ReuseRun(Pool& pool, size_t run) {
  size_t reserved = RoundUp(run, kPageAlign);
  PageDescriptor** link = FindKeptRun(pool, run, reserved);
  if (!link) return nullptr;
  PageDescriptor* descriptor = *link;
  *link = descriptor->next;
  PageHeader* page = descriptor->page;
  pool.cachedRunBytes -= page->bytes;
  if (page->bytes < run) {
    run = reserved;  // the whole reservation, so that this run never has to grow again
    size_t more = run - page->bytes;
    if (PassesCeiling(pool, more) || !platform::CommitMemory(Bytes(page) + page->bytes, more) ||
        ((pool.flags & kPoolLockPages) && !platform::LockMemory(page, run))) {
      ReleaseRun(pool, descriptor);
      return nullptr;
    }
    pool.bytesInUse += more;
    page->bytes = run;
  }
  if (!RegisterPage(page)) {
    ReleaseRun(pool, descriptor);
    return nullptr;
  }
  page->kindWord = static_cast<uint16_t>(kPageSignature | kKindLarge);
  LinkPageAtFront(pool, kKindLarge, descriptor);
  return page;
}

// Gives back the kept runs beyond the first (most recently kept) low-water mark's worth.
void TrimKeptRuns(Pool& pool) {
  size_t kept = 0;
  PageDescriptor** link = &pool.cachedRuns;
  while (*link && kept + (*link)->page->bytes <= kKeptRunLowWater) {
    kept += (*link)->page->bytes;
    link = &(*link)->next;
  }
  while (PageDescriptor* descriptor = *link) {
    *link = descriptor->next;
    ReleaseRun(pool, descriptor);
  }
  pool.cachedRunBytes = kept;
}

}  // namespace

LargeResult AllocLarge(Pool& pool, size_t size, void** block, bool* fresh, PendingErrors& errors) {
  if (size > kLargestRequest) return LargeResult::kTooBig;
  size_t run = RoundUp(size + kLargeHeader, kSystemPage);
  PageHeader* page = ReuseRun(pool, run);
  *fresh = !page;
  if (!page) {
    if (PassesCeiling(pool, run)) {
      errors.Add(kMemExceededCeiling, nullptr);
      return LargeResult::kCeiling;
    }
    page = NewPage(pool, kKindLarge, run, errors);
    if (!page) return LargeResult::kNoMemory;
  }
  page->usedCount = 1;
  *block = Bytes(page) + kLargeHeader;
  return LargeResult::kDone;
}

void FreeLarge(Pool& pool, PageHeader* page) {
  if (page->bytes > kKeptRunLowWater && !pool.holdingToExit) {  // a run this big is not worth keeping
    ReleasePage(pool, page);
    return;
  }
  PageDescriptor* descriptor = page->descriptor;
  UnlinkPage(pool, kKindLarge, descriptor);
  UnregisterPage(page);  // a stale pointer to the block is refused while the run waits
  page->kindWord = 0;
  page->usedCount = 0;
  descriptor->next = pool.cachedRuns;
  pool.cachedRuns = descriptor;
  pool.cachedRunBytes += page->bytes;
  if (pool.cachedRunBytes > kKeptRunHighWater && !pool.holdingToExit) TrimKeptRuns(pool);
}

size_t ReleaseCachedRuns(Pool& pool) {
  size_t released = pool.cachedRunBytes;
  while (PageDescriptor* descriptor = pool.cachedRuns) {
    pool.cachedRuns = descriptor->next;
    ReleaseRun(pool, descriptor);
  }
  pool.cachedRunBytes = 0;
  return released;
}

bool ResizeLarge(Pool& pool, PageHeader* page, size_t size, PendingErrors& errors) {
  if (size > kLargestRequest) return false;
  size_t run = RoundUp(size + kLargeHeader, kSystemPage);
  if (run < page->bytes) {
    if (platform::DecommitMemory(Bytes(page) + run, page->bytes - run)) {
      pool.bytesInUse -= page->bytes - run;
      page->bytes = run;
    }
    return true;
  }
  if (run == page->bytes) return true;
  if (run > page->descriptor->reservedBytes) return false;
  size_t more = run - page->bytes;
  if (PassesCeiling(pool, more)) {
    errors.Add(kMemExceededCeiling, nullptr);
    return false;
  }
  if (!platform::CommitMemory(Bytes(page) + page->bytes, more)) return false;
  if ((pool.flags & kPoolLockPages) && !platform::LockMemory(Bytes(page) + page->bytes, more))
    errors.Add(kMemLockError, page);
  pool.bytesInUse += more;
  page->bytes = run;
  return true;
}

}  // namespace pool_internal
