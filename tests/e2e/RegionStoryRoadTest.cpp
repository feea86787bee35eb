// Every beat of every Moorland region's story comes by play. Each region's battle is fought in
// the real program with no display, from New Campaign (the player's wizard standing where the
// region's holder waits), by a player's plain orders given as the story asks for them: the army
// sent into a place, Edric walked to one, the army sent at the enemy wizard, Edric through the
// portal; each order once the beat it answers has come (an event of the script fired, or the
// army come into a place), as the program itself hears it, so that every run of a row fights the
// same battle. The road judges from the game's own record: the frame trace's line
// for each beat of the script ("script event <n> runs", a command's "is carried out" or "casts")
// and the screen log's counts of the army in the places. Every event of the region's script
// fires, and every place the script opens or names as a goal of Edric's side is entered by the
// army sent there from where it stands, but for those the table says a plain play cannot bring,
// and why. The events and places are read from the forged script, so an event or a place a
// script gains fails this road until it is played, or said to be out of a plain play's reach.
// The road ends as soon as every beat has come, or with the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CampaignBattleRoad.h"
#include "RoadRun.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "forge/ScriptWriter.h"

namespace region_story_road_test {
namespace {

#ifdef VRASK_PROGRAM

// A player's order, given once a beat has come: the battle's start, an event of the script
// fired, or most of the army counted in a place. `line` is a script command without its frame
// ("send own Crag Stair", "walk own to Crag Top", "attack own other", "walk own portal"),
// given again every so many frames (0: once), as many times (0: while the battle lasts).
struct Order {
  int afterEvent;          // 0: the battle's start (unless a place is named)
  const char* afterPlace;  // or, with a name, once most of the army stands in that place
  const char* line;
  int every = 0;
  int times = 0;
};

// The frames from a beat to the player's order that answers it: the words that come with a beat
// (a speech box, which Enter answers every 10 frames) are answered first.
constexpr int kAnswered = 30;

struct RegionStory {
  const char* name;
  int region;
  int seed;  // the front end's seed of the battle
  std::vector<Order> orders;
  // The events of the script a plain play does not bring, by number, and why.
  std::map<int, const char*> notByPlay;
  // Places the script names that the army is not sent into, and why.
  std::map<std::string, const char*> notEntered;
  // Places the story opens that no event names as a trigger or as ground it changes (a room
  // whose door a wizard's fire burns), which the army is sent into too.
  std::vector<std::string> alsoEntered;
  // Places with room for a few of the army at once, and why: entered once one of the army stands
  // there (in any other, most of the army must stand at once).
  std::map<std::string, const char*> roomForAFew;
  // Places whose trap holds fast the creatures of the army that come onto them: some of the army
  // must be counted held there too (counted often, for a hold lasts a while only).
  std::vector<std::string> heldIn = {};
  // Places whose trap's spell wounds the creatures of the army in them, by the trap's event: more
  // of the army counted wounded there at the first count after the trap's first fall than at the
  // last count before it (counted often, as the places where the army is held).
  std::map<std::string, int> woundedBy = {};
  // Beats the story brings in an order, each pair the beat that comes first and the one after:
  // once the later has come without the first, the story went another way than the row plays,
  // and the row fails at once, saying so.
  std::vector<std::pair<int, int>> inOrder = {};
  // Commands whose walk's end the trace never notes, by the event that shows them carried out:
  // one the script closes once its goal is reached (Morvane at the graves breaks them open, and
  // her walk there waits on them whole), one whose goal takes its walker out of the battle (a
  // portal).
  std::map<int, int> endedBy = {};
};

void PrintTo(const RegionStory& story, std::ostream* out) { *out << story.name; }

// The battle's frames the orders go on for at most; the battle ends sooner, or the road does
// once every beat has come.
constexpr int kPlayFrames = 9000;
constexpr int kCensusEvery = 50, kHeldCensusEvery = 10;

// Why a plain play from New Campaign never brings the events of a wizard dead in the campaign
// before the battle: a new campaign's wizards all live.
constexpr const char* kDeadBefore =
    "kept for a wizard dead in the campaign before this battle: in a new campaign every wizard lives";
// Why a plain play never brings an event that waits for one of those.
constexpr const char* kAfterDeadBefore =
    "waits for an event kept for a wizard dead in the campaign before this battle: in a new campaign every wizard "
    "lives";

// Why a plain play from New Campaign never brings Captain Bran's memory at the keep.
constexpr const char* kBranLives =
    "Edric's memory of Captain Bran fallen on the moor: in a new campaign Bran lives and stands beside him (events "
    "6-7)";
// Why Cadoc never falls where no portal takes him.
constexpr const char* kCadocsPortal =
    "the other way Cadoc goes: the portal that opens where he falls takes him out of the battle at once (events "
    "15-16, 21), before he could be counted fallen";
// Why a plain play never brings Gwyndor's fall at the barrows.
constexpr const char* kGwyndorLeaves =
    "the other way Gwyndor goes: when Morvane falls he leaves through his own portal (events 12-14, 17, 23), to be "
    "met on the high crags";
// Why a plain play never brings Old Hob to the marsh.
constexpr const char* kHobFromTheMoor =
    "brings Old Hob, who joined Edric on the great moor (flag 21), which a campaign begun at the marsh never saw";
// Why Edric's army never takes Tarran's gold when the story goes as it asks.
constexpr const char* kGoldLaidDown =
    "the other way Tarran's gold goes: the army that crosses the ford first lets him lay it at the troll's stones "
    "(events 7-9), and then it is never Edric's";

// Why a plain play from New Campaign never brings an event kept for the harder battles.
constexpr const char* kHarderOnly = "kept for Normal and harder, and a new campaign starts on Easy";

// A place one cell wide: entered once one of the army stands in it.
constexpr const char* kDoorway = "a doorway one cell wide";

const RegionStory kStories[] = {
    // Region 1, the castle on the moor, on Easy (the campaign's start): once Captain Bran has
    // spoken, Edric walks to the standing stones, where the wanderers take his side, then to the
    // castle's gate. Ysbail comes out to meet him with her lightning; once it has struck him, the
    // army is sent at her and Edric steps back to the stones, out of her reach. Once she has
    // fallen the army is sent into her hall (again every 400 frames), through the breach her east
    // wall left when it fell, and once it stands there Edric leaves through the portal. At this
    // seed her first bolts leave Edric free to step back (at seed 10 her second held him fast as
    // he was told to, and her third felled him).
    {"Region1",
     1,
     13,
     {{8, nullptr, "walk own to Standing Stones"},
      {13, nullptr, "walk own to Castle Gate"},
      {16, nullptr, "attack own other", 50},
      {16, nullptr, "walk own to Standing Stones"},
      {17, nullptr, "send own Castle Keep", 400},
      {0, "Castle Keep", "walk own portal", 40}},
     {{4, kHarderOnly}, {12, kHarderOnly}, {23, kDeadBefore}, {24, kAfterDeadBefore}, {25, kAfterDeadBefore}},
     {{"Moor Road", "named only by the watch tower's lightning (event 12), kept for Normal and harder"}},
     {"Castle Keep"},
     {{"Breach", "a breach one cell wide"}, {"East Wall", "the fallen wall's cells, one wide"}}},
    // Region 2, Cadoc's keep: once Cadoc has his key back, the army is sent up the keep's slope;
    // once the frost breathes out of the hill on the first of it, it is sent at the wizards, Cadoc
    // first, and Edric follows it up onto the hill. Once the herald has spoken, the army is sent
    // back onto the slope (most of it stood there only on its way up), and once it stands there
    // Edric leaves through the portal.
    {"Region2",
     2,
     1,
     {{10, nullptr, "send own Keep Slope"},
      {11, nullptr, "attack own other", 50},
      {11, nullptr, "walk own to Keep Hall", 100, 10},
      {29, nullptr, "send own Keep Slope"},
      {0, "Keep Slope", "walk own portal", 40}},
     {{8, kBranLives}, {22, kCadocsPortal}, {23, kDeadBefore}, {26, kDeadBefore}},
     {},
     {},
     {}},
    // Region 3, the great moor: Old Hob calls Edric to his door, and Edric walks there (told
    // again, as a player clicks again, while he may still be on his way) while the army comes
    // down the moor track where Morvane's pits open. Once Hob has joined him, Edric goes back to
    // the cairn, away from the door where Morvane brings her fire and her redcaps; the army, come
    // down the track, is sent into the hut (again every 100 frames), through its
    // doorway. Once she has burnt the hut's door the army is sent at her, and once it has stood
    // in the hut, Edric leaves through the portal that opens when she falls.
    {"Region3",
     3,
     45,
     {{6, nullptr, "send own Moor Track"},
      {6, nullptr, "walk own to Hut Door", 100, 6},
      {0, "Moor Track", "send own Hut", 100},
      {7, nullptr, "walk own to Cairn"},
      {14, nullptr, "attack own other", 50},
      {0, "Hut", "walk own portal", 40}},
     {{20, kDeadBefore}, {25, kAfterDeadBefore}, {26, kAfterDeadBefore}},
     {},
     {"Hut"},
     {{"Hut Doorway", kDoorway}}},
    // Region 4, the barrows: Morvane walks to the graves of the old kings and they break open, and
    // the barrow king rises on his mound; the army is sent into the open graves, then at Morvane
    // (her army's wizard, army 2: after her fall a player does not send it at Gwyndor); once
    // she has fallen, Gwyndor leaves through his portal and the king goes his own way, and the army
    // is sent onto the mound at him (again, as a player clicks again, while he stands); once he
    // has fallen Edric walks onto the mound of the old kings, and leaves through the portal.
    {"Region4",
     4,
     43,
     {{7, nullptr, "send own Barrow Graves"},
      {0, "Barrow Graves", "attack own 2", 50},
      {19, nullptr, "send own Barrow Mound", 200},
      {16, nullptr, "walk own to Barrow Mound", 100, 6},
      {18, nullptr, "walk own portal", 40}},
     {{20, kDeadBefore}, {22, kGwyndorLeaves}, {24, kDeadBefore}, {30, kGwyndorLeaves}, {31, kAfterDeadBefore}},
     {},
     {},
     {{"Barrow Graves", "graves two cells wide"}},
     {},
     {},
     {{7, 19}, {23, 22}},
     {{6, 7}, {14, 23}}},
    // Region 5, the northern fells: once the fell troll has spoken, the army crosses the ford
    // (the story's way over to Tarran), where his storm's thunder falls; Tarran lays his gold at
    // the troll's stones and has his say, and the army is sent at him; once the herald has
    // spoken, Edric leaves through the portal.
    {"Region5",
     5,
     44,
     {{5, nullptr, "send own Fell Ford"}, {14, nullptr, "attack own other", 50}, {21, nullptr, "walk own portal", 40}},
     {{10, kGoldLaidDown}, {11, kGoldLaidDown}, {12, kGoldLaidDown}, {18, kDeadBefore}},
     {},
     {},
     {{"Fell Ford", "a ford two cells wide"}},
     {},
     {{"Fell Ford", 13}},
     {{13, 17}, {14, 17}}},
    // Region 6, Sallow Marsh: the army is sent onto the pool's shore, where the marsh's cold holds
    // fast who comes onto it; once the causeway spans the pool it is sent over it, and from there
    // at the wizards, Gwyndor and Cadoc; once the herald has spoken, Edric leaves through the
    // portal.
    {"Region6",
     6,
     1,
     {{3, nullptr, "send own Pool Shore"},
      {13, nullptr, "send own Causeway"},
      {0, "Causeway", "attack own other", 50},
      {25, nullptr, "walk own portal", 40}},
     {{9, kHobFromTheMoor},
      {10, kHobFromTheMoor},
      {19, kDeadBefore},
      {22, kDeadBefore},
      {26, "remembers Cadoc's escape from his keep (flag 14), which a campaign begun at the marsh never saw"},
      {27, kAfterDeadBefore}},
     {},
     {},
     {{"Pool Shore", "a shore six cells long and two wide, where the marsh's cold holds who comes"},
      {"Causeway", "a causeway two cells wide over the pool"}},
     {"Pool Shore"},
     {},
     {{12, 16}}},
    // Region 7, the high crags: Gwyndor carries his rune stone to the stair's foot and the dragon
    // wakes; the army is sent to the stair's foot and takes the stone; sent on onto the stair, the
    // army meets the falling stones, then is sent at Gwyndor while Edric climbs to the crag's top,
    // Gwyndor coming after him with his lightning (Edric told again, as a player clicks again,
    // until he stands there: a player who knows the story sends him up while the fight goes on,
    // for the way out opens beside him when Gwyndor falls and closes again soon); from there he
    // leaves through the portal.
    {"Region7",
     7,
     69,
     {{7, nullptr, "send own Stair Foot"},
      {0, "Stair Foot", "send own Crag Stair"},
      {9, nullptr, "attack own other", 50},
      {9, nullptr, "walk own to Crag Top", 100},
      {15, nullptr, "walk own portal", 40}},
     {{17, kDeadBefore},
      {21, "remembers Gwyndor's escape from the barrows (flag 26), which a campaign begun at the crags never saw"},
      {22, kDeadBefore}},
     {},
     {},
     {{"Crag Stair", "a stair two cells wide and four long"}}},
};

// The lines of the frame trace that tell the beats of the script: the first frame each event
// fired in, by its number; `what` is "runs", "is carried out" or "casts".
std::map<int, int> FirstBeats(const std::string& trace, const std::string& what) {
  std::map<int, int> beats;
  std::istringstream lines(trace);
  const std::string tail = " " + what;
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, event = 0, end = 0;
    if (std::sscanf(line.c_str(), "frame %d script event %d%n", &frame, &event, &end) != 2) continue;
    if (line.compare(static_cast<size_t>(end), std::string::npos, tail) == 0) beats.emplace(event, frame);
  }
  return beats;
}

// The frame trace's lines about the script, in their order.
std::string ScriptBeats(const std::string& trace) {
  std::istringstream lines(trace);
  std::string beats;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" script event ") != std::string::npos) beats += line + "\n";
  return beats;
}

