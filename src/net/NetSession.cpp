#include "net/NetSession.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "net/NetLog.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/EnetNetwork.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "ui/Screen.h"

namespace {

constexpr uint32_t kJoinRetryMs = 20;

// Tests of a hostile guest: once its frame message stamped with the frame (or a later one) is
// sent, its machine makes one more player of the name, and announces it, closed session or not.
// The endpoint made with these options is told to the holder answered.
std::shared_ptr<platform::NetEndpoint*> AnnounceExtraPlayer(platform::EnetOptions& options, int frame,
                                                            const std::string& name) {
  auto endpoint = std::make_shared<platform::NetEndpoint*>(nullptr);
  auto done = std::make_shared<bool>(false);
  options.createPlayersBeyondLimits = true;
  options.alterSent = [endpoint, done, frame, name](std::vector<uint8_t>& bytes) {
    if (*done || !*endpoint || !CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginClient) ||
        MessageWord(bytes.data(), 3) < frame)
      return;
    *done = true;
    platform::NetPlayerId extra = 0;
    const platform::NetResult result = (*endpoint)->CreatePlayer(name, extra);
    if (result != platform::kNetOk) NetLogAddError("could not make the extra player", result);
  };
  return endpoint;
}

// What says when a message held back may go on, made as it arrives.
using HeldUntil = std::function<std::function<bool()>()>;

// Tests of a machine that misses a message, or has it late: the first spell list that reaches
// it is thrown away as it arrives, or held back until what `heldUntil` makes says it may go on.
void MissFirstSpellList(platform::EnetOptions& options, HeldUntil heldUntil) {
  auto missed = std::make_shared<std::atomic<bool>>(false);
  auto first = [missed](const std::vector<uint8_t>& bytes) {
    return CheckMessageHeader(bytes.data(), bytes.size()) == MSG_INIT_WIZARD_SPELLS && !missed->exchange(true);
  };
  if (!heldUntil) {
    options.dropArrived = [first](const std::vector<uint8_t>& bytes) {
      if (!first(bytes)) return false;
      NetLogAdd("a spell list that arrived was thrown away (VRASK_NET_DROP)");
      return true;
    };
    return;
  }
  options.holdArrived = [first, heldUntil](const std::vector<uint8_t>& bytes) -> std::function<bool()> {
    if (!first(bytes)) return nullptr;
    NetLogAdd("a spell list that arrived was held back (VRASK_NET_DROP)");
    return heldUntil();
  };
}

// So many milliseconds from its arrival.
HeldUntil ForMilliseconds(uint32_t heldMs) {
  return [heldMs]() -> std::function<bool()> {
    const uint32_t due = platform::TickCount() + heldMs;
    return [due] { return static_cast<int32_t>(platform::TickCount() - due) >= 0; };
  };
}

// Until the file exists: the test makes it once what must come first has come.
HeldUntil UntilFileExists(const std::string& path) {
  return [path]() -> std::function<bool()> {
    return [path] {
      std::error_code error;
      return std::filesystem::exists(path, error);
    };
  };
}

// Its frame message stamped with the frame (or a later one) sent, nothing reaches the machine.
void CutOffFrom(platform::EnetOptions& options, int frame) {
  auto cut = std::make_shared<std::atomic<bool>>(false);
  options.impairment.cutOff = cut;
  options.alterSent = [cut, frame, alter = options.alterSent](std::vector<uint8_t>& bytes) {
    if (alter) alter(bytes);
    if (CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginClient) && MessageWord(bytes.data(), 3) >= frame)
      *cut = true;
  };
}

}  // namespace

void MissArrivingMessages(platform::EnetOptions& options, const char* what) {
  // A machine that never begins its battle: "spells" throws away the first spell list that
  // arrives, so that its load screen waits for it; one that begins late: "spells:<ms>" holds
  // that list back so long, "spells:file:<path>" until that file exists.
  if (std::strncmp(what, "spells", 6) == 0) {
    if (what[6] == '\0')
      MissFirstSpellList(options, nullptr);
    else if (std::strncmp(what + 6, ":file:", 6) == 0 && what[12] != '\0')
      MissFirstSpellList(options, UntilFileExists(what + 12));
    else if (what[6] == ':')
      MissFirstSpellList(options, ForMilliseconds(static_cast<uint32_t>(std::clamp(std::atoi(what + 7), 1, 600000))));
  }
  // A machine the start message never reached, its host gone before it came through: "start"
  // throws away every start message that arrives.
  if (std::strcmp(what, "start") == 0)
    options.dropArrived = [](const std::vector<uint8_t>& bytes) {
      if (CheckMessageHeader(bytes.data(), bytes.size()) != MSG_INITIALISE) return false;
      NetLogAdd("a start message that arrived was thrown away (VRASK_NET_DROP)");
      return true;
    };
}

