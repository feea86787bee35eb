/*
 * Reads a VRASK_SCRIPT text into timed commands and plays them against the running game, frame by
 * frame. ParseInputScript turns each line into a ScriptCommand: lines with absolute frame numbers
 * go into commands, and lines under an "on"/"while" heading go into onScreen. Waits on a file, a
 * battle event, an army census or seated players each get their own screen id through WaitScreen
 * and the *Screen functions, so they are waited on like real screens. StartScriptedInput loads the
 * script once into g_scriptedInput, and ScriptedInputFrame is then called every frame. Frame first
 * notes in framesOn_ and timesOn_ which screens and waits have been reached, then runs what is
 * due: a wait met this frame lets its commands run in the same frame. Run turns commands into
 * simulated mouse and key input, and RunAction calls the battle actions of
 * ScriptedBattleActions.h.
 */
#include "game/ScriptedInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "battle/Battle.h"
#include "battle/BattleTrace.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "core/PlayerSlot.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "frontend/ScreenTable.h"
#include "game/ScriptedBattleActions.h"
#include "graphics/Display.h"
#include "graphics/Surface.h"
#include "map/MapCommands.h"
#include "map/MapUnits.h"
#include "net/NetMachine.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/Png.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "ui/Screen.h"

namespace {

struct KeyName {
  const char* name;
  int key;
};
// Named keys, matched without regard to case by KeyOf. Only SPACE among them also types a
// character.
constexpr KeyName kKeyNames[] = {
    {"RETURN", platform::VK_RETURN}, {"ESCAPE", platform::VK_ESCAPE}, {"TAB", platform::VK_TAB},
    {"SPACE", platform::VK_SPACE},   {"UP", platform::VK_UP},         {"DOWN", platform::VK_DOWN},
    {"LEFT", platform::VK_LEFT},     {"RIGHT", platform::VK_RIGHT},   {"SHIFT", platform::VK_SHIFT},
    {"CTRL", platform::VK_CONTROL},  {"ALT", platform::VK_MENU},      {"PGUP", platform::VK_PRIOR},
    {"PGDN", platform::VK_NEXT},     {"HOME", platform::VK_HOME},     {"END", platform::VK_END},
    {"BACK", platform::VK_BACK},     {"DELETE", platform::VK_DELETE}, {"INSERT", platform::VK_INSERT},
};
// The keys of the punctuation characters, by the character they type.
constexpr KeyName kPunctuationKeys[] = {{";", 0xBA}, {"=", 0xBB}, {",", 0xBC},  {"-", 0xBD}, {".", 0xBE}, {"/", 0xBF},
                                        {"`", 0xC0}, {"[", 0xDB}, {"\\", 0xDC}, {"]", 0xDD}, {"'", 0xDE}};

// The longest name of a place of the map (an event area's, without its end).
constexpr size_t kPlaceNameLength = 31;

// Only unsigned decimal digits count. The empty word and a leading '-' or '+' are rejected, so
// callers handle signs themselves.
bool IsNumber(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A key's name, its character or its code, with the character it types (0 for none); key 0
// for none of these.
struct ScriptKey {
  // The virtual key code, or 0 when the word names no key; ParseCommand rejects a key command on
  // 0.
  int key = 0;
  // The character the key types. Letter keys type lower case, so both "a" and "A" type 'a'.
  char typed = 0;
};

// Examples: "esc" does not match, but "escape" matches ESCAPE. "q" gives key 'Q' typing 'q'. "F5"
// gives VK_F1 + 4. "65" gives key 65 typing 'a'. "F13" and "300" give key 0.
ScriptKey KeyOf(const std::string& word) {
  for (const KeyName& entry : kKeyNames)
    if (platform::EqualNoCase(word, entry.name)) return {entry.key, entry.key == platform::VK_SPACE ? ' ' : '\0'};
  // A single character is tried before the F-key rule, so "f" alone is the F letter key, not a
  // function key.
  if (word.size() == 1) {
    const char c = word[0];
    if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', c};
    if (c >= 'A' && c <= 'Z') return {c, static_cast<char>(c - 'A' + 'a')};
    if (c >= '0' && c <= '9') return {c, c};
    for (const KeyName& entry : kPunctuationKeys)
      if (word == entry.name) return {entry.key, c};
    return {};
  }
  // A number after F outside 1..12 is not an error here. It falls through to the code rule, where
  // "F..." is no number, so the result is key 0.
  if ((word[0] == 'F' || word[0] == 'f') && IsNumber(word.substr(1))) {
    const int number = platform::TextToInt(word.substr(1));
    if (number >= 1 && number <= 12) return {platform::VK_F1 + number - 1, 0};
  }
  const int code = IsNumber(word) ? platform::TextToInt(word) : 0;
  // Codes must fit in one byte, 1 to 255.
  if (code <= 0 || code >= 256) return {};
  // A code of a letter or digit types its character as the key does.
  const bool letter = code >= 'A' && code <= 'Z', digit = code >= '0' && code <= '9';
  return {code, letter ? static_cast<char>(code - 'A' + 'a') : digit ? static_cast<char>(code) : '\0'};
}

// An army a command names: a number, or `own` (the local player's) or `other` (the first other
// army with a wizard) where allowed.
bool ReadArmy(const std::string& word, bool other, int& army) {
  // "own" is accepted only where other is false, and "other" only where it is true. A caller that
  // allows both calls this twice, as walk does.
  if (word == "own" && !other) {
    army = kScriptOwnArmy;
    return true;
  }
  if (word == "other" && other) {
    army = kScriptOtherArmy;
    return true;
  }
  // The two-digit limit keeps TextToInt away from long digit strings before comparing with
  // kArmyCount.
  if (!IsNumber(word) || word.size() > 2 || platform::TextToInt(word) >= kArmyCount) return false;
  army = platform::TextToInt(word);
  return true;
}

// One line's command; false with the reason when it cannot be read.
bool ParseCommand(std::istringstream& words, const std::string& first, ScriptCommand& command, std::string& why) {
  // Frame numbers start at 1, which matches ScriptedInputFrame counting its first frame as 1.
  if (!IsNumber(first) || platform::TextToInt(first) < 1) {
    why = "a frame number from 1 was expected";
    return false;
  }
  command.frame = platform::TextToInt(first);
  std::string verb, a, b;
  // Words past the ones a verb reads are not looked at here. Only send, census and walk read on.
  words >> verb >> a >> b;
  if (verb == "click" || verb == "rclick" || verb == "press" || verb == "release" || verb == "move") {
    command.kind = verb == "click"    ? ScriptCommand::kClick
                   : verb == "rclick" ? ScriptCommand::kRightClick
                   : verb == "press"  ? ScriptCommand::kPress
                   : verb == "move"   ? ScriptCommand::kMove
                                      : ScriptCommand::kRelease;
    // Coordinates must be unsigned, so a negative x or y is an error.
    if (!IsNumber(a) || !IsNumber(b)) {
      why = "a " + verb + " needs x and y";
      return false;
    }
    command.x = platform::TextToInt(a);
    command.y = platform::TextToInt(b);
  } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
    command.kind = verb == "key"       ? ScriptCommand::kKey
                   : verb == "keydown" ? ScriptCommand::kKeyDown
                                       : ScriptCommand::kKeyUp;
    const ScriptKey key = KeyOf(a);
    command.key = key.key;
    command.typed = key.typed;
    if (command.key == 0) {
      why = "unknown key '" + a + "'";
      return false;
    }
  } else if (verb == "png") {
    command.kind = ScriptCommand::kPng;
    command.file = a;
    if (a.empty()) {
      why = "png needs a file name";
      return false;
    }
  } else if (verb == "battle") {
    // The battle and attack verbs set only an action, not a kind. Run sends any command with an
    // action to RunAction before it looks at the kind.
    if (a == "strike") {
      command.action = ScriptCommand::kStrikeWizard;
      if (!ReadArmy(b, true, command.army)) {
        why = "battle strike needs an army (a number or other)";
        return false;
      }
      return true;
    }
    if (a != "won" && a != "lost" && a != "slain") {
      why = "battle needs won, lost, slain or strike";
      return false;
    }
    command.action = a == "won"    ? ScriptCommand::kWinBattle
                     : a == "lost" ? ScriptCommand::kLoseBattle
                                   : ScriptCommand::kSlayWizard;
  } else if (verb == "attack") {
    command.action = ScriptCommand::kAttackWizard;
    // The attacker may be "own" or a number, and the target "other" or a number. "attack own
    // other" is the typical form.
    if (!ReadArmy(a, false, command.army) || !ReadArmy(b, true, command.target)) {
      why =
          "attack needs the army that attacks (a number or own) and the army whose wizard it attacks (a number "
          "or other)";
      return false;
    }
  } else if (verb == "selection") {
    command.kind = ScriptCommand::kSelection;
  } else if (verb == "send" || verb == "census") {
    std::string rest;
    // The place is b plus the rest of the line, so names with spaces work. "send own Big Hall"
    // gives b "Big" and rest " Hall", which join to "Big Hall" with the spacing as written.
    std::getline(words, rest);
    command.place = b + rest;
    // Trailing blanks and a carriage return are cut. b is non-empty here, so find_last_not_of
    // finds a character.
    command.place.erase(command.place.find_last_not_of(" \t\r") + 1);
    // kPlaceNameLength caps the joined and trimmed name at 31 characters.
    if (!ReadArmy(a, false, command.army) || b.empty() || command.place.size() > kPlaceNameLength) {
      why = verb + " needs an army (a number or own) and a place's name";
      return false;
    }
    if (verb == "send")
      command.action = ScriptCommand::kSendArmy;
    else
      command.kind = ScriptCommand::kCensus;
  } else if (verb == "walk") {
    std::string c;
    words >> c;
    auto offset = [](const std::string& word) {
      // An offset may carry one leading '-'. "-3" passes, while "-" alone and "--3" fail.
      return IsNumber(word.substr(word.size() > 1 && word[0] == '-' ? 1 : 0));
    };
    // walk allows own, other or a number, so ReadArmy is tried first without and then with
    // "other".
    const bool army = ReadArmy(a, false, command.army) || ReadArmy(a, true, command.army);
    if (army && b == "portal" && c.empty()) {
      command.action = ScriptCommand::kWalkToPortal;
      return true;
    }
    // A "to" whose place is too long does not end here. It falls through to the offset check,
    // where "to" is no number, so the line gets the walk error.
    if (army && b == "to" && !c.empty()) {
      std::string rest;
      std::getline(words, rest);
      command.place = c + rest;
      command.place.erase(command.place.find_last_not_of(" \t\r") + 1);
      if (command.place.size() <= kPlaceNameLength) {
        command.action = ScriptCommand::kWalkToPlace;
        return true;
      }
    }
    if (!army || !offset(b) || !offset(c)) {
      why = "walk needs an army (a number, own or other) and x and y cells, portal, or to and a place's name";
      return false;
    }
    command.action = ScriptCommand::kWalkWizard;
    // The sign is taken off before TextToInt and applied after, because TextToInt is only given
    // unsigned digits.
    command.x = b[0] == '-' ? -platform::TextToInt(b.substr(1)) : platform::TextToInt(b);
    command.y = c[0] == '-' ? -platform::TextToInt(c.substr(1)) : platform::TextToInt(c);
  } else if (verb == "clock") {
    // Six digits at most, so seconds stay under a million.
    if (!IsNumber(a) || a.size() > 6) {
      why = "clock needs the seconds left";
      return false;
    }
    command.action = ScriptCommand::kSetClock;
    command.seconds = platform::TextToInt(a);
  } else if (verb == "close") {
    command.kind = ScriptCommand::kClose;
  } else if (verb == "seed") {
    command.kind = ScriptCommand::kSeed;
    // Ten digits can still exceed 2^32 - 1, so the value itself is checked against UINT32_MAX too.
    if (!IsNumber(a) || a.size() > 10 || std::strtoull(a.c_str(), nullptr, 10) > UINT32_MAX) {
      why = "seed needs a number below 2^32";
      return false;
    }
    command.seed = static_cast<uint32_t>(std::strtoull(a.c_str(), nullptr, 10));
  } else {
    why = "unknown command '" + verb + "'";
    return false;
  }
  return true;
}

// The one live script, or null when the run has none. StartScriptedInput replaces it.
std::unique_ptr<CScriptedInput> g_scriptedInput;
// Counts frames since StartScriptedInput. ScriptedInputFrame pre-increments it, so the first frame
// is 1.
int g_scriptFrame = 0;

// The places a network battle's set-up screen on top shows taken (none on any other screen:
// the places of a battle against the computer's wizards are no players that came).
int TakenPlaces(int topScreenId) {
  // Only the two network set-up screens count seats. On any other screen the count is 0, which
  // lets NoteSeatedPlaces start again from 0 the next time such a screen comes up.
  if (topScreenId != kScreenMultiplayerHost && topScreenId != kScreenMultiplayerClient) return 0;
  return static_cast<int>(std::count_if(std::begin(g_playerSlots), std::end(g_playerSlots),
                                        [](const CPlayerSlot& slot) { return !slot.IsEmpty(); }));
}

// The scripted input that hears the battle script's beats: the one used last.
CScriptedInput* g_beatHearer = nullptr;
// Passed to SetScriptBeatListener as a plain function, so it forwards to whichever object Use last
// registered. It does nothing once the destructor has cleared g_beatHearer.
void HearScriptBeat(int record, const char* what) {
  if (g_beatHearer) g_beatHearer->HearBeat(record, what);
}

// The words after "on event": an event's number, as the script's sections count them.
bool ReadEvent(const std::string& number, std::istringstream& words, int& event) {
  std::string more;
  // Exactly one more word is allowed. Three digits keeps the number small before the
  // 1..kScriptCapacity range check.
  if (!IsNumber(number) || number.size() > 3 || (words >> more)) return false;
  event = platform::TextToInt(number);
  return event >= 1 && event <= kScriptCapacity;
}

// The words after "on census": the event after which the army is counted (none: from the
// start), an army, the least of it (none: most of it), and a place, the rest of the line.
bool ReadCensusWait(std::string army, std::istringstream& words, CensusWait& wait) {
  // Example: "on census after 4 own 3 Gate" waits, after event 4 has fired, for 3 of the local
  // army in Gate. "on census 2 Gate" waits for most of army 2 in Gate from the start.
  if (army == "after") {
    std::string event;
    words >> event;
    if (!IsNumber(event) || event.size() > 3) return false;
    wait.afterEvent = platform::TextToInt(event);
    if (wait.afterEvent < 1 || wait.afterEvent > kScriptCapacity) return false;
    // army is emptied before reading, so a missing word after the event number makes ReadArmy fail
    // instead of reusing "after".
    army.clear();
    words >> army;
  }
  if (!ReadArmy(army, false, wait.army)) return false;
  std::string rest;
  std::getline(words, rest);
  std::istringstream restWords(rest);
  std::string first;
  restWords >> first;
  // A leading number is taken as the least count, so a place whose name starts with a number
  // cannot be given without a count before it.
  if (IsNumber(first)) {
    if (first.size() > 3 || platform::TextToInt(first) < 1) return false;
    wait.atLeast = platform::TextToInt(first);
    rest.clear();
    std::getline(restWords, rest);
  }
  const size_t from = rest.find_first_not_of(" \t"), to = rest.find_last_not_of(" \t\r");
  // from is npos only when rest is all blanks, which leaves the place empty and the line rejected
  // below.
  wait.place = from == std::string::npos ? std::string() : rest.substr(from, to - from + 1);
  return !wait.place.empty() && wait.place.size() <= kPlaceNameLength;
}

// The screen id of a wait, the thing waited for noted in the list once.
template <typename T>
int WaitScreen(std::vector<T>& waits, const T& wait, int (*screenOf)(int)) {
  const auto known = std::find(waits.begin(), waits.end(), wait);
  const int n = static_cast<int>(known - waits.begin());
  if (known == waits.end()) waits.push_back(wait);
  return screenOf(n);
}

// The words after "on seated": the places, and the count of the times (none: the first).
bool ReadSeated(const std::string& places, const std::string& nth, int& screen, int& screenTime) {
  // The count of times is optional. "on seated 2" means the first time two places are taken, and
  // "on seated 2 3" means the third time.
  if (!IsNumber(places) || (!nth.empty() && !IsNumber(nth))) return false;
  const int taken = platform::TextToInt(places), time = nth.empty() ? 1 : platform::TextToInt(nth);
  if (taken < 1 || taken > kPlayerSlotCount || time < 1) return false;
  screen = SeatedScreen(taken);
  screenTime = time;
  return true;
}

}  // namespace

