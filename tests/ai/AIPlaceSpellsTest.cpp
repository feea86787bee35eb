// The spell decisions aimed at a place, on hand-made scenes: the cell beside an enemy of
// spells 68 and 75 (whom they pass over, where the cell lies), the group places of spells 70,
// 69, 91 and 92 (the effects that turn a place down, the regions of power they need and the
// move of spell 92's place away from a region), records of zeros, and the cast at the cell.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIPlaceSpells.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIUtilities.h"
#include "creatures/SpellDefinition.h"
#include "forge/TerrainTypes.h"
#include "magic/EffectManager.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using ai_test::SpellScene;

constexpr int kPlaceSpells[] = {68, 69, 70, 75, 91, 92};

// A scored candidate: its target cell, the enemy beside it (-1 for a group's place), its score.
struct Scored {
  int x, y, z;
  int enemy;
  float score;
};

class PlaceSpells : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    Knows({68, 69, 70, 75, 91, 92});
    for (int spell : kPlaceSpells) {
      saved_.push_back(g_spellDefs[spell]);
      g_spellDefs[spell].Range = 12;
    }
    g_spellDefs[92].Range = 16;  // beyond its Duration: else no place would do
    g_effectManager.Reset();
  }
  // The field's ground one level up (the cell beside an enemy never lies at level 0), under the
  // cells given or everywhere, with the caster on it; creatures stand on the ground they are put on.
  void RaiseGround(std::initializer_list<std::pair<int, int>> cells = {}) {
    for (auto [x, y] : cells) g_map.CellAt(x, y, 1).terrain = forge::terrain::kGrass;
    if (cells.size() != 0) return;
    for (int y = 0; y < g_map.height; ++y)
      for (int x = 0; x < g_map.width; ++x) g_map.CellAt(x, y, 1).terrain = forge::terrain::kGrass;
    wizard->Relocate(wizard->cellX, wizard->cellY, 1);
  }
  static int Ground(int x, int y) { return g_map.CellAt(x, y, 1).terrain != 0 ? 1 : 0; }
  CCreature& Enemy(int x, int y, int type = 1) {
    CCreature& c = Place(type, 2, x, y, Ground(x, y));
    c.sightingCounters[1] = 1;
    return c;
  }
  CCreature& Friend(int x, int y, int type = 1) { return Place(type, 1, x, y, Ground(x, y)); }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) g_spellDefs[kPlaceSpells[i]] = saved_[i];
    g_effectManager.Reset();
    SpellScene::TearDown();
  }
  std::vector<Scored> Score(CAISpellDecision& d, CAIPlayerMemory* players = nullptr) {
    d.Prepare(node, players, 0);
    CAIBudget budget;
    budget.Start(1000000);
    std::vector<Scored> scored;
    float score = 0.0f, best = -2.0f;
    while (d.Evaluate(&score, budget, 0)) {
      const CAISpellCandidate& w = d.Working();
      const auto* beside = dynamic_cast<const CAIBesideEnemySpell*>(&d);
      scored.push_back({w.targetX, w.targetY, w.targetLevel, beside ? beside->WorkingEnemy().slot : -1, score});
      EXPECT_FALSE(w.target.IsSet()) << "a place spell searches and casts at the cell";
      EXPECT_GE(score, -1.0f);
      EXPECT_LE(score, 1.0f);
      if (score > best) {
        best = score;
        d.KeepBest();
      }
    }
    return scored;
  }
  static std::vector<int> Enemies(const std::vector<Scored>& scored) {
    std::vector<int> slots;
    for (const Scored& s : scored) slots.push_back(s.enemy);
    return slots;
  }
  // A region of power at the cell; the army (-1 none) holds it as the caster's side saw.
  static void PutRegion(int region, int x, int y, int holder, int settled = 0) {
    g_map.regions[region] = CRegionOfPower{x, y, 0, 0, -1};
    g_map.regionHolders[region][1] = holder;
    g_map.regionCounters[region][1] = settled;
  }
  // A scene in which each of the six has a candidate: an enemy near the caster (68), one more
  // than seven tiles off (75), the army's group about the caster (70, 69), a remembered group
  // more than spell 92's Duration off (70, 91, 92) and a region of power the army holds.
  void SixScene(CAIPlayerMemory* players) {
    RaiseGround({{14, 13}, {13, 12}, {20, 10}, {19, 10}});
    Enemy(14, 13);
    Enemy(20, 10);
    Remember(players[1], 20, 12);
    PutRegion(0, 30, 30, 1);
  }
  // The six decisions, each new.
  static std::unique_ptr<CAISpellDecision> Make(int type) {
    switch (type) {
      case kAISpell68DecisionType:
        return std::make_unique<CAISpell68Decision>();
      case kAISpell75DecisionType:
        return std::make_unique<CAISpell75Decision>();
      case kAISpell70DecisionType:
        return std::make_unique<CAISpell70Decision>();
      case kAISpell69DecisionType:
        return std::make_unique<CAISpell69Decision>();
      case kAISpell91DecisionType:
        return std::make_unique<CAISpell91Decision>();
      default:
        return std::make_unique<CAISpell92Decision>();
    }
  }
  // The side's record remembers a group at the cell.
  static void Remember(CAIPlayerMemory& record, int x, int y) {
    CAIGroupNode* group = new CAIGroupNode();
    group->centreX = x;
    group->centreY = y;
    record.groupsA.push_back(group);
    record.groupsMade = 1;
  }

 private:
  std::vector<CSpellDefinition> saved_;
};