namespace {

std::unique_ptr<platform::NetEndpoint> MakeEnetEndpoint() {
  platform::EnetOptions options;
  options.gamePort = static_cast<uint16_t>(g_netGamePort);
  options.listPort = static_cast<uint16_t>(g_netListPort);
  options.joinTimeoutMs = static_cast<uint32_t>(g_netJoinTimeOut);
  options.keepAliveMs = static_cast<uint32_t>(g_netKeepAlive);
  options.log = [](const std::string& line) { NetLogAdd(line.c_str()); };
  // Tests of a lossy network: VRASK_NET_LOSS=<0-0.9> loses that share of the datagrams that
  // arrive (the transport's own fault injection, drawn from a generator of its own).
  if (const char* loss = std::getenv("VRASK_NET_LOSS")) {
    options.impairment.loss = std::clamp(std::atof(loss), 0.0, 0.9);
    options.impairment.seed = std::random_device{}();
  }
  // Tests of a slow network: VRASK_NET_DELAY=<ms>[:<jitter ms>] makes every message that arrives
  // that much later, and up to the jitter more (those not guaranteed overtake one another).
  if (const char* delay = std::getenv("VRASK_NET_DELAY")) {
    const char* jitter = std::strchr(delay, ':');
    options.impairment.delayMs = static_cast<uint32_t>(std::clamp(std::atoi(delay), 0, 5000));
    options.impairment.jitterMs = jitter ? static_cast<uint32_t>(std::clamp(std::atoi(jitter + 1), 0, 5000)) : 0;
    options.impairment.seed = std::random_device{}();
  }
  // Tests of a machine cut off from the others: VRASK_NET_CUT=<frame> drops every datagram that
  // arrives once its frame message stamped with that frame (or a later one) is sent.
  const int cutAt = std::getenv("VRASK_NET_CUT") ? std::atoi(std::getenv("VRASK_NET_CUT")) : -1;
  // Tests of a hostile guest: VRASK_NET_SPOIL=cut:<frame> sends its client frame message stamped
  // with that frame eight bytes short of its length word (on every request to resend it too),
  // bogus:<frame> with a validation record that says otherwise than this machine's,
  // forge:<frame> answers each request of a host that took over, for that frame or a later one,
  // with a run frame of its own forging (CRunFrameForger), and player:<frame>:<name> announces
  // one more player of this machine, of that name, in the battle (AnnounceExtraPlayer).
  std::shared_ptr<platform::NetEndpoint*> announcer;
  if (const char* spoil = std::getenv("VRASK_NET_SPOIL")) {
    const std::string text = spoil;
    const size_t colon = text.find(':');
    const int frame = colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
    const std::string kind = text.substr(0, colon);
    if (frame >= 0 && (kind == "cut" || kind == "bogus")) {
      const int cut = kind == "cut" ? frame : -1, bogus = kind == "bogus" ? frame : -1;
      options.alterSent = [cut, bogus](std::vector<uint8_t>& bytes) { SpoilSentClientFrame(bytes, cut, bogus); };
    } else if (frame >= 0 && kind == "forge") {
      auto forger = std::make_shared<CRunFrameForger>(frame);
      options.alterSent = [forger](std::vector<uint8_t>& bytes) { forger->Alter(bytes); };
    } else if (frame >= 0 && kind == "player") {
      const size_t named = text.find(':', colon + 1);
      announcer = AnnounceExtraPlayer(options, frame, named == std::string::npos ? "" : text.substr(named + 1));
    }
  }
  if (cutAt >= 0) CutOffFrom(options, cutAt);
  if (const char* drop = std::getenv("VRASK_NET_DROP")) MissArrivingMessages(options, drop);
  std::unique_ptr<platform::NetEndpoint> endpoint = platform::CreateEnetEndpoint(options);
  if (announcer) *announcer = endpoint.get();
  return endpoint;
}

}  // namespace

NetEndpointFactory g_netEndpointFactory = MakeEnetEndpoint;

