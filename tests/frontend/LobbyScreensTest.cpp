// The online lobby's screens: the main menu's entry, the login boxes (nine characters, Enter
// moves on while a box is empty), the chat screen's lists and lines, and, against a chat
// server of the test's own, the whole road from a failed and a good login through the chat to
// the host's battle set-up and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "forge/LobbyLayouts.h"
#include "forge/MultiplayerSetupLayouts.h"
#include "frontend/LobbyChat.h"
#include "frontend/LobbyLogin.h"
#include "frontend/MainMenu.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/ScreenTable.h"
#include "net/ChatFormats.h"
#include "net/LobbySession.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "support/IrcServer.h"
#include "support/Needs.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/TextButton.h"

using namespace frontend_test;
using forge::WidgetKind;

namespace {

// Another user of the lobby, outside the screens: what reaches it.
struct OtherUser : CNetScreen {
  OtherUser() {
    session.handler = this;
    session.pumpWindow = nullptr;
  }
  ~OtherUser() override { session.Release(); }
  void AddConsoleLine(const char* text, int, int, int) override { lines.push_back(text); }
  bool Heard(const std::string& part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  CLobbySession session;
  std::vector<std::string> lines;
};

class LobbyScreens : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    ASSERT_TRUE(LoadChatFormats("cfg\\chatmessage.cfg"));
    ASSERT_TRUE(LoadChatStringTable("cfg\\chatmessage.cfg"));
    savedPump_ = g_lobbySession.pumpWindow;
    g_lobbySession.pumpWindow = nullptr;
    g_prefs.lobbyLoginName.clear();
    g_prefs.lobbyPassword.clear();
  }
  void TearDown() override {
    while (g_screenCount > 0) PopScreen();
    g_lobbySession.Release();
    g_lobbySession.handler = nullptr;
    g_lobbySession.pumpWindow = savedPump_;
    g_prefs.Reset();
    FrontEnd::TearDown();
  }
  void Type(const std::string& text) {
    for (char c : text) g_currentScreen->OnMessage(nullptr, platform::WM_CHAR, static_cast<uintptr_t>(c), 0);
  }
  // Frames, and the other users' components, until the condition holds (at most 20 s: the
  // server lets each connection through at about three lines a second).
  bool FramesUntil(const std::function<bool()>& condition, std::initializer_list<OtherUser*> others = {}) {
    const uint32_t start = platform::TickCount();
    while (platform::TickCount() - start < 20000) {
      Frames(1);
      for (OtherUser* other : others) other->session.Pump();
      if (condition()) return true;
      platform::SleepMs(5);
    }
    return false;
  }
  // The lobby options pointed at a chat server on this machine's loopback.
  static void UseLobbyServer(uint16_t port, int timeOutMs) {
    std::snprintf(g_lobbyServer, sizeof g_lobbyServer, "127.0.0.1");
    g_lobbyPort = port;
    g_lobbyTimeOut = timeOutMs;
  }
  // The login screen with a name and a password typed into its boxes.
  void OpenLoginWith(const std::string& name, const std::string& password) {
    Open(g_lobbyLogin);
    Type(name);
    Key(platform::VK_TAB);
    Type(password);
  }
  std::vector<std::string> Items(const CListBox* list) {
    std::vector<std::string> texts;
    if (list)
      for (const CListBox::Item& item : list->items) texts.push_back(item.text);
    return texts;
  }
  std::function<void()> savedPump_;
  const forge::ScreenLayout chatLayout_ = forge::LobbyChatLayout();
};

TEST(LobbyLines, AUserLineMarksOperatorAndSelfAndIsUsedByItsFirstWord) {
  EXPECT_EQ(LobbyUserLine("ann", 0, 0), "ann");
  EXPECT_EQ(LobbyUserLine("ann", 1, 0), "ann +");
  EXPECT_EQ(LobbyUserLine("ann", 0, 1), "ann *");
  EXPECT_EQ(LobbyUserLine("ann", 1, 1), "ann + *");
  EXPECT_EQ(FirstWord("tavern  3"), "tavern");
  EXPECT_EQ(FirstWord("ann + *"), "ann");
  EXPECT_EQ(FirstWord("  "), "");
  EXPECT_EQ(FirstWord(nullptr), "");
}

