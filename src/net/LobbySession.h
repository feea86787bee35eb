#pragma once
// CLobbySession: the online lobby's transport. It drives the chat component (our IRC client)
// to log in, list and join channels, chat, and carry the battle set-up protocol as tagged chat
// lines; CLobbyEventSink turns the component's events into calls on the attached network
// screen. Every wait on the component pumps the window's messages and the component, and ends
// on Escape, on a failure event or at the lobby time-out (g_lobbyTimeOut), the last with the
// wait's failure box.
//
// The set-up protocol trusts nobody by name alone: the host's records and orders (SLOT, GAME,
// SNUM, a returned PING, the start address) count only from the game channel's operator, and
// the host takes a guest's requests and readiness only for the place that guest holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSession.h"
#include "net/NetTransport.h"
#include "platform/IrcClient.h"

class CLobbySession;

// The chat screen's and the protocol's view of the component's events.
class CLobbyEventSink final : public platform::IrcEvents {
 public:
  explicit CLobbyEventSink(CLobbySession& session) : session_(session) {}
  void ServerList(int32_t hr, const std::vector<platform::IrcServer>& servers) override;
  void Connected(int32_t hr, const std::string& motd) override;
  void MessageOfTheDay(int32_t hr, const std::string& text) override;
  void ChannelList(int32_t hr, const std::vector<platform::IrcChannel>& channels) override;
  void ChannelCreated(int32_t hr, const platform::IrcChannel& channel) override;
  void UserJoined(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user) override;
  void UserLeft(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user) override;
  void PrivateAction(int32_t hr, const platform::IrcUser& user, const std::string& text) override;
  void PublicAction(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user,
                    const std::string& text) override;
  void UserList(int32_t hr, const platform::IrcChannel& channel, const std::vector<platform::IrcUser>& users) override;
  void PublicMessage(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user,
                     const std::string& text) override;
  void PrivateMessage(int32_t hr, const platform::IrcUser& user, const std::string& text) override;
  void SystemMessage(int32_t hr, const std::string& text) override;
  void Status(uint32_t code) override;
  void UserGone(int32_t hr, const platform::IrcUser& user) override;
  void PrivateProtocol(int32_t hr, const platform::IrcUser& user, const std::string& text) override;
  void PublicProtocol(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user,
                      const std::string& text) override;
  void UserAddresses(const std::vector<platform::IrcUser>& users) override;
  void UserKicked(int32_t hr, const platform::IrcChannel& channel, const platform::IrcUser& user,
                  const platform::IrcUser& by) override;

 private:
  void LeftChannel();
  CLobbySession& session_;
};

class CLobbySession : public CNetTransport {
 public:
  CLobbySession();
  ~CLobbySession() override;
  CLobbySession(const CLobbySession&) = delete;
  CLobbySession& operator=(const CLobbySession&) = delete;

  void SetLogin(const char* name, const char* password) override;
  void Connect() override;
  void Disconnect() override;
  void Pump() override;
  // Once a frame from the main loop, whatever screen is current: answers the chat server's
  // PINGs so that a battle or a set-up screen in front of the chat does not cost the login.
  // No event is delivered here; the lines read wait for the next Pump.
  void KeepAlive();
  void ShowServerMessage() override;
  bool SendChat(const char* text) override;
  void SendPrivateChat(NetUserList users, const char* text) override;
  void SendAction(const char* text) override;
  void SendPrivateAction(NetUserList users, const char* text) override;
  void ToggleIgnoreUsers(NetUserList users) override;
  void KickUsers(NetUserList users) override;
  void BanUsers(NetUserList users) override;
  void ShowChatChannels() override;
  void ShowGameChannels() override;
  void JoinChannel(const char* channel) override;
  bool CreateGameChannel(const char* channel) override;
  bool IsLobby() override { return true; }
  bool Leave() override;
  void ToggleAway() override;
  void RefreshPlayers() override;
  void RequestColour(int place) override;
  void RequestPortrait(int place) override;
  void SetHandicap(int place, int value) override;
  void SendPlayerSlot(int place, const CPlayerSlot& slot) override;
  void SendGameSettings(const CGameSettings& settings) override;
  bool SendSlotNumber(const char* playerName, int place) override;
  void SendReady(int place) override;
  std::string GetPlayerName() override;
  void BeginGame() override;

  // The chat screen's join of a listed channel, with a key when it has one.
  bool JoinChannelWithKey(const char* channel, const char* key);

