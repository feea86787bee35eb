// Two computer sides fight an unattended battle ("vrask /win directAI mapseed=N") to its end
// with no one to stop it: the battle ends by itself, the program exits with 0 and shows no
// box, and the frame trace says how (a wizard lost, or the tick limit and the health the
// sides held). Both sides adopt group decisions and strike blows, and no decision is still in
// force when the program leaves; two runs of one seed write the same trace; a recorded run
// played back agrees with it frame for frame. Over ten seeds every kind of group decision is
// adopted, and the runs table how often each kind was adopted and how its decisions ended.
#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "ProgramRoad.h"

namespace a_i_battle_end_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

constexpr int kTickLimit = 400;  // with the wind-down after it, a run stays well under a minute

class AIBattleEnd : public e2e::ProgramRoad {
 protected:
  void SetUp() override {
    ProgramRoad::SetUp();
    Replace("cfg/prefs.cfg", "MaxFramesPerSec=", "MaxFramesPerSec=200");
    LimitTicks(kTickLimit);
  }
  // The battle ends at this tick at the latest.
  void LimitTicks(int ticks) {
    tickLimit_ = ticks;
    Replace("cfg/vrask.cfg", "[DEBUG]", "[DEBUG]\nAIBattleTickLimit=" + std::to_string(ticks));
  }
  int tickLimit_ = kTickLimit;
  void Replace(const std::string& file, const std::string& key, const std::string& line) {
    std::string text = ReadText(dir_.File(file));
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << file << " " << key;
    text.replace(at, text.find('\n', at) - at, line);
    std::ofstream(dir_.File(file)) << text;
  }
  // One run to the battle's end; its frame trace. Each run starts from the forged, empty
  // learning store: what an earlier run learned would steer this one otherwise.
  std::string Battle(int seed, const std::string& mode, const std::string& trace, const std::string& more = "") {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("AI"))) std::filesystem::remove(entry);
    const std::string environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_BATTLE_TRACE=" + trace + more;
    const int status =
        std::system(Program(environment, "/win directAI " + mode + " mapseed=" + std::to_string(seed)).c_str());
    const std::string errors = ReadText(dir_.File("stderr.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "seed " << seed << " " << mode << "\n" << errors;
    EXPECT_EQ(errors.find("ERROR"), std::string::npos) << errors;
    return ReadText(dir_.File(trace));
  }
  // Checks the run ended by itself, that both sides adopted group decisions and struck blows;
  // tells how it ended and which group decisions were adopted.
  void CheckBattle(int seed, const std::string& trace) {
    std::smatch end;
    ASSERT_TRUE(std::regex_search(trace, end, std::regex(R"(battle end tick (\d+) reason (\w+) winner (-?\d+))")))
        << "seed " << seed << " never ended\n"
        << trace.substr(trace.size() > 2000 ? trace.size() - 2000 : 0);
    const int tick = std::stoi(end[1]);
    EXPECT_LE(tick, tickLimit_);
    if (end[2] == "ticks") {
      EXPECT_EQ(tick, tickLimit_);
    }
    std::printf("seed %d: battle ended at tick %d by %s, winner %s\n", seed, tick, end[2].str().c_str(),
                end[3].str().c_str());
    RecordProperty("seed" + std::to_string(seed), end[0].str());

    std::set<int> engaging, striking;
    const std::regex adopted(R"( a(\d)t([6-9]|1[0-4])\b)");
    for (std::sregex_iterator it(trace.begin(), trace.end(), adopted), stop; it != stop; ++it)
      engaging.insert(std::stoi((*it)[1]));
    const std::regex blows(R"( army(\d) moved \d+ blows ([1-9]\d*))");
    for (std::sregex_iterator it(trace.begin(), trace.end(), blows), stop; it != stop; ++it)
      striking.insert(std::stoi((*it)[1]));
    EXPECT_GE(engaging.size(), 2u) << "seed " << seed << ": sides adopting group decisions";
    EXPECT_GE(striking.size(), 2u) << "seed " << seed << ": sides striking blows";
    ExpectNothingInForceAtTheEnd(seed, trace);
    ReportGroupDecisions(seed, trace);
  }
  // The program leaves once both controllers have wound down: the last frame has no decision
  // in force in either. (The lines of the frame's events, casts and totems, follow its line.)
  void ExpectNothingInForceAtTheEnd(int seed, const std::string& trace) {
    std::string line;
    std::istringstream lines(trace);
    for (std::string each; std::getline(lines, each);)
      if (each.rfind("frame ", 0) == 0 && each.find(" tick ") != std::string::npos) line = each;
    ASSERT_FALSE(line.empty()) << "seed " << seed;
    std::smatch counts;
    ASSERT_TRUE(
        std::regex_search(line, counts, std::regex(R"(ai0 groups \d+ decisions (\d+) ai1 groups \d+ decisions (\d+))")))
        << line;
    EXPECT_EQ(counts[1], "0") << "seed " << seed << ": unit decisions in force at the end\n" << line;
    EXPECT_EQ(counts[2], "0") << "seed " << seed << ": side decisions in force at the end\n" << line;
  }
  // Tells, for each group decision type (6-14), how often it was adopted in the run and how
  // its decisions ended: by Step, by expiry, by the wind-down, or taken away. Adds the run's
  // adoptions to `adoptedTypes`.
  void ReportGroupDecisions(int seed, const std::string& trace) {
    std::map<int, int> adoptions;
    std::map<int, std::map<char, int>> ends;
    const std::regex adopted(R"( a\dt(\d+)\b)");
    for (std::sregex_iterator it(trace.begin(), trace.end(), adopted), stop; it != stop; ++it)
      ++adoptions[std::stoi((*it)[1])];
    const std::regex ended(R"( e-?\dt(\d+)([sxwr]))");
    for (std::sregex_iterator it(trace.begin(), trace.end(), ended), stop; it != stop; ++it)
      ++ends[std::stoi((*it)[1])][(*it)[2].str()[0]];
    std::string table;
    for (int type = 6; type <= 14; ++type) {
      const auto count = [&](char how) { return std::to_string(ends[type][how]); };
      table += " t" + std::to_string(type) + "=" + std::to_string(adoptions[type]) + "(step " + count('s') +
               " expiry " + count('x') + " wind-down " + count('w') + " removed " + count('r') + ")";
      if (adoptions[type] > 0) adoptedTypes.insert(type);
    }
    std::printf("seed %d: group decisions adopted (ended by)%s\n", seed, table.c_str());
    RecordProperty("adopted" + std::to_string(seed), table);
  }
  std::set<int> adoptedTypes;  // the group decision types adopted in this test's runs

  // The seed's battle ends by itself, and a second process writes the same trace.
  void EndsTheSameWayTwice(int seed) {
    const std::string first = Battle(seed, "", "first.txt");
    ASSERT_NO_FATAL_FAILURE(CheckBattle(seed, first));
    EXPECT_EQ(Battle(seed, "", "second.txt"), first) << "seed " << seed << " played differently";
  }
};

