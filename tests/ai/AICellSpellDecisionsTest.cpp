// The spell decisions aimed at a cell: the swarm and the wall at the side's remembered enemy
// clusters, the cast at the wizard's own destination, and the summoning place on the path
// network.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIClusterSpellDecisions.h"
#include "ai/AIDestinationSpellDecision.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AISummoningPlaceDecision.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "forge/TerrainTypes.h"
#include "magic/CircleSpanTable.h"
#include "magic/EffectManager.h"
#include "magic/WallSites.h"
#include "map/Map.h"
#include "map/PathNetwork.h"

namespace {

using ai_test::SpellScene;

// The spell scene that a table of cases starts afresh.
class CellSpellScene : public SpellScene {
 protected:
  // An empty field again but for the wizard, knowing the spell, and its node.
  void RestartWith(int spell) {
    g_creatureArray.ReleaseAll();
    wizard = &PlaceWizard(1, 10, 10);
    wizard->SetMaxMana(1000);
    wizard->mana = 1000 << 8;
    wizard->AddSpell(spell);
    node = builder.NewLeafNode(wizard);
    node->kind = 1;
  }
};

// A scene whose side remembers its enemies: the record's clusters are made from them.
class ClusterScene : public CellSpellScene {
 protected:
  void SetUp() override {
    CellSpellScene::SetUp();
    savedRadii_ = g_spellRadiusTable;
    BuildSpellRadiusTables({2, 4, 6});
    g_effectManager.Reset();
  }
  void TearDown() override {
    g_effectManager.Reset();
    g_spellRadiusTable = savedRadii_;
    CellSpellScene::TearDown();
  }
  CCreature& RememberedEnemy(int x, int y) {
    CCreature& enemy = Enemy(x, y);
    players[1].enemies[static_cast<int>(players[1].enemies.size())] = CAIRememberedEnemy{0, 0, enemy};
    return enemy;
  }
  // An active effect of a kind at a cell.
  static void EffectAt(int kind, int x, int y) {
    CEffect& effect = *g_effectManager.At(150);
    effect.active = 1;
    effect.kind = kind;
    effect.cellX = x;
    effect.cellY = y;
    effect.cellLevel = 0;
  }

  CAIPlayerMemory players[kArmyCount];

