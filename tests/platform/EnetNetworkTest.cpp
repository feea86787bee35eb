// The ENet backend on this machine's loopback: joins and refusals, messages whole and in order
// under injected faults, machines that fall silent, the host going, and the session list. Every
// machine listens on a port the system picks, so that runs beside each other never meet.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/EnetNetwork.h"
#include "platform/EnetWire.h"

namespace {

using platform::NetEndpoint;
using platform::NetPlayerId;
using platform::NetSystemKind;

constexpr uint32_t kKeepAliveMs = 1500;
constexpr uint32_t kPatienceMs = 15000;  // a wait gives up here: the test fails, it never hangs

uint32_t g_keepAliveMs = kKeepAliveMs;  // a test may ask for another

platform::EnetOptions LoopbackOptions(uint16_t listPort = 0, double loss = 0, uint64_t seed = 1) {
  platform::EnetOptions options;
  // Under loss a retransmission waits longer: the links are given more time before they drop.
  options.keepAliveMs = loss > 0 ? 8000 : g_keepAliveMs;
  options.bindAddress = "127.0.0.1";
  options.searchAddress = "127.0.0.1";
  options.listPort = listPort;
  options.joinTimeoutMs = 3000;
  options.impairment.loss = loss;
  options.impairment.duplicate = loss / 4;
  options.impairment.reorder = loss / 2;
  options.impairment.seed = seed;
  return options;
}

// Services machines from a thread of its own while the test thread waits in a join, as the
// other processes would (each endpoint services its links itself as well). A machine taken off
// the list falls silent, as if its process had stopped: it is frozen.
class Servicer {
 public:
  Servicer() : thread_([this] { Run(); }) {}
  ~Servicer() {
    stop_ = true;
    thread_.join();
  }
  void Add(NetEndpoint* endpoint) {
    std::lock_guard<std::mutex> lock(mutex_);
    platform::EnetFreezeForTests(*endpoint, false);
    endpoints_.push_back(endpoint);
  }
  void Silence(NetEndpoint* endpoint) {
    std::lock_guard<std::mutex> lock(mutex_);
    platform::EnetFreezeForTests(*endpoint, true);
    std::erase(endpoints_, endpoint);
  }

 private:
  void Run() {
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<platform::NetPlayerInfo> players;
        for (NetEndpoint* endpoint : endpoints_) endpoint->EnumPlayers(players);
      }
      platform::SleepMs(1);
    }
  }
  std::mutex mutex_;
  std::vector<NetEndpoint*> endpoints_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Machine {
  std::unique_ptr<NetEndpoint> endpoint;
  NetPlayerId player = 0;
};

// Asks for sessions until one is listed (each refresh returns the answers to the last query).
std::vector<platform::NetSessionDesc> ListSessions(NetEndpoint& endpoint, size_t atLeast) {
  std::vector<platform::NetSessionDesc> sessions;
  const uint32_t start = platform::TickCount();
  while (platform::TickCount() - start < kPatienceMs) {
    endpoint.EnumSessions(sessions);
    if (sessions.size() >= atLeast) break;
    platform::SleepMs(5);
  }
  return sessions;
}

class EnetNetworkTest : public ::testing::Test {
 protected:
  // The host: a session of the name, its server player and one player.
  Machine& Host(int maxPlayers = 5, double loss = 0) {
    machines_.push_back(std::make_unique<Machine>());
    Machine& host = *machines_.back();
    platform::EnetOptions options = LoopbackOptions(0, loss, 7);
    options.impairment.cutOff = hostCutOff_;
    host.endpoint = platform::CreateEnetEndpoint(options);
    EXPECT_EQ(
        host.endpoint->CreateSession("field", maxPlayers, platform::kSessionMigrateHost | platform::kSessionKeepAlive),
        platform::kNetOk);
    EXPECT_EQ(host.endpoint->CreateServerPlayer(), platform::kNetOk);
    EXPECT_EQ(host.endpoint->CreatePlayer("Host", host.player), platform::kNetOk);
    listPort_ = platform::EnetListPort(*host.endpoint);
    EXPECT_NE(listPort_, 0);
    servicer_.Add(host.endpoint.get());
    return host;
  }

  // A machine that finds the session on the list port and joins it, with no player yet and
  // frozen: it hears nothing more until the servicer takes it. `beyondLimits`: it makes players
  // however many it has, as a hostile machine would.
  platform::NetResult JoinUnheard(Machine*& out, double loss = 0, bool beyondLimits = false) {
    machines_.push_back(std::make_unique<Machine>());
    Machine& machine = *machines_.back();
    platform::EnetOptions options = LoopbackOptions(listPort_, loss, machines_.size());
    options.createPlayersBeyondLimits = beyondLimits;
    options.impairment.delayMs = joinerDelayMs_;
    options.impairment.jitterMs = joinerJitterMs_;
    machine.endpoint = platform::CreateEnetEndpoint(options);
    std::vector<platform::NetSessionDesc> sessions = ListSessions(*machine.endpoint, 1);
    if (sessions.empty()) return platform::kNetErrNoSessions;
    out = &machine;
    const platform::NetResult result = machine.endpoint->JoinSession(sessions[0].instance);
    platform::EnetFreezeForTests(*machine.endpoint, true);
    return result;
  }

