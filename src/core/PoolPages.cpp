// Pages of a pool: taking them from the system, their descriptors and rings, and giving
// them back.

#include <new>
#include <thread>

#include "core/PoolInternal.h"
#include "platform/VirtualMemory.h"

namespace pool_internal {

// Descriptors are carved from blocks of system memory chained to the pool.
struct DescriptorBlock {
  // Chains each carved block to the one carved before it, so that ReleaseAllPages can hand every
  // block back.
  DescriptorBlock* next;
};
namespace {

// Each descriptor block is reserved and committed whole. Its first descriptor-sized slot holds the
// DescriptorBlock link, and the rest become descriptors.
constexpr size_t kDescriptorBlockBytes = 4096;

// Pops a descriptor off the pool's free list, carving a new block only when the list is empty. It
// returns null only when the system refuses that block, and every descriptor is zeroed before it
// is handed out.
PageDescriptor* TakeDescriptor(Pool& pool) {
  if (!pool.freeDescriptors) {
    void* memory = platform::ReserveMemory(kDescriptorBlockBytes);
    if (!memory || !platform::CommitMemory(memory, kDescriptorBlockBytes)) {
      platform::ReleaseMemory(memory, kDescriptorBlockBytes);
      return nullptr;
    }
    auto* block = new (memory) DescriptorBlock{pool.descriptorBlocks};
    pool.descriptorBlocks = block;
    auto* first = reinterpret_cast<PageDescriptor*>(static_cast<uint8_t*>(memory) + sizeof(PageDescriptor));
    // Slot 0 holds the block's link, hence one fewer. The slots are pushed in rising address
    // order, so the highest one is handed out first.
    size_t count = kDescriptorBlockBytes / sizeof(PageDescriptor) - 1;
    for (size_t i = 0; i < count; ++i) {
      auto* descriptor = new (first + i) PageDescriptor{};
      descriptor->next = pool.freeDescriptors;
      pool.freeDescriptors = descriptor;
    }
  }
  PageDescriptor* descriptor = pool.freeDescriptors;
  pool.freeDescriptors = descriptor->next;
  *descriptor = PageDescriptor{};
  return descriptor;
}

}  // namespace

// Pushes the descriptor back on the free list and clears its page pointer; the memory it described
// is left to the caller.
void GiveBackDescriptor(Pool& pool, PageDescriptor* descriptor) {
  descriptor->page = nullptr;
  descriptor->next = pool.freeDescriptors;
  pool.freeDescriptors = descriptor;
}

// Rings are circular and doubly linked. The new descriptor goes in just before the old head and
// then becomes the head: with ring A, B and head A, linking C gives C, A, B.
void LinkPageAtFront(Pool& pool, uint16_t kind, PageDescriptor* descriptor) {
  PageDescriptor*& head = pool.rings[kind];
  if (!head) {
    descriptor->next = descriptor->prev = descriptor;
  } else {
    descriptor->next = head;
    descriptor->prev = head->prev;
    head->prev->next = descriptor;
    head->prev = descriptor;
  }
  head = descriptor;
}

// A descriptor alone in its ring points to itself, so removing it empties the ring. A current
// medium page that is unlinked falls back to the medium ring's new head, which may be null.
void UnlinkPage(Pool& pool, uint16_t kind, PageDescriptor* descriptor) {
  PageDescriptor*& head = pool.rings[kind];
  if (descriptor->next == descriptor) {
    head = nullptr;
  } else {
    descriptor->prev->next = descriptor->next;
    descriptor->next->prev = descriptor->prev;
    if (head == descriptor) head = descriptor->next;
  }
  if (pool.currentMedium == descriptor) pool.currentMedium = pool.rings[kKindMedium];
}

namespace {

// Walks the ring once from its head and returns the first page whose usedCount is zero. It returns
// null for an empty ring or when every page is in use.
PageHeader* FindEmptyPage(Pool& pool, uint16_t kind) {
  PageDescriptor* head = pool.rings[kind];
  if (!head) return nullptr;
  PageDescriptor* descriptor = head;
  do {
    if (descriptor->page->usedCount == 0) return descriptor->page;
    descriptor = descriptor->next;
  } while (descriptor != head);
  return nullptr;
}

}  // namespace

void PoolLock::WaitWhileHeld() {
  // Spin briefly (the lock is held for a few instructions), then let the holder run.
  for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) {
    // The first 64 rounds only pause the processor, and off x86 they do nothing; after that, each
    // round yields the thread.
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
}

// Each code is kept once, with the pointer from its first report. At most four codes are held, and
// later ones are dropped.
void PendingErrors::Add(int code, const void* pointer) {
  for (int i = 0; i < count; ++i)
    if (codes[i] == code) return;  // one report per kind of trouble per request
  if (count == 4) return;
  codes[count] = code;
  pointers[count] = pointer;
  ++count;
}

void PendingErrors::ReportAll() {
  int n = count;
  // The list is emptied before the reports run, so it starts clean for the next request.
  count = 0;
  for (int i = 0; i < n; ++i) PoolReportError(pointers[i], codes[i]);
}

PageHeader* NewPage(Pool& pool, uint16_t kind, size_t bytes, PendingErrors& errors) {
  // The bytes > ceiling test comes first so that ceiling - bytes cannot wrap. With a ceiling of
  // 100 and 30 bytes in use, a request of 70 passes and 71 fails.
  if (bytes > pool.ceiling || pool.bytesInUse > pool.ceiling - bytes) {
    errors.Add(kMemExceededCeiling, nullptr);
    return nullptr;
  }
  PageDescriptor* descriptor = TakeDescriptor(pool);
  if (!descriptor) {
    errors.Add(kMemTooManyPages, nullptr);
    return nullptr;
  }
  // Only bytes are committed, while the reservation is rounded up to kPageAlign, which leaves the
  // tail free for the page to grow in place.
  size_t reserved = RoundUp(bytes, kPageAlign);
  void* memory = platform::ReserveMemory(reserved);
  bool ok = memory && platform::CommitMemory(memory, bytes) && RegisterPage(memory);
  if (!ok) {
    platform::ReleaseMemory(memory, reserved);
    GiveBackDescriptor(pool, descriptor);
    return nullptr;
  }
  // A page that cannot be locked is still used; the failure is only reported.
  if ((pool.flags & kPoolLockPages) && !platform::LockMemory(memory, bytes)) errors.Add(kMemLockError, memory);
  auto* page = static_cast<PageHeader*>(memory);
  page->pool = &pool;
  page->descriptor = descriptor;
  page->bytes = bytes;
  page->usedCount = 0;
  page->kindWord = static_cast<uint16_t>(kPageSignature | kind);
  page->spare = 0;
  descriptor->page = page;
  descriptor->reservedBytes = reserved;
  // The kind is stored from bit 12 upward.
  descriptor->flagsKind = static_cast<uint16_t>(kind << 12);
  LinkPageAtFront(pool, kind, descriptor);
  pool.bytesInUse += bytes;
  // Pages of kinds other than large and small start empty, so they count toward emptyPageBytes,
  // which ReleaseIfBeyondRetain compares with retainThreshold.
  if (kind != kKindLarge && kind != kKindSmall) pool.emptyPageBytes += bytes;
  return page;
}

void ReleasePage(Pool& pool, PageHeader* page) {
  PageDescriptor* descriptor = page->descriptor;
  uint16_t kind = page->Kind();
  UnlinkPage(pool, kind, descriptor);
  if (pool.currentSmall == page) pool.currentSmall = nullptr;
  pool.bytesInUse -= page->bytes;
  // Only an empty page of those kinds is still counted in emptyPageBytes, so only such a page is
  // taken off.
  if (kind != kKindLarge && kind != kKindSmall && page->usedCount == 0) pool.emptyPageBytes -= page->bytes;
  size_t reserved = descriptor->reservedBytes;
  GiveBackDescriptor(pool, descriptor);
  page->kindWord = 0;  // a stale pointer into a reused range must not look like a page
  UnregisterPage(page);
  platform::ReleaseMemory(page, reserved);
}

// The page goes back only while empty pages exceed retainThreshold and the pool is not holding
// pages until exit; otherwise it stays for reuse.
void ReleaseIfBeyondRetain(Pool& pool, PageHeader* page) {
  if (pool.emptyPageBytes > pool.retainThreshold && !pool.holdingToExit) ReleasePage(pool, page);
}

size_t ReleaseEmptyPagesLocked(Pool& pool) {
  size_t released = 0;
  for (uint16_t kind : {kKindMedium, kKindFixed, kKindMoveable}) {
    // The search restarts from the ring's head after each release, since ReleasePage has unlinked
    // the page just found.
    while (PageHeader* empty = FindEmptyPage(pool, kind)) {
      released += empty->bytes;
      ReleasePage(pool, empty);
    }
  }
  // Kept large runs are given back too, and their bytes are added to the total.
  return released + ReleaseCachedRuns(pool);
}

void ReleaseAllPages(Pool& pool) {
  // Kept runs go first because their descriptors are on no ring and live inside the descriptor
  // blocks freed below.
  ReleaseCachedRuns(pool);
  // ReleasePage unlinks the ring's head each time, so each loop ends with its ring empty.
  for (int kind = 0; kind < kRingCount; ++kind)
    while (pool.rings[kind]) ReleasePage(pool, pool.rings[kind]->page);
  // Blocks are freed last, since every descriptor lives inside one.
  while (pool.descriptorBlocks) {
    DescriptorBlock* block = pool.descriptorBlocks;
    pool.descriptorBlocks = block->next;
    platform::ReleaseMemory(block, kDescriptorBlockBytes);
  }
  // Both the descriptor free list and the small free lists pointed into memory just given back, so
  // they are cleared.
  pool.freeDescriptors = nullptr;
  for (void*& head : pool.smallFree) head = nullptr;
}

}  // namespace pool_internal
