// The order handlers: the hand-to-hand blow worked out by hand for a table of height,
// facing, charge and contact cases; blows that roll below 1; the poisoner; illusions and
// Intelligence 0; two creatures in contact taking turns; death through DYING and the four
// body stages; locks that open only for a wizard with a key; traps that let go; stuns whose
// holds come again as they end, and holds that show their colour once.
#include <gtest/gtest.h>

#include <algorithm>

#include "OrdersWorld.h"
#include "core/Options.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "map/Map.h"
#include "map/MapCell.h"

namespace creature_test {
namespace {

using Handlers = OrdersWorld;

constexpr int kWizardType = 0;

// An attacker of army 0 east of a victim of army 1 that looks at it (facing 2 is east).
struct Duel {
  CCreature* attacker;
  CCreature* victim;
};

class Blows : public OrdersWorld {
 protected:
  void SetUp() override {
    OrdersWorld::SetUp();
    g_impetus = 62;
    g_relativeHeight = 25;
    const int facing[8] = {0, 0, 25, 50, 75, 50, 25, 0};
    std::copy(facing, facing + 8, g_relativeFacing);
    for (CCreatureType& type : g_creatureTypes) {
      std::fill(std::begin(type.HTH_Matrix), std::end(type.HTH_Matrix), 100);
      std::fill(std::begin(type.Stun_Matrix), std::end(type.Stun_Matrix), 0);
      type.Health = 500;
    }
  }
  Duel Place2(int attackerType = kBrownie, int victimType = kBrownie) {
    CCreature& victim = C(Place(victimType, 1, 10, 10));
    CCreature& attacker = C(Place(attackerType, 0, 11, 10));
    victim.SetFacing(2);
    attacker.SetFacing(6);
    attacker.target = victim.index;
    return {&attacker, &victim};
  }
};

TEST_F(Blows, TheForgedOptionsMakeBlowsVaryByHeightFacingAndCharge) {
  ResetGlobalOptions();
  g_impetus = g_relativeHeight = 0;
  ReadGlobalOptions();
  EXPECT_EQ(g_impetus, 62);
  EXPECT_EQ(g_relativeHeight, 25);
  EXPECT_EQ(std::vector<int>(g_relativeFacing, g_relativeFacing + 8), (std::vector<int>{0, 0, 25, 50, 75, 50, 25, 0}));
  EXPECT_EQ(g_poisonDelay, 5);
  EXPECT_EQ(g_mrDelay, 20);
}

TEST_F(Blows, DamageByHeightFacingChargeAndContact) {
  struct Row {
    const char* name;
    int attackerLevel;  // the victim stands at 0
    int victimFacing;
    int chargeSpeed;  // 0: no charge
    int victimInContact;
    int base;  // worked out by hand from a rating of 100
    bool flash;
  };
  const std::vector<Row> rows = {
      {"level, face to face", 0, 2, 0, 0, 100, false},
      {"from above", 1, 2, 0, 0, 109, false},        // 100 + 100 x 25 / 256
      {"from below", -1, 2, 0, 0, 91, false},        // 100 - 9.7
      {"from the side", 0, 0, 0, 0, 109, false},     // facing 0: i = 2, +25
      {"from behind", 0, 6, 0, 0, 129, false},       // i = 4, +75
      {"walking charge", 0, 2, 400, 0, 140, false},  // 62 + 200 x 62 / 300 = 103 -> 40
      {"running charge", 0, 2, 600, 0, 157, false},  // 124 + 100 x 62 / 250 = 148 -> 57
      {"full charge", 0, 2, 1200, 0, 196, true},     // 4 x 62 = 248: above 200, the flash
      {"victim held in contact", 0, 2, 0, 1, 109, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_creatureArray.ReleaseAll();
    effects.spawned.clear();
    Duel duel = Place2();
    duel.attacker->level = row.attackerLevel + 1;
    duel.victim->level = 1;
    duel.victim->SetFacing(row.victimFacing);
    duel.attacker->orderState.walked = row.chargeSpeed > 0;
    duel.attacker->orderState.chargeSpeed = row.chargeSpeed;
    duel.victim->orderState.inContact = row.victimInContact;
    CRandom random = Generator();
    const int damage = Roll(random, 257) * row.base / 128;
    ASSERT_GT(damage, 0);
    const int health = duel.victim->health;
    duel.attacker->ResolveHandToHandBlow();
    EXPECT_EQ(health - duel.victim->health, damage);
    EXPECT_EQ(duel.attacker->experience, damage);
    EXPECT_EQ(duel.attacker->orderState.walked, 0);
    EXPECT_EQ(!effects.spawned.empty() && effects.spawned.back().kind == 59, row.flash);
  }
}

TEST_F(Blows, ARollBelowOneDoesNothingFurther) {
  g_creatureTypes[kBrownie].HTH_Matrix[kBrownie] = 0;
  g_creatureTypes[kBrownie].Stun_Matrix[kBrownie] = 1000;
  Duel duel = Place2();
  const int health = duel.victim->health;
  CRandom expected = Generator();
  expected.Next();
  duel.attacker->ResolveHandToHandBlow();
  EXPECT_EQ(duel.victim->health, health);
  EXPECT_EQ(duel.attacker->experience, 0);
  EXPECT_EQ(duel.victim->order, ORDER_WAIT);  // no knock-back
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(g_battleRandom.indexA, expected.indexA);  // the one roll of the damage
}

TEST_F(Blows, AKnockBackThatCannotPushStunsTheVictim) {
  g_creatureTypes[kBrownie].Stun_Matrix[kBrownie] = 100;
  Duel duel = Place2();
  CRandom random = Generator();
  Roll(random, 257);
  Roll(random, 100);
  Roll(random, 100);  // the push-back draw
  const int stun = 20 + Roll(random, 20);
  duel.attacker->ResolveHandToHandBlow();
  EXPECT_EQ(duel.victim->order, ORDER_STUNNED);
  EXPECT_EQ(duel.victim->heldTime, stun);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"hits"}));
}

