// Artifacts: what each carried item does when used, charges, what a creature does with the
// world object it reaches, chests, the free-cell search and subversion's odds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "ForgedCreatureTypes.h"
#include "core/Random.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureHooks.h"
#include "creatures/MapObject.h"
#include "graphics/Animation.h"
#include "map/Map.h"
#include "map/TerrainAnimation.h"
#include "map/TerrainType.h"

namespace {

using creature_test::CreatureWorld;

// One StartEffect call as recorded: the effect kind and a copy of all 63 words passed in.
struct Started {
  int kind;
  std::vector<int32_t> words;
};

// The effects as the artifacts see them: every start recorded, full when asked.
struct RecordingEffects : NeutralCreatureEffects {
  // Stands in for the effect pool: it refuses every start while full is set, and otherwise records
  // the start and hands back an id.
  int StartEffect(int kind, const int32_t words[63]) override {
    if (full) return -1;
    started.push_back({kind, std::vector<int32_t>(words, words + 63)});
    // Ids start at 151 for the first start and grow by one, so each recorded start has its own
    // nonnegative id.
    return 150 + static_cast<int>(started.size());
  }
  int EffectPoolSize() override { return 400; }
  void CastSpellWithMode(int spell, int caster, int target, int mode) override {
    casts.push_back({spell, caster, target, mode});
  }
  // Each call is stored as effect, word and value, which the wall row reads back.
  void SetEffectStateWord(int effect, int word, int value) override { stateWords.push_back({effect, word, value}); }
  // Returns the earliest start of that kind, or null when none was recorded; the checks below read
  // its words.
  const Started* First(int kind) const {
    for (const Started& s : started)
      if (s.kind == kind) return &s;
    return nullptr;
  }
  // Set by tests that need every start to fail, so that an item's kept charge can be seen.
  bool full = false;
  std::vector<Started> started;
  std::vector<std::vector<int>> casts, stateWords;
};

// Records the battle's script events as kind, creature and value, and the numbers of the messages
// and scrolls shown.
struct ArtifactBattle : creature_test::RecordingBattle {
  void OfferScriptEvent(int kind, int creature, int value) override { events.push_back({kind, creature, value}); }
  void ShowMessage(int message) override { messages.push_back(message); }
  void ShowScroll(int scroll) override { scrolls.push_back(scroll); }
  std::vector<std::vector<int>> events;
  std::vector<int> messages, scrolls;
};

// Keeps only the army each gain or loss is shared with; the values are dropped.
struct RecordingAI : NeutralCreatureAI {
  void ShareGain(int army, int value) override { gains.push_back(army); }
  void ShareLoss(int army, int value) override { losses.push_back(army); }
  std::vector<int> gains, losses;
};

// Army numbers: 1 gets the wizard in SetUp and 2 plays the opponent.
constexpr int kHuman = 1, kComputer = 2;
using creature_test::kBrownie;
constexpr int kBlackDog = 8, kSkeleton = 11;

// The world for item tests: it loads the object types, seats both armies, puts the human wizard at
// 20, 20 and seeds the battle draws so that results repeat.
class ArtifactWorld : public CreatureWorld {
 protected:
  void SetUp() override {
    CreatureWorld::SetUp();
    ASSERT_EQ(g_mapObjects.LoadTypes("cfg\\objects.cfg"), 1);
    // The object config must give exactly 123 types; the Type(n) lookups below read them.
    ASSERT_EQ(g_mapObjects.TypeCount(), 123);
    g_mapObjects.Reset();
    UseArmy(kHuman, true);
    UseArmy(kComputer);
    wizard = PlaceWizard(kHuman, 20, 20);
    g_battleRandom.Seed(77);
  }
  // Clears the objects before the world goes, then loads a name the fixture never writes, leaving
  // its result unchecked, before the base teardown.
  void TearDown() override {
    g_mapObjects.Reset();
    g_mapObjects.LoadTypes("no objects.cfg");
    CreatureWorld::TearDown();
  }
  CMapObject& Put(int kind, int x, int y, int level = 0) {
    CMapObject* object = CreateMapObject(kind, x, y, level);
    EXPECT_NE(object, nullptr);
    return *object;
  }
  // Gives the creature an item event; its index.
  int Give(int slot, int kind, int value1, int value2 = 0, int charges = 1) {
    // Adds an event and returns the first active event of the same kind, so a creature already
    // holding that kind gets the older index back; returns -1 when none is found.
    EXPECT_EQ(C(slot).AddEvent(kind, value1, value2, 0, charges, 0), 1);
    for (int i = 0; i < kCreatureEvents; ++i)
      if (C(slot).events[i].active && C(slot).events[i].kind == kind) return i;
    return -1;
  }

