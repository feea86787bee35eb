// The scripted input of unattended runs: its script, its screen log, and the frames it saves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "battle/Battle.h"
#include "battle/BattleTrace.h"
#include "battle/Script.h"
#include "core/PlayerSlot.h"
#include "core/Random.h"
#include "game/ScriptedBattleActions.h"
#include "game/ScriptedInput.h"
#include "graphics/GraphicsFixtures.h"
#include "platform/Files.h"
#include "platform/KeyState.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/Png.h"
#include "support/TestSupport.h"

TEST(ScriptedInput, ReadsItsCommandsInFrameOrderAndReportsWhatItCannotRead) {
  const InputScript script = ParseInputScript(
      "# the road to the quick battle menu\n"
      "log screens.txt\n"
      "20 png later.png\n"
      "4 click 400 300   # Quick Battle\n"
      "4 key RETURN\n"
      "7 key 27\n"
      "9 rclick 1 2\n"
      "9 move 3 4\n"
      "30 close\n"
      "0 click 1 1\n"
      "x key RETURN\n"
      "5 key NOPE\n"
      "6 click 12\n"
      "6 press 5 6\n"
      "6 release 7\n"
      "6 move 8\n"
      "8 fly\n"
      "8 png\n");
  EXPECT_EQ(script.logFile, "screens.txt");
  ASSERT_EQ(script.commands.size(), 8u);
  EXPECT_EQ(script.commands[0].kind, ScriptCommand::kClick);
  EXPECT_EQ(script.commands[0].frame, 4);
  EXPECT_EQ(script.commands[0].x, 400);
  EXPECT_EQ(script.commands[0].y, 300);
  EXPECT_EQ(script.commands[1].kind, ScriptCommand::kKey);
  EXPECT_EQ(script.commands[1].key, platform::VK_RETURN);
  EXPECT_EQ(script.commands[2].kind, ScriptCommand::kPress);
  EXPECT_EQ(script.commands[2].x, 5);
  EXPECT_EQ(script.commands[2].y, 6);
  EXPECT_EQ(script.commands[3].key, platform::VK_ESCAPE);
  EXPECT_EQ(script.commands[4].kind, ScriptCommand::kRightClick);
  EXPECT_EQ(script.commands[5].kind, ScriptCommand::kMove);
  EXPECT_EQ(script.commands[5].x, 3);
  EXPECT_EQ(script.commands[5].y, 4);
  EXPECT_EQ(script.commands[6].kind, ScriptCommand::kPng);
  EXPECT_EQ(script.commands[6].file, "later.png");
  EXPECT_EQ(script.commands[7].kind, ScriptCommand::kClose);
  EXPECT_EQ(script.errors,
            (std::vector<std::string>{
                "line 10: a frame number from 1 was expected", "line 11: a frame number from 1 was expected",
                "line 12: unknown key 'NOPE'", "line 13: a click needs x and y", "line 15: a release needs x and y",
                "line 16: a move needs x and y", "line 17: unknown command 'fly'", "line 18: png needs a file name"}));
}

TEST(ScriptedInput, ASeedCommandSeedsTheFrontEndsGenerator) {
  const InputScript script = ParseInputScript("1 seed 4294967295\n2 seed 4294967296\n3 seed\n");
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].kind, ScriptCommand::kSeed);
  EXPECT_EQ(script.commands[0].seed, 4294967295u);
  EXPECT_EQ(script.errors, (std::vector<std::string>{"line 2: seed needs a number below 2^32",
                                                     "line 3: seed needs a number below 2^32"}));
  CScriptedInput input;
  input.Use(ParseInputScript("2 seed 99\n"));
  g_random.Seed(5);
  input.Frame(1, 3);
  input.Frame(2, 3);
  CRandom expected(99);
  EXPECT_EQ(g_random.Next(), expected.Next());
}