// Each "on"/"while" heading sets the screen, and the count of its times on top, for the command
// lines that follow it. Screen 0 returns to absolute frames. A rejected heading is recorded as an
// error, and the next lines stay under whichever screen was set before it.
InputScript ParseInputScript(const std::string& text) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int screen = 0, screenTime = 1;
  bool whileOnTop = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Everything from '#' on is a comment. A line left blank is skipped without advancing anything
    // but the line number.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "log") {
      // Only the first word is kept, so the log path cannot contain spaces. A second "log" line
      // replaces the first.
      words >> script.logFile;
      continue;
    }
    if (first == "on" || first == "while") {
      std::string id, time;
      words >> id >> time;
      if (first == "on" && id == "file") {
        std::string more;
        if (time.empty() || (words >> more)) {
          script.errors.push_back("line " + std::to_string(number) + ": a file's path (without spaces) was expected");
        } else {
          screen = WaitScreen(script.files, time, FileScreen);
          screenTime = 1;
        }
        whileOnTop = false;
        continue;
      }
      if (first == "on" && id == "event") {
        int event = 0;
        if (ReadEvent(time, words, event)) {
          // Events are listed once. NoteBeats notes only the events listed here, so an event no
          // heading names is ignored when it fires.
          if (std::find(script.events.begin(), script.events.end(), event) == script.events.end())
            script.events.push_back(event);
          screen = EventScreen(event);
          screenTime = 1;
        } else {
          script.errors.push_back("line " + std::to_string(number) + ": an event's number, 1 to " +
                                  std::to_string(kScriptCapacity) + ", was expected");
        }
        whileOnTop = false;
        continue;
      }
      if (first == "on" && id == "census") {
        CensusWait wait;
        if (ReadCensusWait(time, words, wait)) {
          // A census that waits for an event also puts that event on the list, so the event's
          // firing is noted and the census can start.
          if (wait.afterEvent &&
              std::find(script.events.begin(), script.events.end(), wait.afterEvent) == script.events.end())
            script.events.push_back(wait.afterEvent);
          screen = WaitScreen(script.censuses, wait, CensusScreen);
          screenTime = 1;
        } else {
          script.errors.push_back("line " + std::to_string(number) +
                                  ": after and an event's number (or none), an army (a number or own), how many of "
                                  "it (or none: most) and a place's name were expected");
        }
        whileOnTop = false;
        continue;
      }
      if (first == "on" && id == "seated") {
        std::string nth;
        words >> nth;
        if (!ReadSeated(time, nth, screen, screenTime))
          script.errors.push_back("line " + std::to_string(number) + ": a number of places, 1 to " +
                                  std::to_string(kPlayerSlotCount) + " (and a count from 1), was expected");
        whileOnTop = false;
        continue;
      }
      // Example: "on 7 2" makes the following commands wait for the second time screen 7 comes on
      // top. "while 7" does the same, and also drops them if screen 7 leaves the top first.
      if (IsNumber(id) && (time.empty() || (IsNumber(time) && platform::TextToInt(time) >= 1))) {
        screen = platform::TextToInt(id);
        screenTime = time.empty() ? 1 : platform::TextToInt(time);
        whileOnTop = first == "while" && screen != 0;
      } else {
        script.errors.push_back("line " + std::to_string(number) + ": a screen id (and a count from 1) was expected");
      }
      continue;
    }
    ScriptCommand command;
    std::string why;
    if (ParseCommand(words, first, command, why)) {
      command.screen = screen;
      command.screenTime = screenTime;
      command.whileOnTop = whileOnTop;
      (screen ? script.onScreen : script.commands).push_back(command);
    } else
      script.errors.push_back("line " + std::to_string(number) + ": " + why);
  }
  // stable_sort keeps lines that share a frame in the order they were written, so a press given
  // before its release stays before it.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return script;
}