// With the dummy driver no one sees the frames, and the battle is not drawn at all unless a
// script still asks for a picture: a run whose script keeps a shot pending to the end draws
// every frame, and goes the same way frame for frame as the run that draws none.
TEST_F(AIBattleEnd, Seed4242GoesTheSameWayDrawnAndUndrawn) {
  std::ofstream(dir_.File("drawn.txt")) << "1000000 png never.png\n";
  const std::string undrawn = Battle(4242, "", "undrawn.txt");
  ASSERT_NO_FATAL_FAILURE(CheckBattle(4242, undrawn));
  EXPECT_EQ(Battle(4242, "", "drawn-trace.txt", " VRASK_SCRIPT=drawn.txt"), undrawn) << "drawing moved the battle";
}

TEST_F(AIBattleEnd, ThreeSeedsEachEndByThemselvesTheSameWayTwice) {
  for (int seed : {11, 4242, 777}) EndsTheSameWayTwice(seed);
}

// One run of each of ten seeds (the three above among them): each ends by itself with nothing
// left in force, and between them they adopt every kind of group decision. The seven others were
// chosen so that every kind is adopted by at least three of them: a change to the computer
// players' choices, or to the maps they fight on, moves which seeds adopt the rarer kinds (10 and
// 12 above all), and may call for another choice. scripts/ai-battles over seeds 1-120 with
// --ticks 400 lists each seed's adoptions: 7 is adopted by 32 of them (here by 11, 33, 80, 89
// and 85), 10 by 14 (here by 33, 80, 89, 85, 115 and 109), 12 by 27 (here by 11, 777, 85 and
// 109), 14 by 47 (here by 4242, 33, 85, 115 and 109).
TEST_F(AIBattleEnd, TenSeedsEndByThemselvesAndBetweenThemAdoptEveryGroupType) {
  for (int seed : {11, 4242, 777, 33, 80, 89, 85, 115, 109, 4}) {
    const std::string trace = Battle(seed, "", "trace" + std::to_string(seed) + ".txt");
    ASSERT_NO_FATAL_FAILURE(CheckBattle(seed, trace));
  }
  for (int type = 6; type <= 14; ++type) EXPECT_TRUE(adoptedTypes.count(type)) << "type " << type << " never adopted";
}

