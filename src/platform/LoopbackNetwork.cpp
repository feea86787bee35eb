/*
 * Simulates a network of many machines inside one process: one shared Medium holds every session,
 * player, inbox and message in flight behind a single mutex, and each LoopbackSession is one
 * machine's NetEndpoint onto it. A send runs Dispatch, then Recipients, then Post: a message
 * between players of the same machine lands in the inbox at once, while one bound for another
 * machine is delayed and, when not guaranteed, may be lost, doubled or held back, then waits in a
 * queue ordered by due time. Deliver moves what is due into inboxes and runs only inside
 * GetMessageCount and Receive, so messages arrive when a machine polls. Leaving removes the
 * machine's players with announcements, then hands the host to the earliest surviving machine or
 * ends the session for everyone.
 */
#include "platform/LoopbackNetwork.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/Clock.h"

namespace platform {

namespace {

// Player ids count up from here, below which sit kNetAllPlayers (0) and kNetServerPlayer (1).
constexpr NetPlayerId kFirstPlayerId = 0x100;

// One message, either in an inbox or in flight; a system packet carries systemMessage and empty
// data.
struct Packet {
  NetPlayerId to = 0;
  NetPlayerId from = 0;
  bool system = false;
  NetSystemMessage systemMessage;
  std::vector<uint8_t> data;
};

// machine is the endpoint that created the player; only that machine may send from it or receive
// for it (see OwnPlayer).
struct LoopbackPlayer {
  NetPlayerId id = 0;
  std::string name;
  bool server = false;
  int machine = 0;
  std::deque<Packet> inbox;
};

// instance is the key in Medium::sessions and what EnumSessions and JoinSession use; a maxPlayers
// of 0 sets no limit in CreatePlayer.
struct Session {
  uint32_t instance = 0;
  std::string name;
  int maxPlayers = 0;
  uint32_t flags = 0;
  std::vector<int> machines;  // in the order they joined
  int hostMachine = 0;
  std::map<NetPlayerId, LoopbackPlayer> players;  // by id: the order they were created
};

// Where a message in flight waits: its due time on the medium's clock, then its sequence.
using FlightKey = std::pair<uint64_t, uint64_t>;

// Holds the session's instance rather than a pointer, so Deliver can drop a message whose session
// has ended meanwhile.
struct InFlight {
  uint32_t session = 0;
  Packet packet;
};

}  // namespace

// All state every endpoint shares; each access below happens with mutex held, and Connect numbers
// machines from 1 upwards.
struct LoopbackNetwork::Medium {
  std::mutex mutex;
  // Seeded once, so the same seed and the same sequence of draws give the same losses, doublings
  // and delays.
  uint64_t randomState;
  LoopbackConditions conditions;
  LoopbackStats stats;
  uint32_t nextInstance = 1;
  NetPlayerId nextPlayer = kFirstPlayerId;
  int nextMachine = 1;
  // Second half of each FlightKey: it keeps keys unique and makes messages due at the same time
  // leave in the order they were posted.
  uint64_t nextSequence = 0;
  std::map<uint32_t, Session> sessions;
  std::map<int, uint32_t> machineSession;  // machine -> session instance
  std::map<FlightKey, InFlight> inFlight;
  // The latest due time given to a guaranteed message on each link, so later ones are never due
  // earlier.
  std::map<std::pair<int, int>, uint64_t> lastGuaranteedDue;  // per link (from, to machine)
  uint64_t now = 0;
  uint32_t lastTick = 0;
  bool clockStarted = false;

  explicit Medium(uint64_t seed) : randomState(seed) {}

