// The screens around a network battle's set-up, on a loopback network and a driven clock: the
// session names proposed, the join screen that needs a name, the game list that keeps its
// selection, the quick battle menu's network entries, and the load screen that waits for the
// spell lists of the players still in the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "core/PlayerSlot.h"
#include "core/Preferences.h"
#include "forge/MultiplayerSetupLayouts.h"
#include "frontend/FrontEndBattle.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/MultiplayerSession.h"
#include "frontend/NetLoadScreen.h"
#include "frontend/QuickBattleMenu.h"
#include "frontend/ScreenTable.h"
#include "net/LobbySession.h"
#include "net/NetCommandPort.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/LoopbackNetwork.h"
#include "support/TestSupport.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/RadioButton.h"
#include "ui/TextButton.h"

using namespace frontend_test;

namespace {

struct SessionBattleLoader : NeutralFrontEndBattle {
  CScreen* LoadBattle(const BattleSetupRecord& setup) override {
    records.push_back(setup);
    return &battle;
  }
  std::vector<BattleSetupRecord> records;
  BottomScreen battle;
};

// Another machine of the loopback network with one player.
struct OtherMachine {
  OtherMachine(platform::LoopbackNetwork& network, const char* name, const char* session = nullptr) {
    endpoint = network.Connect();
    if (session) {
      EXPECT_EQ(endpoint->CreateSession(session, 5, platform::kSessionMigrateHost), platform::kNetOk);
      return;
    }
    std::vector<platform::NetSessionDesc> sessions;
    endpoint->EnumSessions(sessions);
    EXPECT_FALSE(sessions.empty());
    if (sessions.empty()) return;
    EXPECT_EQ(endpoint->JoinSession(sessions[0].instance), platform::kNetOk);
    EXPECT_EQ(endpoint->CreatePlayer(name, player), platform::kNetOk);
  }
  std::unique_ptr<platform::NetEndpoint> endpoint;
  platform::NetPlayerId player = 0;
};

class MultiplayerSession : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    savedFactory_ = g_netEndpointFactory;
    g_netEndpointFactory = [this] { return network_.Connect(); };
  }
  void TearDown() override {
    while (g_screenCount > 0) PopScreen();
    g_netSession.Release();
    g_netSession.phase = kNetPhaseNone;
    g_netEndpointFactory = savedFactory_;
    FrontEnd::TearDown();
  }
  // This machine hosts a session with its player "Me".
  void HostHere() {
    g_netSession.messageDelay = 2;
    g_netSession.connectionType = kConnectionLan;
    g_netSession.sessionName = "load test";
    ASSERT_TRUE(g_netSession.CreateInterfaces(1));
    ASSERT_TRUE(g_netSession.CreateGame());
    ASSERT_TRUE(g_netSession.CreateHostPlayer());
    g_netMachine.Reset();
    ASSERT_TRUE(g_netClient.CreatePlayer("Me"));
  }

  // This machine hosts, its set-up screen over the real command port.
  void HostSetUpHere() {
    HostHere();
    g_netSession.phase = kNetPhaseDirectSetup;
    g_multiplayerHost->transport = &g_netCommandPort;
    g_netCommandPort.handler = g_multiplayerHost;
    PushScreen(&bottom_);
    PushScreen(g_multiplayerHost);
  }

  // This machine's set-up screen opened from the lobby, for the game of `channel`, with a join
  // time-out of 3 s.
  void OpenLobbyGuestScreen(const char* channel) {
    g_lobbySession.currentChannel.name = channel;
    g_multiplayerClient->transport = &g_lobbySession;
    g_multiplayerClient->cameFrom = kScreenLobby;
    Open(g_multiplayerClient);
    Frames(1);
    g_netJoinTimeOut = 3000;
  }

  // The game list opened over the LAN, the session `name` selected in it; null when the list has
  // no such line.
  CListBox* SelectInTheGameList(const char* name) {
    g_netSession.connectionType = kConnectionLan;
    if (!g_netSession.CreateInterfaces(0)) return nullptr;
    PushScreen(&bottom_);
    PushScreen(g_multiplayerGameSelect);
    Frames(1);
    CListBox* list = g_multiplayerGameSelect->List(0);
    if (list) list->Select(list->FindItem(name));
    return list;
  }

  platform::ManualClock clock_{1000};
  platform::LoopbackNetwork network_;
  NetEndpointFactory savedFactory_;
  SessionBattleLoader battle_;
  HookScope<IFrontEndBattle> battleScope_{g_frontEndBattle, battle_};
};

TEST(SessionName, IsThePlayersNameOrGameWithTwoDigits) {
  struct Case {
    const char* player;
    int number;
    const char* proposed;
  };
  const Case cases[] = {{"Host", 7, "Host 07"}, {"", 7, "game 07"}, {"Ann", 42, "Ann 42"}, {"", 199, "game 99"}};
  for (const Case& c : cases) EXPECT_EQ(ProposeSessionName(c.player, c.number), c.proposed) << c.player << c.number;
}

TEST_F(MultiplayerSession, TheQuickBattleMenuLeadsToTheJoinScreenWhichNeedsAName) {
  g_prefs.playerName = "";
  PushScreen(&bottom_);
  PushScreen(g_quickBattleMenu);
  Frames(1);
  EXPECT_NE(g_quickBattleMenu->Button(CQuickBattleMenuScreen::kHostMultiplayer)->state, kStateGreyed);
  ClickWidget(forge::QuickBattleMenuLayout(), forge::WidgetKind::kTextButton, 2);
  ASSERT_EQ(FramesUntilChange(), g_joinMultiplayer);
  Frames(1);
  EXPECT_EQ(g_networkGame, 1);
  const forge::ScreenLayout layout = forge::JoinMultiplayerLayout();
  ClickWidget(layout, forge::WidgetKind::kTextButton, 1);
  Frames(20);
  EXPECT_EQ(g_currentScreen, g_joinMultiplayer) << "no name, no search";
  EXPECT_FALSE(g_netSession.IsOpen());
  SaveFrame("join_multiplayer.png");

  auto* name = static_cast<CEditBox*>(g_joinMultiplayer->ControlOf(kWidgetEditBox, 0));
  name->SetText("Ann");
  ClickWidget(layout, forge::WidgetKind::kTextButton, 1);
  ASSERT_EQ(FramesUntilChange(), g_multiplayerGameSelect);
  EXPECT_TRUE(g_netSession.IsOpen());
  EXPECT_EQ(g_prefs.playerName, "Ann") << "the name is kept in the preferences";
  EXPECT_EQ(g_netSession.connectionType, kConnectionLan);
}