// The screen log's counts of the army in a place: the most of its living creatures (its wizard
// aside) counted there at once, when that was most of the army (or, in a place with room for a
// few, any), with the frame; 0 otherwise.
struct Entered {
  int inPlace = 0, living = 0, frame = 0;
};
Entered MostInPlace(const std::string& log, const std::string& place, bool roomForAFew, int from) {
  Entered best;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, in = 0, living = 0, held = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d census %d of %d, %d held: %n", &frame, &in, &living, &held, &end) != 4) continue;
    if (frame < from || line.substr(static_cast<size_t>(end)) != place || in == 0 || (!roomForAFew && 2 * in < living))
      continue;
    if (in > best.inPlace) best = {in, living, frame};
  }
  return best;
}

// The screen log's counts of the army held fast in a place: the most counted at once, with the
// frame.
Entered MostHeldInPlace(const std::string& log, const std::string& place) {
  Entered best;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, in = 0, living = 0, held = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d census %d of %d, %d held: %n", &frame, &in, &living, &held, &end) != 4) continue;
    if (line.substr(static_cast<size_t>(end)) == place && held > best.inPlace) best = {held, living, frame};
  }
  return best;
}

// The frames a spell cast from a trap takes to come down on its mark at most.
constexpr int kTrapSpellFalls = 50;