  // The recorders are declared before their hook scopes, so each one exists before its scope
  // installs it and outlives the scope on destruction.
  RecordingEffects effects;
  ArtifactBattle artifactBattle;
  RecordingAI ai;
  HookScope<ICreatureEffects> effectsScope{g_creatureEffects, effects};
  HookScope<ICreatureBattle> battleScope{g_creatureBattle, artifactBattle};
  HookScope<ICreatureAI> aiScope{g_creatureAI, ai};
  int wizard = -1;
};

// --- using carried items -----------------------------------------------------------------------

struct ItemCase {
  // One row of the item table: the item kind, its two values, a check of the result, and whether
  // using the item should work at all.
  const char* name;
  int kind, value1, value2;
  // Sets up the world (the user is the local wizard at 20, 20); answers a check of the result.
  bool (*check)(ArtifactWorld& w, CCreature& user, RecordingEffects& fx, ArtifactBattle& battle);
  // Rows marked false expect nothing started, no charge spent and no script event; their check
  // stays null and is never called.
  bool works = true;
};

// Words that matter in the checks: 6 is the user, 8 the type or kind, 9 the amount. Kind 55 with
// value 3 shows scroll 2, and kinds 14 and 20 move the water from the level 2 set before each row
// to 1 and to 3.
const ItemCase kItems[] = {
    {"0 heals by the amount through effect 38", 0, 12, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects& fx, ArtifactBattle&) {
       const Started* s = fx.First(38);
       return s && s->words[6] == u.index && s->words[8] == 0 && s->words[9] == 12 && s->words[2] == 16;
     }},
    {"7 sets its counter", 7, 300, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) { return u.orderState.quadDamage == 300; }},
    {"8 makes invisible", 8, 250, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) { return u.invisible == 250; }},
    {"12 summons a skeleton", 12, 0, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects& fx, ArtifactBattle&) {
       // Word 8 is 11, kSkeleton, so the summon names the skeleton type; word 7 stays -1.
       const Started* s = fx.First(41);
       return s && s->words[8] == 11 && s->words[6] == u.index && s->words[7] == -1;
     }},
    {"14 lowers the water", 14, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects&, ArtifactBattle&) { return g_map.waterLevel == 1; }},
    {"20 raises the water", 20, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects&, ArtifactBattle&) { return g_map.waterLevel == 3; }},
    {"15 runs the sight timer", 15, 200, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) { return u.sightTimer == 200; }},
    {"16 starts the grey key's effect", 16, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       // The grey key (16) and the silver key (51) start the same effect 28 but differ in word 8:
       // 26 against 25.
       return fx.First(28) && fx.First(28)->words[8] == 26 && fx.First(28)->words[2] == 16;
     }},
    {"51 starts the silver key's effect", 51, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       return fx.First(28) && fx.First(28)->words[8] == 25;
     }},
    {"17 runs a timed counter", 17, 90, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) {
       // Kinds 17, 21 and 24 each set a different print timer, 0, 1 and 2, to their first value.
       return u.orderState.printTimers[0] == 90;
     }},
    {"18 drops a bomb", 18, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       return fx.First(11) && fx.First(11)->words[8] == 38;
     }},
    {"19 gives the mana sprite's mana", 19, 0, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) {
       // The mana given is the object type's Data1 scaled by 256, so a Data1 of 10 would show as
       // 2560.
       return u.mana == g_mapObjects.Type(19)->Data1 * 256;
     }},
    {"21 runs another timed counter", 21, 80, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) {
       return u.orderState.printTimers[1] == 80;
     }},
    {"24 protects from fire", 24, 70, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) {
       return u.orderState.printTimers[2] == 70;
     }},
    {"26 hastes", 26, 60, 0,
     [](ArtifactWorld&, CCreature& u, RecordingEffects&, ArtifactBattle&) { return u.haste == 60; }},
    {"30 summons type 3", 30, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       return fx.First(41) && fx.First(41)->words[8] == 3;
     }},
    {"58 summons type 23", 58, 0, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       return fx.First(41) && fx.First(41)->words[8] == 23;
     }},
    {"55 shows the scroll before its amount", 55, 3, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects&, ArtifactBattle& b) { return b.scrolls == std::vector<int>{2}; }},
    {"60 raises a wall behind", 60, 40, 0,
     [](ArtifactWorld&, CCreature&, RecordingEffects& fx, ArtifactBattle&) {
       // The wall starts effects 56 and 40 and sets exactly one state word, word 12, to the item's
       // value 40.
       return fx.First(56) && fx.First(40) && fx.First(40)->words[11] == 31 && fx.stateWords.size() == 1 &&
              fx.stateWords[0][1] == 12 && fx.stateWords[0][2] == 40;
     }},
    {"63 strikes every creature of type 2", 63, 10, 0,
     [](ArtifactWorld& w, CCreature&, RecordingEffects&, ArtifactBattle&) {
       // The centaur the loop placed in slot 1 must drop below its maximum health.
       const CCreature& centaur = *g_creatureArray.At(1);
       return centaur.health < centaur.GetMaxHealth();
     }},
    {"5 does nothing", 5, 10, 0, nullptr, false},
    {"23 does nothing", 23, 10, 0, nullptr, false},
    {"50 does nothing", 50, 10, 0, nullptr, false},
    {"61 does nothing", 61, 10, 0, nullptr, false},
    {"90 does nothing", 90, 10, 0, nullptr, false},
};

