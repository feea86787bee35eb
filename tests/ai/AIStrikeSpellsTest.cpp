// The spell decisions that walk to strike a hostile creature (the missile, the hold), strike
// fields and remembered groups from where the wizard stands (spells 72, 88, 34), or raise the
// dead, on hand-made scenes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIFieldSpells.h"
#include "ai/AIFlaggedCells.h"
#include "ai/AIMissileSpells.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIRaiseDeadDecision.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "forge/TerrainTypes.h"
#include "magic/EffectManager.h"
#include "map/TerrainType.h"

namespace {

using ai_test::SpellScene;

class StrikeSpells : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    Knows({71, 46, 72, 88, 34, 52});
    for (int spell : {71, 46, 72, 88, 34, 52}) g_spellDefs[spell].Range = 12;
    g_effectManager.Reset();
  }
  void TearDown() override {
    g_effectManager.Reset();
    std::fill(std::begin(g_aiFlaggedCells), std::end(g_aiFlaggedCells), CAIFlaggedCell{});
    SpellScene::TearDown();
  }
  // Scores the decision's one candidate and casts at it, the wizard's mana then refilled.
  void CastAtTheOneCandidate(CAIAreaFieldSpell& d, CAIPlayerMemory* players) {
    ASSERT_EQ(ScoreAll(d, players).size(), 1u);
    d.Execute();
    CAIBudget budget;
    budget.Start(100);
    d.Step(players, 1, budget);
    ASSERT_EQ(TakeAICastNotes().size(), 1u);
    wizard->mana = 1000 << 8;
  }
  // An active field of the kind owned by the creature, at a cell.
  CEffect& Field(int kind, const CCreature& owner, int x, int y) {
    return PutTotem(150 + fields_++, kind, x, y, owner);
  }

 private:
  int fields_ = 0;
};

TEST_F(StrikeSpells, AMissileAtAWizardScoresOneOnlyWithTheManaToFinishIt) {
  // Health 100, Damage 30, cost 10: three casts, 30 mana.
  g_spellDefs[71].Damage = 30;
  g_spellDefs[71].ManaCost = 10;
  CCreature& rival = PlaceWizard(2, 14, 10);
  rival.sightingCounters[1] = 1;
  rival.health = 100;
  struct Case {
    int mana;
    bool certain;
  } cases[] = {{1000, true}, {30, true}, {29, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mana);
    wizard->mana = c.mana << 8;
    EXPECT_EQ(CAIMissileDecision::CanFinishWizard(*wizard, rival), c.certain);
    CAIMissileDecision d;
    const auto scored = ScoreAll(d);
    ASSERT_EQ(scored.size(), 1u);
    if (c.certain) EXPECT_EQ(scored[0].second, 1.0f);
  }
  // A missile without damage never finishes a wizard, and divides nothing by zero.
  g_spellDefs[71].Damage = 0;
  wizard->mana = 1000 << 8;
  EXPECT_FALSE(CAIMissileDecision::CanFinishWizard(*wizard, rival));
  CAIMissileDecision d;
  EXPECT_EQ(ScoreAll(d).size(), 1u);
}

TEST_F(StrikeSpells, AMissileIsAimedOnlyAtSeenEnemiesInRangeAndEndsWithItsTarget) {
  CCreature& near = Enemy(14, 10);
  Enemy(40, 30);        // out of range
  Place(1, 2, 12, 12);  // unseen
  Friend(11, 11);       // not hostile
  CAIMissileDecision d;
  const auto scored = ScoreAll(d);
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_EQ(scored[0].first, near.index);
  d.Execute();
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  near.health = 0;
  EXPECT_FALSE(d.Step(nullptr, 2, none));
}

TEST_F(StrikeSpells, TheHoldValuesAFlyerAtItsHealthAndPassesOverTheHeld) {
  g_spellDefs[46].Data1 = 1000;  // nobody shatters
  g_spellDefs[72].Damage = 0;
  CCreature& walker = Enemy(14, 10);
  CCreature& flyer = Enemy(15, 10);
  flyer.orderState.flying = 1;
  CAIHoldDecision d;
  d.Prepare(node, nullptr, 0);
  EXPECT_EQ(d.ExpectedGain(walker), 0);
  EXPECT_EQ(d.ExpectedGain(flyer), flyer.health);
  // Held already: no candidate.
  flyer.heldKind = 1;
  walker.heldKind = 1;
  EXPECT_TRUE(ScoreAll(d).empty());
}

