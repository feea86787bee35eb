// The side controller's danger marks on a small hand-made network: how far an enemy's threat
// spreads over the links, by what it is (a shooter, a burning creature, a walker), the route
// test to the side's wizard, the totems that raise a node's rating, and the area spells the
// effect manager lists.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <vector>

#include "AIControllerWorld.h"
#include "HandNetwork.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "magic/CircleSpanTable.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"
#include "magic/EffectParams.h"
#include "map/PathNetwork.h"

namespace ai_test {
namespace {

constexpr int kShooterType = 0;  // a wizard shoots
constexpr int kWalkerType = 1;
constexpr int kFireSpell = 58;

class DangerSweep : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    g_pathNetwork.Clear();
    g_effectManager.Reset();
    for (size_t i = 0; i < std::size(kTouchedSpells); ++i) savedSpells_[i] = g_spellDefs[kTouchedSpells[i]];
    savedRadii_ = g_spellRadiusTable;
    g_spellDefs[kFireSpell].Damage = 10;
    savedTypes_[0] = g_creatureTypes[kShooterType];
    savedTypes_[1] = g_creatureTypes[kWalkerType];
    g_creatureTypes[kWalkerType].FireRange = 0;  // it does not shoot
    g_creatureTypes[kShooterType].maxSpeed = g_creatureTypes[kWalkerType].maxSpeed = 0;
    // A row of nodes four cells apart, and one node that no link reaches.
    for (int i = 0; i < 7; ++i) Node(2 + 4 * i, 10);
    for (int i = 0; i + 1 < 7; ++i) Both(i, i + 1, kGroupAny);
    lonely = Node(40, 40);
    wizard = &ArmyWithWizard(0, 0, 26, 10);
    wizard->nodeRoute.NearestNode() = 6;
    side->dangerPlayer = 0;
    side->dangerWizard = wizard;
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kTouchedSpells); ++i) g_spellDefs[kTouchedSpells[i]] = savedSpells_[i];
    g_spellRadiusTable = savedRadii_;
    g_creatureTypes[kShooterType] = savedTypes_[0];
    g_creatureTypes[kWalkerType] = savedTypes_[1];
    g_effectManager.Reset();
    g_pathNetwork.Clear();
    ControllerWorld::TearDown();
  }
  static int Node(int x, int y) { return AddHandNode(x, y); }
  static void Link(int from, int to, int group) { AddHandLink(from, to, 16, group); }
  static void Both(int a, int b, int group) {
    Link(a, b, group);
    Link(b, a, group);
  }
  // A remembered enemy's copy standing on a node: its combat value gives a threat of 20.
  CCreature& Enemy(int slot, int type, int node) {
    const CPathNode& at = g_pathNetwork.nodes[static_cast<size_t>(node)];
    CCreature& c = Creature(slot, 1, at.x, at.y, 0, type);
    c.type = &g_creatureTypes[type];
    c.strength.total = 10000;
    c.nodeRoute.NearestNode() = node;
    return c;
  }
  static const uint8_t* Marks(int node) { return g_pathNetwork.nodes[static_cast<size_t>(node)].currentMark; }
  // The nodes whose byte is raised.
  static std::vector<int> Marked(int byte) {
    std::vector<int> out;
    for (int n = 0; n < g_pathNetwork.count; ++n)
      if (Marks(n)[byte]) out.push_back(n);
    return out;
  }

  // An active effect of a spell standing in a cell of the first level, owned by a creature.
  static CEffect& Effect(int index, int spell, int x, int y, int owner) {
    CEffect& effect = *g_effectManager.At(index);
    effect.active = 1;
    effect.kind = effect_kind::kAffectsTile;
    effect.params[effect_word::kSpell] = spell;
    effect.params[effect_word::kCreature] = owner;
    effect.cellX = x;
    effect.cellY = y;
    effect.cellLevel = 0;
    return effect;
  }

  int lonely = -1;
  CCreature* wizard = nullptr;

 private:
  static constexpr int kTouchedSpells[] = {kFireSpell, 65, 70, 91, 92, 88, 34, 75};
  CSpellDefinition savedSpells_[std::size(kTouchedSpells)];
  std::vector<CCircleSpanTable> savedRadii_;
  CCreatureType savedTypes_[2];
};