bool CNetSession::CreateInterfaces(int hostFlag) {
  if (endpoint) return true;
  phase = kNetPhaseNone;
  isHost = hostFlag ? 1 : 0;
  endpoint = g_netEndpointFactory ? g_netEndpointFactory() : nullptr;
  if (!endpoint) {
    platform::ShowMessageBox("failed to initialise directplay object", "DIRECTPLAY ERROR", WarningBoxFlags());
    return false;
  }
  return true;
}

void CNetSession::Attach(std::unique_ptr<platform::NetEndpoint> session, bool host) {
  Release();
  endpoint = std::move(session);
  isHost = host ? 1 : 0;
  phase = kNetPhaseNone;
  connectionType = kConnectionLan;
}

void CNetSession::Release() {
  if (endpoint) endpoint->Leave();
  endpoint.reset();
  sessionName.clear();
  hostAddress[0] = '\0';
}

void CNetSession::LeaveGame() {
  if (endpoint) endpoint->Leave();
  phase = kNetPhaseNone;
}

void CNetSession::SetHostAddress(const char* text) {
  std::snprintf(hostAddress, sizeof hostAddress, "%s", text ? text : "");
}

bool CNetSession::Connect() {
  if (!endpoint) return false;
  const char* where = nullptr;
  if (connectionType == kConnectionLan || connectionType == kConnectionAsk) where = "";
  if (connectionType == kConnectionAddress) where = hostAddress;
  if (!where) return false;
  const platform::NetResult result = endpoint->SetSearchAddress(where);
  if (result != platform::kNetOk) {
    NetLogAddError("could not connect to Service Provider", result);
    return false;
  }
  return true;
}

int CNetSession::CreateGame() {
  if (!Connect()) return 0;
  platform::NetResult result =
      endpoint->CreateSession(sessionName, 5, platform::kSessionMigrateHost | platform::kSessionKeepAlive);
  if (result != platform::kNetOk) {
    NetLogAddError("could not create game", result);
    return 0;
  }
  return 1;
}

bool CNetSession::StartSessionList(const std::function<void(const std::string& name)>& listener) {
  std::vector<platform::NetSessionDesc> sessions;
  const platform::NetResult result = endpoint ? endpoint->EnumSessions(sessions) : platform::kNetErrNoConnection;
  for (const platform::NetSessionDesc& desc : sessions)
    if (listener) listener(desc.name);
  if (result == platform::kNetOk) return true;
  NetLogAddError("could not enumerate sessions", result);
  return false;
}

int CNetSession::JoinGame() {
  BeginJoinGame();
  for (;;) {
    if (platform::IsKeyDownNow(platform::kKeyEscape)) {
      CancelJoinGame();
      NetLogAddError("could not join game", platform::kNetErrUserCancel);
      return 0;
    }
    const NetWait step = JoinGameStep();
    if (step != NetWait::kPending) return step == NetWait::kDone ? 1 : 0;
    if (!PumpMessages()) {
      CancelJoinGame();
      NetLogAddError("could not join game", platform::kNetErrUserCancel);
      return 0;
    }
    platform::SleepMs(kJoinRetryMs);
  }
}

void CNetSession::BeginJoinGame() {
  joinStartedAt_ = platform::TickCount();
  joinConnecting_ = false;
  joinFound_ = false;
}

NetWait CNetSession::JoinFailed(platform::NetResult result) {
  joinConnecting_ = false;
  NetLogAddError("could not join game", result);
  return NetWait::kFailed;
}

NetWait CNetSession::JoinGameStep() {
  if (!endpoint) return JoinFailed(platform::kNetErrNoConnection);
  if (joinConnecting_) {
    const platform::NetResult result = endpoint->JoinProgress();
    if (result == platform::kNetErrConnecting) return NetWait::kPending;
    if (result != platform::kNetOk) return JoinFailed(result);
    joinConnecting_ = false;
    return NetWait::kDone;
  }
  std::vector<platform::NetSessionDesc> sessions;
  const platform::NetResult listed = endpoint->EnumSessions(sessions);
  if (listed != platform::kNetOk) return JoinFailed(listed);
  for (const platform::NetSessionDesc& desc : sessions) {
    if (desc.name != sessionName) continue;
    sessionInstance = desc.instance;
    const platform::NetResult result = endpoint->BeginJoin(desc.instance);
    joinFound_ = true;
    if (result != platform::kNetOk) return JoinFailed(result);
    joinConnecting_ = true;
    return JoinGameStep();
  }
  if (platform::TickCount() - joinStartedAt_ >= static_cast<uint32_t>(g_netJoinTimeOut))
    return JoinFailed(platform::kNetErrTimeout);
  return NetWait::kPending;
}