TEST_F(StrikeSpells, TheHoldCountsWhatSpell72WouldLeaveOfATargetItCannotKill) {
  // The hold's blow threshold below spell 72's damage, that below the target's health; the
  // missile (spell 71) hits harder, and counts for nothing here.
  g_spellDefs[46].Data1 = 20;
  g_spellDefs[71].Damage = 50;
  CCreature& target = Enemy(14, 10);
  struct Case {
    int flame, health;
    bool knowsFlame;
    int gain;
  } cases[] = {
      {30, 100, true, 70},  // what is left of it after spell 72
      {30, 100, false, 0},  // a caster without spell 72
      {20, 100, true, 0},   // spell 72 no stronger than the threshold
      {30, 30, true, 0},    // spell 72 kills it
      {30, 31, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flame * 1000 + c.health);
    g_spellDefs[72].Damage = c.flame;
    target.health = c.health;
    wizard->spellCount = 0;
    Knows({46, 71});
    if (c.knowsFlame) Knows({72});
    CAIHoldDecision d;
    d.Prepare(node, nullptr, 0);
    EXPECT_EQ(d.ExpectedGain(target), c.gain);
  }
}

// The hold counts the range it uses against it by the map's approximate distance between the
// caster's and the target's cells: about a reference of 6, a target two tiles off (4 away) is
// near, one four tiles off (8 away) far.
TEST_F(StrikeSpells, TheHoldCountsTheMapDistanceToItsTargetAgainstIt) {
  SetPair(ai_measure::kScRangeUsed, 6.0f, 0.001f);
  for (int dx : {2, 4}) {
    SCOPED_TRACE(dx);
    CCreature& target = Enemy(10 + dx, 10);
    CAIHoldDecision d;
    const auto scored = ScoreAll(d);
    ASSERT_EQ(scored.size(), 1u);
    if (dx == 2)
      EXPECT_GT(scored[0].second, 0.1f);
    else
      EXPECT_LT(scored[0].second, -0.1f);
    target.Detach();
  }
}

TEST_F(StrikeSpells, Spell72StrikesAHostileFieldOrAnEnemyInRangeAndEndsWhenItIsGone) {
  CCreature& rival = PlaceWizard(2, 30, 30);
  CCreature& ally = Friend(12, 12);
  CEffect& hostile = Field(kAIFieldKindA, rival, 13, 10);
  Field(kAIFieldKindB, ally, 12, 13);  // the side's own field
  CAISpell72Decision d;
  auto scored = ScoreAll(d);
  ASSERT_EQ(d.CandidateCount(), 1u);  // the hostile field alone
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_EQ(d.ChosenTarget().effect, 150);
  d.Execute();
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  hostile.active = 0;
  EXPECT_FALSE(d.Step(nullptr, 2, none));
  // Nothing hostile in range: no candidate.
  CAISpell72Decision none72;
  EXPECT_TRUE(ScoreAll(none72).empty());
  // An enemy in range is one.
  CCreature& enemy = Enemy(14, 10);
  CAISpell72Decision at;
  ASSERT_EQ(ScoreAll(at).size(), 1u);
  EXPECT_EQ(at.ChosenTarget().creature.slot, enemy.index);
}