TEST_F(DangerSweep, AnEnemysThreatReachesTheNodesOneAndTwoLinksAwayAsItMoves) {
  // A shooter reaches over any link, on the ground and in the air.
  side->MarkEnemyDanger(Enemy(1, kShooterType, 3), 0);
  EXPECT_EQ(Marked(0), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Marked(1), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Marks(1)[0], 20);
  EXPECT_TRUE(Marked(2).empty());
  // Its threat counts against the wizard it has a route to, weighed by the distance (12).
  EXPECT_EQ(side->threatSum, 20 * 10 / 13);

  // A burning creature brings fire.
  g_pathNetwork.ClearVisitMarks();
  side->threatSum = 0;
  CCreature& torch = Enemy(2, kWalkerType, 0);
  torch.orderState.burnTimer = 5;
  side->MarkEnemyDanger(torch, 0);
  EXPECT_EQ(Marked(2), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Marked(0).empty());
  EXPECT_EQ(Marks(0)[2], 10);
  EXPECT_EQ(side->threatSum, 10 * 10 / 25);

  // A walker goes only where it can walk: the link out of node 5 is for flyers alone.
  g_pathNetwork.ClearVisitMarks();
  side->threatSum = 0;
  for (CPathLink& link : g_pathNetwork.nodes[4].links) link.groups[kGroupAny].flag = link.target == 5 ? 0 : 1;
  Link(4, 5, kGroupAirborne);
  side->MarkEnemyDanger(Enemy(3, kWalkerType, 3), 0);
  EXPECT_EQ(Marked(0), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(side->threatSum, 0);  // and no way on to the wizard
  // Seen long ago, a quick one may be anywhere: its threat fades.
  g_pathNetwork.ClearVisitMarks();
  CCreature& old = Enemy(4, kShooterType, 0);
  g_creatureTypes[kShooterType].maxSpeed = 100;
  side->MarkEnemyDanger(old, 100);
  EXPECT_EQ(Marks(0)[0], 10000 * 20 / (100 * 100 + 10000));
  old.haste = 1;  // twice as far
  g_pathNetwork.ClearVisitMarks();
  side->MarkEnemyDanger(old, 100);
  EXPECT_EQ(Marks(0)[0], 10000 * 20 / (200 * 100 + 10000));

  // No route to the wizard: the nodes are marked, the side's threat is not raised.
  g_pathNetwork.ClearVisitMarks();
  side->threatSum = 0;
  side->MarkEnemyDanger(Enemy(5, kShooterType, lonely), 0);
  EXPECT_EQ(Marked(0), (std::vector<int>{lonely}));
  EXPECT_EQ(side->threatSum, 0);
}

TEST_F(DangerSweep, TheManaAnEnemyIsBelievedToHoldCountsUpToSixtyFourTimesItsLargest) {
  // The belief is kept in 8.8 and the largest in whole mana.
  struct Case {
    int maxMana, believed, threat;
  };
  for (const Case& c : {Case{100, 100 * 256, 100 * 256 * 20 / 10000},  // a full store counts whole
                        Case{1, 20000, 64 * 256 * 20 / 10000},         // beyond the cap it counts the cap
                        Case{0, 20000, 0}}) {
    g_pathNetwork.ClearVisitMarks();
    CCreature& caster = Enemy(1, kShooterType, 3);
    caster.strength.total = 0;
    caster.maxMana = c.maxMana;
    caster.manaStores[0] = c.believed;
    caster.manaStores[1] = 99 * 256;  // what another side believes is not this side's threat
    side->MarkEnemyDanger(caster, 0);
    EXPECT_EQ(static_cast<int>(Marks(3)[0]), c.threat) << c.maxMana << " " << c.believed;
  }
}

TEST_F(DangerSweep, TotemsRaiseTheRatingOfTheNodesInTheirReach) {
  CCreature& foe = Creature(9, 1, 50, 50);
  const auto totem = [&](int index, int spell, int x, int y) { Effect(index, spell, x, y, foe.index); };
  totem(10, 65, 2, 10);   // flies: reach 6 covers nodes 0 and 1
  totem(11, 70, 26, 10);  // war: reach 7 covers nodes 5 and 6
  g_spellDefs[65].Duration = 6;
  g_spellDefs[65].Damage = 5;
  g_spellDefs[70].Duration = 7;
  g_spellDefs[70].Damage = 25;
  CCreature walker;
  walker.army = 0;
  const int before = walker.RateNode(0);
  side->MarkEffectDanger(0);
  g_pathNetwork.StoreMarks(0);
  EXPECT_EQ(Marks(0)[3], 5);
  EXPECT_EQ(Marks(2)[3], 0);
  EXPECT_EQ(Marks(6)[2], 25);
  EXPECT_EQ(Marks(4)[2], 0);
  EXPECT_EQ(walker.RateNode(0), before + 5);
  EXPECT_EQ(walker.RateNode(6), 25);
  walker.undead = 1;  // the flies pester the living only
  EXPECT_EQ(walker.RateNode(0), before);
  // Its own war totem is no danger to a side.
  g_pathNetwork.ClearVisitMarks();
  side->MarkEffectDanger(1);
  EXPECT_EQ(Marks(6)[2], 0);

  // Warding and luring totems turn creatures: every side rates the nodes in their reach.
  totem(12, 91, 14, 10);
  totem(13, 92, 14, 10);
  g_spellDefs[91].Duration = g_spellDefs[92].Duration = 4;
  g_spellDefs[91].SpellStrength = g_spellDefs[92].SpellStrength = 50;
  walker.undead = 0;
  walker.intelligence = 50;
  g_pathNetwork.nodes[3].values[2] = 7;  // the last sweep's values go
  side->MarkStaticDanger();
  EXPECT_EQ(g_pathNetwork.nodes[3].values[0], 25);
  EXPECT_EQ(g_pathNetwork.nodes[3].values[1], 25);
  EXPECT_EQ(g_pathNetwork.nodes[3].values[2], 0);
  EXPECT_EQ(g_pathNetwork.nodes[1].values[0], 0);
  EXPECT_EQ(walker.RateNode(3), 25 * 50 / 100 + 25 * 50 / 100);
}

// The spells that harm an area for a while, as the effect manager lists them, raise the fixed
// extra of the nodes within their reach for every side: ten for each rain of fire and meteor
// shower, a tenth of its throw for each earthquake; the value stops at 255.
TEST_F(DangerSweep, AreaSpellsOfTheManagersListsRaiseTheNodesInTheirReach) {
  BuildSpellRadiusTables({2, 5, 8});
  g_spellDefs[88].Radius = 1;         // reach 5
  g_spellDefs[34].Radius = 0;         // reach 2
  g_spellDefs[75].SpellStrength = 4;  // its throw reaches 4 cells
  const int owner = Creature(9, 1, 50, 50).index;
  const auto listed = [&](int list, int index, int spell, int x) {
    Effect(index, spell, x, 10, owner);
    g_effectManager.PushFront(list, index);
  };
  listed(kListSpell88, 20, 88, 14);  // node 3, and the nodes 4 cells either side
  listed(kListSpell34, 21, 34, 14);  // node 3 alone
  listed(kListSpell88, 22, 88, 2);
  g_effectManager.At(22)->active = 0;  // one that has ended counts for nothing
  Effect(23, 88, 26, 10, owner);       // in the pool, not in the list: nothing
  listed(kListSpell75, 24, 75, 26);    // nodes 5 and 6
  CCreature walker;
  walker.army = 0;
  const int before = walker.RateNode(3);
  side->MarkStaticDanger();
  const int expected[] = {0, 0, 10, 20, 10, 30, 30};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(g_pathNetwork.nodes[static_cast<size_t>(n)].values[2], expected[n]) << n;
  EXPECT_EQ(g_pathNetwork.nodes[static_cast<size_t>(lonely)].values[2], 0);
  EXPECT_EQ(walker.RateNode(3), before + 20);

  // Nine earthquakes on one spot would add 270.
  for (int index = 25; index < 33; ++index) listed(kListSpell75, index, 75, 26);
  side->MarkStaticDanger();
  EXPECT_EQ(g_pathNetwork.nodes[6].values[2], 255);
  EXPECT_EQ(g_pathNetwork.nodes[3].values[2], 20);  // the values are taken anew each sweep
}

}  // namespace
}  // namespace ai_test