// The screen log's counts of the army wounded in a place, around a trap's fall: the last count
// before it, and the most counted while its spell comes down (-1 for none).
struct WoundedAround {
  int before = -1, after = -1, afterFrame = -1;
};
WoundedAround WoundedInPlace(const std::string& log, const std::string& place, int frame) {
  std::map<int, int> wounded;  // by the frame of each count of the place, none wounded unless said
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int at = 0, in = 0, living = 0, held = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d census %d of %d, %d held: %n", &at, &in, &living, &held, &end) == 4 &&
        line.substr(static_cast<size_t>(end)) == place)
      wounded.emplace(at, 0);
    if (std::sscanf(line.c_str(), "%d wounded %d of %d: %n", &at, &in, &living, &end) == 3 &&
        line.substr(static_cast<size_t>(end)) == place)
      wounded[at] = in;
  }
  WoundedAround around;
  const auto after = wounded.lower_bound(frame);
  if (after != wounded.begin()) around.before = std::prev(after)->second;
  for (auto count = after; count != wounded.end() && count->first <= frame + kTrapSpellFalls; ++count)
    if (count->second > around.after) around.after = count->second, around.afterFrame = count->first;
  return around;
}

// The event areas a script opens or names as a goal of Edric's army: where his creatures set an
// event off, where a trap changes the ground, and where a command's cast is aimed. (A place
// where Edric himself sets an event off is his own goal: its event fires once he came into it.)
std::set<std::string> GoalPlaces(const CScript& script) {
  std::set<std::string> places;
  for (int r = 0; r < script.eventCount; ++r) {
    const CScriptEvent& e = script.Event(r);
    const bool byEdricsCreatures = std::string(e.triggerArmy) == "Edric";
    if (e.triggerTarget && byEdricsCreatures && e.triggerLocation[0]) places.insert(e.triggerLocation);
    if (e.type == kScriptTrap && e.trap.terrainEvent != 0) places.insert(e.trap.trapTargetLocation);
    if (e.type == kScriptCommand && CarriedOutByItsCast(e.command) && e.command.targetLocation[0])
      places.insert(e.command.targetLocation);
  }
  return places;
}