TEST_F(AIBattleEnd, ARecordedBattlePlayedBackAgreesFrameForFrame) {
  const std::string recorded = Battle(4242, "log", "recorded.txt");
  ASSERT_NO_FATAL_FAILURE(CheckBattle(4242, recorded));
  const std::string played = Battle(99, "playback", "played.txt");
  EXPECT_EQ(ReadText(dir_.File("stderr.txt")).find("out of synch"), std::string::npos);
  EXPECT_EQ(played, recorded);
}

// A group that is attacked evades to a quiet node: one the danger its side has marked does not
// reach. The trace tells, for each evade decision adopted, the node the group's first member
// stood on, how many links from it a remembered enemy stood, and the node chosen, each with the
// member's danger rating. A group standing within two links of an enemy stands in the danger it
// spreads, and goes to another node, one rated 0. In seed 11's battle side 1 adopts one at frame
// 24: from node 67 (rated 99, an enemy one link away) to node 79. A change to the computer
// players' choices may move it, and call for another seed: scripts/ai-battles --direct 1-16
// --ticks 400 --keep finds more among their traces ("aimove").
TEST_F(AIBattleEnd, AnEvadingGroupWithinTwoLinksOfAnEnemyMovesOutOfItsDanger) {
  constexpr int kEvadeSeed = 11;
  const std::string trace = Battle(kEvadeSeed, "", "evade.txt");
  const std::regex move(R"(frame (\d+) aimove side (\d+) type 12 from node (\d+) rated (\d+) )"
                        R"(enemy links (-?\d+) to node (\d+) rated (\d+))");
  int nearEnemy = 0;
  for (std::sregex_iterator it(trace.begin(), trace.end(), move), stop; it != stop; ++it) {
    const std::smatch& m = *it;
    std::printf("frame %s: side %s evades from node %s (rated %s, an enemy %s links away) to node %s (rated %s)\n",
                m[1].str().c_str(), m[2].str().c_str(), m[3].str().c_str(), m[4].str().c_str(), m[5].str().c_str(),
                m[6].str().c_str(), m[7].str().c_str());
    EXPECT_EQ(m[7].str(), "0") << "an evading group went to a node in danger\n" << m[0];
    const int links = std::stoi(m[5]);
    if (links < 0) continue;
    ++nearEnemy;
    EXPECT_NE(m[6].str(), m[3].str()) << "a group within two links of an enemy stayed where it stood\n" << m[0];
    EXPECT_NE(m[4].str(), "0") << "the node within two links of an enemy was not marked\n" << m[0];
  }
  EXPECT_GE(nearEnemy, 1) << "seed " << kEvadeSeed << " adopted no evade decision within two links of an enemy";
}

