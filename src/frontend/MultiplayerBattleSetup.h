#pragma once
// The set-up of a network battle, where the players meet before it: CMultiplayerBattleHostScreen
// on the hosting machine, CMultiplayerBattleClientScreen on each guest's. Both are menu screens
// and network screens at once (the CNetScreen part first): every change travels through the
// attached transport, and the host's decisions come back to every screen, the host's own
// included, through UpdatePlayerRow and OnGameSettings. The four places are g_playerSlots, the
// rules g_gameSettings.
//
// Rows: TEXT_1-4 the names of places 0-3, TEXT_5-8 their handicaps, STANDARDBUTTON_1-4 their
// portraits and _5-8 their colours; the own place's handicap is a slider made from
// SLIDERBAR_(place + 1) over TEXT_(9 + place). TEXT_13 the status, TEXT_14 the region,
// TEXT_28-40 the thirteen settings; TEXTBUTTON_1 send, _2 back, EDITBOX_1 and MESSAGELISTBOX_1
// the chat. The host adds thirteen setting sliders, the map and Start buttons and three remove
// buttons; the guest a Ready button.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/FrontEndMenu.h"
#include "frontend/MapSelection.h"
#include "graphics/Sprite.h"
#include "net/NetScreen.h"
#include "net/SessionRoll.h"
#include "ui/DialogBox.h"
#include "ui/RadioButton.h"

class CNetTransport;
class CSliderBar;
class CEditBox;
class CMessageListBox;

class CMultiplayerBattleSetupScreen : public CNetScreen, public CFrontEndMenu {
 public:
  enum CommonButton { kSend = 0, kBack = 1 };
  static constexpr int kFirstPortraitButton = 0;  // standard buttons 0-3
  static constexpr int kFirstColourButton = 4;    // standard buttons 4-7
  static constexpr int kRowButtons = 8;
  static constexpr int kSettingCount = 13;

  CMultiplayerBattleSetupScreen(int screenId, std::vector<MenuWidget> ownWidgets);
  ~CMultiplayerBattleSetupScreen() override;

  void Enter() override;
  void Exit() override;
  void Suspend() override;
  void Resume() override;
  void Update() override;
  void Unload() override;
  void Draw() override;
  void AfterDraw() override;
  void OnClick(int type, int index) override;

  // CNetScreen: what both sides serve.
  void AddConsoleLine(const char* text, int red, int green, int blue) override;
  void ShowMessageBox(const char* text, int value) override;
  void Abort() override { leave = 1; }
  void UpdatePlayerRow(int place, const CPlayerSlot& slot) override;
  void OnGameSettings(const CGameSettings& settings) override;
  void OnSetSlot(int ownPlace) override;
  void SetStatusText(const char* text) override;
  void OnInitialise(const InitialiseView& message) override;
  void LockControls() override;

  // Shows the thirteen settings and the region's name ("No Map" for a region without one).
  void ShowSettings();

  CNetTransport* transport = nullptr;  // not owned; null: nothing is sent
  int cameFrom = 0;                    // the screen it was entered from (kScreenLobby: the lobby's chat)
  int ownPlace = 0;
  int shownColour = -1;  // the own place's colour and portrait last shown: where a request starts
  int shownPortrait = -1;
  int leave = 0;              // set: the next update leaves for the screen below
  int magicItemsPending = 0;  // the start sent the player to the spell box first
  int started = 0;            // the start message arrived: after the battle the screen goes back

  CSliderBar* HandicapSlider() const { return handicapSlider_.get(); }
  // Whether the host has told this screen its place yet.
  bool HasPlace() const { return hasPlace_; }
  CMessageListBox* ChatList() const;
  CEditBox* ChatLine() const;
  CButton* RowButton(int index) const;
  // "Interface\MultiplayerBattleSetup\MultiPBattle Screen buttons <w>-<h>.spr" while loaded.
  CSprite* ButtonSprite() { return &buttonSprite_; }

 protected:
  void AfterLoad() override;
  // The side's own clicks (its sliders and extra buttons); the common ones are handled first.
  virtual void OnOwnClick(int type, int index) {}
  // The side's own controls under LockControls.
  virtual void LockOwnControls() {}
  // The side's own controls again after a start that did not come about.
  virtual void UnlockOwnControls() {}
  // The own row's controls and the side's own again, as the rows and the rules allow.
  void UnlockControls();
  // After the common part of Enter, before the transport is asked for the players.
  virtual void OnEnter() {}
  virtual void OnExit() {}
  // Whether the map selection is being pushed over the screen (it then stays loaded).
  bool keepLoadedOnSuspend_ = false;