class RegionStoryRoad : public e2e::CampaignBattleRoad, public testing::WithParamInterface<RegionStory> {
 protected:
  void SetUp() override {
    e2e::CampaignBattleRoad::SetUp();
    std::string path = testing_support::ForgedDataDir() + "/" + forge::CampaignScriptPath(GetParam().region);
    std::replace(path.begin(), path.end(), '\\', '/');
    LoadScriptEventsFrom(script_, path);
    ASSERT_GT(script_.eventCount, 0) << path;
  }

  // The places the army is counted in: those the script opens or names as a goal and those the
  // table adds, but for those it is not sent into.
  std::set<std::string> CountedPlaces() const {
    std::set<std::string> places = GoalPlaces(script_);
    for (const std::string& place : GetParam().alsoEntered) places.insert(place);
    for (const auto& [place, why] : GetParam().notEntered) places.erase(place);
    return places;
  }

  // Places of traps that hold or wound the army, and places with room for a few: counted often,
  // for a hold or a fall is short, and a breach or a doorway is crossed in a few steps.
  bool CountedOften(const std::string& place) const {
    const RegionStory& story = GetParam();
    return std::find(story.heldIn.begin(), story.heldIn.end(), place) != story.heldIn.end() ||
           story.woundedBy.count(place) > 0 || story.roomForAFew.count(place) > 0;
  }