// Each row starts afresh: the recorders and water are reset, a centaur is placed, and the item is
// given with three charges and used once.
TEST_F(ArtifactWorld, EachItemKindDoesItsWork) {
  for (const ItemCase& c : kItems) {
    SCOPED_TRACE(c.name);
    effects.started.clear();
    effects.stateWords.clear();
    artifactBattle.events.clear();
    // Water at level 2 within limits 0..7 leaves room both to lower it and to raise it by one.
    g_map.waterLevel = 2;
    g_map.SetWaterLimits(0, 7);
    const int centaur = Place(2, kComputer, 30, 30);
    // The row for kind 63 relies on slot 1.
    ASSERT_EQ(centaur, 1);
    CCreature& user = C(wizard);
    user.maxMana = 1000;
    const int event = Give(wizard, c.kind, c.value1, c.value2, 3);
    ApplyItemEvent(user.events[event], user);
    if (c.works) {
      EXPECT_TRUE(c.check(*this, user, effects, artifactBattle));
      EXPECT_EQ(user.events[event].remaining, 2);
      // Exactly one script event of kind 7, naming the wizard and the item kind.
      EXPECT_EQ(artifactBattle.events, (std::vector<std::vector<int>>{{7, wizard, c.kind}}));
    } else {
      EXPECT_TRUE(effects.started.empty());
      EXPECT_EQ(user.events[event].remaining, 3);
      EXPECT_TRUE(artifactBattle.events.empty());
    }
    // Removes the event, detaches the centaur and resets the wizard, so the next row starts from
    // the same state with slot 1 free again.
    user.RemoveEvent(event);
    g_creatureArray.At(centaur)->Detach();
    user.ResetState();
  }
}

TEST_F(ArtifactWorld, ChargesRunOutAndFreeTheEvent) {
  CCreature& user = C(wizard);
  const int once = Give(wizard, 8, 100, 0, 1);
  // Using up a single charge frees the event slot and drops the count to zero.
  user.ProcessEventAt(once);
  EXPECT_EQ(user.events[once].active, 0);
  EXPECT_EQ(user.eventCount, 0);

  // Without a free effect the item keeps its charge.
  effects.full = true;
  const int heal = Give(wizard, 3, 30, 0, 1);
  user.ProcessEventAt(heal);
  EXPECT_EQ(user.events[heal].active, 1);
  EXPECT_EQ(user.events[heal].remaining, 1);
}

