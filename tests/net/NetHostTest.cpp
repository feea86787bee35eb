// The host's side of the frame protocol, with raw clients on a loopback: joining frames,
// gaps and resends, late, early and doubled frames, departures, set-up requests, the start
// message and the wait.
#include <gtest/gtest.h>

#include "NetProtocolSupport.h"
#include "NetRig.h"
#include "core/Options.h"
#include "net/NetLog.h"

namespace net_test {
namespace {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net.session.Attach(network.Connect(), true);
    net.session.messageDelay = 2;
    net.session.sessionName = "host test";
    ASSERT_TRUE(net.session.CreateGame());
    ASSERT_TRUE(net.session.CreateHostPlayer());
    net.Reset();
  }

  // A raw client that joins and takes the next client slot.
  RawPeer& Join(const char* name) {
    auto session = network.Connect();
    std::vector<platform::NetSessionDesc> sessions;
    session->EnumSessions(sessions);
    session->JoinSession(sessions.at(0).instance);
    peers.push_back(std::make_unique<RawPeer>(std::move(session), name));
    net.host.RefreshClients();
    net.session.phase = kNetPhaseBattle;
    return *peers.back();
  }

  bool LogHas(const char* text) {
    for (const CNetLog::Entry& entry : g_netLog.entries)
      if (entry.kind == 1 && std::string(entry.text) == text) return true;
    return false;
  }

  platform::ManualClock clock{1000};
  platform::LoopbackNetwork network;
  NetMachine net;
  RecordingSink sink;
  NetHooksScope hooks{sink.Hooks()};
  std::vector<std::unique_ptr<RawPeer>> peers;
};

TEST_F(HostTest, AHostFrameGoesOutOnlyWhenEveryClientsFrameIsThere) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  a.Send(platform::kNetServerPlayer, ClientFrame(5, {WalkCommand(1)}));
  a.Send(platform::kNetServerPlayer, ClientFrame(6));
  b.Send(platform::kNetServerPlayer, ClientFrame(5, {WalkCommand(2)}));
  net.host.Receive();
  EXPECT_EQ(net.host.nextHostFrame, 6);
  EXPECT_FALSE(net.host.SendFrame(6));
  EXPECT_EQ(net.host.clientQueues[0].count, 1);
  EXPECT_EQ(net.host.nextHostFrame, 6);
  // Both get frame 5, joined in slot order.
  const Bytes expected = HostFrame(5, {{WalkCommand(1)}, {WalkCommand(2)}});
  EXPECT_EQ(a.ReceiveAll(), std::vector<Bytes>{expected});
  EXPECT_EQ(b.ReceiveAll(), std::vector<Bytes>{expected});
}

TEST_F(HostTest, AnEarlyFrameLeavesAwaitedGapsThatLateFramesFill) {
  g_networkLogging = 1;
  RawPeer& a = Join("A");
  net.host.SetNextFrame(7);
  a.Send(platform::kNetServerPlayer, ClientFrame(9));
  net.host.Receive();
  std::vector<Bytes> requests = a.ReceiveAll();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(MessageWord(requests[0].data(), 1), MSG_RESEND_REQUEST);
  EXPECT_EQ(MessageWord(requests[0].data(), 3), 7);
  EXPECT_EQ(MessageWord(requests[1].data(), 3), 8);
  EXPECT_EQ(net.host.clientQueues[0].count, 3);
  EXPECT_EQ(net.host.nextFrame[0], 10);

  a.Send(platform::kNetServerPlayer, ClientFrame(7));
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{7});
  a.Send(platform::kNetServerPlayer, ClientFrame(8));
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), (std::vector<int>{8, 9}));
  EXPECT_EQ(net.host.nextHostFrame, 10);

  // A second copy of a frame is dropped.
  g_netLog.Clear();
  a.Send(platform::kNetServerPlayer, ClientFrame(9));
  net.host.Receive();
  EXPECT_TRUE(a.ReceivedFrames().empty());
  EXPECT_TRUE(LogHas("frame message already received: message ignored"));
  g_networkLogging = 0;
  g_netLog.Clear();
}