void CNetSession::CancelJoinGame() {
  if (joinConnecting_ && endpoint) endpoint->Leave();
  joinConnecting_ = false;
}

int CNetSession::CreateHostPlayer() {
  platform::NetResult result = endpoint ? endpoint->CreateServerPlayer() : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) {
    NetLogAddError("could not create host player", result);
    return 0;
  }
  return 1;
}

platform::NetPlayerId CNetSession::FindPlayerByName(const char* name) {
  wantedName = name ? name : "";
  foundPlayer = 0;
  std::vector<platform::NetPlayerInfo> players;
  platform::NetResult result = endpoint ? endpoint->EnumPlayers(players) : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) {
    NetLogAddError("could not enumerate players", result);
    return 0;
  }
  for (const platform::NetPlayerInfo& player : players)
    if (!player.shortName.empty() && player.shortName == wantedName) {
      foundPlayer = player.id;
      break;
    }
  return foundPlayer;
}

bool CNetSession::SetSessionFlags(uint32_t flags) {
  platform::NetResult result = endpoint ? endpoint->SetSessionFlags(flags) : platform::kNetErrNoConnection;
  if (result != platform::kNetOk) {
    NetLogAddError("could not set session flags", result);
    return false;
  }
  return true;
}

void CNetSession::ReceiveFor(platform::NetPlayerId player, uint8_t* buffer, size_t capacity, const char* errorText,
                             INetReceiver& receiver) {
  if (!endpoint || !player) return;
  int count = 0;
  platform::NetResult result = endpoint->GetMessageCount(player, count);
  if (result != platform::kNetOk) {
    NetLogAddError("failed to get message count", result);
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    platform::NetMessageInfo info;
    result = endpoint->Receive(player, buffer, capacity, info);
    if (result == platform::kNetErrNoMessages) break;
    if (result != platform::kNetOk) {
      NetLogAddError(errorText, result);
      if (result == platform::kNetErrBufferTooSmall) continue;
      break;
    }
    if (info.system)
      receiver.HandleSystemMessage(info.systemMessage);
    else
      receiver.HandleMessage(info.from, buffer, info.size);
  }
}

bool IsDottedAddress(const char* text) {
  if (!text) return false;
  int numbers = 0;
  const char* at = text;
  for (;;) {
    int value = 0, digits = 0;
    for (; *at >= '0' && *at <= '9' && digits < 4; ++at, ++digits) value = value * 10 + (*at - '0');
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (++numbers == 4) return *at == '\0';
    if (*at++ != '.') return false;
  }
}

const char* NetSystemMessageName(platform::NetSystemKind kind) {
  switch (kind) {
    case platform::NetSystemKind::kCreatePlayer:
      return "DPSYS_CREATEPLAYERORGROUP";
    case platform::NetSystemKind::kDestroyPlayer:
      return "DPSYS_DESTROYPLAYERORGROUP\n";
    case platform::NetSystemKind::kHost:
      return "DPSYS_HOST\n";
    case platform::NetSystemKind::kChat:
      return "DPSYS_CHAT\n";
    case platform::NetSystemKind::kSessionLost:
      return "DPSYS_SESSIONLOST\n";
  }
  return "<unknown message>\n";
}

bool WaitInSteps(const std::function<NetWait()>& step) {
  for (;;) {
    const NetWait result = step();
    if (result != NetWait::kPending) return result == NetWait::kDone;
    if (!PumpMessages()) return false;
    platform::SleepMs(1);
  }
}

namespace {

// A machine that never begins the battle is dropped after the first; the others, whose first
// host frame waits for it, allow twice that (their own loads and the host's may end apart).
constexpr uint32_t kFirstFramePatienceMs = 30000;
constexpr uint32_t kHostKeepAlives = 3;

uint32_t KeepAliveMs() { return static_cast<uint32_t>(std::max(g_netKeepAlive, 1000)); }

}  // namespace

uint32_t HostPatienceMs(bool firstFrame) {
  return firstFrame ? kFirstFramePatienceMs : kHostKeepAlives * KeepAliveMs();
}

uint32_t ClientPatienceMs(bool firstFrame) {
  // Past the host's patience by one more keep-alive time: the time a host frame needs to come
  // through a lossy link, asked for every half second, once the host has dropped the one it
  // waited for.
  return firstFrame ? 2 * kFirstFramePatienceMs : HostPatienceMs(false) + KeepAliveMs();
}
