/*
 * Tallies delivered casts in a fixed table indexed by creature slot and spell. NoteSpellDelivered
 * increments a cell, SpellDeliveries reads it masked to a non-negative int, and
 * ResetSpellDeliveries zeroes the whole table.
 */
#include "magic/SpellDeliveries.h"

#include <algorithm>
#include <cstdint>

#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"

namespace {

uint32_t g_deliveries[kCreatureCapacity][kSpellCount] = {};

bool Counted(int caster, int spell) {
  return caster >= 0 && caster < kCreatureCapacity && spell >= 0 && spell < kSpellCount;
}

}  // namespace

void NoteSpellDelivered(int caster, int spell) {
  if (Counted(caster, spell)) ++g_deliveries[caster][spell];
}

int SpellDeliveries(int caster, int spell) {
  // Only a change tells anything, so a count that wraps round still does.
  return Counted(caster, spell) ? static_cast<int>(g_deliveries[caster][spell] & 0x7fffffffu) : 0;
}

void ResetSpellDeliveries() {
  for (auto& row : g_deliveries) std::fill(std::begin(row), std::end(row), 0u);
}