TEST_F(Blows, APoisonerOnlyPoisons) {
  Duel duel = Place2(kPoisoner);
  const int health = duel.victim->health;
  CRandom random = Generator();
  const int damage = Roll(random, 257) * 100 / 128;
  duel.attacker->ResolveHandToHandBlow();
  EXPECT_EQ(duel.victim->health, health);
  EXPECT_EQ(duel.victim->orderState.poisonPoints, damage);
}

TEST_F(Blows, IllusionsAreSeenThroughButNeverWithIntelligenceZero) {
  g_spellDefs[spell_tuning::kIllusion].SpellStrength = 1;
  // Intelligence 100 against strength 1: any roll below 99 sees through the illusion.
  Duel seen = Place2();
  seen.attacker->illusion = 1;
  seen.victim->intelligence = 100;
  CRandom random = Generator();
  ASSERT_LT(Roll(random, 100), 98);
  seen.attacker->ResolveHandToHandBlow();
  EXPECT_EQ(seen.attacker->combat.illusionFading, 1);  // it fades, then leaves play
  EXPECT_EQ(seen.victim->health, 500);
  EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), "sound 733"), sounds.played.end());

  g_creatureArray.ReleaseAll();
  sounds.played.clear();
  Duel blind = Place2();
  blind.attacker->illusion = 1;
  blind.victim->intelligence = 0;
  for (int blow = 0; blow < 20; ++blow) blind.attacker->ResolveHandToHandBlow();
  EXPECT_GT(blind.attacker->health, 0);
  EXPECT_LT(blind.victim->health, 500);
}

// A wizard's blows carry its combat modifier (per cent of the base), raised or lowered.
TEST_F(Blows, AWizardsCombatModifierReachesItsBlows) {
  struct Row {
    int modifier, base;
  };
  for (const Row& row : {Row{0, 100}, Row{50, 150}, Row{-20, 80}}) {
    SCOPED_TRACE(row.modifier);
    g_creatureArray.ReleaseAll();
    Duel duel = Place2(kWizardType);
    duel.attacker->aiWords[wizard_words::kCombatModifier] = row.modifier;
    CRandom random = Generator();
    const int damage = Roll(random, 257) * row.base / 128;
    const int health = duel.victim->health;
    duel.attacker->ResolveHandToHandBlow();
    EXPECT_EQ(health - duel.victim->health, damage);
  }
}