  // The program's own wait for an order's beat, which it hears on the frame the beat comes, so
  // that the order comes on the same frame of the battle on every run however loaded the
  // machine: an event fired (or the one that shows a command carried out whose end the trace
  // never notes), or the army come into a place (one of it, in a place with room for a few).
  // A place whose ground the script changes is counted once it has changed (see cameInto).
  std::string BeatWait(const Order& order) const {
    if (order.afterPlace) {
      const std::vector<int> traps = OpeningTraps(order.afterPlace);
      return std::string("on census ") + (traps.empty() ? "" : "after " + std::to_string(traps.front()) + " ") +
             "own " + (GetParam().roomForAFew.count(order.afterPlace) ? "1 " : "") + order.afterPlace + "\n";
    }
    const auto endedBy = GetParam().endedBy.find(order.afterEvent);
    return "on event " + std::to_string(endedBy == GetParam().endedBy.end() ? order.afterEvent : endedBy->second) +
           "\n";
  }

  // The program's script: New Campaign into the region's battle, speeches answered, the places
  // counted, the orders given once their beats have come, and the window closed once the road
  // says all is seen (or the battle's end screen shows, or the orders' frames are over).
  std::string Script() const {
    const RegionStory& story = GetParam();
    std::ostringstream s;
    s << e2e::ToTheCampaignBattle(true, story.seed) << "while " << e2e::kBattle << " 1\n";
    for (int frame = 10; frame < kPlayFrames; frame += 10) s << frame << " key RETURN\n";
    for (int frame = kCensusEvery; frame < kPlayFrames; frame += kCensusEvery)
      for (const std::string& place : CountedPlaces())
        if (!CountedOften(place)) s << frame << " census own " << place << "\n";
    for (int frame = kHeldCensusEvery; frame < kPlayFrames; frame += kHeldCensusEvery)
      for (const std::string& place : CountedPlaces())
        if (CountedOften(place)) s << frame << " census own " << place << "\n";
    s << kPlayFrames << " close\n";
    for (const Order& order : story.orders) {
      if (order.afterEvent != 0 || order.afterPlace)
        s << BeatWait(order);
      else
        s << "while " << e2e::kBattle << " 1\n";
      const int last = order.every == 0  ? kAnswered + 1
                       : order.times > 0 ? kAnswered + order.every * order.times
                                         : kPlayFrames;
      for (int frame = kAnswered; frame < last; frame += std::max(order.every, 1))
        s << frame << " " << order.line << "\n";
    }
    s << "on file done\n1 close\non " << e2e::kBattleEnd << "\n10 close\n";
    return s.str();
  }