void TypeInto(CFrontEndMenu& screen, CEditBox* box, const std::string& text) {
  ASSERT_NE(box, nullptr);
  screen.controls.SetFocus(box);
  box->SetText("");
  for (char c : text) screen.OnMessage(nullptr, platform::WM_CHAR, static_cast<uintptr_t>(c), 0);
}

bool InternetChosen() {
  auto* radio = static_cast<CRadioButton*>(g_joinMultiplayer->ControlOf(kWidgetRadioButton, 1));
  return radio && radio->Selected();
}

// The Internet choice searches at the host's address typed in its box: typing there chooses
// it, an address that is no address keeps the screen with a word of what is missing, and a
// good one is where the game list looks (and says it found nothing there, in time).
TEST_F(MultiplayerSession, TheJoinScreensAddressBoxLeadsTheSearchToAnInternetHost) {
  g_prefs.playerName = "Ann";
  Open(g_joinMultiplayer);
  Frames(1);
  EXPECT_EQ(g_joinMultiplayer->Label(CJoinMultiplayerScreen::kHintLabel)->text, "Find the battles of your network");
  EXPECT_FALSE(InternetChosen());
  CEditBox* address = g_joinMultiplayer->AddressBox();
  TypeInto(*g_joinMultiplayer, address, "10.1.2");
  Frames(1);
  EXPECT_TRUE(InternetChosen()) << "an address typed chooses the Internet";
  const forge::ScreenLayout layout = forge::JoinMultiplayerLayout();
  ClickWidget(layout, forge::WidgetKind::kTextButton, 1);
  Frames(20);
  EXPECT_EQ(g_currentScreen, g_joinMultiplayer) << "three numbers are no address";
  EXPECT_FALSE(g_netSession.IsOpen());
  EXPECT_NE(g_joinMultiplayer->Label(CJoinMultiplayerScreen::kHintLabel)->text.find("Type the address"),
            std::string::npos);
  EXPECT_EQ(g_joinMultiplayer->controls.Focused(), address);

  TypeInto(*g_joinMultiplayer, address, "10.1.2.3");
  Frames(1);
  SaveFrame("join_multiplayer_address.png");
  ClickWidget(layout, forge::WidgetKind::kTextButton, 1);
  ASSERT_EQ(FramesUntilChange(), g_multiplayerGameSelect);
  EXPECT_EQ(g_netSession.connectionType, kConnectionAddress);
  EXPECT_STREQ(g_netSession.hostAddress, "10.1.2.3");
  EXPECT_EQ(g_joinMultiplayer->typedAddress, "10.1.2.3");
  Frames(2);
  EXPECT_EQ(g_multiplayerGameSelect->searchState, "Looking for battles...");
  clock_.Advance(CMultiplayerGameSelectScreen::kNothingFoundMs);
  Frames(2);
  EXPECT_EQ(g_multiplayerGameSelect->searchState, "No battle found at 10.1.2.3 yet");
  SaveFrame("multiplayer_game_select_nothing.png");

  // The join screen shows the address again the next time.
  while (g_screenCount > 0) PopScreen();
  Open(g_joinMultiplayer);
  Frames(1);
  EXPECT_STREQ(g_joinMultiplayer->AddressBox()->Text(), "10.1.2.3");
}

TEST_F(MultiplayerSession, TheJoinScreenWithItsAddressBoxAt640x480) {
  CloseDisplay();
  OpenDisplay(false);
  g_prefs.playerName = "Ann";
  Open(g_joinMultiplayer);
  TypeInto(*g_joinMultiplayer, g_joinMultiplayer->AddressBox(), "192.168.100.200");
  Frames(2);
  EXPECT_TRUE(InternetChosen());
  EXPECT_STREQ(g_joinMultiplayer->AddressBox()->Text(), "192.168.100.200") << "the longest address fits the box";
  SaveFrame("join_multiplayer_address_640.png");
}

// A search that cannot leave the machine is told on the game list, over the real network end
// (a query to port 0 is refused by the system as one to an unreachable network is).
TEST_F(MultiplayerSession, TheGameListSaysWhenTheSearchCannotBeSent) {
  g_netEndpointFactory = savedFactory_;
  g_netListPort = 0;
  g_netSession.connectionType = kConnectionLan;
  ASSERT_TRUE(g_netSession.CreateInterfaces(0));
  Open(g_multiplayerGameSelect);
  Frames(2);
  EXPECT_EQ(g_multiplayerGameSelect->searchState, "The search cannot be sent: no network reaches other computers");
  EXPECT_EQ(g_multiplayerGameSelect->List(0)->ItemCount(), 0);
  SaveFrame("multiplayer_game_select_unreachable.png");
}

// The lobby guest's join of the host's session goes on frame by frame (the chat is served in
// every frame, so its login stays): while the session is not there yet the screen runs on; it
// joins once the session is there; a second announcement of the start changes nothing.
TEST_F(MultiplayerSession, ALobbyGuestJoinsInTheFramesThatFollowTheAnnouncementAndOnlyOnce) {
  OpenLobbyGuestScreen("duel");

  g_multiplayerClient->JoinSession("127.0.0.1");
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoining);
  Frames(5);
  clock_.Advance(1000);
  Frames(1);
  EXPECT_EQ(g_currentScreen, g_multiplayerClient);
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoining);
  OtherMachine host(network_, "", "duel");
  Frames(2);
  ASSERT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoined);
  std::vector<platform::NetPlayerInfo> players;
  ASSERT_EQ(host.endpoint->EnumPlayers(players), platform::kNetOk);
  EXPECT_EQ(players.size(), 1u);
  g_multiplayerClient->JoinSession("127.0.0.1");
  Frames(2);
  ASSERT_EQ(host.endpoint->EnumPlayers(players), platform::kNetOk);
  EXPECT_EQ(players.size(), 1u) << "the second announcement joined again";
  PopScreen();
  EXPECT_FALSE(g_netSession.IsOpen()) << "back on the chat the session goes";
  g_lobbySession.currentChannel = platform::IrcChannel{};
  g_multiplayerClient->transport = nullptr;
}