 private:
  std::vector<CCircleSpanTable> savedRadii_;
};

// --- the swarm ---

class SwarmSpell : public ClusterScene {
 protected:
  void SetUp() override {
    ClusterScene::SetUp();
    Knows({CAISpell65Decision::kSpell});
    spell().Range = 12;
    spell().Radius = 1;
    g_map.regions[0] = {30, 30, 0, 0, -1};
    g_map.regionHolders[0][1] = 1;
  }
  void TearDown() override {
    g_map.regions[0] = CRegionOfPower{};
    g_map.regionHolders[0][1] = -1;
    ClusterScene::TearDown();
  }
  static CSpellDefinition& spell() { return g_spellDefs[CAISpell65Decision::kSpell]; }
  size_t Scored() {
    CAISpell65Decision d;
    return ScoreAll(d, players).size();
  }
};

TEST_F(SwarmSpell, AClusterInRangeIsScoredOnlyWhileTheArmyHoldsAPlaceOfPower) {
  RememberedEnemy(16, 10);
  EXPECT_EQ(Scored(), 1u);
  g_map.regionHolders[0][1] = 2;  // the side sees another army hold it
  EXPECT_EQ(Scored(), 0u);
  g_map.regionHolders[0][1] = 1;
  EXPECT_TRUE(CAISpell65Decision::HoldsPlaceOfPower(1));
  EXPECT_FALSE(CAISpell65Decision::HoldsPlaceOfPower(2));
  EXPECT_FALSE(CAISpell65Decision::HoldsPlaceOfPower(-1));
}

TEST_F(SwarmSpell, ClustersOutOfRangeUnderASwarmOrWithoutLivingEnemiesAreNone) {
  struct Case {
    const char* what;
    int x;
    bool undead, swarm;
  } cases[] = {
      {"out of range", 30, false, false},
      {"a totem of the swarm already about it", 16, false, true},
      {"only undead there", 16, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    players[1].enemies.clear();
    players[1].FreeGroups();
    g_effectManager.Reset();
    RestartWith(CAISpell65Decision::kSpell);
    RememberedEnemy(c.x, 10).undead = c.undead ? 1 : 0;
    if (c.swarm) PutTotem(150, CAISpell65Decision::kSpell, c.x + 1, 10, *wizard);
    EXPECT_EQ(Scored(), 0u);
  }
}

// --- the wall ---

// A wall of stone across the field at x 13, open only at rows 9-11; the enemy beyond it.
class WallSpell : public ClusterScene {
 protected:
  void SetUp() override {
    ClusterScene::SetUp();
    Knows({CAISpell35Decision::kSpell});
    spell().Range = 20;
    spell().Data1 = 2;  // a wall of three cells spans the gap
    for (int y = 0; y < g_map.height; ++y) {
      if (y >= 9 && y <= 11) continue;
      for (int level = 0; level < 4; ++level) g_map.CellAt(13, y, level).terrain = forge::terrain::kStone;
    }
    RememberedEnemy(17, 10);
  }
  static CSpellDefinition& spell() { return g_spellDefs[CAISpell35Decision::kSpell]; }
  // Evaluates with fresh budgets until the decision has nothing left: the cells chosen.
  std::vector<CAICell> Places(CAISpell35Decision& d) {
    d.Prepare(node, players, 0);
    std::vector<CAICell> places;
    for (int call = 0; call < 400; ++call) {
      CAIBudget budget;
      budget.Start(1000);
      float score = 0.0f;
      while (d.Evaluate(&score, budget, 0)) {
        EXPECT_GE(score, -1.0f);
        EXPECT_LE(score, 1.0f);
        d.KeepBest();
        places.push_back({d.Best().targetX, d.Best().targetY, d.Best().targetLevel});
      }
    }
    return places;
  }
};

TEST_F(WallSpell, TheWallGoesInTheGapItSpans) {
  CAISpell35Decision d;
  const std::vector<CAICell> places = Places(d);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].x, 13);
  EXPECT_GE(places[0].y, 9);
  EXPECT_LE(places[0].y, 11);
}

