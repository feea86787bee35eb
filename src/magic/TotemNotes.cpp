/*
 * Gathers totem notes in a vector capped at kTotemNotesMax, silently dropping notes beyond the
 * cap. TakeTotemNotes swaps in an empty vector and returns the old contents.
 */
#include "magic/TotemNotes.h"

#include <utility>

namespace {

std::vector<CTotemNote> g_totemNotes;

}  // namespace

void NoteTotemStanding(const CTotemNote& note) {
  if (g_totemNotes.size() < kTotemNotesMax) g_totemNotes.push_back(note);
}

std::vector<CTotemNote> TakeTotemNotes() { return std::exchange(g_totemNotes, {}); }
