#include "net/NetClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/RecordLog.h"
#include "net/FramePlacement.h"
#include "net/NetHooks.h"
#include "net/NetLog.h"
#include "net/SessionRoll.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace {

constexpr FramePlacementTexts kHostFrameTexts = {
    "\n[client ignored message from host (had full message queue):]",
    "\n[client ignored *early* message from host (had full message queue):]",
};

// Room each frame keeps for what is added after the commands: its validation record and a
// clock message.
constexpr int kFrameReserve = kValidateBytes + kCounterBytes;

constexpr int kChatLineBytes = 510;

const char* const kLostText = "lost the connection to the other players";
const char* const kDroppedText = "the host dropped this machine from the battle";
const char* const kNetworkCaption = "NETWORK ERROR";

void CopyEntry(CNetMessageQueue& to, const CNetMessageQueue::Entry& from) {
  if (to.Full()) to.DropOldest();
  CNetMessageQueue::Entry* entry = to.Push();
  entry->Reset();
  entry->CopyFrom(from.buffer, from.used);
  entry->frame = from.frame;
  entry->received = 1;
}

}  // namespace

void CNetFrameCheckRing::Create(int entries) {
  size_ = std::max(entries, 1);
  entries_ = std::make_unique<Entry[]>(static_cast<size_t>(size_));
  next_ = 0;
}

void CNetFrameCheckRing::Push(int frame, const uint8_t* record) {
  Entry& entry = entries_[next_];
  entry.frame = frame;
  std::memcpy(entry.record, record, kValidateBytes);
  next_ = (next_ + 1) % size_;
}

const CNetFrameCheckRing::Entry* CNetFrameCheckRing::Find(int frame) const {
  for (int i = 0; i < size_; ++i)
    if (entries_[i].frame == frame) return &entries_[i];
  return nullptr;
}

CNetClient::CNetClient(CNetSession& owner) : session(owner) { Reset(); }

void CNetClient::CreateQueues() {
  const int delay = std::max(session.messageDelay, 0);
  frameQueue.Create(kHostFrameBytes, delay + 2);
  outQueue.Create(kClientFrameBytes, delay + 3);
  runFrames_.Create(kHostFrameBytes, delay + 2);
  checkRing.Create(delay + 2);
}

void CNetClient::TakeMessageDelay(int delay) {
  if (delay < 0 || session.isHost || delay == session.messageDelay) return;
  NetLogLine("client takes the host's message delay", {session.messageDelay, delay});
  session.messageDelay = delay;
  CreateQueues();
  if (host_) host_->CreateQueues();
}

void CNetClient::Reset() {
  CreateQueues();
  ownPlayer = 0;
  wantedFrame = 0;
  framesRun = 0;
  framesQueued = 0;
  initialised = 0;
  pendingUsed_ = 0;
  postedCounter_ = kNoCounter;
  spellListsFrom_ = 0;
  ownIndex_ = -1;
  startCameAt_ = 0;
  selectionMs_ = 0;
  droppedUnbegun_.clear();
  for (std::string& name : clientNames_) name.clear();
  earlyLists_.clear();
  ownSpellList_.clear();
  failed_ = false;
  waiting_ = false;
  lastWentSilent_ = false;
  droppedEarly_ = false;
  sentAway_ = false;
  sentAwayBecause_ = LeaveReason::kUnsaid;
  battleOver_ = false;
  heardFromHost_ = false;
  departedHostUpTo_ = -1;
  hostGone_ = false;
  hostedBeforeTheBattle_ = false;
  hostSince_ = 0;
  validationsAgreed = 0;
  commandsRefused = 0;
  armiesRun = 0;
}

bool CNetClient::CreatePlayer(const char* name) {
  platform::NetResult result =
      session.endpoint ? session.endpoint->CreatePlayer(name ? name : "", ownPlayer) : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) {
    NetLogAddError("could not create player", result);
    return false;
  }
  NetLogLine("\n[CLIENT PLAYER INFO:]", {static_cast<int>(ownPlayer)});
  return true;
}

std::string CNetClient::GetPlayerName() {
  std::string name;
  platform::NetResult result =
      session.endpoint ? session.endpoint->GetPlayerName(ownPlayer, name) : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) {
    NetLogAddError("could not get player name", result);
    name.clear();
  }
  if (name.size() > 255) name.resize(255);
  return name;
}

// --- the outgoing frame --------------------------------------------------------------------

bool CNetClient::BeginFrameMessage() {
  CNetMessageQueue::Entry* entry = outQueue.Push();
  if (!entry) return false;
  entry->Reset();
  FlushPending();
  return true;
}

