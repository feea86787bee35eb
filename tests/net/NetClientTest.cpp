// The client's side of the frame protocol, with a raw host on a loopback: the first frames,
// gaps, host frames from the host only, validation, playback, set-up messages, commands that
// wait for room, the clock, chat, and what each command does.
#include <gtest/gtest.h>

#include <thread>

#include "NetProtocolSupport.h"
#include "NetRig.h"
#include "core/Options.h"
#include "core/RecordLog.h"
#include "net/NetLog.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "support/TestSupport.h"

namespace net_test {
namespace {

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto hostSession = network.Connect();
    ASSERT_EQ(hostSession->CreateSession("client test", 4, platform::kSessionMigrateHost), platform::kNetOk);
    host = std::make_unique<RawPeer>(std::move(hostSession), "", true);
    JoinBeforeTheClient();
    net.session.Attach(network.Connect(), false);
    net.session.messageDelay = 2;
    net.session.sessionName = "client test";
    ASSERT_TRUE(net.session.JoinGame());
    net.Reset();
    ASSERT_TRUE(net.client.CreatePlayer("C"));
    net.session.phase = kNetPhaseBattle;
    host->ReceiveAll();
  }

  void StartAt(int frame) {
    net.client.framesRun = net.client.framesQueued = frame;
    net.client.BeginFrameMessage();
  }

  RawPeer Stranger(const char* name) {
    auto session = network.Connect();
    std::vector<platform::NetSessionDesc> sessions;
    session->EnumSessions(sessions);
    session->JoinSession(sessions.at(0).instance);
    return RawPeer(std::move(session), name);
  }
  // Machines that join the session before this client's.
  virtual void JoinBeforeTheClient() {}

  platform::ManualClock clock{1000};
  platform::LoopbackNetwork network;
  std::unique_ptr<RawPeer> host;
  NetMachine net;
  RecordingSink sink;
  NetHooksScope hooks{sink.Hooks()};
  testing_support::BoxRecorder boxes;
  testing_support::ExitTrap exitTrap;
};

TEST_F(ClientTest, WithDelayTwoTheFirstTwoFramesRunWithoutMessages) {
  StartAt(2);
  net.client.SendFrame(0);
  EXPECT_EQ(host->ReceivedFrames(), std::vector<int>{2});
  EXPECT_TRUE(net.client.RunFrame(0, false));
  net.client.SendFrame(1);
  EXPECT_EQ(host->ReceivedFrames(), std::vector<int>{3});
  EXPECT_TRUE(net.client.RunFrame(1, false));
  EXPECT_EQ(net.client.framesRun, 2);
  EXPECT_TRUE(sink.Take().empty());
}

TEST_F(ClientTest, AFrameBeforeItsPredecessorLeavesAGapAndAsksForIt) {
  StartAt(6);
  host->Send(net.client.ownPlayer, HostFrame(7, {{WalkCommand(7)}}));
  net.client.Receive();
  std::vector<Bytes> requests = host->ReceiveAll();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(MessageWord(requests[0].data(), 1), MSG_RESEND_REQUEST);
  EXPECT_EQ(MessageWord(requests[0].data(), 3), 6);
  host->Send(net.client.ownPlayer, HostFrame(6, {{WalkCommand(6)}}));
  EXPECT_TRUE(net.client.RunFrame(6, true));
  EXPECT_TRUE(net.client.RunFrame(7, true));
  EXPECT_EQ(sink.Take(), (std::vector<std::string>{"clear 6", "follow 6 -1", "walk 6 1 2 3", "clear 7", "follow 7 -1",
                                                   "walk 7 1 2 3"}));
}

TEST_F(ClientTest, AWaitingClientAsksForItsFrameEveryHalfSecond) {
  StartAt(4);
  net.client.BeginRun(4);
  EXPECT_EQ(net.client.RunStep(true), NetWait::kPending);
  clock.Advance(500);
  EXPECT_EQ(net.client.RunStep(true), NetWait::kPending);
  clock.Advance(500);
  EXPECT_EQ(net.client.RunStep(true), NetWait::kPending);
  std::vector<Bytes> requests = host->ReceiveAll();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(MessageWord(requests[1].data(), 3), 4);
  host->Send(net.client.ownPlayer, HostFrame(4, {{}}));
  EXPECT_EQ(net.client.RunStep(true), NetWait::kDone);
}

// Waits this long on the clock, a step a half second, for the frame begun; answers the last step.
NetWait WaitFor(CNetClient& client, platform::ManualClock& clock, uint32_t ms) {
  NetWait step = client.RunStep(true);
  for (uint32_t waited = 0; waited < ms && step == NetWait::kPending; waited += 500) {
    clock.Advance(500);
    step = client.RunStep(true);
  }
  return step;
}

