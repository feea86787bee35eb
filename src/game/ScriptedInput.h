#pragma once
// Scripted input for runs with no one at the keyboard (end-to-end tests on a display that no
// one sees, demonstrations). When the environment variable VRASK_SCRIPT names a file, the main
// loop hands every frame to ScriptedInputFrame after the frame was shown: it notes the screen
// on top, sends the clicks and keys the script gives for that frame as the system would (they
// arrive with the next frame's messages), and saves the frame as a PNG file.
//
// The script holds one command a line; '#' begins a comment:
//   log <file>              the screen log: a line "<frame> <screen id>" each time another
//                           screen comes on top (0 when none is left), and a line
//                           "<frame> seated <places>" each time a network battle's set-up on
//                           top comes to show another number of places taken
//   <frame> move <x> <y>    the pointer moved there (what lies under it, and the cursor,
//                           are known from the next frame on, as for a hand on the mouse)
//   <frame> click <x> <y>   a left click at a point of the client area
//   <frame> rclick <x> <y>  a right click
//   <frame> press <x> <y>   the left button pressed there (and held)
//   <frame> release <x> <y> the left button released there: a drag with a press before
//   <frame> key <key>       a key pressed and released: RETURN, ESCAPE, TAB, SPACE, UP, DOWN,
//                           LEFT, RIGHT, SHIFT, CTRL, ALT, PGUP, PGDN, HOME, END, BACK,
//                           DELETE, INSERT, F1 to F12, a letter, digit or punctuation character
//                           (which it also types, letters in lower case), or a virtual key
//                           code of two or more digits
//   <frame> keydown <key>   a key pressed and held (it types its character once); while
//                           ALT is held the keys pressed are Alt+key
//   <frame> keyup <key>     a held key let go
//   <frame> png <file>      the frame as the window shows it
//   <frame> close           the window closed, as by the user
//   <frame> seed <n>        the front end's generator (g_random) seeded with n, so that a run
//                           draws the same opponents and battle seeds every time
//   <frame> selection       a line "<frame> selected <n>: <creature> ..." in the screen log:
//                           the creatures this machine has selected, by their index
//   <frame> battle won      the running battle ends as the player's victory, or
//   <frame> battle lost     as its defeat, through the battle's own end (its countdown, then
//                           the end screen of a campaign battle); nothing without a battle
//   <frame> battle slain    the local player's wizard falls to a blow no creature survives
//   <frame> battle strike <army>  the wizard of an army (a number, or other: the first other
//                           army with a wizard) takes such a blow from the local player's army,
//                           as a creature's blow is dealt; nothing without one
//   <frame> walk <army> <x> <y>  the wizard of an army (a number, own or other) is ordered to
//                           walk x, y cells from where it stands, as this machine's player's
//                           command (a network battle runs it only for the player's own army)
//   <frame> walk <army> portal  ... to walk onto the open portal nearest to it, as a click on
//                           the portal orders it; nothing while none is open
//   <frame> walk <army> to <place>  ... to walk to the middle of a place of the map (the event
//                           area of that name, the rest of the line), as a click on that ground
//                           orders it
//   <frame> attack <army> <target>  the creatures of an army (a number or own), its wizard
//                           aside, are ordered to attack the wizard of another (a number or
//                           other), as a click on it orders the creatures selected
//   <frame> send <army> <place>  the creatures of an army (a number or own), its wizard aside,
//                           are ordered to walk to the middle of a place of the map (the event
//                           area of that name, the rest of the line), as a click on that ground
//                           orders the creatures selected
//   <frame> census <army> <place>  a line "<frame> census <n> of <m>, <h> held: <place>" in the
//                           screen log: of the army's m living creatures (its wizard aside), the
//                           n that stand in the place, h of them held fast there; and, when w
//                           of them are below their full health, "<frame> wounded <w> of <n>: <place>"
//   <frame> clock <seconds> the battle clock's seconds left, as this machine's clock sends them
//   on <screen id> [<n>]    the commands after it count their frames from the frame in which
//                           that screen first came on top (frame 1: that frame), or came on top
//                           for the n-th time (a menu returned to after a battle), until the
//                           next "on"; "on 0" counts from the start again. A road between
//                           programs whose pace differs waits so for the screens it needs.
//   while <screen id> [<n>] as "on", and the commands after it are dropped once that screen
//                           has left the top (a battle's orders end with the battle)
//   on seated <places> [<n>]  as "on", from the frame in which a network battle's set-up screen
//                           (the host's or a guest's) came to show that many places taken (or
//                           more), the first time or the n-th (fewer were taken in between): a
//                           host whose Start must wait for its guests waits so for them, however
//                           slowly their programs came
//   on file <path>          as "on", from the frame in which that file (from the working folder)
//                           came to be there, looked for once a frame: a test that leads several
//                           programs at once makes the file when another program has done what
//                           this one must wait for (a line "<frame> file <path>" in the screen log)
//   on event <n>            as "on", from the frame in which event n of the running battle's
//                           script (its section's number) first fired: its action ran, or, for a
//                           command, its computer player carried it out (ScriptActions.h's
//                           FiredBeat), as the program itself hears it: an order that answers a
//                           beat of the story comes on the same frame of the battle however
//                           loaded the machine (a line "<frame> event <n>" in the screen log)
//   on census <army> [<n>] <place>  as "on", from the frame in which most of an army's living
//                           creatures (a number or own; half of them or more, its wizard aside)
//                           first stood in a place of the map (as "census" counts them, the rest
//                           of the line), or at least n of them (a doorway, a breach: a place
//                           with room for a few), counted by the program every frame (a line
//                           "<frame> arrived <n> of <m>: <place>" in the screen log)
//   on census after <event> <army> [<n>] <place>  ... counted only from the frame in which
//                           that event fired on: a place whose ground the script changes (a
//                           causeway risen, a wall fallen) is entered by the way it opens
// Frames count from 1. A line that cannot be read is reported on stderr and left out.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/ScriptedBattleActions.h"

