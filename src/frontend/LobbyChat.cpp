/*
 * Runs the online lobby's chat screen: each frame it pumps the shared lobby session, and it sends
 * typed lines as public or private chat. It fills the channel list, the user list and the console
 * through the session callbacks at the end. Enter, Resume and the set-up hand-off each make this
 * screen or the next set-up screen the session's handler, so what arrives goes to the screen in
 * front. Creating or joining a game is a wait followed from AfterDraw: AwaitGame records where it
 * leads, FollowAwaitedGame polls the session until it ends, and GoToSetup pushes the set-up
 * screen. List rebuilds keep the selection by remembering first words before clearing and
 * selecting the matching lines as they come back.
 */
#include "frontend/LobbyChat.h"

#include <algorithm>

#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/ScreenTable.h"
#include "net/LobbySession.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "ui/Cursor.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/RadioButton.h"
#include "ui/TextButton.h"

CLobbyChatScreen* g_lobbyChat = nullptr;

namespace {

// Builds the widgets in the order the layout loads them. Their numbers start at 1, while lookups
// in this file use indices from 0: the edit box numbered 1 is fetched as ControlOf(kWidgetEditBox,
// 0).
std::vector<MenuWidget> ChatWidgets() {
  // The line first: it takes the focus, so the player can type at once.
  std::vector<MenuWidget> widgets{{kWidgetEditBox, 1, true}};
  // kButtonCount is 12, which includes the two buttons that AfterLoad withdraws.
  for (int n = 1; n <= CLobbyChatScreen::kButtonCount; ++n) widgets.push_back({kWidgetTextButton, n, true});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetRadioButton, n, true});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetListBox, n, true});
  widgets.push_back({kWidgetMessageListBox, 1, false});
  widgets.push_back({kWidgetText, 1, false});
  return widgets;
}

// The text of the first selected line ("" for none).
std::string SelectedLine(const CListBox* list) {
  // A missing list counts as no selection.
  if (!list) return "";
  for (const CListBox::Item& item : list->items)
    if (item.selected) return item.text;
  return "";
}

// Gives the index of the first line whose first word equals word, so "lobby  12" matches "lobby".
// It gives -1 for a missing list, an empty word or no match.
int FindByFirstWord(const CListBox* list, const std::string& word) {
  if (!list || word.empty()) return -1;
  for (size_t n = 0; n < list->items.size(); ++n)
    if (FirstWord(list->items[n].text.c_str()) == word) return static_cast<int>(n);
  return -1;
}

}  // namespace

// A null name counts as empty.
std::string LobbyUserLine(const char* name, uint8_t isOperator, uint8_t own) {
  std::string line = name ? name : "";
  if (isOperator) line += " +";
  if (own) line += " *";
  return line;
}

// Only spaces separate words: "  chan  5" gives "chan", and a null or all-space line gives "".
std::string FirstWord(const char* line) {
  std::string text = line ? line : "";
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const size_t end = text.find(' ', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CLobbyChatScreen::CLobbyChatScreen()
    : CLobbyScreen(kScreenLobby, "Interface\\LobbyChat\\", "screen (Lobby Chat).cfg", ChatWidgets()) {}

CMessageListBox* CLobbyChatScreen::Console() const {
  return static_cast<CMessageListBox*>(ControlOf(kWidgetMessageListBox, 0));
}

CEditBox* CLobbyChatScreen::Line() const { return static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0)); }

// Runs once the layout has made the controls. The channel list's click callback is made only once
// and owned by the screen, since the list keeps just a raw pointer to it; later loads reuse it.
void CLobbyChatScreen::AfterLoad() {
  WithdrawControl(kWidgetTextButton, kUnused10);
  WithdrawControl(kWidgetTextButton, kUnused11);
  // The callback stays valid while the screen lives, because channelChosen_ owns it.
  if (!channelChosen_) channelChosen_ = std::make_unique<CFunctionCallback>([this](int) { ChooseChannel(); });
  // A click in the channel list chooses the channel; one in the user list only selects.
  if (CListBox* channels = List(kChannelList)) channels->onLeftClick = channelChosen_.get();
  if (CListBox* users = List(kUserList)) {
    users->onLeftClick = nullptr;
    users->SetMultiSelect(1);
    users->toggleSelect = 1;
  }
  // The radio buttons start on whichever kind of list the session already shows.
  SelectRadio(g_lobbySession.shownType == platform::kIrcGameChannel ? kGameChannels : kChatChannels);
}

