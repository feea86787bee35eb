/*
 * Tests a pool allocator with small, medium, large and fixed-size blocks: usable sizes, refused
 * pointers, resizing, heap check and walk, many threads, out-of-memory and ceiling errors, kept
 * pages and runs, zero fill, per-thread caches, and the default error handler's message boxes.
 * RecordedErrors swaps the global error handler for its own lifetime, so it must be created before
 * the calls whose codes a test means to record. OwnPool gives a test its own pool and destroys it
 * at scope end. Fill and Holds write and check a pattern that depends on the byte's position, and
 * Walk gathers a pool's heap entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Allocator.h"
#include "core/Random.h"
#include "platform/MessageBox.h"
#include "platform/VirtualMemory.h"
#include "support/TestSupport.h"

namespace {

// Records the codes given to the error handler instead of showing boxes; answers from a
// script (then 0: go on).
class RecordedErrors {
 public:
  // current_ is set before the handler is swapped in, so a report that arrives the moment the
  // handler is installed already finds this recorder. current_ is static, so one recorder serves
  // at a time.
  RecordedErrors() {
    current_ = this;
    previous_ = g_poolErrorHandler.exchange(&Handler);
  }
  // The previous handler goes back first, so Handler is never left installed once current_ is
  // null.
  ~RecordedErrors() {
    g_poolErrorHandler.store(previous_);
    current_ = nullptr;
  }
  // Answers are used first in, first out, one for each reported error; once they run out, Handler
  // answers 0 (go on).
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  // Returns a copy taken under the lock, so a test can compare it while other threads may still be
  // reporting.
  std::vector<int> Codes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
  }

 private:
  // The handler is static because the global slot takes a plain function pointer; it reaches the
  // recorder through current_. For example, after QueueAnswer(1), two reports return 1 (retry) and
  // then 0.
  static int Handler(const void*, int code) {
    std::lock_guard<std::mutex> lock(current_->mutex_);
    current_->codes_.push_back(code);
    if (current_->answers_.empty()) return 0;
    int answer = current_->answers_.front();
    current_->answers_.erase(current_->answers_.begin());
    return answer;
  }
  // Declared inline, so the static needs no definition outside the class.
  static inline RecordedErrors* current_ = nullptr;
  PoolErrorHandler previous_;
  std::mutex mutex_;
  std::vector<int> codes_;
  std::vector<int> answers_;
};

// A pool of its own for each test, handed back at the end.
class OwnPool {
 public:
  // The arguments go straight to PoolCreate; the zero defaults give a pool with no fixed block
  // size and no initial blocks.
  explicit OwnPool(size_t fixedSize = 0, size_t initialBlocks = 0, unsigned flags = 0)
      : pool_(PoolCreate(fixedSize, initialBlocks, flags)) {}
  ~OwnPool() { PoolDestroy(pool_); }
  // Copying is deleted so that two owners can never destroy the same pool.
  OwnPool(const OwnPool&) = delete;
  OwnPool& operator=(const OwnPool&) = delete;
  Pool* get() const { return pool_; }
  // The conversion lets an OwnPool be passed wherever a Pool* is expected, as in
  // PoolAllocBlock(pool, ...).
  operator Pool*() const { return pool_; }

 private:
  Pool* pool_;
};

// Byte i becomes tag + 7*i, kept to 8 bits: tag 3 gives 3, 10, 17 and so on. Because the value
// changes with position, a block copied to a shifted place or partly overwritten no longer
// matches.
void Fill(void* block, size_t size, uint8_t tag) {
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(tag + i * 7);
}

// Checks the same pattern as Fill and stops at the first byte that differs.
bool Holds(const void* block, size_t size, uint8_t tag) {
  auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != static_cast<uint8_t>(tag + i * 7)) return false;
  return true;
}

// PoolWalk uses the entry as its cursor and moves it one block each call. Entries are gathered
// while the status is kHeapOk, and the status that ends the loop (kHeapEnd or an error) is left in
// *status for the caller.
std::vector<PoolHeapEntry> Walk(Pool* pool, int* status) {
  std::vector<PoolHeapEntry> blocks;
  PoolHeapEntry entry;
  while ((*status = PoolWalk(pool, &entry)) == kHeapOk) blocks.push_back(entry);
  return blocks;
}

}  // namespace

// Even a request for zero bytes must give a distinct, freeable block with some usable room,
// through the malloc-style call and through PoolNewBlock alike.
TEST(PooledAllocator, ZeroSizedRequestsStillGiveUsableBlocks) {
  void* fromMalloc = PoolMalloc(0);
  ASSERT_NE(fromMalloc, nullptr);
  EXPECT_GE(PoolMsize(fromMalloc), 4u);
  void* fromNew = PoolNewBlock(0, 0, nullptr);
  ASSERT_NE(fromNew, nullptr);
  EXPECT_GE(PoolBlockSize(fromNew), 1u);
  EXPECT_NE(fromMalloc, fromNew);
  PoolFree(fromMalloc);
  PoolFree(fromNew);
  EXPECT_EQ(PoolMsize(PoolMalloc(24)), 28u);  // class 3: 31 usable, low bits cleared
}

// Each request must come back 16-byte aligned with exactly the listed usable size, and every one
// of those bytes must be writable.
TEST(PooledAllocator, UsableSizePerSizeClass) {
  OwnPool pool;
  struct Case {
    size_t request;
    size_t usable;
  };
  // The rows fit these rules. Small: request/8*8+7, so 100 gives 12*8+7 = 103. Medium: the request
  // plus the two header bytes is rounded up to 16, less 2, so 257 gives 259, then 272, then 270.
  // Large: the request plus 32 is rounded up to 4096, less 32, so 100000 gives 102400 - 32 =
  // 102368.
  const Case cases[] = {
      {1, 7},       {4, 7},           {7, 7},       {8, 15},
      {24, 31},     {100, 103},       {255, 255},   {256, 263},  // small: class x 8 + 7
      {257, 270},   {300, 302},       {4096, 4110},              // medium: chunks of 16 less the header
      {4097, 8160}, {100000, 102368},                            // large: the run less its header
  };
  for (const Case& c : cases) {
    void* block = PoolAllocBlock(pool, c.request, 0);
    ASSERT_NE(block, nullptr) << c.request;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << c.request;
    EXPECT_EQ(PoolBlockSize(block), c.usable) << c.request;
    Fill(block, c.usable, 3);  // every usable byte is ours to write
  }
  // The check runs after every usable byte was written, so it also shows that writing up to the
  // usable size damages no header.
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
}

TEST(PooledAllocator, PointersThatAreNoBlockAreRefusedAndNothingIsFreed) {
  OwnPool pool;
  RecordedErrors errors;
  void* small = PoolAllocBlock(pool, 40, 0);
  void* medium = PoolAllocBlock(pool, 1000, 0);
  void* large = PoolAllocBlock(pool, 20000, 0);
  void* keep = PoolAllocBlock(pool, 40, 0);
  Fill(keep, 40, 9);
  void* freedSmall = PoolAllocBlock(pool, 40, 0);
  void* freedMedium = PoolAllocBlock(pool, 1000, 0);
  void* freedLarge = PoolAllocBlock(pool, 20000, 0);
  // These blocks are freed before the bad frees are tried, so their stale pointers count among the
  // refused ones.
  ASSERT_EQ(PoolFreeBlock(freedSmall), 1);
  ASSERT_EQ(PoolFreeBlock(freedMedium), 1);
  ASSERT_EQ(PoolFreeBlock(freedLarge), 1);
  // Measured after the real frees: a refused free must leave the bytes in use exactly as they are.
  size_t held = PoolBytesInUse(pool);

  int onStack = 0;
  void* fromC = std::malloc(64);
  // The list covers stack memory, a block from the C library, null, pointers into the middle of a
  // small, a medium and a large block, and blocks already freed. Each one must give exactly one
  // kMemBadPointer report.
  void* const refused[] = {
      &onStack,
      fromC,
      nullptr,
      static_cast<char*>(small) + 1,
      static_cast<char*>(medium) + 8,
      static_cast<char*>(large) + 4096,
      freedSmall,
      freedMedium,
      freedLarge,  // freed already
  };
  for (void* pointer : refused) EXPECT_EQ(PoolFreeBlock(pointer), 0) << pointer;
  std::free(fromC);
  EXPECT_EQ(errors.Codes(), std::vector<int>(std::size(refused), kMemBadPointer));
  EXPECT_EQ(PoolBytesInUse(pool), held);
  EXPECT_TRUE(Holds(keep, 40, 9));
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
  // A freed small block has no size; SIZE_MAX is returned in its place.
  EXPECT_EQ(PoolBlockSize(freedSmall), SIZE_MAX);
  EXPECT_FALSE(PoolOwnsBlock(freedMedium));
  EXPECT_TRUE(PoolOwnsBlock(medium));
}

// Each case fills the old block, resizes it, and checks three things: whether it stayed at the
// same address, that the bytes both sizes share survived, and that the new usable size covers the
// request.
TEST(PooledAllocator, ResizingAcrossSizeClassesKeepsTheBytes) {
  OwnPool pool;
  struct Case {
    size_t from, to;
    bool samePlace;
  };
  const Case cases[] = {
      {24, 300, false},                           // small to medium
      {24, 16, true},                             // a small block shrinks in its slot
      {300, 20000, false},                        // medium to large
      {300, 1000, true},                          // the free space after it is taken in place
      {3000, 200, true},                          // a medium block shrinks in place
      {24, 70000, false},                         // small to large
      {5000, 60000, true},                        // large grows within its reservation
      {5000, 100000, false}, {100000, 50, true},  // large shrinks in place
  };
  for (const Case& c : cases) {
    void* block = PoolAllocBlock(pool, c.from, 0);
    ASSERT_NE(block, nullptr);
    // The tag is the target size cut to 8 bits (300 gives 44), so each case writes its own
    // pattern.
    Fill(block, c.from, static_cast<uint8_t>(c.to));
    void* resized = PoolResizeBlock(block, c.to, 0);
    ASSERT_NE(resized, nullptr) << c.from << " -> " << c.to;
    EXPECT_EQ(resized == block, c.samePlace) << c.from << " -> " << c.to;
    EXPECT_TRUE(Holds(resized, std::min(c.from, c.to), static_cast<uint8_t>(c.to))) << c.from << " -> " << c.to;
    EXPECT_GE(PoolBlockSize(resized), c.to);
    Fill(resized, c.to, 1);
    EXPECT_EQ(PoolCheck(pool), kHeapOk) << c.from << " -> " << c.to;
    PoolFreeBlock(resized);
  }
  // realloc's own edges, on the default pool.
  void* block = PoolRealloc(nullptr, 10);
  ASSERT_NE(block, nullptr);
  Fill(block, 10, 5);
  block = PoolRealloc(block, 2000);
  EXPECT_TRUE(Holds(block, 10, 5));
  EXPECT_EQ(PoolRealloc(block, 0), nullptr);
  EXPECT_FALSE(PoolOwnsBlock(block));
}

// PoolExpand never moves a block. When it cannot grow the block where it is, it returns null,
// reports kMemResizeFailed, and leaves the block and its bytes untouched.
TEST(PooledAllocator, InPlaceResizeThatCannotBeDoneFailsAndKeepsTheBlock) {
  OwnPool pool;
  RecordedErrors errors;
  void* small = PoolAllocBlock(pool, 24, 0);
  void* medium = PoolAllocBlock(pool, 500, 0);
  void* neighbour = PoolAllocBlock(pool, 500, 0);  // right after `medium`: no room to grow
  ASSERT_NE(neighbour, nullptr);
  Fill(small, 24, 1);
  Fill(medium, 500, 2);
  EXPECT_EQ(PoolExpand(small, 300), nullptr);
  EXPECT_EQ(PoolExpand(medium, 1000), nullptr);
  EXPECT_EQ(errors.Codes(), (std::vector<int>{kMemResizeFailed, kMemResizeFailed}));
  EXPECT_TRUE(Holds(small, 24, 1));
  EXPECT_TRUE(Holds(medium, 500, 2));
  // 31 is the usable size of a 24-byte small block (class 3), so this stays in its slot and
  // succeeds.
  EXPECT_EQ(PoolExpand(small, 31), small);  // within its usable size
  EXPECT_EQ(PoolExpand(medium, 100), medium);
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
}

// The fixed seed makes the series repeat exactly. An action of 0–4 allocates (and so does any step
// with nothing live), 5–8 frees, and 9 resizes. Sizes are small 75% of the time, medium 22%
// (257–4096) and large 3% (4097–64096).
TEST(PooledAllocator, HeapCheckHoldsOverASeededSeriesOfRequests) {
  OwnPool pool;
  struct Live {
    void* block;
    size_t size;
    uint8_t tag;
  };
  std::vector<Live> live;
  CRandom random(20240611);
  auto randomSize = [&] {
    uint32_t kind = random.Next() % 100;
    if (kind < 75) return size_t{1} + random.Next() % 256;
    if (kind < 97) return size_t{257} + random.Next() % 3840;
    return size_t{4097} + random.Next() % 60000;
  };
  for (int step = 1; step <= 30000; ++step) {
    uint32_t action = random.Next() % 10;
    if (live.empty() || action < 5) {
      size_t size = randomSize();
      void* block = PoolAllocBlock(pool, size, 0);
      ASSERT_NE(block, nullptr);
      // The tag is the step number cut to 8 bits, so blocks made close together carry different
      // patterns.
      Live entry{block, size, static_cast<uint8_t>(step)};
      Fill(block, size, entry.tag);
      live.push_back(entry);
    } else {
      size_t index = random.Next() % live.size();
      Live& entry = live[index];
      ASSERT_TRUE(Holds(entry.block, entry.size, entry.tag)) << "step " << step;
      if (action < 9) {
        ASSERT_EQ(PoolFreeBlock(entry.block), 1);
        // The entry is overwritten with the last one and the vector shrinks by one, so removal
        // takes constant time; order does not matter because picks are random.
        entry = live.back();
        live.pop_back();
      } else {
        size_t size = randomSize();
        void* resized = PoolResizeBlock(entry.block, size, 0);
        ASSERT_NE(resized, nullptr);
        ASSERT_TRUE(Holds(resized, std::min(size, entry.size), entry.tag));
        entry = {resized, size, static_cast<uint8_t>(step)};
        Fill(resized, size, entry.tag);
      }
    }
    // Every 2500 steps the walk must reach kHeapEnd, count exactly as many in-use blocks as are
    // live, and find each live block in use with at least its requested size.
    if (step % 2500 == 0) {
      ASSERT_EQ(PoolCheck(pool), kHeapOk) << "step " << step;
      int status;
      std::vector<PoolHeapEntry> blocks = Walk(pool, &status);
      ASSERT_EQ(status, kHeapEnd);
      size_t inUse = std::count_if(blocks.begin(), blocks.end(), [](const PoolHeapEntry& e) { return e.inUse; });
      EXPECT_EQ(inUse, live.size());
      for (const Live& entry : live) {
        auto found = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const PoolHeapEntry& e) { return e.pointer == entry.block; });
        ASSERT_NE(found, blocks.end());
        EXPECT_TRUE(found->inUse);
        EXPECT_GE(found->size, entry.size);
      }
    }
  }
  for (const Live& entry : live) ASSERT_EQ(PoolFreeBlock(entry.block), 1);
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
  // After every block is freed and the pages released, the walk may still list entries, but none
  // of them may be in use.
  PoolReleasePages(pool);
  int status;
  for (const PoolHeapEntry& entry : Walk(pool, &status)) EXPECT_FALSE(entry.inUse);
  EXPECT_EQ(status, kHeapEnd);
}

// Each case corrupts a fresh pool. The recorder is created after the corruption, so only the code
// from the check is seen, and the check must report exactly one error code.
TEST(PooledAllocator, HeapCheckReportsCorruption) {
  struct Case {
    const char* what;
    int error;
    void (*corrupt)(Pool* pool);
  };
  const Case cases[] = {
      {"medium header overwritten", kMemBadBlock,
       [](Pool* pool) {
         auto* block = static_cast<uint8_t*>(PoolAllocBlock(pool, 600, 0));
         block[-2] = 0x03;  // size 0, in use
         block[-1] = 0x00;
       }},
      {"medium free block's backward link overwritten", kMemBadFreeBlock,
       [](Pool* pool) {
         PoolAllocBlock(pool, 600, 0);
         auto* freed = static_cast<uint8_t*>(PoolAllocBlock(pool, 600, 0));
         PoolAllocBlock(pool, 600, 0);
         PoolFreeBlock(freed);
         // Flips one bit in the first word of the freed medium block, which is where the case name
         // puts its backward link.
         freed[0] ^= 0x10;
       }},
      {"small free list loops", kMemBadFreeBlock,
       [](Pool* pool) {
         void* first = PoolAllocBlock(pool, 40, 0);
         void* second = PoolAllocBlock(pool, 40, 0);
         PoolFreeBlock(first);
         PoolFreeBlock(second);                       // the list: second, first
         std::memcpy(first, &second, sizeof second);  // first points back at second
       }},
      {"small class byte overwritten", kMemBadBlock,
       [](Pool* pool) {
         auto* block = static_cast<uint8_t*>(PoolAllocBlock(pool, 40, 0));
         block[-1] = 0x7F;
       }},
  };
  for (const Case& c : cases) {
    OwnPool pool;
    c.corrupt(pool);
    RecordedErrors errors;
    EXPECT_EQ(PoolCheck(pool), kHeapBadNode) << c.what;
    EXPECT_EQ(errors.Codes(), std::vector<int>{c.error}) << c.what;
    PoolHeapEntry entry;
    int status;
    // The walk of a corrupted pool may stop at the bad node or still reach the end; either result
    // is accepted, as long as it does not crash.
    while ((status = PoolWalk(pool, &entry)) == kHeapOk) {
    }
    EXPECT_TRUE(status == kHeapEnd || status == kHeapBadNode) << c.what;
  }
}

TEST(PooledAllocator, HeapWalkVisitsEveryBlockAndRefusesStrangers) {
  // A pool with a fixed size of 24 and 10 blocks made up front, so PoolAllocFixed has blocks
  // ready.
  OwnPool pool(24, 10, 0);
  void* medium = PoolAllocBlock(pool, 1000, 0);
  void* fixed = PoolAllocFixed(pool);
  void* large = PoolAllocBlock(pool, 10000, 0);
  void* small = PoolAllocBlock(pool, 10, 0);
  void* freed = PoolAllocBlock(pool, 10, 0);
  PoolFreeBlock(freed);
  ASSERT_EQ(PoolBlockSize(fixed), 24u);
  int status;
  std::vector<PoolHeapEntry> blocks = Walk(pool, &status);
  EXPECT_EQ(status, kHeapEnd);
  auto inUse = [&](void* pointer) {
    for (const PoolHeapEntry& e : blocks)
      if (e.pointer == pointer) return e.inUse ? 1 : 0;
    return -1;
  };
  EXPECT_EQ(inUse(medium), 1);
  EXPECT_EQ(inUse(fixed), 1);
  EXPECT_EQ(inUse(large), 1);
  EXPECT_EQ(inUse(small), 1);
  EXPECT_EQ(inUse(freed), 0);
  // Kinds in order: medium pages, fixed, large, small.
  EXPECT_EQ(blocks.front().pointer, medium);
  // A freed small block is still visited, marked not in use, and since small pages come last it is
  // the final entry.
  EXPECT_EQ(blocks.back().pointer, freed);

  RecordedErrors errors;
  int local = 0;
  // Starting a walk from a pointer outside the pool, or from one inside a block, gives kHeapBadPtr
  // and a kMemBadPointer report.
  PoolHeapEntry stranger{&local, 0, false};
  EXPECT_EQ(PoolWalk(pool, &stranger), kHeapBadPtr);
  PoolHeapEntry inside{static_cast<char*>(medium) + 16, 0, false};
  EXPECT_EQ(PoolWalk(pool, &inside), kHeapBadPtr);
  EXPECT_EQ(errors.Codes(), (std::vector<int>{kMemBadPointer, kMemBadPointer}));
  // A null pool counts as an empty heap for both the walk and the check.
  EXPECT_EQ(PoolWalk(nullptr, &stranger), kHeapEmpty);
  EXPECT_EQ(PoolCheck(nullptr), kHeapEmpty);
}

TEST(PooledAllocator, ManyThreadsAllocateAndFreeAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kSteps = 20000;
  std::mutex exchangeMutex;
  std::vector<std::pair<void*, size_t>> exchange;  // blocks handed to another thread to free
  std::atomic<int> failures{0};
  Pool* pool = PoolInitDefault();
  std::vector<CRandom> randoms;  // seeded here: seeding moves a state the whole process shares
  for (int id = 0; id < kThreads; ++id) randoms.emplace_back(1000 + id);
  auto work = [&](int id) {
    CRandom& random = randoms[id];
    std::vector<std::pair<void*, size_t>> mine;
    for (int step = 0; step < kSteps; ++step) {
      // An action of 0–3 allocates, 4–6 frees the thread's last block, and 7 hands that block to
      // the shared exchange so another thread frees it.
      uint32_t action = random.Next() % 8;
      if (mine.empty() || action < 4) {
        uint32_t kind = random.Next() % 100;
        // 80% small, 18% medium and 2% a fixed large size of 5000.
        size_t size = kind < 80 ? 1 + random.Next() % 256 : kind < 98 ? 257 + random.Next() % 3800 : 5000;
        void* block = PoolNewBlock(size, 0, pool);
        if (!block) {
          ++failures;
          continue;
        }
        // The tag is the size cut to 8 bits, so any thread can check a block from the (pointer,
        // size) pair alone.
        Fill(block, size, static_cast<uint8_t>(size));
        mine.emplace_back(block, size);
      } else {
        auto [block, size] = mine.back();
        mine.pop_back();
        if (!Holds(block, size, static_cast<uint8_t>(size))) ++failures;
        if (action == 7) {
          std::lock_guard<std::mutex> lock(exchangeMutex);
          exchange.emplace_back(block, size);
        } else if (PoolFreeBlock(block) != 1) {
          ++failures;
        }
      }
      // Every 64 steps a thread takes one block from the exchange, often one that another thread
      // allocated, checks it and frees it, which tests freeing across threads.
      if (step % 64 == 0) {
        std::pair<void*, size_t> other{nullptr, 0};
        {
          std::lock_guard<std::mutex> lock(exchangeMutex);
          if (!exchange.empty()) {
            other = exchange.back();
            exchange.pop_back();
          }
        }
        if (other.first &&
            (!Holds(other.first, other.second, static_cast<uint8_t>(other.second)) || PoolFreeBlock(other.first) != 1))
          ++failures;
      }
    }
    for (auto [block, size] : mine)
      if (!Holds(block, size, static_cast<uint8_t>(size)) || PoolFreeBlock(block) != 1) ++failures;
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
  for (std::thread& thread : threads) thread.join();
  // Blocks still in the exchange after all threads join are freed here, so nothing is left in use
  // for the final check.
  for (auto [block, size] : exchange) EXPECT_EQ(PoolFreeBlock(block), 1);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(PoolHeapCheck(), kHeapOk);
}

TEST(PooledAllocator, OutOfMemoryOffersRetryAndCeilingRefuses) {
  OwnPool pool;
  {
    RecordedErrors errors;
    errors.QueueAnswer(1);  // retry once, then give up
    // 2^50 bytes cannot be had. The first answer, 1, asks for a retry, and the second report gets
    // 0, so there are exactly two reports.
    EXPECT_EQ(PoolAllocBlock(pool, size_t{1} << 50, 0), nullptr);
    EXPECT_EQ(errors.Codes(), (std::vector<int>{kMemOutOfMemory, kMemOutOfMemory}));
  }
  {
    RecordedErrors errors;  // always Retry, as a box with nobody to answer it does
    for (int i = 0; i < 20; ++i) errors.QueueAnswer(1);
    EXPECT_EQ(PoolAllocBlock(pool, size_t{1} << 50, 0), nullptr);
    // Even with 20 retries queued, the allocator stops after 8 reports and returns null.
    EXPECT_EQ(errors.Codes(), std::vector<int>(8, kMemOutOfMemory));
  }
  {
    RecordedErrors errors;
    // A size near SIZE_MAX is refused at once with kMemBlockTooBig and is not retried.
    EXPECT_EQ(PoolAllocBlock(pool, SIZE_MAX - 100, 0), nullptr);
    EXPECT_EQ(errors.Codes(), std::vector<int>{kMemBlockTooBig});
  }
  {
    RecordedErrors errors;
    // The ceiling is 64 KB above what the pool holds now, so it decides which new page or run
    // still fits.
    PoolSetCeiling(pool, PoolBytesInUse(pool) + 0x10000);
    EXPECT_NE(PoolAllocBlock(pool, 100, 0), nullptr);   // one small page fits under the ceiling
    EXPECT_EQ(PoolAllocBlock(pool, 2000, 0), nullptr);  // a medium page would pass it
    EXPECT_EQ(PoolAllocBlock(pool, 9000, 0), nullptr);  // and so would a run
    EXPECT_EQ(errors.Codes(), (std::vector<int>{kMemExceededCeiling, kMemExceededCeiling}));
  }
  {
    RecordedErrors errors;
    alignas(16) unsigned char notAPool[256] = {};
    // A zeroed buffer is not taken as a pool: the request fails with kMemBadMemPool.
    EXPECT_EQ(PoolAllocBlock(reinterpret_cast<Pool*>(notAPool), 10, 0), nullptr);
    EXPECT_EQ(errors.Codes(), std::vector<int>{kMemBadMemPool});
  }
}

namespace {
// Collects the size passed to each compaction callback call, so the test can count the calls and
// check their sizes.
std::vector<size_t> g_compactionCalls;
void RecordCompaction(Pool*, size_t size) { g_compactionCalls.push_back(size); }
}  // namespace

TEST(PooledAllocator, EmptyPagesAreKeptUpToTheRetainThreshold) {
  OwnPool pool;
  g_compactionCalls.clear();
  PoolSetCompactionCallback(pool, RecordCompaction);
  std::vector<void*> blocks;
  for (int i = 0; i < 150; ++i) blocks.push_back(PoolAllocBlock(pool, 4000, 0));  // 4 a page: 38 pages
  EXPECT_EQ(g_compactionCalls.size(), 38u);                                       // asked before each new page
  EXPECT_EQ(g_compactionCalls.front(), 4000u);
  size_t full = PoolBytesInUse(pool);
  for (void* block : blocks) PoolFreeBlock(block);
  size_t kept = PoolBytesInUse(pool);
  EXPECT_LT(kept, full);
  EXPECT_GE(kept, size_t{0x40000});  // up to 256 KB of empty pages stay for reuse
  EXPECT_LT(kept, size_t{0x40000} + 16384);
  PoolFreeBlock(PoolAllocBlock(pool, 20000, 0));  // its run of 20480 bytes is kept too
  EXPECT_EQ(PoolBytesInUse(pool), kept + 20480);
  g_compactionCalls.clear();
  // The release returns the bytes it gave back: all the kept pages but one 4096-byte page that
  // stays, plus the 20480-byte run.
  EXPECT_EQ(PoolReleasePages(pool), kept - 4096 + 20480);
  EXPECT_EQ(PoolBytesInUse(pool), 4096u);
  EXPECT_EQ(g_compactionCalls, std::vector<size_t>{0xFFFF});
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
}

// Large blocks made and dropped over and over come from the kept runs of those freed before,
// without a call to the system once the runs exist; the kept runs go back to the system only
// past their high-water mark, many at once, and a block in a reused run still holds its bytes.
TEST(PooledAllocator, LargeBlocksReuseKeptRunsWithoutCallingTheSystem) {
  OwnPool pool;
  std::vector<void*> blocks;
  blocks.reserve(100);
  // The sizes run from 5000 to 63999: i = 1 gives 5000 + 1931 = 6931.
  auto sizeOf = [](size_t i) { return 5000 + i * 1931 % 59000; };
  // With backwards set, the sizes come in reverse order, so freed runs are reused for other sizes
  // than the ones they were made for.
  auto makeAndDrop = [&](size_t count, bool backwards) {
    for (size_t i = 0; i < count; ++i) {
      size_t size = sizeOf(backwards ? count - 1 - i : i);
      blocks.push_back(PoolAllocBlock(pool, size, 0));
      Fill(blocks.back(), size, static_cast<uint8_t>(i));
    }
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(Holds(blocks[i], sizeOf(backwards ? count - 1 - i : i), uint8_t(i)));
    for (void* block : blocks) PoolFreeBlock(block);
    blocks.clear();
  };
  makeAndDrop(40, false);  // the runs are made
  makeAndDrop(40, true);   // and may grow once
  // Counted after two warm-up rounds, so the runs already exist and later rounds must not call the
  // system at all.
  const size_t calls = platform::MemorySystemCalls();
  for (int round = 0; round < 6; ++round) makeAndDrop(40, round % 2 == 0);
  EXPECT_EQ(platform::MemorySystemCalls(), calls);
  EXPECT_EQ(PoolCheck(pool), kHeapOk);

  for (int i = 0; i < 100; ++i) blocks.push_back(PoolAllocBlock(pool, 60000, 0));  // 6 MB of runs
  const size_t full = PoolBytesInUse(pool);
  int freesThatCalled = 0;
  for (void* block : blocks) {
    const size_t before = platform::MemorySystemCalls();
    PoolFreeBlock(block);
    freesThatCalled += platform::MemorySystemCalls() != before;
  }
  EXPECT_EQ(freesThatCalled, 1);                         // past 4 MB kept, down to 2 MB at once
  EXPECT_LT(PoolBytesInUse(pool), full - 2 * 0x100000);  // so some 2 MB went back
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
}

// A pool told that the process is ending keeps what its release rules would give back (empty
// medium pages past the retain threshold, runs past the kept runs' mark, a run too big to
// keep) and calls the system no more; an explicit release still gives everything back.
TEST(PooledAllocator, PoolHeldToExitGivesNothingBackUntilAskedTo) {
  // With the pool held to exit, no free may call the system or lower the bytes in use, even for
  // blocks the normal rules would give back.
  OwnPool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(PoolAllocBlock(pool, 3000, 0));   // 600 KB of medium pages
  for (int i = 0; i < 100; ++i) blocks.push_back(PoolAllocBlock(pool, 60000, 0));  // 6 MB of runs
  blocks.push_back(PoolAllocBlock(pool, 5 << 20, 0));                              // one run never kept
  ASSERT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
  PoolHoldMemoryToExit(pool);
  PoolHoldMemoryToExit(nullptr);  // ignored
  const size_t full = PoolBytesInUse(pool);
  const size_t calls = platform::MemorySystemCalls();
  for (void* block : blocks) EXPECT_EQ(PoolFreeBlock(block), 1);
  EXPECT_EQ(platform::MemorySystemCalls(), calls);
  EXPECT_EQ(PoolBytesInUse(pool), full);
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
  // Everything but the one 4096-byte page that stays goes back on an explicit release.
  EXPECT_EQ(PoolReleasePages(pool), full - 4096);
  EXPECT_EQ(PoolBytesInUse(pool), 4096u);
}

TEST(PooledAllocator, FixedSizeBlocksAndZeroFill) {
  OwnPool fixed(20, 5, 0);  // rounded to 24
  void* a = PoolAllocFixed(fixed);
  void* b = PoolAllocFixed(fixed);
  ASSERT_TRUE(a && b && a != b);
  EXPECT_EQ(PoolBlockSize(a), 24u);
  PoolFreeBlock(a);
  // A freed fixed block is the first one handed out again.
  EXPECT_EQ(PoolAllocFixed(fixed), a);
  {
    RecordedErrors errors;
    // A fixed size of 20000 is refused with kMemBlockTooBig and the call returns 0. The temporary
    // pool is destroyed at the end of the statement.
    EXPECT_EQ(PoolSetFixedBlockSize(OwnPool().get(), 20000), 0);
    EXPECT_EQ(errors.Codes(), std::vector<int>{kMemBlockTooBig});
  }

  OwnPool zeroed(0, 0, kPoolZeroFill);
  for (size_t size : {size_t{40}, size_t{900}, size_t{20000}}) {  // the run of a freed large block is reused
    void* block = PoolAllocBlock(zeroed, size, 0);
    // Filling with nonzero bytes first means a block reused without zeroing would fail the check
    // below.
    std::memset(block, 0xAB, size);
    PoolFreeBlock(block);
    auto* again = static_cast<uint8_t*>(PoolAllocBlock(zeroed, size, 0));
    // The same address is required, so the zeroing is proven on a block that was reused, not
    // freshly taken.
    EXPECT_EQ(again, block);
    EXPECT_TRUE(std::all_of(again, again + size, [](uint8_t v) { return v == 0; })) << size;
  }
  auto* cleared = static_cast<uint8_t*>(PoolCalloc(10, 30));
  EXPECT_TRUE(std::all_of(cleared, cleared + 300, [](uint8_t v) { return v == 0; }));
  PoolFree(cleared);
  EXPECT_EQ(PoolCalloc(SIZE_MAX / 2, 3), nullptr);  // count x size overflows
}

// The default pool's small blocks pass through a cache per thread: a block freed into it is
// still refused a second time, by its own thread or another, and is no block in use; blocks
// held in one thread's cache keep the heap check whole while another thread looks; a thread
// that ends gives its cache back.
TEST(PooledAllocator, ThreadCachesOfTheDefaultPoolKeepItsChecks) {
  Pool* pool = PoolInitDefault();
  RecordedErrors errors;
  void* block = PoolNewBlock(40, 0, nullptr);
  ASSERT_EQ(PoolFreeBlock(block), 1);
  // The freed block sits in this thread's cache, yet a second free is still refused, and so is a
  // free from another thread.
  EXPECT_EQ(PoolFreeBlock(block), 0);
  std::thread([&] { EXPECT_EQ(PoolFreeBlock(block), 0); }).join();
  EXPECT_FALSE(PoolOwnsBlock(block));
  EXPECT_EQ(PoolBlockSize(block), SIZE_MAX);
  EXPECT_EQ(PoolResizeBlock(block, 80, 0), nullptr);
  EXPECT_EQ(errors.Codes(), std::vector<int>(4, kMemBadPointer));
  EXPECT_EQ(PoolNewBlock(40, 0, nullptr), block);  // the freed block comes back first
  EXPECT_EQ(PoolFreeBlock(block), 1);

  std::mutex mutex;
  std::condition_variable changed;
  int stage = 0;
  std::vector<void*> kept;
  // The other thread makes 300 small blocks, frees the even ones into its own cache and keeps the
  // odd ones. It then signals stage 1 and waits for stage 2, so its cache stays full while the
  // main thread checks the heap.
  std::thread other([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) blocks.push_back(PoolNewBlock(1 + i % 200, 0, nullptr));
    for (size_t i = 0; i < blocks.size(); i += 2) EXPECT_EQ(PoolFreeBlock(blocks[i]), 1);
    for (size_t i = 1; i < blocks.size(); i += 2) kept.push_back(blocks[i]);
    std::unique_lock<std::mutex> lock(mutex);
    stage = 1;
    changed.notify_all();
    changed.wait(lock, [&] { return stage == 2; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return stage == 1; });
  }
  // The other thread's cache holds blocks: the check and the walk still agree with the pages.
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
  int status;
  std::vector<PoolHeapEntry> blocks = Walk(pool, &status);
  EXPECT_EQ(status, kHeapEnd);
  for (void* held : kept)
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                            [&](const PoolHeapEntry& e) { return e.pointer == held && e.inUse; }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    stage = 2;
    changed.notify_all();
  }
  // Once the thread ends, its cache goes back to the pool; the kept blocks are then freed here,
  // from a different thread than the one that made them.
  other.join();
  for (void* held : kept) EXPECT_EQ(PoolFreeBlock(held), 1);
  EXPECT_EQ(PoolCheck(pool), kHeapOk);
  // The check, the walk and the frees in between add no reports beyond the earlier four.
  EXPECT_EQ(errors.Codes().size(), 4u);
}

TEST(PooledAllocator, DefaultHeapFunctions) {
  void* block = PoolMalloc(100);
  size_t used1 = 0, used2 = 0;
  // Both outputs must report the same positive number of bytes while a block is live.
  PoolHeapUsed(&used1, &used2);
  EXPECT_GT(used1, 0u);
  EXPECT_EQ(used1, used2);
  EXPECT_EQ(PoolHeapCheck(), kHeapOk);
  EXPECT_EQ(PoolHeapMin(), 0);
  PoolHeapEntry entry;
  EXPECT_EQ(PoolHeapWalk(&entry), kHeapOk);
  PoolFree(block);
  PoolFree(nullptr);
}

// ---- Error reporting ----

TEST(PooledAllocatorErrors, DefaultHandlerShowsItsBoxes) {
  // The recorder captures message boxes and answers them from its queue, so no real box is shown.
  testing_support::BoxRecorder boxes;
  struct Case {
    int code;
    const char* text;
  };
  // Each code maps to its own box text. Code 1 and the codes above 15 all give the internal-error
  // text.
  const Case cases[] = {
      {3, "MEM_BLOCK_TOO_BIG"},    {4, "MEM_ALLOC_ZERO"},      {5, "MEM_RESIZE_FAILED"},   {6, "MEM_LOCK_ERROR"},
      {7, "MEM_EXCEEDED_CEILING"}, {8, "MEM_TOO_MANY_PAGES"},  {9, "MEM_TOO_MANY_TASKS"},  {10, "MEM_BAD_MEM_POOL"},
      {11, "MEM_BAD_BLOCK"},       {12, "MEM_BAD_FREE_BLOCK"}, {13, "MEM_BAD_HANDLE"},     {14, "MEM_BAD_POINTER"},
      {15, "MEM_WRONG_TASK"},      {1, "MEM_INTERNAL_ERROR"},  {16, "MEM_INTERNAL_ERROR"}, {17, "MEM_INTERNAL_ERROR"},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    boxes.QueueAnswer(platform::kAnswerOk);
    // When a box is answered Ok, the report returns 0, which means go on.
    EXPECT_EQ(PoolReportError(nullptr, c.code), 0) << c.code;
    ASSERT_EQ(boxes.Count(), 1u);
    const platform::MessageBoxCall& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Dorvane Library");
    EXPECT_EQ(box.flags, platform::kBoxOkCancel | platform::kBoxIconError | platform::kBoxDefaultButton2 |
                             platform::kBoxTaskModal);
  }

  boxes.Clear();
  boxes.QueueAnswer(platform::kAnswerRetry);
  boxes.QueueAnswer(platform::kAnswerIgnore);
  // On the out-of-memory box, which offers Abort, Retry and Ignore, Retry makes the report return
  // 1 and Ignore makes it return 0.
  EXPECT_EQ(PoolReportError(nullptr, kMemOutOfMemory), 1);
  EXPECT_EQ(PoolReportError(nullptr, kMemOutOfMemory), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Out of memory.  Please free some memory, then choose retry.");
  EXPECT_EQ(boxes.Boxes()[0].flags & platform::kBoxButtonsMask, platform::kBoxAbortRetryIgnore);

  // A box that could not be shown is tried again system-modal.
  boxes.Clear();
  // An answer of 0 stands for a box that could not be shown; the report then shows it a second
  // time, system-modal.
  boxes.QueueAnswer(0);
  boxes.QueueAnswer(platform::kAnswerOk);
  EXPECT_EQ(PoolReportError(nullptr, kMemBadBlock), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_TRUE(boxes.Boxes()[1].flags & platform::kBoxSystemModal);

  // A pool created with the refused flag still works; the flag is reported.
  boxes.Clear();
  boxes.QueueAnswer(platform::kAnswerOk);
  // Making this pool shows one internal-error box, yet the pool is still created and serves
  // requests.
  OwnPool refused(0, 0, kPoolRefusedFlag);
  ASSERT_NE(refused.get(), nullptr);
  EXPECT_NE(PoolAllocBlock(refused, 10, 0), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "MEM_INTERNAL_ERROR");
}

TEST(PooledAllocatorErrors, CancelAndAbortEndTheProcess) {
  testing_support::BoxRecorder boxes;
  boxes.QueueAnswer(platform::kAnswerCancel);
  // Cancel or Abort ends the process with exit code 3.
  EXPECT_EQ(testing_support::ExitCodeOf([] { PoolReportError(nullptr, kMemBadPointer); }), 3);
  boxes.QueueAnswer(platform::kAnswerAbort);
  EXPECT_EQ(testing_support::ExitCodeOf([] { PoolReportError(nullptr, kMemOutOfMemory); }), 3);
  // Unanswered, the default button of the pointer box is Cancel.
  EXPECT_EQ(testing_support::ExitCodeOf([] { PoolFreeBlock(reinterpret_cast<void*>(0x1234)); }), 3);
}

namespace {
int g_reentries = 0;
// This handler reports again from inside itself. The allocator lets it in twice, then stops the
// loop with a single box about the recursion.
int ReenteringHandler(const void* pointer, int code) {
  ++g_reentries;
  return PoolReportError(pointer, code);
}
int AnswerRetry(const void*, int) { return 1; }
}  // namespace

TEST(PooledAllocatorErrors, HandlerThatReentersItselfIsStopped) {
  testing_support::BoxRecorder boxes;
  // exchange keeps the previous handler so it can be put back at the end of the test.
  PoolErrorHandler previous = g_poolErrorHandler.exchange(ReenteringHandler);
  g_reentries = 0;
  EXPECT_EQ(PoolReportError(nullptr, kMemBadBlock), 0);
  EXPECT_EQ(g_reentries, 2);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "\n\rDorvane error handler recursively re-entered.\n\r");

  // A handler that cannot be code is replaced by the default one.
  g_poolErrorHandler.store(reinterpret_cast<PoolErrorHandler>(uintptr_t{0x1000}));
  boxes.Clear();
  boxes.QueueAnswer(platform::kAnswerOk);
  EXPECT_EQ(PoolReportError(nullptr, kMemBadBlock), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  // After an invalid handler is met, the global slot holds the default handler.
  EXPECT_EQ(g_poolErrorHandler.load(), &PoolDefaultErrorHandler);

  g_poolErrorHandler.store(AnswerRetry);
  // With this handler installed, the report passes on its answer of 1 (retry).
  EXPECT_EQ(PoolReportError(nullptr, kMemOutOfMemory), 1);
  g_poolErrorHandler.store(previous);
}