struct ScriptCommand {
  enum Kind {
    kClick,
    kRightClick,
    kPress,
    kRelease,
    kKey,
    kKeyDown,
    kKeyUp,
    kPng,
    kClose,
    kSeed,
    kMove,
    kSelection,
    kCensus
  };
  int frame = 0;
  Kind kind = kClick;
  int x = 0, y = 0;
  int key = 0;
  char typed = 0;  // the character the key types, 0 for none
  uint32_t seed = 0;
  // A test's action on the game itself rather than an input: the running battle decided, or
  // an army's wizard ordered to walk (x, y cells from where it stands) by this machine's
  // player, as a click would order its own and as a hostile machine would another's, or the
  // local player's wizard felled, or the battle clock's seconds left sent as this machine's
  // clock would send them (the host's alone set every machine's clock).
  enum Action {
    kNoAction,
    kWinBattle,
    kLoseBattle,
    kWalkWizard,
    kSlayWizard,
    kSetClock,
    kStrikeWizard,
    kWalkToPortal,
    kAttackWizard,
    kSendArmy,
    kWalkToPlace
  };
  Action action = kNoAction;
  int army = 0;     // a number, or kScriptOwnArmy, kScriptOtherArmy (ScriptedBattleActions.h)
  int target = 0;   // the army whose wizard an attack is ordered on
  int seconds = 0;  // the clock's seconds left
  std::string file;
  std::string place;        // the event area an army or its wizard is sent to, or counted in
  int screen = 0;           // counted from this screen's first frame on top; 0 from the start
  int screenTime = 1;       // ... or from the frame it came on top for this time
  bool whileOnTop = false;  // dropped once that screen has left the top
};

// The "screen" the commands after "on seated <places>" count from: a set-up showing that many
// places taken comes on top as a screen does (screen ids are never negative).
constexpr int SeatedScreen(int places) { return -places; }
// ... and those after "on file <path>", the n-th file named so: the file's coming to be there;
// after "on event <n>", the event's first firing; after "on census", the n-th census waited for:
// the army's coming into the place.
constexpr int kFileScreens = -100, kEventScreens = -1000000, kCensusScreens = -2000000;
constexpr int FileScreen(int n) { return kFileScreens - n; }
constexpr int FileOfScreen(int screen) { return kFileScreens - screen; }
constexpr int EventScreen(int event) { return kEventScreens - event; }
constexpr int CensusScreen(int n) { return kCensusScreens - n; }
constexpr int CensusOfScreen(int screen) { return kCensusScreens - screen; }

// A wait of "on census": the army, the least of it that must stand in the place (0: most of it,
// half its living creatures or more), and the event of the battle's script it is counted after
// (0: from the start).
struct CensusWait {
  int army = 0;
  int atLeast = 0;
  std::string place;
  int afterEvent = 0;
  bool operator==(const CensusWait&) const = default;
};
// Whether a count of the army in the place is what the wait waits for.
bool CensusReached(const CensusWait& wait, const ArmyCensus& census);

