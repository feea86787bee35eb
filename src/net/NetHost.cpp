#include "net/NetHost.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Options.h"
#include "net/FramePlacement.h"
#include "net/NetClient.h"
#include "net/NetHooks.h"
#include "net/NetLog.h"
#include "platform/Clock.h"

namespace {

constexpr FramePlacementTexts kClientFrameTexts = {
    "\n[host ignored message from client (had full message queue):]",
    "\n[host ignored *early* message from client (had full message queue):]",
};

// A client whose frames keep failing the check (the same bytes sent again on each request) is
// dropped after this many in a row: a few seconds of the half-second requests.
constexpr int kMaxRefusals = 8;
// The run frames a new host keeps of each survivor's offers for the frame it awaits.
constexpr size_t kMaxOffers = 4;
// A departed host's clock may run a little ahead of the seconds that passed here: its timer's
// period, the frames in flight.
constexpr uint32_t kClockSlackSeconds = 3;

// Each sub-message of a frame message that passed the check.
template <typename Visit>
void ForEachSubMessage(const uint8_t* frame, Visit visit) {
  const CNetFrameHeader header = ReadFrameHeader(frame);
  int position = kFrameHeaderBytes;
  for (int i = 0; i < header.count; ++i) {
    visit(frame + position);
    position += MessageWord(frame + position, 2);
  }
}

// One player's client frame as that player sent it: every byte but the origin word, which the
// host writes as it joins the frame.
bool SamePart(const uint8_t* a, const uint8_t* b) {
  const int32_t length = MessageWord(a, 2);
  constexpr size_t kOriginAt = 16, kAfterOrigin = 20;
  return length == MessageWord(b, 2) && std::memcmp(a, b, kOriginAt) == 0 &&
         std::memcmp(a + kAfterOrigin, b + kAfterOrigin, static_cast<size_t>(length) - kAfterOrigin) == 0;
}

}  // namespace

CNetHost::CNetHost(CNetSession& owner) : session(owner) { Reset(); }

void CNetHost::Reset() {
  CreateQueues();
  std::fill(std::begin(clients), std::end(clients), 0);
  clientCount = 0;
  enumCount = 0;
  takeOverUntil_ = -1;
  seatsClosed_ = false;
  battlePlayers_.clear();
  lateNames_.clear();
  std::fill(std::begin(armies), std::end(armies), -1);
  excluded_.clear();
  inBattle_.clear();
  SetNextFrame(0);
}

void CNetHost::CreateQueues() {
  const int entries = std::max(session.messageDelay, 0) + 2;
  for (CNetMessageQueue& queue : clientQueues) queue.Create(kClientFrameBytes, entries);
  frameQueue.Create(kHostFrameBytes, entries);
}

void CNetHost::SetNextFrame(int frame) {
  std::fill(std::begin(nextFrame), std::end(nextFrame), frame);
  nextHostFrame = frame;
  MarkBattleStart();
}

void CNetHost::MarkBattleStart() {
  const uint32_t now = platform::TickCount();
  for (int i = 0; i < kMaxClients; ++i) {
    refusals_[i] = 0;
    heardAt_[i] = now;
    heardAny_[i] = false;
  }
}

bool CNetHost::Excluded(platform::NetPlayerId player) const {
  return std::find(excluded_.begin(), excluded_.end(), player) != excluded_.end();
}

bool CNetHost::HeardInTheBattle(platform::NetPlayerId player) const {
  return std::find(inBattle_.begin(), inBattle_.end(), player) != inBattle_.end();
}

int CNetHost::SlotOf(platform::NetPlayerId player) const {
  if (player == 0) return -1;
  for (int i = 0; i < kMaxClients; ++i)
    if (clients[i] == player) return i;
  return -1;
}

int CNetHost::RefreshClients() {
  hostPlayer = 0;
  clientCount = 0;
  enumCount = 0;
  std::vector<platform::NetPlayerInfo> players;
  platform::NetResult result =
      session.endpoint ? session.endpoint->EnumPlayers(players) : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) NetLogAddError("could not enumerate players", result);
  for (const platform::NetPlayerInfo& player : players) {
    if (player.server)
      hostPlayer = player.id;
    else if (enumCount < kMaxClients && !Excluded(player.id) && TakesPart(player))
      enumList[enumCount++] = player.id;
  }
  if (enumCount == 0) return 1;
  platform::NetPlayerId fresh[kMaxClients];
  int freshCount = 0;
  for (int i = 0; i < enumCount; ++i)
    if (SlotOf(enumList[i]) < 0) fresh[freshCount++] = enumList[i];
  for (platform::NetPlayerId& slot : clients)
    if (slot && std::find(enumList, enumList + enumCount, slot) == enumList + enumCount) slot = 0;
  int next = 0;
  for (int i = 0; i < kMaxClients; ++i)
    if (!clients[i] && next < freshCount) {
      clients[i] = fresh[next++];
      heardAt_[i] = platform::TickCount();
      heardAny_[i] = false;
      refusals_[i] = 0;
    }
  clientCount = enumCount;
  return 1;
}

