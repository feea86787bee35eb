// Lock step between processes: two and four copies of the peer program (peer/LockstepPeer.cpp)
// run the battle model over ENet on this machine's loopback, with datagrams lost and messages
// doubled and reordered as they arrive. Every machine's validations agree and all end with the
// same words; since the model's commands follow from the frames alone, a lossy run ends as the
// lossless run of as many frames. The host killed mid-battle leaves survivors that finish
// alike, a hostile machine's bytes change nothing and end no process, and a machine that sends
// the same malformed frame again and again is dropped for it while the others finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "peer/PeerRun.h"
#include "support/TestSupport.h"

namespace {

using net_peer::PeerResult;
using net_peer::RunSpec;

std::vector<PeerResult> RunPeers(const RunSpec& spec) { return net_peer::PeerRun(VRASK_NET_PEER, spec).Run(); }

// Every machine from `from` on finished its frames with status 0, checked the others' records,
// and ended with the words of the first; answers those words.
std::vector<uint32_t> ExpectAgreement(const std::vector<PeerResult>& results, const RunSpec& spec, size_t from = 0) {
  for (size_t i = from; i < results.size(); ++i) {
    SCOPED_TRACE("machine " + std::to_string(i));
    EXPECT_EQ(results[i].status, 0) << "its error stream ended:\n" << results[i].log;
    EXPECT_EQ(results[i].frames, spec.frames);
    EXPECT_GT(results[i].agreed, spec.frames / 2);
    EXPECT_EQ(results[i].words, results[from].words);
  }
  return results.size() > from ? results[from].words : std::vector<uint32_t>{};
}

class LockstepProcesses : public ::testing::TestWithParam<int> {};

// Each lost message the battle waits for costs it half a second before it is asked for again,
// so the lossier runs are shorter; bench/net_processes runs the long ones.
TEST_P(LockstepProcesses, AgreeOnEveryFrameAtEveryLoss) {
  const int machines = GetParam();
  const RunSpec lossless{machines, 2000, 0.0};
  EXPECT_FALSE(ExpectAgreement(RunPeers(lossless), lossless).empty());
  for (const RunSpec& spec : {RunSpec{machines, 300, 0.05}, RunSpec{machines, 60, 0.2}}) {
    SCOPED_TRACE(net_peer::Describe(spec));
    const std::vector<uint32_t> words = ExpectAgreement(RunPeers(spec), spec);
    ASSERT_FALSE(words.empty());
    const RunSpec same{machines, spec.frames, 0.0};
    EXPECT_EQ(words, ExpectAgreement(RunPeers(same), same)) << "the same frames without loss end otherwise";
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepProcesses, ::testing::Values(2, 4));

// The survivors wait out the keep-alive time before the lowest of them hosts; those that ran
// frames the new host lost hand it those frames as they ran them.
TEST(LockstepProcessTest, SurvivorsOfAKilledHostFinishAlike) {
  const RunSpec spec{4, 160, 0.05, 60};
  SCOPED_TRACE(net_peer::Describe(spec));
  std::vector<PeerResult> results = RunPeers(spec);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].status, -1) << "the host was to die";
  ExpectAgreement(results, spec, 1);
}

// The host dies; a survivor that does not take over sends the new host forged frames as if it
// had run them, again and again: the departed host's own part with the clock at 0 seconds (the
// battle's end), a part naming no army that sets the clock and casts. The new host refuses them:
// it and the other survivor finish alike, their clock where the hosts' counters left it.
TEST(LockstepProcessTest, ASurvivorsForgedRunFramesChangeNothingOnTheNewHost) {
  RunSpec spec{4, 160, 0.0, 60};
  spec.forger = 2;
  SCOPED_TRACE(net_peer::Describe(spec));
  const std::vector<PeerResult> results = RunPeers(spec);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].status, -1) << "the host was to die";
  for (size_t i : {1u, 3u}) {
    SCOPED_TRACE("machine " + std::to_string(i));
    EXPECT_EQ(results[i].status, 0) << "its error stream ended:\n" << results[i].log;
    EXPECT_EQ(results[i].frames, spec.frames);
    EXPECT_EQ(results[i].words, results[1].words);
    ASSERT_EQ(results[i].words.size(), 6u);
    const int clock = static_cast<int>(results[i].words[5]);
    EXPECT_GT(clock, 500) << "a forged clock ran";
    EXPECT_LE(clock, 600) << "a forged clock ran";
  }
}

