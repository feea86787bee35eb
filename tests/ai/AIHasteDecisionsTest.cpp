// Haste (spell 82) on the walking wizard and on a walking group of its side, on hand-made
// scenes: when each applies, the group's members queued and cast on ten ticks apart, the
// member put back when its line is closed, the member dropped when its slot was refilled.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AISpellScene.h"
#include "ai/AIController.h"
#include "ai/AIHasteDecisions.h"
#include "ai/AISpellTiming.h"
#include "creatures/SpellDefinition.h"

namespace {

using ai_test::SpellScene;

class Haste : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    Knows({82});
    for (int spell : {93, 94, 95}) g_spellDefs[spell].Range = 10;
    g_spellDefs[82].LOFType = kLofStraightCast;
    std::swap(savedGroups_, g_aiUnitController.groups);
  }
  void TearDown() override {
    std::swap(savedGroups_, g_aiUnitController.groups);
    SpellScene::TearDown();
  }
  static void WalkTo(CCreature& creature, int x, int y) {
    creature.order = ORDER_WALK_TO_POS;
    creature.orderState.goalX = x;
    creature.orderState.goalY = y;
    creature.orderState.goalLevel = creature.level;
  }
  // Two friends of the wizard walking far east, the wizard too.
  std::pair<CCreature*, CCreature*> WalkingFriends() {
    CCreature& a = Friend(20, 20);
    CCreature& b = Friend(21, 20);
    WalkTo(*wizard, 30, 10);
    WalkTo(a, 40, 20);
    WalkTo(b, 40, 21);
    return {&a, &b};
  }
  // A top group of the creature-level controller holding the creatures.
  CAIGroupNode* UnitGroup(const std::vector<CCreature*>& members) {
    CAIGroupNode* group = Group(members);
    group->kind = 0;
    g_aiUnitController.groups.push_back(group);
    return group;
  }
  std::vector<float> ScoresOf(CAISpellDecision& d) {
    std::vector<float> scores;
    for (const auto& [slot, score] : ScoreAll(d)) scores.push_back(score);
    return scores;
  }
  // Steps the decision until it casts, at most `limit` ticks: the ticks taken and the target.
  std::pair<int, int> StepUntilCast(CAIDecision& d, int limit) {
    CAIBudget none;
    for (int tick = 1; tick <= limit; ++tick) {
      EXPECT_TRUE(d.Step(nullptr, tick, none));
      const std::vector<CAICastNote> casts = TakeAICastNotes();
      if (!casts.empty()) return {tick, casts[0].target};
    }
    return {-1, -1};
  }

 private:
  std::vector<CAIGroupNode*> savedGroups_;
};

TEST_F(Haste, TheWizardIsHastedOnlyWhileItWalksFurtherThanTheNearRangeUnhasted) {
  // The near range is 10; a tile counts 4 in the cell distance.
  struct Case {
    const char* what;
    int goalX;  // the wizard stands at x 10
    int haste;
    bool scored;
    bool waits = false;  // its walk is over (or it never walked): the goal is an old one
  } cases[] = {
      {"standing", 10, 0, false},         {"walking 2 tiles", 12, 0, false},
      {"walking 3 tiles", 13, 0, true},   {"walking far", 30, 0, true},
      {"hasted already", 30, 100, false}, {"waiting far from an old goal", 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkTo(*wizard, c.goalX, 10);
    if (c.waits) wizard->order = ORDER_WAIT;
    wizard->haste = c.haste;
    CAISpell82Decision d;
    d.Prepare(node, nullptr, 0);
    CAIBudget budget;
    budget.Start(1000);
    float score = 0.0f;
    EXPECT_EQ(d.Evaluate(&score, budget, 0), c.scored);
    // Once a preparation.
    EXPECT_FALSE(d.Evaluate(&score, budget, 0));
    EXPECT_EQ(ScoresOf(d).size(), c.scored ? 1u : 0u);
  }
}

TEST_F(Haste, AWizardInAFightOrStruckLatelyWantsHasteMore) {
  WalkTo(*wizard, 30, 10);
  const CCreature& enemy = Enemy(40, 30);  // far from the wizard: no measure of the fight
  auto score = [&] {
    CAISpell82Decision d;
    g_aiRandom.Seed(5);
    const std::vector<float> scores = ScoresOf(d);
    EXPECT_EQ(scores.size(), 1u);
    return scores.empty() ? -2.0f : scores[0];
  };
  const float calm = score();
  wizard->orderState.engaged = 1;
  const float engaged = score();
  wizard->orderState.engaged = 0;
  wizard->combat.attacker = enemy.index + 1;
  const float struck = score();
  wizard->combat.attacker = 0;
  EXPECT_GT(engaged, calm + 0.05f);
  EXPECT_FLOAT_EQ(struck, engaged);
}

TEST_F(Haste, TheWizardCastsOnItselfWhileStillWalkingAndEndsOnceHasted) {
  WalkTo(*wizard, 30, 10);
  CAISpell82Decision d;
  ASSERT_EQ(ScoresOf(d).size(), 1u);
  EXPECT_EQ(d.Execute(), 5);  // no wait, a straight line: 5
  CAIBudget none;
  // It stopped: it waits.
  WalkTo(*wizard, 10, 10);
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  EXPECT_TRUE(TakeAICastNotes().empty());
  // Walking again: the cast, on itself, and only one.
  WalkTo(*wizard, 30, 10);
  EXPECT_TRUE(d.Step(nullptr, 2, none));
  const std::vector<CAICastNote> casts = TakeAICastNotes();
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].caster, wizard->index);
  EXPECT_EQ(casts[0].target, wizard->index);
  EXPECT_TRUE(d.Step(nullptr, 3, none));
  EXPECT_TRUE(TakeAICastNotes().empty());
  wizard->haste = 400;
  EXPECT_FALSE(d.Step(nullptr, 4, none));
}