namespace {

// A frame of a run: the screen on top, the seed a command of the script set in it (0: none
// ran) and the places taken in the players' table. The script's seed commands show which of its
// commands ran when.
struct SeedFrame {
  int frame, screen;
  uint32_t seeded;
  int taken = 0;
};

// The players' table with its first places taken.
void TakePlaces(int taken) {
  ResetPlayerSlots();
  for (int place = 0; place < taken; ++place) g_playerSlots[place].SetName(("Player" + std::to_string(place)).c_str());
}

void ExpectSeedsSet(const InputScript& script, const std::vector<SeedFrame>& frames) {
  CScriptedInput input;
  input.Use(script);
  for (const SeedFrame& f : frames) {
    TakePlaces(f.taken);
    g_random.Seed(1);
    input.Frame(f.frame, f.screen);
    CRandom expected(f.seeded ? f.seeded : 1);
    EXPECT_EQ(g_random.Next(), expected.Next()) << "frame " << f.frame;
  }
  ResetPlayerSlots();
}

}  // namespace

// Commands after "on <id>" count from the frame in which that screen first came on top, each
// block from its own screen, or after "on <id> <n>" from the n-th time it came on top; "on 0"
// counts from the start again.
TEST(ScriptedInput, CommandsOnAScreenWaitForItsFirstFrame) {
  const InputScript script =
      ParseInputScript("on 13\n2 seed 7\non 14\n1 seed 8\non 0\n5 seed 9\non x\non 3 3\n1 seed 5\non 3 0\n");
  EXPECT_EQ(script.commands.size(), 1u);
  ASSERT_EQ(script.onScreen.size(), 3u);
  EXPECT_EQ(script.onScreen[0].screen, 13);
  EXPECT_EQ(script.onScreen[2].screenTime, 3);
  EXPECT_EQ(script.errors, (std::vector<std::string>{"line 7: a screen id (and a count from 1) was expected",
                                                     "line 10: a screen id (and a count from 1) was expected"}));
  // Screen 3 comes on top in frames 1, 4 and 11.
  ExpectSeedsSet(script,
                 {{1, 3, 0}, {2, 13, 0}, {3, 13, 7}, {4, 3, 0}, {5, 3, 9}, {9, 14, 8}, {10, 13, 0}, {11, 3, 5}});
}

// Commands after "on seated <places>" count from the frame in which a network battle's set-up
// screen (the host's, 13, or a guest's, 12) came to show that many places taken, however many
// frames the players take to come, and after "on seated <places> <n>" from the n-th time it
// came to (fewer were taken in between: a player left). Places another screen shows taken (the
// computer's wizards on the quick battle menu, 27) are no players that came.
TEST(ScriptedInput, CommandsOnSeatedPlacesWaitForThePlayersToCome) {
  const InputScript script = ParseInputScript(
      "on 13\n1 seed 5\non seated 3\n2 seed 7\n5 seed 8\non seated 3 2\n1 seed 9\non seated 2\n3 seed 6\n"
      "on seated 0\non seated 5\non seated x\non seated\non seated 2 0\non seated 2 y\n");
  ASSERT_EQ(script.onScreen.size(), 5u);
  const std::string expected = "a number of places, 1 to 4 (and a count from 1), was expected";
  EXPECT_EQ(script.errors,
            (std::vector<std::string>{"line 10: " + expected, "line 11: " + expected, "line 12: " + expected,
                                      "line 13: " + expected, "line 14: " + expected, "line 15: " + expected}));
  // Two places are taken in frame 3 (on a guest's set-up), the third in frame 5; a player
  // leaves in frame 7 and another comes in frame 10.
  ExpectSeedsSet(script, {{1, 27, 0, 4},
                          {2, 13, 5, 1},
                          {3, 12, 0, 2},
                          {4, 13, 0, 2},
                          {5, 13, 6, 3},
                          {6, 13, 7, 3},
                          {7, 13, 0, 2},
                          {8, 13, 0, 2},
                          {9, 13, 8, 2},
                          {10, 13, 9, 3},
                          {11, 13, 0, 3}});
}