// The host waits half a minute for a machine that never begins before it sends this machine's
// first frame, and that frame is lost on the way while the next one comes: the host is there,
// and the wait for the frame lost (asked for again every half second) counts from the frame
// that came. Nothing new from the host for the stall limit then ends the battle with the word
// that the others are lost. (Before, the first host frame that came cut the limit from a minute
// to its later length, counted from the wait's start: the battle ended at once.)
TEST_F(ClientTest, ANewHostFrameStartsTheStallLimitAgain) {
  StartAt(2);
  net.client.BeginRun(2);
  EXPECT_EQ(WaitFor(net.client, clock, HostPatienceMs(true)), NetWait::kPending);
  host->Send(net.client.ownPlayer, HostFrame(3, {{}}));
  EXPECT_EQ(WaitFor(net.client, clock, ClientPatienceMs(false) - 500), NetWait::kPending);
  host->Send(net.client.ownPlayer, HostFrame(2, {{}}));
  EXPECT_EQ(net.client.RunStep(true), NetWait::kDone);
  net.client.BeginRun(3);
  EXPECT_EQ(net.client.RunStep(true), NetWait::kDone);
  EXPECT_EQ(boxes.Count(), 0u);

  net.client.BeginRun(4);
  EXPECT_EQ(WaitFor(net.client, clock, ClientPatienceMs(false) - 500), NetWait::kPending);
  EXPECT_EQ(WaitFor(net.client, clock, 500), NetWait::kFailed);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes().back().text, "lost the connection to the other players");
}

// The host leaves in the battle and another machine takes over (its server player comes): the
// wait for the frame awaited counts from the take-over, the new host having its patience with
// the survivors to spend first. (Before, the time the departure took to be noticed, a keep-alive
// time, was gone from the wait.)
TEST_F(ClientTest, ANewHostStartsTheStallLimitAgain) {
  StartAt(2);
  host->Send(net.client.ownPlayer, HostFrame(2, {{}}));
  net.client.BeginRun(2);
  ASSERT_EQ(net.client.RunStep(true), NetWait::kDone);
  net.client.BeginRun(3);
  EXPECT_EQ(WaitFor(net.client, clock, 10000), NetWait::kPending);
  for (const platform::NetSystemKind kind :
       {platform::NetSystemKind::kDestroyPlayer, platform::NetSystemKind::kCreatePlayer}) {
    platform::NetSystemMessage message;
    message.kind = kind;
    message.player = platform::kNetServerPlayer;
    message.isPlayer = true;
    net.client.HandleSystemMessage(message);
  }
  EXPECT_EQ(WaitFor(net.client, clock, ClientPatienceMs(false) - 500), NetWait::kPending);
  EXPECT_EQ(WaitFor(net.client, clock, 500), NetWait::kFailed);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ClientTest, WaitsEndWithTheStartMessageOrWhenTheApplicationQuits) {
  Bytes settings(kGameSettingsBytes, 0), slot(kPlayerSlotBytes, 0);
  const uint8_t* slots[4] = {slot.data(), slot.data(), slot.data(), slot.data()};
  const uint8_t items[21] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 1, 0};
  host->Send(net.client.ownPlayer, MakeInitialiseMessage(settings.data(), slots, items, setup), true);
  EXPECT_TRUE(net.client.WaitForStart());

  StartAt(4);
  platform::PostQuitMessage(0);
  EXPECT_FALSE(net.client.RunFrame(4, true));
  platform::ClearMessageQueue();
}

TEST_F(ClientTest, HostFramesComeFromTheHostOnly) {
  StartAt(6);
  RawPeer stranger = Stranger("S");
  stranger.Send(net.client.ownPlayer, HostFrame(6, {{WalkCommand(1)}}));
  uint8_t request[kResendRequestBytes];
  WriteResendRequest(request, 8);
  stranger.Send(net.client.ownPlayer, Bytes(request, request + sizeof request));
  net.client.Receive();
  EXPECT_EQ(net.client.frameQueue.count, 0);
  EXPECT_TRUE(stranger.ReceiveAll().empty());
  // Malformed host frames are dropped as lost.
  host->Send(net.client.ownPlayer, FrameOf(6, kFrameOriginHost, {WalkCommand(1)}));
  host->Send(net.client.ownPlayer, ClientFrame(6));
  net.client.Receive();
  EXPECT_EQ(net.client.frameQueue.count, 0);
}

TEST_F(ClientTest, AValidationRecordOutsideTheRingIsOnlyLogged) {
  StartAt(6);
  host->Send(net.client.ownPlayer, HostFrame(6, {{ToBytes(MakeValidateMessage(1, 2, 3))}}));
  EXPECT_TRUE(net.client.RunFrame(6, true));
  EXPECT_FALSE(net.client.Failed());
  EXPECT_EQ(net.client.validationsAgreed, 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ClientTest, ADivergenceEndsTheBattleNotTheProcess) {
  testing_support::TempDir dir(true);
  const int savedRandomLog = g_netRandomLog, savedEffectsLog = g_netEffectsLog;
  g_netRandomLog = g_netEffectsLog = 1;
  struct Case {
    CommandMessage theirs;
    const char* text;
  };
  const Case cases[] = {
      {MakeValidateMessage(99, 5, 6), "message validation: random numbers out of synch"},
      {MakeValidateMessage(4, 9, 6), "message validation: number of active creatures out of synch"},
      {MakeValidateMessage(4, 5, 9), "message validation: number of active effects out of synch"},
  };
  for (const Case& c : cases) {
    net.Reset();
    ASSERT_TRUE(net.client.CreatePlayer("C"));
    StartAt(6);
    net.client.AddValidateMessage(MakeValidateMessage(4, 5, 6), 4);  // runs in frame 6
    host->Send(net.client.ownPlayer,
               HostFrame(6, {{ToBytes(MakeValidateMessage(4, 5, 6))}, {ToBytes(c.theirs), WalkCommand(1)}}));
    EXPECT_FALSE(net.client.RunFrame(6, true)) << c.text;
    EXPECT_TRUE(net.client.Failed());
    EXPECT_EQ(net.client.validationsAgreed, 1);
    std::vector<std::string> calls = sink.Take();
    EXPECT_EQ(calls.back(), std::string("end ") + c.text);
    const bool effectLog = std::count(calls.begin(), calls.end(), "effect log fx_log.txt") == 1;
    EXPECT_EQ(effectLog, &c == &cases[2]);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "walk 1 1 2 3"), 0) << "nothing after the record runs";
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, c.text);
    EXPECT_EQ(boxes.Boxes().back().caption, "CRITICAL NETWORK ERROR");
    EXPECT_FALSE(net.client.RunFrame(7, true));
  }
  EXPECT_TRUE(platform::FileExists("rand_log.txt"));
  g_netRandomLog = savedRandomLog;
  g_netEffectsLog = savedEffectsLog;
}