  // Whether an event of the script has fired, by the trace: a command once the computer player
  // carried it out (made its cast, for one carried out by a cast), any other once its action ran.
  int FiredAt(int event, const std::map<int, int>& runs, const std::map<int, int>& done,
              const std::map<int, int>& casts) const {
    const auto endedBy = GetParam().endedBy.find(event);
    if (endedBy != GetParam().endedBy.end()) return FiredAt(endedBy->second, runs, done, casts);
    const CScriptEvent& e = script_.Event(event - 1);
    const std::string beat = FiredBeat(e);
    const std::map<int, int>& beats = beat == "runs" ? runs : beat == "casts" ? casts : done;
    const auto at = beats.find(event);
    return at == beats.end() ? -1 : at->second;
  }

  // The traps of the script that change a place's ground, by number.
  std::vector<int> OpeningTraps(const std::string& place) const {
    std::vector<int> traps;
    for (int r = 0; r < script_.eventCount; ++r) {
      const CScriptEvent& e = script_.Event(r);
      if (e.type == kScriptTrap && e.trap.terrainEvent != 0 && place == e.trap.trapTargetLocation)
        traps.push_back(r + 1);
    }
    return traps;
  }

  // The first frame a trap of the script changed a place's ground (0: none changes it; past the
  // battle's frames while none has yet).
  int OpenedAt(const std::string& place, const std::map<int, int>& runs) const {
    int opened = 0;
    for (int trap : OpeningTraps(place)) {
      const auto ran = runs.find(trap);
      const int at = ran == runs.end() ? kPlayFrames + 1 : ran->second;
      opened = opened == 0 ? at : std::min(opened, at);
    }
    return opened;
  }

  CScript script_;
};