  // splitmix64: the medium's own draws, apart from every generator of the game.
  uint64_t NextRandom() {
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits scaled into [0, 1); with p at 0 or below it returns false without drawing,
  // leaving the random sequence untouched.
  bool Chance(double p) { return p > 0 && static_cast<double>(NextRandom() >> 11) * 0x1.0p-53 < p; }

  // The platform tick count, widened so that wrapping never reorders what is in flight.
  uint64_t Now() {
    uint32_t tick = TickCount();
    // The first reading only sets the base, so the medium's clock starts at 0.
    if (!clockStarted) {
      clockStarted = true;
      lastTick = tick;
    }
    uint32_t elapsed = tick - lastTick;
    // Unsigned subtraction survives the wrap: last 0xFFFFFFF0 and tick 0x10 give 32. A tick that
    // went backwards reads as negative and adds nothing.
    if (static_cast<int32_t>(elapsed) > 0) now += elapsed;
    lastTick = tick;
    return now;
  }

  // Null when the machine is in no session or its session has been erased.
  Session* SessionOf(int machine) {
    auto it = machineSession.find(machine);
    if (it == machineSession.end()) return nullptr;
    auto session = sessions.find(it->second);
    return session == sessions.end() ? nullptr : &session->second;
  }

  // Null both for an unknown id and for a player that belongs to another machine.
  LoopbackPlayer* OwnPlayer(Session& session, int machine, NetPlayerId id) {
    auto it = session.players.find(id);
    return it != session.players.end() && it->second.machine == machine ? &it->second : nullptr;
  }

  // Hands a message to one player: at once on its own machine, through the conditions
  // between machines.
  void Post(Session& session, int fromMachine, LoopbackPlayer& to, Packet packet, bool guaranteed) {
    // Set here because Dispatch passes one copy of the packet per recipient.
    packet.to = to.id;
    // Between players of one machine there are no stats, no loss and no delay.
    if (to.machine == fromMachine) {
      to.inbox.push_back(std::move(packet));
      return;
    }
    // Counts every message between machines, the lost ones included.
    ++stats.sent;
    int copies = 1;
    // Guaranteed messages are never lost, doubled or held back, but still take the random delay.
    if (!guaranteed) {
      if (Chance(conditions.loss)) {
        ++stats.lost;
        return;
      }
      if (Chance(conditions.duplicate)) {
        ++stats.duplicated;
        copies = 2;
      }
    }
    for (int copy = 0; copy < copies; ++copy) {
      // Uniform in [min, max]: min 20 and max 50 add NextRandom() % 31, giving 20 to 50.
      uint64_t delay = conditions.minDelayMs;
      if (conditions.maxDelayMs > conditions.minDelayMs)
        delay += NextRandom() % (conditions.maxDelayMs - conditions.minDelayMs + 1);
      if (!guaranteed && Chance(conditions.reorder)) {
        ++stats.heldBack;
        delay += conditions.heldBackMs;
      }
      uint64_t due = Now() + delay;
      if (guaranteed) {
        // Keeps order on the link: a new due time of 120 after a previous 150 becomes 150, and the
        // sequence number then puts it after the earlier one.
        uint64_t& last = lastGuaranteedDue[{fromMachine, to.machine}];
        due = std::max(due, last);
        last = due;
      }
      // Earlier copies copy the packet; the last one moves it.
      inFlight.emplace(FlightKey{due, nextSequence++},
                       InFlight{session.instance, copy + 1 < copies ? packet : std::move(packet)});
    }
  }

  // Every player but the sender when to is kNetAllPlayers, else the one player.
  std::vector<LoopbackPlayer*> Recipients(Session& session, NetPlayerId from, NetPlayerId to) {
    // When broadcasting, the sender's fellow players on its own machine are included. Empty when
    // `to` is no player of the session, which Dispatch turns into kNetErrInvalidPlayer.
    std::vector<LoopbackPlayer*> out;
    if (to == kNetAllPlayers) {
      for (auto& [id, player] : session.players)
        if (id != from) out.push_back(&player);
    } else if (auto it = session.players.find(to); it != session.players.end()) {
      out.push_back(&it->second);
    }
    return out;
  }

  // A system message to every player of the machines other than `except` (0: all machines).
  // To every player but the one the message is about, this machine's own included.
  void AnnounceNewPlayer(Session& session, const NetSystemMessage& message) {
    // Goes straight into the inboxes, bypassing delay and loss, so it can overtake data still in
    // flight; the new player's fellow players on its own machine hear of it too.
    for (auto& [id, player] : session.players) {
      if (id == message.player) continue;
      Packet packet;
      packet.to = id;
      packet.system = true;
      packet.systemMessage = message;
      player.inbox.push_back(std::move(packet));
    }
  }

  // Machine numbers start at 1, so an except of 0 skips nobody. Like AnnounceNewPlayer it bypasses
  // the in-flight queue.
  void Announce(Session& session, int except, const NetSystemMessage& message) {
    for (auto& [id, player] : session.players) {
      if (player.machine == except) continue;
      Packet packet;
      packet.to = id;
      packet.system = true;
      packet.systemMessage = message;
      player.inbox.push_back(std::move(packet));
    }
  }

  // Moves what is due into the players' inboxes; messages for players gone are dropped.
  void Deliver() {
    uint64_t current = Now();
    // The map is ordered by (due, sequence), so begin() is the earliest message and the loop stops
    // at the first one not yet due.
    while (!inFlight.empty() && inFlight.begin()->first.first <= current) {
      InFlight flight = std::move(inFlight.begin()->second);
      inFlight.erase(inFlight.begin());
      auto session = sessions.find(flight.session);
      if (session == sessions.end()) continue;
      auto player = session->second.players.find(flight.packet.to);
      if (player != session->second.players.end()) player->second.inbox.push_back(std::move(flight.packet));
    }
  }

  // The player is erased before the announcement, which reaches only players on other machines
  // than the removed one.
  void RemovePlayer(Session& session, NetPlayerId id) {
    auto it = session.players.find(id);
    if (it == session.players.end()) return;
    NetSystemMessage gone;
    gone.kind = NetSystemKind::kDestroyPlayer;
    gone.player = id;
    gone.shortName = it->second.name;
    int machine = it->second.machine;
    session.players.erase(it);
    Announce(session, machine, gone);
  }

  void Leave(int machine) {
    Session* session = SessionOf(machine);
    // Erased first, so later calls from this machine see no session; when it was in none, nothing
    // else happens.
    machineSession.erase(machine);
    if (!session) return;
    std::vector<NetPlayerId> own;
    for (auto& [id, player] : session->players)
      if (player.machine == machine) own.push_back(id);
    for (NetPlayerId id : own) RemovePlayer(*session, id);
    session->machines.erase(std::remove(session->machines.begin(), session->machines.end(), machine),
                            session->machines.end());
    // The last machine to go ends the session; its messages still in flight are dropped by
    // Deliver.
    if (session->machines.empty()) {
      sessions.erase(session->instance);
      return;
    }
    if (session->hostMachine != machine) return;
    NetSystemMessage news;
    if (session->flags & kSessionMigrateHost) {
      // machines is kept in join order, so the front is the earliest-joined survivor. Only that
      // machine's players get kHost; with none it goes untold.
      session->hostMachine = session->machines.front();
      news.kind = NetSystemKind::kHost;
      for (auto& [id, player] : session->players)
        if (player.machine == session->hostMachine) {
          Packet packet;
          packet.to = id;
          packet.system = true;
          packet.systemMessage = news;
          player.inbox.push_back(std::move(packet));
        }
    } else {
      // Without migration every remaining player is told kSessionLost and each machine is detached
      // before the session is erased.
      news.kind = NetSystemKind::kSessionLost;
      Announce(*session, 0, news);
      for (int other : session->machines) machineSession.erase(other);
      sessions.erase(session->instance);
    }
  }
};

namespace {

// The machine number is fixed at Connect; the destructor leaves, so destroying an endpoint acts
// like leaving.
class LoopbackSession final : public NetEndpoint {
 public:
  LoopbackSession(std::shared_ptr<LoopbackNetwork::Medium> medium, int machine)
      : medium_(std::move(medium)), machine_(machine) {}
  ~LoopbackSession() override { Leave(); }

