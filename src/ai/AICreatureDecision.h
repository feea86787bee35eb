#pragma once
// The decisions about one creature (types 1 to 5): fight, move, or carry out an order. Of
// these the controller makes only type 5, the scripted move; the table of prototypes holds no
// type 1-4, so the retreat (type 1) and the walk to a chosen place (type 4) are there for
// whoever builds them by hand.
//
// CAIOrderRecord is the location/order record the creature decisions and the route planner
// pass about: six words (the second the moving creature), the mover's query, and nine words
// whose first three are a cell.

#include <cstdint>

#include "ai/AIDecision.h"
#include "map/MoveQuery.h"

inline constexpr int kAIRetreatDecisionType = 1;
inline constexpr int kAIPlaceWalkDecisionType = 4;
inline constexpr int kAIScriptMoveDecisionType = kAICreatureDecisionType;

class CAICreatureDecision : public CAIDecision {
 public:
  using CAIDecision::CAIDecision;
};

template <class Derived>
class CAICreatureDecisionOf : public CAICreatureDecision {
 public:
  using CAICreatureDecision::CAICreatureDecision;
  CAIDecision* NewInstance() const override { return new (std::nothrow) Derived(); }
};

struct CAIOrderRecord {
  int32_t head[6] = {0, -1, 0, 0, 0, 0};
  CMoveQuery query;
  int32_t place[9] = {};
};

// Copies the record field by field, the query's fields among them.
void CopyOrderRecord(CAIOrderRecord& to, const CAIOrderRecord& from);
