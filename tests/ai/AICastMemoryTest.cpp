// The computer wizards' memory of their casts: how long a cast keeps its target or place from
// the same army's casts of the spell.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AISpellScene.h"
#include "ai/AICastMemory.h"
#include "creatures/CreatureType.h"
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
  EXPECT_FALSE(AICastLately(*wizard, 69, nullptr, 12, 12, 3, 1000 + AIRecastPause(69, nullptr)));
  RememberAICast(*wizard, 71, &troop, 20, 20, 0, 1000);
  EXPECT_EQ(AIRecastPause(71, &troop), 0);
  EXPECT_FALSE(AICastLately(*wizard, 71, &troop, 20, 20, 0, 1000));
  ForgetAICasts();
  EXPECT_FALSE(AICastLately(*wizard, 42, &troop, 20, 20, 0, 1000));
}

// A spell that lasts on a creature keeps that creature from the army's casts of it for as long
// as it lasts on it: Freeze, Earth Bind and Levitate last their Duration over the creature's
// magic resistance (a Freeze of 4000 holds a creature of resistance 40 for 100 frames, and the
// pause is those 100 frames, not 4000), the others their Duration. Every spell the memory
// keeps as lasting on a creature, at creatures of every forged type and of no resistance;
// the pause is the resistance at the cast, whatever it becomes later.
TEST_F(CastMemory, ALastingSpellKeepsItsCreatureForAsLongAsItLastsOnIt) {
  constexpr int kHealingSpell = 41;
  std::vector<int> lasting;
  CCreature& probe = Friend(30, 30);
  for (int spell = 0; spell < kSpellCount; ++spell)
    if (spell != kHealingSpell && AIRecastPause(spell, &probe) > 0) lasting.push_back(spell);
  for (int spell : {44, 46, 80}) {
    EXPECT_NE(std::find(lasting.begin(), lasting.end(), spell), lasting.end()) << spell;
    probe.magicResistance = 40;
    EXPECT_EQ(AIRecastPause(spell, &probe), g_spellDefs[spell].Duration / 40) << spell;
    EXPECT_GT(g_spellDefs[spell].Duration / 40, 1) << spell;
  }
  // The resistances of every forged type, and none.
  std::vector<int> resistances = {0};
  for (const CCreatureType& type : g_creatureTypes) resistances.push_back(type.MagicResist);
  CCreature& target = Friend(20, 20);
  for (int resistance : resistances)
    for (int spell : lasting) {
      SCOPED_TRACE(testing::Message() << "spell " << spell << ", resistance " << resistance);
      const int lasts = std::max(SpellLastsOn(spell, resistance), 1);
      target.magicResistance = resistance;
      ForgetAICasts();
      RememberAICast(*wizard, spell, &target, target.cellX, target.cellY, target.level, 1000);
      target.magicResistance = resistance + 50;  // recovering, or lowered: the cast's pause stays
      EXPECT_TRUE(AICastLately(*wizard, spell, &target, target.cellX, target.cellY, target.level, 1000 + lasts - 1));
      EXPECT_FALSE(AICastLately(*wizard, spell, &target, target.cellX, target.cellY, target.level, 1000 + lasts));
    }
}

}  // namespace