TEST_F(LobbyScreens, TheMenusEntryOpensTheLoginWhoseBoxesTakeNineCharacters) {
  g_prefs.lobbyLoginName = "Morgana_le_Fay";  // kept longer by an older program
  Open(g_mainMenu);
  ClickWidget(forge::MainMenuLayout(), WidgetKind::kTextButton, 4);
  ASSERT_EQ(FramesUntilChange(), g_lobbyLogin);
  EXPECT_EQ(g_networkGame, 1);
  EXPECT_EQ(g_gameMode, kGameModeLobby);
  CEditBox* name = g_lobbyLogin->NameBox();
  CEditBox* password = g_lobbyLogin->PasswordBox();
  ASSERT_TRUE(name && password);
  EXPECT_EQ(g_lobbyLogin->controls.Focused(), name);
  EXPECT_STREQ(name->Text(), "Morgana_l");
  EXPECT_EQ(password->masked, 1);

  // Enter in the name box with an empty password moves the focus and sends nothing.
  Key(platform::VK_RETURN);
  EXPECT_EQ(g_lobbyLogin->controls.Focused(), password);
  EXPECT_EQ(g_lobbySession.Component(), nullptr);
  Type("abcdefghijkl");
  EXPECT_STREQ(password->Text(), "abcdefghi");
  // Enter in the password box with an empty name moves back to the name box.
  name->SetText("");
  Key(platform::VK_RETURN);
  EXPECT_EQ(g_lobbyLogin->controls.Focused(), name);
  EXPECT_EQ(g_lobbySession.Component(), nullptr);
  Frames(1);
  SaveFrame("lobby_login.png");

  Key(platform::VK_ESCAPE);
  EXPECT_EQ(FramesUntilChange(), g_mainMenu);
}

// Escape during the login's wait reaches the screen through the window's messages that the wait
// runs: it gives up the login, and the player stays on the login screen with nothing connected.
TEST_F(LobbyScreens, EscapeDuringTheLoginsWaitKeepsTheLoginScreen) {
  testing_support::SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  UseLobbyServer(silent.Port(), 10000);
  OpenLoginWith("carol", "secret");
  g_lobbySession.pumpWindow = [] {
    if (platform::IsKeyDownNow(platform::kKeyEscape)) return;
    platform::SetKeyStateSource([](int key) { return key == platform::kKeyEscape; });
    g_currentScreen->OnMessage(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
  };
  Key(platform::VK_RETURN);
  platform::SetKeyStateSource(nullptr);
  g_lobbyLogin->OnMessage(nullptr, platform::WM_KEYUP, platform::VK_ESCAPE, 0);

  EXPECT_FALSE(g_lobbyLogin->BoxOpen());
  EXPECT_EQ(g_lobbySession.Component(), nullptr);
  Frames(8);
  EXPECT_EQ(g_currentScreen, g_lobbyLogin);
  EXPECT_EQ(g_lobbyLogin->closeRequested, 0);
  // A later Escape is the player's again: back to the menu below.
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(FramesUntilChange(), &bottom_);
}

TEST_F(LobbyScreens, TheChatScreensListsKeepTheirSelectionAndShowTheChannel) {
  Open(g_lobbyChat);
  CListBox* channels = g_lobbyChat->List(CLobbyChatScreen::kChannelList);
  CListBox* users = g_lobbyChat->List(CLobbyChatScreen::kUserList);
  ASSERT_TRUE(channels && users);
  EXPECT_EQ(g_lobbySession.handler, g_lobbyChat);
  EXPECT_EQ(g_lobbyChat->controls.Focused(), g_lobbyChat->Line());
  // The two buttons with nothing to do are not there.
  EXPECT_EQ(g_lobbyChat->controls.Count(), 1 + CLobbyChatScreen::kButtonCount - 2 + 2 + 2);

  g_lobbyChat->BeginChannelList();
  for (const char* line : {"inn  2", "tavern  3", "well"}) g_lobbyChat->AddChannelLine(line);
  channels->Select(1);
  g_lobbyChat->BeginChannelList();  // a new list keeps the channel chosen, whatever its count now
  for (const char* line : {"inn  2", "well", "tavern  4"}) g_lobbyChat->AddChannelLine(line);
  EXPECT_EQ(Items(channels), (std::vector<std::string>{"inn  2", "well", "tavern  4"}));
  EXPECT_EQ(channels->items[2].selected, 1);
  g_lobbyChat->SetCurrentChannel("inn");
  EXPECT_EQ(g_lobbyChat->Label(0)->text, "Channel: inn");
  EXPECT_EQ(channels->items[0].selected, 1);

  g_lobbyChat->BeginUserList();
  g_lobbyChat->AddUser("me", 0, 1);
  g_lobbyChat->AddUser("ann", 1, 0);
  g_lobbyChat->AddUser("bob", 0, 0);
  users->items[1].selected = users->items[2].selected = 1;
  EXPECT_EQ(g_lobbyChat->SelectedUsers(), (std::vector<std::string>{"ann", "bob"}));
  g_lobbyChat->BeginUserList();  // the selected users stay selected in the new list
  g_lobbyChat->AddUser("bob", 0, 0);
  g_lobbyChat->AddUser("me", 0, 1);
  g_lobbyChat->AddUser("ann", 1, 0);
  EXPECT_EQ(g_lobbyChat->SelectedUsers(), (std::vector<std::string>{"bob", "ann"}));
  g_lobbyChat->RemoveUser("ann", 0, 0);  // not the line of an operator: stays
  g_lobbyChat->RemoveUser("bob", 0, 0);
  EXPECT_EQ(Items(users), (std::vector<std::string>{"me *", "ann +"}));

  // The lobby's own notices (black) take the console's light colour; chat keeps its own.
  g_lobbyChat->AddConsoleLine("notice", 0, 0, 0);
  g_lobbyChat->AddConsoleLine("chat", 128, 200, 255);
  const auto& lines = g_lobbyChat->Console()->lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines.front().red + lines.front().green + lines.front().blue, 0);
  EXPECT_EQ(lines.back().red, 128);
}

