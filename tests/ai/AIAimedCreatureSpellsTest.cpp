// The spell decisions that walk to cast at one creature chosen by what lies about it: spell 81
// at an enemy among enemies and spell 86 at any seen creature, on hand-made scenes: whom each
// considers, what each counts, the dispellers that spoil spell 86, and their Step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIAimedCreatureSpells.h"
#include "creatures/SpellDefinition.h"

namespace {

using ai_test::SpellScene;

class AimedSpells : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    Knows({81, 86});
    for (int spell : {81, 86}) g_spellDefs[spell].Range = 12;
    g_spellDefs[81].Damage = 50;
    g_spellDefs[81].Duration = 3;
  }
  std::vector<int> Targets(CAISpellDecision& d) {
    std::vector<int> slots;
    for (const auto& [slot, score] : ScoreAll(d)) slots.push_back(slot);
    std::sort(slots.begin(), slots.end());
    return slots;
  }
  CCreature& RivalWizard(int x, int y) {
    CCreature& rival = PlaceWizard(2, x, y);
    rival.sightingCounters[1] = 1;
    return rival;
  }
};

// A member of the frame that shows its side measures.
class SideProbe final : public CAIStrikeSpell {
 public:
  SideProbe() : CAIStrikeSpell(kAISpell81DecisionType, 81) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) SideProbe(); }
  float Side(bool withMaxSpeed) {
    float weight = 0.0f, certainty = 0.0f;
    EvaluateSideMeasures(casterNode, weight, certainty, withMaxSpeed);
    return certainty;
  }
};

TEST_F(AimedSpells, TheSideMeasuresWeighTheAttackersOnlyOnceThereAreSomeAndTheEnemiesSpeedOnlyWhenAsked) {
  CCreature& enemy = Enemy(14, 10);
  SideProbe probe;
  // Only the enemies' speed speaks (against), and only when asked for.
  SetPair(kAIEnemyMeasureOffset + ai_measure::kAverageMaxSpeed, 0.0f, 1.0f);
  ASSERT_FALSE(ScoreAll(probe).empty());
  EXPECT_NEAR(probe.Side(false), 0.0f, 1e-3f);
  EXPECT_LT(probe.Side(true), -0.1f);
  // Only the number of the enemies' attackers speaks (against), and only once there are some.
  SetPair(kAIEnemyMeasureOffset + ai_measure::kAverageMaxSpeed, 0.0f, 1.0e6f);
  SetPair(ai_measure::kNCreatures, 0.0f, 1.0f);
  ASSERT_FALSE(ScoreAll(probe).empty());
  EXPECT_NEAR(probe.Side(false), 0.0f, 1e-3f);
  Attack(Friend(12, 12), enemy);
  ASSERT_FALSE(ScoreAll(probe).empty());
  EXPECT_LT(probe.Side(false), -0.03f);
  EXPECT_LT(probe.Side(true), -0.03f);
}

TEST_F(AimedSpells, AShareOfTheDamageAgainstResistanceIsZeroWhereItWouldDivideByNothing) {
  struct Case {
    int damage, resistance, share;
  } cases[] = {
      {50, 50, 50}, {50, 0, 100}, {30, 70, 30}, {0, 0, 0},  // D + m = 0
      {10, -10, 0},                                         // a resistance that cancels the damage
      {10, -40, 0},                                         // below 0
      {0, 40, 0},                                           // no damage
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damage << " against " << c.resistance);
    EXPECT_EQ(CAISpell81Decision::Share(c.damage, c.resistance), c.share);
  }
}