TEST_F(HostTest, AClientLeavingReleasesTheFramesThatWaitedForIt) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  a.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  EXPECT_TRUE(a.ReceivedFrames().empty());
  b.session->Leave();
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{5});
  EXPECT_EQ(net.host.clientCount, 1);
}

TEST_F(HostTest, SetUpRequestsReachTheScreenOnlyInPhaseOne) {
  RawPeer& a = Join("A");
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 2), true);
  net.host.Receive();
  EXPECT_TRUE(sink.Take().empty());
  net.session.phase = kNetPhaseDirectSetup;
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 2), true);
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 1), true);
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_PORTRAIT, 3), true);
  a.Send(platform::kNetServerPlayer, MakeHandicapMessage(1, 25), true);
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 7), true);  // no such slot
  net.host.Receive();
  EXPECT_EQ(sink.Take(), (std::vector<std::string>{"ready 2", "colour 1", "portrait 3", "handicap 1 25"}));
}

// The host's screen seats A at place 1 and B at place 2: each may ask only for its own place.
TEST_F(HostTest, APlayersRequestsCountOnlyForItsOwnPlace) {
  struct SeatingSink : RecordingSink {
    bool SpeaksFor(const char* name, int slotIndex) override {
      return (std::string(name) == "A" && slotIndex == 1) || (std::string(name) == "B" && slotIndex == 2);
    }
  } seating;
  NetHooksScope scope{seating.Hooks()};
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.session.phase = kNetPhaseDirectSetup;
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 1), true);
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 2), true);
  a.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 0), true);
  a.Send(platform::kNetServerPlayer, MakeHandicapMessage(2, 90), true);
  b.Send(platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_PORTRAIT, 1), true);
  b.Send(platform::kNetServerPlayer, MakeHandicapMessage(2, 30), true);
  net.host.Receive();
  EXPECT_EQ(seating.Take(), (std::vector<std::string>{"added A", "added B", "colour 1", "handicap 2 30"}));
}

TEST_F(HostTest, ResendsComeFromItsQueueToTheOneWhoAsked) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  a.Send(platform::kNetServerPlayer, ClientFrame(5));
  b.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  a.ReceiveAll();
  b.ReceiveAll();
  uint8_t request[kResendRequestBytes];
  for (int frame : {5, 9, -1}) {
    WriteResendRequest(request, frame);
    a.Send(platform::kNetServerPlayer, Bytes(request, request + sizeof request));
  }
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{5});
  EXPECT_TRUE(b.ReceiveAll().empty());
}

TEST_F(HostTest, StrangersAndMalformedFramesAreDropped) {
  RawPeer& a = Join("A");
  net.host.SetNextFrame(5);
  auto session = network.Connect();
  std::vector<platform::NetSessionDesc> sessions;
  session->EnumSessions(sessions);
  session->JoinSession(sessions[0].instance);
  RawPeer stranger(std::move(session), "X");  // joined in the battle: no slot
  stranger.Send(platform::kNetServerPlayer, ClientFrame(5));
  a.Send(platform::kNetServerPlayer, FrameOf(5, kFrameOriginClient, {ClientFrame(5)}));  // nested
  a.Send(platform::kNetServerPlayer, HostFrame(5, {{}}));                                // a host frame
  Bytes shortFrame = ClientFrame(5, {WalkCommand(1)});
  shortFrame.resize(40);
  a.Send(platform::kNetServerPlayer, shortFrame);
  Bytes big(3000, 0);  // larger than the host's receive buffer
  a.Send(platform::kNetServerPlayer, big);
  net.host.Receive();
  EXPECT_EQ(net.host.clientQueues[0].count, 0);
  EXPECT_EQ(net.host.nextFrame[0], 5);
  // The host still works.
  a.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{5});
}

