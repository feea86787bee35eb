#pragma once
// The walks creatures start on their own from their homes, noted as they start so that the
// battle's frame trace can list them under the frame: the creature, its type, its home and
// where it walks from and to (cells). The note is bounded; whoever reads it empties it.

#include <cstddef>
#include <vector>

struct CWanderNote {
  int creature = -1;  // slot
  int type = 0;
  int homeX = 0, homeY = 0, homeLevel = 0;
  int fromX = 0, fromY = 0, fromLevel = 0;
  int toX = 0, toY = 0, toLevel = 0;
  int away = 0;  // the wrapped cell distance from home to where it goes
};

inline constexpr std::size_t kWanderNotesMax = 256;

void NoteWander(const CWanderNote& note);
// Hands over the walks noted since the last call and forgets them.
std::vector<CWanderNote> TakeWanderNotes();