TEST_F(StrikeSpells, TheAreaSpellsWaitTenTicksPastTheGroupWaitWhereverTheTargetStands) {
  CCreature& rival = PlaceWizard(2, 30, 30);
  for (int type : {kAISpell88DecisionType, kAISpell34DecisionType}) {
    for (int x : {11, 21}) {
      SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(x));
      g_effectManager.Reset();
      Field(kAIFieldKindA, rival, x, 10);
      CAIAreaFieldSpell d(type, type == kAISpell88DecisionType ? 88 : 34);
      ASSERT_EQ(ScoreAll(d).size(), 1u);
      EXPECT_EQ(d.Execute(), 10);  // mana to spare: the group wait is 0
    }
  }
  // With neither a field nor a remembered group, nothing applies.
  g_effectManager.Reset();
  CAIAreaFieldSpell d(kAISpell88DecisionType, 88);
  EXPECT_TRUE(ScoreAll(d).empty());
  // A remembered group is a candidate.
  CAIPlayerMemory players[kArmyCount];
  CAIGroupNode* group = new CAIGroupNode();
  group->centreX = 16;
  group->centreY = 10;
  players[1].groupsA.push_back(group);
  players[1].groupsMade = 1;  // the record's list as this pass made it
  EXPECT_EQ(ScoreAll(d, players).size(), 1u);
  EXPECT_TRUE(d.ChosenTarget().group);
  // A group the spell cannot reach from where the wizard stands (out of range, no line) is
  // none: the wizard, which does not walk for these spells, would wait for the cast to the
  // decision's end, held still, and choose it again.
  group->centreX = 40;
  group->centreY = 40;
  world.castable = [](int, int target) { return target != -1; };  // no place can be reached
  for (int type : {kAISpell88DecisionType, kAISpell34DecisionType}) {
    CAIAreaFieldSpell far(type, type == kAISpell88DecisionType ? 88 : 34);
    EXPECT_TRUE(ScoreAll(far, players).empty()) << type;
  }
}

// A remembered group is kept where it was last seen; it may have died out of sight since. Where
// the side sees no enemy about its place, a shower or a rain of fire passes the place over while
// the caster's own creatures stand there (it would fall on them alone), or once it has fallen
// there (it would fall again and again on an empty place); an enemy seen there makes it a target
// again.
TEST_F(StrikeSpells, TheAreaSpellsPassOverARememberedPlaceWithNoEnemySeenWhereFriendsStandOrTheyFell) {
  CAIPlayerMemory players[kArmyCount];
  CAIGroupNode* group = new CAIGroupNode();
  group->centreX = 16;
  group->centreY = 10;
  players[1].groupsA.push_back(group);
  players[1].groupsMade = 1;
  for (int type : {kAISpell88DecisionType, kAISpell34DecisionType}) {
    SCOPED_TRACE(type);
    const int spell = type == kAISpell88DecisionType ? 88 : 34;
    ForgetAICasts();
    CCreature& friendThere = Friend(16, 10);
    CAIAreaFieldSpell amongFriends(type, spell);
    EXPECT_TRUE(ScoreAll(amongFriends, players).empty()) << "only the caster's own stand there";
    friendThere.health = 0;  // fallen there

    CAIAreaFieldSpell first(type, spell);
    SCOPED_TRACE("the remembered enemy may stand there unseen");
    ASSERT_NO_FATAL_FAILURE(CastAtTheOneCandidate(first, players));
    CAIAreaFieldSpell again(type, spell);
    EXPECT_TRUE(ScoreAll(again, players).empty()) << "it fell there and no enemy is seen there";
    CCreature& enemy = Enemy(16, 10);
    EXPECT_EQ(ScoreAll(again, players).size(), 1u) << "an enemy is seen there";
    enemy.health = 0;
  }
  // A hostile field is a target whoever stands about it; struck lately and still standing, with
  // no enemy seen about it, it waits as well.
  delete group;
  players[1].groupsA.clear();
  CCreature& rival = PlaceWizard(2, 30, 30);
  Field(kAIFieldKindA, rival, 16, 10);
  Friend(17, 10);
  for (int type : {kAISpell88DecisionType, kAISpell34DecisionType}) {
    SCOPED_TRACE(type);
    const int spell = type == kAISpell88DecisionType ? 88 : 34;
    ForgetAICasts();
    CAIAreaFieldSpell first(type, spell);
    SCOPED_TRACE("the field, the caster's own beside it");
    ASSERT_NO_FATAL_FAILURE(CastAtTheOneCandidate(first, players));
    CAIAreaFieldSpell again(type, spell);
    EXPECT_TRUE(ScoreAll(again, players).empty()) << "it fell on the field lately";
  }
}