// Nobody in the place never counts as reached, even when the army has no living creatures at all.
bool CensusReached(const CensusWait& wait, const ArmyCensus& census) {
  if (census.inPlace == 0) return false;
  // Without a least count, at least half must be in the place. With 5 living, 3 in place passes (6
  // >= 5) but 2 does not (4 < 5).
  return wait.atLeast > 0 ? census.inPlace >= wait.atLeast : 2 * census.inPlace >= census.living;
}

CScriptedInput::~CScriptedInput() {
  if (log_) std::fclose(log_);
  // The beat listener is unhooked only when it still points here. An object replaced by a newer
  // Use leaves the newer one's hook in place.
  if (g_beatHearer == this) {
    g_beatHearer = nullptr;
    SetScriptBeatListener(nullptr);
  }
}

bool CScriptedInput::Load(const char* path) {
  std::vector<uint8_t> bytes;
  if (!path || !platform::ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "VRASK_SCRIPT: cannot read %s\n", path ? path : "(none)");
    return false;
  }
  // Use prints each error line before the count below is printed.
  Use(ParseInputScript(std::string(bytes.begin(), bytes.end())));
  // A script that says something it cannot do would walk another road than the one it was
  // written for, and one whose close is lost would never end: it is not followed at all.
  if (!script_.errors.empty()) {
    std::fprintf(stderr, "VRASK_SCRIPT: %s has %zu line(s) in error: the run ends\n", path, script_.errors.size());
    return false;
  }
  return true;
}