// Clears every wait, hand-off and remembered selection before loading, so nothing from an earlier
// visit carries over. Only after the base Enter does the screen take the session's messages.
void CLobbyChatScreen::Enter() {
  if (loaded) return;
  abortFlag = 0;
  setupNext_ = nullptr;
  awaitedSetup_ = nullptr;
  awaitedGame_.clear();
  channelsListedAt_ = platform::TickCount();
  rememberedChannel_.clear();
  rememberedUsers_.clear();
  SetCursorKind(kCursorNormal);
  CLobbyScreen::Enter();
  g_lobbySession.handler = this;
  g_lobbySession.ShowServerMessage();
}

// Releasing logs off. The handler is dropped only if it still points here, because a set-up screen
// may hold it.
void CLobbyChatScreen::Exit() {
  g_lobbySession.Release();
  if (g_lobbySession.handler == this) g_lobbySession.handler = nullptr;
  setupNext_ = nullptr;
  CLobbyScreen::Exit();
}

// When the screen pushed over this one is the set-up screen chosen in GoToSetup, it gets the
// session again once the base Suspend has run.
void CLobbyChatScreen::Suspend() {
  CLobbyScreen::Suspend();
  if (setupNext_) {
    setupNext_->transport = &g_lobbySession;
    setupNext_->cameFrom = kScreenLobby;
    g_lobbySession.handler = setupNext_;
  }
}

// Back from a pushed screen: clears the hand-off and any wait, restarts the refresh clock and
// takes the session's messages back before the notice and the channel handling below.
void CLobbyChatScreen::Resume() {
  pendingPush = nullptr;
  setupNext_ = nullptr;
  awaitedSetup_ = nullptr;
  awaitedGame_.clear();
  channelsListedAt_ = platform::TickCount();
  CLobbyScreen::Resume();
  g_lobbySession.handler = this;
  // Why the game ended, when its set-up screen had a word for it.
  if (!notice.empty()) AddConsoleLine(notice.c_str(), 0, 0, 0);
  notice.clear();
  // Clears the session's own abort so the lobby can go on.
  g_lobbySession.abortFlag = 0;
  if (g_lobbySession.InChannel())
    g_lobbySession.Leave();  // Escape during a game channel's wait: Abort, and the screen closes
  else
    g_lobbySession.RefreshPlayers();
  SelectRadio(g_lobbySession.shownType == platform::kIrcGameChannel ? kGameChannels : kChatChannels);
}

// Order matters here. The abort check comes first, then the gate for a pending push, then the
// pump, then either the game wait or the idle work.
void CLobbyChatScreen::AfterDraw() {
  // A lost connection ends the lobby as an abort does, once its box has been read.
  if (!g_lobbySession.connected) abortFlag = 1;
  if (abortFlag) {
    // The screen leaves only once: not while a box is open, so its text is read first, and not
    // again once a close has been asked for.
    if (!BoxOpen() && !closeRequested) LeaveClosing();
    return;
  }
  // While a set-up screen is on its way, what arrives waits for it: the host's first places
  // and settings must reach the screen that shows them.
  if (pendingPush) return;
  // The pump delivers what the server sent to the session's handler, which is this screen here.
  g_lobbySession.Pump();
  // During a game wait the radio buttons and the timed channel refresh are skipped.
  if (awaitedSetup_) {
    FollowAwaitedGame();
    return;
  }
  FollowRadioButtons();
  // The users in each channel change as they come and go: the list is asked for again now
  // and then, so that its counts stay true and a game whose players all left drops out.
  if (platform::TickCount() - channelsListedAt_ >= channelListRefreshMs) {
    channelsListedAt_ = platform::TickCount();
    g_lobbySession.RefreshChannels();
  }
}