TEST(LockstepProcessTest, AHostilePeerChangesNothing) {
  const RunSpec honest{3, 200, 0.05};
  const std::vector<uint32_t> clean = ExpectAgreement(RunPeers(honest), honest);
  RunSpec hostile = honest;
  hostile.hostile = 2;
  SCOPED_TRACE(net_peer::Describe(hostile));
  EXPECT_EQ(ExpectAgreement(RunPeers(hostile), hostile), clean);
}

// The last of three machines is dropped within its first frames after the fault (it is told, and
// its battle ends), for the fault itself: the host's line names it, where a machine dropped for
// silence would have held the others back three keep-alive times. The host and the other guest
// finish alike.
void ExpectTheLastDroppedAndTheOthersFinish(const RunSpec& spec, const std::string& fault) {
  SCOPED_TRACE(net_peer::Describe(spec));
  const std::vector<PeerResult> results = RunPeers(spec);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[2].status, 2) << "the faulty sender was not dropped";
  EXPECT_LT(results[2].frames, 60);
  const std::vector<std::string>& told = results[0].lines;
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [&](const std::string& line) {
                            return line.find(" was dropped from the battle: " + fault) != std::string::npos;
                          }),
            1)
      << "the host's lines:\n"
      << testing::PrintToString(told);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("machine " + std::to_string(i));
    EXPECT_EQ(results[i].status, 0) << "its error stream ended:\n" << results[i].log;
    EXPECT_EQ(results[i].frames, spec.frames);
    EXPECT_EQ(results[i].words, results[0].words);
  }
}

// The guest's frame message after frame 40 carries a command whose length word is 0x7fffffff,
// and it sends the same bytes on every request: the host refuses them a few times, drops it
// (the guest is told and its battle ends), and the host and the other guest finish alike.
// Cut eight bytes short of its length word instead (its later frames going out whole), the frame
// is refused alike: the sender is dropped with the same words, and the others finish.
class MalformedSender : public ::testing::TestWithParam<bool> {};

TEST_P(MalformedSender, IsDroppedAndTheOthersFinish) {
  RunSpec spec{3, 200, 0.0};
  spec.malformed = 2;
  spec.malformedAt = 40;
  spec.truncated = GetParam();
  spec.keepAliveMs = 5000;
  ExpectTheLastDroppedAndTheOthersFinish(spec, "its frame messages were malformed");
}

INSTANTIATE_TEST_SUITE_P(LengthWordOrCut, MalformedSender, ::testing::Bool());

// A guest sends a validation record that differs from the host's and the other guest's (its own
// battle is in step): the host drops it, the others play on to the end alike.
TEST(LockstepProcessTest, AGuestsBogusValidationRecordDropsItAndTheOthersPlayOn) {
  RunSpec spec{3, 200, 0.0};
  spec.bogus = 2;
  spec.bogusAt = 40;
  ExpectTheLastDroppedAndTheOthersFinish(spec, "its battle went out of step with the others");
}

// The guests' own connection choice gives a delay of 5, the host's 3: every machine plays with
// the host's, and they finish alike.
TEST(LockstepProcessTest, GuestsTakeTheHostsDelay) {
  RunSpec spec{3, 300, 0.05};
  spec.guestDelay = 5;
  SCOPED_TRACE(net_peer::Describe(spec));
  ExpectAgreement(RunPeers(spec), spec);
}

