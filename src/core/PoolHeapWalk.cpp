// The heap walk and the heap check: every block of a pool's pages in order (rings of kinds
// 0 to 4, pages from the front of each ring, blocks by address), then every free structure.
// Both read only memory they have first found to belong to the pool, so a corrupted heap is
// reported rather than followed off a cliff.

#include "core/PoolInternal.h"

using namespace pool_internal;

namespace {

// Caps the pages visited in one ring, so a corrupted ring whose links loop without coming back to
// its head still ends, as a bad node.
constexpr size_t kMaxRingLength = size_t{1} << 26;

// kBlock means an entry was written, kEnd means the page has no further block, and kBad means the
// page's layout contradicts itself; a kBad step never writes the entry.
enum class StepResult { kBlock, kEnd, kBad };

// The blocks of one page, by address.
class PageBlocks {
 public:
  // position_ is a byte offset for small pages (the first block at 48, its class byte at 47) and
  // medium pages (the first chunk header at 46, its block at 48). For fixed pages it is a slot
  // index, and for large runs it counts the one block.
  PageBlocks(const Pool& pool, PageHeader* page) : pool_(pool), page_(page), base_(Bytes(page)) {
    switch (page->Kind()) {
      case kKindSmall:
        position_ = kSmallFirstBlock;
        break;
      case kKindMedium:
      case kKindMoveable:
        position_ = kMediumFirstChunk;
        break;
      default:
        position_ = 0;
        break;
    }
  }

  // cached_ is cleared on every step, so Cached() speaks only of the block just returned; an
  // unknown kind is bad at once.
  StepResult Next(PoolHeapEntry* out) {
    cached_ = false;
    switch (page_->Kind()) {
      case kKindSmall:
        return NextSmall(out);
      case kKindMedium:
      case kKindMoveable:
        return NextMedium(out);
      case kKindFixed:
        return NextFixed(out);
      case kKindLarge:
        return NextLarge(out);
      default:
        return StepResult::kBad;
    }
  }

  // Whether the last block is held by a thread's cache.
  bool Cached() const { return cached_; }

 private:
  StepResult NextSmall(PoolHeapEntry* out) {
    auto* page = static_cast<SmallPage*>(page_);
    // Checking carve <= end <= bytes first keeps every later class-byte read inside the committed
    // page.
    if (page->carve > page->end || page->end > page->bytes) return StepResult::kBad;
    if (position_ >= page->carve) return StepResult::kEnd;
    uint8_t byte = base_[position_ - 1];
    size_t cls = byte & ~(kSmallFreeBit | kSmallCachedBit);
    // Example: a class byte of 3 gives stride RoundUp(32,16) = 32 and 31 usable bytes, so the
    // block at 48 is followed by the next one at 80. A class past the table, or a stride that runs
    // over carve, is bad.
    if (cls >= kSmallClasses || position_ + SmallStride(cls) > page->carve) return StepResult::kBad;
    // A block in a thread's cache is free to its users but still counted by its page.
    cached_ = (byte & kSmallCachedBit) != 0;
    *out = {base_ + position_, SmallUsable(cls), !(byte & (kSmallFreeBit | kSmallCachedBit))};
    position_ += SmallStride(cls);
    return StepResult::kBlock;
  }

  StepResult NextMedium(PoolHeapEntry* out) {
    // end is the offset of the 2-byte header that closes the page; chunks must tile the page
    // exactly up to it.
    size_t end = page_->bytes - 2;
    if (position_ == end) {
      // The previous-in-use bit is masked off, so the closing header must read as size zero marked
      // in use.
      uint16_t sentinel = Load16(base_ + end) & ~kChunkPrevInUse;
      return sentinel == kChunkInUse ? StepResult::kEnd : StepResult::kBad;
    }
    uint16_t header = Load16(base_ + position_);
    size_t size = header & kChunkSizeMask;
    // Example: a header at 46 holding size 32 yields a block at 48 with 30 usable bytes (24 with
    // the big-overhead bit), and the next header sits at 78.
    if (size < kMediumMinChunk || size % 16 != 0 || position_ + size > end) return StepResult::kBad;
    size_t overhead = (header & kChunkBigOverhead) ? 8 : 2;
    *out = {base_ + position_ + 2, size - overhead, (header & kChunkInUse) != 0};
    position_ += size;
    return StepResult::kBlock;
  }