int CNetClient::RoomForCommands() const {
  CNetMessageQueue& queue = const_cast<CNetMessageQueue&>(outQueue);
  const CNetMessageQueue::Entry* newest = queue.Newest();
  return newest ? newest->Room() - kFrameReserve : 0;
}

void CNetClient::AddMessage(const uint8_t* message, int length) {
  // A command that the host would refuse would have it refuse the whole frame, again and again.
  if (!message || length < kMessageHeaderBytes || CheckMessageHeader(message, static_cast<size_t>(length)) < 0 ||
      CommandLength(MessageWord(message, 1)) != length) {
    NetLogAdd("client refused a malformed command");
    return;
  }
  if (pendingUsed_ == 0 && length <= RoomForCommands()) {
    outQueue.Newest()->Append(message, length);
    return;
  }
  if (pendingUsed_ + length > kPendingBytes) {
    NetLogAdd("client message buffer overflow: command dropped");
    return;
  }
  std::memcpy(pending_ + pendingUsed_, message, static_cast<size_t>(length));
  pendingUsed_ += length;
}

void CNetClient::FlushPending() {
  CNetMessageQueue::Entry* newest = outQueue.Newest();
  int position = 0;
  while (newest && position < pendingUsed_) {
    const int length = MessageWord(pending_ + position, 2);
    if (length > RoomForCommands()) break;
    newest->Append(pending_ + position, length);
    position += length;
  }
  std::memmove(pending_, pending_ + position, static_cast<size_t>(pendingUsed_ - position));
  pendingUsed_ -= position;
}

void CNetClient::PostCounter(int counter) { postedCounter_.store(counter); }

void CNetClient::AddValidateMessage(const CommandMessage& validation, int frame) {
  checkRing.Push(frame + session.messageDelay, validation.bytes);
  if (!outQueue.Newest()) BeginFrameMessage();
  outQueue.Newest()->Append(validation.bytes, validation.length);
}

void CNetClient::SendFrame(int frame) {
  if (!outQueue.Newest()) BeginFrameMessage();
  CNetMessageQueue::Entry* entry = outQueue.Newest();
  const int counter = postedCounter_.exchange(kNoCounter);
  if (counter != kNoCounter) {
    CommandMessage message = MakeCounterMessage(counter);
    entry->Append(message.bytes, message.length);
  }
  const int stamped = frame + session.messageDelay;
  SetMessageWord(entry->buffer, 3, stamped);
  SetMessageWord(entry->buffer, 4, kFrameOriginClient);
  entry->frame = stamped;
  if (IsNetworked()) {
    platform::NetResult result = session.endpoint->Send(ownPlayer, platform::kNetServerPlayer, false, entry->buffer,
                                                        static_cast<size_t>(entry->used));
    if (result != platform::kNetOk) NetLogAddError("failed to send client frame message", result);
  }
  NetLogLine("\n[frame message sent by client:]", {frame, stamped});
  if (outQueue.Full()) outQueue.DropOldest();
  BeginFrameMessage();
}

// --- running frames ------------------------------------------------------------------------

bool CNetClient::RunFrame(int frame, bool wait) {
  BeginRun(frame);
  const uint32_t start = platform::TickCount();
  return WaitInSteps([&] {
    const NetWait step = RunStep(wait);
    // Back to the main loop: the wait goes on in the battle's next update.
    if (step == NetWait::kPending && platform::TickCount() - start >= kFrameWaitSliceMs) return NetWait::kFailed;
    return step;
  });
}

void CNetClient::BeginRun(int frame) {
  if (!waiting_ || frame != wantedFrame) waitingSince_ = lastResendTime = platform::TickCount();
  wantedFrame = frame;
  waiting_ = true;
  if (frame < framesRun) NetLogLine("\nframe message not required:", {frame, framesRun});
}

uint32_t CNetClient::StallLimitMs() const {
  // Until the first host frame has come, a frame waits for the slowest machine's load as well,
  // and for the host to drop a machine that never begins.
  return ClientPatienceMs(!heardFromHost_);
}

NetWait CNetClient::RunStep(bool wait) {
  const NetWait step = RunStepOnce(wait);
  if (step == NetWait::kPending && platform::TickCount() - waitingSince_ >= StallLimitMs()) {
    NetLogLine("frame awaited past the stall limit:", {wantedFrame});
    EndLost();
  }
  waiting_ = step == NetWait::kPending && !failed_;
  return failed_ ? NetWait::kFailed : step;
}