bool CNetHost::TakesPart(const platform::NetPlayerInfo& player) {
  if (!seatsClosed_ || std::find(battlePlayers_.begin(), battlePlayers_.end(), player.id) != battlePlayers_.end())
    return true;
  // A player of the battle this machine had not heard of when the battle began.
  const auto late = std::find(lateNames_.begin(), lateNames_.end(), player.shortName);
  if (late != lateNames_.end()) {
    lateNames_.erase(late);
    battlePlayers_.push_back(player.id);
    return true;
  }
  NetLogLine("host refused a player who came after the battle's start", {static_cast<int>(player.id)});
  // Told at once: its machine need not wait for a start that will never come to it.
  SendAway(player.id, LeaveReason::kBattleBegun);
  return false;
}

void CNetHost::CloseSeats(const std::vector<platform::NetPlayerId>& players,
                          const std::vector<std::string>& lateNames) {
  seatsClosed_ = true;
  battlePlayers_ = players;
  lateNames_ = lateNames;
}

void CNetHost::BeginBattle() {
  MarkBattleStart();
  if (seatsClosed_ || !localClient_) return;
  std::vector<std::string> lateNames;
  const std::vector<platform::NetPlayerId> players = localClient_->PlayersOfTheBattle(lateNames);
  CloseSeats(players, lateNames);
}

void CNetHost::SetArmiesByName(const std::string (&names)[kMaxClients]) {
  for (int i = 0; i < kMaxClients; ++i) {
    armies[i] = -1;
    std::string name;
    if (!clients[i] || !session.endpoint || session.endpoint->GetPlayerName(clients[i], name) != platform::kNetOk)
      continue;
    for (int army = 0; army < kMaxClients; ++army)
      if (!names[army].empty() && names[army] == name) armies[i] = army;
  }
}

void CNetHost::SetClients(const std::vector<std::string>& names) {
  std::vector<platform::NetPlayerId> aside;
  for (platform::NetPlayerId& slot : clients) {
    if (slot) aside.push_back(slot);
    slot = 0;
  }
  int next = 0;
  std::vector<platform::NetPlayerId> named;
  for (const std::string& name : names) {
    for (platform::NetPlayerId& candidate : aside) {
      if (!candidate) continue;
      std::string shortName;
      platform::NetResult result =
          session.endpoint ? session.endpoint->GetPlayerName(candidate, shortName) : platform::kNetErrNoConnection;
      if (result != platform::kNetOk) NetLogAddError("could not get player name", result);
      if (shortName == name) {
        if (next < kMaxClients) {
          clients[next++] = candidate;
          named.push_back(candidate);
        }
        candidate = 0;
        break;
      }
    }
  }
  // A player of the session that no name stands for has no army in the battle: it gets no
  // start message and holds no frame back, and neither does one who comes from now on.
  CloseSeats(named, {});
}

int CNetHost::SendInitialise(uint8_t* message) {
  NetLogLine("\n[HOST SENT INITIALISATION MESSAGES:]");
  // The start message goes to the players seated now (those named, when SetClients named them);
  // they are the battle's, and no player who comes later is seated in it.
  RefreshClients();
  SetMessageWord(message + kInitSetupAt, kSetupClientCount, clientCount);
  SetMessageWord(message + kInitDelayAt, 0, std::clamp(session.messageDelay, 0, kMaxMessageDelay) + 1);
  NetLogLine("number of clients:", {clientCount});
  int index = 0;
  for (int slot = 0; slot < kMaxClients; ++slot) {
    const platform::NetPlayerId client = clients[slot];
    armies[slot] = client ? index : -1;
    if (!client) continue;
    SetMessageWord(message + kInitSetupAt, kSetupOwnIndex, index++);
    platform::NetResult result = session.endpoint
                                     ? session.endpoint->Send(hostPlayer, client, true, message, kInitialiseBytes)
                                     : platform::kNetErrNoConnection;
    if (result != platform::kNetOk) NetLogAddError("host failed to send setup message", result);
  }
  std::vector<platform::NetPlayerId> seated;
  for (platform::NetPlayerId client : clients)
    if (client) seated.push_back(client);
  CloseSeats(seated, {});
  return 1;
}