// A lobby guest held up on its way (its machine stopped, its network slow) finds the host's
// session later than one join time: it looks again for as long as the host's start waits for
// its players, and joins when the session shows within that time (before, it gave up after one
// join time while the host waited four). A session that never shows is given up when the
// host's wait is over, not before, and a later announcement begins afresh.
TEST_F(MultiplayerSession, ALobbyGuestLooksForTheSessionAsLongAsTheHostWaitsForIt) {
  OpenLobbyGuestScreen("duel");
  const uint32_t joinTime = static_cast<uint32_t>(g_netJoinTimeOut);
  const uint32_t hostWaits = CMultiplayerBattleHostScreen::StartWaitMs();
  ASSERT_GE(hostWaits, 4 * joinTime);
  // Looks for the session for `lasting` ms at most: how long it looked.
  auto look = [this](uint32_t lasting) {
    g_multiplayerClient->JoinSession("127.0.0.1");
    const uint32_t begun = platform::TickCount();
    while (g_multiplayerClient->joinState == CMultiplayerBattleClientScreen::kJoining &&
           platform::TickCount() - begun < lasting) {
      clock_.Advance(250);
      Frames(1);
    }
    return platform::TickCount() - begun;
  };

  const uint32_t looked = look(hostWaits + 2 * joinTime);
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kNotJoined);
  EXPECT_GE(looked, hostWaits) << "gave up while the host still waited";
  EXPECT_LT(looked, hostWaits + joinTime);
  EXPECT_FALSE(g_netSession.IsOpen()) << "a later announcement begins afresh";

  // The session shows three join times after the guest began to look: it joins.
  look(3 * joinTime);
  ASSERT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoining);
  OtherMachine host(network_, "", "duel");
  Frames(2);
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoined);
  g_lobbySession.currentChannel = platform::IrcChannel{};
  g_multiplayerClient->transport = nullptr;
}

// A lobby guest joined, no start message yet, is cut off from the host's machine (its link fell
// silent while this machine was held up: the session now holds it alone, as its host): the
// host still waits for it, so it joins the session again and stays on its set-up screen (before,
// it left the game for the chat, and the host started without it). Told to leave, it leaves.
TEST_F(MultiplayerSession, ALobbyGuestCutOffBeforeTheStartJoinsAgain) {
  for (const bool cutOff : {true, false}) {
    SCOPED_TRACE(cutOff ? "cut off" : "told to leave");
    OpenLobbyGuestScreen("duel");
    g_lobbySession.handler = g_multiplayerClient;
    g_lobbyTransport = &g_lobbySession;
    auto host = std::make_unique<OtherMachine>(network_, "", "duel");
    platform::NetPlayerId server = 0;
    ASSERT_EQ(host->endpoint->CreateServerPlayer(), platform::kNetOk);
    g_multiplayerClient->JoinSession("127.0.0.1");
    Frames(2);
    ASSERT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoined);
    if (cutOff) {
      host.reset();
      host =
          std::make_unique<OtherMachine>(network_, "", "duel");  // the host's session, as this machine finds it again
    } else {
      const NetBytes order = MakeLeaveOrder();
      server = platform::kNetServerPlayer;
      ASSERT_EQ(host->endpoint->Send(server, platform::kNetAllPlayers, true, order.data(), order.size()),
                platform::kNetOk);
    }
    Frames(4);
    if (cutOff) {
      EXPECT_EQ(g_currentScreen, g_multiplayerClient);
      EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoined);
      std::vector<platform::NetPlayerInfo> players;
      ASSERT_EQ(host->endpoint->EnumPlayers(players), platform::kNetOk);
      EXPECT_EQ(players.size(), 1u) << "not in the host's session again";
    } else {
      EXPECT_NE(g_currentScreen, g_multiplayerClient) << "stayed though told to leave";
    }
    while (g_screenCount > 0) PopScreen();
    g_netSession.Release();
  }
  g_lobbyTransport = nullptr;
  g_lobbySession.handler = nullptr;
  g_lobbySession.currentChannel = platform::IrcChannel{};
  g_multiplayerClient->transport = nullptr;
}

// A lobby guest that finds the host's session but is turned away (the host not letting anyone
// in yet) knocks again, three times in all: let in at the second knock it joins; turned away
// at every knock it gives up, and a later announcement begins afresh.
TEST_F(MultiplayerSession, ALobbyGuestTurnedAwayKnocksAgainBeforeItGivesUp) {
  OpenLobbyGuestScreen("duel");
  OtherMachine host(network_, "", "duel");
  ASSERT_EQ(host.endpoint->SetSessionFlags(platform::kSessionMigrateHost | platform::kSessionJoinDisabled),
            platform::kNetOk);

  g_multiplayerClient->JoinSession("127.0.0.1");
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoining);
  EXPECT_EQ(g_multiplayerClient->joinAttempts, 2);
  ASSERT_EQ(host.endpoint->SetSessionFlags(platform::kSessionMigrateHost), platform::kNetOk);
  Frames(2);
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kJoined);
  EXPECT_EQ(g_multiplayerClient->joinAttempts, 2);

  PopScreen();
  ASSERT_EQ(host.endpoint->SetSessionFlags(platform::kSessionMigrateHost | platform::kSessionJoinDisabled),
            platform::kNetOk);
  Open(g_multiplayerClient);
  g_multiplayerClient->JoinSession("127.0.0.1");
  Frames(3);
  EXPECT_EQ(g_multiplayerClient->joinState, CMultiplayerBattleClientScreen::kNotJoined);
  EXPECT_EQ(g_multiplayerClient->joinAttempts, CMultiplayerBattleClientScreen::kJoinAttempts);
  EXPECT_FALSE(g_netSession.IsOpen()) << "a later announcement begins afresh";
  g_lobbySession.currentChannel = platform::IrcChannel{};
  g_multiplayerClient->transport = nullptr;
}

