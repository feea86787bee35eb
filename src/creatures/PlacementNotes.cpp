/*
 * Gathers placed creature slots in one bitset, which each take returns and clears.
 */
#include "creatures/PlacementNotes.h"

#include <utility>

namespace {
CPlacementNotes g_placementNotes;
}  // namespace

void NotePlacement(int slot) {
  // Slots outside the creature capacity are dropped.
  if (slot >= 0 && slot < kCreatureCapacity) g_placementNotes.set(static_cast<size_t>(slot));
}

CPlacementNotes TakePlacementNotes() { return std::exchange(g_placementNotes, {}); }