  // A machine already in a session cannot create another.
  NetResult CreateSession(std::string_view name, int maxPlayers, uint32_t flags) override {
    Lock lock(medium_->mutex);
    if (name.empty() || maxPlayers < 0) return kNetErrInvalidParam;
    if (medium_->SessionOf(machine_)) return kNetErrCantCreateSession;
    Session session;
    session.instance = medium_->nextInstance++;
    session.name = std::string(name);
    session.maxPlayers = maxPlayers;
    session.flags = flags;
    session.machines.push_back(machine_);
    session.hostMachine = machine_;
    medium_->machineSession[machine_] = session.instance;
    medium_->sessions.emplace(session.instance, std::move(session));
    return kNetOk;
  }

  NetResult EnumSessions(std::vector<NetSessionDesc>& out) override {
    Lock lock(medium_->mutex);
    out.clear();
    for (auto& [instance, session] : medium_->sessions) {
      NetSessionDesc desc;
      desc.instance = instance;
      desc.name = session.name;
      desc.players = PlayerCount(session);
      desc.maxPlayers = session.maxPlayers;
      desc.flags = session.flags;
      out.push_back(desc);
    }
    return kNetOk;
  }

  // The player limit is not checked here but in CreatePlayer; joining announces nothing, as the
  // others hear only of players created.
  NetResult JoinSession(uint32_t instance) override {
    Lock lock(medium_->mutex);
    if (medium_->SessionOf(machine_)) return kNetErrCantCreateSession;
    auto it = medium_->sessions.find(instance);
    if (it == medium_->sessions.end()) return kNetErrNoSessions;
    if (it->second.flags & kSessionJoinDisabled) return kNetErrAccessDenied;
    it->second.machines.push_back(machine_);
    medium_->machineSession[machine_] = instance;
    return kNetOk;
  }

