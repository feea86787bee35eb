// What the computer player's scripted spells and moves read of the battle script: the command
// events of a wizard's actor that name a spell, their target, their value and whether they
// force the cast; and the command events of an actor that name a place, with the place, the
// waits, the item and how the actor is to go.
#include <initializer_list>
#include <string>

#include "ScriptTestWorld.h"
#include "ai/AIScriptMoveDecision.h"
#include "ai/AIScriptSpellDecision.h"
#include "ai/AIUtilities.h"
#include "battle/ScriptActions.h"
#include "core/Seam.h"

namespace script_test {
namespace {

class ScriptAICommands : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    InstallScriptAISpells();
    InstallScriptAIMoves();
    wizard = AddCreature(24, 1, 5, 5);
    UseArmy(1, "Morvane", wizard);
    AddArea("Pyre", 10, 10, 0, 12, 12, 0);
  }
  void TearDown() override {
    g_aiScriptSpells.Install(nullptr);
    g_aiScriptMoves.Install(nullptr);
    ScriptWorld::TearDown();
  }
  // Loads command events of the wizard's actor, one for each set of further keys.
  void LoadCommands(std::initializer_list<const char*> keys) {
    std::string text;
    int section = 1;
    for (const char* k : keys)
      text += Event(section++, std::string("EventType=COMMAND\nCommandCharacter=Morvane\n") + k);
    Load(text);
  }
  int wizard = -1;  // army 1's wizard, whose actor is Morvane; the area Pyre lies at 10-12
};
using ScriptAISpells = ScriptAICommands;
using ScriptAIMoves = ScriptAICommands;

TEST_F(ScriptAISpells, TheCommandEventsOfTheWizardsActorOfferTheirSpells) {
  LoadCommands({"SpellToCast=71\nSpellTarget=LOCATION\nTargetLocation=Pyre\nManaBoost=True\nRating=75",
                "SpellToCast=71\nSpellTarget=SELF\nPrePause=30", "DestinationType=LOCATION\nDestinationLocation=Pyre"});
  ASSERT_EQ(g_aiScriptSpells->EventCount(), 3);
  CAIScriptSpell offer;
  ASSERT_TRUE(g_aiScriptSpells->OfferedSpell(0, C(wizard), offer));
  EXPECT_EQ(offer.record, 0);
  EXPECT_EQ(offer.spell, 71);
  EXPECT_EQ(offer.targetKind, 2);
  EXPECT_EQ(offer.targetX, 11);
  EXPECT_EQ(offer.targetY, 11);
  EXPECT_TRUE(offer.forced);
  EXPECT_FLOAT_EQ(offer.value, 0.5f);
  EXPECT_EQ(offer.recordedWait, 0);
  ASSERT_TRUE(g_aiScriptSpells->OfferedSpell(1, C(wizard), offer));
  EXPECT_EQ(offer.targetKind, 3);
  EXPECT_FALSE(offer.forced);
  // The event's own wait is its pre-pause as the script gives it, however much of it a
  // firing has counted down.
  g_script.Event(1).prePauseLeft = 4;
  ASSERT_TRUE(g_aiScriptSpells->OfferedSpell(1, C(wizard), offer));
  EXPECT_EQ(offer.recordedWait, 30);
  // No spell named: nothing offered; nor to another creature; nor once retired.
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(2, C(wizard), offer));
  const int other = AddCreature(24, 2, 20, 20);
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(1, C(other), offer));
  g_script.Event(1).runState = kScriptRetired;
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(1, C(wizard), offer));
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(7, C(wizard), offer));  // no such record
}

// The spell check of the battle, standing in: a cast reaches its target or not, as the test says.
struct ReachOfTheCast : CAIWorld {
  bool reaches = false;
  int CheckSpellTarget(int, int, int, int, int, int, int, int, int, int) override { return reaches ? 0 : 1; }
};

