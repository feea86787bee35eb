// Casting: payment, the alignment balance, sightings, the start table over spell groups and
// line types, refunds of only what was taken, and the target test's codes.
#include <gtest/gtest.h>

#include "CastWorld.h"
#include "creatures/SpellDefinition.h"
#include "forge/TerrainTypes.h"
#include "magic/CreatureEffectAnswers.h"
#include "magic/SpellCast.h"
#include "map/LineWalker.h"
#include "map/Map.h"

namespace magic_test {
namespace {

// The sound a failed cast plays; the tests look for it in sounds to tell a fizzle from a cast that
// went ahead.
constexpr int kFizzle = 1011;
constexpr int kFirst = CEffectManager::kReserved;  // the record a cast takes

// Fixture: a wizard at cell (10,10) and a hostile brownie four cells east at (14,10), which every
// army sees, so target checks pass on sight unless a test hides it.
class SpellCast : public CastWorld {
 protected:
  void SetUp() override {
    CastWorld::SetUp();
    // Mana is kept in 256ths, so 200 * 256 is 200 whole points, enough for any single paid cast
    // below.
    wizard = PlaceWizard(0, 10, 10, 200 * 256);
    enemy = Place(kBrownie, 1, 14, 10);
    SeenByAll(enemy);
    // A cast that starts an effect overwrites this kind, so StartedKind reads -1 only while
    // nothing has been started in that record.
    Effect(kFirst).kind = -1;
  }
  // Aims at the enemy's cell centre: 14 * 32 + 16 = 464 and 10 * 32 + 16 = 336 in 32-unit cells.
  // Mode 1 is the paid cast; the tests expect modes 0, 2 and 4 to take no mana.
  CSpellCast Request(int spell, int target, int mode = 1) {
    CSpellCast r;
    r.spell = spell;
    r.caster = wizard;
    r.target = target;
    r.mode = mode;
    r.targetX = 14 * 32 + 16;
    r.targetY = 10 * 32 + 16;
    r.targetZ = 0;
    return r;
  }
  // The kind the cast started, -1 when none.
  int StartedKind() { return Effect(kFirst).kind; }
  // Creature indices filled in by SetUp; -1 until then.
  int wizard = -1, enemy = -1;
};

// 13 * 256 - 26 = 3302 is 26/256 short of 13 points, so the cast fizzles and takes nothing; at
// exactly 3328 it takes all of it, leaves 0, and plays spell 8's cast sound once.
TEST_F(SpellCast, PaysWholeManaOrFizzlesWithNothingStarted) {
  g_spellDefs[8].ManaCost = 13;
  C(wizard).mana = 13 * 256 - 26;  // 12.9
  Request(8, enemy).Execute();
  EXPECT_TRUE(sounds.Heard(kFizzle));
  EXPECT_EQ(C(wizard).mana, 13 * 256 - 26);
  EXPECT_EQ(StartedKind(), -1);
  EXPECT_FALSE(Effect(kFirst).active);

  // Cleared so the second Heard check sees only the second cast.
  sounds.played.clear();
  C(wizard).mana = 13 * 256;
  Request(8, enemy).Execute();
  EXPECT_FALSE(sounds.Heard(kFizzle));
  EXPECT_EQ(C(wizard).mana, 0);
  EXPECT_NE(StartedKind(), -1);
  EXPECT_EQ(sounds.castSounds, std::vector<int>{8});
}

// A paid Law cast moves the balance by -BalanceAmount (-10), a paid Vrask cast by +10; an unpaid
// mode or a Neutral spell leaves it at 0.
TEST_F(SpellCast, BalanceMovesOnlyForPaidCastsOfLawAndVrask) {
  struct Case {
    int alignment, mode, balance;
  } cases[] = {
      {kAlignLaw, 1, -10}, {kAlignLaw, 2, 0}, {kAlignVrask, 1, 10}, {kAlignVrask, 0, 0}, {kAlignNeutral, 1, 0}};
  for (const Case& c : cases) {
    g_alignmentBalance = 0;
    g_spellDefs[8].Alignment = c.alignment;
    g_spellDefs[8].BalanceAmount = 10;
    const int before = C(wizard).mana;
    Request(8, enemy, c.mode).Execute();
    EXPECT_EQ(g_alignmentBalance, c.balance) << c.alignment << " mode " << c.mode;
    EXPECT_EQ(before - C(wizard).mana, c.mode == 1 ? g_spellDefs[8].ManaCost * 256 : 0);
    // Frees the effect the previous case started, so the next case's cast gets the same record.
    g_effectManager.Reset();
  }
}

// Four requests: a free spell, spell 104, a target index 77 that holds no creature, and a mode 4
// teleport with target -1. None of them may take mana, start an effect or play a cast sound.
TEST_F(SpellCast, ASpellWithoutCostOrARefusedRequestChangesNothing) {
  const int mana = C(wizard).mana;
  g_spellDefs[8].ManaCost = 0;
  Request(8, enemy).Execute();
  CSpellCast outside = Request(104, enemy);
  outside.Execute();
  CSpellCast noCreature = Request(71, 77);
  noCreature.Execute();
  CSpellCast teleportWithoutTarget = Request(55, -1, 4);
  teleportWithoutTarget.Execute();
  EXPECT_EQ(C(wizard).mana, mana);
  EXPECT_EQ(StartedKind(), -1);
  EXPECT_TRUE(sounds.castSounds.empty());
}

// Both sighting counters at 30 let the cast be noted in Sightings rows 0 and 1 even though it
// fizzles. Row 2 stays 0, and the store at index 1 moves only once the cast is paid.
TEST_F(SpellCast, SightingsAreNotedAndBelievedManaDropsOnlyWhenPaid) {
  C(wizard).sightingCounters[0] = 30;
  C(wizard).sightingCounters[1] = 30;
  C(wizard).manaStores[1] = 500 * 256;
  C(wizard).mana = 5 * 256;  // too little for spell 8 (30)
  Request(8, enemy).Execute();
  EXPECT_EQ(g_spellDefs[8].Sightings[1][0], 1);
  EXPECT_EQ(g_spellDefs[8].Sightings[0][0], 1);
  EXPECT_EQ(g_spellDefs[8].Sightings[2][0], 0);
  EXPECT_EQ(C(wizard).manaStores[1], 500 * 256);
  ASSERT_EQ(notes.notes.size(), 1u);
  EXPECT_EQ(notes.notes[0], std::make_pair(5, 8));

  C(wizard).mana = 100 * 256;
  Request(8, enemy).Execute();
  // The store falls by spell 8's 30-point cost: 500 to 470 whole points.
  EXPECT_EQ(C(wizard).manaStores[1], (500 - 30) * 256);
}

// Which kind each group starts for each line type, with and without a target creature.
TEST_F(SpellCast, StartTableOverGroupsAndLineTypes) {
  struct Case {
    int spell, lineType;
    bool atCreature;
    int kind;  // -1 none
  } cases[] = {
      {8, kLofStraightCast, true, 7},    {8, kLofNone, true, 11},         {8, kLofParticle, false, 11},
      {65, kLofStraightCast, true, 7},   {82, kLofStraightCast, true, 7}, {82, kLofParticle, true, 30},
      {82, kLofNone, true, 11},          {82, kLofNone, false, -1},       {34, kLofNone, false, 31},
      {88, kLofNone, false, 31},         {71, kLofNone, true, 2},         {72, kLofNone, false, 21},
      {100, kLofStraightCast, true, 46}, {73, kLofThrowCast, true, 3},    {87, kLofNone, true, 48},
      {97, kLofNone, true, 34},          {101, kLofNone, true, 34},       {56, kLofNone, true, -1},
  };
  // Each case starts from empty records and full mana, so an earlier paid case never starves a
  // later one. The line type is overwritten per case, so spell 82, for example, starts 30 with a
  // particle line, 11 with no line at a creature, and nothing with no line and no creature.
  for (const Case& c : cases) {
    g_effectManager.Reset();
    Effect(kFirst).kind = -1;
    C(wizard).mana = 200 * 256;
    g_spellDefs[c.spell].LOFType = c.lineType;
    Request(c.spell, c.atCreature ? enemy : -1).Execute();
    EXPECT_EQ(StartedKind(), c.kind) << "spell " << c.spell << " line " << c.lineType;
  }
  // The extension words of the ricochet and the beam.
  g_effectManager.Reset();
  // Refilled because the table loop left mana at whatever its last case paid.
  C(wizard).mana = 200 * 256;
  Request(87, enemy).Execute();
  // Spell 87's record carries the spell's Damage in word 13, the caster in word 14 and 1 in word
  // 34.
  EXPECT_EQ(Effect(kFirst).params[13], g_spellDefs[87].Damage);
  EXPECT_EQ(Effect(kFirst).params[14], wizard);
  EXPECT_EQ(Effect(kFirst).params[34], 1);
  g_effectManager.Reset();
  Request(97, enemy).Execute();
  EXPECT_EQ(Effect(kFirst).params[effect_word::kValue], 2);
}

// A mode 0 cast whose source and target are the same point (300, 300, 8) starts kind 11, the same
// kind spell 8 starts with no line.
TEST_F(SpellCast, AFreeCastAtItsOwnPlaceStartsTheSelfKind) {
  CSpellCast self;
  self.spell = 8;  // straight cast, first group
  self.mode = 0;
  self.sourceX = self.targetX = 300;
  self.sourceY = self.targetY = 300;
  self.sourceZ = self.targetZ = 8;
  self.Execute();
  EXPECT_EQ(StartedKind(), 11);
}

// Rock at column 12 on every row and level lies between the wizard at x 10 and the enemy at x 14,
// so every throw is blocked. The mode 2 case paid nothing and so gets nothing back, while spells
// 94 and 82 keep what they took.
TEST_F(SpellCast, ABlockedThrowRefundsOnlyWhatWasTaken) {
  // A wall of solid blocks between the wizard and the enemy, up to the top of the map.
  for (int y = 0; y < g_map.height; ++y)
    for (int level = 0; level < g_map.levels; ++level) g_map.CellAt(12, y, level).terrain = forge::terrain::kRock;
  struct Case {
    int spell, mode;
    bool refunds;
  } cases[] = {{8, 1, true}, {8, 2, false}, {93, 1, true}, {94, 1, false}, {82, 1, false}};
  for (const Case& c : cases) {
    g_effectManager.Reset();
    Effect(kFirst).kind = -1;
    C(wizard).mana = 200 * 256;
    // Forces a thrown line so that every case meets the wall.
    g_spellDefs[c.spell].LOFType = kLofThrowCast;
    const int before = C(wizard).mana;
    Request(c.spell, enemy, c.mode).Execute();
    const int paid = c.mode == 1 ? g_spellDefs[c.spell].ManaCost * 256 : 0;
    EXPECT_EQ(StartedKind(), -1) << c.spell;
    EXPECT_EQ(before - C(wizard).mana, c.refunds ? 0 : paid) << c.spell << " mode " << c.mode;
  }
}

// With a clear path spell 93 starts kind 4 at its source point and a zero tick. Its x velocity is
// positive because the enemy lies east of the wizard.
TEST_F(SpellCast, AThrowThatReachesFliesThePlannedArc) {
  g_spellDefs[93].LOFType = kLofThrowCast;
  Request(93, enemy).Execute();
  ASSERT_EQ(StartedKind(), 4);
  const CEffectParams& p = Effect(kFirst).params;
  EXPECT_EQ(p[effect_word::kStartX], p[effect_word::kSourceX]);
  EXPECT_EQ(p[effect_word::kStartZ], p[effect_word::kSourceZ]);
  EXPECT_GT(p.Float(effect_word::kVelocityX), 0.0f);
  EXPECT_EQ(p[effect_word::kTick], 0);
}

// Mode 1 at the enemy moves the caster. Mode 4 sends the target to the request's point: 30 * 32
// and 20 * 32 become cells 30 and 20, in the air.
TEST_F(SpellCast, TeleportMovesTheCasterOrTheTarget) {
  Request(55, enemy).Execute();
  EXPECT_NE(C(wizard).teleportX, 0);
  CSpellCast sendAway = Request(55, enemy, 4);
  sendAway.targetX = 30 * 32;
  sendAway.targetY = 20 * 32;
  sendAway.Execute();
  EXPECT_EQ(C(enemy).teleportX, 30);
  EXPECT_EQ(C(enemy).teleportY, 20);
  EXPECT_EQ(C(enemy).teleportInAir, 1);
}

// A creature's ranged cast through the installed answers starts the same kind 2 a wizard's spell
// 71 does, aimed at its target. The hook is removed straight after, so later calls don't go
// through it.
TEST_F(SpellCast, ACreaturesRangedAttackAndTheCursorGoThroughCasting) {
  InstallCreatureEffectAnswers();
  g_creatureEffects->CastSpell(71, 0, 0, 0, wizard, enemy);
  g_creatureEffects.Install(nullptr);
  EXPECT_EQ(StartedKind(), 2);
  EXPECT_EQ(Effect(kFirst).params[effect_word::kTarget], enemy);
  // The cursor asks from the wizard's launch point to the creature's centre.
  g_spellDefs[8].LOFType = kLofStraightCast;
  g_spellDefs[8].AllowedTargets = 13;
  EXPECT_EQ(TestSpellTargetFrom(wizard, 8, enemy, 0, 0, 0), kTargetValid);
  C(enemy).sightingCounters[0] = 0;
  EXPECT_EQ(TestSpellTargetFrom(wizard, 8, enemy, 0, 0, 0), kTargetOutOfSight);
  // Index 77 holds no creature, and the check gives out of sight for it too.
  EXPECT_EQ(TestSpellTargetFrom(77, 8, enemy, 0, 0, 0), kTargetOutOfSight);
}

// The target point starts at the centre of cell (13,10), level 0, and is passed by reference to
// CastTargetPoint. Place checks with target -1 use that cell, as the ground test that clears it
// shows.
class TargetTest : public SpellCast {
 protected:
  int Check(int spell, int target) {
    int sx, sy, sz, tx = 13 * 32 + 16, ty = 10 * 32 + 16, tz = 0;
    CastSourcePoint(wizard, sx, sy, sz);
    CastTargetPoint(target, tx, ty, tz);
    CProjectileResult trace;
    return CheckSpellTarget(sx, sy, sz, tx, ty, tz, spell, wizard, target, trace);
  }
};

// The sight check comes before the mask: the same mask 13 accepts the hostile once its counter is
// back to 30.
TEST_F(TargetTest, AnUnseenTargetIsOutOfSightBeforeAnyLine) {
  g_spellDefs[8].LOFType = kLofStraightCast;
  g_spellDefs[8].AllowedTargets = 13;
  C(enemy).sightingCounters[0] = 0;
  EXPECT_EQ(Check(8, enemy), kTargetOutOfSight);
  C(enemy).sightingCounters[0] = 30;
  EXPECT_EQ(Check(8, enemy), kTargetValid);  // mask 13 takes hostiles
}

// Under mask 44 the wizard itself gets the wants-place code until it is an illusion. Even then
// spell 41 refuses it.
TEST_F(TargetTest, MaskFortyFourAndOwnIllusions) {
  const int own = Place(kBrownie, 0, 11, 12);
  for (int spell : {8, 41, 60}) {
    g_spellDefs[spell].AllowedTargets = 44;
    g_spellDefs[spell].LOFType = kLofNone;
  }
  EXPECT_EQ(Check(8, wizard), kTargetWantsPlace);
  EXPECT_EQ(Check(8, enemy), kTargetValid);
  EXPECT_EQ(Check(8, own), kTargetValid);
  C(wizard).illusion = 1;
  EXPECT_EQ(Check(8, wizard), kTargetValid);
  EXPECT_EQ(Check(41, wizard), kTargetNotAllowed);
  // A place needs standable ground.
  EXPECT_EQ(Check(8, -1), kTargetValid);
  // Terrain 0 removes the ground the place at (13,10) needs.
  g_map.CellAt(13, 10, 0).terrain = 0;
  EXPECT_EQ(Check(8, -1), kTargetNotAllowed);
}

// The expected numbers are the check's codes as they stand. 0 matches kTargetValid, since mask 13
// takes the hostile; mask 0, for example, accepts only a place.
TEST_F(TargetTest, MaskTableByTargetClass) {
  const int own = Place(kBrownie, 0, 11, 12);
  struct Case {
    int mask, place, hostile, ownCreature, ownWizard;
  } cases[] = {{1, 0, 1, 1, 1},  {2, 4, 4, 4, 0},  {4, 4, 0, 4, 4},  {8, 4, 4, 0, 4}, {12, 4, 0, 0, 4},
               {14, 4, 0, 0, 0}, {13, 0, 0, 0, 4}, {10, 4, 4, 0, 0}, {5, 0, 0, 4, 4}, {9, 0, 4, 0, 4},
               {11, 0, 4, 0, 0}, {15, 0, 0, 0, 0}, {0, 0, 4, 4, 4}};
  g_spellDefs[8].LOFType = kLofNone;
  for (const Case& c : cases) {
    g_spellDefs[8].AllowedTargets = static_cast<uint8_t>(c.mask);
    EXPECT_EQ(Check(8, -1), c.place) << c.mask;
    EXPECT_EQ(Check(8, enemy), c.hostile) << c.mask;
    EXPECT_EQ(Check(8, own), c.ownCreature) << c.mask;
    EXPECT_EQ(Check(8, wizard), c.ownWizard) << c.mask;
  }
}

// A range of 32 is one cell, short of the three cells to (13,10), so spell 8 fails the range while
// spell 60 passes with the same range. The rock then stops the 20-cell straight line, and army 9
// turns the result back to out of sight.
TEST_F(TargetTest, RangeLineAndTheCasterOutsideTheArmies) {
  g_spellDefs[60].LOFType = kLofNone;
  g_spellDefs[8].LOFType = kLofNone;
  g_spellDefs[8].AllowedTargets = 1;
  g_spellDefs[8].RangeUnits = g_spellDefs[60].RangeUnits = 32;
  EXPECT_EQ(Check(8, -1), kTargetOutOfSight);
  g_spellDefs[60].AllowedTargets = 1;
  EXPECT_EQ(Check(60, -1), kTargetValid);  // never out of range
  // A solid wall in the straight line.
  g_spellDefs[8].LOFType = kLofStraightCast;
  g_spellDefs[8].RangeUnits = 20 * 32;
  for (int level = 0; level < g_map.levels; ++level) g_map.CellAt(12, 10, level).terrain = forge::terrain::kRock;
  EXPECT_EQ(Check(8, -1), kTargetTerrainInLine);
  C(wizard).army = 9;
  EXPECT_EQ(Check(8, -1), kTargetOutOfSight);
}

}  // namespace
}  // namespace magic_test