// An illusion seen through in hand-to-hand loses all its health, whatever would soften a
// blow against it: iron skin that absorbs everything, a shield, an item's invulnerability.
TEST_F(Blows, AnIllusionSeenThroughIsGoneWhateverGuardsIt) {
  g_spellDefs[spell_tuning::kIllusion].SpellStrength = 1;
  g_spellDefs[74].SpellStrength = 100;
  struct Row {
    const char* name;
    void (*guard)(CCreature& illusion);
  };
  const Row rows[] = {
      {"iron skin", [](CCreature& c) { c.ironSkin = 100; }},
      {"shielded", [](CCreature& c) { c.combat.shielded = 100; }},
      {"invulnerable", [](CCreature& c) { c.orderState.printTimers[1] = 100; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_creatureArray.ReleaseAll();
    Duel duel = Place2();
    duel.victim->illusion = 1;
    duel.attacker->intelligence = 100;
    row.guard(*duel.victim);
    CRandom random = Generator();
    ASSERT_LT(Roll(random, 100), 98);
    duel.attacker->ResolveHandToHandBlow();
    EXPECT_EQ(duel.victim->combat.illusionFading, 1);
    EXPECT_EQ(duel.attacker->health, 500);
  }
}

// A killing blow still makes the knock-back draws: the push-back test and, as a body cannot
// be pushed, the stun's length, so the battle's draws follow the same order whatever the blow did.
TEST_F(Blows, AKillingBlowStillDrawsItsKnockBackAndStun) {
  g_creatureTypes[kBrownie].Stun_Matrix[kBrownie] = 100;
  Duel duel = Place2();
  duel.victim->health = 1;
  CRandom expected = Generator();
  Roll(expected, 257);  // the damage
  Roll(expected, 100);  // the knock-back
  Roll(expected, 100);  // the push-back test
  Roll(expected, 20);   // the stun
  duel.attacker->ResolveHandToHandBlow();
  EXPECT_FALSE(duel.victim->IsAlive());
  EXPECT_EQ(g_battleRandom.indexA, expected.indexA);
  EXPECT_EQ(duel.victim->heldTime, 0);  // a body is not stunned
}

TEST_F(Blows, TwoCreaturesInContactTakeTurns) {
  for (CCreatureType& type : g_creatureTypes) std::fill(std::begin(type.HTH_Matrix), std::end(type.HTH_Matrix), 10);
  Duel duel = Place2();
  duel.victim->AttackCreature(duel.attacker->index);
  duel.attacker->AttackCreature(duel.victim->index);
  int bothStriking = 0, attackerBlows = 0, victimBlows = 0;
  for (int frame = 0; frame < 400; ++frame) {
    const int a = duel.attacker->health, v = duel.victim->health;
    Frame();
    // A blow is in progress from its start until it lands (the engaged count is held).
    bothStriking += duel.attacker->orderState.engaged && duel.victim->orderState.engaged;
    attackerBlows += duel.victim->health < v;
    victimBlows += duel.attacker->health < a;
  }
  EXPECT_EQ(bothStriking, 0);
  EXPECT_GT(attackerBlows, 2);
  EXPECT_GT(victimBlows, 2);
}

TEST_F(Handlers, DeathPassesThroughDyingAndFourBodyStagesThenLeavesTheMap) {
  g_creatureDieTime = 6;
  const int slot = Place(kBrownie, 0, 7, 7);
  CCreature& brownie = C(slot);
  g_creatureArray.KillAll();
  EXPECT_EQ(brownie.order, ORDER_DEAD);
  EXPECT_EQ(brownie.animState, ANIM_DYING);
  EXPECT_EQ(brownie.animationBase, 232);
  int frames = 0;
  while (brownie.animState == ANIM_DYING && frames < 500) Frame(), ++frames;
  ASSERT_EQ(brownie.animState, ANIM_DEAD);
  EXPECT_EQ(brownie.animationBase, 296);
  EXPECT_TRUE(g_creatureArray.HasBodyAt(7, 7, 0));
  EXPECT_TRUE(g_map.CellAt(7, 7, 0).state & state_bits::kCreatureMark);
  EXPECT_EQ(g_map.CellAt(7, 7, 0).occupant, kNoOccupant);
  for (int stage = 1; stage <= 3; ++stage) {
    for (int f = 0; f < 6; ++f) Frame();
    EXPECT_EQ(brownie.orderState.deathStage, stage);
    EXPECT_EQ(brownie.animationBase, 296 + 8 * stage);
    EXPECT_EQ(brownie.inUse, 1);
  }
  for (int f = 0; f < 6; ++f) Frame();
  EXPECT_EQ(brownie.inUse, 0);
  EXPECT_FALSE(g_creatureArray.HasBodyAt(7, 7, 0));
  EXPECT_FALSE(g_map.CellAt(7, 7, 0).state & state_bits::kCreatureMark);
  EXPECT_EQ(board.removed, (std::vector<int>{slot}));
}

TEST_F(Handlers, UndeadAndWizardsLeaveTheMapWithoutABody) {
  const int wizard = PlaceWizard(0, 3, 3);
  const int undead = Place(11 + 2, 0, 9, 3);  // type 13, undead and not of flesh
  g_creatureArray.KillAll();
  EXPECT_EQ(C(wizard).inUse, 0);
  EXPECT_EQ(board.messages, (std::vector<int>{6}));
  int frames = 0;
  while (C(undead).inUse && frames < 500) Frame(), ++frames;
  EXPECT_EQ(C(undead).inUse, 0);
  EXPECT_FALSE(g_creatureArray.HasListed());
}

TEST_F(Handlers, ALockOpensOnlyForAWizardWithAKey) {
  // Without door records the opened structure keeps its cell bits: what shows is the
  // message "locked" for a creature that cannot open it, and the key spent by one that can.
  g_map.CellAt(6, 5, 0).state |= state_bits::kClosedDoor;
  CCreature& brownie = C(Place(kBrownie, 0, 5, 5));
  brownie.AddEvent(51, 0, 0, 0, 1, 0);
  brownie.TriggerCellObjects();
  EXPECT_EQ(board.messages, (std::vector<int>{1}));
  EXPECT_EQ(brownie.eventCount, 1);

  g_creatureArray.ReleaseAll();
  board.messages.clear();
  CCreature& wizard = C(PlaceWizard(0, 5, 5));
  wizard.TriggerCellObjects();
  EXPECT_EQ(board.messages, (std::vector<int>{1}));

  // With a key the lock opens and no message shows (how the key is spent: the artifact tests).
  wizard.AddEvent(51, 0, 0, 0, 2, 0);
  wizard.TriggerCellObjects();
  EXPECT_EQ(board.messages, (std::vector<int>{1}));
}

TEST_F(Handlers, ATrappedCreatureIsFreedWhenNoTrapHoldsItsCells) {
  CCreature& brownie = C(Place(kBrownie, 0, 5, 5));
  effects.cellEffects[{5, 5, 0, 62}] = 7;
  brownie.Trap();
  EXPECT_EQ(brownie.order, ORDER_TRAPPED);
  EXPECT_EQ(brownie.animationBase, 16);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(brownie.order, ORDER_TRAPPED);
  effects.cellEffects.clear();
  Frame();
  EXPECT_EQ(brownie.order, ORDER_WAIT);
}

TEST_F(Handlers, AStunEndsWithTheHeldDurationAndResumesThePendingOrder) {
  const int foe = Place(kBrownie, 1, 20, 20);
  CCreature& brownie = C(Place(kBrownie, 0, 5, 5));
  brownie.AttackCreature(foe);
  ASSERT_EQ(brownie.order, ORDER_ATTACK_CREATURE);
  brownie.Immobilise(12, 0);
  EXPECT_EQ(brownie.pendingOrder, ORDER_ATTACK_CREATURE);
  int frames = 0;
  while (brownie.order == ORDER_STUNNED && frames < 500) Frame(), ++frames;
  EXPECT_GE(frames, 12);
  EXPECT_EQ(brownie.order, ORDER_ATTACK_CREATURE);
  EXPECT_EQ(brownie.pendingOrder, ORDER_NONE);
}

// How many entries of a colour effect the creature's looks hold.
int ColourEntries(const CCreature& c, int colour) {
  return static_cast<int>(std::count(c.printFX.colours, c.printFX.colours + c.printFX.colourCount, colour));
}

// A hold that comes as a stun ends, in the frame after the last hold reached 0 or in the stun's
// very last frame (a second shot, another knock), is a stun of its own: the creature stays
// stunned until it runs out and only then goes back to its order, free and without the hold's
// colour. It never walks or fights while held.
TEST_F(Handlers, AHoldTakenAsAStunEndsRunsOutBeforeTheCreatureGoesBackToItsOrder) {
  struct Case {
    const char* name;
    int kind;
    bool lastFrame;  // else the frame after the hold reached 0
  };
  const Case cases[] = {{"stone, the next frame", 1, false},
                        {"stone, the last frame", 1, true},
                        {"ice, the next frame", 2, false},
                        {"ice, the last frame", 2, true},
                        {"plain, the last frame", 0, true}};
  constexpr int kFirstHold = 12, kSecondHold = 30, kBound = 500;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    g_creatureArray.ReleaseAll();
    const int foe = Place(kBrownie, 1, 20, 20);
    // The frames a stun plays on once its hold has reached 0, on a creature of its own.
    CCreature& alone = C(Place(kBrownie, 0, 5, 10));
    alone.Immobilise(kFirstHold, test.kind);
    for (int f = 0; f < kBound && alone.heldTime > 0; ++f) Frame();
    int tail = 0;
    while (alone.order == ORDER_STUNNED && tail < kBound) Frame(), ++tail;
    ASSERT_GE(tail, 1);

    CCreature& c = C(Place(kBrownie, 0, 5, 5));
    c.AttackCreature(foe);
    c.Immobilise(kFirstHold, test.kind);
    for (int f = 0; f < kBound && c.heldTime > 0; ++f) Frame();
    ASSERT_EQ(c.heldTime, 0);
    for (int f = 0; f < (test.lastFrame ? tail - 1 : 0); ++f) Frame();
    ASSERT_EQ(c.order, ORDER_STUNNED);
    c.Immobilise(kSecondHold, test.kind);
    int frames = 0;
    for (; frames < kBound && c.order == ORDER_STUNNED; ++frames) Frame();
    EXPECT_EQ(c.heldKind, 0) << "held for " << c.heldTime << " more frames outside a stun, order " << c.order;
    EXPECT_GE(frames, kSecondHold);
    EXPECT_EQ(c.order, ORDER_ATTACK_CREATURE);
    EXPECT_EQ(c.heldKind + c.heldTime, 0);
    EXPECT_EQ(ColourEntries(c, 4) + ColourEntries(c, 1), 0);
  }
}

// A hold of many loops of the stun shows its colour once all along and takes it away at its
// end; a slowed creature held in ice keeps the slow's blue, and the hold adds its own.
TEST_F(Handlers, AHoldShowsItsColourOnceHoweverLongItLasts) {
  struct Case {
    const char* name;
    int kind, colour;
    bool slowed;
  };
  const Case cases[] = {{"stone", 1, 4, false}, {"ice", 2, 1, false}, {"ice on a slowed creature", 2, 1, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    g_creatureArray.ReleaseAll();
    CCreature& c = C(Place(kBrownie, 0, 5, 5));
    if (test.slowed) c.SetSlow(10000);
    const int before = ColourEntries(c, test.colour);
    c.Immobilise(200, test.kind);
    int most = 0, colourFrom = -1, pictureChangedAt = -1;
    Frame();
    const int firstPicture = c.bodyAnim.frameStep;
    for (int f = 1; f < 200; ++f) {
      Frame();
      most = std::max(most, ColourEntries(c, test.colour) - before);
      if (colourFrom < 0 && most > 0) colourFrom = f;
      if (pictureChangedAt < 0 && c.bodyAnim.frameStep != firstPicture) pictureChangedAt = f;
    }
    EXPECT_EQ(most, 1);
    // The colour comes with the stun's first picture, not a loop of the stun later.
    EXPECT_GE(colourFrom, 0);
    EXPECT_LE(colourFrom, pictureChangedAt);
    for (int f = 0; f < 100 && c.order == ORDER_STUNNED; ++f) Frame();
    EXPECT_EQ(c.order, ORDER_WAIT);
    EXPECT_EQ(ColourEntries(c, test.colour), before);
  }
}

}  // namespace
}  // namespace creature_test