NetWait CNetClient::RunStepOnce(bool wait) {
  if (failed_) return NetWait::kFailed;
  if (PlayingBack()) return PlaybackStep();
  if (wantedFrame < framesRun) return NetWait::kDone;
  if (!IsNetworked()) {
    framesRun = wantedFrame + 1;  // no session: no commands
    return NetWait::kDone;
  }
  if (host_ && session.isHost) host_->Service(wantedFrame);
  Receive();
  if (TryRunWanted()) return failed_ ? NetWait::kFailed : NetWait::kDone;
  if (platform::TickCount() - lastResendTime >= kResendIntervalMs) {
    RequestResendFromHost(wantedFrame);
    lastResendTime = platform::TickCount();
  }
  return wait ? NetWait::kPending : NetWait::kDone;
}

bool CNetClient::TryRunWanted() {
  // Frames that can no longer run (the battle ran them from its playback record) make way.
  while (CNetMessageQueue::Entry* oldest = frameQueue.Oldest()) {
    if (oldest->frame >= framesRun) break;
    frameQueue.DropOldest();
  }
  CNetMessageQueue::Entry* oldest = frameQueue.Oldest();
  if (!oldest || oldest->frame != wantedFrame || !oldest->received) return false;
  RunBattleMessage(oldest->buffer, static_cast<size_t>(oldest->used));
  CopyEntry(runFrames_, *oldest);
  frameQueue.DropOldest();
  framesRun = wantedFrame + 1;
  return true;
}

bool CNetClient::PlayingBack() {
  CRecordLog* log = g_netBattleHooks->RecordLog();
  return log && log->isOpen && !log->isWriting;
}

NetWait CNetClient::PlaybackStep() {
  // The live frames still flow (the battle goes on live when the record ends); those of the
  // frames played from the record are dropped unrun.
  if (IsNetworked()) {
    if (host_ && session.isHost) host_->Service(wantedFrame);
    Receive();
    while (CNetMessageQueue::Entry* oldest = frameQueue.Oldest()) {
      if (oldest->frame > wantedFrame || !oldest->received) break;
      frameQueue.DropOldest();
    }
  }
  if (wantedFrame < framesRun) return NetWait::kDone;
  CRecordLog* log = g_netBattleHooks->RecordLog();
  uint8_t head[kFrameHeaderBytes] = {};
  if (!log->PeekRecord(head, sizeof head)) {
    Fail("Battle event playback record unreadable", "GENERAL ERROR");
    return NetWait::kFailed;
  }
  const CNetFrameHeader header = ReadFrameHeader(head);
  if (header.frame < wantedFrame) {
    Fail("Battle event playback out of synch", "GENERAL ERROR");
    return NetWait::kFailed;
  }
  if (header.frame > wantedFrame) {
    framesRun = wantedFrame + 1;  // nothing recorded for this frame
    return NetWait::kDone;
  }
  const bool fits = header.length >= kFrameHeaderBytes && header.length <= kHostFrameBytes;
  if (fits) std::memset(playbackBuffer_, 0, static_cast<size_t>(header.length));
  const size_t length = fits ? static_cast<size_t>(header.length) : 0;
  if (!fits || !log->ReadRecord(playbackBuffer_, static_cast<uint32_t>(length)) ||
      !(CheckFrameMessage(playbackBuffer_, length, kFrameOriginHost) ||
        CheckFrameMessage(playbackBuffer_, length, kFrameOriginClient))) {
    Fail("Battle event playback record unreadable", "GENERAL ERROR");
    return NetWait::kFailed;
  }
  // The record's last frame closes the log as it is read: the frame still runs as the record's.
  runningRecord_ = true;
  RunBattleMessage(playbackBuffer_, length);
  runningRecord_ = false;
  framesRun = wantedFrame + 1;
  return failed_ ? NetWait::kFailed : NetWait::kDone;
}

bool CNetClient::WaitForStart() {
  if (!IsNetworked()) return true;
  wantedFrame = 0;
  lastResendTime = platform::TickCount();
  return WaitInSteps([this] {
    Receive();
    if (initialised) return NetWait::kDone;
    if (platform::TickCount() - lastResendTime >= kResendIntervalMs) {
      RequestResendFromHost(0);
      lastResendTime = platform::TickCount();
    }
    return NetWait::kPending;
  });
}

void CNetClient::RequestResendFromHost(int frame) {
  NetLogLine("\n[RESEND MESSAGE REQUESTED BY CLIENT:]", {frame});
  uint8_t request[kResendRequestBytes];
  WriteResendRequest(request, frame);
  platform::NetResult result =
      session.endpoint->Send(ownPlayer, platform::kNetServerPlayer, false, request, sizeof request);
  if (result != platform::kNetOk) NetLogAddError("client send 'resend message' request failed", result);
}

