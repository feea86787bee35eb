#pragma once
// An object hung on a creature that counts what its holders ask of it.
#include "creatures/AttachedObject.h"

namespace testing_support {

struct CountingAttachedObject : CAttachedObject {
  void Release() override { ++released; }
  void TurnTo(int viewFacing) override {
    ++turns;
    facing = viewFacing;
  }
  int released = 0, turns = 0, facing = -1;
};

}  // namespace testing_support