// setup is the screen to push on success, and text is the console string (kStrCreating or
// kStrJoining) that is printed with the game's name.
void CLobbyChatScreen::AwaitGame(const std::string& name, CMultiplayerBattleSetupScreen* setup, int text) {
  awaitedSetup_ = setup;
  awaitedGame_ = name;
  LobbyConsoleLine(this, text, {name.c_str()});
}

// Polls once per frame. The host screen marks a creation, so kStrCreateFailed is handed over;
// otherwise kStrJoinFailed is. Any result but pending ends the wait, and only kDone moves on to
// the set-up screen.
void CLobbyChatScreen::FollowAwaitedGame() {
  const bool creating = awaitedSetup_ == g_multiplayerHost;
  const NetWait step = g_lobbySession.GameChannelStep(creating ? kStrCreateFailed : kStrJoinFailed);
  if (step == NetWait::kPending) return;
  // The screen is taken before the wait is cleared, because GoToSetup still needs it.
  CMultiplayerBattleSetupScreen* setup = awaitedSetup_;
  awaitedSetup_ = nullptr;
  awaitedGame_.clear();
  if (step == NetWait::kDone) GoToSetup(setup);
}

// Does nothing without a wait. The console line is written before awaitedGame_ is cleared, because
// it uses the game's name.
void CLobbyChatScreen::GiveUpAwaitedGame() {
  if (!awaitedSetup_) return;
  g_lobbySession.CancelGameChannelWait();
  LobbyConsoleLine(this, kStrGivenUp, {awaitedGame_.c_str()});
  awaitedSetup_ = nullptr;
  awaitedGame_.clear();
}

int CLobbyChatScreen::OnMessage(platform::WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  // Escape while a game is being created or joined gives the wait up and keeps the lobby.
  if (awaitedSetup_ && message == platform::WM_KEYDOWN && static_cast<int>(wParam) == platform::VK_ESCAPE) {
    GiveUpAwaitedGame();
    // Returning here keeps this Escape from reaching CLobbyScreen::OnMessage.
    return 0;
  }
  return CLobbyScreen::OnMessage(window, message, wParam, lParam);
}

// A request goes out only when the selected radio and the session's shown kind differ, so each
// change sends one request. If both buttons report selected, chat wins.
void CLobbyChatScreen::FollowRadioButtons() {
  auto* chat = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, kChatChannels));
  auto* games = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, kGameChannels));
  if (chat && chat->Selected() && g_lobbySession.shownType != platform::kIrcChatChannel)
    g_lobbySession.ShowChatChannels();
  else if (games && games->Selected() && g_lobbySession.shownType != platform::kIrcGameChannel)
    g_lobbySession.ShowGameChannels();
}

// Selects through the group so that the other button drops. A button that is already selected, or
// has no group, is left alone, so callers may repeat it.
void CLobbyChatScreen::SelectRadio(int radio) {
  auto* button = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, radio));
  if (button && button->group && !button->Selected()) button->group->Select(button, false);
}

