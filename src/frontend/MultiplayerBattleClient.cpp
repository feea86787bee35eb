// The joining side of the network battle's set-up: it asks the host for another colour or
// portrait, sets its own handicap, chats and declares itself ready.
#include <cstdio>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "frontend/LobbyChat.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/ScreenTable.h"
#include "net/ChatFormats.h"
#include "net/LobbySession.h"
#include "net/NetClient.h"
#include "net/NetLog.h"
#include "net/NetMachine.h"
#include "net/NetSession.h"
#include "net/NetTransport.h"
#include "platform/Clock.h"
#include "ui/TextButton.h"

CMultiplayerBattleClientScreen* g_multiplayerClient = nullptr;

namespace {

constexpr const char* kJoinLayout = "screen (Multiplayer Battle Join).cfg";
// What the player is told when the host turned it away, by the reason the host gave (an older
// host gives none).
const char* TurnedAwayText(LeaveReason reason) {
  switch (reason) {
    case LeaveReason::kNameTaken:
      return "The host did not let you into the game: a player of your name is in it already.";
    case LeaveReason::kNoPlace:
      return "The host did not let you into the game: it has no free place.";
    case LeaveReason::kBattleBegun:
      return "The host did not let you into the game: its battle had begun.";
    case LeaveReason::kUnsaid:
      break;
  }
  return "The host did not let you into the game: a player of your name is in it already, or it has no free place.";
}

// What a seated player is told when it leaves the set-up before the start message came: the
// host left without a word (the host role came here), or the battle began without it (a new host,
// the first gone, dropped it: that start message never reached this machine). One the host
// removed from its place, or told to go as it left, is told nothing.
const char* SeatedAndGoneText() {
  if (!g_netClient.SentAwayBeforeTheStart()) return "The host left the game before its battle began.";
  return g_netClient.SentAwayBecause() == LeaveReason::kBattleBegun
             ? "The battle began without you: the host's start message never reached this machine."
             : nullptr;
}

std::vector<MenuWidget> ClientWidgets() { return {{kWidgetTextButton, 1, true, 0, kJoinLayout}}; }

}  // namespace

CMultiplayerBattleClientScreen::CMultiplayerBattleClientScreen()
    : CMultiplayerBattleSetupScreen(kScreenMultiplayerClient, ClientWidgets()) {}

void CMultiplayerBattleClientScreen::OnOwnClick(int type, int index) {
  if (type != kWidgetTextButton || index != kReady) return;
  // Until the host has seated this player there is no place to be ready in (a readiness sent
  // for place 0 would be refused by the host): the press is kept, and goes with the place.
  if (!HasPlace()) {
    readyBeforePlace_ = true;
    LockOwnControls();
    return;
  }
  if (transport) transport->SendReady(ownPlace);
  LockControls();
}

void CMultiplayerBattleClientScreen::OnSetSlot(int place) {
  const bool first = !HasPlace();
  CMultiplayerBattleSetupScreen::OnSetSlot(place);
  if (!first || !HasPlace() || !readyBeforePlace_) return;
  readyBeforePlace_ = false;
  // Said, for the one who reads the output: a Ready that seemed slow to show went with the place.
  std::fprintf(stderr, "network: Ready, pressed before this player's place came, went with it\n");
  if (transport) transport->SendReady(ownPlace);
  LockControls();
}

bool CMultiplayerBattleClientScreen::CutOffBeforeTheStart() const {
  return transport && transport->IsLobby() && joinState == kJoined && !started && !g_netSession.isHost &&
         g_netSession.endpoint && g_netSession.endpoint->IsHost();
}

void CMultiplayerBattleClientScreen::RemoveUser(const char* name, uint8_t isOperator, uint8_t own) {
  if (own && CutOffBeforeTheStart()) {
    // Not here, in the middle of the session's receive loop: the session is made anew.
    NetLogLine("cut off from the host's session before the start: joining it again");
    joinAgain = true;
    return;
  }
  if (own) {
    leave = 1;
    if (started) return;
    // Sent away before the host gave this player a place: the host turned it away at the door.
    if (!HasPlace())
      ShowGeneralError(TurnedAwayText(g_netClient.SentAwayBecause()));
    else if (const char* why = SeatedAndGoneText())
      ShowGeneralError(why);
    return;
  }
  if (!isOperator || started || !transport || !transport->IsLobby()) return;
  leave = 1;
  if (!g_lobbyChat) return;
  const std::string game = transport->GetPlayerName();
  const char* format = g_chatStrings.Get(CLobbyChatScreen::kStrHostLeft);
  char line[kChatLineSize];
  const char* args[] = {game.c_str(), name ? name : ""};
  FormatChatText(line, sizeof line, format ? format : "", args, 2);
  g_lobbyChat->notice = line;
}