bool CNetHost::SendFrame(int frame) {
  if (!IsNetworked()) return true;
  // With no client left there is nothing to join: every frame would be "complete", and the
  // loop that sends the complete ones would never end.
  if (std::none_of(std::begin(clients), std::end(clients), [](platform::NetPlayerId c) { return c != 0; }))
    return false;
  for (int i = 0; i < kMaxClients; ++i) {
    if (!clients[i]) continue;
    CNetMessageQueue::Entry* oldest = clientQueues[i].Oldest();
    if (!oldest || !oldest->received || oldest->frame != frame) return false;
  }
  if (frameQueue.Full()) frameQueue.DropOldest();
  CNetMessageQueue::Entry* entry = frameQueue.Push();
  entry->Reset();
  for (int i = 0; i < kMaxClients; ++i)
    if (clients[i]) {
      CNetMessageQueue::Entry* oldest = clientQueues[i].Oldest();
      uint8_t* nested = entry->buffer + entry->used;
      entry->Append(oldest->buffer, oldest->used);
      const bool hostsOwn = localClient_ && clients[i] == localClient_->ownPlayer;
      SetMessageWord(nested, 4, NestedOriginOfArmy(armies[i], hostsOwn));
    }
  for (CNetMessageQueue& queue : clientQueues) queue.DropOldest();
  entry->frame = frame;
  entry->received = 1;
  SetMessageWord(entry->buffer, 3, frame);
  SetMessageWord(entry->buffer, 4, kFrameOriginHost);
  NetLogLine("\n[FRAME MESSAGE SENT BY HOST:]", {frame});
  SendToSeated(entry->buffer, static_cast<size_t>(entry->used));
  return true;
}

void CNetHost::SendToSeated(const uint8_t* frame, size_t size) {
  // To the battle's players alone: a player of the session that has no place in it (turned
  // away, or come after the start) never sees its frames.
  for (platform::NetPlayerId client : clients) {
    if (!client) continue;
    const platform::NetResult result = session.endpoint->Send(hostPlayer, client, false, frame, size);
    if (result != platform::kNetOk) NetLogAddError("failed to send host frame message", result);
  }
}

void CNetHost::SendReadyFrames() {
  for (;;) {
    // While taking over, a frame the departed host sent this machine goes out as it came.
    if (TakingOver() && SendHeldRunFrame()) continue;
    if (!SendFrame(nextHostFrame)) return;
    ++nextHostFrame;
  }
}

bool CNetHost::SendHeldRunFrame() {
  const CNetMessageQueue::Entry* held = localClient_ ? localClient_->DepartedHostFrame(nextHostFrame) : nullptr;
  if (!held) return false;
  SendRunFrame(localClient_->ownPlayer, held->buffer, static_cast<size_t>(held->used));
  return true;
}

bool CNetHost::SendToAll(const uint8_t* message, size_t size) {
  platform::NetResult result = session.endpoint
                                   ? session.endpoint->Send(hostPlayer, platform::kNetAllPlayers, true, message, size)
                                   : platform::kNetErrNoConnection;
  if (result == platform::kNetOk || result == platform::kNetErrInvalidPlayer) return true;
  NetLogAddError("host failed to send setup message", result);
  return false;
}

bool CNetHost::SendTo(const uint8_t* message, size_t size, platform::NetPlayerId to) {
  platform::NetResult result =
      session.endpoint ? session.endpoint->Send(hostPlayer, to, true, message, size) : platform::kNetErrNoConnection;
  if (result == platform::kNetOk) return true;
  NetLogAddError("host failed to send setup message", result);
  return false;
}

void CNetHost::ResendFrame(platform::NetPlayerId requester, int frame) {
  CNetMessageQueue::Entry* entry = frame >= 0 ? frameQueue.FindFrame(frame) : nullptr;
  if (!entry || !entry->received) {
    NetLogLine("\n[frame message resend requested by client, but ignored by host (message not in queue):]", {frame});
    return;
  }
  NetLogLine("\n[frame message resent by host (requested by client):]", {frame});
  platform::NetResult result =
      session.endpoint->Send(hostPlayer, requester, false, entry->buffer, static_cast<size_t>(entry->used));
  if (result != platform::kNetOk) NetLogAddError("failed to resend host frame message", result);
}

void CNetHost::RequestResend(platform::NetPlayerId client, int frame) {
  NetLogLine("\n[RESEND MESSAGE REQUESTED BY HOST:]", {static_cast<int>(client), frame});
  uint8_t request[kResendRequestBytes];
  WriteResendRequest(request, frame);
  platform::NetResult result = session.endpoint
                                   ? session.endpoint->Send(hostPlayer, client, false, request, sizeof request)
                                   : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) NetLogAddError("host send 'resend message' request failed", result);
}

