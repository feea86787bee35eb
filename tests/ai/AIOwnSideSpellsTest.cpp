// Invisibility (spell 85) and blood lust (spell 42) on the wizard's own creatures, on hand-made
// scenes: whom each passes over, the wizard's own claim on invisibility, blood lust's turn with
// the wizard's group decision, when each ends, and their delays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AISpellScene.h"
#include "ai/AICastMemory.h"
#include "ai/AIOwnSideSpells.h"
#include "ai/AIPrototypes.h"
#include "ai/AISpellTiming.h"
#include "core/Options.h"
#include "creatures/SpellDefinition.h"
#include "map/Map.h"

namespace {

using ai_test::SpellScene;

std::unique_ptr<CAISpellDecision> OwnSideDecision(int type) {
  if (type == kAISpell85DecisionType) return std::make_unique<CAISpell85Decision>();
  return std::make_unique<CAISpell42Decision>();
}

constexpr int kBoth[] = {kAISpell85DecisionType, kAISpell42DecisionType};

class OwnSideSpells : public SpellScene {
 protected:
  void SetUp() override {
    SpellScene::SetUp();
    Knows({85, 42});
    for (int spell : {93, 94, 95}) g_spellDefs[spell].Range = 3;
  }
  void TearDown() override {
    wizard->aiGroupNode[0] = nullptr;
    SpellScene::TearDown();
  }
  // (slot, score) of every candidate, the generator seeded alike for each run.
  std::vector<std::pair<int, float>> Scored(int type) {
    g_aiRandom.Seed(99);
    auto d = OwnSideDecision(type);
    return ScoreAll(*d);
  }
  bool Scores(int type, const CCreature& target) {
    for (const auto& [slot, score] : Scored(type))
      if (slot == target.index) return true;
    return false;
  }
  float ScoreOf(int type, const CCreature& target) {
    for (const auto& [slot, score] : Scored(type))
      if (slot == target.index) return score;
    ADD_FAILURE() << "not scored";
    return 0.0f;
  }
};

TEST_F(OwnSideSpells, EachPassesOverWhatItCannotHelpAndEndsOnceItsTargetShowsTheEffectOrDies) {
  struct Case {
    int type;
    const char* what;
    void (*mark)(CCreature&);
    bool passedOver;
    bool ends;  // chosen before, the decision ends once the target shows it
  } cases[] = {
      {kAISpell85DecisionType, "invisible", [](CCreature& c) { c.invisible = 100; }, true, true},
      {kAISpell85DecisionType, "an illusion", [](CCreature& c) { c.illusion = 1; }, true, false},
      {kAISpell85DecisionType, "dead", [](CCreature& c) { c.health = 0; }, true, true},
      {kAISpell42DecisionType, "blood lust", [](CCreature& c) { c.bloodLust = 100; }, true, true},
      {kAISpell42DecisionType, "an illusion", [](CCreature& c) { c.illusion = 1; }, true, false},
      {kAISpell42DecisionType, "dead", [](CCreature& c) { c.health = 0; }, true, true},
      {kAISpell42DecisionType, "invisible", [](CCreature& c) { c.invisible = 100; }, false, false},
  };
  Enemy(30, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.what);
    CCreature& target = Friend(20, 20);
    const int health = target.health;
    c.mark(target);
    EXPECT_EQ(Scores(c.type, target), !c.passedOver);
    target.invisible = target.bloodLust = target.illusion = 0;
    target.health = health;
    ASSERT_TRUE(Scores(c.type, target));
    // Out of the wizard's line it is no candidate either.
    world.castable = [&target](int, int slot) { return slot != target.index; };
    EXPECT_FALSE(Scores(c.type, target));

    // The only one in the line: chosen, then marked before the cast.
    world.castable = [&target](int, int slot) { return slot == target.index; };
    auto d = OwnSideDecision(c.type);
    ASSERT_FALSE(ScoreAll(*d).empty());
    ASSERT_EQ(d->Best().target.slot, target.index);
    d->Execute();
    c.mark(target);
    CAIBudget none;
    EXPECT_EQ(d->Step(nullptr, 1, none), !c.ends);
    EXPECT_EQ(TakeAICastNotes().size(), c.ends ? 0u : 1u);
    world.castable = nullptr;
    target.Detach();
  }
}