TEST_F(ArtifactWorld, ItemsThatAimNeedSomethingInReach) {
  CCreature& user = C(wizard);
  // Kind 10 with values 12 and 6: the wand needs a target within 6 cells, and none is there yet.
  const int wand = Give(wizard, 10, 12, 6, 2);
  ApplyItemEvent(user.events[wand], user);
  EXPECT_EQ(user.events[wand].remaining, 2);  // nobody within 6 cells
  const int enemy = Place(3, kComputer, 23, 20);
  // The enemy three cells away is marked as sighted by the human army; the wand then aims at it
  // through effect 57, carrying the type's Data3.
  C(enemy).sightingCounters[kHuman] = 30;
  ApplyItemEvent(user.events[wand], user);
  ASSERT_NE(effects.First(57), nullptr);
  EXPECT_EQ(effects.First(57)->words[7], enemy);
  EXPECT_EQ(effects.First(57)->words[8], g_mapObjects.Type(10)->Data3);
  EXPECT_EQ(user.events[wand].remaining, 1);

  // Kind 22 casts spell 71 from the wizard at the enemy, in mode 2.
  const int rod = Give(wizard, 22, 8, 0, 1);
  ApplyItemEvent(user.events[rod], user);
  EXPECT_EQ(effects.casts, (std::vector<std::vector<int>>{{71, wizard, enemy, 2}}));

  // Kind 11 with value2 150 holds the undead skeleton for 150, while the type-3 creature nearby
  // stays unheld.
  const int undead = Place(kSkeleton, kComputer, 22, 22);
  const int symbol = Give(wizard, 11, 5, 150, 1);
  ApplyItemEvent(user.events[symbol], user);
  EXPECT_EQ(C(undead).heldTime, 150);
  EXPECT_EQ(C(enemy).heldTime, 0);
}

// The place is drawn within the range in x and y and over all levels; a place where nothing
// can stand is no teleport, and the charge stays.
TEST_F(ArtifactWorld, RandomTeleportsLandWithinTheRange) {
  CCreature& user = C(wizard);
  int landed = 0;
  // Forty seeds: some draws find no place to stand, and then the crystal (kind 9) keeps its
  // charge.
  for (int seed = 1; seed <= 40; ++seed) {
    g_battleRandom.Seed(static_cast<uint32_t>(seed));
    // Both marks are set to -1 so that a landing from an earlier seed cannot pass for this one.
    user.teleportX = user.teleportY = -1;
    const int crystal = Give(wizard, 9, 5, 0, 2);
    const bool worked = ApplyItemEvent(user.events[crystal], user);
    EXPECT_EQ(user.events[crystal].remaining, worked ? 1 : 2);
    if (worked) {
      ++landed;
      // A landing may lie at most 6 cells from 20, 20 in each of x and y.
      EXPECT_LE(std::abs(user.teleportX - 20), 6);
      EXPECT_LE(std::abs(user.teleportY - 20), 6);
    }
    user.RemoveEvent(crystal);
  }
  // At least one seed must land, or the loop proves nothing.
  EXPECT_GT(landed, 0);
}

TEST_F(ArtifactWorld, RecallTeleportsTheArmyButItsWizardsToTheUser) {
  // Kind 13 sends the wizard's own army to the wizard's cell; the foe's mark keeps its 0.
  const int friendNear = Place(kBrownie, kHuman, 30, 31);
  const int foe = Place(kBrownie, kComputer, 31, 30);
  const int horn = Give(wizard, 13, 0, 0, 1);
  ApplyItemEvent(C(wizard).events[horn], C(wizard));
  EXPECT_EQ(C(friendNear).teleportX, 20);
  EXPECT_EQ(C(friendNear).teleportY, 20);
  EXPECT_EQ(C(foe).teleportX, 0);
}

// The subversion test is r <= strength x 100 / (MagicResist + strength): 50 against 50
// passes the 51 draws 0..50 of 100.
TEST_F(ArtifactWorld, SubversionPassesWhenTheDrawIsAtMostTheOdds) {
  CCreature& user = C(wizard);
  user.magicResistance = 50;
  int passed = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // A fresh foe for each trial, detached afterwards, so every trial draws against the same
    // setup.
    const int foe = Place(kBrownie, kComputer, 22, 21);
    // A copy of the generator predicts the next draw without advancing the real one, which
    // SubvertInRange then uses.
    CRandom copy = g_battleRandom;
    const uint32_t draw = (copy.Next() & 0x7FFFFFFF) % 100;
    SubvertInRange(user, 5, 50);
    // Strength 50 against resistance 50 gives 50*100/100 = 50, so draws 0..50 turn the foe to the
    // human army.
    EXPECT_EQ(C(foe).army == kHuman, draw <= 50) << draw;
    passed += C(foe).army == kHuman;
    C(foe).Detach();
  }
  // 51 of every 100 draws pass, so 300 trials expect about 153.
  EXPECT_NEAR(passed, 153, 45);
}

// --- reaching world objects ----------------------------------------------------------------------