// Commands after "on file <path>" count from the frame in which that file came to be there,
// however many frames it took another program to do what the test waited for; the screen log
// tells the frame. A path is one word.
TEST(ScriptedInput, CommandsOnAFileWaitForItToComeToBeThere) {
  testing_support::TempDir dir(true);
  const InputScript script = ParseInputScript(
      "log screens.txt\non file go.txt\n2 seed 7\non 3\n1 seed 5\non file go.txt\n4 seed 8\n"
      "on file\non file a b\n");
  EXPECT_EQ(script.files, std::vector<std::string>{"go.txt"});
  const std::string expected = "a file's path (without spaces) was expected";
  EXPECT_EQ(script.errors, (std::vector<std::string>{"line 8: " + expected, "line 9: " + expected}));
  CScriptedInput input;
  input.Use(script);
  // The file comes to be there before frame 4.
  const std::vector<std::pair<int, uint32_t>> frames = {{1, 5}, {2, 0}, {3, 0}, {4, 0}, {5, 7}, {6, 0}, {7, 8}};
  for (const auto& [frame, seeded] : frames) {
    if (frame == 4) std::ofstream("go.txt") << "go\n";
    EXPECT_EQ(input.NeedsPictureAhead(3), false) << "frame " << frame;
    g_random.Seed(1);
    input.Frame(frame, 3);
    CRandom expectedDraw(seeded ? seeded : 1);
    EXPECT_EQ(g_random.Next(), expectedDraw.Next()) << "frame " << frame;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("screens.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1 3\n4 file go.txt\n");
}

namespace {

// The frames of a run that waits for beats or for an army: the beats the battle's script sounds
// in each frame (record, what the trace says), and the seed a command set at the frame's end.
struct BeatFrame {
  int frame;
  std::vector<std::pair<int, const char*>> beats;
  uint32_t seeded;
};

void ExpectSeedsSetOnBeats(CScriptedInput& input, const std::vector<BeatFrame>& frames) {
  for (const BeatFrame& f : frames) {
    g_random.Seed(1);
    for (const auto& [record, what] : f.beats) WriteScriptEventNote(record, what);
    input.Frame(f.frame, kBattleScreenId);
    CRandom expected(f.seeded ? f.seeded : 1);
    EXPECT_EQ(g_random.Next(), expected.Next()) << "frame " << f.frame;
  }
}

std::string ReadLog(const char* path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return "(no log)";
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Commands after "on event <n>" count from the frame in which event n of the battle's script
// fired, as the program hears the beat: a flag once its action ran, a command once its computer
// player carried it out (setting out is not yet), by its cast for one carried out by a cast.
// Only the first firing counts; the screen log tells the frame.
TEST(ScriptedInput, CommandsOnAnEventWaitForItToFire) {
  testing_support::TempDir dir(true);
  const InputScript script = ParseInputScript(
      "log screens.txt\non event 1\n2 seed 7\non event 2\n1 seed 8\non event 3\n1 seed 9\n3 seed 6\n"
      "on event 0\non event 183\non event x\non event 2 3\non event\n");
  EXPECT_EQ(script.events, (std::vector<int>{1, 2, 3}));
  const std::string expected = "an event's number, 1 to 182, was expected";
  EXPECT_EQ(script.errors,
            (std::vector<std::string>{"line 9: " + expected, "line 10: " + expected, "line 11: " + expected,
                                      "line 12: " + expected, "line 13: " + expected}));
  g_script.Event(0).type = kScriptFlag;
  g_script.Event(1).type = kScriptCommand;
  g_script.Event(1).command.spellToCast = 4;
  g_script.Event(1).command.spellTarget = 2;  // at a place
  g_script.Event(2).type = kScriptCommand;
  g_script.Event(2).command.spellToCast = -1;
  {
    CScriptedInput input;
    input.Use(script);
    ExpectSeedsSetOnBeats(input, {{1, {{0, "runs"}}, 0},
                                  {2, {{1, "sets out"}, {1, "is carried out"}}, 7},
                                  {3, {{2, "sets out"}, {1, "casts"}}, 8},
                                  {4, {{0, "runs"}}, 0},
                                  {5, {{2, "is carried out"}}, 9},
                                  {6, {}, 0},
                                  {7, {}, 6}});
  }
  g_script.Event(0) = g_script.Event(1) = g_script.Event(2) = CScriptEvent{};
  EXPECT_EQ(ReadLog("screens.txt"), "1 2\n1 event 1\n3 event 2\n5 event 3\n");
}

namespace {

// The army counted in a frame of the census test: the keep fills with the player's army, the
// breach with one of army 2.
int g_censusFrame = 0;
ArmyCensus CountInTheTestsPlaces(int army, const char* place) {
  const std::string name = place;
  if (army == kScriptOwnArmy && name == "Castle Keep") return {6, g_censusFrame >= 2 ? 3 : 2, 0, 0};
  if (army == 2 && name == "Breach") return {9, g_censusFrame >= 3 ? 1 : 0, 0, 0};
  return {5, 0, 0, 0};
}

}  // namespace

// Commands after "on census <army> <place>" count from the frame in which most of the army
// (half of it or more) first stood in the place, after "on census <army> <n> <place>" from
// the frame in which n of it did (a breach has room for a few), and after "on census after
// <event> ..." from the first such frame once the event has fired.
TEST(ScriptedInput, CommandsOnACensusWaitForTheArmyToComeIntoThePlace) {
  testing_support::TempDir dir(true);
  const InputScript script = ParseInputScript(
      "log screens.txt\non census own Castle Keep\n1 seed 5\non census 2 1 Breach \n1 seed 6\n"
      "on census own Castle Keep\n3 seed 8\non census own\non census other Keep\non census own 0 Keep\n"
      "on census own 3\non census after x own Keep\non census after 3\non census after 1 own Castle Keep\n"
      "4 seed 3\n");
  ASSERT_EQ(script.censuses.size(), 3u);
  EXPECT_EQ(script.censuses[0], (CensusWait{kScriptOwnArmy, 0, "Castle Keep"}));
  EXPECT_EQ(script.censuses[1], (CensusWait{2, 1, "Breach"}));
  EXPECT_EQ(script.censuses[2], (CensusWait{kScriptOwnArmy, 0, "Castle Keep", 1}));
  EXPECT_EQ(script.events, std::vector<int>{1});
  const std::string expected =
      "after and an event's number (or none), an army (a number or own), how many of it (or none: most) and a "
      "place's name were expected";
  EXPECT_EQ(script.errors,
            (std::vector<std::string>{"line 8: " + expected, "line 9: " + expected, "line 10: " + expected,
                                      "line 11: " + expected, "line 12: " + expected, "line 13: " + expected}));
  g_script.Event(0).type = kScriptFlag;
  {
    CScriptedInput input;
    input.Use(script);
    input.CountArmiesWith(CountInTheTestsPlaces);
    // The second wait on the keep counts from the same frame as the first; the third counts the
    // army only once event 1 has fired, in frame 3.
    const std::vector<BeatFrame> frames = {{1, {}, 0}, {2, {}, 5}, {3, {{0, "runs"}}, 6},
                                           {4, {}, 8}, {5, {}, 0}, {6, {}, 3}};
    for (const BeatFrame& f : frames) {
      g_censusFrame = f.frame;
      g_random.Seed(1);
      for (const auto& [record, what] : f.beats) WriteScriptEventNote(record, what);
      input.Frame(f.frame, kBattleScreenId);
      CRandom drawn(f.seeded ? f.seeded : 1);
      EXPECT_EQ(g_random.Next(), drawn.Next()) << "frame " << f.frame;
    }
  }
  g_script.Event(0) = CScriptEvent{};
  EXPECT_EQ(ReadLog("screens.txt"),
            "1 2\n2 arrived 3 of 6: Castle Keep\n3 event 1\n3 arrived 1 of 9: Breach\n3 arrived 3 of 6: Castle Keep\n");
}

// Commands after "while <id>" count as after "on <id>", and are dropped once that screen has
// left the top: a battle's orders end with the battle, whenever it ends.
TEST(ScriptedInput, CommandsWhileAScreenIsOnTopEndWithIt) {
  const InputScript script = ParseInputScript("while 2\n2 seed 7\n4 seed 8\non 6\n2 seed 9\nwhile 0\n9 seed 5\n");
  ASSERT_EQ(script.onScreen.size(), 3u);
  EXPECT_TRUE(script.onScreen[0].whileOnTop);
  EXPECT_FALSE(script.onScreen[2].whileOnTop);
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_FALSE(script.commands[0].whileOnTop);  // "while 0" counts from the start, as "on 0"
  // The battle (2) comes on top in frame 1 and leaves for its end screen (6) in frame 3: its
  // second command, due in frame 4, never runs, though the battle comes back.
  ExpectSeedsSet(script, {{1, 2, 0}, {2, 2, 7}, {3, 6, 0}, {4, 6, 9}, {5, 2, 0}, {9, 2, 5}});
}

// The player's orders and a test's strike read an army as a number, "own" or "other" where
// each makes sense: the orders of another army are not the player's to give, and a strike
// falls on another army's wizard.
TEST(ScriptedInput, ReadsTheOrdersAndTheStrikeWithTheArmiesTheyName) {
  const InputScript script = ParseInputScript(
      "1 walk own portal\n2 walk 3 portal\n3 attack own other\n4 attack 1 2\n5 battle strike other\n"
      "6 battle strike 2\n7 walk own 2 -3\n8 attack other own\n9 battle strike own\n10 walk own portal 2\n"
      "11 attack own\n12 battle strike\n13 attack own 8\n14 send own Castle Keep \n15 census 1 Moor Road\n"
      "16 send other Castle Keep\n17 census own\n18 send own A place named longer than any on a map\n");
  ASSERT_EQ(script.commands.size(), 9u);
  const ScriptCommand& c = script.commands[0];
  EXPECT_EQ(c.action, ScriptCommand::kWalkToPortal);
  EXPECT_EQ(c.army, kScriptOwnArmy);
  EXPECT_EQ(script.commands[1].army, 3);
  EXPECT_EQ(script.commands[2].action, ScriptCommand::kAttackWizard);
  EXPECT_EQ(script.commands[2].army, kScriptOwnArmy);
  EXPECT_EQ(script.commands[2].target, kScriptOtherArmy);
  EXPECT_EQ(script.commands[3].army, 1);
  EXPECT_EQ(script.commands[3].target, 2);
  EXPECT_EQ(script.commands[4].action, ScriptCommand::kStrikeWizard);
  EXPECT_EQ(script.commands[4].army, kScriptOtherArmy);
  EXPECT_EQ(script.commands[5].army, 2);
  EXPECT_EQ(script.commands[6].action, ScriptCommand::kWalkWizard);
  EXPECT_EQ(script.commands[6].y, -3);
  // A place is the rest of its line, blanks within it kept.
  EXPECT_EQ(script.commands[7].action, ScriptCommand::kSendArmy);
  EXPECT_EQ(script.commands[7].army, kScriptOwnArmy);
  EXPECT_EQ(script.commands[7].place, "Castle Keep");
  EXPECT_EQ(script.commands[8].kind, ScriptCommand::kCensus);
  EXPECT_EQ(script.commands[8].army, 1);
  EXPECT_EQ(script.commands[8].place, "Moor Road");
  const std::string attack =
      "attack needs the army that attacks (a number or own) and the army whose wizard it attacks (a number or other)";
  const std::string strike = "battle strike needs an army (a number or other)";
  const std::string walk =
      "walk needs an army (a number, own or other) and x and y cells, portal, or to and a place's name";
  const std::string send = "send needs an army (a number or own) and a place's name",
                    census = "census needs an army (a number or own) and a place's name";
  EXPECT_EQ(script.errors, (std::vector<std::string>{"line 8: " + attack, "line 9: " + strike, "line 10: " + walk,
                                                     "line 11: " + attack, "line 12: " + strike, "line 13: " + attack,
                                                     "line 16: " + send, "line 17: " + census, "line 18: " + send}));
}

// The battle is drawn while a command to come needs its picture: not for Enter (a speech box
// answered), nor for a command that waits for a screen still to come (that screen draws its
// own frames), nor for the player's orders.
TEST(ScriptedInput, OnlyCommandsThatHangOnThePictureHaveTheBattleDrawn) {
  struct Case {
    const char* script;
    bool needs;
  };
  const Case cases[] = {{"9 key RETURN\n", false},
                        {"9 key W\n", true},
                        {"9 walk own portal\n", false},
                        {"9 attack own other\n", false},
                        {"9 send own Castle Keep\n", false},
                        {"9 census own Castle Keep\n", false},
                        {"9 png a.png\n", true},
                        {"on 6\n1 png a.png\n", false},
                        {"on 3\n9 click 1 1\n", true},
                        {"while 3\n9 key RETURN\n", false}};
  for (const Case& c : cases) {
    CScriptedInput input;
    input.Use(ParseInputScript(c.script));
    input.Frame(1, 3);  // screen 3 on top; 6 never came
    EXPECT_EQ(input.NeedsPictureAhead(3), c.needs) << c.script;
  }
}

// The battle's frames go undrawn while no command still to come needs a picture. A command
// of the script's own frames may need the frames up to it; one that waits for a screen runs on
// that screen's frames, so it needs the picture only once the screen has come on top the time
// it waits for (noted, or on top now in a frame not noted yet).
TEST(ScriptedInput, ACommandWaitingForAScreenNeedsThePictureOnlyOnceItHasCome) {
  struct Step {
    int frame, screen;
    bool needed;    // asked with the screen on top, before the frame's end notes it
    int taken = 0;  // the places the players' table has taken
  };
  const struct {
    const char* script;
    std::vector<Step> steps;
  } cases[] = {
      // Screen 2 (the battle) comes on top in frames 2 and 6, screen 31 over it in frame 4.
      {"4 seed 9\non 31\n1 png results.png\non 2 2\n3 png back.png\n",
       {{1, 3, false},
        {2, 2, false},
        {3, 2, false},
        {4, 31, true},
        {5, 31, false},
        {6, 2, true},
        {7, 2, true},
        {8, 2, true},
        {9, 2, false}}},
      {"10 move 1 1\non 31\n1 png results.png\n", {{1, 3, true}, {2, 2, true}, {10, 2, true}, {11, 2, false}}},
      // The host's set-up (13) comes to show two places taken in frame 3.
      {"on seated 2\n1 png seated.png\n", {{1, 13, false, 1}, {2, 13, false, 1}, {3, 13, true, 2}, {4, 13, false, 2}}},
  };
  testing_support::TempDir dir(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CScriptedInput input;
    input.Use(ParseInputScript(c.script));
    testing::internal::CaptureStderr();  // no frame to save: "cannot save"
    for (const Step& step : c.steps) {
      TakePlaces(step.taken);
      EXPECT_EQ(input.NeedsPictureAhead(step.screen), step.needed) << "frame " << step.frame;
      input.Frame(step.frame, step.screen);
    }
    testing::internal::GetCapturedStderr();
    ResetPlayerSlots();
  }
}

TEST(ScriptedInput, ABattleCommandDecidesTheRunningBattle) {
  const InputScript script = ParseInputScript("1 battle won\n2 battle lost\n3 battle maybe\n");
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].action, ScriptCommand::kWinBattle);
  EXPECT_EQ(script.commands[1].action, ScriptCommand::kLoseBattle);
  EXPECT_EQ(script.errors, (std::vector<std::string>{"line 3: battle needs won, lost, slain or strike"}));
  EXPECT_EQ(ParseInputScript("4 battle slain\n").commands.at(0).action, ScriptCommand::kSlayWizard);
  ConstructBattle();
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded);
    g_battle->loaded = loaded ? 1 : 0;
    g_battle->victoryReached = g_battle->wizardLostByEffect = 0;
    CScriptedInput input;
    input.Use(ParseInputScript("1 battle won\n"));
    input.Frame(1, kBattleScreenId);
    EXPECT_EQ(g_battle->victoryReached, loaded ? 1 : 0);
    input.Use(ParseInputScript("1 battle lost\n"));
    input.Frame(1, kBattleScreenId);
    EXPECT_EQ(g_battle->wizardLostByEffect, loaded ? 1 : 0);
  }
  g_battle->loaded = 0;
  DestroyBattle();
}