  NetResult GetSessionFlags(uint32_t& flags) override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    flags = session->flags;
    return kNetOk;
  }

  // Only the host may change the flags.
  NetResult SetSessionFlags(uint32_t flags) override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    if (session->hostMachine != machine_) return kNetErrAccessDenied;
    session->flags = flags;
    return kNetOk;
  }

  void Leave() override {
    Lock lock(medium_->mutex);
    medium_->Leave(machine_);
  }

  bool IsHost() const override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    return session && session->hostMachine == machine_;
  }

  NetResult CreatePlayer(std::string_view shortName, NetPlayerId& id) override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    // The server player does not count toward maxPlayers.
    if ((session->flags & kSessionNewPlayersDisabled) ||
        (session->maxPlayers > 0 && PlayerCount(*session) >= session->maxPlayers))
      return kNetErrCantCreatePlayer;
    id = medium_->nextPlayer++;
    AddPlayer(*session, id, shortName, false);
    return kNetOk;
  }

  NetResult CreateServerPlayer() override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    if (session->hostMachine != machine_) return kNetErrAccessDenied;
    // The server player always takes the fixed id kNetServerPlayer, so a session has at most one.
    if (session->players.count(kNetServerPlayer)) return kNetErrCantCreatePlayer;
    AddPlayer(*session, kNetServerPlayer, "", true);
    return kNetOk;
  }

  NetResult DestroyPlayer(NetPlayerId id) override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    // A machine can destroy only its own players.
    if (!medium_->OwnPlayer(*session, machine_, id)) return kNetErrInvalidPlayer;
    medium_->RemovePlayer(*session, id);
    return kNetOk;
  }

  NetResult EnumPlayers(std::vector<NetPlayerInfo>& out) override {
    Lock lock(medium_->mutex);
    out.clear();
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    for (auto& [id, player] : session->players) out.push_back(NetPlayerInfo{id, player.name, player.server});
    return kNetOk;
  }

  NetResult GetPlayerName(NetPlayerId id, std::string& shortName) override {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    auto it = session->players.find(id);
    if (it == session->players.end()) return kNetErrInvalidPlayer;
    shortName = it->second.name;
    return kNetOk;
  }

  // Checked before locking, since Dispatch takes the lock; a size of 0 with null data is accepted.
  NetResult Send(NetPlayerId from, NetPlayerId to, bool guaranteed, const void* data, size_t size) override {
    if (size > kNetMaxMessageBytes) return kNetErrSendTooBig;
    if (size && !data) return kNetErrInvalidParam;
    Packet packet;
    packet.from = from;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    packet.data.assign(bytes, bytes + size);
    return Dispatch(from, to, guaranteed, std::move(packet));
  }

  // Always guaranteed; the chat packet has empty data, so Receive reports a size of 0.
  NetResult SendChat(NetPlayerId from, NetPlayerId to, std::string_view text) override {
    Packet packet;
    packet.from = from;
    packet.system = true;
    packet.systemMessage.kind = NetSystemKind::kChat;
    packet.systemMessage.player = from;
    packet.systemMessage.text = std::string(text);
    return Dispatch(from, to, true, std::move(packet));
  }

  NetResult GetMessageCount(NetPlayerId playerId, int& count) override {
    Lock lock(medium_->mutex);
    count = 0;
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    // Delivering first makes the count include everything due by now; it runs even when the player
    // turns out to be invalid.
    medium_->Deliver();
    LoopbackPlayer* player = medium_->OwnPlayer(*session, machine_, playerId);
    if (!player) return kNetErrInvalidPlayer;
    count = static_cast<int>(player->inbox.size());
    return kNetOk;
  }

  NetResult Receive(NetPlayerId to, void* buffer, size_t capacity, NetMessageInfo& out) override {
    Lock lock(medium_->mutex);
    out = NetMessageInfo{};
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    medium_->Deliver();
    LoopbackPlayer* player = medium_->OwnPlayer(*session, machine_, to);
    if (!player) return kNetErrInvalidPlayer;
    if (player->inbox.empty()) return kNetErrNoMessages;
    // Popped before the size check, so a message that does not fit is lost; out.size still tells
    // its length.
    Packet packet = std::move(player->inbox.front());
    player->inbox.pop_front();
    out.from = packet.from;
    out.size = packet.data.size();
    // System messages are handed over whatever the buffer and capacity.
    if (packet.system) {
      out.system = true;
      out.systemMessage = std::move(packet.systemMessage);
      return kNetOk;
    }
    if (packet.data.size() > capacity || (!buffer && !packet.data.empty())) return kNetErrBufferTooSmall;
    if (!packet.data.empty()) std::memcpy(buffer, packet.data.data(), packet.data.size());
    return kNetOk;
  }

 private:
  using Lock = std::lock_guard<std::mutex>;

  // Counts only players that are not the server player.
  static int PlayerCount(const Session& session) {
    int count = 0;
    for (const auto& entry : session.players) count += entry.second.server ? 0 : 1;
    return count;
  }

  // The player always belongs to this endpoint's machine.
  void AddPlayer(Session& session, NetPlayerId id, std::string_view name, bool server) {
    LoopbackPlayer player;
    player.id = id;
    player.name = std::string(name);
    player.server = server;
    player.machine = machine_;
    session.players.emplace(id, std::move(player));
    NetSystemMessage joined;
    joined.kind = NetSystemKind::kCreatePlayer;
    joined.player = id;
    joined.shortName = std::string(name);
    medium_->AnnounceNewPlayer(session, joined);
  }

  // The sender must be one of this machine's players; one copy goes to each recipient, the last
  // one moved.
  NetResult Dispatch(NetPlayerId from, NetPlayerId to, bool guaranteed, Packet packet) {
    Lock lock(medium_->mutex);
    Session* session = medium_->SessionOf(machine_);
    if (!session) return kNetErrNoConnection;
    if (!medium_->OwnPlayer(*session, machine_, from)) return kNetErrInvalidPlayer;
    std::vector<LoopbackPlayer*> recipients = medium_->Recipients(*session, from, to);
    if (recipients.empty()) return kNetErrInvalidPlayer;
    for (size_t i = 0; i < recipients.size(); ++i)
      medium_->Post(*session, machine_, *recipients[i], i + 1 < recipients.size() ? packet : std::move(packet),
                    guaranteed);
    return kNetOk;
  }

  std::shared_ptr<LoopbackNetwork::Medium> medium_;
  int machine_;
};

}  // namespace

// The seed fixes the medium's random draws for every endpoint it hands out.
LoopbackNetwork::LoopbackNetwork(uint64_t seed) : medium_(std::make_shared<Medium>(seed)) {}

LoopbackNetwork::~LoopbackNetwork() = default;

void LoopbackNetwork::SetConditions(const LoopbackConditions& conditions) {
  std::lock_guard<std::mutex> lock(medium_->mutex);
  medium_->conditions = conditions;
}

// A copy taken under the lock.
LoopbackStats LoopbackNetwork::Stats() const {
  std::lock_guard<std::mutex> lock(medium_->mutex);
  return medium_->stats;
}

// Each call is a new machine; the endpoint shares the medium, so the medium lives on while any
// endpoint does.
std::unique_ptr<NetEndpoint> LoopbackNetwork::Connect() {
  std::lock_guard<std::mutex> lock(medium_->mutex);
  return std::make_unique<LoopbackSession>(medium_, medium_->nextMachine++);
}

}  // namespace platform
