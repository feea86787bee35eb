/*
 * Builds the prototype table once, on its first read, from the type order below, and answers reads
 * of it with bounds checking.
 */
#include "ai/AIPrototypes.h"

#include <array>

#include "ai/AIManaReserveDecision.h"
#include "ai/AIScriptMoveDecision.h"
#include "ai/AISummonDecision.h"

// Candidates are tried in this order, so ids out of numeric order, such as 52 after 21, are tried
// at that point.
const int kAIPrototypeOrder[kAIPrototypeCount] = {
    5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 52, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 53, 54, 47, 48, 51, 57, 49, 50, 55, 56, 58, 59};

namespace {

// The prototype of a type of the table: the scripted creature decision, the group decisions,
// the summoning, the spell decisions and the mana reserve.
CAIDecision* PrototypeOf(int type) {
  if (type == kAICreatureDecisionType) return DecisionPrototype<CAIScriptMoveDecision>();
  if (type == kAISummonDecisionType) return DecisionPrototype<CAISummonDecision>();
  if (type == kAIManaReserveDecisionType) return DecisionPrototype<CAIManaReserveDecision>();
  if (type >= kAIFirstGroupDecisionType && type <= kAILastGroupDecisionType) return BuiltGroupPrototype(type);
  return BuiltSpellPrototype(type);
}

CAIDecision* const* Table() {
  static const std::array<CAIDecision*, kAIPrototypeCount + 1> table = [] {
    // Value-initialised, so the extra last slot stays null, as does the slot of any type no
    // builder answers.
    std::array<CAIDecision*, kAIPrototypeCount + 1> entries{};
    for (int i = 0; i < kAIPrototypeCount; ++i) entries[i] = PrototypeOf(kAIPrototypeOrder[i]);
    return entries;
  }();
  return table.data();
}

}  // namespace

CAIDecision* CAIPrototypeTable::operator[](int i) const {
  if (i < 0 || i >= kAIPrototypeCount) return nullptr;
  return Table()[i];
}
