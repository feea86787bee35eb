#pragma once
// The totems that came to stand, noted as their last tile grows so that the battle's frame
// trace can list them under the frame: the spell and the cell of the column's foot. The note is
// bounded; whoever reads it empties it.

#include <cstddef>
#include <vector>

struct CTotemNote {
  int spell = 0;
  int x = 0, y = 0, level = 0;
};

inline constexpr std::size_t kTotemNotesMax = 64;

void NoteTotemStanding(const CTotemNote& note);
// Hands over the totems noted since the last call and forgets them.
std::vector<CTotemNote> TakeTotemNotes();
