// Four machines on a loopback run a battle model in lock step over lossy links: every
// validation agrees and all end in the same state; one seed gives one run; a machine that
// skips a command is caught, its battle ends, and the process goes on.
#include <gtest/gtest.h>

#include <string>

#include "NetRig.h"
#include "net/NetMessages.h"
#include "support/TestSupport.h"

namespace net_test {
namespace {

struct LossCase {
  double loss;
  int delay;
};

platform::LoopbackConditions Lossy(double loss) {
  platform::LoopbackConditions conditions;
  conditions.loss = loss;
  conditions.duplicate = loss / 4;
  conditions.reorder = loss;
  conditions.minDelayMs = 5;
  conditions.maxDelayMs = 40;
  conditions.heldBackMs = 60;
  return conditions;
}

struct RunResult {
  int rounds = 0;
  std::vector<std::vector<uint32_t>> words;
  std::vector<int> agreed;
  uint64_t lost = 0;
};

RunResult RunBattle(int frames, const LossCase& lossCase, uint64_t seed) {
  LockstepRig rig(4, lossCase.delay, seed, Lossy(lossCase.loss));
  rig.Start();
  RunResult result;
  result.rounds = rig.Run(frames, 40 * frames + 20000);
  for (auto& machine : rig.machines) {
    result.words.push_back(machine->model.FinalWords());
    result.agreed.push_back(machine->net.client.validationsAgreed);
    EXPECT_FALSE(machine->ended) << machine->model.endReason;
    EXPECT_EQ(machine->net.frame, frames);
  }
  result.lost = rig.network.Stats().lost;
  return result;
}

// What waits for the machine's player is lost: it never comes.
void LoseWhatWaits(RigMachine& machine) {
  std::vector<uint8_t> buffer(kHostFrameBytes);
  platform::NetMessageInfo info;
  while (machine.net.session.endpoint->Receive(machine.net.client.ownPlayer, buffer.data(), buffer.size(), info) ==
         platform::kNetOk) {
  }
}

// Every machine gives orders on each frame, and all play together to frame 100.
void PlayBusyTo100(LockstepRig& rig) {
  for (auto& machine : rig.machines) machine->commandRate = 1.0;
  rig.Start();
  ASSERT_GE(rig.Run(100, 20000), 0);
}

// The host's machine leaves the battle.
void HostLeaves(LockstepRig& rig) {
  rig.At(0).net.session.Release();
  rig.At(0).ended = true;
}

// The machines from `first` on are all still in the battle, and end alike.
void ExpectAlike(LockstepRig& rig, int first) {
  for (int i = first; i < static_cast<int>(rig.machines.size()); ++i) {
    EXPECT_FALSE(rig.At(i).ended) << rig.At(i).model.endReason;
    EXPECT_EQ(rig.At(i).model.FinalWords(), rig.At(first).model.FinalWords()) << "machine " << i;
  }
}

class LockstepLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(LockstepLoss, FourMachinesAgreeOnEveryFrame) {
  constexpr int kFrames = 10000;
  testing_support::BoxRecorder boxes;
  RunResult run = RunBattle(kFrames, GetParam(), 77);
  ASSERT_GE(run.rounds, 0) << "the battle stalled";
  EXPECT_EQ(boxes.Count(), 0u);
  for (size_t i = 1; i < run.words.size(); ++i) EXPECT_EQ(run.words[i], run.words[0]) << "machine " << i;
  // Each machine checks every client's record of every frame it ran but the first few.
  for (int agreed : run.agreed) EXPECT_GE(agreed, 4 * (kFrames - GetParam().delay - 2));
  if (GetParam().loss > 0) EXPECT_GT(run.lost, 0u);
}

INSTANTIATE_TEST_SUITE_P(Loss, LockstepLoss,
                         ::testing::Values(LossCase{0.0, 2}, LossCase{0.05, 2}, LossCase{0.20, 2}, LossCase{0.05, 5}));

TEST(Lockstep, OneSeedGivesOneRun) {
  RunResult first = RunBattle(600, LossCase{0.2, 2}, 5);
  RunResult second = RunBattle(600, LossCase{0.2, 2}, 5);
  EXPECT_EQ(first.rounds, second.rounds);
  EXPECT_EQ(first.words, second.words);
  EXPECT_EQ(first.lost, second.lost);
  RunResult other = RunBattle(600, LossCase{0.2, 2}, 6);
  EXPECT_NE(first.rounds, other.rounds);
}

TEST(Lockstep, AMachineSkippingACommandIsCaughtAtThatFrame) {
  testing_support::BoxRecorder boxes;
  testing_support::ExitTrap trap;
  LockstepRig rig(4, 2, 9, Lossy(0.0));
  for (auto& machine : rig.machines) machine->commandRate = 1.0;
  constexpr int kSkipped = 300;
  rig.At(2).model.skipFrame = kSkipped;
  rig.Start();
  rig.Run(400, 40000);
  ASSERT_TRUE(rig.At(2).model.skipped);
  // The record built after frame 300 runs with frame 300 + 1 + delay: every machine finds it
  // differs, and only its battle ends.
  for (auto& machine : rig.machines) {
    EXPECT_TRUE(machine->ended);
    EXPECT_EQ(machine->model.endedAtFrame, kSkipped + 3);
    EXPECT_EQ(machine->model.endReason, "message validation: random numbers out of synch");
    EXPECT_TRUE(machine->net.client.Failed());
  }
  ASSERT_GE(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "CRITICAL NETWORK ERROR");
}

// Each player's army known and the host's own frame marked, as a real battle has them: the
// machine that skipped a command is out of step alone. Every machine finds its record differs
// from the host's and from the others', which agree: its battle ends (the host drops it) and
// the others play on to the end alike.
TEST(Lockstep, AMachineOutOfStepAloneIsDroppedAndTheOthersPlayOn) {
  testing_support::BoxRecorder boxes;
  testing_support::ExitTrap trap;
  LockstepRig rig(4, 2, 9, Lossy(0.0));
  for (auto& machine : rig.machines) {
    machine->commandRate = 1.0;
    machine->model.armies = 4;
  }
  constexpr int kSkipped = 300;
  rig.At(2).model.skipFrame = kSkipped;
  rig.Start();
  CNetHost& host = rig.At(0).net.host;
  for (int slot = 0; slot < kMaxClients; ++slot) host.armies[slot] = host.clients[slot] ? slot : -1;
  rig.Run(400, 40000);
  ASSERT_TRUE(rig.At(2).model.skipped);
  EXPECT_TRUE(rig.At(2).ended);
  EXPECT_EQ(rig.At(2).model.endedAtFrame, kSkipped + 3);
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(rig.At(i).ended) << rig.At(i).model.endReason;
    EXPECT_EQ(rig.At(i).net.frame, 400);
    EXPECT_EQ(rig.At(i).model.FinalWords(), rig.At(0).model.FinalWords());
  }
}

// The host has run the last frame while the other machine lags, and the host frames it sent
// that machine are lost. The host serves until that machine has run the last frame too: had
// it left at once, the other would have rebuilt those frames as their new host, without the
// host's commands in them, and ended otherwise.
TEST(Lockstep, AFinishedHostServesUntilTheOthersRanTheLastFrame) {
  constexpr int kLast = 40;
  testing_support::BoxRecorder boxes;
  LockstepRig rig(2, 2, 13, Lossy(0.0));
  for (auto& machine : rig.machines) machine->commandRate = 1.0;
  rig.Start();
  ASSERT_GE(rig.Run(kLast - 3, 20000), 0);
  RigMachine& host = rig.At(0);
  RigMachine& guest = rig.At(1);
  guest.paused = true;
  ASSERT_GE(rig.Run(kLast, 20000), 0);  // the guest's messages reach as far as the host's last frame
  ASSERT_EQ(host.net.frame, kLast);
  LoseWhatWaits(guest);
  guest.paused = false;
  int rounds = 0;
  {
    NetHooksScope scope(host.hooks);
    for (; host.net.Serve() && rounds < 2000; ++rounds) {
      rig.Step(guest, kLast);
      rig.clock.Advance(rig.stepMs);
    }
  }
  EXPECT_GT(rounds, 0) << "the host was not needed";
  EXPECT_LT(rounds, 2000) << "the host was needed for ever";
  EXPECT_EQ(guest.net.frame, kLast);
  HostLeaves(rig);
  for (int round = 0; round < 200; ++round) rig.Step(guest, kLast);
  EXPECT_EQ(guest.model.FinalWords(), host.model.FinalWords());
  EXPECT_EQ(boxes.Count(), 0u);
}

// Hands the host's messages on, but for those of one player, which never arrive.
class AllButOnePlayer : public INetReceiver {
 public:
  AllButOnePlayer(CNetHost& host, platform::NetPlayerId missing) : host_(host), missing_(missing) {}
  void HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) override {
    if (from != missing_) host_.HandleMessage(from, data, size);
  }
  void HandleSystemMessage(const platform::NetSystemMessage& message) override { host_.HandleSystemMessage(message); }