// The host leaves a battle of four machines (killed, its program closed, or cut off) at each
// moment after its start message, and the others play on to the end alike. The transport gives
// the host role to the lowest survivor, the first guest to join: while it still loads the battle
// it takes the role up and hosts once it begins; one that never begins gives it up after a host's
// patience with a machine not begun, and the next survivor hosts. A new host may leave in turn.
// What each other machine has at that moment varies too: the start message never reached one
// (it stays in the session as on its set-up screen: the new host, hosting as it loads, drops it
// after that patience, or, given the role itself, it leaves, and the role goes on), or one loses
// most of what reaches it. Every machine that holds the start message plays on to the end.
struct HostLeavesRow {
  std::string moment;
  std::vector<std::string> host;                   // when the host leaves
  std::map<int, std::vector<std::string>> guests;  // the guests' loads, and a new host's leaving
  int neverBegins = -1;                            // the guest that never begins (dropped)
  int leavesInTurn = -1;                           // the guest that leaves once it hosts
  bool roleOnALoadingMachine = false;              // the first guest takes the role as it loads
  // The host went with its start message on the way: under loss it may not have reached a guest,
  // which then has no part in the battle and is told so, or leaves the session when the role
  // comes to it (the role going on).
  bool startMayBeLost = false;
  int noStartMessage = -1;  // the guest the start message never reached
  int lossy = -1;           // the guest that loses most of what reaches it (the start message too, maybe)
};

struct HostLeavesCase {
  HostLeavesRow row;
  std::string way;  // kill, close or cut
};

void PrintTo(const HostLeavesCase& c, std::ostream* os) { *os << c.way << " " << c.row.moment; }

constexpr int kHostLeavesFrames = 100;

std::vector<HostLeavesCase> HostLeavesCases() {
  // Loads last well past the moment the others find the host gone (a keep-alive time after a
  // host killed or cut off), so that the role comes while they load.
  const std::string loading = "load=9000", early = "leave-after=1500";
  // A host gone at the battle's end leaves a survivor that lost its last frame to a new host: the
  // survivors serve on past the keep-alive time that finds it gone, as players on the results do.
  const std::vector<std::string> onTheResults = {"linger=10000"};
  const std::map<int, std::vector<std::string>> servingOn = {{1, onTheResults}, {2, onTheResults}, {3, onTheResults}};
  const std::vector<HostLeavesRow> rows = {
      {"StartMessageJustSent", {"leave-after=0"}, {{1, {loading}}, {2, {loading}}, {3, {loading}}}, -1, -1, true, true},
      {"EveryGuestLoading", {early}, {{1, {loading}}, {2, {loading}}, {3, {loading}}}, -1, -1, true},
      {"SomeLoadingTheRoleOnOne", {early}, {{1, {loading}}}, -1, -1, true},
      // They load longer than three keep-alive times after the take-over: a new host that has run
      // no frame of the battle waits for them as for machines not begun.
      {"SomeLoadingTheRoleOnABegunOne", {early}, {{2, {"load=24000"}}, {3, {"load=24000"}}}},
      {"TheRoleOnOneThatNeverBegins", {early}, {{1, {"load=-1"}}}, 1},
      {"InTheFirstFrames", {"leave-at=4"}, {}},
      {"InTheBattle", {"leave-at=50"}, {}},
      {"InTheEndCountdown", {"leave-at=" + std::to_string(kHostLeavesFrames - 3)}, servingOn},
      {"OnTheResults", {"leave-at=" + std::to_string(kHostLeavesFrames)}, servingOn},
      {"TheNewHostLeavesAsItLoads", {early}, {{1, {loading, "leave-hosting=1", "leave-after=7000"}}}, -1, 1},
      {"TheNewHostLeavesInTheBattle", {"leave-at=30"}, {{1, {"leave-hosting=1", "leave-at=60"}}}, -1, 1},
      {"TheStartMessageNeverReachedTheLast",
       {"leave-after=0"},
       {{1, {loading}}, {2, {loading}}, {3, {"drop=start"}}},
       -1,
       -1,
       true,
       true,
       3},
      {"TheStartMessageNeverReachedTheFirst",
       {"leave-after=0"},
       {{1, {"drop=start"}}, {2, {loading}}, {3, {loading}}},
       -1,
       -1,
       false,
       true,
       1},
      // Seven in ten of the datagrams that reach the last guest are lost: the start message may not
      // have come through when the host goes.
      {"TheLastLosesMostOfWhatReachesIt",
       {"leave-after=0"},
       {{1, {loading}}, {2, {loading}}, {3, {"loss=0.7"}}},
       -1,
       -1,
       true,
       true,
       -1,
       3},
  };
  std::vector<HostLeavesCase> cases;
  for (const char* way : {"kill", "close", "cut"})
    for (const HostLeavesRow& row : rows) cases.push_back({row, way});
  return cases;
}

