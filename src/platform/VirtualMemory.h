#pragma once
// Memory taken straight from the system, below any allocator: reserved address space that is
// made usable (committed) piece by piece and handed back whole. The system here gives memory
// to a page when it is first touched, so reserved ranges are cut from large regions taken
// once and are usable as soon as they are reserved; callers still commit what they use.
// Decommitting gives the memory back at once, releasing soon after.

#include <cstddef>

namespace platform {

// Commits and decommits work in pages of this size.
constexpr size_t kSystemPageBytes = 4096;
// Reservations start at a multiple of this and are a multiple of it long.
constexpr size_t kReserveGranularity = 0x10000;

// Reserves `bytes` (rounded up to the granularity) of address space, aligned to the
// granularity, holding no memory yet. Null when the system refuses.
void* ReserveMemory(size_t bytes);

// Makes [address, address + bytes) of a reservation readable and writable; pages never
// committed before read as zero. Both ends must be page aligned. False when refused.
bool CommitMemory(void* address, size_t bytes);

// Gives the pages' contents back to the system; the range stays reserved, and reads as zero
// when committed again.
bool DecommitMemory(void* address, size_t bytes);

// Hands a whole reservation back (address and size as reserved); it must not be touched
// again. Its memory goes back to the system with other released ranges, once a megabyte of
// them has gathered (or at FlushReleasedMemory, or when a reservation needs the address
// space); its address space is kept for later reservations.
void ReleaseMemory(void* address, size_t bytes);

// Gives the memory of every released range back to the system now.
void FlushReleasedMemory();

// Keeps committed pages in physical memory. False when the system refuses (limits).
bool LockMemory(void* address, size_t bytes);

// How many calls this unit has made to the system so far (for measuring).
size_t MemorySystemCalls();

}  // namespace platform