// The raise rates the raised creature as a fighter against the creatures that attack the
// enemies the side sees, as every spell decision but the summon does: not against those that
// attack the wizard.
TEST_F(StrikeSpells, TheRaiseRatesItsCreatureAgainstTheAttackersOfTheEnemies) {
  wizard->aiWords[wizard_words::kControlLimit] = 10;
  // The raised creature's strength against the creatures it is rated against counts much.
  for (int id : {ai_measure::kSpecificHth, ai_measure::kSpecificLrc}) SetPair(id, 0.0f, 1.0f);
  CCreature& body = Enemy(13, 10);
  body.health = 0;
  g_creatureArray.AddBody(body.index);
  CCreature& fighter = Friend(20, 20, 3);
  CCreature& enemy = Enemy(21, 20, 2);
  auto score = [&] {
    CAIRaiseDeadDecision d;
    g_aiRandom.Seed(99);
    const auto scored = ScoreAll(d);
    EXPECT_EQ(scored.size(), 1u);
    return scored.empty() ? -2.0f : scored[0].second;
  };
  const float calm = score();
  Attack(enemy, *wizard);
  EXPECT_EQ(score(), calm);  // the wizard's own attackers count for nothing
  enemy.order = ORDER_NONE;
  Attack(fighter, enemy);
  EXPECT_NE(score(), calm);
  g_creatureArray.RemoveBody(body.index);
}

// The decisions that strike from where the wizard stands search nothing: they weigh every
// candidate without spending the budget, a spent one as well.
TEST_F(StrikeSpells, TheFieldAndAreaSpellsWeighTheirCandidatesWithoutSpendingTheBudget) {
  CCreature& rival = PlaceWizard(2, 30, 30);
  Field(kAIFieldKindA, rival, 13, 10);
  Field(kAIFieldKindB, rival, 11, 12);
  Enemy(14, 10);
  CAISpell72Decision spell72;
  CAIAreaFieldSpell spell88(kAISpell88DecisionType, 88);
  CAIAreaFieldSpell spell34(kAISpell34DecisionType, 34);
  for (CAISpellDecision* d : std::initializer_list<CAISpellDecision*>{&spell72, &spell88, &spell34}) {
    SCOPED_TRACE(d->type);
    const size_t all = ScoreAll(*d).size();
    EXPECT_EQ(all, d == &spell72 ? 3u : 2u);  // the two fields, and for spell 72 the enemy
    EXPECT_EQ(ScoreOnSpentBudget(*d), all);
  }
}

TEST_F(StrikeSpells, TheRaiseTakesASeenBodyInRangeElseAGraveInReach) {
  wizard->aiWords[wizard_words::kControlLimit] = 10;
  CCreature& body = Enemy(13, 10);
  body.health = 0;
  CCreature& farBody = Enemy(40, 40);
  farBody.health = 0;
  CCreature& unseen = Place(1, 2, 12, 11);
  unseen.health = 0;
  for (CCreature* c : {&body, &farBody, &unseen}) g_creatureArray.AddBody(c->index);
  CAIRaiseDeadDecision d;
  auto scored = ScoreAll(d);
  ASSERT_FALSE(scored.empty());
  EXPECT_EQ(scored[0].first, body.index);
  for (const auto& [slot, score] : scored) EXPECT_NE(slot, farBody.index);
  for (const auto& [slot, score] : scored) EXPECT_NE(slot, unseen.index);
  // No bodies: a grave in reach.
  for (CCreature* c : {&body, &farBody, &unseen}) g_creatureArray.RemoveBody(c->index);
  std::vector<CTerrainType> types;
  for (int i = 0; i < g_terrainTypes.Count(); ++i) types.push_back(g_terrainTypes.Get(i));
  types[forge::terrain::kStone].typeFlags |= kAIFlaggedTerrainBit;
  g_terrainTypes.Assign(std::move(types));
  g_map.CellAt(12, 10, 0).terrain = forge::terrain::kStone;
  g_aiFlaggedCells[0] = {1, 12, 10, 0, 0};
  CAIRaiseDeadDecision graves;
  scored = ScoreAll(graves);
  ASSERT_FALSE(scored.empty());
  EXPECT_EQ(graves.Best().targetX, 12);
  // At the control limit, nothing.
  wizard->behaviour.armyCount = 10;
  EXPECT_TRUE(ScoreAll(graves).empty());
}

}  // namespace