void CScriptedInput::Use(InputScript script) {
  // Use resets all progress, so a script can be given again and runs from its start.
  script_ = std::move(script);
  next_ = 0;
  lastScreen_ = -1;
  placesShown_ = 0;
  framesOn_.clear();
  timesOn_.clear();
  onScreenDone_.assign(script_.onScreen.size(), false);
  beatsHeard_.clear();
  // The newest user hears battle beats. Earlier objects stop hearing them without being told.
  g_beatHearer = this;
  SetScriptBeatListener(HearScriptBeat);
  for (const std::string& error : script_.errors) std::fprintf(stderr, "VRASK_SCRIPT: %s\n", error.c_str());
  if (log_) std::fclose(log_);
  // The log is opened with "w", so each run's screen log starts empty.
  log_ = script_.logFile.empty() ? nullptr : platform::OpenFile(script_.logFile.c_str(), "w");
  // A run whose screen log is missing would look like one that never changed screen.
  if (!script_.logFile.empty() && !log_)
    std::fprintf(stderr, "VRASK_SCRIPT: cannot write the screen log %s\n", script_.logFile.c_str());
}

// framesOn_ maps (screen, nth time on top) to the first frame of that visit, and timesOn_ holds
// the visits so far. Waits are noted before commands run, so commands waiting on them can run in
// the same frame.
void CScriptedInput::Frame(int frame, int topScreenId) {
  if (topScreenId != lastScreen_) {
    // A screen that leaves and comes back gets a new visit number. Screen 5 on top at frames 10
    // and 40 gives (5,1) -> 10 and (5,2) -> 40.
    framesOn_.emplace(std::make_pair(topScreenId, ++timesOn_[topScreenId]), frame);
    if (log_) {
      std::fprintf(log_, "%d %d\n", frame, topScreenId);
      std::fflush(log_);
    }
  }
  lastScreen_ = topScreenId;
  NoteSeatedPlaces(frame, topScreenId);
  NoteFiles(frame);
  NoteBeats(frame);
  NoteCensuses(frame);
  while (next_ < script_.commands.size() && script_.commands[next_].frame <= frame) Run(script_.commands[next_++]);
  for (size_t i = 0; i < script_.onScreen.size(); ++i) {
    const ScriptCommand& command = script_.onScreen[i];
    const auto seen = framesOn_.find({command.screen, command.screenTime});
    // Commands whose visit is not reached yet wait. Done ones are skipped for good.
    if (onScreenDone_[i] || seen == framesOn_.end()) continue;
    // A command given while a screen is on top is dropped once that screen has left the top.
    if (command.whileOnTop && (topScreenId != command.screen || timesOn_[command.screen] != command.screenTime)) {
      onScreenDone_[i] = true;
      continue;
    }
    // The command's frame counts from the visit's first frame as 1. A visit first noted at frame
    // 100 runs a command at frame 3 on frame 102.
    if (seen->second + command.frame - 1 > frame) continue;
    onScreenDone_[i] = true;
    Run(command);
  }
}

