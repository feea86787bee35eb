/*
 * Runs the lobby connection over a platform IRC client: Connect creates the client, finds a server
 * and logs in, and Release logs off and drops it. Blocking steps go through WaitFor, which pumps
 * window messages and the client until a condition holds, Escape is pressed, abortFlag is set or
 * g_lobbyTimeOut passes. Joining a game channel can block (CreateGameChannel, JoinChannelWithKey)
 * or be polled (a Begin call, then GameChannelStep until it stops pending); awaitedChannel_ names
 * the channel being joined, abandonedChannel_ one to leave once its late join lands. Most calls do
 * nothing without a client.
 */
#include "net/LobbySession.h"

#include <algorithm>
#include <iterator>

#include "core/Options.h"
#include "net/ChatFormats.h"
#include "net/NetScreen.h"
#include "platform/Clock.h"
#include "platform/IrcLine.h"
#include "platform/KeyState.h"
#include "ui/Screen.h"

CLobbySession g_lobbySession;

namespace {

// Pause between polls of a wait, in milliseconds.
constexpr uint32_t kWaitSliceMs = 5;
// Chat strings of the failures the waits show.
constexpr int kStrServerList = 0;
constexpr int kStrLoginFailed = 5;
constexpr int kStrJoinFailed = 27;
constexpr int kStrCreateFailed = 28;

// The default window pump, installed by the constructor; WaitFor calls whatever pumpWindow holds.
void PumpWindowMessages() { PumpMessages(); }

}  // namespace

// Formats chat string n with args and adds it to the screen's console; a missing string formats as
// empty text and a null screen does nothing.
void LobbyConsoleLine(CNetScreen* screen, int n, std::initializer_list<const char*> args) {
  if (!screen) return;
  const char* format = g_chatStrings.Get(n);
  char line[kChatLineSize];
  FormatChatText(line, sizeof line, format ? format : "", args.begin(), static_cast<int>(args.size()));
  screen->AddConsoleLine(line, 0, 0, 0);
}

// sink_ is bound to this session and handed to each client Connect creates.
CLobbySession::CLobbySession() : pumpWindow(PumpWindowMessages), sink_(*this) {}

CLobbySession::~CLobbySession() {
  // The global transport pointer is cleared only while it still points at this session.
  if (g_lobbyTransport == this) g_lobbyTransport = nullptr;
}

// true once done() holds; false on abortFlag, Escape or timeout, with Escape and timeout also
// setting abortFlag. Only a timeout shows failureText, and only when it is 0 or more; -1 waits
// silently.
bool CLobbySession::WaitFor(const std::function<bool()>& done, int failureText) {
  const uint32_t start = platform::TickCount();
  for (;;) {
    if (abortFlag) return false;
    // Escape is looked at before the component runs, so that a held key ends the wait before
    // anything more happens, however fast the server answers.
    if (platform::IsKeyDownNow(platform::kKeyEscape)) {
      abortFlag = 1;
      return false;
    }
    if (pumpWindow) pumpWindow();
    if (component_) component_->Pump();
    if (done()) return true;
    // Events handled in the client's Pump may set abortFlag, so it is checked again after done().
    if (abortFlag) return false;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: start
    // 0xFFFFFFF0 and now 0x10 give 0x20 ms.
    if (platform::TickCount() - start >= static_cast<uint32_t>(g_lobbyTimeOut)) {
      if (handler && failureText >= 0) {
        const char* text = g_chatStrings.Get(failureText);
        handler->ShowMessageBox(text ? text : "", 1);
      }
      abortFlag = 1;
      return false;
    }
    platform::SleepMs(kWaitSliceMs);
  }
}

void CLobbySession::SetLogin(const char* name, const char* newPassword) {
  // A null name or password is stored as empty.
  loginName = name ? name : "";
  password = newPassword ? newPassword : "";
}