void CNetClient::CopyRunFramesTo(CNetMessageQueue& queue) {
  for (int i = 0; CNetMessageQueue::Entry* entry = runFrames_.At(i); ++i) CopyEntry(queue, *entry);
}

const CNetMessageQueue::Entry* CNetClient::DepartedHostFrame(int frame) {
  if (frame < 0 || frame > departedHostUpTo_) return nullptr;
  for (CNetMessageQueue* queue : {&frameQueue, &runFrames_})
    for (int i = 0; const CNetMessageQueue::Entry* entry = queue->At(i); ++i)
      if (entry->frame == frame && entry->received) return entry;
  return nullptr;
}

int CNetClient::LastFrameSent() {
  int last = -1;
  // The newest entry is the message being gathered: not sent, its frame not yet stamped.
  for (int i = 0; const CNetMessageQueue::Entry* entry = outQueue.At(i); ++i)
    if (entry != outQueue.Newest()) last = std::max(last, entry->frame);
  return last;
}

std::vector<platform::NetPlayerId> CNetClient::PlayersOfTheBattle(std::vector<std::string>& unseen) {
  unseen.clear();
  std::vector<platform::NetPlayerInfo> players;
  if (!session.endpoint || session.endpoint->EnumPlayers(players) != platform::kNetOk) return {};
  std::vector<SessionPlayer> present;
  for (const platform::NetPlayerInfo& player : players)
    if (!player.server) present.push_back({player.id, player.shortName});
  std::vector<std::string> names;
  for (const std::string& name : clientNames_)
    if (!name.empty()) names.push_back(name);
  if (names.empty()) {
    std::vector<platform::NetPlayerId> all;
    for (const SessionPlayer& player : present) all.push_back(player.id);
    return all;
  }
  SessionRoll roll = RollSessionPlayers(names, present);
  unseen = std::move(roll.missing);
  return roll.seated;
}

bool CNetClient::OfTheBattle(platform::NetPlayerId player) {
  std::vector<std::string> unseen;
  const std::vector<platform::NetPlayerId> players = PlayersOfTheBattle(unseen);
  return std::find(players.begin(), players.end(), player) != players.end();
}

void CNetClient::NoteHostDeparted() {
  // Every host frame this machine holds came from the host that left, and so does one that
  // comes before a new host is known here (a message on its way as its sender went).
  int held = framesRun - 1;
  for (int i = 0; const CNetMessageQueue::Entry* entry = frameQueue.At(i); ++i)
    if (entry->received) held = std::max(held, entry->frame);
  departedHostUpTo_ = std::max(departedHostUpTo_, held);
  hostGone_ = true;
  NetLogLine("host left the battle: frames held from it up to", {departedHostUpTo_});
}

// --- receiving -----------------------------------------------------------------------------

void CNetClient::Receive() {
  session.ReceiveFor(ownPlayer, receiveBuffer_, sizeof receiveBuffer_, "client message receive error", *this);
}

bool CNetClient::AloneInBattle() {
  std::vector<platform::NetPlayerInfo> players;
  if (!session.endpoint || session.endpoint->EnumPlayers(players) != platform::kNetOk) return false;
  return std::none_of(players.begin(), players.end(),
                      [&](const platform::NetPlayerInfo& player) { return !player.server && player.id != ownPlayer; });
}

void CNetClient::EndLost() {
  if (!failed_ && !battleOver_) Fail(kLostText, kNetworkCaption);
}