namespace {

// Seeds, screen logs, closing the window and the test's own actions on the battle work the
// same whatever the frames show; every other command may not.
bool NeedsPicture(const ScriptCommand& command) {
  // Every battle action runs without waiting for a drawn frame.
  if (command.action != ScriptCommand::kNoAction) return false;
  // Enter answers a speech box, or opens the chat console: nothing of it waits on a picture.
  if (command.kind == ScriptCommand::kKey && command.key == platform::VK_RETURN) return false;
  return command.kind != ScriptCommand::kClose && command.kind != ScriptCommand::kSeed &&
         command.kind != ScriptCommand::kSelection && command.kind != ScriptCommand::kCensus;
}

}  // namespace

void CScriptedInput::NoteSeatedPlaces(int frame, int topScreenId) {
  const int taken = TakenPlaces(topScreenId);
  // Every rise notes each count it passes. Going from 1 to 3 taken in one frame notes both "seated
  // 2" and "seated 3" at that frame. A drop and a later rise note a further visit of the same
  // counts.
  for (int places = placesShown_ + 1; places <= taken; ++places)
    framesOn_.emplace(std::make_pair(SeatedScreen(places), ++timesOn_[SeatedScreen(places)]), frame);
  // The screen log tells each change of the places taken, so that a run that waits for players
  // shows how many came, and when.
  if (log_ && taken != placesShown_) {
    std::fprintf(log_, "%d seated %d\n", frame, taken);
    std::fflush(log_);
  }
  // placesShown_ follows the count down as well as up, so later rises are noted again.
  placesShown_ = taken;
}

