// The spell decisions aimed at an open cell beside an enemy: the cell they aim at, the blast
// they judge from it and what each creature it reaches is worth to the spells 62, 43 and 58 and
// 38, the terror and the repel around it, records whose values would divide by 0, and the cast
// at the cell.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIBesideEnemySpells.h"
#include "ai/AIBlastSpells.h"
#include "ai/AIBudget.h"
#include "ai/AICastLog.h"
#include "ai/AIFieldSpells.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellCounters.h"
#include "creatures/SpellDefinition.h"
#include "forge/TerrainTypes.h"
#include "magic/Blast.h"
#include "magic/EffectManager.h"
#include "magic/SpellDeliveries.h"
#include "map/Map.h"

namespace {

using ai_test::SpellScene;

class CellBesideSpells : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    g_blastPool.BuildAbsorptionTable();
    g_spell43Counter = 0;
    Knows({62, 43, 58, 77, 76, 38});
    for (int spell : {62, 43, 58, 77, 76, 38}) g_spellDefs[spell].Range = 12;
    g_spellDefs[76].Damage = 20;  // a reach of 4 cells
    g_creatureTypes[1].BurnDamage = 6;
    g_creatureTypes[1].BurnTime = 40;
  }
  void TearDown() override {
    g_spell43Counter = 0;
    SpellScene::TearDown();
    g_blastPool.BuildAbsorptionTable();  // empty again with the terrain gone
  }
  // The first candidate the decision scores with a large budget; false when none.
  bool FirstScored(CAISpellDecision& d, float& score) {
    d.Prepare(node, nullptr, 0);
    CAIBudget budget;
    budget.Start(1000000);
    return d.Evaluate(&score, budget, 0);
  }
  static void Wall(int x, int y, int fromLevel, int toLevel) {
    for (int level = fromLevel; level <= toLevel; ++level) g_map.CellAt(x, y, level).terrain = forge::terrain::kRock;
  }
  // The strength a blast of the spell's Damage and Duration from the cell keeps on reaching c.
  static int Reaching(int spell, CAICell at, const CCreature& c, int kind) {
    CBlastQuery query;
    query.Init(at.x, at.y, at.z, g_spellDefs[spell].Damage, g_spellDefs[spell].Duration, 0, kind);
    return BlastStrengthReaching(query, c);
  }
};

using Factory = std::function<std::unique_ptr<CAICellBesideSpell>()>;
template <class T>
Factory MakerOf() {
  return [] { return std::make_unique<T>(); };
}

TEST_F(CellBesideSpells, EachAimsAtTheOpenCellBesideItsEnemyAboveLevelZeroAndSkipsAnEnemyWithoutOne) {
  const struct {
    int type;
    Factory make;
  } kinds[] = {
      {kAISpell62DecisionType, MakerOf<CAISpell62Decision>()}, {kAISpell43DecisionType, MakerOf<CAISpell43Decision>()},
      {kAISpell58DecisionType, MakerOf<CAISpell58Decision>()}, {kAISpell77DecisionType, MakerOf<CAISpell77Decision>()},
      {kAISpell76DecisionType, MakerOf<CAISpell76Decision>()}, {kAISpell38DecisionType, MakerOf<CAISpell38Decision>()}};
  CCreature& enemy = Enemy(18, 12);
  enemy.undead = 1;      // for the holy light
  enemy.ironSkin = 100;  // for the dispel
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    auto d = kind.make();
    float score = 0.0f;
    ASSERT_TRUE(FirstScored(*d, score));
    EXPECT_EQ(d->Candidate().slot, enemy.index);
    EXPECT_FALSE(d->Working().target.IsSet());
    // One tile towards the caster on both axes, on the level above the enemy's.
    EXPECT_EQ(d->Working().targetX, 17);
    EXPECT_EQ(d->Working().targetY, 11);
    EXPECT_EQ(d->Working().targetLevel, 1);
    EXPECT_GE(score, -1.0f);
    EXPECT_LE(score, 1.0f);
  }
  // Level 0 beside it is open but never taken; the level above is walled.
  g_map.CellAt(17, 11, 0).terrain = 0;
  Wall(17, 11, 1, 1);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    auto d = kind.make();
    float score = 0.0f;
    EXPECT_FALSE(FirstScored(*d, score));
  }
}