// The host's word of a guest's place may arrive in the batch that brings the guest into the
// game channel, before its set-up screen listens: the screen takes it as it opens, so that its
// Ready can go out, and shows the host's records of that batch. A word from anyone but the
// channel's operator, or for another channel, is no place and no record.
TEST_F(MultiplayerSession, ALobbyGuestTakesThePlaceGivenBeforeItsSetupScreenListened) {
  struct Case {
    bool fromOperator;
    const char* channelThen;
    int place;
  };
  const Case cases[] = {{false, "duel", -1}, {true, "brawl", -1}, {true, "duel", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fromOperator ? "operator" : "anyone") + " in " + c.channelThen);
    g_lobbySession.currentChannel.name = c.channelThen;
    g_lobbySession.currentChannel.type = platform::kIrcGameChannel;
    g_lobbySession.handler = nullptr;
    g_lobbySession.hostFlag = 0;  // a guest
    platform::IrcUser host;
    host.name = "hostess";
    host.isOperator = c.fromOperator;
    g_lobbySession.ParseLobbyPrivateMessage(host, "SNUM 2");
    g_lobbySession.ParseLobbyGameMessage(host, "SLOT 1 \"Big Bob\" 3 0 4 1");
    g_lobbySession.ParseLobbyGameMessage(host, "GAME 1 300 250 6 60 2 2 2 1 3 4 6 8 25");
    g_lobbySession.currentChannel.name = "duel";
    EXPECT_EQ(g_lobbySession.GivenPlace(), c.place);
    ResetPlayerSlots();
    g_gameSettings.ControlLimit = 30;

    g_multiplayerClient->transport = &g_lobbySession;
    g_multiplayerClient->cameFrom = kScreenLobby;
    g_lobbySession.handler = g_multiplayerClient;
    Open(g_multiplayerClient);
    Frames(2);
    EXPECT_EQ(g_multiplayerClient->HasPlace(), c.place >= 0);
    EXPECT_EQ(g_playerSlots[1].name, std::string(c.place >= 0 ? "Big Bob" : "No Player"));
    EXPECT_EQ(g_gameSettings.ControlLimit, c.place >= 0 ? 25 : 30);
    if (c.place >= 0) {
      EXPECT_EQ(g_multiplayerClient->ownPlace, c.place);
    }
    PopScreen();
  }
  g_lobbySession.currentChannel = platform::IrcChannel{};
  g_lobbySession.handler = nullptr;
  g_multiplayerClient->transport = nullptr;
}

TEST_F(MultiplayerSession, TheGameListKeepsItsSelectionWhileTheSessionIsListed) {
  OtherMachine alpha(network_, "", "alpha");
  auto beta = std::make_unique<OtherMachine>(network_, "", "beta");
  CListBox* list = SelectInTheGameList("beta");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ItemCount(), 2);
  OtherMachine gamma(network_, "", "gamma");
  clock_.Advance(CMultiplayerGameSelectScreen::kListRefreshMs);
  Frames(1);
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_STREQ(list->FirstSelected(), "beta");
  SaveFrame("multiplayer_game_select.png");
  beta.reset();
  Frames(1);
  EXPECT_EQ(list->ItemCount(), 3) << "the list waits half a second";
  clock_.Advance(CMultiplayerGameSelectScreen::kListRefreshMs);
  Frames(1);
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_STREQ(list->FirstSelected(), "") << "nothing selected";
}

// The session has no room for this machine's player when it joins from the game list: the box
// says so and the machine leaves the session. Once a place is free, Join takes it in (before,
// the machine stayed in the session with no player, and every later Join failed at once).
TEST_F(MultiplayerSession, AGuestRefusedAPlayerJoinsTheSameSessionOnceItHasRoom) {
  testing_support::BoxRecorder boxes;
  OtherMachine host(network_, "", "crowded");
  std::vector<platform::NetPlayerId> crowd(5);
  for (size_t i = 0; i < crowd.size(); ++i)
    ASSERT_EQ(host.endpoint->CreatePlayer("P" + std::to_string(i), crowd[i]), platform::kNetOk);
  g_prefs.playerName = "Ann";
  CListBox* list = SelectInTheGameList("crowded");
  ASSERT_NE(list, nullptr);
  g_multiplayerGameSelect->OnClick(kWidgetTextButton, CMultiplayerGameSelectScreen::kJoin);
  Frames(2);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "could not create directplay client player");
  EXPECT_EQ(g_currentScreen, g_multiplayerGameSelect);

  ASSERT_EQ(host.endpoint->DestroyPlayer(crowd.back()), platform::kNetOk);
  clock_.Advance(CMultiplayerGameSelectScreen::kListRefreshMs);
  Frames(1);
  list->Select(list->FindItem("crowded"));
  g_multiplayerGameSelect->OnClick(kWidgetTextButton, CMultiplayerGameSelectScreen::kJoin);
  EXPECT_EQ(FramesUntilChange(), g_multiplayerClient) << g_multiplayerGameSelect->searchState;
  EXPECT_EQ(boxes.Count(), 1u);
  std::vector<platform::NetPlayerInfo> players;
  ASSERT_EQ(host.endpoint->EnumPlayers(players), platform::kNetOk);
  EXPECT_TRUE(std::any_of(players.begin(), players.end(),
                          [](const platform::NetPlayerInfo& player) { return player.shortName == "Ann"; }));
  g_netCommandPort.handler = nullptr;
  g_multiplayerClient->transport = nullptr;
}