void CScriptedInput::NoteWaitMet(int screen, int frame, const std::string& line) {
  // Each call adds one visit. Callers check timesOn_ first so each file, event or census wait is
  // noted only once.
  framesOn_.emplace(std::make_pair(screen, ++timesOn_[screen]), frame);
  if (log_) {
    std::fprintf(log_, "%d %s\n", frame, line.c_str());
    std::fflush(log_);
  }
}

void CScriptedInput::NoteFiles(int frame) {
  for (size_t i = 0; i < script_.files.size(); ++i) {
    const int screen = FileScreen(static_cast<int>(i));
    // A file already noted is not checked again, so deleting it later changes nothing.
    if (timesOn_.count(screen) || !platform::FileExists(script_.files[i].c_str())) continue;
    NoteWaitMet(screen, frame, "file " + script_.files[i]);
  }
}

void CScriptedInput::HearBeat(int record, const char* what) {
  // Only a record that fires its event counts. The event number is the record's index plus 1.
  if (!g_script.IsRecord(record) || std::strcmp(what, FiredBeat(g_script.Event(record))) != 0) return;
  // Beats are only stored here and are noted on the next Frame, so their frames follow the
  // script's own frame count.
  beatsHeard_.push_back(record + 1);
}

void CScriptedInput::NoteBeats(int frame) {
  for (int event : beatsHeard_) {
    const bool waited = std::find(script_.events.begin(), script_.events.end(), event) != script_.events.end();
    if (waited && !timesOn_.count(EventScreen(event)))
      NoteWaitMet(EventScreen(event), frame, "event " + std::to_string(event));
  }
  // Beats are cleared whether or not they were waited on, so each beat is seen once.
  beatsHeard_.clear();
}