TEST_F(HostTest, TheWaitAsksLaggingClientsAgainEveryHalfSecond) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(7);
  a.Send(platform::kNetServerPlayer, ClientFrame(9));  // leaves gaps 7 and 8
  b.Send(platform::kNetServerPlayer, ClientFrame(7));
  net.host.Receive();
  a.ReceiveAll();
  net.host.BeginWait(8);
  EXPECT_EQ(net.host.WaitStep(false), NetWait::kPending);
  clock.Advance(499);
  EXPECT_EQ(net.host.WaitStep(false), NetWait::kPending);
  EXPECT_TRUE(a.ReceiveAll().empty());
  clock.Advance(1);
  EXPECT_EQ(net.host.WaitStep(false), NetWait::kDone);
  // Both gaps are asked for again (their first requests may have been lost); b, whose frame
  // 7 is there, is asked for its next one.
  std::vector<int> asked;
  for (const Bytes& message : a.ReceiveAll()) asked.push_back(MessageWord(message.data(), 3));
  EXPECT_EQ(asked, (std::vector<int>{7, 8}));
  std::vector<Bytes> toB = b.ReceiveAll();
  ASSERT_EQ(toB.size(), 1u);
  EXPECT_EQ(MessageWord(toB[0].data(), 3), 8);
}

// The message types waiting for a peer, in order.
std::vector<int32_t> TypesOf(const std::vector<Bytes>& messages) {
  std::vector<int32_t> types;
  for (const Bytes& message : messages) types.push_back(MessageWord(message.data(), 1));
  return types;
}

// C is in the session but no seated name stands for it (a stranger the set-up turned away, or
// one come as the host pressed Start): it takes no slot, no start message and no count, and it
// is told to leave.
TEST_F(HostTest, TheStartMessageCarriesTheCountAndEachClientsIndex) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  RawPeer& c = Join("C");
  net.host.SetClients({"B", "A"});
  EXPECT_EQ(net.host.clients[0], b.player);
  EXPECT_EQ(net.host.clients[1], a.player);
  EXPECT_EQ(net.host.SlotOf(c.player), -1);
  Bytes message(kInitialiseBytes, 0);
  SetMessageWord(message.data(), 1, MSG_INITIALISE);
  SetMessageWord(message.data(), 2, kInitialiseBytes);
  EXPECT_EQ(net.host.SendInitialise(message.data()), 1);
  EXPECT_EQ(TypesOf(c.ReceiveAll()), std::vector<int32_t>{MSG_LEAVE_CHANNEL});
  EXPECT_EQ(net.host.SlotOf(c.player), -1);
  for (auto [peer, index] : {std::pair<RawPeer*, int>{&b, 0}, std::pair<RawPeer*, int>{&a, 1}}) {
    std::vector<Bytes> received = peer->ReceiveAll();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(MessageWord(received[0].data() + kInitSetupAt, kSetupClientCount), 2);
    EXPECT_EQ(MessageWord(received[0].data() + kInitSetupAt, kSetupOwnIndex), index);
    EXPECT_EQ(MessageWord(received[0].data() + kInitDelayAt, 0), 2 + 1) << "the host's delay of 2";
  }
  // Each client frame joined into a host frame names its sender's army: the index it was given.
  net.host.SetNextFrame(5);
  a.Send(platform::kNetServerPlayer, ClientFrame(5, {WalkCommand(1)}));
  b.Send(platform::kNetServerPlayer, ClientFrame(5, {WalkCommand(2)}));
  net.host.Receive();
  const Bytes expected = FrameOf(
      5, kFrameOriginHost,
      {FrameOf(5, NestedOriginOfArmy(0), {WalkCommand(2)}), FrameOf(5, NestedOriginOfArmy(1), {WalkCommand(1)})});
  EXPECT_EQ(a.ReceiveAll(), std::vector<Bytes>{expected});
}