void CNetHost::Receive() {
  session.ReceiveFor(hostPlayer, receiveBuffer_, sizeof receiveBuffer_, "host message receive error", *this);
}

void CNetHost::HandleSystemMessage(const platform::NetSystemMessage& message) {
  if (NetLogging()) {
    NetLogAdd("\n[system message to host]:");
    NetLogAdd(NetSystemMessageName(message.kind));
  }
  if (message.kind == platform::NetSystemKind::kCreatePlayer) {
    if (session.phase == kNetPhaseDirectSetup) {
      RefreshClients();
      g_netSetupEvents->PlayerAdded(message.shortName.c_str());
    } else if (session.phase == kNetPhaseSetup) {
      RefreshClients();
      g_netSetupEvents->PlayersChanged();
    }
  } else if (message.kind == platform::NetSystemKind::kDestroyPlayer && message.isPlayer) {
    RefreshClients();
    if (session.phase == kNetPhaseDirectSetup) g_netSetupEvents->PlayerRemoved(message.shortName.c_str());
    // A departed client no longer holds frames back.
    if (session.phase == kNetPhaseBattle) SendReadyFrames();
  }
}

void CNetHost::HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) {
  const int32_t type = CheckMessageHeader(data, size);
  const int slot = SlotOf(from);
  if (type < 0) {
    // A seated client's frame cut short of its length word is a malformed frame like any other:
    // when it is the one the battle waits for, it counts against its sender.
    if (slot >= 0)
      RefuseClientFrame(slot, from, data, size);
    else
      NetLogLine("misc. non system message received by host");
    return;
  }
  if (slot < 0) {
    NetLogLine("host received client message from unknown player", {static_cast<int>(from)});
    return;
  }
  int32_t frame = 0;
  // Only a machine in the battle sends frames, and asks for them.
  if ((type == MSG_RESEND_REQUEST || type == MSG_COMPOUND) && !HeardInTheBattle(from)) inBattle_.push_back(from);
  switch (type) {
    case MSG_RESEND_REQUEST:
      if (ReadResendRequest(data, size, frame)) ResendFrame(from, frame);
      return;
    case MSG_COMPOUND:
      if (CheckFrameMessage(data, size, kFrameOriginHost))
        AdoptRunFrame(from, data, size);
      else
        HandleClientFrame(slot, from, data, size);
      return;
    case MSG_INIT_REQUEST_COLOUR:
    case MSG_INIT_REQUEST_PORTRAIT:
    case MSG_INIT_JOIN_READY:
    case MSG_INIT_SET_HANDICAP:
      HandleSetupRequest(from, type, data, size);
      return;
    default:
      NetLogLine("misc. non system message received by host");
  }
}

void CNetHost::HandleClientFrame(int slot, platform::NetPlayerId from, const uint8_t* data, size_t size) {
  if (!CheckFrameMessage(data, size, kFrameOriginClient)) {
    RefuseClientFrame(slot, from, data, size);
    return;
  }
  const int frame = ReadFrameHeader(data).frame;
  const int expected = nextFrame[slot];
  // Frames after a gap do not make up for it: the client is heard from only when a frame comes
  // with none of its own missing before it (the next in order, or the fill of its oldest gap),
  // though under loss a later one may be missing again by then.
  const bool heard = frame <= expected && !MissesBefore(slot, frame);
  if (frame < expected)
    NetLogLine("\n[host received client message with low frame number:]", {static_cast<int>(from), frame, expected});
  else if (frame > expected)
    NetLogLine("\n[host received client message with high frame number:]", {static_cast<int>(from), frame, expected});
  FramePlaced placed = PlaceFrame(clientQueues[slot], nextFrame[slot], data, static_cast<int>(size), kClientFrameTexts,
                                  [&](int missing) { RequestResend(from, missing); });
  if (placed == FramePlaced::kInOrder)
    NetLogLine("\n[frame message received by host:]", {static_cast<int>(from), frame, ReadFrameHeader(data).count});
  if (placed == FramePlaced::kLateFilled || placed == FramePlaced::kInOrder) {
    if (heard) {
      refusals_[slot] = 0;
      heardAt_[slot] = platform::TickCount();
      heardAny_[slot] = true;
    }
    // A survivor's own message may vouch for its part of a run frame another offered.
    AdoptVouchedOffer();
    SendReadyFrames();
  }
}

