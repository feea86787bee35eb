/*
 * Holds the latest refusal in one file-local string: each note replaces the last, and taking it
 * leaves it empty.
 */
#include "core/ReadRefusal.h"

#include <utility>

namespace {
std::string g_refusal;
}  // namespace

void NoteRefusedValue(const std::string& what, int64_t value, int64_t low, int64_t high) {
  g_refusal = what + " is " + std::to_string(value) + ": it must lie within " + std::to_string(low) + " to " +
              std::to_string(high);
}

std::string TakeRefusal() { return std::exchange(g_refusal, std::string()); }