void CLobbyChatScreen::OnClick(int type, int index) {
  // Clicks are ignored until the screen is loaded, while a box is open, while a push is pending
  // and during a game wait, so one action cannot start over another. An edit box click (its Enter)
  // sends the line as plain chat.
  if (!loaded || BoxOpen() || pendingPush || awaitedSetup_) return;
  if (type == kWidgetEditBox) {
    SendLine(false);
    return;
  }
  if (type != kWidgetTextButton) return;
  switch (index) {
    // The action button sends the same line as an action instead of chat.
    case kAction:
      SendLine(true);
      break;
    case kLeaveLobby:
      LeaveClosing();  // Exit logs off; the login screen below closes behind this one
      break;
    case kJoin:
      JoinTypedChannel();
      break;
    case kLeaveChannel:
      g_lobbySession.Leave();
      break;
    case kRefresh:
      Refresh();
      break;
    case kIgnore:
      g_lobbySession.ToggleIgnoreUsers(SelectedUsers());
      break;
    case kBan:
      g_lobbySession.BanUsers(SelectedUsers());
      break;
    case kKick:
      g_lobbySession.KickUsers(SelectedUsers());
      break;
    case kAway:
      g_lobbySession.ToggleAway();
      break;
    case kCreateGame:
      CreateGame();
      break;
    default:
      break;
  }
  // Typing is what the lobby is for: after a button the keys go to the line again.
  if (loaded && !pendingPush && Line()) controls.SetFocus(Line());
}

// Each send, join or create uses up what was typed. Without an edit box the result is "", and
// every caller then does nothing.
std::string CLobbyChatScreen::TakeLine() {
  CEditBox* line = Line();
  if (!line) return "";
  std::string text = line->Text();
  line->SetText("");
  return text;
}

// Taking the first word drops the flags, so "bob + *" gives "bob".
std::vector<std::string> CLobbyChatScreen::SelectedUsers() {
  std::vector<std::string> names;
  if (const CListBox* users = List(kUserList))
    for (const CListBox::Item& item : users->items)
      if (item.selected) names.push_back(FirstWord(item.text.c_str()));
  return names;
}

// There are four cases. With users selected, the line goes privately to each of them, as an action
// or as chat; with none selected, it goes to the channel. An empty line is dropped.
void CLobbyChatScreen::SendLine(bool action) {
  const std::string text = TakeLine();
  if (text.empty()) return;
  NetUserList users = SelectedUsers();
  if (!users.empty()) {
    if (action)
      g_lobbySession.SendPrivateAction(std::move(users), text.c_str());
    else
      g_lobbySession.SendPrivateChat(std::move(users), text.c_str());
  } else if (action) {
    g_lobbySession.SendAction(text.c_str());
  } else {
    g_lobbySession.SendChat(text.c_str());
  }
}

// The typed line is the channel name. The radio and the session's list are both switched to chat
// channels first, so that they agree when the join happens.
void CLobbyChatScreen::JoinTypedChannel() {
  const std::string name = TakeLine();
  if (name.empty()) return;
  SelectRadio(kChatChannels);
  g_lobbySession.ShowChatChannels();
  g_lobbySession.JoinChannel(name.c_str());
}

// The user list is emptied at once, before the session is asked for the players again.
void CLobbyChatScreen::Refresh() {
  if (CListBox* users = List(kUserList)) users->Clear();
  g_lobbySession.RefreshPlayers();
}

// The typed line names the game. The host's wait begins only if the session accepts the request.
void CLobbyChatScreen::CreateGame() {
  const std::string name = TakeLine();
  if (name.empty()) return;
  SelectRadio(kGameChannels);
  g_lobbySession.ShowGameChannels();
  // The server may take seconds to answer: the screen goes on meanwhile and says what it does.
  if (g_lobbySession.BeginCreateGameChannel(name.c_str())) AwaitGame(name, g_multiplayerHost, kStrCreating);
}

// Uses the same gate as OnClick, since the list callback does not pass through it. With the chat
// radio selected, the channel is joined at once with an empty key; with games selected, a join is
// begun and, if accepted, awaited with the guest's screen.
void CLobbyChatScreen::ChooseChannel() {
  if (!loaded || BoxOpen() || pendingPush || awaitedSetup_) return;
  const std::string name = FirstWord(SelectedLine(List(kChannelList)).c_str());
  if (name.empty()) return;
  auto* games = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, kGameChannels));
  if (!games || !games->Selected()) {
    g_lobbySession.JoinChannelWithKey(name.c_str(), "");
    return;
  }
  if (g_lobbySession.BeginJoinGameChannel(name.c_str(), "")) AwaitGame(name, g_multiplayerClient, kStrJoining);
}