TEST_F(ArtifactWorld, ComputerCreaturesLeaveMostKindsUnlessHandedOver) {
  // The computer's wizard leaves the amulet (kind 7) lying; the player's wizard then takes it,
  // which frees the object and starts effect 88 with the kind in word 8.
  const int computerWizard = PlaceWizard(kComputer, 10, 10);
  CMapObject& amulet = Put(7, 10, 10);
  ApplyMapObjectToCreature(amulet, C(computerWizard));
  EXPECT_EQ(amulet.inUse, 1);
  EXPECT_EQ(C(computerWizard).eventCount, 0);
  // The player's wizard takes what the computer's left.
  ApplyMapObjectToCreature(amulet, C(wizard));
  EXPECT_EQ(amulet.inUse, 0);
  ASSERT_NE(effects.First(88), nullptr);
  EXPECT_EQ(effects.First(88)->words[8], 7);

  CMapObject& key = Put(item_kind::kGreyKey, 10, 10);
  // Handing over overrides the computer's refusal: the grey key is taken, one event is added and
  // script event 6 is offered.
  HandMapObjectToCreature(key, C(computerWizard));
  EXPECT_EQ(key.inUse, 0);
  EXPECT_EQ(C(computerWizard).eventCount, 1);
  EXPECT_EQ(artifactBattle.events.back(), (std::vector<int>{6, computerWizard, item_kind::kGreyKey}));
}

TEST_F(ArtifactWorld, PlacesOfPowerFeedAllButIllusions) {
  const int computerOne = Place(kBrownie, kComputer, 5, 5);
  const int illusion = Place(kBrownie, kComputer, 6, 5);
  C(illusion).SetIllusion(1);
  CMapObject& place = Put(61, 5, 5);
  ApplyMapObjectToCreature(place, C(computerOne));
  ApplyMapObjectToCreature(place, C(illusion));
  // The creature gains a mana source; the illusion gains none, and the place stays in use.
  EXPECT_EQ(C(computerOne).manaSource, 1);
  EXPECT_EQ(C(illusion).manaSource, 0);
  EXPECT_EQ(place.inUse, 1);
  EXPECT_TRUE(artifactBattle.events.empty());  // no script event for a place of power
}

TEST_F(ArtifactWorld, CreaturesEatWhenHurtAndElseSendItToTheWizard) {
  const int dog = Place(kBlackDog, kHuman, 8, 8);
  CMapObject& apple = Put(0, 8, 8);
  // A creature at full health leaves food; 20 points down, it eats. Effect 38 heals by the type's
  // Data1, and the gain is shared with the human army.
  ApplyMapObjectToCreature(apple, C(dog));  // at full health it has no use for it
  EXPECT_EQ(apple.inUse, 1);
  C(dog).health -= 20;
  ApplyMapObjectToCreature(apple, C(dog));
  EXPECT_EQ(apple.inUse, 0);
  ASSERT_NE(effects.First(38), nullptr);
  EXPECT_EQ(effects.First(38)->words[9], g_mapObjects.Type(0)->Data1);
  EXPECT_EQ(ai.gains, std::vector<int>{kHuman});

  const int brownie = Place(kBrownie, kHuman, 9, 9);
  CMapObject& loaf = Put(1, 9, 9);
  // The unhurt brownie sends the loaf on through effect 39, naming itself, the kind and the type's
  // Data1, and the object is freed.
  ApplyMapObjectToCreature(loaf, C(brownie));
  EXPECT_EQ(loaf.inUse, 0);
  ASSERT_NE(effects.First(39), nullptr);
  EXPECT_EQ(effects.First(39)->words[6], brownie);
  EXPECT_EQ(effects.First(39)->words[8], 1);
  EXPECT_EQ(effects.First(39)->words[13], g_mapObjects.Type(1)->Data1);
  EXPECT_EQ(artifactBattle.events.back(), (std::vector<int>{6, brownie, 1}));
}

TEST_F(ArtifactWorld, WizardsTakeManaSpritesAndMessages) {
  CCreature& w = C(wizard);
  // Taking a sprite lowers the map's count from 3 to 2 and puts an event of kind 19 on the wizard.
  g_map.manaSpriteCount = 3;
  CMapObject& sprite = Put(19, 20, 20);
  ApplyMapObjectToCreature(sprite, w);
  EXPECT_EQ(w.eventCount, 1);
  EXPECT_EQ(w.events[0].kind, 19);
  EXPECT_EQ(g_map.manaSpriteCount, 2);

  CMapObject& message = Put(100, 21, 20);
  // Object kind 100 shows message 10, is freed, and adds a second event.
  ApplyMapObjectToCreature(message, w);
  EXPECT_EQ(artifactBattle.messages, std::vector<int>{10});
  EXPECT_EQ(message.inUse, 0);
  EXPECT_EQ(w.eventCount, 2);
}