 private:
  void ShowRow(int place);
  void OnHandicapSlider();
  void SendChatLine();
  void GoBack();
  void SendOwnItems();
  void MakeHandicapSlider();

  CSprite buttonSprite_;
  bool hasPlace_ = false;  // the host has told this screen its place
  bool building_ = false;
  CRadioGroup sliderGroup_;  // unused by a slider; the control factory asks for one
  CDialogBox box_;
  std::unique_ptr<CSliderBar> handicapSlider_;
  std::unique_ptr<CCallback> handicapCallback_;
  CWidgetConfig handicapConfigs_[kPlayerSlotCount];
  std::unique_ptr<CCallback> boxCallback_;
};

class CMultiplayerBattleHostScreen : public CMultiplayerBattleSetupScreen, public IMapSelectionCaller {
 public:
  enum HostButton { kChooseMap = 2, kStart = 3 };
  static constexpr int kFirstRemoveButton = 8;  // standard buttons 8-10: places 1-3

  CMultiplayerBattleHostScreen();

  // CNetScreen, the host's side.
  // In the lobby place 0 is kept for this user: the server may tell of a guest quick to join
  // before it names the host itself.
  void AddUser(const char* name, uint8_t isOperator, uint8_t own) override;
  // A player left. In the lobby its name is its own (the chat server keeps names apart); in
  // the session, a stranger turned away may bear a seated player's name: there the place goes
  // only when the player seated at it is the one who left.
  void RemoveUser(const char* name, uint8_t isOperator, uint8_t own) override;
  void OnRequestColour(int place, int steps) override;
  void OnRequestPortrait(int place, int steps) override;
  void OnSetHandicap(int place, int value) override;
  int FindPlayer(const char* name) override;
  void OnReady(int place) override;
  // Makes the session; a session made by an earlier start (its players still in it) is kept,
  // and the start is tried at once.
  void CreateSession() override;
  // Starts with every seated player's first arrival in the session; any other player of the
  // session (a second of a seated name, one seated nowhere) is dropped from it, so the battle
  // has one army a player. Refused, with a line naming them, while a seated player is missing,
  // and with a line saying so when no guest is left.
  bool StartGame() override;
  // The start goes ahead once every seated player is in the session and has been there for
  // SettleMs (unless the host gave up waiting and has not pressed Start again).
  bool TryStartGame() override;
  void AfterDraw() override;

  // Seats a newcomer at the first free place from firstPlace on. Off the lobby (where the
  // chat server keeps names apart and tells of a seated user again), a newcomer whose name is
  // seated already, or who finds no free place, is turned away with a line saying why.
  void AddPlayer(const char* name, int firstPlace = 0);
  // Frees the player's place; while a start waits, the player also leaves the session and the
  // start is tried again without it.
  void RemovePlayer(const char* name);
  // Start: refused while a seated guest is not ready, while no guest is seated (a battle needs
  // two players; the host is told so), and while a start is under way (the button is greyed
  // from the press until the start fails).
  void Start();
  // The session could not be made: Start may be pressed again.
  void StartFailed();
  // While a start waits it is tried each frame; one that waited StartWaitMs for a seated player
  // who never came to the session (or never stayed) gives up with a line naming them; the host
  // may remove them and start again.
  void CheckStartWait(uint32_t now);
  // How long a start waits: longer than a guest takes over all its tries to join, and its stay.
  static uint32_t StartWaitMs();
  // How long a lobby guest is in the session before the start takes it in: a keep-alive time
  // and a second, so that a machine stopped on its way in (its program held up, its network
  // cut) has been lost from the session by then and is waited for, not started without. (On
  // the direct road a guest's Ready, which comes after its join, says it is there.)
  static uint32_t SettleMs();
  // The seated names and the session's players, matched.
  SessionRoll RollOfSession() const;

  // IMapSelectionCaller
  void ShowMapName(const char* name) override;
  void SendGameSettings(const CGameSettings& settings) override;

  CSliderBar* SettingSlider(int n) const;

  std::string names[kPlayerSlotCount];  // who sits where, as the host recorded it; empty: free
  int startedGame = 0;
  int startRequested = 0;     // Start was pressed: the session is being made and the guests join
  int startGivenUp = 0;       // the last start waited in vain: none is tried until Start is pressed
  uint32_t startAskedAt = 0;  // when Start was pressed (the clock's milliseconds)