void CLobbySession::Connect() {
  // Each call creates a new client, replacing any earlier one, and clears the flags the waits look
  // at.
  component_ = std::make_unique<platform::IrcClient>(sink_);
  g_lobbyTransport = this;
  abortFlag = serverFound = connected = 0;
  component_->RequestServerList(g_lobbyServer, static_cast<uint16_t>(g_lobbyPort), loginName, password);
  if (!WaitFor([this] { return serverFound != 0; }, kStrServerList)) {
    if (handler) handler->Abort();
    return;
  }
  // When the client refuses to connect, abortFlag makes the next wait return false at once,
  // without a box.
  if (!component_->Connect(server)) abortFlag = 1;
  if (!WaitFor([this] { return connected != 0; }, kStrLoginFailed)) {
    if (handler) handler->Abort();
    return;
  }
  // After login the away state is applied and the channels of the shown type are listed.
  component_->SetAway(awayFlag != 0);
  component_->ListChannels(shownType);
}

void CLobbySession::Release() {
  motd.clear();
  // Logoff is only sent while connected; abortFlag is cleared first so an earlier abort does not
  // end the wait for the disconnect at once.
  if (component_ && connected) {
    component_->Logoff();
    abortFlag = 0;
    WaitFor([this] { return connected == 0; }, -1);
  }
  // The client is dropped and the channel state reset whether or not the logoff wait succeeded.
  component_.reset();
  connected = 0;
  currentChannel = platform::IrcChannel{};
  gameUsers.clear();
  awaitedChannel_.clear();
  abandonedChannel_.clear();
  if (g_lobbyTransport == this) g_lobbyTransport = nullptr;
}

void CLobbySession::Disconnect() { Release(); }

void CLobbySession::Pump() {
  if (!component_) return;
  component_->Pump();
  // A game channel given up while its join was on the way is left as soon as it is joined.
  if (!abandonedChannel_.empty() && InChannel() && currentChannel.name == abandonedChannel_) {
    abandonedChannel_.clear();
    component_->LeaveChannel();
  }
}

void CLobbySession::KeepAlive() {
  if (component_) component_->KeepAlive();
}

void CLobbySession::ShowServerMessage() {
  if (handler && !motd.empty()) handler->AddConsoleLine(motd.c_str(), 0, 0, 0);
}

void CLobbySession::ConsoleOwnLine(int kind, const char* text) {
  if (!handler) return;
  const std::string clean = platform::DropControlCharacters(text ? text : "");
  // Own lines are echoed locally in the format of their kind with the login name, control
  // characters removed.
  FormatChatLine(*handler, g_chatFormats.formats[kind], loginName.c_str(), clean.c_str());
}

// Always true; the line is echoed even when there is no client to send it.
bool CLobbySession::SendChat(const char* text) {
  if (component_) component_->SendPublic(text ? text : "");
  ConsoleOwnLine(kChatPublicMessage, text);
  return true;
}

void CLobbySession::SendPrivateChat(NetUserList users, const char* text) {
  // The message is sent to each user separately but echoed once.
  if (component_)
    for (const std::string& user : users) component_->SendPrivate(user, text ? text : "");
  ConsoleOwnLine(kChatPrivateMessage, text);
}

void CLobbySession::SendAction(const char* text) {
  if (component_) component_->SendPublicAction(text ? text : "");
  ConsoleOwnLine(kChatPublicAction, text);
}

void CLobbySession::SendPrivateAction(NetUserList users, const char* text) {
  if (component_)
    for (const std::string& user : users) component_->SendPrivateAction(user, text ? text : "");
  ConsoleOwnLine(kChatPrivateAction, text);
}

void CLobbySession::ToggleIgnoreUsers(NetUserList users) {
  if (!component_) return;
  // Each user's ignore state is flipped on its own, so a mixed list turns some on and some off.
  for (const std::string& user : users) component_->SetIgnore(user, !component_->IsIgnored(user));
}

void CLobbySession::KickUsers(NetUserList users) {
  if (component_)
    for (const std::string& user : users) component_->Kick(user);
}

void CLobbySession::BanUsers(NetUserList users) {
  if (component_)
    for (const std::string& user : users) component_->Ban(user);
}

void CLobbySession::LeaveIfInChannel() {
  if (component_ && InChannel()) component_->LeaveChannel();
}

void CLobbySession::ShowChatChannels() {
  // Nothing happens when chat channels are already shown or there is no client; otherwise the
  // current channel is left before the type changes.
  if (shownType == platform::kIrcChatChannel || !component_) return;
  LeaveIfInChannel();
  shownType = platform::kIrcChatChannel;
  component_->SelectChannelType(shownType);
  component_->ListChannels(shownType);
}