// A player whose link fell silent, leaving this machine alone, ends a battle under way with the
// word that the others are lost; once this machine's own battle is over (a host serving the
// others to the end, a guest that quit and whose goodbye was lost on the way) it ends nothing
// and says nothing.
TEST_F(ClientTest, APlayerLostAfterThisMachinesBattleEndedIsNoWord) {
  const platform::NetPlayerId own = net.client.ownPlayer;
  for (const bool over : {false, true}) {
    net.client.Reset();
    net.client.ownPlayer = own;
    StartAt(6);
    if (over) net.client.MarkBattleOver();
    platform::NetSystemMessage gone;
    gone.kind = platform::NetSystemKind::kDestroyPlayer;
    gone.player = net.client.ownPlayer + 1;
    gone.lost = true;
    const size_t boxesBefore = boxes.Count();
    net.client.HandleSystemMessage(gone);
    EXPECT_EQ(net.client.Failed(), !over) << over;
    ASSERT_EQ(boxes.Count(), boxesBefore + (over ? 0 : 1)) << over;
    if (!over) EXPECT_EQ(boxes.Boxes().back().text, "lost the connection to the other players");
  }
}

// A player lost after the start message and before the battle is remembered (the load screen
// plays no battle it leaves this machine alone in) and ends nothing yet; one lost before the
// start message was no player of a battle, and one who left on purpose is no loss.
TEST_F(ClientTest, APlayerLostBeforeTheBattleIsRememberedFromTheStartMessageOn) {
  struct Case {
    bool started, lost, remembered;
  };
  const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
  const platform::NetPlayerId own = net.client.ownPlayer;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.started ? "started" : "not started") + (c.lost ? ", lost" : ", left"));
    net.client.Reset();
    net.client.ownPlayer = own;
    net.session.phase = kNetPhaseSetup;
    net.client.initialised = c.started ? 1 : 0;
    platform::NetSystemMessage gone;
    gone.kind = platform::NetSystemKind::kDestroyPlayer;
    gone.player = own + 1;
    gone.lost = c.lost;
    const size_t boxesBefore = boxes.Count();
    net.client.HandleSystemMessage(gone);
    EXPECT_EQ(net.client.LastWentSilent(), c.remembered);
    EXPECT_FALSE(net.client.Failed());
    EXPECT_EQ(boxes.Count(), boxesBefore);
  }
}

TEST_F(ClientTest, PlaybackBehindTheBattleEndsItWithItsBox) {
  testing_support::TempDir dir(true);
  CRecordLog log;
  ASSERT_TRUE(log.OpenForWrite("event.log", 0));
  const Bytes recorded = HostFrame(3, {{WalkCommand(2)}});
  log.WriteRecord(recorded.data(), static_cast<uint32_t>(recorded.size()));
  log.Close();
  ASSERT_TRUE(log.OpenForRead("event.log", 0));
  sink.record = &log;
  StartAt(5);
  EXPECT_FALSE(net.client.RunFrame(5, true));
  EXPECT_TRUE(net.client.Failed());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Battle event playback out of synch");
  EXPECT_EQ(sink.Take().back(), "end Battle event playback out of synch");
  sink.record = nullptr;
}

// A recording played back that no longer draws as it did (another map seed, changed data) is
// a fault of the playback, not of the network its frame never crossed; the same disagreement
// in a frame from the host is the network's (above).
TEST_F(ClientTest, APlaybackThatDriftsFromItsRecordIsAGeneralError) {
  testing_support::TempDir dir(true);
  CRecordLog log;
  ASSERT_TRUE(log.OpenForWrite("event.log", 0));
  const Bytes recorded = HostFrame(6, {{ToBytes(MakeValidateMessage(99, 5, 6))}});
  log.WriteRecord(recorded.data(), static_cast<uint32_t>(recorded.size()));
  log.Close();
  ASSERT_TRUE(log.OpenForRead("event.log", 0));
  sink.record = &log;
  StartAt(6);
  net.client.AddValidateMessage(MakeValidateMessage(4, 5, 6), 4);  // runs in frame 6
  EXPECT_FALSE(net.client.RunFrame(6, true));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "message validation: random numbers out of synch");
  EXPECT_EQ(boxes.Boxes()[0].caption, "GENERAL ERROR");
  sink.record = nullptr;
}

// The start message names the players in client order; each list counts once, only from the
// player it is for, and one that overtook the start message on its way counts once it is there,
// however many lists another player sent before it: on the direct road (the session still in
// phase 1) and on the lobby's (in the set-up phase from the moment it was joined).
class ClientSpellListTest : public ClientTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(BothRoads, ClientSpellListTest, ::testing::Values(kNetPhaseDirectSetup, kNetPhaseSetup));