class NetLoad : public MultiplayerSession {
 protected:
  void Start(int players) {
    g_pendingNetBattle = BattleSetupRecord{};
    g_pendingNetBattle.region = 1;
    g_pendingNetBattle.players = players;
    g_pendingNetBattle.localArmy = 0;
    g_netLoadScreen->arrivedFrom = 0;
    PushScreen(&bottom_);
    PushScreen(g_netLoadScreen);
  }
  // Another machine hosts the session of the name (its server player and a player "Host"), and
  // this machine joins it as "Me".
  std::unique_ptr<OtherMachine> JoinAHost(const char* session) {
    auto host = std::make_unique<OtherMachine>(network_, "", session);
    EXPECT_EQ(host->endpoint->CreateServerPlayer(), platform::kNetOk);
    EXPECT_EQ(host->endpoint->CreatePlayer("Host", host->player), platform::kNetOk);
    g_netSession.connectionType = kConnectionLan;
    g_netSession.sessionName = session;
    EXPECT_TRUE(g_netSession.CreateInterfaces(0));
    EXPECT_TRUE(g_netSession.JoinGame());
    g_netMachine.Reset();
    EXPECT_TRUE(g_netClient.CreatePlayer("Me"));
    return host;
  }
  // The host's start message naming the battle's players in client order, this machine the
  // first: what a guest knows of the battle's players (taken outside the set-up phase, so that
  // no set-up screen hears of it).
  void StartMessageFrom(OtherMachine& host, const std::vector<const char*>& names) {
    uint8_t settings[kGameSettingsBytes];
    WriteGameSettings(CGameSettings{}, settings);
    uint8_t records[kMaxClients][kPlayerSlotBytes] = {};
    const uint8_t* slots[kMaxClients];
    for (int client = 0; client < kMaxClients; ++client) {
      CPlayerSlot slot;
      if (client < static_cast<int>(names.size())) slot.SetName(names[static_cast<size_t>(client)]);
      WritePlayerSlot(slot, records[client]);
      slots[client] = records[client];
    }
    const uint8_t items[kMaxWizardSpells] = {};
    const int32_t setup[kBattleSetupWords] = {1, 0, 0, 0, static_cast<int32_t>(names.size()), 0};
    const NetBytes start = MakeInitialiseMessage(settings, slots, items, setup);
    ASSERT_EQ(host.endpoint->Send(platform::kNetServerPlayer, g_netClient.ownPlayer, true, start.data(), start.size()),
              platform::kNetOk);
    g_netSession.phase = kNetPhaseNone;
    g_netClient.Receive();
    ASSERT_TRUE(g_netClient.initialised) << "the start message was not taken";
  }
  static WizardSpells ListOf(int player) {
    WizardSpells spells;
    spells.playerIndex = player;
    spells.count = 1;
    spells.spells[0] = kNoSpell;
    return spells;
  }
};

TEST_F(NetLoad, AloneTheBattleLoadsOnTheFirstUpdate) {
  Start(1);
  EXPECT_EQ(g_netLoadScreen->awaitedSpellLists, 0);
  Frames(1);
  ASSERT_EQ(battle_.records.size(), 1u);
  EXPECT_EQ(g_currentScreen, &battle_.battle);
  // Back from the battle, the load screen goes too.
  PopScreen();
  Frames(1);
  EXPECT_EQ(g_currentScreen, &bottom_);
}

TEST_F(NetLoad, TwoPlayersWaitForTheOthersListThenLoad) {
  HostHere();
  OtherMachine other(network_, "Other");
  g_playerSlots[0].SetName("Me");
  g_playerSlots[1].SetName("Other");
  Start(2);
  EXPECT_EQ(g_netLoadScreen->awaitedSpellLists, 1);
  Frames(3);
  EXPECT_TRUE(battle_.records.empty());
  SaveFrame("multiplayer_battle_load.png");
  g_netLoadScreen->SpellListArrived(ListOf(1));
  Frames(1);
  EXPECT_EQ(battle_.records.size(), 1u);
}

TEST_F(NetLoad, APlayerWhoLeavesIsNoLongerAwaited) {
  HostHere();
  auto other = std::make_unique<OtherMachine>(network_, "Other");
  OtherMachine third(network_, "Third");
  g_playerSlots[0].SetName("Me");
  g_playerSlots[1].SetName("Other");
  g_playerSlots[3].SetName("Third");
  Start(3);
  g_netLoadScreen->SpellListArrived(ListOf(2));
  Frames(2);
  EXPECT_TRUE(battle_.records.empty());
  other.reset();
  clock_.Advance(100);
  Frames(2);
  EXPECT_EQ(battle_.records.size(), 1u);
}

// The only other player leaves the session before the battle loads: one that gave the battle
// up on purpose (Escape on its load screen) leaves this machine to play on; one lost on the way
// (its link fell silent: its machine stopped) leaves no battle to play (before, this machine
// played the minute alone against an army nobody led): it says the others are lost and leaves,
// as a battle does when its last other machine is lost.
TEST_F(NetLoad, LeftAloneByALostPlayerTheBattleIsGivenUp) {
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "left");
    testing_support::BoxRecorder boxes;
    battle_.records.clear();
    HostHere();
    g_netClient.initialised = 1;  // as the start message left it
    auto other = std::make_unique<OtherMachine>(network_, "Other");
    g_playerSlots[0].SetName("Me");
    g_playerSlots[1].SetName("Other");
    Start(2);
    Frames(1);
    platform::NetSystemMessage gone;
    gone.kind = platform::NetSystemKind::kDestroyPlayer;
    gone.player = other->player;
    gone.shortName = "Other";
    gone.lost = lost;
    // The loopback tells of a machine that left: how it went is told here, as a transport would.
    other.reset();
    g_netClient.Receive();
    g_netClient.HandleSystemMessage(gone);
    clock_.Advance(100);
    Frames(3);
    EXPECT_EQ(battle_.records.size(), lost ? 0u : 1u);
    const bool said = boxes.Count() == 1 && boxes.Boxes()[0].text == "lost the connection to the other players";
    EXPECT_EQ(said, lost);
    while (g_screenCount > 0) PopScreen();
    g_netSession.Release();
  }
}

// The host drops this machine while its load screen waits for a spell list that never came
// (the others' battle could not wait longer for it): the screen says so and leaves, and no
// battle is loaded here, even once the player it waited for has gone (before, it waited on,
// loaded the battle when the host left, and played it on its own).
TEST_F(NetLoad, AMachineDroppedBeforeItBeganLoadsNoBattle) {
  testing_support::BoxRecorder boxes;
  const std::unique_ptr<OtherMachine> host = JoinAHost("dropping");
  g_netSession.phase = kNetPhaseSetup;
  g_netClient.initialised = 1;  // as the start message left it
  g_playerSlots[0].SetName("Me");
  g_playerSlots[1].SetName("Host");
  Start(2);
  Frames(2);
  ASSERT_EQ(g_netLoadScreen->awaitedSpellLists, 1);
  const NetBytes order = MakeLeaveOrder();
  ASSERT_EQ(host->endpoint->Send(platform::kNetServerPlayer, g_netClient.ownPlayer, true, order.data(), order.size()),
            platform::kNetOk);
  Frames(3);
  EXPECT_EQ(g_currentScreen, &bottom_);
  host->endpoint.reset();
  clock_.Advance(100);
  Frames(3);
  EXPECT_TRUE(battle_.records.empty());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "the host dropped this machine from the battle");
}