void CNetClient::HandleSystemMessage(const platform::NetSystemMessage& message) {
  if (NetLogging()) {
    NetLogAdd("\n[system message to client]:");
    NetLogAdd(NetSystemMessageName(message.kind));
  }
  const bool hostMachine = session.isHost && host_;
  switch (message.kind) {
    case platform::NetSystemKind::kCreatePlayer:
      // A new host (another machine took over): the frame awaited waits on its take-over now, which
      // has the host's patience with each survivor, and this wait counts from here.
      if (message.player == platform::kNetServerPlayer) {
        hostGone_ = false;
        waitingSince_ = platform::TickCount();
      }
      if (hostMachine) host_->RefreshClients();
      // Receivers keep one list a player: a second copy to one who had it changes nothing. A
      // player of no place in the battle gets none. One heard of only after this machine began
      // its battle gets it too: this machine's load awaited only the players it knew, and on a
      // lossy network another's arrival can come after the start message, while that player's
      // load still waits for this list.
      if (!ownSpellList_.empty() && message.player != ownPlayer && OfTheBattle(message.player))
        SendSetup(message.player, ownSpellList_.data(), ownSpellList_.size());
      break;
    case platform::NetSystemKind::kDestroyPlayer:
      if (session.phase == kNetPhaseBattle && message.player == platform::kNetServerPlayer) NoteHostDeparted();
      if (hostMachine) host_->RefreshClients();
      if (!message.shortName.empty()) g_netBattleHooks->RemoveChatRecipient(message.shortName.c_str());
      // Cut off: the player that went last went because its link fell silent (from the start
      // message on: the load screen plays no battle a lost player leaves alone), and no other
      // player is left with this machine: its battle is no longer the others'. A player whose
      // goodbye came was heard until it left: whatever went silent before it (a host killed),
      // this machine was still with the others, and those who left it alone on purpose leave it
      // to play on.
      if (message.isPlayer && (session.phase == kNetPhaseBattle || initialised)) lastWentSilent_ = message.lost;
      if (session.phase == kNetPhaseBattle && lastWentSilent_ && AloneInBattle()) EndLost();
      break;
    case platform::NetSystemKind::kHost:
      // A machine that lost every other never hosts a battle of its own. One that has the start
      // message and is still on its way into the battle (its spell box, its load screen) takes
      // the role up as well: the others' battles wait for its first frame. Before the start
      // message, the host has gone before the battle.
      if (session.phase == kNetPhaseBattle && lastWentSilent_ && AloneInBattle())
        EndLost();
      else if (session.phase == kNetPhaseBattle || MayHostBeforeTheBattle())
        BecomeHost();
      else
        g_netSetupEvents->SelfRemoved();
      break;
    case platform::NetSystemKind::kChat: {
      std::string name;
      platform::NetResult result = session.endpoint->GetPlayerName(message.player, name);
      if (result != platform::kNetOk) {
        NetLogAddError("could not get player name", result);
        name.clear();
      }
      if (session.phase == kNetPhaseBattle) {
        char line[kChatLineBytes];
        std::snprintf(line, sizeof line, "[%s]: %s", name.c_str(), message.text.c_str());
        g_netBattleHooks->ShowChatLine(line);
      } else {
        g_netSetupEvents->Chat(name.c_str(), message.text.c_str());
      }
      break;
    }
    case platform::NetSystemKind::kSessionLost:
      break;
  }
}

bool CNetClient::MayHostBeforeTheBattle() const {
  return host_ && initialised && !droppedEarly_ && !sentAway_ && !failed_ && session.phase != kNetPhaseBattle;
}

void CNetClient::BecomeHost() {
  if (!host_) return;
  hostGone_ = false;
  waitingSince_ = platform::TickCount();
  session.isHost = 1;
  session.CreateHostPlayer();
  if (session.phase != kNetPhaseBattle) {
    // Not begun: this machine has run no frame and sent no frame message, so no host frame of
    // the battle can have gone out (each waits for every player's message, this one's too), and
    // the others wait at the first frame that needs one. The start marks stand; the players are
    // the start message's, and its battle begins as a host's.
    hostedBeforeTheBattle_ = true;
    hostSince_ = platform::TickCount();
    NetLogLine("took the host role before the battle began");
    std::vector<std::string> lateNames;
    const std::vector<platform::NetPlayerId> players = PlayersOfTheBattle(lateNames);
    host_->CloseSeats(players, lateNames);
    host_->RefreshClients();
    host_->SetArmiesByName(clientNames_);
    return;
  }
  host_->RefreshClients();
  // From the first frame this machine has not run: the frames before it are in the host frames
  // it ran, which the new host resends to a survivor behind.
  host_->SetNextFrame(std::max(framesRun, 0));
  host_->SetArmiesByName(clientNames_);
  host_->TakeOverFromClient();
}