TEST_P(ClientSpellListTest, SpellListsCountOncePerPlayerAndOnlyFromTheirOwnSender) {
  struct StartingSink : RecordingSink {
    CNetSession* session = nullptr;
    void Initialise(const InitialiseView& message) override {
      RecordingSink::Initialise(message);
      session->phase = kNetPhaseSetup;
    }
  } starting;
  starting.session = &net.session;
  NetHooksScope scope{starting.Hooks()};
  RawPeer other = Stranger("O");
  RawPeer third = Stranger("T");
  const uint8_t spells[2] = {4, 9};
  net.session.phase = GetParam();
  for (int i = 0; i < 6; ++i) third.Send(net.client.ownPlayer, MakeWizardSpellsMessage(0, nullptr, 0), true);
  other.Send(net.client.ownPlayer, MakeWizardSpellsMessage(1, spells, 2), true);
  net.client.Receive();
  EXPECT_TRUE(starting.Take().empty());

  Bytes settings(kGameSettingsBytes, 0);
  CPlayerSlot places[4];
  const char* names[4] = {"C", "O", "No Player", "T"};
  Bytes slotBytes[4];
  const uint8_t* slots[4];
  for (int i = 0; i < 4; ++i) {
    places[i].Reset();
    places[i].SetName(names[i]);
    if (i != 2) places[i].colour = places[i].portrait = places[i].handicap = i;
    slotBytes[i].resize(kPlayerSlotBytes);
    WritePlayerSlot(places[i], slotBytes[i].data());
    slots[i] = slotBytes[i].data();
  }
  const uint8_t items[21] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 3, 0};
  host->Send(net.client.ownPlayer, MakeInitialiseMessage(settings.data(), slots, items, setup), true);
  net.client.Receive();
  EXPECT_EQ(starting.Take(), (std::vector<std::string>{"initialise 3 0", "spells 1 2"}));

  other.Send(net.client.ownPlayer, MakeWizardSpellsMessage(1, spells, 1), true);   // a second list
  other.Send(net.client.ownPlayer, MakeWizardSpellsMessage(2, spells, 1), true);   // T's
  third.Send(net.client.ownPlayer, MakeWizardSpellsMessage(0, nullptr, 0), true);  // this machine's
  third.Send(net.client.ownPlayer, MakeWizardSpellsMessage(2, nullptr, 0), true);
  net.client.Receive();
  EXPECT_EQ(starting.Take(), std::vector<std::string>{"spells 2 0"});
}

// The own spell list reaches a player heard of only after it went out: while the battle loads,
// and once it runs too (on a lossy network another machine's arrival can come after the start
// message, and this machine's load did not wait for a player it did not know, while that
// player's load waits for this list).
TEST_F(ClientTest, TheOwnSpellListGoesAgainToAPlayerWhoJoinsLater) {
  net.session.phase = kNetPhaseSetup;
  RawPeer early = Stranger("E");
  net.client.Receive();
  const uint8_t spells[2] = {4, 9};
  const Bytes list = MakeWizardSpellsMessage(1, spells, 2);
  ASSERT_TRUE(net.client.SendSpellList(list.data(), list.size()));
  EXPECT_EQ(early.ReceiveAll(), std::vector<Bytes>{list});

  RawPeer late = Stranger("L");
  net.client.Receive();  // hears of the newcomer
  EXPECT_EQ(late.ReceiveAll(), std::vector<Bytes>{list});
  EXPECT_TRUE(early.ReceiveAll().empty()) << "the others had it";

  net.session.phase = kNetPhaseBattle;
  RawPeer afterStart = Stranger("A");
  net.client.Receive();
  EXPECT_EQ(afterStart.ReceiveAll(), std::vector<Bytes>{list});
}

TEST_F(ClientTest, SetUpMessagesFromTheHostInPhaseOne) {
  net.session.phase = kNetPhaseDirectSetup;
  Bytes settings(kGameSettingsBytes, 0);
  SetMessageWord(settings.data(), 0, 3);
  Bytes slot(kPlayerSlotBytes, 0);
  std::snprintf(reinterpret_cast<char*>(slot.data()), 31, "Ann");
  host->Send(net.client.ownPlayer, MakeGameSetupMessage(settings.data()), true);
  host->Send(net.client.ownPlayer, MakeWizardSetupMessage(slot.data(), 2), true);
  host->Send(net.client.ownPlayer, MakeSlotMessage(MSG_INIT_SET_SLOT, 1), true);
  SetMessageWord(settings.data(), 3, 30);  // 30 magic items: refused
  host->Send(net.client.ownPlayer, MakeGameSetupMessage(settings.data()), true);
  net.client.Receive();
  EXPECT_EQ(sink.Take(), (std::vector<std::string>{"settings 3", "slot 2 Ann", "set slot 1"}));

  const uint8_t* slots[4] = {slot.data(), slot.data(), slot.data(), slot.data()};
  const uint8_t items[21] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 2, 1};
  host->Send(net.client.ownPlayer, MakeInitialiseMessage(settings.data(), slots, items, setup), true);
  net.client.Receive();
  EXPECT_FALSE(net.client.initialised);  // its settings hold 30 magic items
  SetMessageWord(settings.data(), 3, 2);
  host->Send(net.client.ownPlayer, MakeInitialiseMessage(settings.data(), slots, items, setup), true);
  net.client.Receive();
  EXPECT_TRUE(net.client.initialised);
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"initialise 2 1"});
}