// The host leaves while this machine's load screen waits for the last guest's spell list: the
// host role comes to this machine (it joined before that guest), which takes it up there. Once
// the list comes it loads the battle as its host. When it has not come within a host's patience
// with a machine not begun: a guest that had begun (it asked this host for a frame) had every
// list, so the lack is here, and this machine says it was dropped, loads no battle and leaves the
// session, the role going on to that guest; a guest that never began is dropped and this machine
// begins without it; and a guest gone from the session in the meantime is no longer awaited, so
// it begins (before, a screen's count one update old had it give its place up for a lack that
// was gone, and the other guest played alone). (Before all this, it gave the role no heed.)
TEST_F(NetLoad, AMachineGivenTheHostRoleAsItLoadsHostsOrPassesItOn) {
  enum class Then { kListComes, kGuestBegunListLost, kGuestNeverBegins, kGuestLeaves };
  const struct {
    const char* name;
    Then then;
  } cases[] = {{"its list comes", Then::kListComes},
               {"the guest had begun, its list lost", Then::kGuestBegunListLost},
               {"the guest never begins", Then::kGuestNeverBegins},
               {"the guest leaves the session", Then::kGuestLeaves}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::BoxRecorder boxes;
    std::unique_ptr<OtherMachine> host = JoinAHost("leaving");
    auto other = std::make_unique<OtherMachine>(network_, "Other");
    StartMessageFrom(*host, {"Me", "Host", "Other"});
    g_netSession.phase = kNetPhaseSetup;
    g_netMachine.ApplyStartMarks();
    g_playerSlots[0].SetName("Me");
    g_playerSlots[1].SetName("Host");
    g_playerSlots[2].SetName("Other");
    Start(3);
    g_netLoadScreen->SpellListArrived(ListOf(1));
    Frames(2);
    host.reset();
    Frames(2);
    ASSERT_TRUE(g_netClient.HostsBeforeTheBattle()) << "the host role was not taken up";
    EXPECT_EQ(g_netLoadScreen->awaitedSpellLists, 1);
    if (c.then == Then::kGuestBegunListLost) {
      uint8_t request[kResendRequestBytes];
      WriteResendRequest(request, 0);
      EXPECT_EQ(other->endpoint->Send(other->player, platform::kNetServerPlayer, true, request, sizeof request),
                platform::kNetOk);
    }
    clock_.Advance(HostPatienceMs(true) - 1);
    Frames(2);
    EXPECT_EQ(g_currentScreen, g_netLoadScreen) << "it gave the role up before its time";
    if (c.then == Then::kListComes) g_netLoadScreen->SpellListArrived(ListOf(2));
    if (c.then == Then::kGuestLeaves) other.reset();
    clock_.Advance(1);
    Frames(3);
    if (c.then == Then::kGuestBegunListLost) {
      EXPECT_EQ(g_currentScreen, &bottom_);
      EXPECT_TRUE(battle_.records.empty());
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, "the host dropped this machine from the battle");
      EXPECT_TRUE(other->endpoint->IsHost()) << "the role did not go on to the other guest";
    } else {
      EXPECT_EQ(battle_.records.size(), 1u) << "it did not begin as the host";
      EXPECT_EQ(g_netSession.isHost, 1);
      EXPECT_EQ(boxes.Count(), 0u);
      if (other) EXPECT_FALSE(other->endpoint->IsHost());
      EXPECT_EQ(g_netClient.DroppedUnbegun().size(), c.then == Then::kGuestNeverBegins ? 1u : 0u);
    }
    while (g_screenCount > 0) PopScreen();
    battle_.records.clear();
    g_netSession.Release();
  }
}

// Sends a message from another machine's player.
void SendFrom(OtherMachine& machine, platform::NetPlayerId to, const NetBytes& message) {
  EXPECT_EQ(machine.endpoint->Send(machine.player, to, true, message.data(), message.size()), platform::kNetOk);
}

// The host's set-up over the real command port on the loopback: Ann and Eve join; Eve asks for
// Ann's and the host's places and sends records and orders as if she hosted. Nothing of it
// reaches a place, the rules or the start; her request for her own place does.
TEST_F(MultiplayerSession, AHostileGuestChangesNothingButItsOwnPlace) {
  HostSetUpHere();
  OtherMachine ann(network_, "Ann");
  OtherMachine eve(network_, "Eve");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Me"), 0);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Eve"), 2);
  CPlayerSlot places[kPlayerSlotCount];
  std::copy(std::begin(g_playerSlots), std::end(g_playerSlots), places);
  const CGameSettings rules = g_gameSettings;

  SendFrom(eve, platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 1));
  SendFrom(eve, platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 1));
  SendFrom(eve, platform::kNetServerPlayer, MakeHandicapMessage(0, 100));
  uint8_t slot[kPlayerSlotBytes];
  CPlayerSlot forged = places[1];
  forged.SetName("Eve");
  WritePlayerSlot(forged, slot);
  uint8_t settings[kGameSettingsBytes];
  CGameSettings other = rules;
  other.mana = 50;
  WriteGameSettings(other, settings);
  const uint8_t* slots[4] = {slot, slot, slot, slot};
  const uint8_t items[kMaxWizardSpells] = {};
  const int32_t setup[6] = {1, 0, 0, 0, 2, 1};
  for (const NetBytes& message :
       {MakeWizardSetupMessage(slot, 1), MakeGameSetupMessage(settings), MakeSlotMessage(MSG_INIT_SET_SLOT, 3),
        MakeLeaveOrder(), MakeInitialiseMessage(settings, slots, items, setup)})
    SendFrom(eve, platform::kNetAllPlayers, message);
  Frames(3);
  for (int place = 0; place < kPlayerSlotCount; ++place) {
    EXPECT_STREQ(g_playerSlots[place].name, places[place].name) << place;
    EXPECT_EQ(g_playerSlots[place].colour, places[place].colour) << place;
    EXPECT_EQ(g_playerSlots[place].handicap, places[place].handicap) << place;
    EXPECT_EQ(g_playerSlots[place].ready, places[place].ready) << place;
  }
  EXPECT_EQ(g_gameSettings.mana, rules.mana);
  EXPECT_EQ(g_multiplayerHost->ownPlace, 0);
  EXPECT_EQ(g_multiplayerHost->startedGame, 0);
  EXPECT_EQ(g_netSession.phase, kNetPhaseDirectSetup);
  EXPECT_EQ(g_currentScreen, g_multiplayerHost);

  SendFrom(eve, platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 2));
  Frames(3);
  EXPECT_NE(g_playerSlots[2].colour, places[2].colour) << "her own place answers her";
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