struct InputScript {
  std::string logFile;
  std::vector<ScriptCommand> commands;  // in frame order, each frame's in the script's order
  std::vector<ScriptCommand> onScreen;  // the commands counted from a screen, in the script's order
  std::vector<std::string> files;       // the files waited for, by FileScreen
  std::vector<int> events;              // the script events waited for, by number
  std::vector<CensusWait> censuses;     // the counts of an army in a place waited for, by CensusScreen
  std::vector<std::string> errors;      // "line <n>: <what>"
};

// Reads a script's text.
InputScript ParseInputScript(const std::string& text);

class CScriptedInput {
 public:
  CScriptedInput() = default;
  CScriptedInput(const CScriptedInput&) = delete;
  CScriptedInput& operator=(const CScriptedInput&) = delete;
  ~CScriptedInput();
  // Reads the script file; false when it cannot be read or a line of it is in error (each
  // reported on stderr with its line number).
  bool Load(const char* path);
  void Use(InputScript script);
  // The work of one frame, after it was shown.
  void Frame(int frame, int topScreenId);
  // Whether a command still to come needs the frames drawn (see ScriptedInputNeedsPicture),
  // with this screen on top.
  bool NeedsPictureAhead(int topScreenId) const;
  // A beat of the running battle's script (BattleTrace.h's WriteScriptEventNote): the event
  // counts as fired in the frame under way when it is the beat that says so.
  void HearBeat(int record, const char* what);
  // Counts armies in places with this rather than in the running battle (a test's).
  using ArmyCounter = ArmyCensus (*)(int army, const char* place);
  void CountArmiesWith(ArmyCounter counter) { countArmy_ = counter; }

 private:
  // How often the screen has come on top (a SeatedScreen: the set-up came to show its places
  // taken), this time included when it is on top now and the frame that brought it has not been
  // noted yet.
  int TimesOnTop(int screen, int topScreenId) const;
  // Notes each number of places taken that the set-up on top has come to show (none on another
  // screen) as a screen come on top in this frame.
  void NoteSeatedPlaces(int frame, int topScreenId);
  // Notes each file waited for that has come to be there as a screen come on top in this frame.
  void NoteFiles(int frame);
  // Notes each event waited for that fired in this frame, and each army come into its place.
  void NoteBeats(int frame);
  void NoteCensuses(int frame);
  // Notes a wait met in this frame, with its line in the screen log.
  void NoteWaitMet(int screen, int frame, const std::string& line);
  void Run(const ScriptCommand& command);
  void RunAction(const ScriptCommand& command);
  void LogSelection(int frame);
  void LogCensus(const ScriptCommand& command);
  InputScript script_;
  size_t next_ = 0;
  int lastScreen_ = -1;
  std::map<std::pair<int, int>, int> framesOn_;  // (screen id, n): the frame it came on top the n-th time
  std::map<int, int> timesOn_;                   // screen id: how often it came on top
  int placesShown_ = 0;  // the places taken that the set-up on top showed in the frame noted last
  std::vector<bool> onScreenDone_;
  FILE* log_ = nullptr;
  bool altHeld_ = false;         // a held Alt makes the keys pressed meanwhile Alt+key
  std::vector<int> beatsHeard_;  // the events that fired in the frame under way, by number
  ArmyCounter countArmy_ = CountArmyInPlace;
};

// Starts the scripted input when VRASK_SCRIPT is set (start-up, before the main loop); false
// when the script is set but cannot be followed (unreadable, or a line in error).
bool StartScriptedInput();
// Called by the main loop once a frame; nothing without a script.
void ScriptedInputFrame();
// Whether a command of the script still to come needs the frames drawn: a picture of one, or
// input whose effect may hang on what a frame shows (what lies under the pointer, where the
// camera looks), once nothing but frames stands before it (a command waiting for a screen that
// has not come on top needs none). False without a script.
bool ScriptedInputNeedsPicture();
// Whether a script leads this run. No one is at its keyboard, so its window stays active when
// the focus goes elsewhere: several scripted programs on one display each run their frames.
bool ScriptedInputRunning();
// Saves what the primary surface shows as a PNG file; false when it cannot.
bool SaveShownFrame(const std::string& path);