// The host turns this player away (the leave order) and its start message, sent to the players
// it seated, was on its way before the host knew: the player is removed from the set-up and
// takes no start message after the order; joined afresh, it takes the next game's.
TEST_F(ClientTest, AGuestToldToLeaveTakesNoLaterStartMessage) {
  net.session.phase = kNetPhaseDirectSetup;
  Bytes settings(kGameSettingsBytes, 0);
  Bytes slot(kPlayerSlotBytes, 0);
  std::snprintf(reinterpret_cast<char*>(slot.data()), 31, "C");
  const uint8_t* slots[4] = {slot.data(), slot.data(), slot.data(), slot.data()};
  const uint8_t items[21] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 2, 1};
  const NetBytes start = MakeInitialiseMessage(settings.data(), slots, items, setup);
  host->Send(net.client.ownPlayer, MakeLeaveOrder(), true);
  host->Send(net.client.ownPlayer, start, true);
  net.client.Receive();
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"self removed"});
  EXPECT_FALSE(net.client.initialised);
  EXPECT_FALSE(net.client.DroppedBeforeTheBattle());

  net.Reset();
  ASSERT_TRUE(net.client.CreatePlayer("C"));
  net.session.phase = kNetPhaseDirectSetup;
  host->Send(net.client.ownPlayer, start, true);
  net.client.Receive();
  EXPECT_TRUE(net.client.initialised);
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"initialise 2 1"});
}

// The own spell list goes to the players the start message named, never to a player of the
// session that has no place in the battle: not when it is sent, nor when such a player comes.
TEST_F(ClientTest, TheOwnSpellListGoesToTheBattlesPlayersOnly) {
  net.session.phase = kNetPhaseDirectSetup;
  RawPeer seated = Stranger("S");
  RawPeer stranger = Stranger("Z");
  net.client.Receive();
  Bytes settings(kGameSettingsBytes, 0);
  Bytes slotBytes[4];
  const uint8_t* slots[4];
  const char* names[4] = {"C", "S", "L", "No Player"};
  for (int i = 0; i < 4; ++i) {
    CPlayerSlot place;
    place.Reset();
    place.SetName(names[i]);
    slotBytes[i].resize(kPlayerSlotBytes);
    WritePlayerSlot(place, slotBytes[i].data());
    slots[i] = slotBytes[i].data();
  }
  const uint8_t items[21] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 3, 0};
  host->Send(net.client.ownPlayer, MakeInitialiseMessage(settings.data(), slots, items, setup), true);
  net.client.Receive();
  ASSERT_TRUE(net.client.initialised);
  const uint8_t spells[2] = {4, 9};
  const Bytes list = MakeWizardSpellsMessage(0, spells, 2);
  ASSERT_TRUE(net.client.SendSpellList(list.data(), list.size()));
  EXPECT_EQ(seated.ReceiveAll(), std::vector<Bytes>{list});
  EXPECT_TRUE(stranger.ReceiveAll().empty()) << "a player of no place had the list";

  RawPeer late = Stranger("L");
  RawPeer secondStranger = Stranger("Y");
  net.client.Receive();  // hears of the newcomers
  EXPECT_EQ(late.ReceiveAll(), std::vector<Bytes>{list});
  EXPECT_TRUE(secondStranger.ReceiveAll().empty()) << "a newcomer of no place had the list";
}

// The start message carries the host's delay (plus one, in the settings' first reserved word):
// a guest whose own connection choice gave another takes the host's, and its first frame is
// stamped with it. An older host's message (the word 0) leaves the guest its own; a delay
// beyond the options' limit refuses the message.
TEST_F(ClientTest, TheGuestTakesTheHostsMessageDelayFromTheStartMessage) {
  struct Case {
    int32_t word;
    bool accepted;
    int delay;
  };
  for (const Case& c : {Case{0, true, 2}, Case{6, true, 5}, Case{1, true, 0}, Case{12, false, 2}, Case{-1, false, 2}}) {
    SCOPED_TRACE(c.word);
    net.session.messageDelay = 2;
    net.client.CreateQueues();
    net.client.initialised = 0;
    net.session.phase = kNetPhaseDirectSetup;
    Bytes settings(kGameSettingsBytes, 0);
    Bytes slot(kPlayerSlotBytes, 0);
    const uint8_t* slots[4] = {slot.data(), slot.data(), slot.data(), slot.data()};
    const uint8_t items[21] = {};
    const int32_t setup[6] = {1, 0, 0, 0, 2, 1};
    NetBytes start = MakeInitialiseMessage(settings.data(), slots, items, setup);
    SetMessageWord(start.data() + kInitDelayAt, 0, c.word);
    host->Send(net.client.ownPlayer, start, true);
    net.client.Receive();
    EXPECT_EQ(net.client.initialised != 0, c.accepted);
    EXPECT_EQ(net.session.messageDelay, c.delay);
    if (!c.accepted) continue;
    EXPECT_EQ(net.client.outQueue.size, c.delay + 3);
    EXPECT_EQ(net.host.frameQueue.size, c.delay + 2);
    net.ApplyStartMarks();
    net.session.phase = kNetPhaseBattle;
    net.client.BeginFrameMessage();
    host->ReceiveAll();
    net.client.SendFrame(0);
    EXPECT_EQ(host->ReceivedFrames(), std::vector<int>{c.delay});
  }
}