TEST_F(OwnSideSpells, EachWeighsEveryCandidateWithoutSpendingTheBudget) {
  Friend(20, 20);
  Friend(22, 20);
  Enemy(30, 30);
  for (int type : kBoth) {
    SCOPED_TRACE(type);
    const size_t all = Scored(type).size();
    ASSERT_EQ(all, 3u);  // the wizard and its two
    EXPECT_EQ(ScoreOnSpentBudget(*OwnSideDecision(type)), all);
  }
}

TEST_F(OwnSideSpells, InvisibilityPrefersTheWizardItself) {
  // Both under attack, so that only the start and the danger of their places count.
  CCreature& troop = Friend(20, 20);
  Attack(Enemy(21, 20), troop);
  Attack(Enemy(11, 10), *wizard);
  const float own = ScoreOf(kAISpell85DecisionType, *wizard);
  const float other = ScoreOf(kAISpell85DecisionType, troop);
  // 0.5 at weight 2 against 0 at weight 0: well above the jitter.
  EXPECT_GT(own, other + 0.1f);
  EXPECT_GT(own, 0.1f);
}

TEST_F(OwnSideSpells, InvisibilityIsCastOnceAndTakesTheParticlesFallWhateverTheLine) {
  CCreature& troop = Friend(20, 20);
  world.castable = [&troop](int, int slot) { return slot == troop.index; };
  CAISpell85Decision d;
  ASSERT_FALSE(ScoreAll(d).empty());
  ASSERT_EQ(d.Best().target.slot, troop.index);
  for (int line : {kLofNone, kLofStraightCast, kLofParticle}) {
    g_spellDefs[85].LOFType = line;
    EXPECT_EQ(d.Execute(), ParticleFallTicks(troop) + 5) << line;
  }
  // A target above the top of the map: no fall, only half the particles' period.
  g_indirectSpellParticlePeriod = 20;
  troop.unitZ = (g_map.levels + 3) * 16;
  EXPECT_EQ(d.Execute(), 10 + 5);
  troop.unitZ = 0;
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  const std::vector<CAICastNote> casts = TakeAICastNotes();
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].caster, wizard->index);
  EXPECT_EQ(casts[0].target, troop.index);
  EXPECT_TRUE(d.Step(nullptr, 2, none));
  EXPECT_TRUE(TakeAICastNotes().empty());
}

// A group decision of a type that only says which it is.
template <int Type>
class TypeOnlyDecision final : public CAIDecisionOf<TypeOnlyDecision<Type>> {
 public:
  TypeOnlyDecision() : CAIDecisionOf<TypeOnlyDecision<Type>>(Type) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory*, int) override { this->group = group; }
  bool Evaluate(float*, CAIBudget&, int) override { return false; }
  int Execute() override { return 0; }
};

TEST_F(OwnSideSpells, BloodLustOnAnUnattackedCreatureWaitsForTheWizardsGroupToEngage) {
  CCreature& troop = Friend(20, 20);
  world.castable = [&troop](int, int slot) { return slot == troop.index; };
  EXPECT_LT(ScoreOf(kAISpell42DecisionType, troop), 0.0f);
  // The wizard's group at the creature level sets out to engage.
  CAIGroupNode* group = builder.NewGroupNode();
  CAIGroupNode* leaf = builder.NewLeafNode(wizard);
  CAIGroupBuilder::Attach(group, leaf);
  TypeOnlyDecision<kAIEngageGroupDecisionType> engage;
  group->decision = &engage;
  wizard->aiGroupNode[0] = leaf;
  EXPECT_GT(ScoreOf(kAISpell42DecisionType, troop), 0.0f);
  // Any other group decision leaves it unwanted.
  TypeOnlyDecision<kAIEvadeDecisionType> evade;
  group->decision = &evade;
  EXPECT_LT(ScoreOf(kAISpell42DecisionType, troop), 0.0f);
  group->decision = nullptr;
}