// A cast at a named character is offered, at the character's creature where it stands, while
// the character lives within the spell's reach of the wizard: it is the wizard's cue to cast.
TEST_F(ScriptAISpells, ACastAtACharacterIsOfferedWhileTheCharacterLivesWithinReach) {
  const int edric = AddCreature(24, 2, 8, 6);
  UseArmy(2, "Edric", edric);
  LoadCommands({"SpellToCast=71\nSpellTarget=CHARACTER\nTargetCharacter=Edric\nManaBoost=True"});
  C(wizard).order = ORDER_WAIT;
  ASSERT_TRUE(CarriedOutByItsCast(g_script.Event(0).command));
  ReachOfTheCast reach;
  SeamScope<CAIWorld> scope(g_aiWorld, reach);
  CAIScriptSpell offer;
  EXPECT_FALSE(ReadyToCast(g_script.Event(0), C(wizard)));
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(0, C(wizard), offer)) << "offered beyond the spell's reach";
  reach.reaches = true;
  EXPECT_TRUE(ReadyToCast(g_script.Event(0), C(wizard)));
  ASSERT_TRUE(g_aiScriptSpells->OfferedSpell(0, C(wizard), offer));
  EXPECT_EQ(offer.targetKind, 1);
  EXPECT_EQ(offer.targetCreature, edric);
  EXPECT_EQ(offer.targetX, 8);
  EXPECT_EQ(offer.targetY, 6);

  // A cast without a place to go to keeps no walk running: as the command is offered its side
  // makes room for the cast, while the character stands within reach.
  computer.sideDecisionType = 59;
  reach.reaches = false;
  const int start = BattleState().gameTick - BattleState().gameTick % 20;
  TickTo(start + 20);
  EXPECT_TRUE(computer.sideDropped.empty()) << "room made for a cast beyond reach";
  reach.reaches = true;
  TickTo(start + 40);
  EXPECT_EQ(computer.sideDropped, std::vector<int>{wizard});

  C(edric).health = 0;
  EXPECT_FALSE(g_aiScriptSpells->OfferedSpell(0, C(wizard), offer)) << "offered at a fallen character";
}

// A command that sends the wizard to the very character it casts at is ready once the wizard
// waits with the character within the spell's reach, far from its side as that may be: a
// character walking elsewhere is never stood beside. Sent to another character, the wizard still
// stands beside that one first.
TEST_F(ScriptAISpells, AWizardSentAfterTheCharacterItCastsAtIsReadyWithItInReach) {
  const int edric = AddCreature(24, 2, 17, 5);
  UseArmy(2, "Edric", edric);
  const int hob = AddCreature(3, 2, 17, 7);
  UseArmy(3, "Hob", hob);
  LoadCommands(
      {"DestinationType=CHARACTER\nDestinationCharacter=Edric\nSpellToCast=71\nSpellTarget=CHARACTER\n"
       "TargetCharacter=Edric",
       "DestinationType=CHARACTER\nDestinationCharacter=Hob\nSpellToCast=71\nSpellTarget=CHARACTER\n"
       "TargetCharacter=Edric"});
  ReachOfTheCast reach;
  reach.reaches = true;
  SeamScope<CAIWorld> scope(g_aiWorld, reach);
  C(wizard).order = ORDER_WALK_TO_POS;
  EXPECT_FALSE(ReadyToCast(g_script.Event(0), C(wizard))) << "ready while still on its way";
  C(wizard).order = ORDER_WAIT;
  EXPECT_TRUE(ReadyToCast(g_script.Event(0), C(wizard)));
  EXPECT_FALSE(ReadyToCast(g_script.Event(1), C(wizard))) << "ready far from the character it was sent to";
  reach.reaches = false;
  EXPECT_FALSE(ReadyToCast(g_script.Event(0), C(wizard))) << "ready with the character beyond reach";
}

// A spell the wizard's side cast by a choice of its own, not the script's decision, is the
// command's cast when it is the very cast the command asks: the command is carried out, and
// the script's beat does not wait on the script's decision winning over the side's own.
TEST_F(ScriptAISpells, ACastItsSideChoseCarriesOutTheCommandThatAsksForIt) {
  const int edric = AddCreature(24, 2, 8, 6);
  UseArmy(2, "Edric", edric);
  const int bystander = AddCreature(3, 2, 9, 6);
  const int stranger = AddCreature(24, 3, 20, 20);
  struct Case {
    const char* what;
    const char* keys;
    int caster;  // -1: the commanded wizard
    int spell;
    int target;  // -1: at a cell; -2: the commanded wizard
    int x, y;
    bool carriedOut;
  };
  const Case cases[] = {
      {"at the character", "SpellTarget=CHARACTER\nTargetCharacter=Edric", -1, 71, edric, 8, 6, true},
      {"at another creature", "SpellTarget=CHARACTER\nTargetCharacter=Edric", -1, 71, bystander, 9, 6, false},
      {"another spell", "SpellTarget=CHARACTER\nTargetCharacter=Edric", -1, 72, edric, 8, 6, false},
      {"by another wizard", "SpellTarget=CHARACTER\nTargetCharacter=Edric", stranger, 71, edric, 8, 6, false},
      {"into the place", "SpellTarget=LOCATION\nTargetLocation=Pyre", -1, 71, -1, 11, 12, true},
      {"beside the place", "SpellTarget=LOCATION\nTargetLocation=Pyre", -1, 71, -1, 13, 12, false},
      {"at itself", "SpellTarget=SELF", -1, 71, -2, 5, 5, true},
      {"at another than itself", "SpellTarget=SELF", -1, 71, edric, 8, 6, false},
  };
  for (const Case& c : cases) {
    LoadCommands(
        {(std::string("DestinationType=CHARACTER\nDestinationCharacter=Edric\nSpellToCast=71\n") + c.keys).c_str()});
    const int target = c.target == -2 ? wizard : c.target;
    g_aiScriptSpells->NoteCast(C(c.caster < 0 ? wizard : c.caster), c.spell, target, c.x, c.y, 0);
    EXPECT_EQ(g_script.Event(0).runState == kScriptRetired, c.carriedOut) << c.what;
  }
}