TEST_F(ClientTest, CommandsThatDoNotFitWaitForTheNextFrameInOrder) {
  StartAt(2);
  for (int i = 0; i < 100; ++i) net.client.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, i, 0, 0, 0));
  net.client.AddMessage(MakeValidateMessage(0, 0, 0).bytes, 23);  // malformed: refused
  net.client.AddValidateMessage(MakeValidateMessage(1, 2, 3), 0);
  std::thread clock([this] { net.client.PostCounter(61); });
  clock.join();
  net.client.SendFrame(0);
  net.client.SendFrame(1);
  std::vector<Bytes> frames = host->ReceiveAll();
  ASSERT_EQ(frames.size(), 2u);
  // 70 walks fit beside the reserved validation record and clock message.
  const CNetFrameHeader first = ReadFrameHeader(frames[0].data());
  EXPECT_EQ(first.count, 72);
  EXPECT_EQ(first.length, 24 + 70 * 28 + 24 + 16);
  EXPECT_EQ(MessageWord(frames[0].data() + 24 + 69 * 28, 3), 69);
  EXPECT_EQ(MessageWord(frames[0].data() + 24 + 70 * 28 + 24, 3), 60);  // the counter less one
  const CNetFrameHeader second = ReadFrameHeader(frames[1].data());
  EXPECT_EQ(second.count, 30);
  EXPECT_EQ(MessageWord(frames[1].data() + 24, 3), 70);
}

TEST_F(ClientTest, ChatGoesToTheBattleOrToTheSetUpScreen) {
  RawPeer ann = Stranger("Ann");
  ann.session->SendChat(ann.player, platform::kNetAllPlayers, "hello %s");
  net.client.Receive();
  net.session.phase = kNetPhaseDirectSetup;
  ann.session->SendChat(ann.player, net.client.ownPlayer, "again");
  net.client.Receive();
  EXPECT_EQ(sink.Take(), (std::vector<std::string>{"chat line [Ann]: hello %s", "chat Ann: again"}));
  EXPECT_TRUE(net.client.SendChat("hi", "Ann"));
  EXPECT_TRUE(net.client.SendChat("hi", "nobody"));
  ann.ReceiveAll();
  EXPECT_EQ(ann.systemMessages, 1);
}

// What each command does, and what out-of-range values leave undone.
TEST_F(ClientTest, EachCommandActsOnlyOnValidValues) {
  sink.creatures = 10;
  sink.dead = {4};
  struct Case {
    Bytes command;
    std::vector<std::string> calls;
  };
  const int32_t none = -1;
  const Case cases[] = {
      {WalkCommand(3), {"clear 3", "follow 3 -1", "walk 3 1 2 3"}},
      {WalkCommand(10), {}},
      {WalkCommand(-1), {}},
      {ToBytes(MakeCellCommand(MSG_WALK_TO_CHEST, 2, 5, 6, 1)), {"clear 2", "follow 2 -1", "chest 2 5 6 1"}},
      {ToBytes(MakeCellCommand(MSG_CREATURE_ATTACK_TERRAIN, 2, 5, 6, 1)),
       {"clear 2", "follow 2 -1", "terrain 2 5 6 1"}},
      {ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 1, 2)), {"clear 1", "follow 1 -1", "attack 1 2"}},
      {ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 1, 4)), {}},  // the target is dead
      {ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 12, 2)), {}},
      {ToBytes(MakeCreatureCommand(MSG_USE_ARTIFACT, 1, 19)), {"event 1 19"}},
      {ToBytes(MakeCreatureCommand(MSG_USE_ARTIFACT, 1, 20)), {}},
      {ToBytes(MakeCreatureCommand(MSG_USE_ARTIFACT, 1, -1)), {}},
      {ToBytes(MakeCellCommand(MSG_DROP_ARTIFACT, 2, 7, 8, 9)), {"open 2 7 8 9"}},
      {ToBytes(MakeCellCommand(MSG_DROP_ARTIFACT, 50, 7, 8, 9)), {"open -1 7 8 9"}},
      {ToBytes(MakeCreatureCommand(MSG_Q_CREATURE_ATTACK, 1, 2)), {"follow 1 -1", "queued 1 3 0 0 0 2"}},
      {ToBytes(MakeCellCommand(MSG_Q_CREATURE_WALK, 1, 4, 5, 2)), {"follow 1 -1", "queued 1 2 4 5 2 -1"}},
      {ToBytes(MakeCreatureCommand(MSG_FOLLOW_CREATURE, 1, 2)), {"clear 1", "follow 1 2"}},
      {ToBytes(MakeCreatureCommand(MSG_FOLLOW_CREATURE, 1, 4)), {}},
      {ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 3, none)), {"cast 40 64 96 16 3 -1"}},
      {ToBytes(MakeCastSpellCommand(103, 64, 96, 16, 3, 5)), {"cast 103 64 96 16 3 5"}},
      {ToBytes(MakeCastSpellCommand(104, 64, 96, 16, 3, none)), {}},
      {ToBytes(MakeCastSpellCommand(255, 64, 96, 16, 3, none)), {}},
      {ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 30, none)), {}},
      {ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 3, 11)), {}},
      {ToBytes(MakeCounterMessage(60)), {"timer 59"}},
      {ToBytes(MakeWordCommand(MSG_PAUSE, 2)), {"pause 2"}},
      {ToBytes(MakeWordCommand(MSG_SPEECH_CLOSED, 7)), {"speech closed 7"}},
      {ToBytes(MakeWordCommand(MSG_CAMERA_BACK, 0)), {"camera back 0"}},
      {ToBytes(MakeWordCommand(MSG_INTERFACE_COMMAND, 12)), {"interface 12"}},
  };
  int frame = 0;
  for (const Case& c : cases) {
    const Bytes message = HostFrame(frame++, {{c.command}});
    EXPECT_TRUE(net.client.RunBattleMessage(message.data(), message.size()));
    EXPECT_EQ(sink.Take(), c.calls) << "type " << MessageWord(c.command.data(), 1);
  }
}