bool CNetClient::GiveUpHostingUnbegun(uint32_t loadBegunAt, bool loaded) {
  if (!HostsBeforeTheBattle()) return false;
  // Its patience counts from the later of the role's taking and the load's beginning: the time
  // on its spell box (closed by its timer) is not this machine's delay.
  const uint32_t now = platform::TickCount();
  const uint32_t since = static_cast<int32_t>(loadBegunAt - hostSince_) > 0 ? loadBegunAt : hostSince_;
  if (now - since < HostPatienceMs(true)) return false;
  // The spell lists still awaited are of players that have not begun either (none of them has
  // sent the host a frame, or asked for one): the start message never reached them, or their
  // lists never went. Once their spell boxes have closed by their timers and the host's patience
  // with a machine not begun has passed after that, they never begin: the host drops them, as a
  // begun host drops a machine that never begins, and this machine begins without them.
  const std::vector<platform::NetPlayerId> awaited = PlayersAwaited();
  // The players it awaited have left since its screen last counted them (a lossy link's player
  // falls silent at any moment): a loaded machine begins now, and its lack is gone.
  if (awaited.empty() && loaded) return false;
  if (!awaited.empty() && std::none_of(awaited.begin(), awaited.end(),
                                       [&](platform::NetPlayerId player) { return host_->HeardInTheBattle(player); })) {
    if (now - startCameAt_ < selectionMs_ + HostPatienceMs(true)) return false;
    for (platform::NetPlayerId player : awaited) {
      std::string name;
      if (session.endpoint->GetPlayerName(player, name) != platform::kNetOk) name = "a player";
      NetLogLine("a host that has not begun its battle dropped a player that never began it",
                 {static_cast<int>(player)});
      if (host_->SendAway(player, LeaveReason::kBattleBegun)) droppedUnbegun_.push_back(name);
    }
    return false;
  }
  // A player it awaits has begun, so had every list (or its own load has not ended): the lack is
  // here.
  NetLogLine("a host that has not begun its battle leaves it to the others");
  // It gives its place up as a host drops a machine that never begins: out of the session, so
  // that the role goes on to another machine, and never in this battle again.
  session.LeaveGame();
  session.isHost = 0;
  droppedEarly_ = true;
  return true;
}

std::vector<platform::NetPlayerId> CNetClient::PlayersAwaited() {
  return AwaitedPlayers(session, host_, clientNames_, ownIndex_, spellListsFrom_);
}

std::vector<platform::NetPlayerId> AwaitedPlayers(CNetSession& session, const CNetHost* host,
                                                  const std::string (&names)[kMaxClients], int own, uint32_t arrived) {
  std::vector<platform::NetPlayerId> awaited;
  for (int client = 0; client < kMaxClients; ++client) {
    if (names[client].empty() || client == own || (arrived & (1u << client))) continue;
    // A player who has left the session sends nothing more, and one this machine's host sent
    // away has no part in the battle.
    const platform::NetPlayerId player = session.FindPlayerByName(names[client].c_str());
    if (player && !(host && host->HasSentAway(player))) awaited.push_back(player);
  }
  return awaited;
}

void CNetClient::HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) {
  const int32_t type = CheckMessageHeader(data, size);
  const bool fromHost = from == platform::kNetServerPlayer;
  int32_t frame = 0;
  if (type == MSG_INIT_WIZARD_SPELLS) {
    HandleSpellList(from, data, size);
  } else if (!fromHost || type < 0) {
    NetLogLine("misc. non system message received by client");
  } else if (type == MSG_RESEND_REQUEST) {
    if (ReadResendRequest(data, size, frame)) ResendFrame(frame);
  } else if (type == MSG_COMPOUND) {
    HandleHostFrame(data, size);
  } else if (type == MSG_INITIALISE) {
    // Told to leave before the start: the host turned this player away, and its screen has
    // gone (or goes) back to the game list; a start message on its way meanwhile is no longer
    // this player's.
    if (sentAway_) {
      NetLogLine("client refused the start message of a game it was told to leave");
      return;
    }
    InitialiseView view;
    if (!ReadInitialise(data, size, CNetSetupRecords(), view)) {
      NetLogAdd("client refused a malformed MSG_INITIALISE");
      return;
    }
    NetLogLine("[MSG_INITIALISE received by client:]", {view.setup[kSetupClientCount]});
    ownIndex_ = view.setup[kSetupOwnIndex];
    startCameAt_ = platform::TickCount();
    // Every player passes the spell box first when items are handed out: its timer closes it.
    CGameSettings settings;
    const bool spellBox = ReadGameSettings(view.settings, kGameSettingsBytes, settings) && settings.magicItems != 0 &&
                          (settings.lawTalisman || settings.neutralTalisman || settings.vraskTalisman);
    selectionMs_ = spellBox ? static_cast<uint32_t>(std::clamp(settings.selectionTime, 0, 3600)) * 1000 : 0;
    // The players in client order: a spell list is taken only from the player it names.
    int client = 0;
    for (const uint8_t* slot : view.slots) {
      CPlayerSlot record;
      if (ReadPlayerSlot(slot, kPlayerSlotBytes, record) && !record.IsEmpty() && client < kMaxClients)
        clientNames_[client++] = record.name;
    }
    if (session.phase == kNetPhaseDirectSetup || session.phase == kNetPhaseSetup) {
      // Before the start marks are set from it: frames are stamped with the host's delay.
      TakeMessageDelay(view.messageDelay);
      g_netSetupEvents->Initialise(view);
    }
    initialised = 1;
    // Lists that overtook the start message on the way from their senders.
    std::vector<EarlyList> early;
    early.swap(earlyLists_);
    for (const EarlyList& list : early) HandleSpellListOf(list.sender, list.bytes.data(), list.bytes.size());
  } else if (type == MSG_INIT_USER_LIST || type == MSG_INIT_GAME_SETUP || type == MSG_INIT_WIZARD_SETUP ||
             type == MSG_INIT_SET_SLOT) {
    HandleSetupMessage(type, data, size);
  } else if (type == MSG_LEAVE_CHANNEL) {
    NetLogLine("***TOLD TO LEAVE CHANNEL***");
    if (session.phase == kNetPhaseBattle) {
      if (!failed_) Fail(kDroppedText, kNetworkCaption);
    } else {
      // After the start message only the host's drop says so: the battle goes on without this
      // machine, which must not begin it later on its own.
      if (initialised) {
        droppedEarly_ = true;
      } else {
        sentAway_ = true;
        sentAwayBecause_ = ReadLeaveReason(data, size);
      }
      g_netSetupEvents->SelfRemoved();
    }
  } else {
    NetLogLine("misc. non system message received by client");
  }
}