  // A machine that finds the session on the list port and tries to join it.
  platform::NetResult Join(Machine*& out, const std::string& name, double loss = 0, bool beyondLimits = false) {
    Machine* joined = nullptr;
    platform::NetResult result = JoinUnheard(joined, loss, beyondLimits);
    if (result != platform::kNetOk) return result;
    Machine& machine = *joined;
    result = machine.endpoint->CreatePlayer(name, machine.player);
    servicer_.Add(machine.endpoint.get());
    out = &machine;
    return result;
  }

  // Waits until every machine lists the players given.
  void AwaitPlayers(size_t count) {
    const uint32_t start = platform::TickCount();
    for (;;) {
      bool all = true;
      for (auto& machine : machines_) {
        std::vector<platform::NetPlayerInfo> players;
        machine->endpoint->EnumPlayers(players);
        all = all && players.size() == count;
      }
      if (all) return;
      ASSERT_LT(platform::TickCount() - start, kPatienceMs) << "the players never all met";
      platform::SleepMs(2);
    }
  }

  uint16_t listPort_ = 0;
  // While set, nothing reaches the host (when the test gives one before Host()).
  std::shared_ptr<std::atomic<bool>> hostCutOff_;
  uint32_t joinerDelayMs_ = 0, joinerJitterMs_ = 0;  // what arrives at the machines that join comes late
  std::vector<std::unique_ptr<Machine>> machines_;
  Servicer servicer_;  // declared last: stopped before the machines go
};

// Takes messages for a player until the predicate has what it wants or patience runs out.
struct Inbox {
  std::vector<std::vector<uint8_t>> messages;
  std::vector<platform::NetSystemMessage> system;
};

template <typename Done>
Inbox Collect(Machine& machine, Done done) {
  Inbox inbox;
  std::vector<uint8_t> buffer(16384);
  const uint32_t start = platform::TickCount();
  while (!done(inbox) && platform::TickCount() - start < kPatienceMs) {
    platform::NetMessageInfo info;
    platform::NetResult result = machine.endpoint->Receive(machine.player, buffer.data(), buffer.size(), info);
    if (result == platform::kNetErrNoMessages) {
      platform::SleepMs(1);
      continue;
    }
    if (result != platform::kNetOk) continue;
    if (info.system)
      inbox.system.push_back(info.systemMessage);
    else
      inbox.messages.emplace_back(buffer.begin(), buffer.begin() + static_cast<long>(info.size));
  }
  // What arrived with the last message wanted comes along.
  platform::NetMessageInfo info;
  while (machine.endpoint->Receive(machine.player, buffer.data(), buffer.size(), info) == platform::kNetOk)
    if (info.system) inbox.system.push_back(info.systemMessage);
  return inbox;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return bytes;
}

TEST_F(EnetNetworkTest, MessagesOfEverySizeArriveWhole) {
  Machine& host = Host();
  Machine* client = nullptr;
  ASSERT_EQ(Join(client, "Client"), platform::kNetOk);
  AwaitPlayers(3);
  const size_t sizes[] = {16, 2048, 8216};
  for (size_t size : sizes) {
    std::vector<uint8_t> bytes = Pattern(size, static_cast<uint8_t>(size));
    ASSERT_EQ(host.endpoint->Send(host.player, client->player, false, bytes.data(), bytes.size()), platform::kNetOk);
    Inbox inbox = Collect(*client, [](const Inbox& in) { return !in.messages.empty(); });
    ASSERT_EQ(inbox.messages.size(), 1u) << size;
    EXPECT_EQ(inbox.messages[0], bytes) << size;
  }
  // To the server player from the client: it reaches the host machine's server player.
  std::vector<uint8_t> request = Pattern(16, 3);
  ASSERT_EQ(client->endpoint->Send(client->player, platform::kNetServerPlayer, true, request.data(), 16),
            platform::kNetOk);
  Machine server{std::move(host.endpoint), platform::kNetServerPlayer};
  Inbox inbox = Collect(server, [](const Inbox& in) { return !in.messages.empty(); });
  host.endpoint = std::move(server.endpoint);
  ASSERT_EQ(inbox.messages.size(), 1u);
  EXPECT_EQ(inbox.messages[0], request);
}

TEST_F(EnetNetworkTest, GuaranteedMessagesAllArriveInOrderThroughLoss) {
  Machine& host = Host(5, 0.2);
  Machine* client = nullptr;
  ASSERT_EQ(Join(client, "Client", 0.2), platform::kNetOk);
  AwaitPlayers(3);
  constexpr uint32_t kCount = 100;
  for (uint32_t i = 0; i < kCount; ++i) {
    std::vector<uint8_t> bytes = Pattern(i % 3 == 0 ? 5000 : 40, static_cast<uint8_t>(i));
    std::memcpy(bytes.data(), &i, 4);
    ASSERT_EQ(host.endpoint->Send(host.player, client->player, true, bytes.data(), bytes.size()), platform::kNetOk);
  }
  Inbox inbox = Collect(*client, [](const Inbox& in) { return in.messages.size() >= kCount; });
  ASSERT_EQ(inbox.messages.size(), kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    uint32_t number;
    std::memcpy(&number, inbox.messages[i].data(), 4);
    ASSERT_EQ(number, i);
    std::vector<uint8_t> expected = Pattern(i % 3 == 0 ? 5000 : 40, static_cast<uint8_t>(i));
    std::memcpy(expected.data(), &i, 4);
    ASSERT_EQ(inbox.messages[i], expected) << i;
  }
}

