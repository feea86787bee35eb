// The ricochet: a copy of its missile flown through hand-made rows of creatures and walls,
// and what the decision makes of the flight.
#include <gtest/gtest.h>

#include <vector>

#include "AISpellScene.h"
#include "ai/AIRicochetDecision.h"
#include "creatures/CreatureMapHooks.h"
#include "creatures/SpellDefinition.h"
#include "forge/TerrainTypes.h"
#include "map/Map.h"
#include "map/MapHooks.h"

namespace {

using ai_test::SpellScene;
using Shot = CAISpell73Decision::Shot;

class RicochetSpell : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    // The missile finds the creatures on its way through the map's creature answers.
    savedMapHooks_ = InstalledMapHooks();
    InstallCreatures();
    Knows({CAISpell73Decision::kSpell});
    spell().Range = 12;
    spell().Damage = 20;
    spell().Speed = 8;
    spell().Duration = 40;
    wizard->facing = 2;
  }
  void TearDown() override {
    InstallMapHooks(savedMapHooks_);
    SpellScene::TearDown();
  }
  static CSpellDefinition& spell() { return g_spellDefs[CAISpell73Decision::kSpell]; }
  Shot FlyAt(const CCreature& target) {
    return CAISpell73Decision::Fly(*wizard, {wizard->cellX, wizard->cellY, wizard->level}, target);
  }
  // A column of stone from the ground up, across the field at x.
  static void WallAt(int x) {
    for (int y = 0; y < g_map.height; ++y)
      for (int level = 0; level < g_map.levels; ++level) g_map.CellAt(x, y, level).terrain = forge::terrain::kStone;
  }

 private:
  MapHooks savedMapHooks_{};
};

TEST_F(RicochetSpell, TheMissilePassesThroughEveryCreatureOnItsLineAndFriendsCountAgainst) {
  struct Case {
    const char* what;
    std::vector<int> enemiesAt, friendsAt;  // x on the wizard's row
    int sum;
  } cases[] = {
      {"one enemy", {14}, {}, 20},
      {"two enemies in a row", {13, 16}, {}, 40},
      {"a friend before the enemy", {15}, {12}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_creatureArray.ReleaseAll();
    wizard = &PlaceWizard(1, 10, 10);
    wizard->facing = 2;
    std::vector<CCreature*> enemies;
    for (int x : c.enemiesAt) enemies.push_back(&Enemy(x, 10));
    for (int x : c.friendsAt) Friend(x, 10).health = 100;
    for (CCreature* e : enemies) e->health = 100;
    const Shot shot = FlyAt(*enemies.back());
    EXPECT_FALSE(shot.hitsCaster);
    EXPECT_EQ(shot.sum, c.sum);
  }
}

TEST_F(RicochetSpell, HarmIsCappedAtTwiceTheHealthAndSoftenedByIronSkin) {
  CCreature& enemy = Enemy(14, 10);
  enemy.health = 4;
  EXPECT_EQ(FlyAt(enemy).sum, 8);
  enemy.health = 100;
  enemy.ironSkin = 1;
  g_spellDefs[74].SpellStrength = 50;
  EXPECT_EQ(FlyAt(enemy).sum, 10);
}

// A wall close behind the target throws the missile back along its way onto the wizard.
TEST_F(RicochetSpell, AShotThatComesBackOntoTheWizardIsNeverScored) {
  CCreature& enemy = Enemy(13, 10);
  enemy.health = 100;
  CAISpell73Decision open;
  EXPECT_FALSE(ScoreAll(open).empty());
  WallAt(15);
  const Shot shot = FlyAt(enemy);
  EXPECT_GT(shot.glances, 0);
  ASSERT_TRUE(shot.hitsCaster);
  CAISpell73Decision walled;
  EXPECT_TRUE(ScoreAll(walled).empty());
}

TEST_F(RicochetSpell, ScoresStayInRangeAndAWizardStruckRaisesTheScore) {
  Enemy(14, 10).health = 100;
  CAISpell73Decision d;
  const auto scored = ScoreAll(d);
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_GE(scored[0].second, -1.0f);
  EXPECT_LE(scored[0].second, 1.0f);
  d.KeepBest();
  EXPECT_GE(d.Execute(), 0);
  CCreature& rival = PlaceWizard(2, 16, 10);
  rival.sightingCounters[1] = 1;
  const Shot shot = FlyAt(rival);
  EXPECT_EQ(shot.wizardsHit, 1);
}

TEST_F(RicochetSpell, ASpellRecordOfZerosGivesNoCandidate) {
  CCreature& enemy = Enemy(14, 10);
  spell() = CSpellDefinition{};
  CAISpell73Decision d;
  EXPECT_TRUE(ScoreAll(d).empty());
  // Flown anyway, a missile of no speed and no life goes nowhere.
  const Shot shot = FlyAt(enemy);
  EXPECT_EQ(shot.sum, 0);
  EXPECT_FALSE(shot.hitsCaster);
}

}  // namespace