// --- beside an enemy ----------------------------------------------------------------------

TEST_F(PlaceSpells, Spell68AimsBesideAnEnemyItCouldStandAtAndSkipsASlowedOne) {
  struct Case {
    const char* what;
    void (*scene)(CCreature& enemy);
    bool considered;
  } cases[] = {
      {"an enemy in range", [](CCreature&) {}, true},
      {"slowed already", [](CCreature& e) { e.slow = 40; }, false},
      {"the cell beside it sealed",
       [](CCreature&) {
         for (int level = 1; level <= 3; ++level) g_map.CellAt(13, 10, level).state |= state_bits::kSealed;
       },
       false},
      {"somebody standing beside it",
       [](CCreature&) {
         for (int level = 1; level <= 3; ++level) g_map.CellAt(13, 10, level).occupant = 0;
       },
       false},
      {"a wall beside it: no room",
       [](CCreature&) {
         for (int level = 1; level <= 3; ++level) g_map.CellAt(13, 10, level).terrain = forge::terrain::kStone;
       },
       false},
      {"a hole beside it: its ground at level 0, never taken", [](CCreature&) { g_map.CellAt(13, 10, 1).terrain = 0; },
       false},
      {"a step up beside it: the level above",
       [](CCreature&) {
         g_map.CellAt(13, 10, 1).terrain = forge::terrain::kEarth;
         g_map.CellAt(13, 10, 2).terrain = forge::terrain::kGrass;
       },
       true},
      {"water beside it keeps a walker out", [](CCreature&) { g_map.waterLevel = 4; }, false},
      {"beyond the spell's range", [](CCreature& e) { e.Relocate(30, 10, 1); }, false},
  };
  RaiseGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCreature& enemy = Enemy(14, 10);
    c.scene(enemy);
    CAISpell68Decision d;
    const std::vector<Scored> scored = Score(d);
    if (c.considered) {
      ASSERT_EQ(Enemies(scored), std::vector<int>{enemy.index});
      // One tile towards the caster, on the first level where it could stand.
      EXPECT_EQ(scored[0].x, 13);
      EXPECT_EQ(scored[0].y, 10);
      EXPECT_EQ(scored[0].z, g_map.CellAt(13, 10, 2).terrain ? 2 : 1);
    } else {
      EXPECT_TRUE(scored.empty());
    }
    enemy.Detach();
    g_map.waterLevel = 0;
    for (int level = 1; level <= 3; ++level) g_map.CellAt(13, 10, level) = CMapCell{};
    g_map.CellAt(13, 10, 1).terrain = forge::terrain::kGrass;
  }
}