TEST_F(CellBesideSpells, TheThunderboltWeighsHarmByHealthAndTheCasterMostOfAll) {
  const struct {
    int p, h;
    bool caster;
    int64_t harm;
  } rows[] = {
      {10, 5, false, 10}, {10, 20, false, 10},  {10, 10, false, 10},  {1, 0, false, 0},
      {9, 40, true, 180}, {20, 40, true, 4000}, {30, 40, true, 6000},
  };
  for (const auto& row : rows)
    EXPECT_EQ(CAISpell62Decision::Harm(row.p, row.h, row.caster), row.harm)
        << row.p << " " << row.h << " " << row.caster;
}

TEST_F(CellBesideSpells, TheThunderboltsTallyAddsEnemiesReachedTakesFriendsAndIgnoresTheWalledAndTheFar) {
  // A strong bolt: its reach is held to 9 cells while its strength would carry further.
  g_spellDefs[62].Damage = 200;
  g_spellDefs[62].Duration = 10;
  CAISpell62Decision d;
  ASSERT_EQ(d.Reach(), 9);
  const CAICell target{13, 10, 1};  // three cells from the caster
  CCreature& hit = Enemy(15, 10);
  CCreature& friendHit = Friend(13, 12);
  CCreature& walled = Enemy(13, 7);
  Wall(13, 8, 0, 3);
  CCreature& far = Enemy(20, 17);  // ten cells off on a diagonal: an open line, but beyond the reach
  d.Prepare(node, nullptr, 0);
  ASSERT_NE(d.Caster(), nullptr);
  const int pHit = Reaching(62, target, hit, 0), pFriend = Reaching(62, target, friendHit, 0),
            pCaster = Reaching(62, target, *wizard, 0);
  ASSERT_GE(pHit, 1);
  ASSERT_GE(pFriend, 1);
  ASSERT_GE(pCaster, 1);
  EXPECT_EQ(Reaching(62, target, walled, 0), 0);
  EXPECT_GE(Reaching(62, target, far, 0), 1);
  for (int casterHealth : {2 * pCaster + 2, 2 * pCaster}) {
    SCOPED_TRACE(casterHealth);
    wizard->health = casterHealth;
    const CAIBlastTally tally = d.Tally(target);
    EXPECT_TRUE(tally.enemyInReach);
    EXPECT_EQ(tally.sum, CAISpell62Decision::Harm(pHit, hit.health, false) -
                             CAISpell62Decision::Harm(pFriend, friendHit.health, false) -
                             CAISpell62Decision::Harm(pCaster, casterHealth, true));
  }
}

TEST_F(CellBesideSpells, TheThunderboltAppliesWithoutEnemiesInRangeOnlyWhileAHostileFieldLiesThere) {
  g_effectManager.Reset();
  CAISpell62Decision d;
  d.Prepare(node, nullptr, 100);
  EXPECT_EQ(d.evaluationEndTick, 0);  // nothing to aim at: it does not apply
  CCreature& rival = PlaceWizard(2, 40, 40);
  PutTotem(150, kAIFieldKindA, 14, 10, rival);
  d.Prepare(node, nullptr, 100);
  EXPECT_EQ(d.evaluationEndTick, 100 + kAISpellEvaluationTicks);
  // It applies, but its walk holds no enemy to aim beside.
  CAIBudget budget;
  budget.Start(1000000);
  float score = 0.0f;
  EXPECT_FALSE(d.Evaluate(&score, budget, 100));
  g_effectManager.Reset();
}

TEST_F(CellBesideSpells, TheDispelValuesCarriedEffectsByShareAndHealthByTheCounter) {
  const struct {
    int p, m, share;
  } shares[] = {{50, 50, 50}, {30, 10, 75}, {0, 0, 0}, {1, -1, 0}, {10, -20, 0}, {40, 0, 100}};
  for (const auto& row : shares) EXPECT_EQ(CAISpell43Decision::Share(row.p, row.m), row.share) << row.p << " " << row.m;
  const struct {
    int counter;
    int64_t worth;
  } healths[] = {{0, 0}, {1, 8}, {3, 24}, {4, 32}, {9, 32}};
  for (const auto& row : healths)
    EXPECT_EQ(CAISpell43Decision::HealthWorth(100, row.counter), row.worth) << row.counter;

  CCreature& c = Enemy(30, 30);
  EXPECT_EQ(CAISpell43Decision::EffectsWorth(c, 100), 0);
  const int skin = g_spellDefs[74].ManaCost, bind = g_spellDefs[44].ManaCost, stare = g_spellDefs[46].ManaCost;
  c.ironSkin = 50;
  EXPECT_EQ(CAISpell43Decision::EffectsWorth(c, 50), 50 * skin / 100);
  c.earthBind = 10;
  EXPECT_EQ(CAISpell43Decision::EffectsWorth(c, 50), 50 * skin / 100 - 50 * bind / 100);
  c.heldTime = 5;
  c.heldKind = 2;  // not the gorgon stare
  EXPECT_EQ(CAISpell43Decision::EffectsWorth(c, 100), skin - bind);
  c.heldKind = 1;
  EXPECT_EQ(CAISpell43Decision::EffectsWorth(c, 100), skin - bind - stare);
}