TEST_F(OwnSideSpells, BloodLustCountsTheProtectionLeftAndDividesByNoDurationOf0) {
  struct Case {
    int ironSkin, ironDuration, haste, hasteDuration;
    float left;
  } cases[] = {
      {0, 400, 0, 400, 0.0f},      {400, 400, 0, 400, 0.5f},  {200, 400, 100, 400, 0.375f},
      {400, 400, 400, 400, 1.0f},  {100, 0, 200, 400, 0.25f},  // no iron skin Duration
      {100, 400, 200, -5, 0.125f},                             // no haste Duration
      {100, 0, 200, 0, 0.0f},
  };
  CCreature& troop = Friend(20, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ironSkin << "/" << c.ironDuration << " " << c.haste << "/" << c.hasteDuration);
    troop.ironSkin = c.ironSkin;
    troop.haste = c.haste;
    g_spellDefs[74].Duration = c.ironDuration;
    g_spellDefs[82].Duration = c.hasteDuration;
    EXPECT_FLOAT_EQ(CAISpell42Decision::ProtectionLeft(troop), c.left);
  }
  // Attacked, with both Durations 0, the creature is still weighed, without a report.
  Attack(Enemy(21, 20), troop);
  EXPECT_TRUE(Scores(kAISpell42DecisionType, troop));
}

TEST_F(OwnSideSpells, BloodLustsDelayFollowsItsLineOfFire) {
  CCreature& troop = Friend(20, 20);
  world.castable = [&troop](int, int slot) { return slot == troop.index; };
  CAISpell42Decision d;
  ASSERT_FALSE(ScoreAll(d).empty());
  ResetEffectAnimTicks();
  struct Case {
    int line, expected;
  } cases[] = {
      {kLofNone, EffectAnimTicks(73) + 5},
      {kLofParticle, ParticleFallTicks(troop) + 5},
      {kLofStraightCast, 5},
      {kLofThrowCast, 5},
  };
  for (const Case& c : cases) {
    g_spellDefs[42].LOFType = c.line;
    EXPECT_EQ(d.Execute(), c.expected) << c.line;
  }
}

TEST_F(OwnSideSpells, ZeroSpellValuesGiveNoCandidateAndNoReport) {
  CCreature& troop = Friend(20, 20);
  Attack(Enemy(21, 20), troop);
  for (int type : kBoth) {
    SCOPED_TRACE(type);
    const int spell = type == kAISpell85DecisionType ? 85 : 42;
    const CSpellDefinition kept = g_spellDefs[spell];
    g_spellDefs[spell].Range = g_spellDefs[spell].ManaCost = g_spellDefs[spell].Speed = 0;
    g_spellDefs[spell].Damage = g_spellDefs[spell].Duration = g_spellDefs[spell].SpellStrength = 0;
    // A cast the world refuses at range 0.
    world.castable = [](int, int) { return false; };
    EXPECT_TRUE(Scored(type).empty());
    world.castable = nullptr;
    g_spellDefs[spell] = kept;
  }
}

// A cast that missed, or that its target shrugged off, left nothing to see: without a memory of
// it the same target was chosen again at once (blood lust 76 times at one creature, its
// wizard's mana down to 5; invisibility 183 times). A target the wizard's army cast the spell
// at lately is passed over while the spell's effect would last; another target is not.
TEST_F(OwnSideSpells, ATargetCastAtLatelyIsPassedOverWhileTheSpellWouldLast) {
  Enemy(30, 30);
  CCreature& first = Friend(20, 20);
  CCreature& second = Friend(22, 20);
  for (int type : kBoth) {
    SCOPED_TRACE(type);
    const int spell = type == kAISpell85DecisionType ? 85 : 42;
    ForgetAICasts();
    ASSERT_TRUE(Scores(type, first));
    RememberAICast(*wizard, spell, &first, first.cellX, first.cellY, first.level, 0);
    EXPECT_FALSE(Scores(type, first)) << "cast at again while its effect would last";
    EXPECT_TRUE(Scores(type, second));
    ForgetAICasts();
  }
}

}  // namespace
