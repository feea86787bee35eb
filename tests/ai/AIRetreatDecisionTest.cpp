// The retreat of a wizard that faces a stronger enemy, and the walk of a creature to a chosen
// place: which groups the retreat applies to, the strengths it weighs, its one score, where it
// sends the wizard, and the delays both draw from the computer player's generator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AIField.h"
#include "ai/AIBudget.h"
#include "ai/AIRetreatDecision.h"
#include "core/Random.h"
#include "creatures/CreatureType.h"
#include "map/CellRouteSearch.h"
#include "map/Map.h"

namespace {

using ai_test::AIField;

constexpr int kOwnArmy = 1, kEnemyArmy = 2;
constexpr int kBrute = 4;

class Retreat : public AIField {
 protected:
  void SetUp() override {
    AIField::SetUp();
    UseArmy(kEnemyArmy);
    wizard = &PlaceWizard(kOwnArmy, 20, 20);
    leaf = Leaf(wizard);
  }
  void TearDown() override {
    for (CAIGroupNode* node : owned) delete node;
    owned.clear();
    g_routeSearchFloor = 0;
    AIField::TearDown();
  }
  CAIGroupNode* Leaf(CCreature* creature, int kind = 0) {
    CAIGroupNode* node = new CAIGroupNode(kind);
    node->creature = creature;
    owned.push_back(node);
    return node;
  }
  // An enemy the wizard's army sees (or not).
  CCreature& Enemy(int type, int x, int y, int level = 0, bool seen = true) {
    CCreature& enemy = Place(type, kEnemyArmy, x, y, level);
    enemy.sightingCounters[kOwnArmy] = seen ? 1 : 0;
    return enemy;
  }
  static int Strength(int type) { return CreatureTypeStrength(g_creatureTypes[type]); }
  static bool Score(CAIRetreatDecision& d, float& score) {
    CAIBudget budget;
    budget.Start(100);
    return d.Evaluate(&score, budget, 0);
  }