TEST_F(CellBesideSpells, TheDispelsTallyTakesEffectsAtCounterZeroHealthFromFourAndOwnIllusions) {
  CAISpell43Decision d;
  const CAICell target{17, 10, 1};
  CCreature& enemy = Enemy(18, 10);
  d.Prepare(node, nullptr, 0);
  const int p = Reaching(43, target, enemy, 2);
  ASSERT_GE(p, 1);
  const int share = CAISpell43Decision::Share(p, enemy.magicResistance);
  // Counter 0 and no effects: nothing to take, no candidate.
  EXPECT_EQ(d.Tally(target).sum, 0);
  float score = 0.0f;
  EXPECT_FALSE(FirstScored(d, score));
  enemy.ironSkin = 100;
  EXPECT_EQ(d.Tally(target).sum, 2 * CAISpell43Decision::EffectsWorth(enemy, share));
  EXPECT_TRUE(FirstScored(d, score));
  g_spell43Counter = 4;
  const int64_t effects = 2 * CAISpell43Decision::EffectsWorth(enemy, share);
  EXPECT_EQ(d.Tally(target).sum, effects + enemy.health * 32 / 100);
  // An own illusion in reach is lost whole; an own creature's effects count against.
  CCreature& illusion = Friend(16, 10);
  illusion.illusion = 1;
  illusion.ironSkin = 100;
  ASSERT_GE(Reaching(43, target, illusion, 2), 1);
  EXPECT_EQ(d.Tally(target).sum, effects + enemy.health * 32 / 100 - illusion.health);
  illusion.illusion = 0;
  const int ownShare = CAISpell43Decision::Share(Reaching(43, target, illusion, 2), illusion.magicResistance);
  EXPECT_EQ(d.Tally(target).sum,
            effects + enemy.health * 32 / 100 - 2 * CAISpell43Decision::EffectsWorth(illusion, ownShare));
}

TEST_F(CellBesideSpells, TheFireballWeighsBurningHalvesAFlyersAndScoresZeroForAWizardItCanBurnDown) {
  g_spellDefs[58].Data1 = 8;
  CCreature& walker = Enemy(30, 30);
  EXPECT_EQ(CAISpell58Decision::BurnPerCast(walker), 6 + 40 * 6 / 8);
  walker.mayFly = 1;
  EXPECT_EQ(CAISpell58Decision::BurnPerCast(walker), 6 + 40 * 6 / 8 / 2);
  EXPECT_EQ(CAISpell58Decision::OwnBurnLoss(walker), 3 * 6 / 2 + 3 * (40 * 6 / 8) / 2);
  walker.mayFly = 0;

  // A burnable enemy beyond the fire's reach of the caster, a friend that burns too.
  CAISpell58Decision d;
  const CAICell target{17, 10, 1};
  CCreature& enemy = Enemy(18, 10);
  CCreature& friendHit = Friend(16, 10);
  d.Prepare(node, nullptr, 0);
  ASSERT_TRUE(enemy.CanBurnHere());
  const CAIBlastTally tally = d.Tally(target);
  EXPECT_EQ(tally.sum, CAISpell58Decision::BurnPerCast(enemy) - CAISpell58Decision::OwnBurnLoss(friendHit));
  EXPECT_EQ(tally.wizardsHit, 0);
  friendHit.orderState.burnTimer = 5;  // burning already: no more to lose
  EXPECT_EQ(d.Tally(target).sum, CAISpell58Decision::BurnPerCast(enemy));

  // An enemy wizard in the fire: with the mana to burn it down the score is exactly 0.
  g_creatureTypes[0].BurnDamage = 10;
  g_creatureTypes[0].BurnTime = 8;
  CCreature& rival = PlaceWizard(2, 18, 9);
  rival.sightingCounters[1] = 1;
  rival.health = 1;
  d.Prepare(node, nullptr, 0);
  EXPECT_EQ(d.Tally(target).wizardsHit, 1);
  float score = 1.0f;
  ASSERT_TRUE(FirstScored(d, score));
  EXPECT_EQ(score, 0.0f);
  rival.health = 1000000;  // beyond the caster's mana
  ASSERT_TRUE(FirstScored(d, score));
  EXPECT_NE(score, 0.0f);
}

