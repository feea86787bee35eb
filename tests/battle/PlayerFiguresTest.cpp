// A quick battle's figures: the player's creatures, ordered by frame commands, kill a rival's
// wizard; the kill, the death and the score reach the player slots of the two armies (the
// slot named like the army, else the slot of its number), and the results rank them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BattleFrameWorld.h"
#include "battle/BattleArmies.h"
#include "battle/QuickBattleEndScreen.h"
#include "core/PlayerSlot.h"
#include "creatures/SpellDefinition.h"

namespace {

class PlayerFigures : public BattleFrameWorld {
 protected:
  void SetUp() override {
    BattleFrameWorld::SetUp();
    runCreatures_ = true;
    ResetPlayerSlots();
    g_playerSlots[0].SetName("Player");
    g_playerSlots[1].SetName("Morgana");
    g_playerSlots[2].SetName("Tam");
    for (CPlayerSlot& slot : g_playerSlots) slot.lives = 1;
  }
  void TearDown() override {
    ResetPlayerSlots();
    BattleFrameWorld::TearDown();
  }
  // The rival's wizard, army 1's, beside the player's wizard and weak enough to fall.
  int PlaceRival() {
    const int rival = Place(0, 1, 11, 10);
    g_armyTable.armies[1].wizardCreature = rival;
    C(rival).ownMaxHealth = 30;
    C(rival).health = 30;
    return rival;
  }
};

TEST(PlayerSlotsOfArmies, ByNameFirstElseByNumber) {
  ResetPlayerSlots();
  g_armyTable.ResetAll();  // which keeps the armies' names: none but these may match a slot
  for (CArmy& army : g_armyTable.armies) army.name[0] = '\0';
  g_playerSlots[0].SetName("Player");
  g_playerSlots[1].SetName("Morgana");
  std::strcpy(g_armyTable.armies[0].name, "Morgana");
  std::strcpy(g_armyTable.armies[1].name, "secondAI");
  std::strcpy(g_armyTable.armies[2].name, "Player");
  EXPECT_EQ(PlayerSlotOfArmy(0), 1);   // by name
  EXPECT_EQ(PlayerSlotOfArmy(1), 1);   // by number
  EXPECT_EQ(PlayerSlotOfArmy(2), 0);   // by name
  EXPECT_EQ(PlayerSlotOfArmy(3), -1);  // nobody sits in slot 3
  EXPECT_EQ(PlayerSlotOfArmy(8), -1);
  g_armyTable.ResetAll();
  for (int army : {0, 1, 2}) g_armyTable.armies[army].name[0] = '\0';  // no later lookup finds them
  ResetPlayerSlots();
}

// A network battle's armies are its players in the order of their places, the places left
// empty skipped (the host numbers its players so): with a place freed between two players, the
// later player's army still finds its slot, and the results list every player. (Army n was taken
// for place n: the player after the gap had no row, no kills or deaths, and the wizard of the
// empty place's name.)
TEST(PlayerSlotsOfArmies, InANetworkBattleArmyNIsTheNthSeatedPlace) {
  ResetPlayerSlots();
  g_armyTable.ResetAll();
  for (CArmy& army : g_armyTable.armies) army.name[0] = '\0';
  g_playerSlots[0].SetName("hostess");
  g_playerSlots[2].SetName("guest0");
  g_playerSlots[3].SetName("guest1");
  struct Case {
    int network;
    int slots[5];  // of armies 0-4
  };
  for (const Case c : {Case{1, {0, 2, 3, -1, -1}}, Case{0, {0, -1, 2, 3, -1}}}) {
    SCOPED_TRACE(c.network ? "network battle" : "quick battle");
    g_networkGame = c.network;
    for (int army = 0; army < 5; ++army) EXPECT_EQ(PlayerSlotOfArmy(army), c.slots[army]) << "army " << army;
  }
  g_networkGame = 1;
  ResultsRow rows[kPlayerSlotCount];
  EXPECT_EQ(RankPlayerSlots(g_playerSlots, rows, PlayerSlotsInBattle(true, 0x7)), 3);
  g_networkGame = 0;
  ResetPlayerSlots();
}

TEST_F(PlayerFigures, TheKillOfARivalWizardReachesTheSlotsAndTheResultsRankIt) {
  g_gameMode = kGameModeQuickBattle;
  BuildWorld(7);
  // The rival's wizard falls to the player's wizard's blows; Tam (slot 2, no army here) scored
  // before, so the ranking has something to sort.
  const int rival = PlaceRival();
  for (int army = 0; army < 8; ++army) C(rival).sightingCounters[army] = 30;
  g_playerSlots[2].score = 10;
  const int maxHealth = C(rival).GetMaxHealth();

  inputs_ = {{kOrderFrame, MakeCreatureCommand(MSG_CREATURE_ATTACK, wizard_, rival)}};
  int n = 0;
  for (; n < 600 && C(rival).health > 0; ++n) Frame(n);
  ASSERT_LE(C(rival).health, 0) << "the rival wizard still stands after " << n << " frames";

  const CPlayerSlot& player = g_playerSlots[0];
  const CPlayerSlot& morgana = g_playerSlots[1];
  EXPECT_EQ(player.kills, 1);
  EXPECT_EQ(player.deaths, 0);
  // Every blow's harm to the wizard (the last may be more than it had left), then its whole
  // health for the kill.
  EXPECT_GE(player.score, 30 + maxHealth);
  EXPECT_EQ(morgana.kills, 0);
  EXPECT_EQ(morgana.deaths, 1);
  EXPECT_EQ(morgana.score, 0);
  EXPECT_EQ(morgana.lives, 0);

  ResultsRow rows[kPlayerSlotCount];
  ASSERT_EQ(RankPlayerSlots(g_playerSlots, rows), 3);
  EXPECT_EQ(rows[0].name, "Player");
  EXPECT_EQ(rows[0].kills, 1);
  EXPECT_EQ(rows[1].name, "Tam");
  EXPECT_EQ(rows[2].name, "Morgana");
  EXPECT_EQ(rows[2].deaths, 1);

  // A new battle starts the figures again.
  ClearPlayerSlotFigures();
  EXPECT_EQ(g_playerSlots[0].kills + g_playerSlots[0].score + g_playerSlots[1].deaths, 0);
}

// A wizard that dies of no one's blow (drowned, fallen, burnt, poisoned: harm with no army
// behind it) has died all the same: its slot counts the death and loses the life, and nobody
// takes a kill.
TEST_F(PlayerFigures, AWizardLostToNoOnesBlowCountsADeath) {
  g_gameMode = kGameModeQuickBattle;
  BuildWorld(7);
  const int rival = PlaceRival();
  C(wizard_).ownMaxHealth = 30;
  C(wizard_).health = 30;
  C(rival).TakeDamage(100000, -1, -1, -1);  // a fall's deadly wound
  ASSERT_LE(C(rival).health, 0);
  EXPECT_EQ(g_playerSlots[1].deaths, 1);
  EXPECT_EQ(g_playerSlots[1].lives, 0);
  EXPECT_EQ(g_playerSlots[1].score, 0);
  for (const CPlayerSlot& slot : g_playerSlots) EXPECT_EQ(slot.kills, 0);
  ResultsRow rows[kPlayerSlotCount];
  ASSERT_EQ(RankPlayerSlots(g_playerSlots, rows), 3);
  EXPECT_EQ(rows[1].name, "Morgana");  // equal scores keep the slots' order
  EXPECT_EQ(rows[1].deaths, 1);
}

// The end of a timed battle takes every creature at once: every wizard that falls to it counts
// its death in its row (nobody a kill), and none is sent back, for the battle is over.
TEST_F(PlayerFigures, ATimedEndCountsEveryWizardsDeath) {
  g_gameMode = kGameModeQuickBattle;
  BuildWorld(7);
  const int rival = PlaceRival();
  for (CPlayerSlot& slot : g_playerSlots) slot.lives = 3;
  g_creatureArray.KillAll();
  ASSERT_LE(C(wizard_).health, 0);
  ASSERT_LE(C(rival).health, 0);
  EXPECT_EQ(g_playerSlots[0].deaths, 1);
  EXPECT_EQ(g_playerSlots[1].deaths, 1);
  EXPECT_EQ(g_playerSlots[2].deaths, 0);  // Tam has no army here
  for (const CPlayerSlot& slot : g_playerSlots) EXPECT_EQ(slot.kills, 0);
  EXPECT_EQ(g_playerSlots[0].lives, 3);
  EXPECT_EQ(g_playerSlots[1].lives, 3);
  ResultsRow rows[kPlayerSlotCount];
  ASSERT_EQ(RankPlayerSlots(g_playerSlots, rows), 3);
  EXPECT_EQ(rows[0].deaths + rows[1].deaths + rows[2].deaths, 2);
}

// A wizard held in stone that lands hard shatters and leaves the field with no blow dealt: that
// is a death of no one's doing too, and a slot with lives to spare sees its wizard come back.
TEST_F(PlayerFigures, AWizardShatteredOnLandingCountsADeath) {
  g_gameMode = kGameModeQuickBattle;
  BuildWorld(7);
  const int rival = PlaceRival();
  g_playerSlots[1].lives = 2;
  C(rival).heldKind = 1;
  const int blow = std::max(g_spellDefs[spell_tuning::kFreezeShatter].Data1, 1);
  ASSERT_EQ(C(rival).ShatterHeld(blow), 1);
  EXPECT_FALSE(C(rival).inUse);
  EXPECT_EQ(g_playerSlots[1].deaths, 1);
  EXPECT_EQ(g_playerSlots[1].lives, 1);
  for (const CPlayerSlot& slot : g_playerSlots) EXPECT_EQ(slot.kills, 0);
}

// Outside quick and network battles nobody keeps figures.
TEST_F(PlayerFigures, ACampaignBattleKeepsNoFigures) {
  g_gameMode = kGameModeCampaign;
  BuildWorld(7);
  const int rival = Place(0, 1, 11, 10);
  g_armyTable.armies[1].wizardCreature = rival;
  C(rival).AdjustHealth(-100000, 0, nullptr, 1);
  EXPECT_LE(C(rival).health, 0);
  EXPECT_EQ(g_playerSlots[0].kills, 0);
  EXPECT_EQ(g_playerSlots[1].deaths, 0);
}

}  // namespace