TEST_F(AimedSpells, Spell81NeverCentresOnAWizardNorCountsOne) {
  CCreature& rival = RivalWizard(14, 10);
  rival.magicResistance = 0;
  CCreature& troop = Enemy(15, 10);
  troop.health = 40;
  troop.magicResistance = 50;  // a share of 50 per cent
  CCreature& beside = Enemy(16, 10);
  beside.health = 60;
  beside.magicResistance = 0;  // its whole health
  Enemy(40, 30).health = 500;  // beyond the spell's reach of either
  CAISpell81Decision d;
  EXPECT_EQ(Targets(d), (std::vector<int>{troop.index, beside.index}));
  // Around the troop: its half and the neighbour's whole health; the wizard between them
  // adds nothing.
  d.Prepare(node, nullptr, 0);
  EXPECT_EQ(d.HealthAtRisk(troop), 40 / 2 + 60);
  // With only wizards about and no troop, nothing is scored at all.
  troop.Detach();
  beside.Detach();
  EXPECT_TRUE(ScoreAll(d).empty());
}

TEST_F(AimedSpells, Spell81PassesOverACentreWhereItTakesNothing) {
  CCreature& troop = Enemy(14, 10);
  CAISpell81Decision d;
  EXPECT_EQ(Targets(d), (std::vector<int>{troop.index}));
  struct Case {
    const char* what;
    void (*change)();
  } cases[] = {
      {"no damage", [] { g_spellDefs[81].Damage = 0; }},
      {"no range", [] { g_spellDefs[81].Range = 0; }},
      {"every value 0",
       [] {
         g_spellDefs[81].Damage = g_spellDefs[81].Duration = g_spellDefs[81].Range = 0;
         g_spellDefs[81].ManaCost = g_spellDefs[81].Speed = 0;
       }},
  };
  const CSpellDefinition kept = g_spellDefs[81];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(ScoreAll(d).empty());
    g_spellDefs[81] = kept;
  }
  // A Duration of 0 still counts the centre itself.
  g_spellDefs[81].Duration = 0;
  EXPECT_EQ(Targets(d), (std::vector<int>{troop.index}));
}

TEST_F(AimedSpells, Spell81CastsAtItsTargetOnceAndWaitsOutItsTimeWhenTheTargetDies) {
  CCreature& troop = Enemy(14, 10);
  CAISpell81Decision d;
  ASSERT_EQ(ScoreAll(d).size(), 1u);
  ASSERT_EQ(d.Best().target.slot, troop.index);
  // Standing still on its cast cell the wizard has no walk: the group wait, 30 more.
  wizard->Relocate(d.Best().castX, d.Best().castY, d.Best().castLevel);
  EXPECT_EQ(d.Execute(), std::max(0, d.Best().routeCost) + 30);
  wizard->Relocate(d.Best().castX, d.Best().castY, d.Best().castLevel);
  wizard->animState = ANIM_WAIT;
  CAIBudget none;
  // The line is closed: it waits.
  world.castable = [](int, int) { return false; };
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  EXPECT_TRUE(TakeAICastNotes().empty());
  world.castable = nullptr;
  EXPECT_TRUE(d.Step(nullptr, 2, none));
  const std::vector<CAICastNote> casts = TakeAICastNotes();
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].spell, 81);
  EXPECT_EQ(casts[0].target, troop.index);
  EXPECT_TRUE(d.Step(nullptr, 3, none));
  EXPECT_TRUE(TakeAICastNotes().empty());

  // A second decision whose target dies before the cast casts nothing and stays on.
  CAISpell81Decision late;
  ASSERT_EQ(ScoreAll(late).size(), 1u);
  late.Execute();
  troop.health = 0;
  EXPECT_TRUE(late.Step(nullptr, 1, none));
  troop.Detach();
  EXPECT_TRUE(late.Step(nullptr, 2, none));
  EXPECT_TRUE(TakeAICastNotes().empty());
}

TEST_F(AimedSpells, Spell86ConsidersEverySeenCreatureInRangeButTheCaster) {
  CCreature& own = Friend(12, 10);
  CCreature& enemy = Enemy(14, 10);
  Place(1, 2, 13, 13);  // an enemy the side does not see
  Enemy(40, 30);        // out of range
  Friend(40, 32);       // out of range
  CAISpell86Decision d;
  EXPECT_EQ(Targets(d), (std::vector<int>{own.index, enemy.index}));
  // Nothing but the caster in range: the decision does not apply.
  own.Detach();
  enemy.Detach();
  EXPECT_TRUE(ScoreAll(d).empty());
  // Nor does it with spell values of 0.
  Friend(12, 10);
  const CSpellDefinition kept = g_spellDefs[86];
  g_spellDefs[86].Range = g_spellDefs[86].ManaCost = g_spellDefs[86].Speed = 0;
  g_spellDefs[86].Damage = g_spellDefs[86].Duration = g_spellDefs[86].SpellStrength = 0;
  EXPECT_TRUE(ScoreAll(d).empty());
  g_spellDefs[86] = kept;
}