void CNetHost::RefuseClientFrame(int slot, platform::NetPlayerId from, const uint8_t* data, size_t size) {
  NetLogLine("host refused a malformed client frame message", {static_cast<int>(from)});
  // Refusals count against a client when they hold the battle back: its message for a frame
  // the host waits for keeps failing the check. Other rubbish costs only itself.
  if (ClaimsAwaitedFrame(slot, data, size) && ++refusals_[slot] >= kMaxRefusals && session.phase == kNetPhaseBattle)
    DropClient(slot, "its frame messages were malformed");
}

bool CNetHost::ClaimsAwaitedFrame(int slot, const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(kFrameHeaderBytes) || MessageWord(data, 1) != MSG_COMPOUND) return false;
  const int frame = MessageWord(data, 3);
  if (frame == nextFrame[slot]) return true;
  const CNetMessageQueue::Entry* gap = frame >= 0 ? clientQueues[slot].FindFrame(frame) : nullptr;
  return gap && !gap->received;
}

void CNetHost::DropClient(int slot, const char* reason, LeaveReason leaveReason) {
  const platform::NetPlayerId player = clients[slot];
  if (!player) return;
  std::string name;
  if (!session.endpoint || session.endpoint->GetPlayerName(player, name) != platform::kNetOk) name = "a player";
  NetLogAdd("host dropped a client from the battle:");
  NetLogAddNumber(static_cast<int>(player));
  NetLogAdd(reason);
  SendAway(player, leaveReason);
  const std::string line = name + " was dropped from the battle: " + reason;
  g_netBattleHooks->ShowNetworkLine(line.c_str());
  SendReadyFrames();
}

bool CNetHost::SendAway(platform::NetPlayerId player, LeaveReason reason) {
  if (!player || Excluded(player)) return false;
  excluded_.push_back(player);
  const int slot = SlotOf(player);
  if (slot >= 0) {
    clients[slot] = 0;
    offers_[slot].clear();
    while (clientQueues[slot].Oldest()) clientQueues[slot].DropOldest();
  }
  const NetBytes order = MakeLeaveOrder(reason);
  SendTo(order.data(), order.size(), player);
  return true;
}

void CNetHost::DropSilentClients(int frame) {
  if (session.phase != kNetPhaseBattle) return;
  const uint32_t now = platform::TickCount();
  for (int i = 0; i < kMaxClients; ++i) {
    if (!clients[i] || (localClient_ && clients[i] == localClient_->ownPlayer)) continue;
    // A client silent only because the battle waits for another (its frames are all here) is
    // not holding anything back: its time starts when the battle comes to wait for it.
    if (!HoldsBack(i, frame)) {
      heardAt_[i] = now;
      continue;
    }
    if (now - heardAt_[i] >= HostPatienceMs(!heardAny_[i])) DropClient(i, "it sent no frame for too long");
  }
}

bool CNetHost::AwaitsAClientNotBegun() {
  if (session.phase != kNetPhaseBattle || waitFrame_ < nextHostFrame) return false;
  for (int i = 0; i < kMaxClients; ++i) {
    if (!clients[i] || (localClient_ && clients[i] == localClient_->ownPlayer)) continue;
    if (!heardAny_[i] && HoldsBack(i, waitFrame_)) return true;
  }
  return false;
}

bool CNetHost::HoldsBack(int slot, int frame) {
  if (nextFrame[slot] <= frame) return true;
  // Its later frames may have come, but a gap they left is as good as no frame at all: the
  // time since its last usable frame is what counts.
  for (int k = 0; const CNetMessageQueue::Entry* entry = clientQueues[slot].At(k); ++k)
    if (!entry->received && entry->frame <= frame) return true;
  return false;
}

bool CNetHost::MissesBefore(int slot, int frame) {
  for (int k = 0; const CNetMessageQueue::Entry* entry = clientQueues[slot].At(k); ++k)
    if (!entry->received && entry->frame < frame) return true;
  return false;
}

void CNetHost::HandleSetupRequest(platform::NetPlayerId from, int32_t type, const uint8_t* data, size_t size) {
  if (session.phase != kNetPhaseDirectSetup) {
    NetLogLine(NetMessageLine("host *ignored* setup message: ", type).c_str());
    return;
  }
  int32_t slot = 0, handicap = 0;
  const bool valid = type == MSG_INIT_SET_HANDICAP ? ReadHandicapMessage(data, size, slot, handicap)
                                                   : ReadSlotMessage(data, size, slot);
  if (!valid) {
    NetLogLine(NetMessageLine("host refused a malformed setup message: ", type).c_str());
    return;
  }
  INetSetupEvents& events = *g_netSetupEvents;
  // A player asks for its own place only.
  std::string sender;
  if (!session.endpoint || session.endpoint->GetPlayerName(from, sender) != platform::kNetOk ||
      !events.SpeaksFor(sender.c_str(), slot)) {
    NetLogLine(NetMessageLine("host refused a setup message for another's place: ", type).c_str(), {slot});
    return;
  }
  NetLogLine(NetMessageLine("received setup message: ", type).c_str());
  if (type == MSG_INIT_REQUEST_COLOUR) events.ColourRequest(slot);
  if (type == MSG_INIT_REQUEST_PORTRAIT) events.PortraitRequest(slot);
  if (type == MSG_INIT_JOIN_READY) events.Ready(slot);
  if (type == MSG_INIT_SET_HANDICAP) events.Handicap(slot, handicap);
}