TEST_F(WallSpell, ANarrowWallAWallStandingNearOrAFightingWizardGivesNoPlace) {
  enum Wall { kNone, kGrowing, kStanding };
  struct Case {
    const char* what;
    int data1;
    Wall wall;
    bool fighting;
  } cases[] = {
      {"too short for the gap", 1, kNone, false},
      {"a wall grows at the gap", 2, kGrowing, false},
      // Its effect has ended: only its tiles are left (the wall of three would go up again,
      // and again, beside it).
      {"a wall stands at the gap", 2, kStanding, false},
      {"the wizard fights", 2, kNone, true},
      {"a wall record of zeros", 0, kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_effectManager.Reset();
    g_map.CellAt(13, 12, 4).terrain = c.wall == kStanding ? kWallMiddleFirst : 0;
    spell().Data1 = c.data1;
    if (c.wall == kGrowing) EffectAt(kWallGrowingKind, 13, 12);
    wizard->orderState.engaged = c.fighting ? 1 : 0;
    if (c.data1 == 0) spell() = CSpellDefinition{};
    CAISpell35Decision d;
    EXPECT_TRUE(Places(d).empty());
  }
  g_map.CellAt(13, 12, 4).terrain = 0;
}

TEST_F(WallSpell, TheDecisionEndsWithoutCastingOnceTheWizardFights) {
  for (bool fighting : {true, false}) {
    SCOPED_TRACE(fighting);
    CAISpell35Decision d;
    ASSERT_EQ(Places(d).size(), 1u);
    d.Execute();
    // The walk to the cast cell is done at once.
    wizard->SetPosition(d.Best().castX, d.Best().castY, d.Best().castLevel, wizard->typeNumber);
    wizard->animState = ANIM_STAND;
    wizard->orderState.engaged = fighting ? 1 : 0;
    TakeAICastNotes();
    CAIBudget budget;
    budget.Start(100);
    EXPECT_EQ(d.Step(players, 1, budget), !fighting);
    const std::vector<CAICastNote> casts = TakeAICastNotes();
    ASSERT_EQ(casts.size(), fighting ? 0u : 1u);
    if (!fighting) EXPECT_EQ(casts[0].x / 32, 13);
    wizard->orderState.engaged = 0;
  }
}

// --- the cast at the destination ---

// Distances are approximate cell distances: a cell straight ahead counts 4.

class DestinationSpell : public CellSpellScene {
 protected:
  void SetUp() override {
    CellSpellScene::SetUp();
    Knows({CAISpell55Decision::kSpell});
  }
  void WalkTo(int x, int y) {
    wizard->order = ORDER_WALK_TO_POS;
    wizard->pendingOrder = ORDER_NONE;
    wizard->orderState.goalX = x;
    wizard->orderState.goalY = y;
    wizard->orderState.goalLevel = 0;
  }
};

TEST_F(DestinationSpell, OnlyAWalkMoreThanFourCellsLongIsWorthTheCast) {
  struct Case {
    const char* what;
    int order, x, y;
    int printEffect;
    bool scored;
  } cases[] = {
      {"a long walk", ORDER_WALK_TO_POS, 30, 10, -1, true},
      {"standing on the destination", ORDER_WALK_TO_POS, 10, 10, -1, false},
      {"the next cell: 4 by the approximate distance", ORDER_WALK_TO_POS, 11, 10, -1, false},
      {"two cells away", ORDER_WALK_TO_POS, 12, 10, -1, true},
      {"not walking", ORDER_WAIT, 30, 10, -1, false},
      {"already leaving by magic", ORDER_WALK_TO_POS, 30, 10, 9, false},
      {"already arriving by magic", ORDER_WALK_TO_POS, 30, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkTo(c.x, c.y);
    wizard->order = c.order;
    wizard->printFX.Clear();
    if (c.printEffect >= 0) wizard->printFX.PushEffect(c.printEffect);
    CAISpell55Decision d;
    const auto scored = ScoreAll(d);
    EXPECT_EQ(scored.size(), c.scored ? 1u : 0u);
    for (const auto& [slot, score] : scored) {
      EXPECT_GE(score, -1.0f);
      EXPECT_LE(score, 1.0f);
    }
  }
  wizard->printFX.Clear();
}

TEST_F(DestinationSpell, APressedWizardWantsTheCastMoreThanOneUnhurt) {
  WalkTo(30, 10);
  g_aiRandom.Seed(7);
  CAISpell55Decision calm;
  const float unpressed = ScoreAll(calm).at(0).second;
  wizard->health = 1;
  Attack(Enemy(11, 10), *wizard);
  g_aiRandom.Seed(7);
  CAISpell55Decision pressed;
  EXPECT_GT(ScoreAll(pressed).at(0).second, unpressed);
  // A maximum health that is no number to divide by gives no candidate.
  wizard->ownMaxHealth = -1;
  CAISpell55Decision unmeasured;
  EXPECT_TRUE(ScoreAll(unmeasured).empty());
}

TEST_F(DestinationSpell, TheCastGoesToWhereTheWizardWalksWhileItStillWalksFar) {
  struct Case {
    const char* what;
    int order, x, y;
    bool casts;
  } cases[] = {
      {"still walking there", ORDER_WALK_TO_POS, 30, 10, true},
      {"walking elsewhere now", ORDER_WALK_TO_POS, 30, 20, true},
      {"walking elsewhere close by", ORDER_WALK_TO_POS, 11, 10, false},
      {"stopped", ORDER_WAIT, 30, 10, false},
      {"close to it now", ORDER_WALK_TO_POS, 30, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartWith(CAISpell55Decision::kSpell);
    WalkTo(30, 10);
    CAISpell55Decision d;
    ASSERT_EQ(ScoreAll(d).size(), 1u);
    EXPECT_GE(d.Execute(), 25);
    WalkTo(c.x, c.y);
    wizard->order = c.order;
    if (std::string(c.what) == "close to it now") wizard->SetPosition(29, 10, 0, wizard->typeNumber);
    TakeAICastNotes();
    CAIBudget budget;
    budget.Start(100);
    EXPECT_TRUE(d.Step(nullptr, 1, budget));
    const std::vector<CAICastNote> casts = TakeAICastNotes();
    ASSERT_EQ(casts.size(), c.casts ? 1u : 0u);
    if (!c.casts) continue;
    EXPECT_EQ(casts[0].target, -1);
    EXPECT_EQ(casts[0].x, c.x * 32);
    EXPECT_EQ(casts[0].y, c.y * 32);
    EXPECT_EQ(casts[0].z, 0);
    // One cast an execution.
    EXPECT_TRUE(d.Step(nullptr, 2, budget));
    EXPECT_TRUE(TakeAICastNotes().empty());
  }
}

// --- the summoning place ---

// A row of path nodes along y 10 from x 11 to x 11 + n - 1 (sorted by x, as the network keeps
// them).
class SummoningPlace : public CellSpellScene {
 protected:
  void SetUp() override {
    CellSpellScene::SetUp();
    Knows({CAISpell22Decision::kSpell});
    spell().Range = 12;
    wizard->aiWords[wizard_words::kControlLimit] = 20;
    for (int i = 0; i < 4; ++i) Friend(8, 6 + 2 * i);
  }
  void TearDown() override {
    g_pathNetwork.Clear();
    g_map.regions[0] = CRegionOfPower{};
    CellSpellScene::TearDown();
  }
  static CSpellDefinition& spell() { return g_spellDefs[CAISpell22Decision::kSpell]; }
  static void NodeRow(int n, int y = 10) {
    g_pathNetwork.Clear();
    for (int i = 0; i < n; ++i) {
      CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(i)];
      node.inUse = 1;
      node.x = 11 + i;
      node.y = y;
      node.level = 0;
    }
    g_pathNetwork.count = n;
  }
};

TEST_F(SummoningPlace, AnArmyTooSmallTooFullOfThemOrNearAnEnemyGetsNone) {
  NodeRow(3);
  struct Case {
    const char* what;
    int placed, othersRemoved;
    bool enemyBeside;
    int controlLimit;
    size_t scored;
  } cases[] = {
      {"an army that wants one", 0, 0, false, 20, 3}, {"fewer than three others", 0, 3, false, 20, 0},
      {"five already", 5, 0, false, 20, 0},           {"an enemy within reach", 0, 0, true, 20, 0},
      {"the control limit close", 0, 0, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartWith(CAISpell22Decision::kSpell);
    wizard->aiWords[wizard_words::kControlLimit] = c.controlLimit;
    node = builder.NewLeafNode(wizard);
    node->kind = 1;
    for (int i = 0; i < 4 - c.othersRemoved; ++i) Friend(8, 6 + 2 * i);
    for (int i = 0; i < c.placed; ++i) Friend(30 + 2 * i, 30, CAISpell22Decision::kPlacedType);
    if (c.enemyBeside) Enemy(11, 11);
    CAISpell22Decision d;
    EXPECT_EQ(ScoreAll(d).size(), c.scored);
  }
}

TEST_F(SummoningPlace, TheArmysShareOfThemFollowsTheRatioOfOthers) {
  struct Case {
    int placed, others;
    bool wants;
  } cases[] = {{0, 3, true},  {0, 2, false}, {1, 3, true},  {1, 2, false},
               {2, 5, false}, {2, 6, true},  {4, 20, true}, {5, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placed << " placed, " << c.others << " others");
    EXPECT_EQ(CAISpell22Decision::WantsAnother(c.placed, c.others), c.wants);
  }
}

TEST_F(SummoningPlace, APlaceBesideOneOfThemOrOutOfRangeIsSkipped) {
  NodeRow(3);  // nodes at x 11, 12, 13
  Friend(14, 10, CAISpell22Decision::kPlacedType);
  CAISpell22Decision d;
  d.Prepare(node, nullptr, 0);
  CAIBudget budget;
  budget.Start(1000000);
  float score = 0.0f;
  std::vector<int> placed;
  while (d.Evaluate(&score, budget, 0)) placed.push_back(d.Working().targetX);
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<int>{11, 12}));
  spell().Range = 0;
  CAISpell22Decision none;
  EXPECT_TRUE(ScoreAll(none).empty());
}

TEST_F(SummoningPlace, AtMostThirtyNodesAreLookedAtInOneCall) {
  // Two nodes at every x of the map.
  g_pathNetwork.Clear();
  for (int i = 0; i < 2 * g_map.width; ++i) {
    CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(i)];
    node.inUse = 1;
    node.x = i / 2;
    node.y = 10 + 10 * (i % 2);
  }
  g_pathNetwork.count = 2 * g_map.width;
  world.castable = [](int, int) { return false; };  // every node fails its last test
  CAISpell22Decision d;
  d.Prepare(node, nullptr, 0);
  const int window = d.NodesLeft();
  ASSERT_GT(window, CAISpell22Decision::kNodesPerCall);
  CAIBudget budget;
  budget.Start(1000000);
  float score = 0.0f;
  EXPECT_FALSE(d.Evaluate(&score, budget, 0));
  EXPECT_EQ(d.NodesLeft(), window - CAISpell22Decision::kNodesPerCall);
  EXPECT_FALSE(d.Evaluate(&score, budget, 0));
  EXPECT_EQ(d.NodesLeft(), 0);
}