TEST_F(Haste, TheDelayFollowsTheLineOfFireAndTheQueue) {
  const auto [a, b] = WalkingFriends();
  UnitGroup({a, b});
  ResetEffectAnimTicks();
  struct Case {
    int line, term;
  } cases[] = {
      {kLofNone, EffectAnimTicks(69)},
      {kLofParticle, ParticleFallTicks(*wizard)},
      {kLofStraightCast, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g_spellDefs[82].LOFType = c.line;
    CAISpell82Decision self;
    ASSERT_EQ(ScoresOf(self).size(), 1u);
    EXPECT_EQ(self.Execute(), c.term + 5);
    CAISpell82GroupDecision group;
    ASSERT_EQ(ScoresOf(group).size(), 1u);
    ASSERT_EQ(group.Queue().size(), 2u);
    EXPECT_EQ(group.Execute(), 10 * 2 + c.term + 5);
  }
}

TEST_F(Haste, AGroupIsWeighedOnlyWhenItsMembersWalkFarAndNotTheWizardAlone) {
  const auto friends = WalkingFriends();
  CCreature& a = *friends.first;
  CCreature& b = *friends.second;
  struct Case {
    const char* what;
    std::vector<CCreature*> members;
    void (*change)(CCreature& a, CCreature& b, CCreature& wizard);
    bool scored;
  } cases[] = {
      {"two walking far", {&a, &b}, [](CCreature&, CCreature&, CCreature&) {}, true},
      {"the wizard alone", {wizard}, [](CCreature&, CCreature&, CCreature&) {}, false},
      {"the wizard and one more", {wizard, &a}, [](CCreature&, CCreature&, CCreature&) {}, true},
      {"one hasted, one walking", {&a, &b}, [](CCreature& a, CCreature&, CCreature&) { a.haste = 100; }, true},
      {"all hasted",
       {&a, &b},
       [](CCreature& a, CCreature& b, CCreature&) {
         a.haste = 100;
         b.haste = 100;
       },
       false},
      {"one attacking", {&a, &b}, [](CCreature& a, CCreature&, CCreature&) { a.order = ORDER_ATTACK_CREATURE; }, false},
      {"one walking to the wizard",
       {&a, &b},
       [](CCreature& a, CCreature&, CCreature& w) { WalkTo(a, w.cellX, w.cellY); },
       false},
      {"an illusion standing aside",
       {&a, &b},
       [](CCreature& a, CCreature& b, CCreature&) {
         a.illusion = 1;
         a.order = ORDER_ATTACK_CREATURE;
         (void)b;
       },
       true},
      {"walking a short way",
       {&a, &b},
       [](CCreature& a, CCreature& b, CCreature&) {
         WalkTo(a, 21, 20);
         WalkTo(b, 22, 20);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WalkTo(a, 40, 20);
    WalkTo(b, 40, 21);
    a.haste = b.haste = a.illusion = 0;
    c.change(a, b, *wizard);
    g_aiUnitController.groups.clear();
    UnitGroup(c.members);
    CAISpell82GroupDecision d;
    EXPECT_EQ(ScoresOf(d).size(), c.scored ? 1u : 0u);
  }
  // A member whose line is closed spoils the group too.
  WalkTo(a, 40, 20);
  WalkTo(b, 40, 21);
  a.illusion = 0;
  world.castable = [&a](int, int slot) { return slot != a.index; };
  CAISpell82GroupDecision d;
  EXPECT_TRUE(ScoresOf(d).empty());
  world.castable = nullptr;
  // So does a group that is part of another, or one the controller has let go since.
  EXPECT_EQ(ScoresOf(d).size(), 1u);
  CAIGroupNode* group = g_aiUnitController.groups.back();
  CAIGroupNode* above = builder.NewGroupNode();
  CAIGroupBuilder::Attach(above, group);
  EXPECT_TRUE(ScoresOf(d).empty());
  above->RemoveChild(group);
  d.Prepare(node, nullptr, 0);
  g_aiUnitController.groups.clear();
  CAIBudget budget;
  budget.Start(1000);
  float score = 0.0f;
  EXPECT_FALSE(d.Evaluate(&score, budget, 0));
}

TEST_F(Haste, NeitherDecisionSpendsTheBudgetNorStopsWhenItIsSpent) {
  const auto [a, b] = WalkingFriends();
  UnitGroup({a, b});
  UnitGroup({a});
  CAISpell82Decision self;
  CAISpell82GroupDecision group;
  EXPECT_EQ(ScoreOnSpentBudget(self), 1u);
  EXPECT_EQ(ScoreOnSpentBudget(group), 2u);
}

TEST_F(Haste, TheGroupsMembersAreCastOnTenTicksApartThoseOutOfLineLater) {
  CCreature& a = Friend(20, 20);
  CCreature& b = Friend(21, 20);
  CCreature& c = Friend(22, 20);
  for (CCreature* member : {&a, &b, &c}) WalkTo(*member, 40, member->cellY);
  c.haste = 100;  // hasted already: counted as done, never queued
  UnitGroup({&a, &b, &c});
  CAISpell82GroupDecision d;
  ASSERT_EQ(ScoresOf(d).size(), 1u);
  ASSERT_EQ(d.Queue().size(), 2u);
  EXPECT_EQ(d.Queue()[0].slot, a.index);
  EXPECT_EQ(d.Queue()[1].slot, b.index);
  d.Execute();
  // a's line is closed: it goes to the back and b is cast on first.
  world.castable = [&a](int, int slot) { return slot != a.index; };
  EXPECT_EQ(StepUntilCast(d, 3), std::make_pair(2, b.index));
  world.castable = nullptr;
  // Ten ticks of pause, then a.
  EXPECT_EQ(StepUntilCast(d, 20), std::make_pair(11, a.index));
  // The queue is spent: it stays on, casting nothing.
  EXPECT_EQ(StepUntilCast(d, 30).first, -1);
}

TEST_F(Haste, AQueuedMemberThatDiedOrWhoseSlotWasRefilledIsDropped) {
  CCreature& a = Friend(20, 20);
  CCreature& b = Friend(21, 20);
  CCreature& c = Friend(22, 20);
  for (CCreature* member : {&a, &b, &c}) WalkTo(*member, 40, member->cellY);
  UnitGroup({&a, &b, &c});
  CAISpell82GroupDecision d;
  ASSERT_EQ(ScoresOf(d).size(), 1u);
  ASSERT_EQ(d.Queue().size(), 3u);
  d.Execute();
  const int slot = a.index;
  a.Detach();
  CCreature& newcomer = Friend(25, 25);
  ASSERT_EQ(newcomer.index, slot) << "the slot was not reused";
  b.health = 0;
  // Neither the newcomer nor the dead: c at once.
  EXPECT_EQ(StepUntilCast(d, 5), std::make_pair(3, c.index));
  EXPECT_TRUE(d.Queue().empty());
  // Without a caster the decision ends.
  wizard->health = 0;
  CAIBudget none;
  EXPECT_FALSE(d.Step(nullptr, 99, none));
}

TEST_F(Haste, ZeroSpellValuesGiveNoReport) {
  const auto [a, b] = WalkingFriends();
  UnitGroup({a, b});
  for (int spell : {82, 93, 94, 95}) {
    g_spellDefs[spell].Range = g_spellDefs[spell].ManaCost = g_spellDefs[spell].Speed = 0;
    g_spellDefs[spell].Damage = g_spellDefs[spell].Duration = g_spellDefs[spell].SpellStrength = 0;
  }
  g_spellDefs[82].LOFType = kLofParticle;
  CAISpell82Decision self;
  ASSERT_EQ(ScoresOf(self).size(), 1u);
  EXPECT_GE(self.Execute(), 5);
  CAISpell82GroupDecision group;
  ASSERT_EQ(ScoresOf(group).size(), 1u);
  EXPECT_GE(group.Execute(), 25);
}

}  // namespace