// Every message reaches a slow machine the delay later and up to the jitter more: guaranteed
// ones still in order, the others all there, some overtaking others.
TEST_F(EnetNetworkTest, OnASlowNetworkMessagesComeLateGuaranteedOnesInOrder) {
  Machine& host = Host();
  joinerDelayMs_ = 100;
  joinerJitterMs_ = 100;
  Machine* client = nullptr;
  ASSERT_EQ(Join(client, "Client"), platform::kNetOk);
  AwaitPlayers(3);
  constexpr uint32_t kCount = 40;
  const uint32_t sent = platform::TickCount();
  for (uint32_t i = 0; i < 2 * kCount; ++i) {
    std::vector<uint8_t> bytes = Pattern(40, static_cast<uint8_t>(i));
    std::memcpy(bytes.data(), &i, 4);
    ASSERT_EQ(host.endpoint->Send(host.player, client->player, i % 2 == 0, bytes.data(), bytes.size()),
              platform::kNetOk);
  }
  uint32_t firstAt = 0;
  Inbox inbox = Collect(*client, [&](const Inbox& in) {
    if (!in.messages.empty() && !firstAt) firstAt = platform::TickCount();
    return in.messages.size() >= 2 * kCount;
  });
  ASSERT_EQ(inbox.messages.size(), 2 * kCount);
  EXPECT_GE(firstAt - sent, 100u) << "nothing comes before the delay";
  std::vector<uint32_t> guaranteed, others;
  for (const std::vector<uint8_t>& message : inbox.messages) {
    uint32_t number;
    std::memcpy(&number, message.data(), 4);
    (number % 2 == 0 ? guaranteed : others).push_back(number);
  }
  EXPECT_TRUE(std::is_sorted(guaranteed.begin(), guaranteed.end()));
  EXPECT_EQ(others.size(), kCount);
  EXPECT_FALSE(std::is_sorted(others.begin(), others.end())) << "the jitter reorders what is not guaranteed";
}

TEST_F(EnetNetworkTest, AFullSessionAndAClosedOneRefuseJoiners) {
  Machine& host = Host(5);
  for (int i = 1; i <= 4; ++i) {
    Machine* client = nullptr;
    ASSERT_EQ(Join(client, "C" + std::to_string(i)), platform::kNetOk) << i;
  }
  Machine* fifth = nullptr;
  EXPECT_EQ(Join(fifth, "C5"), platform::kNetErrCantAddPlayer);

  Machine& second = Host(5);
  ASSERT_EQ(second.endpoint->SetSessionFlags(0x65), platform::kNetOk);
  Machine* late = nullptr;
  EXPECT_EQ(Join(late, "Late"), platform::kNetErrAccessDenied);
  (void)host;
}

// The player that went, as its machine's news told it: lost (its link fell silent) or left.
struct Departure {
  bool gone = false;
  bool lost = false;
  uint32_t at = 0;
};

Departure AwaitDeparture(Machine& survivor, NetPlayerId player) {
  Departure departure;
  Collect(survivor, [&](const Inbox& in) {
    for (const auto& message : in.system)
      if (message.kind == NetSystemKind::kDestroyPlayer && message.player == player && !departure.gone) {
        departure = Departure{true, message.lost, platform::TickCount()};
      }
    return departure.gone;
  });
  return departure;
}

// A stopped machine is dropped when nothing has come from it for the keep-alive time, not
// when ENet's own time-out, four keep-alive times after the first message left unanswered, gives
// up on it; it is told as lost. A machine that leaves is gone at once, told as having left, long
// before its silence could drop it. Only bounds that a busy machine cannot break are checked
// (waiting for the processor only delays what the test sees): the drop comes no sooner than the
// keep-alive time after the machine's last word reached the others, and before ENet's time-out.
TEST_F(EnetNetworkTest, AStoppedMachineIsLostAtTheKeepAliveTimeALeavingOneLeavesAtOnce) {
  constexpr uint32_t kSessionKeepAliveMs = 3000, kEnetTimeOutMs = 4 * kSessionKeepAliveMs;
  constexpr uint32_t kClockSlackMs = 2;  // the links' clock and the tick count each round to a millisecond
  g_keepAliveMs = kSessionKeepAliveMs;
  Machine& host = Host();
  Machine *a = nullptr, *b = nullptr;
  ASSERT_EQ(Join(a, "A"), platform::kNetOk);
  ASSERT_EQ(Join(b, "B"), platform::kNetOk);
  AwaitPlayers(4);
  g_keepAliveMs = kKeepAliveMs;
  // B's last word, sent after this moment, reaches both others before it stops.
  const uint32_t lastWord = platform::TickCount();
  const std::vector<uint8_t> word = Pattern(16, 9);
  for (Machine* survivor : {&host, a}) {
    ASSERT_EQ(b->endpoint->Send(b->player, survivor->player, true, word.data(), word.size()), platform::kNetOk);
    ASSERT_EQ(Collect(*survivor, [](const Inbox& in) { return !in.messages.empty(); }).messages.size(), 1u);
  }
  servicer_.Silence(b->endpoint.get());
  const uint32_t stopped = platform::TickCount();
  for (Machine* survivor : {&host, a}) {
    const Departure b_went = AwaitDeparture(*survivor, b->player);
    ASSERT_TRUE(b_went.gone);
    EXPECT_TRUE(b_went.lost);
    EXPECT_GE(b_went.at - lastWord, kSessionKeepAliveMs - kClockSlackMs) << "dropped before its keep-alive time";
    EXPECT_LT(b_went.at - stopped, kEnetTimeOutMs) << "dropped by ENet's time-out, not at its keep-alive time";
  }
  const uint32_t leaving = platform::TickCount();
  a->endpoint->Leave();
  const Departure a_went = AwaitDeparture(host, a->player);
  ASSERT_TRUE(a_went.gone);
  EXPECT_FALSE(a_went.lost);
  EXPECT_LT(a_went.at - leaving, kSessionKeepAliveMs) << "not gone before its silence would have dropped it";
}

