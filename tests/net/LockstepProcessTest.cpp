// Lock step between processes: two and four copies of the peer program (peer/LockstepPeer.cpp)
// run the battle model over ENet on this machine's loopback, with datagrams lost and messages
// doubled and reordered as they arrive. Every machine's validations agree and all end with the
// same words; since the model's commands follow from the frames alone, a lossy run ends as the
// lossless run of as many frames. The host killed mid-battle leaves survivors that finish
// alike, a hostile machine's bytes change nothing and end no process, and a machine that sends
// the same malformed frame again and again is dropped for it while the others finish.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