  // A game channel created or joined without waiting for it, so that the screen's frames go on:
  // Begin... sends the request (false, with the failure box, when it cannot be sent), and each
  // GameChannelStep tells whether the channel is now current (kDone), still awaited, or given
  // up (kFailed: a failure event with its box, the lost connection, or the lobby time-out with
  // the box of failureText). CancelGameChannelWait gives the wait up (Escape) and leaves the
  // channel should it be joined after all.
  bool BeginCreateGameChannel(const char* channel);
  bool BeginJoinGameChannel(const char* channel, const char* key);
  NetWait GameChannelStep(int failureText);
  void CancelGameChannelWait();
  bool AwaitingGameChannel() const { return !awaitedChannel_.empty(); }
  // Asks for the channel list of the shown kind again (counts change as users come and go).
  void RefreshChannels();
  // Logs off (when connected), waits for the server to let go and drops the component.
  void Release();

  // The set-up protocol as it arrives (public: from the channel; private: to this user).
  void ParseLobbyGameMessage(const platform::IrcUser& sender, const char* text);
  void ParseLobbyPrivateMessage(const platform::IrcUser& sender, const char* text);

  bool InChannel() const { return !currentChannel.name.empty(); }
  bool InGameChannel() const { return InChannel() && currentChannel.type == platform::kIrcGameChannel; }
  // The place the host of the current game channel gave this guest, or -1. It is kept: the
  // host gives it once, as the guest arrives, and it may come in the same breath as the
  // guest's own arrival, before the set-up screen that takes it listens.
  int GivenPlace() const { return InGameChannel() && givenPlaceChannel_ == currentChannel.name ? givenPlace_ : -1; }
  // The same for the host's latest records of the places and of the rules: a set-up screen
  // that opens after they came shows them (the host sends each again only when it changes).
  void ShowGivenRecords(CNetScreen& screen) const;
  platform::IrcClient* Component() { return component_.get(); }

  // Pumps the component until done answers true; false when the wait was aborted (the abort
  // flag set by an event or by Escape) or timed out (then failureText, a chat string number,
  // is shown in the screen's box first; -1 for none).
  bool WaitFor(const std::function<bool()>& done, int failureText);

  uint8_t abortFlag = 0;
  uint8_t serverFound = 0;
  uint8_t connected = 0;
  int32_t colourSteps = 0;
  int32_t portraitSteps = 0;
  std::string colourRequest, portraitRequest, handicapRequest;  // queued CHRQ texts
  int32_t colourPing = 0, portraitPing = 0, handicapPing = 0;

  std::string motd;  // without carriage returns
  std::string loginName, password;
  platform::IrcServer server;
  platform::IrcChannel currentChannel;  // empty name: in no channel
  int shownType = platform::kIrcChatChannel;
  uint8_t hostFlag = 0;
  uint8_t awayFlag = 0;
  std::vector<platform::IrcUser> gameUsers;  // the game channel's first four users, in order
  // Called on every turn of a wait (the window's messages); tests replace it.
  std::function<void()> pumpWindow;

 private:
  void ConsoleOwnLine(int kind, const char* text);
  void LeaveIfInChannel();
  void SendProtocol(const std::string& text);
  void ParseRequest(const platform::IrcUser& sender, const char* rest);
  void ParsePingReturn(const char* rest);
  void AwaitGameChannel(const std::string& name);
  // The host's records kept are those of the channel they came in.
  void ForgetGivenRecords();
  void KeepRecordsOfCurrentChannel();
  bool FinishGameChannelWait(int failureText);

  int givenPlace_ = -1;
  std::string givenPlaceChannel_;  // the game channel whose host gave givenPlace_ and these:
  bool givenSlotKnown_[kPlayerSlotCount] = {};
  CPlayerSlot givenSlots_[kPlayerSlotCount];
  bool givenGameKnown_ = false;
  CGameSettings givenGame_;
  std::string awaitedChannel_;    // the game channel created or joined without a wait
  std::string abandonedChannel_;  // one given up before it was joined: left once it is
  uint32_t awaitStartedAt_ = 0;

  CLobbyEventSink sink_;
  std::unique_ptr<platform::IrcClient> component_;
};

extern CLobbySession g_lobbySession;

// A console line of the chat string table: the string n filled with the arguments in turn.
void LobbyConsoleLine(CNetScreen* screen, int n, std::initializer_list<const char*> args);