// A scroll is read as the message items are: it opens on the screen of the player whose
// creature reads it, and any reader's charge is taken alike on every machine.
TEST_F(ArtifactWorld, AScrollOpensOnlyForTheLocalPlayersCreature) {
  const int other = Place(2, kComputer, 30, 30);
  // The computer's creature reads first, then the wizard. Both spend a charge, but only the
  // wizard's read shows a scroll: 3, one below the value 4.
  for (const int reader : {other, wizard}) {
    const int event = Give(reader, 54, 4, 0, 3);
    ApplyItemEvent(C(reader).events[event], C(reader));
    EXPECT_EQ(C(reader).events[event].remaining, 2);
  }
  EXPECT_EQ(artifactBattle.scrolls, std::vector<int>{3});
}

// --- chests ---------------------------------------------------------------------------------------

class ChestWorld : public ArtifactWorld {
 protected:
  // Builds the chest's terrain by hand in the cell north of the chest object, at levels 0 and 1.
  void SetUp() override {
    ArtifactWorld::SetUp();
    // A chest on 12, 12 as the forge builds one: its body to the north on the chest's
    // level, its shut lid above the body.
    g_map.CellAt(12, 11, 0).terrain = static_cast<uint16_t>(kBodyType);
    g_map.CellAt(12, 11, 1).terrain = static_cast<uint16_t>(kShutLid);
  }
  void TearDown() override {
    SetTerrainAnimation(nullptr);
    g_map.animatedCells.clear();
    ArtifactWorld::TearDown();
  }
  // Object kind 50 at 12, 12: data 0 is the content kind and data 1 the lock, with -1 meaning none
  // in either.
  CMapObject& Chest(int content, int lock) {
    CMapObject& chest = Put(50, 12, 12, 0);
    chest.data[0] = content;
    chest.data[1] = lock;
    return chest;
  }
  // The forged chest standing north of its object's cell: the body and the lid shut, ajar
  // and open.
  static constexpr int kBodyType = 205, kShutLid = 201, kAjarLid = 209, kOpenLid = 217;
};

TEST_F(ChestWorld, TheForgedChestCarriesTheChestFlagInBodyAndLid) {
  for (int type : {kBodyType, kShutLid, kAjarLid, kOpenLid}) {
    // The body and every lid stage carry the chest flag, and none of them can be stood on.
    EXPECT_NE(TerrainOf(type).typeFlags & type_flags::kChestLid, 0) << type;
    EXPECT_EQ(TerrainOf(type).typeFlags & type_flags::kStandable, 0) << type;
  }
}

// Opening plays the forged terrain animation: the shut lid rises through ajar to open;
// dropping an item into the emptied chest shuts it again.
TEST_F(ChestWorld, TheLidOpensAndShutsOnTheForgedAnimation) {
  CAnimation frames;
  ASSERT_TRUE(frames.Load("maps\\moorland\\terrain.ani"));
  CTerrainAnimationFile animation(frames);
  SetTerrainAnimation(&animation);
  CMapObject& chest = Chest(7, -1);
  const int brownie = Place(kBrownie, kHuman, 12, 12);
  ApplyMapObjectToCreature(chest, C(brownie));
  EXPECT_EQ(chest.data[0], -1);
  // Records each new lid terrain while stepping at most 20 frames, stopping once no cell animates.
  std::vector<int> lid{g_map.CellAt(12, 11, 1).terrain};
  for (int frame = 0; frame < 20 && !g_map.animatedCells.empty(); ++frame) {
    g_map.StepCellAnimations();
    if (g_map.CellAt(12, 11, 1).terrain != lid.back()) lid.push_back(g_map.CellAt(12, 11, 1).terrain);
  }
  EXPECT_EQ(lid, (std::vector<int>{kShutLid, kAjarLid, kOpenLid}));

  C(brownie).Detach();
  CCreature& w = C(wizard);
  // The wizard is moved onto the emptied chest's cell so that the drop lands in it.
  w.Relocate(12, 12, 0);
  const int ring = Give(wizard, 21, 300, 0, 2);
  EXPECT_EQ(DropCarriedItem(w, ring, 21, -1), 1);
  for (int frame = 0; frame < 20 && !g_map.animatedCells.empty(); ++frame) g_map.StepCellAnimations();
  // The ring's drop fills the chest with kind 21, and the lid animates back to shut.
  EXPECT_EQ(g_map.CellAt(12, 11, 1).terrain, kShutLid);
  EXPECT_EQ(chest.data[0], 21);
}