// The messages another machine's player received, system messages left out.
std::vector<NetBytes> MessagesReceived(OtherMachine& machine) {
  std::vector<NetBytes> messages;
  uint8_t buffer[4096];
  platform::NetMessageInfo info;
  while (machine.endpoint->Receive(machine.player, buffer, sizeof buffer, info) == platform::kNetOk)
    if (!info.system && info.size >= kMessageHeaderBytes && info.size <= sizeof buffer)
      messages.emplace_back(buffer, buffer + info.size);
  return messages;
}

std::vector<int32_t> TypesOf(const std::vector<NetBytes>& messages) {
  std::vector<int32_t> types;
  for (const NetBytes& message : messages) types.push_back(CheckMessageHeader(message.data(), message.size()));
  return types;
}

std::vector<int32_t> TypesReceived(OtherMachine& machine) { return TypesOf(MessagesReceived(machine)); }

// The reasons of the leave orders among the messages.
std::vector<LeaveReason> LeaveReasonsOf(const std::vector<NetBytes>& messages) {
  std::vector<LeaveReason> reasons;
  for (const NetBytes& message : messages)
    if (CheckMessageHeader(message.data(), message.size()) == MSG_LEAVE_CHANNEL)
      reasons.push_back(ReadLeaveReason(message.data(), message.size()));
  return reasons;
}

// What a start message tells its receiver: the armies, the players and its own index.
struct StartTold {
  int32_t armies, players, ownIndex;
  bool operator==(const StartTold&) const = default;
};

// Ann (seated at place 1) declares herself ready and the host presses Start (`asStartIsPressed`
// runs just before, in the same frame): the start messages her machine received.
std::vector<StartTold> StartWithAnnReady(OtherMachine& ann, const std::function<void()>& asStartIsPressed = {}) {
  g_multiplayerHost->OnReady(1);
  for (int frame = 0; frame < 2; ++frame) g_currentScreen->Update();
  if (asStartIsPressed) asStartIsPressed();
  g_multiplayerHost->Start();
  std::vector<StartTold> told;
  uint8_t buffer[kInitialiseBytes];
  platform::NetMessageInfo info;
  while (ann.endpoint->Receive(ann.player, buffer, sizeof buffer, info) == platform::kNetOk) {
    InitialiseView view;
    if (!info.system && info.size == kInitialiseBytes && ReadInitialise(buffer, info.size, CNetSetupRecords(), view))
      told.push_back({view.setup[3], view.setup[kSetupClientCount], view.setup[kSetupOwnIndex]});
  }
  return told;
}