class HostLeaves : public ::testing::TestWithParam<HostLeavesCase> {};

TEST_P(HostLeaves, TheOthersPlayOnToTheEnd) {
  const HostLeavesCase& c = GetParam();
  // Measurements run the same table under loss: VRASK_HOST_LEAVES_LOSS=<0-0.9>.
  const char* loss = std::getenv("VRASK_HOST_LEAVES_LOSS");
  RunSpec spec{4, kHostLeavesFrames, loss ? std::atof(loss) : 0.0};
  spec.keepAliveMs = 4000;
  spec.joinInOrder = true;
  // A guest losing most of what reaches it holds every frame back a while (each lost one is asked
  // for again after half a second).
  if (c.row.lossy >= 0) spec.budgetMs = 240000;
  spec.machineArgs[0] = c.row.host;
  spec.machineArgs[0].push_back("leave=" + c.way);
  for (const auto& [index, args] : c.row.guests) {
    spec.machineArgs[index] = args;
    if (index == c.row.leavesInTurn) spec.machineArgs[index].push_back("leave=" + c.way);
  }
  SCOPED_TRACE(net_peer::Describe(spec));
  const std::vector<PeerResult> results = RunPeers(spec);
  ASSERT_EQ(results.size(), 4u);
  // Only under loss: without, every guest has the start message before its host can go.
  // A guest without the start message is told that the battle began without it, or, given the
  // host role, leaves the session (the role going on). Without loss every guest has the start
  // message before its host can go, but the one that throws it away.
  auto noStartMessage = [&](size_t i) {
    const PeerResult& result = results[i];
    const int index = static_cast<int>(i);
    const bool mayLack =
        index == c.row.noStartMessage || index == c.row.lossy || (c.row.startMayBeLost && spec.loss > 0);
    return mayLack && result.status == 4 &&
           (result.log.find("the host left before its start message came") != std::string::npos ||
            result.log.find("the battle began without it") != std::string::npos);
  };
  if (c.row.roleOnALoadingMachine && c.row.leavesInTurn != 1 && !noStartMessage(1)) {
    EXPECT_TRUE(results[1].hostedUnbegun) << "the first guest did not take the host role as it loaded:\n"
                                          << results[1].log;
  }
  size_t first = 0;
  for (size_t i = 1; i < results.size(); ++i) {
    SCOPED_TRACE("machine " + std::to_string(i));
    if (static_cast<int>(i) == c.row.leavesInTurn || noStartMessage(i)) continue;
    EXPECT_NE(static_cast<int>(i), c.row.noStartMessage)
        << "the guest the start message never reached was not told it has no part:\n"
        << results[i].log;
    if (static_cast<int>(i) == c.row.neverBegins) {
      EXPECT_EQ(results[i].status, 2) << "the machine that never began was not dropped:\n" << results[i].log;
      EXPECT_EQ(results[i].frames, 0);
      continue;
    }
    if (!first) first = i;
    EXPECT_EQ(results[i].status, 0) << "its error stream ended:\n" << results[i].log;
    EXPECT_EQ(results[i].frames, spec.frames);
    EXPECT_GT(results[i].agreed, spec.frames / 2);
    EXPECT_EQ(results[i].words, results[first].words);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, HostLeaves, ::testing::ValuesIn(HostLeavesCases()),
                         [](const ::testing::TestParamInfo<HostLeavesCase>& info) {
                           return info.param.way + "_" + info.param.row.moment;
                         });

}  // namespace