void CNetClient::HandleHostFrame(const uint8_t* data, size_t size) {
  if (!CheckFrameMessage(data, size, kFrameOriginHost)) {
    NetLogAdd("client refused a malformed host frame message");
    return;
  }
  const int frame = ReadFrameHeader(data).frame;
  const int expected = framesQueued;
  if (frame < expected)
    NetLogLine("\n[client received host frame message with low frame number:]",
               {frame, framesRun, wantedFrame, expected});
  else if (frame > expected)
    NetLogLine("\n[client received host frame message with high frame number:]", {frame, expected});
  FramePlaced placed = PlaceFrame(frameQueue, framesQueued, data, static_cast<int>(size), kHostFrameTexts,
                                  [this](int missing) { RequestResendFromHost(missing); });
  const bool stored = placed != FramePlaced::kQueueFull && placed != FramePlaced::kLateRefused;
  if (stored && hostGone_) departedHostUpTo_ = std::max(departedHostUpTo_, frame);
  // A new frame of the host's, even one after the frame awaited: the host is not stuck, and the
  // frame awaited (lost on the way) is asked for again every half second. The wait counts
  // from here: a host that waited long for another machine before it sent this leaves the
  // stall limit its whole time for the frame lost.
  if (stored) {
    heardFromHost_ = true;
    waitingSince_ = platform::TickCount();
  }
  if (placed == FramePlaced::kInOrder) NetLogLine("\n[frame message received by client (placed in queue):]", {frame});
}

void CNetClient::HandleSpellList(platform::NetPlayerId from, const uint8_t* data, size_t size) {
  std::string sender;
  if (!session.endpoint || session.endpoint->GetPlayerName(from, sender) != platform::kNetOk) {
    NetLogLine("spell list from an unknown player ignored");
    return;
  }
  // Another machine may have had the start message, and sent its list, before this one has it
  // (on the lobby's road the session is in the set-up phase from the moment it is joined).
  // One list a sender is kept: a peer that sends many must not crowd out the others' lists.
  const bool settingUp = session.phase == kNetPhaseDirectSetup || session.phase == kNetPhaseSetup;
  if (!initialised && settingUp && size == kWizardSpellsBytes) {
    const bool kept = std::any_of(earlyLists_.begin(), earlyLists_.end(),
                                  [&](const EarlyList& list) { return list.sender == sender; });
    if (!kept && earlyLists_.size() < kMaxClients)
      earlyLists_.push_back({sender, std::vector<uint8_t>(data, data + size)});
    return;
  }
  HandleSpellListOf(sender, data, size);
}

void CNetClient::HandleSpellListOf(const std::string& sender, const uint8_t* data, size_t size) {
  WizardSpells spells;
  if (ReadWizardSpells(data, size, spells) && clientNames_[spells.playerIndex] != sender) {
    NetLogLine("spell list for another player's wizard ignored", {spells.playerIndex});
    return;
  }
  HandleSetupMessage(MSG_INIT_WIZARD_SPELLS, data, size);
}