bool CNetHost::WaitForFrame(int frame, bool runLocalClient) {
  if (!IsNetworked() || !session.isHost) return true;
  BeginWait(frame);
  const uint32_t start = platform::TickCount();
  // After a slice the local client's wait for the frame takes over (it receives for the host
  // too): that wait has the way out and the time limit, and leaves the frame's work whole.
  return WaitInSteps([&] {
    const NetWait step = WaitStep(runLocalClient);
    if (step == NetWait::kPending && platform::TickCount() - start >= kFrameWaitSliceMs) return NetWait::kDone;
    return step;
  });
}

void CNetHost::BeginWait(int frame) {
  waitFrame_ = frame;
  lastResendTime = platform::TickCount();
}

NetWait CNetHost::WaitStep(bool runLocalClient) {
  if (!IsNetworked() || !session.isHost) return NetWait::kDone;
  Receive();
  if (waitFrame_ < nextHostFrame) return NetWait::kDone;
  if (platform::TickCount() - lastResendTime < kResendIntervalMs) return NetWait::kPending;
  RequestLaggingResends(waitFrame_);
  DropSilentClients(waitFrame_);
  if (!runLocalClient) return NetWait::kDone;
  // The local client answers the host's requests and drains its own queue meanwhile.
  if (localClient_) localClient_->RunFrame(waitFrame_, false);
  lastResendTime = platform::TickCount();
  return NetWait::kPending;
}

void CNetHost::Service(int frame) {
  if (!IsNetworked() || !session.isHost) return;
  Receive();
  if (platform::TickCount() - lastResendTime < kResendIntervalMs) return;
  RequestLaggingResends(frame);
  DropSilentClients(frame);
  lastResendTime = platform::TickCount();
}

void CNetHost::RequestLaggingResends(int frame) {
  for (int i = 0; i < kMaxClients; ++i) {
    if (!clients[i]) continue;
    // The gaps left by early frames as well: their first request, or its answer, may be lost.
    for (int k = 0; CNetMessageQueue::Entry* entry = clientQueues[i].At(k); ++k)
      if (!entry->received && entry->frame <= frame) RequestResend(clients[i], entry->frame);
    if (nextFrame[i] <= frame) RequestResend(clients[i], nextFrame[i]);
  }
}

void CNetHost::TakeOverFromClient() {
  // Once a host frame of the battle has run here, every survivor had begun (that frame waited
  // for each one's first message): one that sends nothing more has the patience with a machine
  // of the battle, from now on. Before, one may still be loading: it keeps the patience with a
  // machine not begun, counted from the take-over.
  const bool allBegun = !localClient_ || localClient_->framesRun > std::max(session.messageDelay, 0);
  std::fill(std::begin(heardAny_), std::end(heardAny_), allBegun);
  // The departed host sent no frame it lacked this machine's message of: frames up to the last
  // this machine sent may be out there, run or held by a survivor.
  takeOverUntil_ = localClient_ ? localClient_->LastFrameSent() : -1;
  takeOverAt_ = platform::TickCount();
  offersFrame_ = -1;
  if (localClient_) localClient_->CopyRunFramesTo(frameQueue);
  const int slot = localClient_ ? SlotOf(localClient_->ownPlayer) : -1;
  if (slot >= 0) {
    while (CNetMessageQueue::Entry* sent = localClient_->outQueue.FindFrame(nextFrame[slot])) {
      NetLogLine("\nNew host copying frame from local client", {nextFrame[slot]});
      CNetMessageQueue::Entry* entry = clientQueues[slot].Push();
      if (!entry) break;
      entry->Reset();
      entry->CopyFrom(sent->buffer, sent->used);
      entry->frame = nextFrame[slot]++;
      entry->received = 1;
    }
  }
  SendReadyFrames();
}