TEST(ScriptedInput, NotesEachScreenThatComesOnTopAndSavesTheShownFrame) {
  testing_support::TempDir dir(true);
  graphics_test::OpenDisplay display(true, false);
  g_primary.Fill(0xF800);
  CScriptedInput input;
  InputScript script = ParseInputScript("log screens.txt\n2 png frame.png\n");
  input.Use(script);
  input.Frame(1, 3);
  input.Frame(2, 3);
  input.Frame(3, 27);
  input.Frame(4, 3);
  input.Frame(5, 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("screens.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1 3\n3 27\n4 3\n5 0\n");
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(testing_support::ReadStoredPng("frame.png", width, height, rgb));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
}

// The screen log tells each change of the places a network battle's set-up shows taken, beside
// the screens: a road whose host waits for its players shows how many came, and when.
TEST(ScriptedInput, TheScreenLogTellsThePlacesTakenOnTheSetUp) {
  testing_support::TempDir dir(true);
  CScriptedInput input;
  input.Use(ParseInputScript("log screens.txt\n"));
  const struct {
    int frame, screen, taken;
  } frames[] = {{1, 27, 4}, {2, 13, 1}, {3, 13, 1}, {4, 13, 3}, {5, 13, 2}, {6, 7, 2}};
  for (const auto& step : frames) {
    TakePlaces(step.taken);
    input.Frame(step.frame, step.screen);
  }
  ResetPlayerSlots();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("screens.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "1 27\n2 13\n2 seated 1\n4 seated 3\n5 seated 2\n6 7\n6 seated 0\n");
}

TEST(ScriptedInput, SaysSoWhenItsScreenLogCannotBeWritten) {
  testing_support::TempDir dir(true);
  CScriptedInput input;
  for (const char* path : {"missing/folder/screens.txt", "."}) {
    testing::internal::CaptureStderr();
    input.Use(ParseInputScript(std::string("log ") + path + "\n"));
    input.Frame(1, 3);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string("cannot write the screen log ") + path), std::string::npos) << errors;
  }
}