void CMultiplayerBattleClientScreen::LockOwnControls() {
  if (CTextButton* ready = Button(kReady)) ready->GreyOut();
}

void CMultiplayerBattleClientScreen::JoinSession(const char* hostAddress) {
  // One join at a time: a host that announces its start again finds this machine joining or
  // joined already.
  if (joinState != kNotJoined) return;
  hostAddress_ = hostAddress ? hostAddress : "";
  g_netSession.connectionType = kConnectionAddress;
  g_netSession.messageDelay = g_messageDelayFrames_NET;
  if (!g_netSession.CreateInterfaces(0)) {
    ShowGeneralError("could not create directplay object");
    return;
  }
  g_netSession.phase = kNetPhaseSetup;
  g_netMachine.Reset();
  if (hostAddress && std::char_traits<char>::length(hostAddress) < sizeof g_netSession.hostAddress)
    g_netSession.SetHostAddress(hostAddress);
  if (!g_netSession.Connect()) return;
  g_netSession.sessionName = transport ? transport->GetPlayerName() : std::string();
  // The join goes on frame by frame (AfterDraw): the chat server must be answered meanwhile,
  // or it drops this player's login.
  g_netSession.BeginJoinGame();
  joinState = kJoining;
  joinAttempts = 1;
  joinBegunAt = platform::TickCount();
  JoinStep();
}

void CMultiplayerBattleClientScreen::JoinStep() {
  const NetWait step = g_netSession.JoinGameStep();
  if (step == NetWait::kPending) return;
  if (step == NetWait::kFailed) {
    // The host was there but the way in failed (a hello lost, the host busy): the others wait
    // for this player, so it knocks again before it gives up.
    const bool found = g_netSession.JoinFoundTheSession();
    if (found && joinAttempts < kJoinAttempts) {
      ++joinAttempts;
      NetLogLine("joining the session again, attempt", {joinAttempts});
      g_netSession.BeginJoinGame();
      return;
    }
    // Not found in one join time: the session may be late to show (this machine held up, the
    // network slow), and the host waits longer than that for its players (by this machine's
    // settings: the host's are not known here).
    if (!found && platform::TickCount() - joinBegunAt < CMultiplayerBattleHostScreen::StartWaitMs()) {
      NetLogLine("looking for the session again");
      g_netSession.BeginJoinGame();
      return;
    }
  }
  const char* failure = nullptr;
  if (step == NetWait::kFailed)
    failure = "could not join directplay session";
  else if (!g_netClient.CreatePlayer(g_prefs.lobbyLoginName.c_str()))
    failure = "could not create directplay client player";
  joinState = failure ? kNotJoined : kJoined;
  if (!failure) return;
  ShowGeneralError(failure);
  // A later announcement of the host's start begins afresh.
  g_netSession.Release();
}

void CMultiplayerBattleClientScreen::AfterDraw() {
  CMultiplayerBattleSetupScreen::AfterDraw();
  // The host's word of this player's place, and its records, may have reached the chat screen
  // in the batch that brought the arrival in the game: they are taken here (without a place,
  // Ready could never be sent).
  if (transport == &g_lobbySession && !HasPlace() && g_lobbySession.GivenPlace() >= 0) {
    g_lobbySession.ShowGivenRecords(*this);
    OnSetSlot(g_lobbySession.GivenPlace());
  }
  if (joinAgain) {
    joinAgain = false;
    const std::string address = hostAddress_;
    g_netSession.Release();
    joinState = kNotJoined;
    JoinSession(address.c_str());
  }
  if (joinState == kJoining) JoinStep();
}

void CMultiplayerBattleClientScreen::OnExit() {
  if (joinState == kJoining) g_netSession.CancelJoinGame();
  joinState = kNotJoined;
  joinAgain = false;
}