TEST_F(ChestWorld, AnOpenChestGivesItsContent) {
  CMapObject& chest = Chest(7, -1);
  const int brownie = Place(kBrownie, kHuman, 12, 12);
  ApplyMapObjectToCreature(chest, C(brownie));
  EXPECT_EQ(chest.data[0], -1);
  ASSERT_NE(effects.First(39), nullptr);
  EXPECT_EQ(effects.First(39)->words[8], 7);  // the content goes to the wizard
}

TEST_F(ChestWorld, ALockedChestNeedsAWizardWithAKey) {
  CMapObject& chest = Chest(7, 3);
  const int brownie = Place(kBrownie, kHuman, 12, 12);
  // A brownie cannot open a lock: the content and lock stay, and message 4 is shown.
  ApplyMapObjectToCreature(chest, C(brownie));
  EXPECT_EQ(chest.data[0], 7);
  EXPECT_EQ(chest.data[1], 3);
  ASSERT_FALSE(artifactBattle.messages.empty());  // placing it there already met the chest
  EXPECT_EQ(artifactBattle.messages.back(), 4);

  C(brownie).Detach();
  CCreature& w = C(wizard);
  w.Relocate(12, 13, 0);
  ApplyMapObjectToCreature(chest, w);  // no key: still shut
  EXPECT_EQ(chest.data[1], 3);
  // Key kind 52 in the wizard's list opens lock 3: the lock becomes -1 and effect 28 starts with
  // 24 in word 8.
  Give(wizard, 52, 0, 0, 1);
  ApplyMapObjectToCreature(chest, w);
  EXPECT_EQ(chest.data[1], -1);
  ASSERT_NE(effects.First(28), nullptr);  // the key's effect, which opens it when it ends
  EXPECT_EQ(effects.First(28)->words[8], 24);
}

TEST_F(ChestWorld, DroppingIntoAnEmptyChestFillsIt) {
  CMapObject& chest = Chest(-1, -1);
  CCreature& w = C(wizard);
  w.Relocate(12, 12, 0);
  const int ring = Give(wizard, 21, 300, 0, 2);
  EXPECT_EQ(DropCarriedItem(w, ring, 21, -1), 1);
  EXPECT_EQ(chest.data[0], 21);
  EXPECT_EQ(w.eventCount, 0);
  // The first drop spent the ring's event, so a second drop finds nothing.
  EXPECT_EQ(DropCarriedItem(w, ring, 21, -1), 0);  // nothing left to drop
}

// --- the free-cell search ------------------------------------------------------------------------

TEST_F(ArtifactWorld, TheFreeCellSearchTakesTheOwnCellFirstAndRingsAfter) {
  struct Case {
    const char* name;
    void (*prepare)(ArtifactWorld& w);
    int x, y, z;
  } cases[] = {
      {"the own cell", [](ArtifactWorld&) {}, 30, 30, 0},
      {"an object there sends it north", [](ArtifactWorld& w) { CreateMapObject(3, 30, 30, 0); }, 30, 29, 0},
      {"a place of power does not", [](ArtifactWorld& w) { CreateMapObject(61, 30, 30, 0); }, 30, 30, 0},
      {"a sealed cell is passed over", [](ArtifactWorld&) { g_map.CellAt(30, 30, 0).state |= state_bits::kSealed; }, 30,
       29, 0},
      {"from the air it falls to the ground", [](ArtifactWorld&) {}, 30, 30, 0},
  };
  // The start level for each row; the last starts at level 2 and must come down to 0.
  const int startLevel[] = {0, 0, 0, 0, 2};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_mapObjects.Reset();
    // Clears the object links of the 7x7 block around 30, 30, so only each row's own preparation
    // counts.
    for (int y = 27; y <= 33; ++y)
      for (int x = 27; x <= 33; ++x) g_map.CellAt(x, y, 0).object = kNoLink;
    c.prepare(*this);
    int x = 30, y = 30, z = startLevel[n++];
    ASSERT_EQ(FindFreeCellNearby(x, y, z), 1);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
    // The seal is cleared after every row so that it cannot leak into the next.
    g_map.CellAt(30, 30, 0).state &= static_cast<uint16_t>(~state_bits::kSealed);
  }
}

