// Every beat of every Moorland region's story comes by play. Each region's battle is fought in
// the real program with no display, from New Campaign (the player's wizard standing where the
// region's holder waits), by a player's plain orders given as the story asks for them: the army
// sent into a place, Edric walked to one, the army sent at the enemy wizard, Edric through the
// portal; each order once the beat it answers has come (an event of the script fired, or the
// army come into a place). The road judges from the game's own record: the frame trace's line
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
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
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
};

void PrintTo(const RegionStory& story, std::ostream* out) { *out << story.name; }

// The battle's frames the orders go on for at most; the battle ends sooner, or the road does
// once every beat has come.
constexpr int kPlayFrames = 9000;
constexpr int kCensusEvery = 50;

// Why a plain play from New Campaign never brings the events of a wizard dead in the campaign
// before the battle: a new campaign's wizards all live.
constexpr const char* kDeadBefore =
    "kept for a wizard dead in the campaign before this battle: in a new campaign every wizard lives";

const RegionStory kStories[] = {
    // Region 7, the high crags: Gwyndor carries his rune stone to the stair's foot and the dragon
    // wakes; the army is sent to the stair's foot and takes the stone; sent on onto the stair, the
    // army meets the falling stones, then is sent at Gwyndor while Edric climbs to the crag's top
    // (told again, as a player clicks again, until he stands there: a player who knows the story
    // sends him up while the fight goes on, for the way out opens beside him when Gwyndor falls
    // and closes again soon); from there he leaves through the portal.
    {"Region7",
     7,
     43,
     {{7, nullptr, "send own Stair Foot"},
      {0, "Stair Foot", "send own Crag Stair"},
      {9, nullptr, "attack own other", 50},
      {9, nullptr, "walk own to Crag Top", 100},
      {15, nullptr, "walk own portal", 40}},
     {{10,
       "Gwyndor's lightning at Edric: offered to Gwyndor's computer player whenever Edric stands within its "
       "reach, whose side keeps to its own choices (holding its mana) over it on this road"},
      {17, kDeadBefore},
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
Entered MostInPlace(const std::string& log, const std::string& place, bool roomForAFew = false) {
  Entered best;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, in = 0, living = 0, held = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d census %d of %d, %d held: %n", &frame, &in, &living, &held, &end) != 4) continue;
    if (line.substr(static_cast<size_t>(end)) != place || in == 0 || (!roomForAFew && 2 * in < living)) continue;
    if (in > best.inPlace) best = {in, living, frame};
  }
  return best;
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

  // The word the road gives the program once the order's beat has come.
  static std::string BeatFile(size_t order) { return "beat" + std::to_string(order); }

  // The program's script: New Campaign into the region's battle, speeches answered, the places
  // counted, the orders given once their beats have come, and the window closed once the road
  // says all is seen (or the battle's end screen shows, or the orders' frames are over).
  std::string Script() const {
    const RegionStory& story = GetParam();
    std::ostringstream s;
    s << e2e::ToTheCampaignBattle(true, story.seed) << "while " << e2e::kBattle << " 1\n";
    for (int frame = 10; frame < kPlayFrames; frame += 10) s << frame << " key RETURN\n";
    for (int frame = kCensusEvery; frame < kPlayFrames; frame += kCensusEvery)
      for (const std::string& place : CountedPlaces()) s << frame << " census own " << place << "\n";
    s << kPlayFrames << " close\n";
    for (size_t i = 0; i < story.orders.size(); ++i) {
      const Order& order = story.orders[i];
      if (order.afterEvent != 0 || order.afterPlace)
        s << "on file " << BeatFile(i) << "\n";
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
    const CScriptEvent& e = script_.Event(event - 1);
    const std::map<int, int>& beats = e.type != kScriptCommand ? runs : CarriedOutByItsCast(e.command) ? casts : done;
    const auto at = beats.find(event);
    return at == beats.end() ? -1 : at->second;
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

  std::string trace, log;
  const auto cameInto = [&](const std::string& place) {
    return MostInPlace(log, place, story.roomForAFew.count(place) > 0);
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
    return true;
  };
  e2e::RoadRun road;
  road.Add("region " + std::to_string(story.region), dir_.Path(),
           Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt",
                   "/win"));
  for (size_t i = 0; i < story.orders.size(); ++i) {
    const Order order = story.orders[i];
    if (order.afterEvent == 0 && !order.afterPlace) continue;
    road.On(
        [&, order] {
          read();
          if (order.afterPlace) return cameInto(order.afterPlace).inPlace > 0;
          const std::map<int, int> runs = FirstBeats(trace, "runs"), done = FirstBeats(trace, "is carried out"),
                                   casts = FirstBeats(trace, "casts");
          return FiredAt(order.afterEvent, runs, done, casts) >= 0;
        },
        [this, i] { std::ofstream(dir_.File(BeatFile(i))) << "go\n"; });
  }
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