// The start message goes to the players seated then: they are the battle's. A player who comes
// later, under a seated player's name or any other, is never seated and frames go out without
// it. A machine that had not heard of one of the battle's players when the battle began (a new
// host, after a take-over) seats a player of that name when it comes, once.
TEST_F(HostTest, OnlyTheBattlesPlayersAreSeated) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  Bytes message(kInitialiseBytes, 0);
  SetMessageWord(message.data(), 1, MSG_INITIALISE);
  SetMessageWord(message.data(), 2, kInitialiseBytes);
  net.host.SendInitialise(message.data());
  RawPeer& namesake = Join("A");
  RawPeer& stranger = Join("Z");
  EXPECT_EQ(net.host.SlotOf(namesake.player), -1);
  EXPECT_EQ(net.host.SlotOf(stranger.player), -1);
  net.host.SetNextFrame(5);
  a.ReceiveAll();
  a.Send(platform::kNetServerPlayer, ClientFrame(5));
  b.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{5});
  // Those refused are told to leave, once, and see none of the battle's frames.
  for (RawPeer* refused : {&namesake, &stranger})
    EXPECT_EQ(TypesOf(refused->ReceiveAll()), std::vector<int32_t>{MSG_LEAVE_CHANNEL});

  net.host.Reset();
  net.host.CloseSeats({a.player}, {"B"});
  RawPeer& secondB = Join("B");
  EXPECT_GE(net.host.SlotOf(a.player), 0);
  EXPECT_GE(net.host.SlotOf(b.player), 0);
  for (const RawPeer* never : {&namesake, &stranger, &secondB}) EXPECT_EQ(net.host.SlotOf(never->player), -1);
}

// The host marks its own machine's client frame among those it joins: the battle clock's
// counter is taken from that frame alone.
TEST_F(HostTest, TheHostMarksItsOwnClientsFrame) {
  ASSERT_TRUE(net.client.CreatePlayer("H"));
  RawPeer& a = Join("A");
  net.host.SetClients({"H", "A"});
  net.host.armies[0] = 0;
  net.host.armies[1] = 1;
  net.host.SetNextFrame(5);
  net.client.framesRun = net.client.framesQueued = 3;
  net.client.BeginFrameMessage();
  net.client.SendFrame(3);  // stamped 3 + the delay of 2
  a.Send(platform::kNetServerPlayer, ClientFrame(5, {WalkCommand(1)}));
  net.host.Receive();
  const Bytes expected =
      FrameOf(5, kFrameOriginHost,
              {FrameOf(5, NestedOriginOfArmy(0, true), {}), FrameOf(5, NestedOriginOfArmy(1), {WalkCommand(1)})});
  EXPECT_EQ(a.ReceiveAll(), std::vector<Bytes>{expected});
}

bool HasLeaveOrder(const std::vector<Bytes>& messages) {
  for (const Bytes& message : messages)
    if (message.size() >= 12 && MessageWord(message.data(), 1) == MSG_LEAVE_CHANNEL) return true;
  return false;
}

// The eighth refusal in a row of client A's frame 5 (slot 0): A is dropped and told to leave,
// and B's frame 5 alone makes the host frame.
void ExpectTheLastRefusalDrops(NetMachine& net, RawPeer& a, const Bytes& refused, RawPeer& b) {
  a.Send(platform::kNetServerPlayer, refused);
  net.host.Receive();
  EXPECT_EQ(net.host.clients[0], 0u);
  EXPECT_TRUE(HasLeaveOrder(a.ReceiveAll()));
  b.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  EXPECT_EQ(b.ReceivedFrames(), std::vector<int>{5});
}

// The same malformed bytes again and again (sent anew at each request): after eight refusals in
// a row the host drops their sender, tells it to leave and goes on with the others.
TEST_F(HostTest, AClientWhoseFramesKeepFailingTheCheckIsDropped) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  Bytes spoilt = ClientFrame(5, {WalkCommand(1)});
  SetMessageWord(spoilt.data() + kFrameHeaderBytes, 2, 0x7fffffff);
  for (int i = 0; i < 7; ++i) a.Send(platform::kNetServerPlayer, spoilt);
  net.host.Receive();
  EXPECT_EQ(net.host.clients[0], a.player);
  EXPECT_FALSE(HasLeaveOrder(a.ReceiveAll()));
  ExpectTheLastRefusalDrops(net, a, spoilt, b);
  net.host.RefreshClients();
  EXPECT_EQ(net.host.SlotOf(a.player), -1) << "a dropped player is seated again";
}