// --- what a creature carries when it dies or meets a lock --------------------------------------------

// A killed creature lets go of what it carried: each item lies where it fell with its values
// and charges (the second on the next free cell), and nothing is left in its list.
TEST_F(ArtifactWorld, AKilledCreatureDropsWhatItCarries) {
  const int brownie = Place(kBrownie, kComputer, 30, 30);
  Give(brownie, 8, 250);
  Give(brownie, 26, 60, 0, 3);
  // The brownie takes damage equal to its whole health, credited to the human army.
  C(brownie).AdjustHealth(-C(brownie).health, kHuman, nullptr, 1);
  ASSERT_FALSE(C(brownie).IsAlive());
  EXPECT_EQ(C(brownie).eventCount, 0);
  const CMapObject* first = g_mapObjects.InUse(g_map.CellAt(30, 30, 0).object);
  // The first item takes the creature's own cell, so the second lies one cell north.
  const CMapObject* second = g_mapObjects.InUse(g_map.CellAt(30, 29, 0).object);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->kind, 8);
  // Data holds value1, value2, a zero and the charges left, which is 3 for the haste item.
  EXPECT_EQ(std::vector<int>(first->data, first->data + 4), (std::vector<int>{250, 0, 0, 1}));
  EXPECT_EQ(second->kind, 26);
  EXPECT_EQ(std::vector<int>(second->data, second->data + 4), (std::vector<int>{60, 0, 0, 3}));
}

// With every world object of the pool in use a dropped item has nowhere to lie: it stays
// carried with its values, and drops once an object is free again.
TEST_F(ArtifactWorld, AnItemWithNoWorldObjectFreeStaysCarried) {
  CCreature& w = C(wizard);
  const int ring = Give(wizard, 21, 300, 7, 2);
  std::vector<CMapObject*> filling;
  while (CMapObject* object = CreateMapObject(3, 5, 40, 0)) filling.push_back(object);
  ASSERT_EQ(filling.size(), static_cast<size_t>(kMapObjectCapacity));
  // With no object free, the drop reports 0 and the event keeps its values and charges.
  EXPECT_EQ(DropCarriedItem(w, ring, 21, -1), 0);
  ASSERT_EQ(w.eventCount, 1);
  EXPECT_TRUE(w.events[ring].active);
  EXPECT_EQ(w.events[ring].kind, 21);
  EXPECT_EQ(w.events[ring].value1, 300);
  EXPECT_EQ(w.events[ring].value2, 7);
  EXPECT_EQ(w.events[ring].remaining, 2);

  // Freeing one object is enough for the drop to succeed on the wizard's own cell.
  filling.back()->Remove();
  EXPECT_EQ(DropCarriedItem(w, ring, 21, -1), 1);
  EXPECT_EQ(w.eventCount, 0);
  const CMapObject* dropped = g_mapObjects.InUse(g_map.CellAt(20, 20, 0).object);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->kind, 21);
  EXPECT_EQ(std::vector<int>(dropped->data, dropped->data + 4), (std::vector<int>{300, 7, 0, 2}));
}

// A wizard's key at a lock is used as the item it is: its effect starts and a use is spent;
// the last use gone, the key leaves the list. With no effect record free the key keeps its use.
TEST_F(ArtifactWorld, AKeyAtALockIsUsedAsItsItem) {
  CCreature& w = C(wizard);
  // A closed door on the next cell in x from the wizard, for the key to meet.
  g_map.CellAt(21, 20, 0).state |= state_bits::kClosedDoor;
  const int key = Give(wizard, item_kind::kSilverKey, 0, 0, 2);
  effects.full = true;
  // With every effect refused, the key keeps both uses.
  w.TriggerCellObjects();
  EXPECT_EQ(w.events[key].remaining, 2);
  effects.full = false;
  w.TriggerCellObjects();
  ASSERT_NE(effects.First(28), nullptr);
  EXPECT_EQ(effects.First(28)->words[8], 25);  // the silver key's effect
  EXPECT_EQ(w.events[key].remaining, 1);
  // The last use spends the key: two effects in all, and the wizard's list is empty.
  w.TriggerCellObjects();
  EXPECT_EQ(effects.started.size(), 2u);
  EXPECT_EQ(w.eventCount, 0);
}

}  // namespace