 private:
  CNetHost& host_;
  platform::NetPlayerId missing_;
};

// One machine does not begin its battle with the others (its load screen waits for what does not
// come): no frame of its reaches the host, for good or for 22 seconds. The host waits half a
// minute for its first frame: one that never begins is dropped, one that begins late plays on
// with the others. The machines that began keep their places, under the loss of over a third of
// the messages too, and all that play end alike. (Before, the host waited a minute for it, and
// the others gave up as it did; later, under loss, the host dropped the others with it, or they
// gave up on their own when a later host frame overtook the first they awaited.)
TEST(Lockstep, AMachineThatDoesNotBeginCostsOnlyItself) {
  struct Case {
    int machines;
    double loss;
    uint32_t lateMs;  // 0: it never begins
    uint64_t seed;
  };
  for (const Case& c : {Case{3, 0.0, 0, 41}, Case{4, 0.35, 0, 43}, Case{4, 0.35, 22000, 47}}) {
    SCOPED_TRACE(std::to_string(c.machines) + " machines, loss " + std::to_string(c.loss) + ", late " +
                 std::to_string(c.lateMs));
    testing_support::BoxRecorder boxes;
    LockstepRig rig(c.machines, 2, c.seed, Lossy(c.loss));
    rig.Start();
    RigMachine& host = rig.At(0);
    RigMachine& absent = rig.At(c.machines - 1);
    absent.paused = true;
    // The first frame message it sent at the start is on its way: lost.
    rig.clock.Advance(200);
    AllButOnePlayer receiver(host.net.host, absent.net.client.ownPlayer);
    uint8_t buffer[kHostFrameBytes];
    host.net.session.ReceiveFor(host.net.host.hostPlayer, buffer, sizeof buffer, "test receive", receiver);
    constexpr int kFrames = 100, kWaitRounds = 500;
    // Five seconds on, the host waits on it, and knows it waits on a machine that has not begun
    // (the battle's clock stands still meanwhile); the others host nothing.
    rig.Run(kFrames, kWaitRounds);
    EXPECT_TRUE(host.net.client.AwaitsAMachineNotBegun());
    for (int i = 1; i < c.machines; ++i) EXPECT_FALSE(rig.At(i).net.client.AwaitsAMachineNotBegun()) << i;
    if (c.lateMs) {
      rig.Run(kFrames, static_cast<int>((c.lateMs - 200) / rig.stepMs) - kWaitRounds);
      absent.paused = false;
    }
    // Three minutes of the clock at most, ten milliseconds a round.
    ASSERT_GE(rig.Run(kFrames, 18000), 0) << "the others stalled behind the machine that did not begin";
    EXPECT_FALSE(host.net.client.AwaitsAMachineNotBegun());
    EXPECT_EQ(host.net.host.SlotOf(absent.net.client.ownPlayer) < 0, c.lateMs == 0);
    for (int i = 0; i < c.machines - (c.lateMs ? 0 : 1); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(rig.At(i).ended) << rig.At(i).model.endReason;
      EXPECT_EQ(rig.At(i).net.frame, kFrames);
      EXPECT_EQ(rig.At(i).model.FinalWords(), host.model.FinalWords());
    }
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// The host leaves, and one survivor's machine still answers but its game sends nothing more: the
// new host drops it within its patience with a machine of the battle (not the half minute of one
// still loading it), and the others, whose patience with the new host counts from the take-over,
// play on alike, under loss too. (Before, they gave up on the new host while it still waited.)
TEST(Lockstep, ASurvivorSilentAfterATakeOverCostsOnlyItself) {
  for (const double loss : {0.0, 0.35}) {
    SCOPED_TRACE(loss);
    testing_support::BoxRecorder boxes;
    LockstepRig rig(4, 2, 29, Lossy(loss));
    rig.Start();
    ASSERT_GE(rig.Run(60, 20000), 0);
    RigMachine& silent = rig.At(3);
    silent.paused = true;
    HostLeaves(rig);
    // Two minutes of the clock at most.
    ASSERT_GE(rig.Run(150, 12000), 0) << "the others stalled behind the silent survivor";
    EXPECT_TRUE(rig.At(1).net.session.isHost);
    EXPECT_LT(rig.At(1).net.host.SlotOf(silent.net.client.ownPlayer), 0);
    for (int i : {1, 2}) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(rig.At(i).ended) << rig.At(i).model.endReason;
      EXPECT_EQ(rig.At(i).net.frame, 150);
    }
    EXPECT_EQ(rig.At(2).model.FinalWords(), rig.At(1).model.FinalWords());
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

// The host machine leaves while one survivor is behind, having lost the host frames meant for
// it: the survivor that joined first becomes the host, resends the frames it ran to the one
// behind, and the three carry on in agreement.
TEST(Lockstep, ANewHostBringsASurvivorBehindAlong) {
  testing_support::BoxRecorder boxes;
  LockstepRig rig(4, 2, 11, Lossy(0.0));
  rig.At(0).commandRate = 0;  // the frames a new host rebuilds hold nothing of the departed
  rig.Start();
  ASSERT_GE(rig.Run(100, 20000), 0);

  RigMachine& behind = rig.At(2);
  behind.paused = true;
  rig.Run(110, 300);  // the others go on as far as its frames reach
  LoseWhatWaits(behind);
  const int behindAt = behind.net.frame, newHostAt = rig.At(1).net.frame;
  EXPECT_GT(newHostAt, behindAt);

  HostLeaves(rig);
  behind.paused = false;
  ASSERT_GE(rig.Run(300, 40000), 0) << "stalled after the host left";
  EXPECT_TRUE(rig.At(1).net.session.isHost);
  EXPECT_EQ(boxes.Count(), 0u);
  ExpectAlike(rig, 1);
  EXPECT_GT(rig.At(2).net.client.validationsAgreed, 3 * 250);
}

// The host machine leaves while the survivor that becomes the host is behind the others, having
// lost the last host frames: the others ran frames it never had, and their messages for the
// first of them are gone from their queues. They answer its requests with the frames as they
// ran them, which it sends on as they were: none is rebuilt without the departed host's
// commands, and all three finish alike.
TEST(Lockstep, ANewHostBehindTheOthersTakesTheFramesTheyRan) {
  testing_support::BoxRecorder boxes;
  LockstepRig rig(4, 2, 17, Lossy(0.0));
  ASSERT_NO_FATAL_FAILURE(PlayBusyTo100(rig));

  RigMachine& newHost = rig.At(1);
  newHost.paused = true;
  rig.Run(110, 300);  // the others go on as far as its frames reach
  LoseWhatWaits(newHost);
  EXPECT_GE(rig.At(2).net.frame, newHost.net.frame + 3);

  HostLeaves(rig);
  newHost.paused = false;
  ASSERT_GE(rig.Run(200, 40000), 0) << "stalled after the host left";
  EXPECT_TRUE(newHost.net.session.isHost);
  EXPECT_EQ(boxes.Count(), 0u);
  ExpectAlike(rig, 1);
}

// The host machine leaves while the survivor that becomes the host has its last host frames
// waiting unrun (its game was busy), and the others lost them: it sends them on as they came,
// rather than rebuilding those frames without the departed host's commands while it runs them
// with them itself, and all three finish alike.
TEST(Lockstep, ANewHostSendsOnTheFramesItHeldUnrun) {
  testing_support::BoxRecorder boxes;
  LockstepRig rig(4, 2, 19, Lossy(0.0));
  ASSERT_NO_FATAL_FAILURE(PlayBusyTo100(rig));

  for (int i = 1; i < 4; ++i) rig.At(i).paused = true;
  rig.Run(110, 300);  // the host goes on as far as their frames reach
  EXPECT_GT(rig.At(0).net.frame, 101);
  for (int i = 2; i < 4; ++i) LoseWhatWaits(rig.At(i));

  HostLeaves(rig);
  for (int i = 1; i < 4; ++i) rig.At(i).paused = false;
  ASSERT_GE(rig.Run(200, 40000), 0) << "stalled after the host left";
  EXPECT_TRUE(rig.At(1).net.session.isHost);
  EXPECT_EQ(boxes.Count(), 0u);
  ExpectAlike(rig, 1);
}

// A guest's machine announces one more player during the battle (the name of a player there),
// before the host leaves or after another machine has taken over: no host seats it, nobody
// waits for its frames, and the others play on alike.
TEST(Lockstep, APlayerAddedDuringTheBattleNeverHoldsItBack) {
  for (const bool afterTakeOver : {false, true}) {
    SCOPED_TRACE(afterTakeOver ? "after a take-over" : "before");
    testing_support::BoxRecorder boxes;
    LockstepRig rig(4, 2, 23, Lossy(0.0));
    rig.Start();
    ASSERT_GE(rig.Run(60, 20000), 0);
    const int first = afterTakeOver ? 1 : 0;
    if (afterTakeOver) {
      HostLeaves(rig);
      ASSERT_GE(rig.Run(80, 20000), 0);
    }
    platform::NetPlayerId extra = 0;
    ASSERT_EQ(rig.At(3).net.session.endpoint->CreatePlayer("P2", extra), platform::kNetOk);
    ASSERT_GE(rig.Run(200, 20000), 0) << "stalled";
    EXPECT_EQ(rig.At(first).net.host.SlotOf(extra), -1);
    EXPECT_EQ(boxes.Count(), 0u);
    ExpectAlike(rig, first);
  }
}

}  // namespace
}  // namespace net_test