// A keep-alive time of two seconds for the tests of silence, the one before restored at the end.
class ShortKeepAlive {
 public:
  ShortKeepAlive() : saved_(g_netKeepAlive) { g_netKeepAlive = 2000; }
  ~ShortKeepAlive() { g_netKeepAlive = saved_; }

 private:
  int saved_;
};

// A client whose machine still answers but whose game sends nothing holds the battle back for
// three keep-alive times at most; a good frame in between starts its time again. Its later
// frames do not (the frame it left out lost below the game, or sent under a forged sender and
// refused by the transport): it is dropped at the same time.
class HostSilenceTest : public HostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostSilenceTest, AClientMissingAFrameForThreeKeepAliveTimesIsDropped) {
  const bool laterFramesCome = GetParam();
  ShortKeepAlive keepAlive;
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  a.Send(platform::kNetServerPlayer, ClientFrame(5));
  b.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  b.Send(platform::kNetServerPlayer, ClientFrame(6));
  net.host.BeginWait(6);
  for (int waited = 0, later = 7; waited < 5500; waited += 500) {
    if (laterFramesCome) a.Send(platform::kNetServerPlayer, ClientFrame(later++));
    clock.Advance(500);
    net.host.WaitStep(false);
  }
  EXPECT_EQ(net.host.clients[0], a.player);
  clock.Advance(500);
  net.host.WaitStep(false);
  EXPECT_EQ(net.host.clients[0], 0u);
  EXPECT_TRUE(HasLeaveOrder(a.ReceiveAll()));
  EXPECT_EQ(net.host.nextHostFrame, 7) << "the frame that waited for it went out";
}

INSTANTIATE_TEST_SUITE_P(SilentOrRunningAhead, HostSilenceTest, ::testing::Bool());

// While the host waits for a silent client (one that never sends its first frame, or one that
// falls silent later), another client whose frames are all here holds nothing back: its time
// starts when the battle comes to wait for it. The silent one is dropped alone; the other's
// next frame, late (lost on the way and sent again), may then take as long as any client's
// (before, its time ran on through the wait, and it was dropped at the first look after).
class HostWaitTest : public HostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostWaitTest, AClientKeepsItsPlaceWhileTheHostWaitsForAnother) {
  const bool silentFromTheStart = GetParam();
  ShortKeepAlive keepAlive;
  RawPeer& a = Join("A");
  RawPeer& silent = Join("B");
  net.host.SetNextFrame(5);
  if (!silentFromTheStart) {
    for (RawPeer* peer : {&a, &silent}) peer->Send(platform::kNetServerPlayer, ClientFrame(5));
    net.host.Receive();
  }
  for (int frame : {6, 7}) a.Send(platform::kNetServerPlayer, ClientFrame(frame));
  if (silentFromTheStart) a.Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.BeginWait(silentFromTheStart ? 5 : 6);
  const uint32_t patience = HostPatienceMs(silentFromTheStart);
  for (uint32_t waited = 0; waited < patience + 500 && net.host.clients[1]; waited += 500) {
    clock.Advance(500);
    net.host.WaitStep(false);
  }
  EXPECT_EQ(net.host.clients[1], 0u) << "the silent client was never dropped";
  ASSERT_EQ(net.host.clients[0], a.player) << "dropped with the silent one";
  EXPECT_EQ(net.host.nextHostFrame, 8);

  net.host.BeginWait(8);
  for (uint32_t waited = 0; waited + 500 < HostPatienceMs(false); waited += 500) {
    clock.Advance(500);
    net.host.WaitStep(false);
    ASSERT_EQ(net.host.clients[0], a.player) << "dropped " << waited + 500 << " ms into the wait for it";
  }
  a.ReceiveAll();
  a.Send(platform::kNetServerPlayer, ClientFrame(8));
  net.host.WaitStep(false);
  EXPECT_EQ(a.ReceivedFrames(), std::vector<int>{8});
}

INSTANTIATE_TEST_SUITE_P(SilentFromTheStartOrLater, HostWaitTest, ::testing::Bool());