TEST_F(ScriptAIMoves, TheCommandEventsOfAnActorOfferTheirPlacesAndHowToGoThere) {
  LoadCommands(
      {"DestinationType=LOCATION\nDestinationLocation=Pyre\nSafeRoute=True\nDropArtefact=True\n"
       "CommandArtefact=17\nPrePause=30\nPostPause=60\nRating=75",
       "DestinationType=LOCATION\nDestinationLocation=Pyre\nInterrupt=True",
       "DestinationType=LOCATION\nDestinationLocation=Nowhere"});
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

// A command that sends its wizard to a place to cast there is carried out by the cast: the walk's
// end (its stay over before the cast came) offers it again without using it up, while a walk
// without a cast is used up once it is over. While the command runs and its wizard stands ready
// to cast, what its side's computer player had chosen for it gives way, as the commands are
// offered, so that the side decides again with the scripted cast among its choices; the
// scripted cast itself stays.
TEST_F(ScriptAIMoves, ACommandCarriedOutByItsCastIsUsedUpByTheCastAloneAndItsSideMakesRoomForIt) {
  LoadCommands(
      {"DestinationType=LOCATION\nDestinationLocation=Pyre\nSpellToCast=58\nSpellTarget=LOCATION\n"
       "TargetLocation=Pyre\nManaBoost=True",
       "DestinationType=LOCATION\nDestinationLocation=Pyre"});
  g_aiScriptMoves->Start(0);
  g_aiScriptMoves->Rearm(0);
  EXPECT_EQ(g_script.Event(0).runState, kScriptArmed) << "used up by the walk";
  g_aiScriptMoves->Start(1);
  g_aiScriptMoves->Rearm(1);
  EXPECT_EQ(g_script.Event(1).runState, kScriptRetired);
  g_aiScriptSpells->RearmEvent(0);
  EXPECT_EQ(g_script.Event(0).runState, kScriptRetired) << "the cast uses it up";

  // The wizard waits, ready to cast (a command without a place has it cast from where it
  // stands), while the command runs; its side holds its mana.
  LoadCommands({"SpellToCast=58\nSpellTarget=LOCATION\nTargetLocation=Pyre"});
  C(wizard).order = ORDER_WAIT;
  g_aiScriptMoves->Start(0);
  ASSERT_TRUE(ReadyToCast(g_script.Event(0), C(wizard)));
  computer.decisionType = 5;
  computer.sideDecisionType = 59;
  const int start = BattleState().gameTick - BattleState().gameTick % 20;
  TickTo(start + 19);
  EXPECT_TRUE(computer.sideDropped.empty());
  Tick();
  EXPECT_EQ(computer.sideDropped, std::vector<int>{wizard});
  EXPECT_EQ(g_script.Event(0).runState, kScriptRunning);
  computer.sideDecisionType = 58;  // the side took the cast up
  TickTo(start + 40);
  EXPECT_EQ(computer.sideDropped.size(), 1u);
  computer.sideDecisionType = 59;  // the command dropped: offered again, its side makes room again
  computer.decisionType = 2;
  TickTo(start + 59);
  EXPECT_EQ(g_script.Event(0).runState, kScriptArmed);
  EXPECT_EQ(computer.sideDropped.size(), 1u);
  Tick();
  EXPECT_EQ(computer.sideDropped.size(), 2u);
}

}  // namespace
}  // namespace script_test