// One chat server for the road: a wrong password, a good login, a channel with two others who
// are spoken to privately at once, a game created and left again.
TEST_F(LobbyScreens, FromTheLoginThroughTheChatToTheHostsSetUpAndBack) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  testing_support::IrcServer server;
  ASSERT_TRUE(server.Running()) << server.Log();
  UseLobbyServer(server.Port(), 15000);
  OpenLoginWith("carol", "wrong");
  Key(platform::VK_RETURN);
  // The server's refusal: its box, still the login screen, everything released.
  ASSERT_TRUE(g_lobbyLogin->BoxOpen());
  EXPECT_EQ(g_lobbyLogin->dialogBox->message, g_chatStrings.Get(3));
  EXPECT_EQ(g_lobbySession.Component(), nullptr);
  Frames(8);
  EXPECT_EQ(g_currentScreen, g_lobbyLogin);
  Key(platform::VK_RETURN);  // OK
  EXPECT_FALSE(g_lobbyLogin->BoxOpen());

  g_lobbyLogin->PasswordBox()->SetText(server.Password().c_str());
  g_lobbyLogin->controls.SetFocus(g_lobbyLogin->PasswordBox());
  Key(platform::VK_RETURN);
  EXPECT_EQ(g_prefs.lobbyLoginName, "carol");
  EXPECT_EQ(g_prefs.lobbyPassword, server.Password());
  ASSERT_EQ(FramesUntilChange(), g_lobbyChat);
  EXPECT_EQ(g_lobbySession.handler, g_lobbyChat);
  EXPECT_EQ(g_lobbyChat->Console()->lines.front().text.find("Welcome to the test lobby") != std::string::npos, true);

  Type("tavern");
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 3);  // join
  CListBox* users = g_lobbyChat->List(CLobbyChatScreen::kUserList);
  ASSERT_TRUE(FramesUntil([&] { return g_lobbySession.InChannel(); }));
  OtherUser dave, erin;
  for (auto [user, name] : {std::pair{&dave, "dave"}, std::pair{&erin, "erin"}}) {
    user->session.SetLogin(name, server.Password().c_str());
    user->session.Connect();
    ASSERT_TRUE(user->session.connected) << name;
    user->session.JoinChannel("tavern");
  }
  ASSERT_TRUE(FramesUntil([&] { return Items(users).size() == 3; }, {&dave, &erin}))
      << ::testing::PrintToString(Items(users));
  EXPECT_EQ(Items(users)[0], "carol + *");
  EXPECT_EQ(g_lobbyChat->Label(0)->text, "Channel: tavern");

  // Both others selected: the line goes to each privately, and once to the own console.
  for (CListBox::Item& item : users->items) item.selected = item.text != "carol + *";
  const size_t before = g_lobbyChat->Console()->lines.size();
  Type("meet at dawn");
  Key(platform::VK_RETURN);
  ASSERT_TRUE(FramesUntil([&] { return dave.Heard("meet at dawn") && erin.Heard("meet at dawn"); }, {&dave, &erin}));
  int shown = 0;
  for (const auto& line : g_lobbyChat->Console()->lines) shown += line.text.find("meet at dawn") != std::string::npos;
  EXPECT_EQ(shown, 1);
  EXPECT_GT(g_lobbyChat->Console()->lines.size(), before);
  SaveFrame("lobby_chat.png");

  // A refresh where the channel record says so lists only this user (no " +": this user
  // joined the chat channel, it did not create a game).
  g_lobbySession.currentChannel.fourthWord = 1;
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 5);
  EXPECT_EQ(Items(users), (std::vector<std::string>{"carol *"}));
  g_lobbySession.currentChannel.fourthWord = 0;

  // A game created leads to the host's set-up over the lobby, with this user at place 0.
  Type("duel");
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 12);
  ASSERT_TRUE(FramesUntil([] { return g_currentScreen == g_multiplayerHost; }));
  EXPECT_EQ(g_multiplayerHost->transport, &g_lobbySession);
  EXPECT_EQ(g_multiplayerHost->cameFrom, kScreenLobby);
  EXPECT_EQ(g_lobbySession.handler, g_multiplayerHost);
  ASSERT_TRUE(FramesUntil([] { return std::string(g_playerSlots[0].name) == "carol"; }));
  EXPECT_TRUE(g_lobbySession.InGameChannel());

  // Back: the game channel is left and the chat screen listens again.
  ClickWidget(forge::MultiplayerSetupLayout(), WidgetKind::kTextButton, 2);
  ASSERT_TRUE(FramesUntil([] { return g_currentScreen == g_lobbyChat; }));
  EXPECT_FALSE(g_lobbySession.InChannel());
  EXPECT_EQ(g_lobbySession.handler, g_lobbyChat);

  // Leaving the lobby logs off and passes the login screen on the way back.
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 2);
  ASSERT_TRUE(FramesUntil([&] { return g_currentScreen == &bottom_; }));
  EXPECT_EQ(g_lobbySession.Component(), nullptr);
}