// The host sends guaranteed messages, a start message's size and larger ones of several
// datagrams, to both guests and leaves at once (its program closing): every message reaches
// both, through a fifth of the datagrams lost, and only then do they hear that it left, on
// purpose. (It said goodbye at once, and what was still on its way or lost went with it: a guest
// had no start message of a battle whose host closed just after sending it.)
TEST_F(EnetNetworkTest, WhatAMachineSentBeforeItLeavesArrives) {
  Machine& host = Host(5, 0.2);
  Machine *a = nullptr, *b = nullptr;
  ASSERT_EQ(Join(a, "A", 0.2), platform::kNetOk);
  ASSERT_EQ(Join(b, "B", 0.2), platform::kNetOk);
  AwaitPlayers(4);
  constexpr uint32_t kCount = 12;
  for (Machine* guest : {a, b})
    for (uint32_t i = 0; i < kCount; ++i) {
      std::vector<uint8_t> bytes = Pattern(i % 2 == 0 ? 1633 : 5000, static_cast<uint8_t>(i));
      ASSERT_EQ(host.endpoint->Send(host.player, guest->player, true, bytes.data(), bytes.size()), platform::kNetOk);
    }
  host.endpoint->Leave();
  for (Machine* guest : {a, b}) {
    SCOPED_TRACE(guest == a ? "A" : "B");
    auto left = [&](const Inbox& in) {
      return std::find_if(in.system.begin(), in.system.end(), [&](const platform::NetSystemMessage& message) {
        return message.kind == NetSystemKind::kDestroyPlayer && message.player == host.player;
      });
    };
    const Inbox inbox =
        Collect(*guest, [&](const Inbox& in) { return in.messages.size() >= kCount && left(in) != in.system.end(); });
    ASSERT_EQ(inbox.messages.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
      EXPECT_EQ(inbox.messages[i], Pattern(i % 2 == 0 ? 1633 : 5000, static_cast<uint8_t>(i))) << i;
    ASSERT_NE(left(inbox), inbox.system.end()) << "the host's leaving was never heard of";
    EXPECT_FALSE(left(inbox)->lost) << "the host was lost, not gone on purpose";
  }
}

// The host has a guaranteed message on its way to one guest that answers badly, and leaves: the
// other guest, whose messages are all through, hears it leave on purpose, at once, whatever that
// link still holds. The bad guest is stopped (it answers nothing), or loses seven in ten of the
// datagrams that reach it. (The flush before the goodbyes waited on the bad link alone until its
// second was spent, and then the links were dropped without a goodbye: the other guest lost the
// host as fallen silent, a keep-alive time later.)
class ALeavingMachinesGoodbye : public EnetNetworkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ALeavingMachinesGoodbye, ReachesEachMachineThatAnswersWhateverALossyLinkHolds) {
  const bool stopped = GetParam();
  g_keepAliveMs = 8000;  // the lossy guest stays in the session however little it hears
  Machine& host = Host();
  Machine *good = nullptr, *bad = nullptr;
  ASSERT_EQ(Join(good, "Good"), platform::kNetOk);
  ASSERT_EQ(Join(bad, "Bad", stopped ? 0 : 0.7), platform::kNetOk);
  AwaitPlayers(4);
  g_keepAliveMs = kKeepAliveMs;
  if (stopped) servicer_.Silence(bad->endpoint.get());
  const std::vector<uint8_t> start = Pattern(1633, 4);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(host.endpoint->Send(host.player, bad->player, true, start.data(), start.size()), platform::kNetOk);
  const uint32_t leaving = platform::TickCount();
  host.endpoint->Leave();
  const Departure went = AwaitDeparture(*good, host.player);
  ASSERT_TRUE(went.gone);
  EXPECT_FALSE(went.lost) << "the host was lost, not gone on purpose";
  EXPECT_LT(went.at - leaving, 8000u) << "heard of only when the host's silence dropped it";
}

INSTANTIATE_TEST_SUITE_P(StoppedOrLossy, ALeavingMachinesGoodbye, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AGuestStopped" : "AGuestLosingMost";
                         });