TEST_F(PlaceSpells, Spell75NeverAimsWithinSevenTilesOfItsCaster) {
  RaiseGround();
  for (int x = 11; x <= 22; ++x) Enemy(x, 10 + (x % 2) * 6);
  CAISpell75Decision d;
  const std::vector<Scored> scored = Score(d);
  ASSERT_FALSE(scored.empty());
  for (const Scored& s : scored) {
    EXPECT_GT(WrappedDistanceSq(s.x, s.y, s.z, wizard->cellX, wizard->cellY, wizard->level), 7u * 7u)
        << s.x << "," << s.y;
    EXPECT_LE(WrappedDistanceSq(s.x, s.y, s.z, wizard->cellX, wizard->cellY, wizard->level), 12u * 12u);
  }
}

TEST_F(PlaceSpells, Spell75WeighsItsHeavyKindByHealthAndCountsFriendsAgainst) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> enemies, friends;  // (type, health)
    int64_t worth;
  } cases[] = {
      {"two troops", {{1, 50}, {1, 70}}, {}, 40},
      {"the heavy kind by its health", {{15, 90}}, {}, 90},
      {"a friend costs more than an enemy brings", {{1, 50}}, {{1, 50}}, -6},
      {"a heavy friend by a third more than its health", {{15, 90}}, {{15, 30}}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CCreature*> enemies, friends;
    int x = 30;
    for (auto [type, health] : c.enemies) {
      enemies.push_back(&Enemy(x++, 30, type));
      enemies.back()->health = health;
    }
    for (auto [type, health] : c.friends) {
      friends.push_back(&Friend(x++, 30, type));
      friends.back()->health = health;
    }
    EXPECT_EQ(CAISpell75Decision::Worth(Group(enemies), Group(friends)), c.worth);
    for (CCreature* creature : enemies) creature->Detach();
    for (CCreature* creature : friends) creature->Detach();
  }
}

TEST_F(PlaceSpells, Spell75LooksAtTheSurfaceAboveItsCell) {
  struct Case {
    const char* what;
    std::vector<int> terrainLevels;
    int level, top;
  } cases[] = {
      {"open sky: the cell's own level", {}, 1, 1},
      {"a roof: on top of it", {3}, 1, 4},
      {"two layers: the highest", {2, 5}, 1, 6},
      {"nothing above the top level", {7}, 1, 1},
  };
  for (const Case& c : cases) {
    for (int level : c.terrainLevels) g_map.CellAt(20, 20, level).terrain = forge::terrain::kRock;
    EXPECT_EQ(CAISpell75Decision::TopSurfaceLevel(20, 20, c.level), c.top) << c.what;
    for (int level = 1; level < g_map.levels; ++level) g_map.CellAt(20, 20, level).terrain = 0;
  }
}

// --- at a group's place -------------------------------------------------------------------