void CNetHost::AdoptRunFrame(platform::NetPlayerId from, const uint8_t* data, size_t size) {
  const int slot = SlotOf(from);
  if (slot < 0 || !CheckFrameMessage(data, size, kFrameOriginHost)) {
    NetLogLine("run frame from a client not usable: message ignored", {static_cast<int>(from)});
    return;
  }
  const int frame = ReadFrameHeader(data).frame;
  if (!TakingOver() || frame != nextHostFrame) {
    // For the frame awaited from it, once no departed host's frame can be, it is no answer at
    // all: unusable. Otherwise an answer to a request of the take-over that came late, or early.
    if (!TakingOver() && ClaimsAwaitedFrame(slot, data, size)) {
      RefuseClientFrame(slot, from, data, size);
      return;
    }
    NetLogLine("run frame from a client not awaited: message ignored", {static_cast<int>(from), frame});
    return;
  }
  if (!SoundRunFrame(slot, data)) {
    NetLogLine("host refused a run frame its sender could not have had", {static_cast<int>(from), frame});
    RefuseClientFrame(slot, from, data, size);
    return;
  }
  if (offersFrame_ != nextHostFrame) {
    for (std::vector<std::vector<uint8_t>>& offers : offers_) offers.clear();
    offersFrame_ = nextHostFrame;
  }
  std::vector<std::vector<uint8_t>>& offers = offers_[slot];
  const std::vector<uint8_t> offer(data, data + size);
  if (std::find(offers.begin(), offers.end(), offer) == offers.end()) {
    if (offers.size() >= kMaxOffers) offers.erase(offers.begin());
    offers.push_back(offer);
  }
  offeredBy_[slot] = from;
  AdoptVouchedOffer();
}

void CNetHost::AdoptVouchedOffer() {
  if (!TakingOver() || offersFrame_ != nextHostFrame) return;
  bool held = false;
  for (int slot = 0; slot < kMaxClients; ++slot) {
    if (!clients[slot] || offeredBy_[slot] != clients[slot]) continue;
    held = held || !offers_[slot].empty();
    for (const std::vector<uint8_t>& offer : offers_[slot])
      if (VouchedRunFrame(slot, offer.data())) {
        const std::vector<uint8_t> chosen = offer;  // the offers are cleared for the next frame
        SendRunFrame(clients[slot], chosen.data(), chosen.size());
        SendReadyFrames();
        // The survivors' answers for the next frame are asked for at once, not at the next
        // half-second round: a take-over may go through several frames so.
        if (TakingOver()) RequestLaggingResends(nextHostFrame);
        return;
      }
  }
  if (held) NetLogLine("run frame held until each survivor's part is vouched for", {nextHostFrame});
}

int CNetHost::SlotOfArmy(int army) const {
  for (int i = 0; i < kMaxClients; ++i)
    if (clients[i] && armies[i] == army) return i;
  return -1;
}

bool CNetHost::NamesArmies() const {
  for (int i = 0; i < kMaxClients; ++i)
    if (clients[i] && armies[i] >= 0) return true;
  return false;
}

bool CNetHost::SoundRunFrame(int slot, const uint8_t* data) const {
  if (!NamesArmies()) return SoundUnnamedRunFrame(data);
  if (armies[slot] < 0) return false;
  bool seen[kNestedArmies] = {};
  bool hostsPart = false, sound = true;
  int counters = 0;
  ForEachSubMessage(data, [&](const uint8_t* part) {
    const int32_t origin = ReadFrameHeader(part).origin;
    const int army = ArmyOfNestedOrigin(origin);
    // Frames recorded before armies were named carry origin 0; no host sends one now.
    if (army < 0 || seen[army]) {
      sound = false;
      return;
    }
    seen[army] = true;
    if (!IsHostsOwnOrigin(origin)) return;
    // The departed host's own: not a survivor's army, and only a clock that host could have kept.
    if (hostsPart || SlotOfArmy(army) >= 0) {
      sound = false;
      return;
    }
    hostsPart = true;
    if (!SoundCounters(part, counters)) sound = false;
  });
  return sound;
}

bool CNetHost::SoundUnnamedRunFrame(const uint8_t* data) const {
  // A host that could name no army joined every part unnamed (origin 0), its own too, and every
  // player's orders reach every creature, the clock's counter included: a survivor could have
  // put any of them in its own frame. So a survivor's frame holds unnamed parts only, no more
  // than the players here and the departed host.
  int parts = 0;
  bool sound = true;
  ForEachSubMessage(data, [&](const uint8_t* part) {
    ++parts;
    if (ReadFrameHeader(part).origin != 0) sound = false;
  });
  const int players = static_cast<int>(
      std::count_if(std::begin(clients), std::end(clients), [](platform::NetPlayerId c) { return c != 0; }));
  return sound && parts <= players + 1;
}