TEST_F(CellBesideSpells, TheFireballPassesOverEnemiesThatCannotBurnOrStandNearTheCaster) {
  CAISpell58Decision d;
  float score = 0.0f;
  CCreature& near = Enemy(14, 10);  // within the reach + 1 of the caster
  EXPECT_FALSE(FirstScored(d, score));
  near.cellX = 18;
  near.orderState.burnTimer = 3;  // burning already
  EXPECT_FALSE(FirstScored(d, score));
  near.orderState.burnTimer = 0;
  EXPECT_TRUE(FirstScored(d, score));
}

TEST_F(CellBesideSpells, TheHolyLightWorthIsHealthTimesTheShareAndOwnUndeadCountAgainst) {
  const struct {
    int p, h, m;
    int64_t worth;
  } rows[] = {{50, 80, 50, 40}, {30, 100, 10, 75}, {0, 100, 0, 0}, {5, 100, -5, 0}, {40, 90, 0, 90}};
  for (const auto& row : rows) EXPECT_EQ(CAISpell38Decision::Worth(row.p, row.h, row.m), row.worth) << row.p;
  CAISpell38Decision d;
  const CAICell target{17, 10, 1};
  CCreature& undead = Enemy(18, 10);
  undead.undead = 1;
  Enemy(18, 11);  // living: not the light's concern
  CCreature& ownUndead = Friend(16, 10);
  ownUndead.undead = 1;
  d.Prepare(node, nullptr, 0);
  const int pEnemy = Reaching(38, target, undead, 2), pOwn = Reaching(38, target, ownUndead, 2);
  ASSERT_GE(pEnemy, 1);
  ASSERT_GE(pOwn, 1);
  EXPECT_EQ(d.Tally(target), CAISpell38Decision::Worth(pEnemy, undead.health, undead.magicResistance) -
                                 CAISpell38Decision::Worth(pOwn, ownUndead.health, ownUndead.magicResistance));
}

TEST_F(CellBesideSpells, RecordsThatWouldDivideByZeroGiveNoCandidate) {
  const struct {
    const char* what;
    Factory make;
    int spell;
    int32_t CSpellDefinition::*field;
  } rows[] = {
      {"62 Duration", MakerOf<CAISpell62Decision>(), 62, &CSpellDefinition::Duration},
      {"43 Duration", MakerOf<CAISpell43Decision>(), 43, &CSpellDefinition::Duration},
      {"58 Data1", MakerOf<CAISpell58Decision>(), 58, &CSpellDefinition::Data1},
      {"76 Duration", MakerOf<CAISpell76Decision>(), 76, &CSpellDefinition::Duration},
      {"38 Duration", MakerOf<CAISpell38Decision>(), 38, &CSpellDefinition::Duration},
  };
  CCreature& enemy = Enemy(18, 10);
  enemy.undead = 1;
  enemy.ironSkin = 100;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const int32_t kept = g_spellDefs[row.spell].*row.field;
    auto d = row.make();
    float score = 0.0f;
    ASSERT_TRUE(FirstScored(*d, score));
    g_spellDefs[row.spell].*row.field = 0;
    EXPECT_FALSE(FirstScored(*d, score));
    g_spellDefs[row.spell].*row.field = kept;
  }
  // A fire whose burning comes to nothing cannot count the casts that burn a wizard down.
  g_creatureTypes[0].BurnDamage = 4;
  g_creatureTypes[0].BurnTime = -10;
  g_spellDefs[58].Data1 = 1;
  CCreature& rival = PlaceWizard(2, 18, 11);
  rival.sightingCounters[1] = 1;
  CAISpell58Decision fire;
  fire.Prepare(node, nullptr, 0);
  EXPECT_EQ(fire.Tally({17, 10, 1}).castsNeeded, -1);
  // A radius class far beyond its three values holds the fire's reach to 9 and its strength
  // within the whole numbers.
  g_spellDefs[58].Radius = INT_MAX;
  EXPECT_EQ(fire.Reach(), 9);
  EXPECT_GT(fire.Tally({17, 10, 1}).sum, 0);
}

