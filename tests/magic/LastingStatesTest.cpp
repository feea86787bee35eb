// Every lasting state a spell leaves on a creature, cast through its real effect in a battle
// played frame by frame: it comes on at its first delivery, lasts what the spell gives for
// that creature from there, ends, and the creature then walks where its player sends it.
#include <gtest/gtest.h>

#include "CastBattle.h"
#include "creatures/SpellDefinition.h"

namespace magic_test {
namespace {

constexpr int kHero = 5;  // magic resistance 45
constexpr int kEarthBind = 44;

using LastingStates = CastBattle;

// Earth Bind cast at a Hero of resistance 45 holds it to the ground for 4000 / 45 = 88
// frames from the frame its effect first delivers the bind (after the spell's flight); the
// effect stays on the Hero meanwhile, without binding it anew; then the bind is over, the
// effect is gone, and the Hero walks when ordered.
TEST_F(LastingStates, EarthBindOnAHeroEndsItsTimeAfterItsDeliveryAndTheHeroWalks) {
  Arrange(866);
  const int hero = Place(kHero, 1, 15, 10);
  SeenByAll(hero);
  CCreature& h = C(hero);
  ASSERT_EQ(h.magicResistance, 45);
  ASSERT_TRUE(MayCast(kEarthBind, wizard, hero, 0, 0));
  Cast(kEarthBind, wizard, hero, 0, 0);
  ASSERT_TRUE(FramesUntil(100, [&] { return h.earthBind > 0; })) << "the bind never came";
  const int delivered = frame;
  const int lasts = SpellLastsOn(kEarthBind, 45);
  EXPECT_EQ(lasts, 88);
  EXPECT_EQ(h.earthBind, lasts);
  EXPECT_GT(delivered, 1) << "the spell flies to the Hero first";
  ASSERT_TRUE(FramesUntil(1200, [&] { return h.earthBind == 0; })) << "still bound at frame " << frame;
  EXPECT_EQ(frame - delivered, lasts);
  EXPECT_EQ(h.orderState.earthBound, 0);
  EXPECT_TRUE(FramesUntil(40, [&] { return ActiveEffects() == 0; })) << "the bind's effect stays";
  EXPECT_TRUE(Walks(hero, 20, 10, 100)) << "the Hero does not walk";
}

}  // namespace
}  // namespace magic_test