// The computer wizards know many spells (NumRandomSpells at its most) and fight longer: over a
// handful of seeds every family of spell decisions casts, each run ending by itself.
class AIBattleEndSpells : public AIBattleEnd {
 protected:
  static constexpr int kLongerTickLimit = 1500;
  void SetUp() override {
    AIBattleEnd::SetUp();
    Replace("cfg/vrask.cfg", "NumRandomSpells=", "NumRandomSpells=25");
    // The first [DEBUG] line is the tick limit the base set: a longer one stands before it.
    LimitTicks(kLongerTickLimit);
  }
  // The decision types of each family of spell decisions, by what they aim at.
  struct Family {
    const char* name;
    std::vector<int> types;
  };
  static const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"summon", {15}},
        {"route, script, healing, missile and area", {17, 18, 21, 24, 26, 36, 37, 50, 58}},
        {"own creatures", {39, 47, 43, 48, 44, 30}},
        {"an enemy from a searched cell", {38, 27, 45, 23, 49, 25}},
        {"a cell, the destination, the summoning place", {32, 19, 42, 41, 20, 28, 16}},
        {"a cell beside an enemy", {31, 22, 29}},
        {"a creature", {46, 51, 52, 53, 54, 57}},
        {"a place", {33, 40, 35, 34, 55, 56}},
    };
    return families;
  }
  // Adds the decision types that cast in the trace to `castTypes`.
  void NoteCasts(int seed, const std::string& trace) {
    std::map<int, int> casts;
    const std::regex cast(R"(aicast caster -?\d+ type (\d+) spell)");
    for (std::sregex_iterator it(trace.begin(), trace.end(), cast), stop; it != stop; ++it)
      ++casts[std::stoi((*it)[1])];
    std::string table;
    for (const auto& [type, count] : casts) {
      table += " t" + std::to_string(type) + "=" + std::to_string(count);
      castTypes.insert(type);
    }
    std::printf("seed %d: spell casts by decision type%s\n", seed, table.c_str());
    RecordProperty("casts" + std::to_string(seed), table);
  }
  std::set<int> castTypes;
};

// Battles that between them cast every family of spell decisions, each run ending by itself.
// The battles pay their wizards in mana as they go: a kill brings the killer's wizard the whole
// cost of summoning the creature killed (ManaGeneration 100, not 5), and a creature holding a
// place of power feeds four times the mana (ManaRecovery 20, not 5). Most such battles cast four
// to six families; those aimed at a cell, beside an enemy and at a place come up in few. The
// seeds were chosen by scripts/ai-battles over seeds 1-40 at 2000 ticks with the same three keys
// changed (--set). At the road's limit seed 6 casts seven families (all but the one aimed at a
// creature), seed 24 seven (all but the one aimed at a place). A seed casts otherwise under
// another tick limit, so a search runs at the road's limit. A change to the computer players' choices, or to the routes of
// creatures or the maps they walk, moves these casts and may call for another search.
TEST_F(AIBattleEndSpells, OverAHandfulOfSeedsEveryFamilyOfSpellDecisionsCasts) {
  std::ofstream(dir_.File("cfg/vrask.cfg"), std::ios::app) << "\n[MANA_SYSTEM]\nManaGeneration=100\nManaRecovery=20\n";
  struct Run {
    int seed, ticks;
  } runs[] = {{6, 2000}, {24, 2000}};
  for (const Run& run : runs) {
    LimitTicks(run.ticks);
    const std::string trace = Battle(run.seed, "", "spells" + std::to_string(run.seed) + ".txt");
    ASSERT_NO_FATAL_FAILURE(CheckBattle(run.seed, trace));
    NoteCasts(run.seed, trace);
  }
  for (const Family& family : Families()) {
    const bool cast = std::any_of(family.types.begin(), family.types.end(), [&](int t) { return castTypes.count(t); });
    EXPECT_TRUE(cast) << "no spell decision of the family \"" << family.name << "\" cast";
  }
}

TEST_F(AIBattleEndSpells, ASeedPlaysTheSameInTwoProcessesAndInItsPlayback) {
  LimitTicks(800);  // three runs of the battle: long enough for the wizards' first casts
  const std::string first = Battle(4242, "log", "first.txt");
  ASSERT_NO_FATAL_FAILURE(CheckBattle(4242, first));
  EXPECT_EQ(Battle(4242, "", "second.txt"), first) << "a second process played differently";
  const std::string played = Battle(99, "playback", "played.txt");
  EXPECT_EQ(ReadText(dir_.File("stderr.txt")).find("out of synch"), std::string::npos);
  EXPECT_EQ(played, first) << "the playback played differently";
}

#endif

}  // namespace
}  // namespace a_i_battle_end_road_test