// The lobby's games against a chat server of the test's own, with this program logged in as
// carol on the chat screen.
class LobbyGames : public LobbyScreens {
 protected:
  void SetUp() override {
    LobbyScreens::SetUp();
    VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
    server_ = std::make_unique<testing_support::IrcServer>();
    ASSERT_TRUE(server_->Running()) << server_->Log();
    UseLobbyServer(server_->Port(), 15000);
    OpenLoginWith("carol", server_->Password());
    Key(platform::VK_RETURN);
    ASSERT_EQ(FramesUntilChange(), g_lobbyChat);
  }
  void TearDown() override {
    others_.clear();
    LobbyScreens::TearDown();
    server_.reset();
  }
  // Another user, logged in, showing the games.
  OtherUser& Other(const char* name) {
    others_.push_back(std::make_unique<OtherUser>());
    OtherUser& user = *others_.back();
    user.session.SetLogin(name, server_->Password().c_str());
    user.session.Connect();
    EXPECT_TRUE(user.session.connected) << name;
    user.session.ShowGameChannels();
    return user;
  }
  bool Until(const std::function<bool()>& condition) {
    std::vector<OtherUser*> others;
    for (auto& user : others_) others.push_back(user.get());
    const uint32_t start = platform::TickCount();
    while (platform::TickCount() - start < 20000) {
      Frames(1);
      for (OtherUser* other : others) other->session.Pump();
      if (condition()) return true;
      platform::SleepMs(5);
    }
    return false;
  }
  // Frames for a while, the others pumped too.
  void Idle(uint32_t ms) {
    const uint32_t start = platform::TickCount();
    Until([&] { return platform::TickCount() - start >= ms; });
  }
  bool ConsoleHas(const std::string& part) {
    for (const auto& line : g_lobbyChat->Console()->lines)
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Channels() { return Items(g_lobbyChat->List(CLobbyChatScreen::kChannelList)); }
  void ShowGames() {
    ClickWidget(chatLayout_, WidgetKind::kRadioButton, 2);
    Frames(1);
  }

  std::unique_ptr<testing_support::IrcServer> server_;
  std::vector<std::unique_ptr<OtherUser>> others_;
};

// Create Game asks the server and goes on drawing, with a line that says so, until the game is
// there (the screen is never held for the seconds the server takes); Escape gives a wait up,
// and the game joined behind the give-up is left again.
TEST_F(LobbyGames, CreatingAGameKeepsTheChatScreenRunningAndEscapeGivesItUp) {
  Type("duel");
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 12);
  EXPECT_TRUE(g_lobbyChat->AwaitingGame()) << "the click waited for the server";
  EXPECT_EQ(g_lobbyChat->pendingPush, nullptr);
  EXPECT_TRUE(ConsoleHas("Creating the game duel"));
  Frames(1);
  SaveFrame("lobby_chat_creating.png");
  ASSERT_TRUE(Until([] { return g_currentScreen == g_multiplayerHost; }));
  EXPECT_TRUE(g_lobbySession.InGameChannel());
  ClickWidget(forge::MultiplayerSetupLayout(), WidgetKind::kTextButton, 2);
  ASSERT_TRUE(Until([] { return g_currentScreen == g_lobbyChat && !g_lobbySession.InChannel(); }));