// Under loss a client's frames come with gaps that its resends fill one after another, while a
// later frame is already missing again: each fill of the frame the battle waits for is a frame
// heard, and the client plays on however long that lasts.
TEST_F(HostTest, AClientWhoseGapsAreFilledInTurnIsNeverDropped) {
  ShortKeepAlive keepAlive;
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  for (RawPeer* peer : {&a, &b}) peer->Send(platform::kNetServerPlayer, ClientFrame(5));
  net.host.Receive();
  // A's frames arrive 7, 9, 6, 11, 8, 13, 10, ...: after the first two, each step fills the
  // oldest gap and opens a new one.
  a.Send(platform::kNetServerPlayer, ClientFrame(7));
  net.host.Receive();
  for (int step = 0, gap = 6; step < 24; ++step, gap += 2) {
    a.Send(platform::kNetServerPlayer, ClientFrame(gap + 3));
    for (int frame : {gap, gap + 1}) b.Send(platform::kNetServerPlayer, ClientFrame(frame));
    net.host.Receive();
    a.Send(platform::kNetServerPlayer, ClientFrame(gap));
    net.host.Receive();
    net.host.BeginWait(net.host.nextHostFrame);  // the frame A left out
    clock.Advance(500);
    net.host.WaitStep(false);
    ASSERT_EQ(net.host.clients[0], a.player) << "dropped at step " << step;
  }
  EXPECT_GE(net.host.nextHostFrame, 6 + 2 * 24);
}

// A frame cut eight bytes short of its length word fails below the frame check, yet it is the
// client's message for the frame the battle waits for: it counts as a refusal, and frames the
// client sends after it neither reset the count nor let the host drop the client for silence
// alone. The others play on; and with no client left the host's loop of ready frames ends.
TEST_F(HostTest, AClientWhoseAwaitedFrameIsCutShortIsDroppedWhateverFollows) {
  RawPeer& a = Join("A");
  RawPeer& b = Join("B");
  net.host.SetNextFrame(5);
  Bytes cut = ClientFrame(5, {WalkCommand(1)});
  cut.resize(cut.size() - 8);
  for (int i = 0; i < 7; ++i) {  // one refusal short of the limit
    a.Send(platform::kNetServerPlayer, cut);
    if (i < 3) a.Send(platform::kNetServerPlayer, ClientFrame(6 + i));
  }
  net.host.Receive();
  EXPECT_EQ(net.host.clients[0], a.player);
  ExpectTheLastRefusalDrops(net, a, cut, b);

  // The last client goes the same way: nothing is left to join, and Receive returns.
  net.host.SetNextFrame(6);
  for (int i = 0; i < 8; ++i) b.Send(platform::kNetServerPlayer, FrameOf(6, kFrameOriginClient, {Bytes(12, 0)}));
  net.host.Receive();
  EXPECT_EQ(net.host.clients[1], 0u);
  EXPECT_EQ(net.host.nextHostFrame, 6);
  EXPECT_FALSE(net.host.SendFrame(6));
}

