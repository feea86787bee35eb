// What the computer player's scripted moves read of the battle script: the command events of
// an actor that name a place, with the place, the waits, the item and how the actor is to go.
#include "ScriptTestWorld.h"
#include "ai/AIScriptMoveDecision.h"
#include "battle/ScriptActions.h"

namespace script_test {
namespace {

class ScriptAIMoves : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    InstallScriptAIMoves();
  }
  void TearDown() override {
    g_aiScriptMoves.Install(nullptr);
    ScriptWorld::TearDown();
  }
};

TEST_F(ScriptAIMoves, TheCommandEventsOfAnActorOfferTheirPlacesAndHowToGoThere) {
  const int wizard = AddCreature(24, 1, 5, 5);
  UseArmy(1, "Morvane", wizard);
  AddArea("Pyre", 10, 10, 0, 12, 12, 0);
  Load(Event(1,
             "EventType=COMMAND\nCommandCharacter=Morvane\nDestinationType=LOCATION\nDestinationLocation=Pyre\n"
             "SafeRoute=True\nDropArtefact=True\nCommandArtefact=17\nPrePause=30\nPostPause=60\nRating=75") +
       Event(2,
             "EventType=COMMAND\nCommandCharacter=Morvane\nDestinationType=LOCATION\nDestinationLocation=Pyre\n"
             "Interrupt=True") +
       Event(3, "EventType=COMMAND\nCommandCharacter=Morvane\nDestinationType=LOCATION\nDestinationLocation=Nowhere"));
  ASSERT_EQ(g_aiScriptMoves->EventCount(), 3);
  EXPECT_TRUE(g_aiScriptMoves->IsActor(C(wizard)));
  CAIScriptMoveEvent move;
  ASSERT_TRUE(g_aiScriptMoves->OfferedMove(0, C(wizard), move));
  EXPECT_EQ(move.record, 0);
  EXPECT_EQ(move.placeKind, kAIPlaceArea);
  EXPECT_EQ(move.placeX, 11);
  EXPECT_EQ(move.placeY, 11);
  EXPECT_EQ(move.placeLevel, 0);
  EXPECT_EQ(move.safeRoute, 1);
  EXPECT_EQ(move.unengagedOnly, 1);
  EXPECT_EQ(move.drop, 1);
  EXPECT_EQ(move.give, 0);
  EXPECT_EQ(move.itemKind, 17);
  EXPECT_EQ(move.wait, 30);
  EXPECT_EQ(move.duration, 60);
  EXPECT_FLOAT_EQ(move.value, 0.5f);
  ASSERT_TRUE(g_aiScriptMoves->OfferedMove(1, C(wizard), move));
  EXPECT_EQ(move.safeRoute, 0);
  EXPECT_EQ(move.unengagedOnly, 0) << "it may interrupt a fight";
  EXPECT_EQ(move.drop, 0);
  // An area the map does not have is no place; nor is an event offered to another creature.
  EXPECT_FALSE(g_aiScriptMoves->OfferedMove(2, C(wizard), move));
  const int other = AddCreature(24, 2, 20, 20);
  EXPECT_FALSE(g_aiScriptMoves->OfferedMove(1, C(other), move));
}

}  // namespace
}  // namespace script_test
