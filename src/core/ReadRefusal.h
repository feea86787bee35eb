#pragma once
// Why a reader refused its input: a binary block has no key names of its own, so the part
// that finds a number out of range notes what it was, and the one that knows the file's name
// tells it together with that name. Main thread only.

#include <cstdint>
#include <string>

// Notes that the value read for `what` lies outside [low, high].
void NoteRefusedValue(const std::string& what, int64_t value, int64_t low, int64_t high);
// The note since the last take ("" when none), cleared.
std::string TakeRefusal();