// The totems standing about a place, known by the spells that raised them (their effects' own
// kinds are others).
TEST_F(PlaceSpells, TotemsAboutAPlaceTurnItDown) {
  // The places: the remembered group at (20, 12), the army's (the caster alone) at (10, 10).
  CCreature& rival = PlaceWizard(2, 40, 40);
  CAIPlayerMemory players[kArmyCount];
  SixScene(players);
  struct Case {
    const char* what;
    int type, kind;
    bool ownedByRival;
    int x, y;
    bool turnsDown;
  } cases[] = {
      {"70: its own kind, allied, near both", kAISpell70DecisionType, 70, false, 15, 11, true},
      {"70: its own kind of a hostile army", kAISpell70DecisionType, 70, true, 15, 11, false},
      {"69: its own kind within Duration + 5", kAISpell69DecisionType, 69, false, 21, 10, true},
      {"69: its own kind farther off", kAISpell69DecisionType, 69, false, 22, 10, false},
      {"91: its own kind of anybody within twice its Duration", kAISpell91DecisionType, 91, true, 35, 12, true},
      {"92: its own kind within twice its Duration", kAISpell92DecisionType, 92, true, 35, 12, true},
      {"92: a hostile field of kind 70 near", kAISpell92DecisionType, 70, true, 22, 12, true},
      {"92: an allied field of kind 70 near", kAISpell92DecisionType, 70, false, 22, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_effectManager.Reset();
    const size_t places = Score(*Make(c.type), players).size();
    ASSERT_GT(places, 0u) << "the scene gives the decision a place";
    PutTotem(100, c.kind, c.x, c.y, c.ownedByRival ? rival : *wizard);
    EXPECT_EQ(Score(*Make(c.type), players).size(), c.turnsDown ? 0u : places);
  }
}

TEST_F(PlaceSpells, Spells91And92StaySilentWhileTheArmyHoldsNoRegionOfPower) {
  CAIPlayerMemory players[kArmyCount];
  SixScene(players);
  struct Case {
    const char* what;
    bool region;
    int holder;
    bool applies;
  } cases[] = {
      {"no region on the map", false, -1, false},
      {"a region nobody holds", true, -1, false},
      {"a region another army holds", true, 2, false},
      {"a region the army holds", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_map.regions[0] = CRegionOfPower{};
    if (c.region) PutRegion(0, 30, 30, c.holder);
    CAISpell91Decision d91;
    CAISpell92Decision d92;
    EXPECT_EQ(!Score(d91, players).empty(), c.applies);
    EXPECT_EQ(!Score(d92, players).empty(), c.applies);
  }
}

TEST_F(PlaceSpells, Spell92MovesItsPlaceAwayFromARegionOfPower) {
  const int reach = g_spellDefs[92].Duration + 1;
  struct Case {
    const char* what;
    int holder, settled;
    CAICell place;
    CAICell expected;
  } cases[] = {
      {"held by the army: beyond Duration + 1, away from the region", 1, 0, {22, 20, 0}, {20 + reach + 1, 20, 0}},
      {"held by another army: beyond 3 tiles", 2, 0, {20, 22, 0}, {20, 24, 0}},
      {"on the region: away from the caster, diagonally", 2, 0, {20, 20, 0}, {23, 23, 0}},
      {"a holder long settled: the place stays", 1, 60, {22, 20, 0}, {22, 20, 0}},
      {"no region near: the place stays", 1, 0, {40, 40, 0}, {40, 40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutRegion(0, 20, 20, c.holder, c.settled);
    CAICell place = c.place;
    EXPECT_TRUE(CAISpell92Decision::MoveFromRegion(*wizard, place));
    EXPECT_EQ(place.x, c.expected.x);
    EXPECT_EQ(place.y, c.expected.y);
  }
}

TEST_F(PlaceSpells, Spell92OnAMapNarrowerThanTwiceItsDurationEndsItsMove) {
  // No place on the wrapping map lies further than half its size from the region: the move
  // gives up instead of going round for ever.
  g_spellDefs[92].Duration = g_map.width;
  PutRegion(0, 20, 20, 1);
  for (CAICell place : {CAICell{22, 20, 0}, CAICell{20, 20, 0}, CAICell{21, 25, 0}}) {
    EXPECT_FALSE(CAISpell92Decision::MoveFromRegion(*wizard, place));
  }
  // The decision then finds no place, and ends.
  Enemy(20, 18);
  CAIPlayerMemory players[kArmyCount];
  Remember(players[1], 20, 18);
  CAISpell92Decision d;
  EXPECT_TRUE(Score(d, players).empty());
}

TEST_F(PlaceSpells, Spell69WantsTheHealthItsGroupMissesAndTheirBurning) {
  struct Case {
    const char* what;
    int type, missing, burning;
    int64_t wanted;
  } cases[] = {
      {"a whole troop", 1, 0, 0, 0},
      {"a troop's wounds count half", 1, 30, 0, 15},
      {"a wizard's wounds count whole", 0, 30, 0, 30},
      {"a burning troop", 1, 0, 1, 10},
      {"a burning wounded wizard", 0, 8, 1, 28},
  };
  for (const Case& c : cases) {
    CCreature& creature = Place(c.type, 1, 30, 30);
    creature.health = creature.GetMaxHealth() - c.missing;
    creature.orderState.burnTimer = c.burning;
    EXPECT_EQ(CAISpell69Decision::HealthWanted(Group({&creature})), c.wanted) << c.what;
    creature.Detach();
  }
}

TEST_F(PlaceSpells, PlacesAreTheArmysGroupsAndTheRemembered) {
  Friend(13, 13);  // with the caster, one group
  Friend(40, 30);  // a second group, far off
  CAIPlayerMemory players[kArmyCount];
  SixScene(players);
  CAISpell70Decision d70;
  CAISpell69Decision d69;
  CAISpell91Decision d91;
  for (CAISpellDecision* d : std::initializer_list<CAISpellDecision*>{&d70, &d69, &d91}) d->Prepare(node, players, 0);
  const auto fromRecord = [](const std::vector<CAIGroupPlace>& places) {
    std::vector<bool> flags;
    for (const CAIGroupPlace& place : places) flags.push_back(place.fromRecord);
    return flags;
  };
  // The record's groups first, then the army's, at their positions.
  const CAIGroupNode* clusters = builder.ClusterArmy(1);
  ASSERT_GE(clusters->children.size(), 2u);
  std::vector<bool> army(clusters->children.size(), false);
  std::vector<bool> recordThenArmy = army;
  recordThenArmy.insert(recordThenArmy.begin(), true);
  EXPECT_EQ(fromRecord(d70.Places()), recordThenArmy);
  EXPECT_EQ(fromRecord(d69.Places()), army);
  EXPECT_EQ(fromRecord(d91.Places()), (std::vector<bool>{true}));
  for (size_t i = 0; i < army.size(); ++i) {
    EXPECT_EQ(d69.Places()[i].at.x, clusters->children[i]->centreX);
    EXPECT_EQ(d69.Places()[i].at.y, clusters->children[i]->centreY);
  }
  EXPECT_EQ(d91.Places()[0].at.x, 20);
  EXPECT_EQ(d91.Places()[0].at.y, 12);
}

// --- the side's terms ----------------------------------------------------------------------

// A spell decision that only prepares its side groups, to weigh the sides with.
class SideTerms final : public CAISpellDecisionOf<SideTerms> {
 public:
  SideTerms() : CAISpellDecisionOf<SideTerms>(kAISpell68DecisionType, 68) {}
  void Prepare(CAIGroupNode* node, CAIPlayerMemory*, int) override {
    BeginPrepare();
    if (PassGate(node)) FetchSideGroups(nullptr);
  }
  float Weigh(CAIGroupNode* casterNode, bool weighSpeed, float& weight) const {
    float certainty = 0.0f;
    EvaluateSideMeasures(casterNode, weight, certainty, weighSpeed);
    return certainty;
  }
};

TEST_F(PlaceSpells, TheSidesWeighTheEnemiesAndWhoeverAttacksThem) {
  CCreature& enemy = Enemy(20, 20);
  Enemy(22, 20);
  SideTerms d;
  struct Case {
    const char* what;
    bool attacked, weighSpeed;
    float weight;
  } cases[] = {
      {"nobody attacks them: four terms", false, false, 2.0f},
      {"nobody attacks them, with their speed", false, true, 2.5f},
      {"attacked: the attackers' four terms too", true, false, 4.0f},
      {"attacked, with their speed", true, true, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCreature& friendly = Friend(19, 20);
    if (c.attacked) Attack(friendly, enemy);
    d.Prepare(node, nullptr, 0);
    // Only one number tells: the enemies' count for the cast, or the attackers' against it.
    const int telling = c.attacked ? 1 : kAIFirstEnemyMeasure;
    SetPair(telling, 0.0f, 1.0f);
    float weight = 0.0f;
    const float certainty = d.Weigh(node, c.weighSpeed, weight);
    EXPECT_FLOAT_EQ(weight, c.weight);
    if (c.attacked)
      EXPECT_LT(certainty, 0.0f);
    else
      EXPECT_GT(certainty, 0.0f);
    SetPair(telling, 0.0f, 1.0e6f);
    friendly.Detach();
  }
}

// --- all six ------------------------------------------------------------------------------

constexpr int kSixTypes[] = {kAISpell68DecisionType, kAISpell75DecisionType, kAISpell70DecisionType,
                             kAISpell69DecisionType, kAISpell91DecisionType, kAISpell92DecisionType};

TEST_F(PlaceSpells, SpellRecordsOfZerosGiveNoCandidate) {
  CAIPlayerMemory players[kArmyCount];
  SixScene(players);
  for (int type : kSixTypes) {
    SCOPED_TRACE(type);
    const int spell = SpellOfDecisionType(type);
    ASSERT_FALSE(Score(*Make(type), players).empty()) << "the scene gives the spell a candidate";
    const CSpellDefinition kept = g_spellDefs[spell];
    g_spellDefs[spell] = CSpellDefinition{};
    EXPECT_TRUE(Score(*Make(type), players).empty());
    // Negative values count as none.
    g_spellDefs[spell].Range = -12;
    g_spellDefs[spell].Duration = -8;
    EXPECT_TRUE(Score(*Make(type), players).empty());
    g_spellDefs[spell] = kept;
  }
}

TEST_F(PlaceSpells, EachCastsAtItsCellFromTheCastCellAfterItsOwnDelay) {
  CAIPlayerMemory players[kArmyCount];
  SixScene(players);
  const std::pair<int, int> extras[] = {{kAISpell68DecisionType, 50}, {kAISpell75DecisionType, 50},
                                        {kAISpell70DecisionType, 30}, {kAISpell69DecisionType, 30},
                                        {kAISpell91DecisionType, 50}, {kAISpell92DecisionType, 50}};
  for (const auto& [type, extra] : extras) {
    SCOPED_TRACE(type);
    std::unique_ptr<CAISpellDecision> d = Make(type);
    ASSERT_FALSE(Score(*d, players).empty());
    wizard->animState = ANIM_WAIT;
    // Mana to spare and a caster standing: the route's cost, then the member's own.
    EXPECT_EQ(d->Execute(), d->Best().routeCost + extra);
    CAIBudget none;
    wizard->Relocate(d->Best().castX, d->Best().castY, d->Best().castLevel);
    wizard->animState = ANIM_WAIT;
    EXPECT_TRUE(d->Step(nullptr, 1, none));
    const std::vector<CAICastNote> casts = TakeAICastNotes();
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].spell, SpellOfDecisionType(type));
    EXPECT_EQ(casts[0].target, -1) << "at the cell, not at a creature";
    int x = 0, y = 0, z = 0;
    CellAimPoint(d->Best().targetX, d->Best().targetY, d->Best().targetLevel, x, y, z);
    EXPECT_EQ(casts[0].x, x);
    EXPECT_EQ(casts[0].y, y);
    EXPECT_EQ(casts[0].z, z);
    wizard->Relocate(10, 10, 0);
  }
}

}  // namespace