  Type("brawl");
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 12);
  ASSERT_TRUE(g_lobbyChat->AwaitingGame());
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(g_lobbyChat->AwaitingGame());
  EXPECT_EQ(g_lobbyChat->closeRequested, 0) << "Escape gave up the wait, not the lobby";
  EXPECT_TRUE(ConsoleHas("Gave up waiting for the game brawl"));
  Idle(1500);
  EXPECT_EQ(g_currentScreen, g_lobbyChat);
  EXPECT_FALSE(g_lobbySession.InChannel()) << "the game joined after the give-up stays joined";
}

// A guest sees the host leave: its set-up ends, the chat says why, the game's channel is left,
// and the game is no longer listed.
TEST_F(LobbyGames, TheHostLeavingEndsTheGuestsGameWhichDropsOffTheList) {
  OtherUser& hal = Other("hal");
  ASSERT_TRUE(hal.session.CreateGameChannel("duel"));
  ShowGames();
  ASSERT_TRUE(Until([&] { return !Channels().empty() && FirstWord(Channels()[0].c_str()) == "duel"; }));
  g_lobbyChat->List(CLobbyChatScreen::kChannelList)->Select(0);
  g_lobbyChat->ChooseChannel();
  ASSERT_TRUE(Until([] { return g_currentScreen == g_multiplayerClient; }));
  EXPECT_TRUE(g_lobbySession.InGameChannel());

  ASSERT_TRUE(hal.session.Leave());
  ASSERT_TRUE(Until([] { return g_currentScreen == g_lobbyChat && !g_lobbySession.InChannel(); }));
  EXPECT_TRUE(ConsoleHas("The game duel is over: its host hal has left."));
  ASSERT_TRUE(Until([&] {
    const std::vector<std::string> channels = Channels();
    return std::none_of(channels.begin(), channels.end(),
                        [](const std::string& line) { return FirstWord(line.c_str()) == "duel"; });
  })) << ::testing::PrintToString(Channels());
}

// The channel list is asked for again while the chat screen stands idle: a game's count follows
// the players who join it.
TEST_F(LobbyGames, TheGamesCountsFollowThePlayersWithoutARefresh) {
  g_lobbyChat->channelListRefreshMs = 300;
  OtherUser& hal = Other("hal");
  ASSERT_TRUE(hal.session.CreateGameChannel("duel"));
  ShowGames();
  ASSERT_TRUE(Until([&] { return Channels() == std::vector<std::string>{"duel  1"}; }))
      << ::testing::PrintToString(Channels());
  OtherUser& dave = Other("dave");
  ASSERT_TRUE(dave.session.JoinChannelWithKey("duel", ""));
  EXPECT_TRUE(Until([&] { return Channels() == std::vector<std::string>{"duel  2"}; }))
      << ::testing::PrintToString(Channels());
}

// On the set-up screens of a lobby game the players chat through the game's channel: a guest's
// line reaches the host's screen, and the host's line the guest.
TEST_F(LobbyGames, TheSetUpScreensChatReachesTheOtherPlayers) {
  Type("duel");
  ClickWidget(chatLayout_, WidgetKind::kTextButton, 12);
  ASSERT_TRUE(Until([] { return g_currentScreen == g_multiplayerHost; }));
  OtherUser& hal = Other("hal");
  ASSERT_TRUE(hal.session.JoinChannelWithKey("duel", ""));
  ASSERT_TRUE(Until([] { return g_multiplayerHost->FindPlayer("hal") == 1; }));
  hal.session.SendChat("ready when you are");
  auto heard = [](const std::string& part) {
    for (const auto& line : g_multiplayerHost->ChatList()->lines)
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(Until([&] { return heard("ready when you are"); }));
  g_multiplayerHost->controls.SetFocus(g_multiplayerHost->ChatLine());
  Type("then go");
  Key(platform::VK_RETURN);
  EXPECT_TRUE(Until([&] { return hal.Heard("then go"); }));
  EXPECT_TRUE(heard("then go")) << "the own line shows on the own screen";
}

}  // namespace