void CScriptedInput::NoteCensuses(int frame) {
  for (size_t i = 0; i < script_.censuses.size(); ++i) {
    const int screen = CensusScreen(static_cast<int>(i));
    if (timesOn_.count(screen)) continue;
    const CensusWait& wait = script_.censuses[i];
    // A census tied to an event is not counted before that event's screen has been noted.
    if (wait.afterEvent && !timesOn_.count(EventScreen(wait.afterEvent))) continue;
    // countArmy_ gives the count for the army and place. The result is checked against
    // CensusReached each frame until it passes once.
    const ArmyCensus census = countArmy_(wait.army, wait.place.c_str());
    if (!CensusReached(wait, census)) continue;
    NoteWaitMet(
        screen, frame,
        "arrived " + std::to_string(census.inPlace) + " of " + std::to_string(census.living) + ": " + wait.place);
  }
}

// Answers before this frame's Frame call has run. It adds the visit that is about to be noted,
// where that can be known now, so NeedsPictureAhead sees commands that will run this frame.
int CScriptedInput::TimesOnTop(int screen, int topScreenId) const {
  const auto noted = timesOn_.find(screen);
  const int times = noted == timesOn_.end() ? 0 : noted->second;
  // A beat or an army's coming is known at the frame's end only.
  if (screen <= kEventScreens) return times;
  if (screen <= FileScreen(0))
    return times ? times : platform::FileExists(script_.files[FileOfScreen(screen)].c_str()) ? 1 : 0;
  const int places = -screen;  // of a SeatedScreen
  // A seated id counts one more when the seats now taken reach its number but have not been noted.
  // A real screen counts one more when it has just come on top.
  const bool comingOnTop = screen < 0 ? TakenPlaces(topScreenId) >= places && placesShown_ < places
                                      : screen == topScreenId && topScreenId != lastScreen_;
  return times + (comingOnTop ? 1 : 0);
}

bool CScriptedInput::NeedsPictureAhead(int topScreenId) const {
  // Any absolute command still ahead that needs a picture makes every frame until then be drawn,
  // however far off it is.
  for (size_t i = next_; i < script_.commands.size(); ++i)
    if (NeedsPicture(script_.commands[i])) return true;
  // A command that waits for a screen to come on top runs on that screen's frames, which it
  // draws itself: the battle's frames before it may go undrawn.
  for (size_t i = 0; i < script_.onScreen.size(); ++i) {
    const ScriptCommand& command = script_.onScreen[i];
    // A screen-bound command asks for pictures only once its visit has been reached, or is about
    // to be this frame.
    if (!onScreenDone_[i] && NeedsPicture(command) && TimesOnTop(command.screen, topScreenId) >= command.screenTime)
      return true;
  }
  return false;
}

void CScriptedInput::Run(const ScriptCommand& command) {
  if (command.action != ScriptCommand::kNoAction) {
    RunAction(command);
    return;
  }
  switch (command.kind) {
    case ScriptCommand::kClick:
    case ScriptCommand::kRightClick: {
      const bool left = command.kind == ScriptCommand::kClick;
      // Each mouse command first moves the pointer, so the button goes down at the same place the
      // pointer is reported.
      platform::SimulateMouseMove(command.x, command.y);
      platform::SimulateMouseButton(left, true, command.x, command.y);
      platform::SimulateMouseButton(left, false, command.x, command.y);
      break;
    }
    case ScriptCommand::kMove:
      platform::SimulateMouseMove(command.x, command.y);
      break;
    case ScriptCommand::kPress:
    case ScriptCommand::kRelease:
      platform::SimulateMouseMove(command.x, command.y);
      platform::SimulateMouseButton(true, command.kind == ScriptCommand::kPress, command.x, command.y);
      break;
    case ScriptCommand::kKey:
    case ScriptCommand::kKeyDown: {
      // Alt counts as held while a keydown ALT has not been followed by a keyup ALT, and for the
      // ALT key itself.
      const bool alt = altHeld_ || command.key == platform::VK_MENU;
      platform::SimulateKey(command.key, true, alt);
      // A key that types a character gives it too, as a keyboard does (letters in lower case);
      // with Alt held it types nothing.
      if (command.typed != 0 && !alt) {
        const char text[2] = {command.typed, 0};
        platform::SimulateText(text);
      }
      if (command.kind == ScriptCommand::kKey) platform::SimulateKey(command.key, false, alt);
      // Only keydown ALT latches Alt. A plain "key ALT" presses and releases it in the same
      // command.
      if (command.kind == ScriptCommand::kKeyDown && command.key == platform::VK_MENU) altHeld_ = true;
      break;
    }
    case ScriptCommand::kKeyUp:
      platform::SimulateKey(command.key, false, altHeld_ || command.key == platform::VK_MENU);
      // Releasing ALT clears the latch, so later keys go without Alt.
      if (command.key == platform::VK_MENU) altHeld_ = false;
      break;
    case ScriptCommand::kPng:
      if (!SaveShownFrame(command.file)) std::fprintf(stderr, "VRASK_SCRIPT: cannot save %s\n", command.file.c_str());
      break;
    case ScriptCommand::kClose:
      platform::SimulateCloseRequest();
      break;
    case ScriptCommand::kSeed:
      g_random.Seed(command.seed);
      break;
    case ScriptCommand::kSelection:
      LogSelection(command.frame);
      break;
    case ScriptCommand::kCensus:
      LogCensus(command);
      break;
  }
}