// The machine of army 1 takes over from a host (army 0) that left; A (army 2) and B (army 3)
// survive. A ran frame 10, which the new host never had, and offers it as it ran it. What goes
// out is a frame each part of which could have come from the machine it names: never a part
// that names no army, two of one army, the departed host's mark on a survivor's army, a clock
// that host could not have sent, or a survivor's part that survivor did not send. B's own part
// is vouched for by B's own message of the frame, or by B's own offer of the same run frame.
class TakeOverTest : public HostTest {
 protected:
  // `named`: the start message's names match the players here (the game's case); otherwise
  // the new host can name no army, and the departed host had named none either.
  explicit TakeOverTest(bool named = true) : named_(named) {}

  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(net.client.CreatePlayer("H"));
    a = &Join("A");
    b = &Join("B");
    net.host.SetClients({"H", "A", "B"});
    const std::string names[kMaxClients] = {"Gone", "H", "A", "B"}, unknown[kMaxClients] = {"Gone"};
    net.host.SetArmiesByName(named_ ? names : unknown);
    net.host.SetNextFrame(10);
    net.client.framesRun = net.client.framesQueued = 8;
    net.client.clockSetAt = platform::TickCount();
    net.client.BeginFrameMessage();
    net.client.SendFrame(8);  // stamped 8 + the delay of 2
    const CNetMessageQueue::Entry* sent = net.client.outQueue.FindFrame(10);
    ownPart = Bytes(sent->buffer, sent->buffer + sent->used);
    SetMessageWord(ownPart.data(), 4, named_ ? NestedOriginOfArmy(1) : 0);
    sink.battleClock = 50;
    clock.Advance(4000);  // the keep-alive time that told the survivors their host was gone
    net.host.TakeOverFromClient();
    a->ReceiveAll();
    b->ReceiveAll();
  }

  static Bytes Counter(int32_t value) { return ToBytes(MakeCounterMessage(value + 1)); }
  static Bytes Part(int army, const std::vector<Bytes>& commands, bool hosts = false) {
    return FrameOf(10, NestedOriginOfArmy(army, hosts), commands);
  }
  Bytes DepartedHost(const std::vector<Bytes>& commands = {Counter(49)}) { return Part(0, commands, true); }
  Bytes Offer(const std::vector<Bytes>& parts) { return FrameOf(10, kFrameOriginHost, parts); }

  // What A received: the frame that went out, if any.
  std::vector<Bytes> Sent() { return a->ReceiveAll(); }

  // A offers a run frame of these parts for frame 10: it goes out, or nothing does.
  struct OfferCase {
    const char* what;
    std::vector<Bytes> parts;
    bool sent;
  };
  void ExpectOffers(const std::vector<OfferCase>& cases) {
    for (const OfferCase& c : cases) {
      SCOPED_TRACE(c.what);
      const Bytes offer = Offer(c.parts);
      a->Send(platform::kNetServerPlayer, offer);
      net.host.Receive();
      EXPECT_EQ(Sent(), c.sent ? std::vector<Bytes>{offer} : std::vector<Bytes>{});
      EXPECT_EQ(net.host.nextHostFrame, c.sent ? 11 : 10);
      EXPECT_EQ(net.host.clients[1], a->player) << "seven refusals are not yet eight";
    }
  }

  RawPeer* a = nullptr;
  RawPeer* b = nullptr;
  Bytes ownPart;

 private:
  bool named_;
};

TEST_F(TakeOverTest, ARunFrameGoesOutOnlyWhenEachPartIsTheOneItsMachineSent) {
  b->Send(platform::kNetServerPlayer, ClientFrame(10, {WalkCommand(7)}));
  net.host.Receive();
  const Bytes walkA = Part(2, {WalkCommand(2)}), walkB = Part(3, {WalkCommand(7)});
  const std::vector<OfferCase> cases = {
      {"the departed host's clock ends the battle", {DepartedHost({Counter(0)}), ownPart, walkA, walkB}, false},
      {"the departed host's clock runs back", {DepartedHost({Counter(51)}), ownPart, walkA, walkB}, false},
      {"a part naming no army", {DepartedHost(), FrameOf(10, 0, {WalkCommand(1)}), walkA, walkB}, false},
      {"the new host's part with an order it never gave",
       {DepartedHost(), Part(1, {WalkCommand(1)}), walkA, walkB},
       false},
      {"the new host's part left out", {DepartedHost(), walkA, walkB}, false},
      {"the host's mark on a survivor's army", {DepartedHost(), ownPart, Part(2, {Counter(0)}, true), walkB}, false},
      {"two parts of one army", {DepartedHost(), ownPart, walkA, Part(2, {WalkCommand(6)})}, false},
      {"B's part with an order B never gave", {DepartedHost(), ownPart, walkA, Part(3, {WalkCommand(3)})}, false},
      {"each part as its machine sent it", {DepartedHost(), ownPart, walkA, walkB}, true},
  };
  ExpectOffers(cases);
}