 protected:
  void AfterLoad() override;
  void OnOwnClick(int type, int index) override;
  void LockOwnControls() override;
  void UnlockOwnControls() override;
  void OnEnter() override {
    startedGame = startRequested = startGivenUp = 0;
    turnedAway_.clear();
    cameAt_.clear();
    ResetPlayerSlots(places_);
    std::fill(std::begin(placePlayers_), std::end(placePlayers_), 0);
  }
  void OnExit() override;

 private:
  void SendPlace(int place, const CPlayerSlot& slot);
  // Drops from the session the players with no place of their own, each with a line.
  void TurnAway(const std::vector<SessionPlayer>& strangers);
  void SayToHost(const std::string& line);
  // A start refused for want of a guest, told to the host.
  void SayNoOtherPlayer();

  // The session's players, the server player left out; none when there is no session to ask.
  std::optional<std::vector<SessionPlayer>> SessionClients() const;
  // The player of the session a newcomer of that name is: the first of the name that holds no
  // place and was not turned away; 0 when there is none (or no session).
  platform::NetPlayerId NewcomerNamed(const std::string& name) const;

  // Whether every seated player of the roll came to the session SettleMs or more before now
  // (noting when each was first seen).
  bool Settled(const SessionRoll& roll, uint32_t now);

  std::vector<platform::NetPlayerId> turnedAway_;  // players of the session told to leave it
  // When each player of the session was first seen by a start waiting for it.
  std::vector<std::pair<platform::NetPlayerId, uint32_t>> cameAt_;
  // The session's player seated at each place, as it arrived (0: not known: the lobby seats its
  // users before there is a session, and a set-up with no session at all).
  platform::NetPlayerId placePlayers_[kPlayerSlotCount] = {};
  // The places as the host last decided and sent them. The shown places (g_playerSlots) change
  // only when those records come back, a frame or more later: a decision taken meanwhile (a
  // newcomer seated, whose arrival sends every place again) must start from what was decided,
  // or it would undo a guest's readiness still on its way back, and with it every Start.
  CPlayerSlot places_[kPlayerSlotCount];
  bool ValidPlace(int place) const { return place >= 0 && place < kPlayerSlotCount && !names[place].empty(); }
  int SeatedPlaces() const;
};

class CMultiplayerBattleClientScreen : public CMultiplayerBattleSetupScreen {
 public:
  enum ClientButton { kReady = 2 };
  enum JoinState { kNotJoined, kJoining, kJoined };

  CMultiplayerBattleClientScreen();

  void AfterDraw() override;
  // This player removed: the set-up is left. In the lobby, so is a game whose host (the game
  // channel's operator) left before the start: it cannot start any more, and its channel
  // should not stay listed for the guests lingering in it. A lobby guest cut off from the
  // host's session before the start (this machine held up until the session lost it) is no
  // player removed: the host still waits for it, and it joins the session again.
  void RemoveUser(const char* name, uint8_t isOperator, uint8_t own) override;
  // Starts the join of the host's session; it goes on in the frames that follow. A join that
  // found the session but could not get in tries again, kJoinAttempts times in all, before
  // its failure box; one that did not find it looks again (each look lasts the join time-out)
  // for as long as the host's start waits for its players (CMultiplayerBattleHostScreen::
  // StartWaitMs, from the first look): a guest held up on its way still comes in time.
  void JoinSession(const char* hostAddress) override;
  // The host's word of this player's place: a Ready pressed before it goes now.
  void OnSetSlot(int place) override;

  static constexpr int kJoinAttempts = 3;
  int joinState = kNotJoined;
  int joinAttempts = 0;
  bool joinAgain = false;    // cut off from the host's session: the next frame joins it anew
  uint32_t joinBegunAt = 0;  // when the first look for the session began (the clock's milliseconds)

 protected:
  void OnOwnClick(int type, int index) override;
  void LockOwnControls() override;
  void OnEnter() override {
    joinState = kNotJoined;
    joinAgain = false;
    readyBeforePlace_ = false;
  }
  void OnExit() override;

 private:
  void JoinStep();
  // Joined in the lobby, no start message yet, and the session now holds this machine alone as
  // its host: the link to the host's machine fell silent (a leave order makes no host).
  bool CutOffBeforeTheStart() const;

  std::string hostAddress_;        // where the host's session was announced
  bool readyBeforePlace_ = false;  // Ready was pressed before the host gave this player a place
};

// The place of the client with this index in the start message: clients are numbered in the
// order of the occupied places. -1 when there is none.
int PlaceOfClient(int clientIndex);

extern CMultiplayerBattleHostScreen* g_multiplayerHost;
extern CMultiplayerBattleClientScreen* g_multiplayerClient;