TEST_F(CellBesideSpells, TheRepelsReachIsAtMostNineCells) {
  const struct {
    int damage, duration, reach;
  } rows[] = {{20, 5, 4},   {1000, 1, 9}, {9, 1, 9},    {10, 1, 9},      {3, 5, 0},
              {-20, 5, -1}, {20, 0, -1},  {-30, -3, 9}, {INT_MIN, -1, 9}};
  for (const auto& row : rows) {
    g_spellDefs[76].Damage = row.damage;
    g_spellDefs[76].Duration = row.duration;
    EXPECT_EQ(CAISpell76Decision::Reach(), row.reach) << row.damage << "/" << row.duration;
  }
}

TEST_F(CellBesideSpells, TheTerrorAndTheRepelNeedEnemiesAboutTheCell) {
  Enemy(18, 10);
  float score = 0.0f;
  CAISpell76Decision repel;
  EXPECT_TRUE(FirstScored(repel, score));
  g_spellDefs[76].Damage = 0;  // a reach of 0: no enemy stands in the open cell itself
  EXPECT_FALSE(FirstScored(repel, score));
  CAISpell77Decision terror;
  EXPECT_TRUE(FirstScored(terror, score));
  g_spellDefs[77].Damage = 0;
  EXPECT_FALSE(FirstScored(terror, score));
}

// A line spell cast at an empty cell flies on past it until it strikes something: aimed up at a
// cell above a hill it strikes nothing, and the cast is charged and never delivered. The repel
// does not cast again at that place (or beside it) until one of the wizard's repels has been
// delivered, nor, with nothing delivered, before the pause is over.
TEST_F(CellBesideSpells, TheRepelIsNotCastAgainAtAPlaceWhileItsCastThereIsNotDelivered) {
  Enemy(18, 10);
  ResetSpellDeliveries();
  float score = 0.0f;
  CAISpell76Decision first;
  ASSERT_TRUE(FirstScored(first, score));
  first.KeepBest();
  first.Execute();
  wizard->cellX = first.Best().castX;
  wizard->cellY = first.Best().castY;
  wizard->level = first.Best().castLevel;
  wizard->animState = ANIM_NONE;
  CAIBudget budget;
  budget.Start(100);
  first.Step(nullptr, 1, budget);
  ASSERT_EQ(TakeAICastNotes().size(), 1u);

  CAISpell76Decision again;
  EXPECT_FALSE(FirstScored(again, score)) << "the cast there has not been delivered";
  NoteSpellDelivered(wizard->index, 77);
  EXPECT_FALSE(FirstScored(again, score)) << "another spell's delivery shows nothing";
  NoteSpellDelivered(wizard->index, 76);
  EXPECT_TRUE(FirstScored(again, score)) << "a repel of the wizard's has been delivered since";
  ResetSpellDeliveries();
}

TEST_F(CellBesideSpells, TheDispelCastsAtTheCellOnceFromItsCastCellAndSetsTheCounterBack) {
  CCreature& enemy = Enemy(18, 10);
  enemy.ironSkin = 100;
  g_spell43Counter = 5;
  CAISpell43Decision d;
  float score = 0.0f;
  ASSERT_TRUE(FirstScored(d, score));
  d.KeepBest();
  EXPECT_GE(d.Execute(), 60);
  EXPECT_EQ(g_spell43Counter, 5);
  CAIBudget budget;
  budget.Start(100);
  wizard->cellX = d.Best().castX;
  wizard->cellY = d.Best().castY;
  wizard->level = d.Best().castLevel;
  wizard->animState = ANIM_NONE;
  EXPECT_TRUE(d.Step(nullptr, 2, budget));
  const std::vector<CAICastNote> casts = TakeAICastNotes();
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].type, kAISpell43DecisionType);
  EXPECT_EQ(casts[0].spell, 43);
  EXPECT_EQ(casts[0].target, -1);
  EXPECT_EQ(casts[0].x / 32, 17);
  EXPECT_EQ(casts[0].z / 16, 1);
  EXPECT_EQ(g_spell43Counter, 0);
  EXPECT_TRUE(d.Step(nullptr, 3, budget));
  EXPECT_TRUE(TakeAICastNotes().empty());
}

}  // namespace