// Gives the set-up screen the session's transport, the screen to come back to and the handler
// before the push, so whatever arrives next goes to it. setupNext_ lets Suspend repeat this
// hand-off, and Resume and Exit clear it.
void CLobbyChatScreen::GoToSetup(CMultiplayerBattleSetupScreen* setup) {
  if (!setup) return;
  setupNext_ = setup;
  setup->transport = &g_lobbySession;
  setup->cameFrom = kScreenLobby;
  g_lobbySession.handler = setup;
  LeaveTo(setup);
}

// --- the console and the lists ----------------------------------------------------------------

void CLobbyChatScreen::AddConsoleLine(const char* text, int red, int green, int blue) {
  // A null text becomes an empty line.
  if (CMessageListBox* console = Console()) console->AddMessage(text ? text : "", red, green, blue);
}

// Remembers the selected channel's name before clearing, so AddChannelLine can select that channel
// again when the periodic refresh lists it.
void CLobbyChatScreen::BeginChannelList() {
  CListBox* channels = List(kChannelList);
  if (!channels) return;
  rememberedChannel_ = FirstWord(SelectedLine(channels).c_str());
  channels->Clear();
}

void CLobbyChatScreen::AddChannelLine(const char* text) {
  CListBox* channels = List(kChannelList);
  if (!channels) return;
  channels->AddItem(text ? text : "");
  // ItemCount() - 1 is the line just added.
  if (!rememberedChannel_.empty() && FirstWord(text) == rememberedChannel_) channels->Select(channels->ItemCount() - 1);
}

void CLobbyChatScreen::RemoveChannelLine(const char* text) {
  if (CListBox* channels = List(kChannelList)) channels->RemoveItem(text ? text : "");
}

// Label 0 shows its configured caption, a space and the name: a caption "Channel:" and "lobby"
// give "Channel: lobby". The channel's line is then selected if it is listed.
void CLobbyChatScreen::SetCurrentChannel(const char* channel) {
  const std::string name = channel ? channel : "";
  if (CTextLabel* label = Label(0)) {
    const CWidgetConfig* config = WidgetConfig(kWidgetText, 0);
    const std::string caption = config ? config->text : "";
    label->SetText((caption + " " + name).c_str());
  }
  CListBox* channels = List(kChannelList);
  if (!channels) return;
  const int line = FindByFirstWord(channels, name);
  if (line >= 0) channels->Select(line);
  // The server names a joined channel's users only when asked: the list shows who is there at
  // once. (A game channel's users are the set-up screen's to ask for.)
  if (!name.empty() && g_lobbySession.InChannel() && !g_lobbySession.InGameChannel()) g_lobbySession.RefreshPlayers();
}

// Remembers the selected names before clearing, for AddUser to select again.
void CLobbyChatScreen::BeginUserList() {
  CListBox* users = List(kUserList);
  if (!users) return;
  rememberedUsers_ = SelectedUsers();
  users->Clear();
}

// A remembered name is selected again and erased from the remembered list. A name that appears
// twice is therefore selected only as often as it was remembered.
void CLobbyChatScreen::AddUser(const char* name, uint8_t isOperator, uint8_t own) {
  CListBox* users = List(kUserList);
  if (!users) return;
  users->AddItem(LobbyUserLine(name, isOperator, own).c_str());
  const std::string word = name ? name : "";
  auto remembered = std::find(rememberedUsers_.begin(), rememberedUsers_.end(), word);
  if (remembered == rememberedUsers_.end()) return;
  users->items.back().selected = 1;
  rememberedUsers_.erase(remembered);
}

// RemoveItem is given the full line built from the name and the flags, so it finds the item only
// when the flags match those it was added with.
void CLobbyChatScreen::RemoveUser(const char* name, uint8_t isOperator, uint8_t own) {
  if (CListBox* users = List(kUserList)) users->RemoveItem(LobbyUserLine(name, isOperator, own).c_str());
}