// Nothing reaches the host for nearly its keep-alive time (twenty seconds here), while a
// guaranteed message of the guest's waits for its acknowledgement and the host's pings go
// unanswered. Once the way is clear, the two hear each other at once: the message arrives and
// the host keeps the guest. ENet left alone waits twice as long after each lost try, ten seconds
// and then twenty by the end of the cut, and the host let the guest go as silent. (At a fifth of
// the datagrams lost, a ping's tries lost nine times in a row took a machine out of a battle of
// four now and then, its other traffic flowing both ways all along.)
TEST_F(EnetNetworkTest, AMachineUnheardForNearlyItsKeepAliveIsHeardAgainOnceTheWayIsClear) {
  constexpr uint32_t kLongKeepAliveMs = 20000;
  g_keepAliveMs = kLongKeepAliveMs;
  hostCutOff_ = std::make_shared<std::atomic<bool>>(false);
  Machine& host = Host();
  Machine* guest = nullptr;
  ASSERT_EQ(Join(guest, "Guest"), platform::kNetOk);
  AwaitPlayers(3);
  g_keepAliveMs = kKeepAliveMs;
  *hostCutOff_ = true;
  const uint32_t cut = platform::TickCount();
  const std::vector<uint8_t> word = Pattern(24, 5);
  ASSERT_EQ(guest->endpoint->Send(guest->player, host.player, true, word.data(), word.size()), platform::kNetOk);
  platform::SleepMs(kLongKeepAliveMs - 1000);
  *hostCutOff_ = false;
  Inbox heard = Collect(host, [](const Inbox& in) { return !in.messages.empty(); });
  ASSERT_EQ(heard.messages.size(), 1u);
  EXPECT_EQ(heard.messages[0], word);
  // Past the moment the host would have let the guest go.
  platform::SleepMs(kLongKeepAliveMs + 2000 - std::min(platform::TickCount() - cut, kLongKeepAliveMs));
  const Inbox later = Collect(host, [](const Inbox&) { return true; });
  heard.system.insert(heard.system.end(), later.system.begin(), later.system.end());
  for (const auto& message : heard.system) EXPECT_NE(message.kind, NetSystemKind::kDestroyPlayer);
}

// A machine whose game reads nothing for longer than the keep-alive time (its spell box open,
// its battle loading, its window without the focus) stays: its links live on by themselves,
// and what came meanwhile waits for it.
TEST_F(EnetNetworkTest, AMachineWhoseGameReadsNothingForLongStaysInTheSession) {
  Machine& host = Host();
  Machine* busy = nullptr;
  ASSERT_EQ(JoinUnheard(busy), platform::kNetOk);
  ASSERT_EQ(busy->endpoint->CreatePlayer("Busy", busy->player), platform::kNetOk);
  platform::EnetFreezeForTests(*busy->endpoint, false);  // serviced by its own thread alone
  AwaitPlayers(3);
  const std::vector<uint8_t> list = Pattern(41, 17);
  ASSERT_EQ(host.endpoint->Send(host.player, busy->player, true, list.data(), list.size()), platform::kNetOk);
  platform::SleepMs(3 * kKeepAliveMs);
  const Inbox inbox = Collect(*busy, [](const Inbox& in) { return !in.messages.empty(); });
  ASSERT_EQ(inbox.messages.size(), 1u);
  EXPECT_EQ(inbox.messages[0], list);
  for (const auto& message : inbox.system) EXPECT_NE(message.kind, NetSystemKind::kDestroyPlayer);
  const Inbox hostHeard = Collect(host, [](const Inbox&) { return true; });
  for (const auto& message : hostHeard.system) EXPECT_NE(message.kind, NetSystemKind::kDestroyPlayer);
}

// A connection request of ENet's (52 bytes: its header with the send time, and the connect
// command) from a socket that never answers what comes back.
std::vector<uint8_t> HalfOpenRequest(uint32_t connectId) {
  std::vector<uint8_t> bytes;
  auto u8 = [&](uint8_t v) { bytes.push_back(v); };
  auto u16 = [&](uint16_t v) { u8(static_cast<uint8_t>(v >> 8)), u8(static_cast<uint8_t>(v)); };
  auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v >> 16)), u16(static_cast<uint16_t>(v)); };
  u16(0x8FFF);                // no peer yet, the send time follows
  u16(0);                     // the send time
  u8(0x82);                   // connect, acknowledgement wanted
  u8(0xFF);                   // no channel
  u16(1);                     // its reliable sequence number
  u16(0);                     // the sender's peer id
  u8(0xFF), u8(0xFF);         // session ids
  u32(1400);                  // mtu
  u32(32768);                 // window
  u32(2);                     // channels
  u32(0), u32(0);             // bandwidths
  u32(5000), u32(2), u32(2);  // throttle
  u32(connectId);
  u32(0);  // data
  return bytes;
}