// Two guests of one name come to the host's session: the second is turned away at the door
// with a line on the host's screen and the leave order, which says why, and the start goes to
// one army a player (before, both entered the battle, one of them with an army the battle did
// not have).
TEST_F(MultiplayerSession, ASecondGuestOfASeatedNameIsTurnedAwayAndEveryPlayerHasAnArmy) {
  HostSetUpHere();
  OtherMachine ann(network_, "Ann");
  Frames(3);
  OtherMachine twin(network_, "Ann");
  Frames(3);
  EXPECT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  EXPECT_TRUE(g_playerSlots[2].IsEmpty()) << "the second Ann took a place";
  EXPECT_NE(MessageListText(*g_multiplayerHost->ChatList())
                .find("Ann cannot take part: a player of that name is seated already"),
            std::string::npos)
      << MessageListText(*g_multiplayerHost->ChatList());
  const std::vector<NetBytes> twinHeard = MessagesReceived(twin);
  EXPECT_EQ(LeaveReasonsOf(twinHeard), std::vector<LeaveReason>{LeaveReason::kNameTaken});
  const std::vector<int32_t> twinTypes = TypesOf(twinHeard);
  EXPECT_EQ(std::find(twinTypes.begin(), twinTypes.end(), MSG_INIT_SET_SLOT), twinTypes.end());
  TypesReceived(ann);

  // The start message: as many players as armies, and Ann's index among them.
  EXPECT_EQ(StartWithAnnReady(ann), (std::vector<StartTold>{{2, 2, 1}}));
  EXPECT_EQ(g_multiplayerHost->startedGame, 1);
  const std::vector<int32_t> twinLater = TypesReceived(twin);
  EXPECT_EQ(std::find(twinLater.begin(), twinLater.end(), MSG_INITIALISE), twinLater.end());
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

// Bob's player reaches the session as the host presses Start, before the host has heard of his
// arrival: he is turned away with the leave order, which says the battle had begun (the host's
// line says so too, where it said there was no place), and gets no start message, and the battle
// starts with as many players as armies (before, the order went out, but the start message went
// to him too, counting him: he loaded a battle with no army of his, and the others waited for
// his frames).
TEST_F(MultiplayerSession, APlayerComingAsTheHostPressesStartIsTurnedAwayAndGetsNoStart) {
  HostSetUpHere();
  OtherMachine ann(network_, "Ann");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  TypesReceived(ann);
  std::unique_ptr<OtherMachine> bob;
  EXPECT_EQ(StartWithAnnReady(ann, [&] { bob = std::make_unique<OtherMachine>(network_, "Bob"); }),
            (std::vector<StartTold>{{2, 2, 1}}));
  ASSERT_EQ(g_multiplayerHost->startedGame, 1);
  EXPECT_EQ(g_netHost.clientCount, 2);
  EXPECT_EQ(g_netHost.SlotOf(bob->player), -1);
  const std::vector<NetBytes> bobHeard = MessagesReceived(*bob);
  EXPECT_EQ(LeaveReasonsOf(bobHeard), std::vector<LeaveReason>{LeaveReason::kBattleBegun});
  const std::vector<int32_t> bobTypes = TypesOf(bobHeard);
  EXPECT_EQ(std::find(bobTypes.begin(), bobTypes.end(), MSG_INITIALISE), bobTypes.end());
  EXPECT_NE(MessageListText(*g_multiplayerHost->ChatList()).find("Bob cannot take part: the battle has begun."),
            std::string::npos)
      << MessageListText(*g_multiplayerHost->ChatList());
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

// Ann declares herself ready and Bob arrives before the host's next frame: the host seats Bob
// and tells everyone the places as they stand, Ann's readiness among them (before, the places
// went out as the host's screen still showed them, Ann not ready: her screen was locked, she
// could never be ready again, and every Start was refused). Bob ready too, Start starts.
TEST_F(MultiplayerSession, AGuestReadyAsAnotherArrivesStaysReadyAndTheStartGoesOn) {
  HostSetUpHere();
  OtherMachine ann(network_, "Ann");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  SendFrom(ann, platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 1));
  int waiting = 0;
  ann.endpoint->GetMessageCount(ann.player, waiting);  // her word reaches the host's inbox first
  OtherMachine bob(network_, "Bob");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Bob"), 2);
  EXPECT_EQ(g_playerSlots[1].ready, 1) << "Bob's arrival undid Ann's readiness";
  SendFrom(bob, platform::kNetServerPlayer, MakeSlotMessage(MSG_INIT_JOIN_READY, 2));
  Frames(3);
  g_multiplayerHost->Start();
  EXPECT_EQ(g_multiplayerHost->startedGame, 1);
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

// A stranger turned away at the door bears the name of a seated player, the host's own or a
// guest's, and leaves: the place stays its player's (before, the place went with the stranger:
// the host's own emptied under it and the guests started a battle without it), and the start
// goes to both seated players.
TEST_F(MultiplayerSession, AStrangerOfASeatedNameLeavesThePlaceToItsPlayer) {
  for (const char* name : {"Me", "Ann"}) {
    SCOPED_TRACE(name);
    HostSetUpHere();
    OtherMachine ann(network_, "Ann");
    Frames(3);
    ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
    auto stranger = std::make_unique<OtherMachine>(network_, name);
    Frames(3);
    EXPECT_NE(MessageListText(*g_multiplayerHost->ChatList()).find(std::string(name) + " cannot take part"),
              std::string::npos);
    stranger.reset();
    clock_.Advance(100);
    Frames(3);
    EXPECT_EQ(g_multiplayerHost->FindPlayer("Me"), 0);
    EXPECT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
    EXPECT_STREQ(g_playerSlots[0].name, "Me");
    EXPECT_STREQ(g_playerSlots[1].name, "Ann");
    TypesReceived(ann);

    EXPECT_EQ(StartWithAnnReady(ann), (std::vector<StartTold>{{2, 2, 1}}));
    EXPECT_EQ(g_multiplayerHost->startedGame, 1);
    while (g_screenCount > 0) PopScreen();
    g_netSession.Release();
    g_netSession.phase = kNetPhaseNone;
  }
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

// A lobby start that waits for its players takes each in once it has been in the session for
// the settling time (a machine stopped on its way in is lost from the session by then, and
// waited for, not started without: before, the start went ahead the moment the guest came); a
// player who came again is waited for anew.
TEST_F(MultiplayerSession, ALobbyStartTakesAPlayerInOnceItHasStayedInTheSession) {
  HostHere();
  g_netSession.phase = kNetPhaseSetup;
  g_lobbySession.hostFlag = 1;
  g_lobbySession.handler = g_multiplayerHost;
  g_lobbyTransport = &g_lobbySession;
  g_multiplayerHost->transport = &g_lobbySession;
  g_multiplayerHost->cameFrom = kScreenLobby;
  Open(g_multiplayerHost);
  Frames(1);
  g_multiplayerHost->AddUser("Me", 1, 1);
  g_multiplayerHost->AddUser("Ann", 0, 0);
  g_multiplayerHost->OnReady(1);
  Frames(1);
  g_multiplayerHost->Start();
  ASSERT_EQ(g_multiplayerHost->startRequested, 1);
  auto ann = std::make_unique<OtherMachine>(network_, "Ann");
  Frames(2);
  const uint32_t settle = CMultiplayerBattleHostScreen::SettleMs();
  clock_.Advance(settle - 1);
  Frames(1);
  EXPECT_EQ(g_multiplayerHost->startedGame, 0) << "started before the guest had stayed";
  ann.reset();
  OtherMachine again(network_, "Ann");
  Frames(2);
  clock_.Advance(1);
  Frames(1);
  EXPECT_EQ(g_multiplayerHost->startedGame, 0) << "the one who came again was taken for the one who left";
  clock_.Advance(settle - 2);
  Frames(1);
  EXPECT_EQ(g_multiplayerHost->startedGame, 0);
  clock_.Advance(1);
  Frames(1);
  EXPECT_EQ(g_multiplayerHost->startedGame, 1);
  while (g_screenCount > 0) PopScreen();
  g_lobbyTransport = nullptr;
  g_lobbySession.handler = nullptr;
  g_lobbySession.hostFlag = 0;
  g_multiplayerHost->transport = nullptr;
}

// A seated guest leaves while a namesake turned away at the door is still in the session: her
// own departure frees her place, and the next of her name to come takes it, not the namesake.
TEST_F(MultiplayerSession, ASeatedGuestsDepartureFreesHerPlaceThoughANamesakeLingers) {
  HostSetUpHere();
  auto ann = std::make_unique<OtherMachine>(network_, "Ann");
  Frames(3);
  OtherMachine lingering(network_, "Ann");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  ann.reset();
  clock_.Advance(100);
  Frames(3);
  EXPECT_EQ(g_multiplayerHost->FindPlayer("Ann"), -1);
  EXPECT_TRUE(g_playerSlots[1].IsEmpty());
  EXPECT_EQ(g_multiplayerHost->FindPlayer("Me"), 0);

  OtherMachine again(network_, "Ann");
  Frames(3);
  ASSERT_EQ(g_multiplayerHost->FindPlayer("Ann"), 1);
  const SessionRoll roll = g_multiplayerHost->RollOfSession();
  ASSERT_EQ(roll.seated.size(), 2u);
  EXPECT_EQ(roll.seated[1], again.player);
  ASSERT_EQ(roll.strangers.size(), 1u);
  EXPECT_EQ(roll.strangers[0].id, lingering.player);
  g_netCommandPort.handler = nullptr;
  g_multiplayerHost->transport = nullptr;
}

}  // namespace