  StepResult NextFixed(PoolHeapEntry* out) {
    auto* page = static_cast<FixedPage*>(page_);
    size_t size = pool_.fixedBlockSize;
    // The slot array must fit within the committed bytes; a zero size would also make every slot
    // the same address. Example: size 24 puts slot 2 at 48 + 2*24 = 96.
    if (size == 0 || kFixedFirstSlot + page->slotCount * size > page->bytes) return StepResult::kBad;
    if (position_ >= page->slotCount) return StepResult::kEnd;
    uint8_t* slot = base_ + kFixedFirstSlot + position_ * size;
    *out = {slot, size, !FixedSlotIsFree(page, slot)};
    ++position_;
    return StepResult::kBlock;
  }

  StepResult NextLarge(PoolHeapEntry* out) {
    // A run holds exactly one block, at +32, spanning the rest of its committed bytes, and it is
    // always in use.
    if (position_ > 0) return StepResult::kEnd;
    *out = {base_ + kLargeHeader, page_->bytes - kLargeHeader, true};
    ++position_;
    return StepResult::kBlock;
  }

  const Pool& pool_;
  PageHeader* page_;
  uint8_t* base_;
  size_t position_;
  bool cached_ = false;
};

bool PageLooksRight(const Pool& pool, const PageDescriptor* descriptor, int kind) {
  PageHeader* page = descriptor->page;
  // The && order matters: the header's fields are read only after the page map confirms the
  // address starts a page. bytes <= reservedBytes keeps the block walkers inside the reservation.
  return page && IsRegisteredPage(page) && (page->kindWord & kPageSignatureMask) == kPageSignature &&
         page->Kind() == kind && page->pool == &pool && page->descriptor == descriptor &&
         page->bytes <= descriptor->reservedBytes;
}

bool RingLinksHold(const PageDescriptor* descriptor) {
  // Both neighbours must point back; this is checked on every node before it is used or followed.
  return descriptor->next && descriptor->prev && descriptor->next->prev == descriptor &&
         descriptor->prev->next == descriptor;
}

// The page's next block into entry: kHeapOk, kHeapBadNode (with MEM_BAD_BLOCK), or kHeapEnd
// when the page has no further block.
int NextBlockOfPage(PageBlocks& blocks, PoolHeapEntry* entry, int* error) {
  switch (blocks.Next(entry)) {
    case StepResult::kBlock:
      return kHeapOk;
    case StepResult::kBad:
      *error = kMemBadBlock;
      return kHeapBadNode;
    case StepResult::kEnd:
      break;
  }
  return kHeapEnd;
}

// The first block of the pages from `descriptor` on (then of the later rings).
int FirstBlockFrom(const Pool& pool, int kind, const PageDescriptor* descriptor, PoolHeapEntry* entry, int* error) {
  // descriptor is reset to null after the first ring, so only the starting ring begins mid-way;
  // the later rings start at their heads.
  for (; kind < kRingCount; ++kind, descriptor = nullptr) {
    const PageDescriptor* head = pool.rings[kind];
    if (!head) continue;
    if (!descriptor) descriptor = head;
    size_t steps = 0;
    do {
      if (!RingLinksHold(descriptor) || !PageLooksRight(pool, descriptor, kind) || ++steps > kMaxRingLength) {
        *error = kMemBadBlock;
        return kHeapBadNode;
      }
      PageBlocks blocks(pool, descriptor->page);
      // A page with no blocks (kEnd) just moves the search on to the next page.
      if (int status = NextBlockOfPage(blocks, entry, error); status != kHeapEnd) return status;
      descriptor = descriptor->next;
    } while (descriptor != head);
  }
  return kHeapEnd;
}

int WalkLocked(const Pool& pool, PoolHeapEntry* entry, int* error) {
  // A null pointer in the entry starts a walk from the front of ring 0.
  if (!entry->pointer) return FirstBlockFrom(pool, 0, nullptr, entry, error);
  PageHeader* page = FindPage(entry->pointer);
  // Kinds above kKindSmall are not ones the walk knows. The back-link check rejects a page whose
  // descriptor no longer names it.
  if (!page || page->Kind() > kKindSmall || page->pool != &pool || page->descriptor->page != page) {
    *error = kMemBadPointer;
    return kHeapBadPtr;
  }
  // Find the entry among its page's blocks, then step past it.
  PageBlocks blocks(pool, page);
  PoolHeapEntry at;
  // The page is re-walked from its start to find the caller's block. Passing its address or
  // reaching the end means the pointer is not the start of any block on this page.
  for (;;) {
    StepResult step = blocks.Next(&at);
    if (step == StepResult::kBad) {
      *error = kMemBadBlock;
      return kHeapBadNode;
    }
    if (step == StepResult::kEnd || static_cast<uint8_t*>(at.pointer) > static_cast<uint8_t*>(entry->pointer)) {
      *error = kMemBadPointer;
      return kHeapBadPtr;
    }
    if (at.pointer == entry->pointer) break;
  }
  if (int status = NextBlockOfPage(blocks, entry, error); status != kHeapEnd) return status;
  int kind = page->Kind();
  const PageDescriptor* next = page->descriptor->next;
  // Reaching the ring head means this ring is done; with kind 4, the next call finds no further
  // ring and returns kHeapEnd.
  if (next == pool.rings[kind]) return FirstBlockFrom(pool, kind + 1, nullptr, entry, error);
  return FirstBlockFrom(pool, kind, next, entry, error);
}

// ---- The check ----

struct PageCounts {
  size_t inUse = 0;
  size_t free = 0;
};

// Free chunks are linked by 16-bit offsets: the previous one at +2, the next at +4. No list can
// exceed bytes/16 entries without repeating a chunk.
int CheckMediumFreeList(MediumPage* page, size_t walkedFree) {
  uint8_t* base = Bytes(page);
  size_t end = page->bytes - 2;
  size_t steps = page->bytes / kMediumMinChunk;
  size_t count = 0, previous = 0;
  for (size_t c = page->freeHead; c; c = Load16(base + c + 4)) {
    if (steps-- == 0) return kMemBadFreeBlock;  // the list loops
    // A chunk start must share the first chunk's offset modulo 16, which is 14.
    if (c < kMediumFirstChunk || c >= end || c % 16 != kMediumFirstChunk % 16) return kMemBadFreeBlock;
    uint16_t header = Load16(base + c);
    size_t size = header & kChunkSizeMask;
    // A free chunk must follow a chunk in use, so two free chunks never sit side by side.
    if ((header & kChunkInUse) || !(header & kChunkPrevInUse)) return kMemBadFreeBlock;
    if (size < kMediumMinChunk || c + size > end || Load16(base + c + size - 2) != size) return kMemBadFreeBlock;
    if (Load16(base + c + 2) != previous) return kMemBadFreeBlock;
    // The header after the chunk, possibly the closing one, must record that its predecessor is
    // free.
    if (Load16(base + c + size) & kChunkPrevInUse) return kMemBadFreeBlock;
    if (size > page->descriptor->largestFree) return kMemBadFreeBlock;
    previous = c;
    ++count;
  }
  // Matching the walked count means no free chunk is missing from the list.
  return count == walkedFree ? 0 : kMemBadFreeBlock;
}

int CheckFixedFreeList(const Pool& pool, FixedPage* page) {
  uint8_t* base = Bytes(page);
  size_t size = pool.fixedBlockSize;
  auto valid = [&](void* slot) {
    size_t offset = static_cast<uint8_t*>(slot) - base;
    return static_cast<uint8_t*>(slot) > base && offset >= kFixedFirstSlot && (offset - kFixedFirstSlot) % size == 0 &&
           (offset - kFixedFirstSlot) / size < page->slotCount;
  };
  auto link = [](void* slot) {
    void* next;
    std::memcpy(&next, slot, sizeof next);
    return next;
  };
  size_t count = 0;
  void* slow = page->freeList;
  void* fast = page->freeList;
  // fast takes two validated links per round and slow takes one behind it, so slow only visits
  // nodes already checked; the two meeting means the list loops.
  while (fast) {
    for (int i = 0; i < 2 && fast; ++i) {
      if (!valid(fast)) return kMemBadFreeBlock;
      ++count;
      fast = link(fast);
    }
    slow = link(slow);
    if (fast && fast == slow) return kMemBadFreeBlock;  // followed at double pace: a loop
  }
  // Every slot is either in use or on the free list, exactly once.
  return page->usedCount + count == page->slotCount ? 0 : kMemBadFreeBlock;
}

// Small free lists are pool-wide, so the free blocks counted page by page are summed and compared
// here.
int CheckSmallFreeLists(const Pool& pool, size_t walkedFree) {
  size_t count = 0;
  for (int cls = 0; cls < kSmallClasses; ++cls) {
    auto valid = [&](void* node) {
      PageHeader* page = FindPage(node);
      if (!page || page->pool != &pool || page->Kind() != kKindSmall) return false;
      size_t offset = static_cast<uint8_t*>(node) - Bytes(page);
      return offset >= kSmallFirstBlock && offset % 16 == 0 && offset < static_cast<SmallPage*>(page)->carve &&
             static_cast<uint8_t*>(node)[-1] == (cls | kSmallFreeBit);
    };
    auto link = [](void* node) {
      void* next;
      std::memcpy(&next, node, sizeof next);
      return next;
    };
    void* slow = pool.smallFree[cls];
    void* fast = slow;
    while (fast) {
      for (int i = 0; i < 2 && fast; ++i) {
        if (!valid(fast)) return kMemBadFreeBlock;
        ++count;
        fast = link(fast);
      }
      slow = link(slow);
      if (fast && fast == slow) return kMemBadFreeBlock;
    }
  }
  return count == walkedFree ? 0 : kMemBadFreeBlock;
}

int CheckPage(const Pool& pool, PageHeader* page, size_t* smallFree) {
  PageBlocks blocks(pool, page);
  PageCounts counts;
  PoolHeapEntry entry;
  for (;;) {
    StepResult step = blocks.Next(&entry);
    if (step == StepResult::kBad) return kMemBadBlock;
    if (step == StepResult::kEnd) break;
    // Cached blocks count with the blocks in use, matching the page's usedCount.
    ++(entry.inUse || blocks.Cached() ? counts.inUse : counts.free);
  }
  switch (page->Kind()) {
    case kKindSmall:
      *smallFree += counts.free;
      return counts.inUse == page->usedCount ? 0 : kMemBadBlock;
    case kKindMedium:
    case kKindMoveable:
      if (counts.inUse != page->usedCount) return kMemBadBlock;
      return CheckMediumFreeList(static_cast<MediumPage*>(page), counts.free);
    case kKindFixed:
      // For fixed pages the block walk checks only the layout; the used count is checked against
      // the free list instead.
      return CheckFixedFreeList(pool, static_cast<FixedPage*>(page));
    default:
      // A large run holds its single block, so its count must be exactly 1.
      return page->usedCount == 1 ? 0 : kMemBadBlock;
  }
}

int CheckLocked(const Pool& pool) {
  size_t smallFree = 0;
  for (int kind = 0; kind < kRingCount; ++kind) {
    const PageDescriptor* head = pool.rings[kind];
    if (!head) continue;
    const PageDescriptor* descriptor = head;
    size_t steps = 0;
    do {
      if (!RingLinksHold(descriptor) || !PageLooksRight(pool, descriptor, kind) || ++steps > kMaxRingLength)
        return kMemBadBlock;
      // The check stops at the first error code found.
      if (int code = CheckPage(pool, descriptor->page, &smallFree)) return code;
      descriptor = descriptor->next;
    } while (descriptor != head);
  }
  return CheckSmallFreeLists(pool, smallFree);
}

}  // namespace

int PoolWalk(Pool* pool, PoolHeapEntry* entry) {
  if (!IsPool(pool) || !entry) return kHeapEmpty;
  // This thread's cached blocks go back before the walk; other threads' caches stay marked with
  // the cached bit.
  ReturnThreadCache(pool);
  int error = 0, result;
  {
    LockGuard guard(pool->lock);
    result = WalkLocked(*pool, entry, &error);
  }
  // entry->pointer is still the caller's pointer on failure, because a failing step does not
  // overwrite the entry.
  if (error) PoolReportError(entry->pointer, error);
  return result;
}

int PoolCheck(Pool* pool) {
  if (!IsPool(pool)) return kHeapEmpty;
  ReturnThreadCache(pool);
  int error;
  {
    LockGuard guard(pool->lock);
    error = CheckLocked(*pool);
  }
  if (!error) return kHeapOk;
  // Every error code maps to kHeapBadNode; the specific code goes only to the report.
  PoolReportError(nullptr, error);
  return kHeapBadNode;
}