// Twenty requests that are never completed (from any source) neither fill the host's links nor
// keep a real joiner out: it joins within its join time-out (three seconds, LoopbackOptions; a
// join that waited longer for a link would fail with kNetErrTimeout), and again while more keep
// coming.
TEST_F(EnetNetworkTest, HalfOpenRequestsDoNotKeepAJoinerOut) {
  Machine& host = Host();
  const int sender = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sender, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(platform::EnetGamePort(*host.endpoint));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  uint32_t connectId = 1;
  auto flood = [&] {
    for (int i = 0; i < 20; ++i) {
      const std::vector<uint8_t> request = HalfOpenRequest(connectId++);
      ASSERT_EQ(request.size(), 52u);
      sendto(sender, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
  };
  // The loopback delivers the requests at once: the host holds them before the joiner's own.
  flood();
  Machine* first = nullptr;
  ASSERT_EQ(Join(first, "First"), platform::kNetOk);
  // Requests keep coming, twenty every tenth of a second, while the second joins.
  std::atomic<bool> stop{false};
  std::thread flooding([&] {
    while (!stop) {
      flood();
      platform::SleepMs(100);
    }
  });
  Machine* second = nullptr;
  const platform::NetResult joined = Join(second, "Second");
  stop = true;
  flooding.join();
  close(sender);
  ASSERT_EQ(joined, platform::kNetOk);
  AwaitPlayers(4);
}

// Set while a raw joiner waits for the host's answer: the host is cut off as the answer comes.
std::shared_ptr<std::atomic<bool>> g_cutHostOnAnswer;
// The datagrams that came to a raw joiner that cut its host off so.
std::atomic<int> g_datagramsFromHost{0};

int ENET_CALLBACK CutHostOnAnswer(ENetHost*, ENetEvent*) {
  if (g_cutHostOnAnswer) *g_cutHostOnAnswer = true;
  g_cutHostOnAnswer.reset();
  ++g_datagramsFromHost;
  return 0;
}

// A joiner that is ENet itself, on this machine's loopback, which says nothing until the test
// sends its hello.
class RawJoiner {
 public:
  explicit RawJoiner(uint16_t port) : host_(enet_host_create(nullptr, 1, 2, 0, 0), enet_host_destroy) {
    if (!host_) return;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    link_ = enet_host_connect(host_.get(), &address, 2, 0);
  }
  ~RawJoiner() {
    if (link_) enet_peer_reset(link_);
  }
  bool Connecting() const { return link_ != nullptr; }
  // The host is cut off as its first datagram comes, before anything goes back.
  void CutOffOnAnswer(std::shared_ptr<std::atomic<bool>> cut) {
    g_cutHostOnAnswer = std::move(cut);
    g_datagramsFromHost = 0;
    host_->intercept = CutHostOnAnswer;
  }
  // Services the joiner's side for the time given, or until its first event when `first`; the
  // kinds of the events that came.
  std::vector<ENetEventType> Service(uint32_t ms, bool first) {
    std::vector<ENetEventType> events;
    const uint32_t start = platform::TickCount();
    ENetEvent event;
    while (platform::TickCount() - start < ms && !(first && !events.empty())) {
      if (enet_host_service(host_.get(), &event, 5) <= 0) continue;
      events.push_back(event.type);
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return events;
  }
  void SayHello() {
    platform::enetwire::Hello hello;
    hello.sessionName = "field";
    const std::vector<uint8_t> bytes = platform::enetwire::EncodeHello(hello);
    enet_peer_send(link_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }

 private:
  std::unique_ptr<ENetHost, void (*)(ENetHost*)> host_;
  ENetPeer* link_ = nullptr;
};

// A joiner whose hello comes late (its first sends lost, its machine busy) keeps its link: the
// host answers the hello that comes two and a half seconds after the link opened, where it once
// closed every link that had said nothing for two.
TEST_F(EnetNetworkTest, AJoinerWhoseHelloComesLateIsAnswered) {
  Machine& host = Host();
  RawJoiner joiner(platform::EnetGamePort(*host.endpoint));
  ASSERT_TRUE(joiner.Connecting());
  ASSERT_EQ(joiner.Service(kPatienceMs, true), std::vector<ENetEventType>{ENET_EVENT_TYPE_CONNECT});
  ASSERT_TRUE(joiner.Service(2500, false).empty()) << "the host closed a link that had not yet said its hello";
  joiner.SayHello();
  EXPECT_EQ(joiner.Service(kPatienceMs, true), std::vector<ENetEventType>{ENET_EVENT_TYPE_RECEIVE})
      << "no answer to the hello";
}

// The host's answer to a joiner's request reaches the joiner, whose link is then up, but the
// joiner's acknowledgements are lost for a second and a half: the host answers again and again
// while it holds the request (ten times at least), and once one comes it takes the joiner's
// hello. Before, it answered at doubling intervals, four times in the two seconds it holds a
// request before it lets it go: under loss a joiner, or a machine opening a link of the mesh,
// now and then held a link the other side had let go, and two machines of a session never spoke.
TEST_F(EnetNetworkTest, AJoinerWhoseFirstAcknowledgementsAreLostIsTakenIn) {
  hostCutOff_ = std::make_shared<std::atomic<bool>>(false);
  Machine& host = Host();
  RawJoiner joiner(platform::EnetGamePort(*host.endpoint));
  ASSERT_TRUE(joiner.Connecting());
  joiner.CutOffOnAnswer(hostCutOff_);
  ASSERT_EQ(joiner.Service(kPatienceMs, true), std::vector<ENetEventType>{ENET_EVENT_TYPE_CONNECT});
  ASSERT_TRUE(*hostCutOff_);
  joiner.Service(1500, false);
  EXPECT_GE(g_datagramsFromHost.load(), 10);
  *hostCutOff_ = false;
  joiner.SayHello();
  EXPECT_EQ(joiner.Service(kPatienceMs, true), std::vector<ENetEventType>{ENET_EVENT_TYPE_RECEIVE})
      << "the host let the joiner's request go";
}

// A's player is made after B joined but before A heard of B: the host's roster gave B no player
// of A's, and A's news of it went to the host alone. The link between them carries it.
TEST_F(EnetNetworkTest, APlayerMadeWhileAnotherMachineJoinedReachesIt) {
  Host();
  Machine *a = nullptr, *b = nullptr;
  ASSERT_EQ(JoinUnheard(a), platform::kNetOk);
  ASSERT_EQ(Join(b, "B"), platform::kNetOk);
  ASSERT_EQ(a->endpoint->CreatePlayer("A", a->player), platform::kNetOk);
  servicer_.Add(a->endpoint.get());
  AwaitPlayers(4);
  std::vector<uint8_t> bytes = Pattern(41, 5);
  ASSERT_EQ(a->endpoint->Send(a->player, platform::kNetAllPlayers, true, bytes.data(), bytes.size()), platform::kNetOk);
  Inbox inbox = Collect(*b, [](const Inbox& in) { return !in.messages.empty(); });
  ASSERT_EQ(inbox.messages.size(), 1u);
  EXPECT_EQ(inbox.messages[0], bytes);
}

// A machine that makes players beyond its share, as a hostile one would, has no more than its
// share of them on the other machines: the one player the game makes, the first it announced.
TEST_F(EnetNetworkTest, AMachinesPlayersBeyondItsShareAreRefused) {
  Machine& host = Host();
  Machine* greedy = nullptr;
  ASSERT_EQ(Join(greedy, "G0", 0, true), platform::kNetOk);
  for (int i = 1; i <= 4; ++i) {
    NetPlayerId extra = 0;
    ASSERT_EQ(greedy->endpoint->CreatePlayer("G" + std::to_string(i), extra), platform::kNetOk);
  }
  // Guaranteed messages keep their order: once this one is there, so is every player before it.
  std::vector<uint8_t> bytes = Pattern(16, 3);
  ASSERT_EQ(greedy->endpoint->Send(greedy->player, host.player, true, bytes.data(), bytes.size()), platform::kNetOk);
  ASSERT_EQ(Collect(host, [](const Inbox& in) { return !in.messages.empty(); }).messages.size(), 1u);
  std::vector<platform::NetPlayerInfo> players;
  ASSERT_EQ(host.endpoint->EnumPlayers(players), platform::kNetOk);
  const long greedys = std::count_if(players.begin(), players.end(),
                                     [](const platform::NetPlayerInfo& p) { return p.shortName[0] == 'G'; });
  EXPECT_EQ(greedys, 1);
  EXPECT_TRUE(std::any_of(players.begin(), players.end(),
                          [](const platform::NetPlayerInfo& p) { return p.shortName == "G0"; }));
  // The session of five has room for an honest guest's player beside them.
  Machine* honest = nullptr;
  EXPECT_EQ(Join(honest, "Ann"), platform::kNetOk) << "the greedy machine's players took the last place";
}

TEST_F(EnetNetworkTest, WhenTheHostGoesExactlyOneSurvivorHosts) {
  Machine& host = Host();
  Machine *a = nullptr, *b = nullptr, *c = nullptr;
  ASSERT_EQ(Join(a, "A"), platform::kNetOk);
  ASSERT_EQ(Join(b, "B"), platform::kNetOk);
  ASSERT_EQ(Join(c, "C"), platform::kNetOk);
  AwaitPlayers(5);
  servicer_.Silence(host.endpoint.get());
  int hosts = 0;
  for (Machine* survivor : {a, b, c}) {
    // Each survivor hears of the host's players going; only the first to have joined hosts.
    Inbox inbox = Collect(*survivor, [&](const Inbox& in) {
      int destroyed = 0;
      for (const auto& message : in.system) destroyed += message.kind == NetSystemKind::kDestroyPlayer;
      return destroyed >= 2;
    });
    for (const auto& message : inbox.system) hosts += message.kind == NetSystemKind::kHost;
    EXPECT_EQ(survivor->endpoint->IsHost(), survivor == a);
  }
  EXPECT_EQ(hosts, 1);
  // The new host's server player is reached as the server player by the others.
  ASSERT_EQ(a->endpoint->CreateServerPlayer(), platform::kNetOk);
  std::vector<uint8_t> bytes = Pattern(16, 9);
  std::vector<uint8_t> received;
  std::vector<uint8_t> buffer(64);
  const uint32_t start = platform::TickCount();
  while (received.empty() && platform::TickCount() - start < kPatienceMs) {
    c->endpoint->Send(c->player, platform::kNetServerPlayer, false, bytes.data(), bytes.size());
    platform::SleepMs(20);
    platform::NetMessageInfo info;
    while (a->endpoint->Receive(platform::kNetServerPlayer, buffer.data(), buffer.size(), info) == platform::kNetOk)
      if (!info.system) received.assign(buffer.begin(), buffer.begin() + static_cast<long>(info.size));
  }
  EXPECT_EQ(received, bytes);
}

TEST_F(EnetNetworkTest, ASessionIsListedAndDroppedWithinARefresh) {
  Machine& host = Host();
  platform::EnetOptions options = LoopbackOptions(listPort_);
  std::unique_ptr<NetEndpoint> looker = platform::CreateEnetEndpoint(options);
  std::vector<platform::NetSessionDesc> sessions = ListSessions(*looker, 1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].name, "field");
  EXPECT_EQ(sessions[0].players, 1);
  EXPECT_EQ(sessions[0].maxPlayers, 5);
  servicer_.Silence(host.endpoint.get());
  host.endpoint->Leave();
  // The refresh after the host left may still hold its answer to the query before; the one after
  // that no longer lists it. No wait is needed between them: the silenced host sends nothing more,
  // and what it sent before is in the looker's socket already (the loopback delivers at once), so
  // the first refresh takes it.
  looker->EnumSessions(sessions);
  looker->EnumSessions(sessions);
  EXPECT_TRUE(sessions.empty());
}

// A join in steps returns at once each time: it ends joined while the host answers, and in a
// failure (the link's or the join's time-out) when the host has fallen silent, never holding
// its caller meanwhile.
TEST_F(EnetNetworkTest, AJoinInStepsEndsJoinedOrTimesOutWithoutHoldingTheCaller) {
  Machine& host = Host();
  struct Case {
    bool hostSilent;
    bool joins;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.hostSilent ? "a silent host" : "a host that answers");
    std::unique_ptr<NetEndpoint> joiner = platform::CreateEnetEndpoint(LoopbackOptions(listPort_));
    const std::vector<platform::NetSessionDesc> sessions = ListSessions(*joiner, 1);
    ASSERT_EQ(sessions.size(), 1u);
    if (c.hostSilent) servicer_.Silence(host.endpoint.get());
    ASSERT_EQ(joiner->BeginJoin(sessions[0].instance), platform::kNetOk);
    platform::NetResult result = platform::kNetErrConnecting;
    uint32_t steps = 0;
    const uint32_t start = platform::TickCount();
    while (result == platform::kNetErrConnecting && platform::TickCount() - start < kPatienceMs) {
      result = joiner->JoinProgress();
      ++steps;
      platform::SleepMs(2);
    }
    EXPECT_NE(result, platform::kNetErrConnecting) << "the join never ended";
    EXPECT_EQ(result == platform::kNetOk, c.joins) << std::hex << result;
    // Waiting out its three seconds' time-out, a join asked every 2 ms answers many times: a step
    // that held its caller for a tenth of the time-out would leave ten answers at most.
    if (c.hostSilent) EXPECT_GT(steps, 10u) << "a step held its caller: the wait was not made of steps";
    std::vector<platform::NetPlayerInfo> players;
    EXPECT_EQ(joiner->EnumPlayers(players) == platform::kNetOk, c.joins) << "in a session after the join's end";
  }
}

// A search that cannot leave this machine says so (a datagram to port 0 is refused by the
// system, as one to an unreachable network is): a failure, not an empty list.
TEST(EnetSearchTest, ASearchThatCannotBeSentIsAFailure) {
  std::unique_ptr<NetEndpoint> looker = platform::CreateEnetEndpoint(LoopbackOptions(0));
  std::vector<platform::NetSessionDesc> sessions;
  EXPECT_EQ(looker->EnumSessions(sessions), platform::kNetErrNoConnection);
  EXPECT_TRUE(sessions.empty());
}

// What a peer's bytes are checked against before anything of them is kept.
TEST(EnetWireTest, MalformedMessagesAreRefused) {
  using namespace platform::enetwire;
  Roster roster;
  roster.hostMachine = 1;
  roster.yourMachine = 2;
  roster.maxPlayers = 5;
  roster.sessionName = "field";
  roster.machines = {{1, 0, 4000, {{1, true, ""}, {PlayerIdOf(1, 1), false, "Host"}}}, {2, 0x0100007f, 4001, {}}};
  Bytes good = EncodeRoster(roster);
  Roster decoded;
  ASSERT_TRUE(DecodeRoster(good.data(), good.size(), decoded));
  EXPECT_EQ(decoded.machines.size(), 2u);
  EXPECT_EQ(decoded.machines[0].players[1].name, "Host");

  struct Case {
    const char* what;
    Roster roster;
  };
  std::vector<Case> bad;
  auto mutate = [&](const char* what, auto change) {
    Roster copy = roster;
    change(copy);
    bad.push_back({what, copy});
  };
  mutate("six machines", [](Roster& r) {
    for (uint32_t m = 3; m <= 6; ++m) r.machines.push_back({m, 0, 1, {}});
  });
  mutate("a machine twice", [](Roster& r) { r.machines.push_back({2, 0, 1, {}}); });
  mutate("the receiver missing", [](Roster& r) { r.yourMachine = 9; });
  mutate("another machine's player", [](Roster& r) {
    r.machines[1].players.push_back({PlayerIdOf(1, 2), false, "X"});
  });
  mutate("a server player off the host", [](Roster& r) { r.machines[1].players.push_back({1, true, ""}); });
  for (const Case& c : bad) {
    Bytes bytes = EncodeRoster(c.roster);
    EXPECT_FALSE(DecodeRoster(bytes.data(), bytes.size(), decoded)) << c.what;
  }
  // Every cut of a good message is refused, and so is a byte too many.
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(DecodeRoster(good.data(), cut, decoded)) << cut;
  good.push_back(0);
  EXPECT_FALSE(DecodeRoster(good.data(), good.size(), decoded));

  // Names: a NUL inside or a length past the bound.
  Bytes hello = EncodeHello(Hello{kApplicationId, kWireVersion, HelloPurpose::kJoin, 0, 1, "ab"});
  Hello read;
  ASSERT_TRUE(DecodeHello(hello.data(), hello.size(), read));
  hello[hello.size() - 1] = 0;
  EXPECT_FALSE(DecodeHello(hello.data(), hello.size(), read));
  Bytes add = EncodePlayerAdd(PlayerChange{PlayerIdOf(2, 1), false, "abc"});
  add[6] = 200;  // the name's length byte, past the message and the bound
  PlayerChange change;
  EXPECT_FALSE(DecodePlayerAdd(add.data(), add.size(), change));
  std::string text;
  uint32_t from, to;
  Bytes chat = EncodeChat(PlayerIdOf(2, 1), 0, "hello");
  chat[9] = 9;  // says 9 bytes of text, holds 5
  EXPECT_FALSE(DecodeChat(chat.data(), chat.size(), from, to, text));
}

}  // namespace