TEST(ScriptedInput, SendsClicksAndKeysAsTheSystemWould) {
  graphics_test::OpenDisplay display(true, false);
  platform::ClearMessageQueue();
  CScriptedInput input;
  input.Use(ParseInputScript("1 click 30 40\n1 key ESCAPE\n"));
  input.Frame(1, 3);
  std::vector<unsigned> messages;
  platform::Message message;
  while (platform::PeekMessage(message, true)) messages.push_back(message.message);
  const std::vector<unsigned> expected = {platform::WM_MOUSEMOVE, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP,
                                          platform::WM_KEYDOWN,   platform::WM_CHAR,        platform::WM_KEYUP};
  EXPECT_EQ(messages, expected);
}

// A script names a key by its name, its character or its code; a character key also types it.
TEST(ScriptedInput, KnowsEveryKeyTheGameReadsAndTheCharacterItTypes) {
  const struct {
    const char* word;
    int key;
    char typed;
  } cases[] = {
      {"w", 'W', 'w'},
      {"W", 'W', 'w'},
      {"7", '7', '7'},
      {"87", 'W', 'w'},
      {"27", platform::VK_ESCAPE, 0},
      {"[", 0xDB, '['},
      {"]", 0xDD, ']'},
      {",", 0xBC, ','},
      {".", 0xBE, '.'},
      {"SPACE", platform::VK_SPACE, ' '},
      {"shift", platform::VK_SHIFT, 0},
      {"CTRL", platform::VK_CONTROL, 0},
      {"ALT", platform::VK_MENU, 0},
      {"PGUP", platform::VK_PRIOR, 0},
      {"F12", platform::VK_F1 + 11, 0},
      {"f1", platform::VK_F1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const InputScript script = ParseInputScript(std::string("1 key ") + c.word + "\n");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].key, c.key);
    EXPECT_EQ(script.commands[0].typed, c.typed);
  }
  const InputScript bad = ParseInputScript("1 key F13\n2 key 256\n3 key ~\n4 keydown\n");
  EXPECT_EQ(bad.commands.size(), 0u);
  EXPECT_EQ(bad.errors.size(), 4u);
}

// A held key stays down from its keydown to its keyup, typing its character once.
TEST(ScriptedInput, HoldsAKeyFromKeydownToKeyup) {
  graphics_test::OpenDisplay display(true, false);
  platform::ClearMessageQueue();
  CScriptedInput input;
  input.Use(ParseInputScript("1 keydown LEFT\n1 keydown w\n3 keyup LEFT\n3 keyup w\n"));
  std::vector<unsigned> messages;
  platform::Message message;
  for (int frame = 1; frame <= 3; ++frame) {
    input.Frame(frame, 3);
    while (platform::PeekMessage(message, true)) messages.push_back(message.message);
    EXPECT_EQ(platform::IsKeyDownNow(platform::VK_LEFT), frame < 3) << frame;
    EXPECT_EQ(platform::IsKeyDownNow('W'), frame < 3) << frame;
  }
  const std::vector<unsigned> expected = {platform::WM_KEYDOWN, platform::WM_KEYDOWN, platform::WM_CHAR,
                                          platform::WM_KEYUP, platform::WM_KEYUP};
  EXPECT_EQ(messages, expected);
}