void CNetClient::HandleSetupMessage(int32_t type, const uint8_t* data, size_t size) {
  const int wantedPhase = type == MSG_INIT_WIZARD_SPELLS ? kNetPhaseSetup : kNetPhaseDirectSetup;
  if (session.phase != wantedPhase) {
    NetLogLine(NetMessageLine("*ignored* setup message: ", type).c_str());
    return;
  }
  const CNetSetupRecords records;
  INetSetupEvents& events = *g_netSetupEvents;
  const uint8_t* record = nullptr;
  int32_t slot = 0;
  WizardSpells spells;
  bool valid = true;
  switch (type) {
    case MSG_INIT_GAME_SETUP:
      valid = ReadGameSetup(data, size, records, record);
      if (valid) events.GameSettings(record);
      break;
    case MSG_INIT_WIZARD_SETUP:
      valid = ReadWizardSetup(data, size, records, record, slot);
      if (valid) events.PlayerSlot(slot, record);
      break;
    case MSG_INIT_SET_SLOT:
      valid = ReadSlotMessage(data, size, slot);
      if (valid) events.SetSlot(slot);
      break;
    case MSG_INIT_WIZARD_SPELLS:
      valid = ReadWizardSpells(data, size, spells);
      if (valid && (spellListsFrom_ & (1u << spells.playerIndex))) {
        NetLogLine("second spell list from one player ignored", {spells.playerIndex});
        return;
      }
      if (valid) {
        spellListsFrom_ |= 1u << spells.playerIndex;
        events.WizardSpellsArrived(spells);
      }
      break;
    default:
      break;  // the user list is only logged
  }
  NetLogLine(
      NetMessageLine(valid ? "received setup message: " : "client refused a malformed setup message: ", type).c_str());
}

void CNetClient::ResendFrame(int frame) {
  // Asked for a frame whose host frame came here from a host that has since left: only a new
  // host asks so, one that never had that frame. It goes out as this machine has it (run or to
  // run), never rebuilt without the departed host's commands. Any other request is for this
  // machine's own message, a late one too (its frame may have run here meanwhile).
  if (const CNetMessageQueue::Entry* held = DepartedHostFrame(frame)) {
    NetLogLine("\n[frame of a departed host sent by client to the new host:]", {frame});
    platform::NetResult result = session.endpoint->Send(ownPlayer, platform::kNetServerPlayer, false, held->buffer,
                                                        static_cast<size_t>(held->used));
    if (result != platform::kNetOk) NetLogAddError("failed to send client frame message", result);
    return;
  }
  CNetMessageQueue::Entry* entry = frame >= 0 ? outQueue.FindFrame(frame) : nullptr;
  if (!entry) {
    NetLogLine("\n[frame message resend requested by host, but ignored by client (message not in queue):]", {frame});
    return;
  }
  NetLogLine("\n[frame message resent by client (requested by host):]", {frame});
  platform::NetResult result = session.endpoint->Send(ownPlayer, platform::kNetServerPlayer, false, entry->buffer,
                                                      static_cast<size_t>(entry->used));
  if (result != platform::kNetOk) NetLogAddError("failed to send client frame message", result);
}

// --- set-up messages and chat --------------------------------------------------------------

bool CNetClient::SendToHost(const uint8_t* message, size_t size) {
  return SendSetup(platform::kNetServerPlayer, message, size);
}

bool CNetClient::SendToAll(const uint8_t* message, size_t size) {
  return SendSetup(platform::kNetAllPlayers, message, size);
}

bool CNetClient::SendSpellList(const uint8_t* message, size_t size) {
  ownSpellList_.assign(message, message + size);
  std::vector<std::string> unseen;
  bool sent = true;
  for (platform::NetPlayerId player : PlayersOfTheBattle(unseen))
    if (player != ownPlayer) sent = SendSetup(player, message, size) && sent;
  return sent;
}

bool CNetClient::SendSetup(platform::NetPlayerId to, const uint8_t* message, size_t size) {
  platform::NetResult result =
      session.endpoint ? session.endpoint->Send(ownPlayer, to, true, message, size) : platform::kNetErrNoConnection;
  if (result == platform::kNetOk) return true;
  NetLogAddError("failed to send setup message", result);
  return false;
}

bool CNetClient::SendChatToAll(const char* text) {
  platform::NetResult result = session.endpoint
                                   ? session.endpoint->SendChat(ownPlayer, platform::kNetAllPlayers, text ? text : "")
                                   : platform::kNetErrNoConnection;
  if (result == platform::kNetOk) return true;
  NetLogAddError("failed to send chat message", result);
  return false;
}

bool CNetClient::SendChat(const char* text, const char* playerName) {
  const platform::NetPlayerId to = session.FindPlayerByName(playerName);
  if (!to) return true;
  platform::NetResult result = session.endpoint->SendChat(ownPlayer, to, text ? text : "");
  if (result == platform::kNetOk) return true;
  NetLogAddError("failed to send chat message", result);
  return false;
}

void CNetClient::Fail(const char* text, const char* caption) {
  failed_ = true;
  NetLogAdd(text);
  platform::ShowMessageBox(text, caption, WarningBoxFlags());
  g_netBattleHooks->EndBattle(text);
}