TEST_F(SummoningPlace, APlaceIsWorthMoreOnAPlaceOfPowerRaisedOrHighAndLessAtAJunction) {
  NodeRow(2);
  g_map.regions[0] = {12, 10, 0, 0, -1};
  const CAICell low{11, 30, 0}, onPlace{12, 10, 0};
  const float plain = CAISpell22Decision::PlacementWorth(0, low, false);
  EXPECT_FLOAT_EQ(plain, -0.125f - 20 * 0.015f);
  EXPECT_FLOAT_EQ(CAISpell22Decision::PlacementWorth(1, onPlace, false), plain + 0.075f);
  EXPECT_FLOAT_EQ(CAISpell22Decision::PlacementWorth(0, {11, 30, 5}, true), 0.15f - 15 * 0.015f);
  CPathLink& link = g_pathNetwork.nodes[0].links[0];
  link.cost = 4;
  link.groups[kGroupAny].flag = 1;
  g_pathNetwork.nodes[0].links[1].cost = 4;  // in use, but not open to every creature
  EXPECT_FLOAT_EQ(CAISpell22Decision::PlacementWorth(0, low, false), plain - 0.03f);
}

TEST_F(SummoningPlace, ANodeAtTheTopOfItsColumnPlacesOnTheLedgeAboveIt) {
  NodeRow(1);
  g_pathNetwork.nodes[0].topOfColumn = 1;
  g_map.CellAt(11, 10, 3).terrain = forge::terrain::kGrass;
  CAICell place;
  bool raised = false;
  ASSERT_TRUE(CAISpell22Decision::PlacementAt(0, place, raised));
  EXPECT_TRUE(raised);
  EXPECT_EQ(place.z, 3);
  g_pathNetwork.nodes[0].topOfColumn = 0;
  ASSERT_TRUE(CAISpell22Decision::PlacementAt(0, place, raised));
  EXPECT_FALSE(raised);
  EXPECT_EQ(place.z, 0);
  EXPECT_FALSE(CAISpell22Decision::PlacementAt(5, place, raised));  // a node not in use
}

