// Feeds arbitrary text to the character screen's step costs (section STEPS_COSTS of its
// layout file: each group's increment, initial cost, linear and exponential components), then
// prices steps from every kind of attribute value. Whatever the numbers, an increment is at
// least 1 and every price and refund is a whole number within 0 and the int range, never an
// overflow or a cast out of range.
#include <climits>
#include <cstdint>

#include "GameDataFuzz.h"
#include "frontend/CharacterCosts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("character_costs", {"Interface"});
  fuzz::WriteInputAs({"Interface/costs.cfg"}, data, size);
  StepCosts costs;
  costs.Read("Interface/costs.cfg");
  for (int g = 0; g < kCostGroups; ++g) {
    const CostGroup group = static_cast<CostGroup>(g);
    fuzz::Expect(costs.groups[g].increment >= 1);
    for (int value : {INT_MIN, -1000, -1, 0, 1, 5, 99, 1000, 65536, INT_MAX - 1, INT_MAX}) {
      const int raise = costs.RaiseCost(group, value);
      const int refund = costs.Refund(group, value);
      fuzz::Expect(raise >= 0 && refund >= 0);
    }
  }
  return 0;
}
