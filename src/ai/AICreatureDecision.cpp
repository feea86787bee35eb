/*
 * Copies an order record field by field: the six head words, the mover's query one named field at
 * a time, then the nine place words.
 */
#include "ai/AICreatureDecision.h"

#include <algorithm>
#include <iterator>

void CopyOrderRecord(CAIOrderRecord& to, const CAIOrderRecord& from) {
  std::copy(std::begin(from.head), std::end(from.head), std::begin(to.head));
  // Only these seven query fields are copied, so any other field of the destination's query keeps
  // its old value.
  to.query.height = from.query.height;
  to.query.size = from.query.size;
  to.query.airborne = from.query.airborne;
  to.query.movementKind = from.query.movementKind;
  to.query.deepWater = from.query.deepWater;
  to.query.typeIndex = from.query.typeIndex;
  to.query.flying = from.query.flying;
  std::copy(std::begin(from.place), std::end(from.place), std::begin(to.place));
}