  CCreature* wizard = nullptr;
  CAIGroupNode* leaf = nullptr;
  std::vector<CAIGroupNode*> owned;
};

TEST_F(Retreat, WeighsItsOwnArmyAgainstTheSeenEnemiesAndTheirCentre) {
  Place(kSoldier, kOwnArmy, 22, 20);
  Enemy(kBrute, 30, 10, 2);
  Enemy(kSoldier, 34, 16, 0);
  Enemy(kBrute, 5, 5, 0, false);  // unseen: counts for nothing
  CAIRetreatDecision d;
  d.Prepare(leaf, nullptr, 0);
  EXPECT_EQ(d.ownStrength, Strength(0) + Strength(kSoldier));
  const int brute = Strength(kBrute), soldier = Strength(kSoldier);
  ASSERT_GT(brute + soldier, 0);
  EXPECT_EQ(d.enemyStrength, brute + soldier);
  EXPECT_EQ(d.enemyX, (brute * 30 + soldier * 34) / (brute + soldier));
  EXPECT_EQ(d.enemyY, (brute * 10 + soldier * 16) / (brute + soldier));
  EXPECT_EQ(d.enemyLevel, brute * 2 / (brute + soldier));
}

TEST_F(Retreat, AppliesOnlyToAWizardAloneAtTheTopOfTheCreatureLevel) {
  Enemy(kBrute, 30, 20);
  CCreature& soldier = Place(kSoldier, kOwnArmy, 22, 20);
  CAIGroupNode* parent = Leaf(nullptr);
  CAIGroupNode* child = Leaf(wizard);
  child->parent = parent;  // only the link matters here
  struct Case {
    const char* what;
    CAIGroupNode* node;
  } cases[] = {{"side level", Leaf(wizard, 1)},
               {"not a wizard", Leaf(&soldier)},
               {"inside a group", child},
               {"no creature", Leaf(nullptr)},
               {"no node", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAIRetreatDecision d;
    d.Prepare(c.node, nullptr, 0);
    float score = 0.0f;
    EXPECT_FALSE(Score(d, score));
  }
  child->parent = nullptr;
}

TEST_F(Retreat, ScoresOncePerPreparationAndNotWithoutASeenEnemy) {
  CAIRetreatDecision d;
  d.Prepare(leaf, nullptr, 0);
  float score = 0.0f;
  EXPECT_FALSE(Score(d, score)) << "no enemy in sight";
  Enemy(kBrute, 30, 20, 0, false);
  d.Prepare(leaf, nullptr, 0);
  EXPECT_FALSE(Score(d, score)) << "an enemy the army does not see";

  // own' = (own / 3) x the type's health / the wizard's health, in whole numbers.
  g_creatureTypes[0].Health = 100;
  struct Case {
    int own, enemy, health;
    float score;
  } cases[] = {
      {270, 50, 100, 0.2f},               // own' 90 against 50
      {272, 50, 100, 0.2f},               // the third is whole
      {135, 50, 50, 0.2f},                // half the health: own' doubles
      {270, 50, 300, (30.0f - 60) / 90},  // healthier than its type: own' shrinks
      {0, 40, 100, -1.0f},                // nothing of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    wizard->health = c.health;
    CAIRetreatDecision one;
    one.Prepare(leaf, nullptr, 0);
    one.ownStrength = c.own;
    one.enemyStrength = c.enemy;
    ASSERT_TRUE(Score(one, score));
    EXPECT_NEAR(score, c.score, 1e-6);
    EXPECT_FALSE(Score(one, score)) << "a second score from one preparation";
  }
}

// A wizard whose health is gone (or below) gives no score: its health divides its strength.
TEST_F(Retreat, AWizardWithoutHealthGivesNoScore) {
  Enemy(kBrute, 30, 20);
  for (int health : {0, -5}) {
    SCOPED_TRACE(health);
    wizard->health = health;
    CAIRetreatDecision d;
    d.Prepare(leaf, nullptr, 0);
    d.ownStrength = 300;
    d.enemyStrength = 50;
    float score = 0.0f;
    EXPECT_FALSE(Score(d, score));
  }
}

// The target lies 20 units from the wizard away from the enemy centre (x and y counting
// double), levels held between the route search's floor and the map's top, x and y wrapped.
TEST_F(Retreat, TheTargetWrapsAndStaysWithinTheLevels) {
  struct Case {
    const char* what;
    int x, y, level;  // the wizard
    int ex, ey, el;   // the enemy centre
    int floor;
    int tx, ty, tl;  // the target
  } cases[] = {
      // dx = dy = -4, d = 5: 16 tiles back in x and y, past the map's edge.
      {"wraps below 0", 1, 1, 0, 3, 3, 0, 0, 1 - 16 + 48, 1 - 16 + 44, 0},
      // The enemy across the seam: the short way gives dx = 2 x 3, d = 6.
      {"wraps past the width", 47, 10, 0, 44, 10, 0, 0, (47 + 20) - 48, 10, 0},
      {"above the top", 20, 20, 6, 20, 20, 0, 0, 20, 20, 7},
      {"below the floor", 20, 20, 1, 20, 20, 5, 0, 20, 20, 0},
      {"below a raised floor", 20, 20, 3, 20, 20, 5, 2, 20, 20, 2},
      {"on the centre", 20, 20, 2, 20, 20, 2, 0, 20, 20, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_routeSearchFloor = c.floor;
    CAIRetreatDecision d;
    d.enemyX = c.ex;
    d.enemyY = c.ey;
    d.enemyLevel = c.el;
    CCreature at;
    at.cellX = c.x;
    at.cellY = c.y;
    at.level = c.level;
    int x = -1, y = -1, level = -1;
    d.RetreatTarget(at, x, y, level);
    EXPECT_EQ(x, c.tx);
    EXPECT_EQ(y, c.ty);
    EXPECT_EQ(level, c.tl);
  }
}

TEST_F(Retreat, ExecuteWalksAwayAndDrawsItsDelayFromTheAIGenerator) {
  Enemy(kBrute, 26, 20);
  CAIRetreatDecision d;
  d.Prepare(leaf, nullptr, 0);
  int x = 0, y = 0, level = 0;
  d.RetreatTarget(*wizard, x, y, level);
  EXPECT_LT(x, 20) << "away from the enemy";
  const CRandom battleBefore = g_battleRandom;
  CRandom expected = g_aiRandom;
  const int delay = d.Execute();
  EXPECT_EQ(delay, static_cast<int>((expected.Next() & 0x7fffffffu) % 100u) + 50);
  EXPECT_EQ(g_battleRandom.Next(), CRandom(battleBefore).Next()) << "the battle's generator was drawn from";
  EXPECT_EQ(wizard->orderState.goalX, x);
  EXPECT_EQ(wizard->orderState.goalY, y);
  EXPECT_EQ(wizard->orderState.goalLevel, level);
}

TEST_F(Retreat, APlaceWalkSendsACreatureOutOfCombatAndWaitsItsWanderDelay) {
  CCreature& soldier = Place(kSoldier, kOwnArmy, 10, 10);
  CAIPlaceWalkDecision d;
  d.Prepare(Leaf(&soldier), nullptr, 0);
  d.placeX = 14;
  d.placeY = 12;
  d.delay = 30;
  CRandom expected = g_aiRandom;
  const int mean = g_creatureTypes[kSoldier].WanderDelay;
  int bits = static_cast<int>(expected.Next() & 0x7fffffffu);
  if (bits == 0) bits = 1;
  const int wander = static_cast<int>(-mean * std::log(bits / 2147483648.0));
  EXPECT_EQ(d.Execute(), wander + 30);
  EXPECT_EQ(soldier.orderState.goalX, 14);
  EXPECT_EQ(soldier.orderState.goalY, 12);

  CAIPlaceWalkDecision empty;
  empty.Prepare(Leaf(nullptr), nullptr, 0);
  empty.delay = 30;
  EXPECT_EQ(empty.Execute(), 30);
}

}  // namespace