void CScriptedInput::RunAction(const ScriptCommand& command) {
  switch (command.action) {
    case ScriptCommand::kWinBattle:
    case ScriptCommand::kLoseBattle:
      EndRunningBattle(command.action == ScriptCommand::kWinBattle);
      break;
    case ScriptCommand::kSlayWizard:
      SlayLocalWizard();
      break;
    case ScriptCommand::kStrikeWizard:
      StrikeArmyWizard(command.army);
      break;
    case ScriptCommand::kWalkWizard:
      OrderWizardWalk(command.army, command.x, command.y);
      break;
    case ScriptCommand::kWalkToPortal:
      OrderWizardToPortal(command.army);
      break;
    case ScriptCommand::kWalkToPlace:
      OrderWizardToPlace(command.army, command.place.c_str());
      break;
    case ScriptCommand::kAttackWizard:
      OrderAttackOnWizard(command.army, command.target);
      break;
    case ScriptCommand::kSendArmy:
      OrderArmyToPlace(command.army, command.place.c_str());
      break;
    case ScriptCommand::kSetClock:
      // As the battle clock's thread posts it: the counter is the seconds left plus one.
      if (g_battle && g_battle->loaded) g_netClient.PostCounter(command.seconds + 1);
      break;
    case ScriptCommand::kNoAction:
      break;
  }
}

void CScriptedInput::LogSelection(int frame) {
  if (!log_) return;
  std::vector<int> selected;
  // Every record in use that is selected is listed by its index, in the order of the array.
  for (const CCreature& creature : g_creatureArray.records)
    if (creature.inUse && creature.selected) selected.push_back(creature.index);
  std::fprintf(log_, "%d selected %d:", frame, static_cast<int>(selected.size()));
  for (int index : selected) std::fprintf(log_, " %d", index);
  std::fputc('\n', log_);
  std::fflush(log_);
}

void CScriptedInput::LogCensus(const ScriptCommand& command) {
  if (!log_) return;
  const ArmyCensus census = CountArmyInPlace(command.army, command.place.c_str());
  std::fprintf(log_, "%d census %d of %d, %d held: %s\n", command.frame, census.inPlace, census.living,
               census.heldInPlace, command.place.c_str());
  // The wounded on a line of their own, when there are any: readers of the census line keep it.
  if (census.woundedInPlace > 0)
    std::fprintf(log_, "%d wounded %d of %d: %s\n", command.frame, census.woundedInPlace, census.inPlace,
                 command.place.c_str());
  std::fflush(log_);
}

// Copies the primary surface while it is locked, row by row, skipping the padding given by pitch.
// The copy is then written as a 16-bit 5-6-5 PNG after unlocking.
bool SaveShownFrame(const std::string& path) {
  if (!g_primary.IsCreated()) return false;
  const uint16_t* pixels = g_primary.Lock();
  if (!pixels) return false;
  std::vector<uint16_t> frame;
  frame.reserve(static_cast<size_t>(g_primary.width) * g_primary.height);
  for (int y = 0; y < g_primary.height; ++y) {
    // pitch is in bytes, so the row address is worked out on a byte pointer before going back to
    // 16-bit pixels.
    const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * g_primary.pitch);
    frame.insert(frame.end(), row, row + g_primary.width);
  }
  g_primary.Unlock(const_cast<uint16_t*>(pixels));
  return platform::WritePng565(path, g_primary.width, g_primary.height, frame);
}

bool StartScriptedInput() {
  const char* path = std::getenv("VRASK_SCRIPT");
  g_scriptFrame = 0;
  g_scriptedInput.reset();  // a run without a script keeps nothing of an earlier one
  // No variable, or an empty one, means a run without a script, which is no failure.
  if (!path || !*path) return true;
  auto input = std::make_unique<CScriptedInput>();
  // A script that cannot be read, or that has errors, makes the start fail, and g_scriptedInput
  // stays empty.
  if (!input->Load(path)) return false;
  g_scriptedInput = std::move(input);
  return true;
}

bool ScriptedInputNeedsPicture() {
  // Without a current screen, the top screen counts as id 0.
  return g_scriptedInput && g_scriptedInput->NeedsPictureAhead(g_currentScreen ? g_currentScreen->id : 0);
}

bool ScriptedInputRunning() { return g_scriptedInput != nullptr; }

void ScriptedInputFrame() {
  if (!g_scriptedInput) return;
  // The frame number rises before it is passed on, so the first frame is 1 and matches the
  // smallest frame ParseCommand accepts.
  g_scriptedInput->Frame(++g_scriptFrame, g_currentScreen ? g_currentScreen->id : 0);
}