TEST_F(SummoningPlace, ARaisedPlacementCountsInRangeWhenItsNodeIs) {
  NodeRow(1);  // beside the wizard
  g_pathNetwork.nodes[0].topOfColumn = 1;
  g_map.CellAt(11, 10, 5).terrain = forge::terrain::kGrass;
  spell().Range = 2;  // the node 1 tile away, the ledge above it 5 levels (2.5 tiles) up
  CAISpell22Decision d;
  ASSERT_EQ(ScoreAll(d).size(), 1u);
  EXPECT_EQ(d.Best().targetLevel, 5);
  g_pathNetwork.nodes[0].x = 13;  // a node out of range gives no ledge in range either
  g_map.CellAt(13, 10, 1).terrain = forge::terrain::kGrass;
  EXPECT_TRUE(ScoreAll(d).empty());
}

}  // namespace

namespace {

// --- spell records of zeros ---

// One scene in which each decision has its candidate with the forged spell: a remembered enemy
// cluster, a place of power held, a walk under way, path nodes and friends about the wizard.
class ZeroSpellRecords : public ClusterScene {
 protected:
  void SetUp() override {
    ClusterScene::SetUp();
    Knows({CAISpell65Decision::kSpell, CAISpell55Decision::kSpell, CAISpell22Decision::kSpell});
    for (int spell : {65, 55, 22}) g_spellDefs[spell].Range = 12;
    RememberedEnemy(16, 10);
    g_map.regions[0] = {30, 30, 0, 0, -1};
    g_map.regionHolders[0][1] = 1;
    wizard->order = ORDER_WALK_TO_POS;
    wizard->orderState.goalX = 30;
    wizard->orderState.goalY = 20;
    wizard->aiWords[wizard_words::kControlLimit] = 20;
    for (int i = 0; i < 4; ++i) Friend(8, 6 + 2 * i);
    g_pathNetwork.Clear();
    for (int i = 0; i < 3; ++i) {
      CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(i)];
      node.inUse = 1;
      node.x = 11 + i;
      node.y = 14;
    }
    g_pathNetwork.count = 3;
  }
  void TearDown() override {
    g_pathNetwork.Clear();
    ClusterScene::TearDown();
  }
  std::vector<std::pair<int, float>> Scores(int type) {
    std::unique_ptr<CAISpellDecision> d;
    switch (type) {
      case kAISpell65DecisionType:
        d = std::make_unique<CAISpell65Decision>();
        break;
      case kAISpell55DecisionType:
        d = std::make_unique<CAISpell55Decision>();
        break;
      default:
        d = std::make_unique<CAISpell22Decision>();
        break;
    }
    return ScoreAll(*d, players);
  }
};

// The forged records give each decision a candidate; a record of zeros gives none, but for the
// cast at the destination, which reads no range, and whose zero AI_Adjustment then says no. (The
// wall's record of zeros is a case of its own table.)
TEST_F(ZeroSpellRecords, GiveNoCandidateAndNoFault) {
  struct Case {
    int type, spell;
    bool candidateWithZeros;
  } cases[] = {
      {kAISpell65DecisionType, 65, false}, {kAISpell22DecisionType, 22, false}, {kAISpell55DecisionType, 55, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_FALSE(Scores(c.type).empty());
    const CSpellDefinition kept = g_spellDefs[c.spell];
    g_spellDefs[c.spell] = CSpellDefinition{};
    const auto zeros = Scores(c.type);
    EXPECT_EQ(!zeros.empty(), c.candidateWithZeros);
    // Bias -1 and the jitter.
    for (const auto& [slot, score] : zeros) EXPECT_LT(score, -0.95f);
    g_spellDefs[c.spell] = kept;
  }
}

}  // namespace