bool CNetHost::SoundCounters(const uint8_t* part, int& counters) const {
  bool sound = true;
  ForEachSubMessage(part, [&](const uint8_t* command) {
    if (MessageWord(command, 1) != MSG_COUNTER) return;
    // The host puts one counter in a frame at most.
    if (++counters > 1 || !CouldHaveSentCounter(MessageWord(command, 3))) sound = false;
  });
  return sound;
}

bool CNetHost::CouldHaveSentCounter(int32_t value) const {
  // Without a clock the host sent no counter. With one, each counter it sent counted on, down,
  // from the one before (in flight or run): one that reached a survivor after every frame run
  // here is below the clock as run here, and no more seconds below it than passed between the
  // last counter run here and this take-over (and a little slack). It stopped at 0: a clock at
  // 0 has nothing more to count, and -1 (no timer) it never sent.
  const int clock = g_netBattleHooks->BattleClock();
  if (clock <= 0 || !localClient_) return false;
  const uint32_t counted = (takeOverAt_ - localClient_->clockSetAt) / 1000 + kClockSlackSeconds;
  const int64_t lowest = std::max<int64_t>(0, static_cast<int64_t>(clock) - counted);
  return value < clock && value >= lowest;
}

bool CNetHost::VouchedRunFrame(int slot, const uint8_t* data) {
  const int own = localClient_ ? SlotOf(localClient_->ownPlayer) : -1;
  const int frame = ReadFrameHeader(data).frame;
  const CNetMessageQueue::Entry* ownSent = own >= 0 && own != slot ? localClient_->outQueue.FindFrame(frame) : nullptr;
  bool vouched = true, ownPart = false;
  if (!NamesArmies()) {
    // Unnamed parts say nobody's: this machine's own message is there as it sent it, byte for byte.
    ForEachSubMessage(data, [&](const uint8_t* part) {
      ownPart = ownPart || (ownSent && ownSent->used == MessageWord(part, 2) && SamePart(ownSent->buffer, part));
    });
    return !ownSent || ownPart;
  }
  ForEachSubMessage(data, [&](const uint8_t* part) {
    const int32_t origin = ReadFrameHeader(part).origin;
    const int owner = IsHostsOwnOrigin(origin) ? -1 : SlotOfArmy(ArmyOfNestedOrigin(origin));
    if (owner == own) ownPart = true;
    if (owner >= 0 && owner != slot && !VouchedPart(owner, part)) vouched = false;
  });
  // This machine's own message of the frame, sent to the departed host, is not left out.
  if (ownSent && !ownPart) vouched = false;
  return vouched;
}

bool CNetHost::VouchedPart(int owner, const uint8_t* part) {
  const int frame = ReadFrameHeader(part).frame;
  const CNetMessageQueue::Entry* held = nullptr;
  if (localClient_ && clients[owner] == localClient_->ownPlayer)
    held = localClient_->outQueue.FindFrame(frame);
  else if (const CNetMessageQueue::Entry* queued = clientQueues[owner].FindFrame(frame); queued && queued->received)
    held = queued;
  if (held) return held->used == MessageWord(part, 2) && SamePart(held->buffer, part);
  // Not held here: that survivor ran the frame too, and its own offer of it carries the same part.
  if (offeredBy_[owner] != clients[owner]) return false;
  for (const std::vector<uint8_t>& offer : offers_[owner]) {
    bool same = false;
    ForEachSubMessage(offer.data(), [&](const uint8_t* theirs) {
      same = same || (!IsHostsOwnOrigin(ReadFrameHeader(theirs).origin) &&
                      ReadFrameHeader(theirs).origin == ReadFrameHeader(part).origin && SamePart(theirs, part));
    });
    if (same) return true;
  }
  return false;
}

void CNetHost::SendRunFrame(platform::NetPlayerId from, const uint8_t* data, size_t size) {
  const int frame = ReadFrameHeader(data).frame;
  NetLogLine("\nNew host sending the frame a client ran", {static_cast<int>(from), frame});
  if (frameQueue.Full()) frameQueue.DropOldest();
  CNetMessageQueue::Entry* entry = frameQueue.Push();
  entry->Reset();
  entry->CopyFrom(data, static_cast<int>(size));
  entry->frame = frame;
  entry->received = 1;
  // The clients' messages of that frame are in it already, as the departed host joined them.
  for (int i = 0; i < kMaxClients; ++i) {
    while (CNetMessageQueue::Entry* oldest = clientQueues[i].Oldest()) {
      if (oldest->frame > frame) break;
      clientQueues[i].DropOldest();
    }
    nextFrame[i] = std::max(nextFrame[i], frame + 1);
  }
  ++nextHostFrame;
  SendToSeated(entry->buffer, static_cast<size_t>(entry->used));
}