// A cast from a frame is its wizard's own, paid in mana, whatever mode word the sender wrote:
// the free modes (0 and 4, a script's or an effect's) and an item's (2) are not a player's.
TEST_F(ClientTest, ACastFromAFrameAlwaysPaysItsMana) {
  int frame = 0;
  for (int32_t mode : {1, 0, 2, 4, -7}) {
    Bytes cast = ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 3, -1));
    SetMessageWord(cast.data(), 3 + 9, mode);
    const Bytes message = HostFrame(frame++, {{cast}});
    EXPECT_TRUE(net.client.RunBattleMessage(message.data(), message.size()));
  }
  EXPECT_EQ(sink.castModes, (std::vector<int>{1, 1, 1, 1, 1}));
}

// The host writes each nested client frame's army (plus one) into its origin: its commands act
// on that army's creatures only; the battle's own inputs and a chest opened by nobody are
// anyone's, and a frame that names no army (recorded before) is run as it stands.
TEST_F(ClientTest, APlayersCommandsActOnItsOwnArmyOnly) {
  sink.armies = {{1, 0}, {2, 1}, {3, 1}};
  struct Case {
    int origin;
    Bytes command;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {NestedOriginOfArmy(1), WalkCommand(2), {"clear 2", "follow 2 -1", "walk 2 1 2 3"}},
      {NestedOriginOfArmy(1), WalkCommand(1), {}},
      {NestedOriginOfArmy(0), WalkCommand(1), {"clear 1", "follow 1 -1", "walk 1 1 2 3"}},
      {NestedOriginOfArmy(0),
       ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 1, 2)),
       {"clear 1", "follow 1 -1", "attack 1 2"}},
      {NestedOriginOfArmy(1), ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 1, 2)), {}},
      {NestedOriginOfArmy(1), ToBytes(MakeCreatureCommand(MSG_FOLLOW_CREATURE, 1, 3)), {}},
      {NestedOriginOfArmy(1), ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 3, 1)), {"cast 40 64 96 16 3 1"}},
      {NestedOriginOfArmy(1), ToBytes(MakeCastSpellCommand(40, 64, 96, 16, 1, 3)), {}},
      {NestedOriginOfArmy(1), ToBytes(MakeCellCommand(MSG_Q_CREATURE_WALK, 1, 4, 5, 2)), {}},
      {NestedOriginOfArmy(1), ToBytes(MakeCellCommand(MSG_DROP_ARTIFACT, 1, 7, 8, 9)), {}},
      {NestedOriginOfArmy(1), ToBytes(MakeCellCommand(MSG_DROP_ARTIFACT, 50, 7, 8, 9)), {"open -1 7 8 9"}},
      {NestedOriginOfArmy(1), ToBytes(MakeWordCommand(MSG_PAUSE, 1)), {"pause 1"}},
      {kFrameOriginClient, WalkCommand(1), {"clear 1", "follow 1 -1", "walk 1 1 2 3"}},
  };
  int frame = 0;
  for (const Case& c : cases) {
    const Bytes message = FrameOf(frame, kFrameOriginHost, {FrameOf(frame, c.origin, {c.command})});
    ++frame;
    EXPECT_TRUE(net.client.RunBattleMessage(message.data(), message.size()));
    EXPECT_EQ(sink.Take(), c.calls) << "army " << ArmyOfNestedOrigin(c.origin) << ", type "
                                    << MessageWord(c.command.data(), 1);
  }
  EXPECT_EQ(net.client.commandsRefused, 6);
}

// The battle clock is the host's: the host marks its own frame among those it joins, and a
// counter from any other player's frame is refused on every machine. A host frame that marks
// none (recorded before) sets the clock from any frame; a marked frame still orders its own
// army's creatures.
TEST_F(ClientTest, OnlyTheHostsOwnFrameSetsTheBattleClock) {
  sink.armies = {{1, 0}, {2, 1}};
  const Bytes counter = ToBytes(MakeCounterMessage(60));
  struct Case {
    int hostsOrigin;
    std::vector<Bytes> hosts, guests;  // the commands of the host's frame and of the guest's (army 1)
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {NestedOriginOfArmy(0, true), {counter}, {}, {"timer 59"}},
      {NestedOriginOfArmy(0, true), {}, {counter}, {}},
      {NestedOriginOfArmy(0, true),
       {WalkCommand(1)},
       {counter, WalkCommand(2)},
       {"clear 1", "follow 1 -1", "walk 1 1 2 3", "clear 2", "follow 2 -1", "walk 2 1 2 3"}},
      {NestedOriginOfArmy(0), {}, {counter}, {"timer 59"}},
  };
  int frame = 0;
  for (const Case& c : cases) {
    const Bytes message =
        FrameOf(frame, kFrameOriginHost,
                {FrameOf(frame, c.hostsOrigin, c.hosts), FrameOf(frame, NestedOriginOfArmy(1), c.guests)});
    ++frame;
    EXPECT_TRUE(net.client.RunBattleMessage(message.data(), message.size()));
    EXPECT_EQ(sink.Take(), c.calls) << "case " << frame - 1;
  }
  EXPECT_EQ(net.client.commandsRefused, 2);
}

