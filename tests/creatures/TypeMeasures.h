#pragma once
// What a creature type's record takes from its animation set: the pace of each of its steps,
// its attack times and its top speed, compared field by field.

#include <gtest/gtest.h>

#include "creatures/CreatureType.h"

namespace creature_test {

inline void ExpectSameMeasures(const CCreatureType& again, const CCreatureType& first) {
  EXPECT_EQ(again.maxSpeed, first.maxSpeed);
  EXPECT_EQ(again.attackDuration, first.attackDuration);
  EXPECT_EQ(again.rangedAttackDuration, first.rangedAttackDuration);
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(again.walkAdvanceStraight[j], first.walkAdvanceStraight[j]) << j;
    EXPECT_EQ(again.walkAdvanceDiagonal[j], first.walkAdvanceDiagonal[j]) << j;
    EXPECT_EQ(again.flyAdvanceStraight[j], first.flyAdvanceStraight[j]) << j;
    EXPECT_EQ(again.flyAdvanceDiagonal[j], first.flyAdvanceDiagonal[j]) << j;
  }
}

}  // namespace creature_test
