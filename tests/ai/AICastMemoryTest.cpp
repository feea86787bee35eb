// The computer wizards' memory of their casts: how long a cast keeps its target or place from
// the same army's casts of the spell.
#include <gtest/gtest.h>

#include "AISpellScene.h"
#include "ai/AICastMemory.h"
#include "creatures/SpellDefinition.h"

namespace {

using ai_test::SpellScene;

class CastMemory : public SpellScene {
 protected:
  void TearDown() override {
    ForgetAICasts();
    SpellScene::TearDown();
  }
};

TEST_F(CastMemory, ALastingSpellKeepsItsTargetForItsDurationATotemItsPlaceAndOthersNothing) {
  CCreature& troop = Friend(20, 20);
  CCreature& other = Friend(24, 20);
  g_spellDefs[42].Duration = 400;
  RememberAICast(*wizard, 42, &troop, 20, 20, 0, 1000);
  EXPECT_TRUE(AICastLately(*wizard, 42, &troop, 20, 20, 0, 1000));
  EXPECT_TRUE(AICastLately(*wizard, 42, &troop, 20, 20, 0, 1399));
  EXPECT_FALSE(AICastLately(*wizard, 42, &troop, 20, 20, 0, 1400)) << "its effect would be over";
  EXPECT_FALSE(AICastLately(*wizard, 42, &other, 24, 20, 0, 1000)) << "another target";
  EXPECT_FALSE(AICastLately(*wizard, 85, &troop, 20, 20, 0, 1000)) << "another spell";
  EXPECT_FALSE(AICastLately(Enemy(30, 30), 42, &troop, 20, 20, 0, 1000)) << "another army";

  // A totem's place and the cells beside it; a missile at a creature leaves nothing.
  RememberAICast(*wizard, 69, nullptr, 12, 12, 3, 1000);
  EXPECT_TRUE(AICastLately(*wizard, 69, nullptr, 13, 11, 3, 1999));
  EXPECT_FALSE(AICastLately(*wizard, 69, nullptr, 14, 12, 3, 1000)) << "two cells off";
  EXPECT_FALSE(AICastLately(*wizard, 69, nullptr, 12, 12, 3, 1000 + AIRecastPause(69, false)));
  RememberAICast(*wizard, 71, &troop, 20, 20, 0, 1000);
  EXPECT_EQ(AIRecastPause(71, true), 0);
  EXPECT_FALSE(AICastLately(*wizard, 71, &troop, 20, 20, 0, 1000));
  ForgetAICasts();
  EXPECT_FALSE(AICastLately(*wizard, 42, &troop, 20, 20, 0, 1000));
}

}  // namespace