void CLobbySession::ShowGameChannels() {
  if (shownType == platform::kIrcGameChannel || !component_) return;
  LeaveIfInChannel();
  shownType = platform::kIrcGameChannel;
  component_->SelectChannelType(shownType);
  component_->ListChannels(shownType);
}

// Always joins as a chat channel and does not wait; the box shows only when the client refuses to
// start the join.
void CLobbySession::JoinChannel(const char* channel) {
  if (!component_) return;
  LeaveIfInChannel();
  platform::IrcChannel record;
  record.type = platform::kIrcChatChannel;
  record.name = channel ? channel : "";
  if (!component_->JoinChannel(record) && handler) {
    const char* text = g_chatStrings.Get(kStrJoinFailed);
    handler->ShowMessageBox(text ? text : "", 0);
  }
}

// Starts joining the game channel and records it as awaited; FinishGameChannelWait or
// GameChannelStep then see the join through.
bool CLobbySession::BeginCreateGameChannel(const char* channel) {
  if (!component_) return false;
  LeaveIfInChannel();
  platform::IrcChannel record;
  record.type = platform::kIrcGameChannel;
  record.name = channel ? channel : "";
  if (!component_->JoinChannel(record)) {
    if (handler) {
      const char* text = g_chatStrings.Get(kStrCreateFailed);
      handler->ShowMessageBox(text ? text : "", 0);
    }
    return false;
  }
  AwaitGameChannel(record.name);
  return true;
}

bool CLobbySession::CreateGameChannel(const char* channel) {
  if (!BeginCreateGameChannel(channel)) return false;
  return FinishGameChannelWait(kStrCreateFailed);
}

// When already in that game channel the wait is still set up, so the next GameChannelStep reports
// done at once.
bool CLobbySession::BeginJoinGameChannel(const char* channel, const char* key) {
  if (!component_) return false;
  const std::string name = channel ? channel : "";
  if (InGameChannel() && currentChannel.name == name) {
    AwaitGameChannel(name);
    return true;
  }
  LeaveIfInChannel();
  platform::IrcChannel record;
  record.type = platform::kIrcGameChannel;
  record.name = name;
  record.key = key ? key : "";
  if (!component_->JoinChannelWithKey(record)) {
    if (handler) {
      const char* text = g_chatStrings.Get(kStrJoinFailed);
      handler->ShowMessageBox(text ? text : "", 0);
    }
    return false;
  }
  AwaitGameChannel(name);
  return true;
}

// true at once when already in the channel. With game channels shown the join waits until done;
// other types return once the join is started.
bool CLobbySession::JoinChannelWithKey(const char* channel, const char* key) {
  if (!component_) return false;
  const std::string name = channel ? channel : "";
  if (InChannel() && currentChannel.name == name) return true;
  if (shownType == platform::kIrcGameChannel) {
    if (!BeginJoinGameChannel(channel, key)) return false;
    return FinishGameChannelWait(kStrJoinFailed);
  }
  LeaveIfInChannel();
  platform::IrcChannel record;
  record.type = shownType;
  record.name = name;
  record.key = key ? key : "";
  if (!component_->JoinChannelWithKey(record)) {
    if (handler) {
      const char* text = g_chatStrings.Get(kStrJoinFailed);
      handler->ShowMessageBox(text ? text : "", 0);
    }
    return false;
  }
  return true;
}

// The given place, slots and game settings are all marked unknown.
void CLobbySession::ForgetGivenRecords() {
  givenPlace_ = -1;
  givenPlaceChannel_.clear();
  std::fill(std::begin(givenSlotKnown_), std::end(givenSlotKnown_), false);
  givenGameKnown_ = false;
}

// Records are cleared only when the channel changed, so SLOT, GAME and SNUM lines of one channel
// add up.
void CLobbySession::KeepRecordsOfCurrentChannel() {
  if (givenPlaceChannel_ == currentChannel.name) return;
  ForgetGivenRecords();
  givenPlaceChannel_ = currentChannel.name;
}