TEST_F(AimedSpells, Spell86LosesAQuarterForEachHostileArmySeenDispellingNeverBelowMinusOne) {
  UseArmy(3);
  UseArmy(4);
  CCreature& rival = RivalWizard(30, 30);
  PlaceWizard(3, 32, 30);
  const int kAlly = 5;
  PlaceWizard(kAlly, 34, 30);
  g_armyTable.armies[1].alliance[kAlly] = g_armyTable.armies[kAlly].alliance[1] = 1;
  auto seesCast = [](int army) { g_spellDefs[43].Sightings[1][army] = 1; };
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, 0.5f), 0.5f);
  seesCast(2);
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, 0.5f), 0.25f);
  seesCast(3);
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, -0.6f), -1.0f);
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, -1.0f), -1.0f);
  // Neither an ally, nor the wizard's own army, nor an army without a wizard, nor one not
  // in use counts.
  seesCast(kAlly);
  seesCast(1);
  seesCast(4);  // in use, but without a wizard
  seesCast(6);  // not in use
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, 0.5f), 0.0f);
  // Once its wizard is gone, an army no longer counts.
  g_armyTable.armies[2].wizardCreature = -1;
  EXPECT_FLOAT_EQ(CAISpell86Decision::LessForDispellers(1, 0.5f), 0.25f);
  g_armyTable.armies[2].wizardCreature = rival.index;

  // In the decision: the same scene scores lower with the dispellers seen, the same jitter
  // drawn.
  Friend(12, 10);
  CAISpell86Decision d;
  g_aiRandom.Seed(77);
  const float seen = ScoreAll(d).at(0).second;
  ResetSpellSightings();
  g_aiRandom.Seed(77);
  const float unseen = ScoreAll(d).at(0).second;
  EXPECT_LT(seen, unseen - 0.2f);
}

TEST_F(AimedSpells, AWizardShortOfManaUsesAPendingManaItemBeforeItLooksAtItsTarget) {
  // On its cast cell, short of mana, its target dead: the mana item is used all the same, and
  // nothing is cast.
  constexpr int kManaItem = 19;
  for (int spell : {81, 86}) {
    SCOPED_TRACE(spell);
    g_spellDefs[spell].ManaCost = 10;
    CCreature& troop = Enemy(14, 10);
    CAISpell81Decision by81;
    CAISpell86Decision by86;
    CAISpellDecision& d = spell == 81 ? static_cast<CAISpellDecision&>(by81) : by86;
    ASSERT_EQ(ScoreAll(d).size(), 1u);
    d.Execute();
    wizard->Relocate(d.Best().castX, d.Best().castY, d.Best().castLevel);
    wizard->animState = ANIM_WAIT;
    troop.health = 0;
    wizard->mana = 0;
    ASSERT_EQ(wizard->AddEvent(kManaItem, 0, 0, 0, 20, 0), 1);
    const CCreatureEvent& item = wizard->events[0];
    ASSERT_TRUE(item.active && item.kind == kManaItem);
    ASSERT_EQ(wizard->GetManaWaitTime(spell, 1), 0);
    CAIBudget none;
    EXPECT_TRUE(d.Step(nullptr, 1, none));
    EXPECT_TRUE(TakeAICastNotes().empty());
    EXPECT_EQ(item.remaining, 19) << "the pending mana item was not used";
    wizard->RemoveEvent(0);
    wizard->mana = 1000 << 8;
    troop.Detach();
  }
}

}  // namespace