TEST_P(RegionStoryRoad, EveryBeatOfItsStoryComesByPlay) {
  const RegionStory& story = GetParam();
  ASSERT_NO_FATAL_FAILURE(StandIn(story.region));
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "200");
  std::ofstream(dir_.File("road.txt")) << Script();
  for (const auto& [event, why] : story.notByPlay)
    ASSERT_TRUE(event >= 1 && event <= script_.eventCount) << "the table names event " << event << ", not the script's";
  const std::set<std::string> counted = CountedPlaces();
  for (const auto& [place, why] : story.roomForAFew)
    ASSERT_TRUE(counted.count(place)) << "the table gives the room of \"" << place << "\", which is not counted";
  for (const std::string& place : story.heldIn)
    ASSERT_TRUE(counted.count(place)) << "the table says the army is held in \"" << place << "\", which is not counted";
  for (const auto& [place, trap] : story.woundedBy)
    ASSERT_TRUE(counted.count(place) && trap >= 1 && trap <= script_.eventCount &&
                script_.Event(trap - 1).type == kScriptTrap)
        << "the table says event " << trap << " wounds the army in \"" << place
        << "\": not a trap of the script, or a place not counted";
  for (const auto& [command, end] : story.endedBy)
    ASSERT_TRUE(command >= 1 && command <= script_.eventCount && script_.Event(command - 1).type == kScriptCommand &&
                end >= 1 && end <= script_.eventCount)
        << "the table says event " << end << " ends command " << command << ", not the script's";

  std::string trace, log;
  // A place whose ground the script changes (a causeway risen, a wall's rubble) is entered once
  // it is changed: the army on its edge before has not come in by the way the script opens.
  const auto cameInto = [&](const std::string& place) {
    return MostInPlace(log, place, story.roomForAFew.count(place) > 0, OpenedAt(place, FirstBeats(trace, "runs")));
  };
  const auto read = [&] {
    trace = testing_support::ReadText(dir_.File("trace.txt"));
    log = testing_support::ReadText(dir_.File("screens.txt"));
  };
  const auto allSeen = [&] {
    const std::map<int, int> runs = FirstBeats(trace, "runs"), done = FirstBeats(trace, "is carried out"),
                             casts = FirstBeats(trace, "casts");
    for (int event = 1; event <= script_.eventCount; ++event)
      if (!story.notByPlay.count(event) && FiredAt(event, runs, done, casts) < 0) return false;
    for (const std::string& place : counted)
      if (cameInto(place).inPlace == 0) return false;
    for (const std::string& place : story.heldIn)
      if (MostHeldInPlace(log, place).inPlace == 0) return false;
    for (const auto& [place, trap] : story.woundedBy) {
      const int fell = FiredAt(trap, runs, done, casts);
      if (fell < 0 || WoundedInPlace(log, place, fell).after <= std::max(WoundedInPlace(log, place, fell).before, 0))
        return false;
    }
    return true;
  };
  e2e::RoadRun road;
  road.Add("region " + std::to_string(story.region), dir_.Path(),
           Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt",
                   "/win"));
  road.Check([&] {
    read();
    const std::map<int, int> runs = FirstBeats(trace, "runs"), done = FirstBeats(trace, "is carried out"),
                             casts = FirstBeats(trace, "casts");
    for (const auto& [first, then] : story.inOrder) {
      const int firstAt = FiredAt(first, runs, done, casts), thenAt = FiredAt(then, runs, done, casts);
      if (thenAt >= 0 && (firstAt < 0 || firstAt > thenAt))
        return "the story went another way than the row plays: event " + std::to_string(then) + " fired at frame " +
               std::to_string(thenAt) + " before event " + std::to_string(first) + "\nthe beats:\n" +
               ScriptBeats(trace);
    }
    return std::string();
  });
  road.On(
      [&] {
        read();
        return allSeen();
      },
      [this] { std::ofstream(dir_.File("done")) << "seen\n"; });
  ASSERT_TRUE(road.Run());
  read();

  // The table of the note: each event and place, fired or entered by play and when, or why not.
  const std::map<int, int> runs = FirstBeats(trace, "runs"), done = FirstBeats(trace, "is carried out"),
                           casts = FirstBeats(trace, "casts");
  std::printf("region %d, seed %d:\n", story.region, story.seed);
  for (int event = 1; event <= script_.eventCount; ++event) {
    const int frame = FiredAt(event, runs, done, casts);
    const auto why = story.notByPlay.find(event);
    if (why != story.notByPlay.end()) {
      std::printf("  event %d: not by play (%s)%s\n", event, why->second,
                  frame >= 0 ? (" - fired at frame " + std::to_string(frame)).c_str() : "");
      continue;
    }
    std::printf("  event %d: fired at frame %d\n", event, frame);
    EXPECT_GE(frame, 0) << "event " << event << " of region " << story.region << "'s script never fired by play";
  }
  for (const std::string& place : counted) {
    const Entered entered = cameInto(place);
    const auto few = story.roomForAFew.find(place);
    std::printf("  place %s: %d of %d in it at frame %d of the battle%s\n", place.c_str(), entered.inPlace,
                entered.living, entered.frame,
                few == story.roomForAFew.end() ? "" : (" (room for a few: " + std::string(few->second) + ")").c_str());
    EXPECT_GT(entered.inPlace, 0) << "the army sent into \"" << place << "\" never came into it";
  }
  for (const std::string& place : story.heldIn) {
    const Entered held = MostHeldInPlace(log, place);
    std::printf("  place %s: %d of %d held fast in it at frame %d of the battle\n", place.c_str(), held.inPlace,
                held.living, held.frame);
    EXPECT_GT(held.inPlace, 0) << "no creature of the army was held fast in \"" << place << "\"";
  }
  for (const auto& [place, trap] : story.woundedBy) {
    const int fell = FiredAt(trap, runs, done, casts);
    const WoundedAround around = WoundedInPlace(log, place, fell);
    std::printf(
        "  place %s: the trap of event %d fell at frame %d: %d of the army wounded there before it, %d at "
        "frame %d\n",
        place.c_str(), trap, fell, around.before, around.after, around.afterFrame);
    EXPECT_GT(around.after, std::max(around.before, 0))
        << "the trap of event " << trap << " wounded none of the army in \"" << place << "\"";
  }
  const std::set<std::string> goals = GoalPlaces(script_);
  for (const auto& [place, why] : story.notEntered) {
    std::printf("  place %s: not entered (%s)\n", place.c_str(), why);
    EXPECT_TRUE(goals.count(place)) << "the table says why the army is not sent into \"" << place
                                    << "\", which the script does not name as a goal";
  }
  if (HasFailure())
    std::printf("the screen log:\n%s\nthe beats of the script as the frame trace tells them:\n%s", log.c_str(),
                ScriptBeats(trace).c_str());
}

INSTANTIATE_TEST_SUITE_P(Moorland, RegionStoryRoad, testing::ValuesIn(kStories),
                         [](const testing::TestParamInfo<RegionStory>& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace region_story_road_test