// A new game join drops the previous host's records, clears any earlier abort and supersedes a
// channel still waiting to be left, then starts the timeout clock.
void CLobbySession::AwaitGameChannel(const std::string& name) {
  ForgetGivenRecords();
  abortFlag = 0;
  abandonedChannel_.clear();
  awaitedChannel_ = name;
  awaitStartedAt_ = platform::TickCount();
}

bool CLobbySession::FinishGameChannelWait(int failureText) {
  // The wait compares against a copy of the name taken before it starts.
  const std::string name = awaitedChannel_;
  if (WaitFor([this, &name] { return InGameChannel() && currentChannel.name == name; }, failureText)) {
    awaitedChannel_.clear();
    return true;
  }
  // On failure the channel is left now or once its join lands.
  CancelGameChannelWait();
  return false;
}

// Looks only at the session state and never blocks, so the client must be pumped between calls,
// for example by Pump. Returns kFailed when nothing is awaited, kDone once in the awaited game
// channel, and kPending until g_lobbyTimeOut passes since AwaitGameChannel.
NetWait CLobbySession::GameChannelStep(int failureText) {
  if (awaitedChannel_.empty()) return NetWait::kFailed;
  if (InGameChannel() && currentChannel.name == awaitedChannel_) {
    awaitedChannel_.clear();
    return NetWait::kDone;
  }
  // A failure event (its box shown) or a lost connection ends the wait.
  if (abortFlag || !component_) {
    CancelGameChannelWait();
    return NetWait::kFailed;
  }
  if (platform::TickCount() - awaitStartedAt_ < static_cast<uint32_t>(g_lobbyTimeOut)) return NetWait::kPending;
  if (handler && failureText >= 0) {
    const char* text = g_chatStrings.Get(failureText);
    handler->ShowMessageBox(text ? text : "", 1);
  }
  CancelGameChannelWait();
  return NetWait::kFailed;
}

void CLobbySession::CancelGameChannelWait() {
  // The channel may be joined already, or still be joined behind the give-up: it is left.
  if (component_ && InChannel() && currentChannel.name == awaitedChannel_)
    component_->LeaveChannel();
  else
    abandonedChannel_ = awaitedChannel_;
  awaitedChannel_.clear();
}

void CLobbySession::RefreshChannels() {
  if (component_) component_->ListChannels(shownType);
}

// abortFlag is cleared so an earlier abort does not end the wait at once. Leaving a chat channel
// returns straight away; leaving a game channel waits silently until out of it and calls Abort on
// the handler when that fails.
bool CLobbySession::Leave() {
  abortFlag = 0;
  if (!component_ || !InChannel()) return true;
  const bool game = InGameChannel();
  component_->LeaveChannel();
  if (!game) return true;
  if (WaitFor([this] { return !InChannel(); }, -1)) return true;
  if (handler) handler->Abort();
  return false;
}

void CLobbySession::ToggleAway() {
  // The flag flips even without a client; Connect applies it after the next login.
  awayFlag = awayFlag ? 0 : 1;
  if (component_) component_->SetAway(awayFlag != 0);
}

// Relists the channels. In a channel whose fourthWord is not 1 the server is asked for its users;
// otherwise the list is built locally holding only this user, and in a game channel gameUsers is
// reset to this user alone.
void CLobbySession::RefreshPlayers() {
  if (!component_) return;
  component_->ListChannels(shownType);
  if (!InChannel()) return;
  if (currentChannel.fourthWord != 1) {
    component_->ListUsers();
    return;
  }
  if (!handler) return;
  handler->BeginUserList();
  handler->AddUser(loginName.c_str(), hostFlag, 1);
  if (InGameChannel()) {
    platform::IrcUser self;
    self.name = loginName;
    self.isOperator = hostFlag != 0;
    self.self = true;
    gameUsers = {self};
  }
}

// Returns the current channel's name.
std::string CLobbySession::GetPlayerName() { return currentChannel.name; }

void CLobbySession::BeginGame() {
  if (component_) {
    // The configured g_lobbyGameAddress is used when non-empty; otherwise the client's local
    // address is announced. The handler creates the session even without a client.
    const std::string address = g_lobbyGameAddress[0] ? std::string(g_lobbyGameAddress) : component_->LocalAddress();
    component_->AnnounceGame(address);
  }
  if (handler) handler->CreateSession();
}