TEST_F(TakeOverTest, ASurvivorsPartNotHeldWaitsForItsOwnOffer) {
  const Bytes offer = Offer({DepartedHost(), ownPart, Part(2, {}), Part(3, {WalkCommand(7)})});
  a->Send(platform::kNetServerPlayer, offer);
  net.host.Receive();
  EXPECT_TRUE(Sent().empty()) << "B's part went out with nobody vouching for it";
  b->Send(platform::kNetServerPlayer, offer);
  net.host.Receive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{offer});
}

// A timed battle without a clock's counter yet: the departed host's clock counts from the
// battle's start; in a battle without a clock it sent none.
TEST_F(TakeOverTest, InABattleWithoutAClockTheDepartedHostSentNoCounter) {
  sink.battleClock = -1;
  b->Send(platform::kNetServerPlayer, ClientFrame(10));
  net.host.Receive();
  a->Send(platform::kNetServerPlayer, Offer({DepartedHost(), ownPart, Part(2, {}), Part(3, {})}));
  net.host.Receive();
  EXPECT_TRUE(Sent().empty());
  const Bytes plain = Offer({DepartedHost({}), ownPart, Part(2, {}), Part(3, {})});
  a->Send(platform::kNetServerPlayer, plain);
  net.host.Receive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{plain});
}

// The clock's last counter run here came at 40 s, one second ago: each counter the departed
// host sent counted on, down, from the one before, so a survivor's frame holds one from 39 to
// 36 (the seconds since and a slack of 3); never the one run here, -1 (no timer), or two.
TEST_F(TakeOverTest, TheDepartedHostsCounterIsOneOfThoseItCouldHaveSentSince) {
  sink.battleClock = 40;
  net.client.clockSetAt = platform::TickCount() - 1000;
  b->Send(platform::kNetServerPlayer, ClientFrame(10, {WalkCommand(7)}));
  net.host.Receive();
  const Bytes walkA = Part(2, {WalkCommand(2)}), walkB = Part(3, {WalkCommand(7)});
  const std::vector<std::vector<Bytes>> refused = {
      {Counter(40)}, {Counter(35)}, {Counter(-1)}, {Counter(39), Counter(37)}};
  for (const std::vector<Bytes>& counters : refused) {
    a->Send(platform::kNetServerPlayer, Offer({DepartedHost(counters), ownPart, walkA, walkB}));
    net.host.Receive();
    EXPECT_TRUE(Sent().empty()) << MessageWord(counters[0].data(), 3);
  }
  const Bytes lowest = Offer({DepartedHost({Counter(36)}), ownPart, walkA, walkB});
  a->Send(platform::kNetServerPlayer, lowest);
  net.host.Receive();
  EXPECT_EQ(Sent(), std::vector<Bytes>{lowest});
}

// The start message named none of the players here (only a bare test rig starts so): the
// departed host joined every part unnamed, and the new host checks what it still can.
class UnnamedTakeOverTest : public TakeOverTest {
 protected:
  UnnamedTakeOverTest() : TakeOverTest(false) {}
  static Bytes Unnamed(const std::vector<Bytes>& commands) { return FrameOf(10, 0, commands); }
};

// Any player's counter sets the clock in such a battle, so a survivor's frame may carry one in
// any part.
TEST_F(UnnamedTakeOverTest, ARunFrameGoesOutOnlyWithUnnamedPartsAndItsOwnMessage) {
  const Bytes hosts = Unnamed({Counter(49)}), walkA = Unnamed({WalkCommand(2)}), walkB = Unnamed({WalkCommand(7)});
  const std::vector<OfferCase> cases = {
      {"a part that names an army", {hosts, ownPart, walkA, FrameOf(10, NestedOriginOfArmy(0, true), {})}, false},
      {"more parts than players", {hosts, ownPart, walkA, walkB, Unnamed({})}, false},
      {"the new host's part with an order it never gave", {hosts, Unnamed({WalkCommand(1)}), walkA, walkB}, false},
      {"the new host's part left out", {hosts, walkA, walkB}, false},
      {"each part unnamed, its own as it sent it", {hosts, ownPart, Unnamed({Counter(48)}), walkB}, true},
  };
  ExpectOffers(cases);
}

}  // namespace
}  // namespace net_test