// Two players besides the host's server: one goes, then the other. When the last went because
// its link fell silent, this machine is cut off once it has gone: its battle ends with the word
// that the others are lost, never going on as a battle of its own. When the last left on purpose
// (its goodbye came), this machine was with it until then, whatever went silent before it (a
// host killed): it plays on. (Before, a player lost first marked the machine cut off for the rest
// of the battle, and one that later left on purpose ended it with the word.)
TEST_F(ClientTest, AMachineLeftAloneAfterLosingAPlayerEndsItsBattle) {
  struct Case {
    bool firstLost, lastLost;
  };
  const platform::NetPlayerId own = net.client.ownPlayer;
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.firstLost) + std::to_string(c.lastLost));
    net.client.Reset();
    net.client.ownPlayer = own;
    StartAt(6);
    RawPeer first = Stranger("A"), last = Stranger("B");
    for (auto [peer, lost] :
         {std::pair<RawPeer*, bool>{&first, c.firstLost}, std::pair<RawPeer*, bool>{&last, c.lastLost}}) {
      platform::NetSystemMessage gone;
      gone.kind = platform::NetSystemKind::kDestroyPlayer;
      gone.player = peer->player;
      gone.lost = lost;
      peer->session->Leave();
      net.client.HandleSystemMessage(gone);
      EXPECT_EQ(net.client.Failed(), peer == &last && c.lastLost);
    }
    if (net.client.Failed()) EXPECT_EQ(boxes.Boxes().back().text, "lost the connection to the other players");
    net.client.Receive();
  }
}

// The host asks for a frame message again when its copy is late; under reordering the request
// can come after the frame has run here (the message came after all). The answer is this
// machine's own message of that frame, as the host asked: the frame as it ran here would be no
// client's message at all.
TEST_F(ClientTest, ALateRequestForARunFrameIsAnsweredWithTheOwnMessage) {
  StartAt(6);
  net.client.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, 1, 5, 5, 1));
  net.client.SendFrame(6);
  const std::vector<Bytes> sent = host->ReceiveAll();
  ASSERT_EQ(sent.size(), 1u);
  for (int frame = 6; frame <= 8; ++frame) {
    host->Send(net.client.ownPlayer, HostFrame(frame, {{}}));
    EXPECT_TRUE(net.client.RunFrame(frame, true));
  }
  uint8_t request[kResendRequestBytes];
  WriteResendRequest(request, 8);
  host->Send(net.client.ownPlayer, Bytes(request, request + sizeof request));
  net.client.Receive();
  EXPECT_EQ(host->ReceiveAll(), sent);
}

// The host leaves the battle; the machine that joined first hosts now. It never had the host
// frames the departed host sent this machine, run here or still waiting to run: asked for one,
// this machine sends it as it came, so that every machine runs the frame the departed host
// sent. For a frame beyond them it sends its own message.
class ClientOfADepartedHostTest : public ClientTest {
 protected:
  void JoinBeforeTheClient() override { survivor = std::make_unique<RawPeer>(Stranger("S")); }

  // What this machine answers the new host's request for the frame.
  Bytes Request(int frame) {
    uint8_t request[kResendRequestBytes];
    WriteResendRequest(request, frame);
    survivor->Send(net.client.ownPlayer, Bytes(request, request + sizeof request));
    net.client.Receive();
    std::vector<Bytes> answers = survivor->ReceiveAll();
    return answers.size() == 1 ? answers[0] : Bytes{};
  }

  std::unique_ptr<RawPeer> survivor;  // the machine that hosts once the host has left
};

TEST_F(ClientOfADepartedHostTest, ANewHostGetsTheDepartedHostsFramesAsTheyCame) {
  StartAt(6);
  for (int frame = 6; frame <= 8; ++frame) net.client.SendFrame(frame);  // stamped 8, 9 and 10
  const std::vector<Bytes> own = host->ReceiveAll();
  ASSERT_EQ(own.size(), 3u);
  const Bytes ran = HostFrame(6, {{WalkCommand(1)}}), held = HostFrame(8, {{WalkCommand(2)}});
  host->Send(net.client.ownPlayer, ran);
  host->Send(net.client.ownPlayer, HostFrame(7, {{}}));
  host->Send(net.client.ownPlayer, held);
  EXPECT_TRUE(net.client.RunFrame(6, true));
  host->session->Leave();
  net.client.Receive();
  ASSERT_EQ(survivor->session->CreateServerPlayer(), platform::kNetOk);
  survivor->player = platform::kNetServerPlayer;
  survivor->ReceiveAll();
  EXPECT_EQ(Request(6), ran);
  EXPECT_EQ(Request(8), held) << "a frame waiting to run";
  EXPECT_EQ(Request(9), own[1]);
  EXPECT_EQ(Request(10), own[2]);
  EXPECT_EQ(net.client.framesRun, 7);
}

}  // namespace
}  // namespace net_test
