#pragma once
// The creature types of the forged data that the creature tests field by name.

namespace creature_test {

constexpr int kBrownie = 1;  // 1 x 1, walks, no missile
constexpr int kCentaur = 2;  // shoots
constexpr int kGriffin = 4;  // flies
constexpr int kPoisoner = 16;
constexpr int kDragon = 18;  // 2 x 2, flies
constexpr int kTroll = 21;   // 2 x 2, walks
constexpr int kStatic = 22;
constexpr int kUnseen = 27;

// Types by their size, for the tests of the cells a creature takes.
constexpr int kSmall = kBrownie;  // 1 x 1, one level
constexpr int kTall = 5;          // 1 x 1, two levels
constexpr int kLarge = kDragon;   // 2 x 2, three levels

}  // namespace creature_test
