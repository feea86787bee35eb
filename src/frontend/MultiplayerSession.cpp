/*
 * Three front-end screens lead into a network battle outside the lobby. The join screen takes a
 * guest's name and connection and creates the guest's session interfaces. The game selection
 * screen polls the session list and joins the chosen session. The set screen names and creates a
 * session for a host. They share state through globals: g_netSession holds the connection type,
 * host address, session name and phase, and g_prefs holds the player name. The command port is
 * hooked to the host's or the guest's set-up screen before leaving to it.
 */
#include "frontend/MultiplayerSession.h"

#include <cstdio>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/QuickBattleMenu.h"
#include "frontend/ScreenTable.h"
#include "net/NetCommandPort.h"
#include "net/NetMachine.h"
#include "net/NetSession.h"
#include "platform/Clock.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/RadioButton.h"

CJoinMultiplayerScreen* g_joinMultiplayer = nullptr;
CMultiplayerGameSelectScreen* g_multiplayerGameSelect = nullptr;
CSetMultiplayerScreen* g_setMultiplayer = nullptr;

namespace {

// The radio button chosen among the first three of a screen (0 when none is).
int ChosenConnection(const CFrontEndMenu& screen) {
  // Index 0 also stands for "none selected", and ChooseConnection's default case turns it into the
  // LAN connection.
  for (int r = 0; r < 3; ++r)
    if (auto* radio = static_cast<CRadioButton*>(screen.ControlOf(kWidgetRadioButton, r)); radio && radio->Selected())
      return r;
  return 0;
}

// Resets the choice to radio button 0 through its group; a missing button, or one without a group,
// leaves the choice unchanged.
void SelectFirstConnection(const CFrontEndMenu& screen) {
  auto* radio = static_cast<CRadioButton*>(screen.ControlOf(kWidgetRadioButton, 0));
  if (radio && radio->group) radio->group->Select(radio, false);
}

// The radio button of the connection that searches at the host's address.
constexpr int kInternetChoice = 1;

// Strips spaces only, not tabs, and null gives an empty string. For "  Ann  " the first erase
// leaves "Ann  " and the second cuts after the last 'n'. An all-space text is cleared by the first
// erase, and the second then erases from 0 of an empty string.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  s.erase(0, s.find_first_not_of(' '));
  const size_t last = s.find_last_not_of(' ');
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

// Saves only when the name changed, so repeated clicks on an edit box do not write the preferences
// each time.
void KeepName(const std::string& name) {
  if (g_prefs.playerName == name) return;
  g_prefs.playerName = name;
  g_prefs.SaveOrTell();
}

void EnterNetworkRoad() {
  g_networkGame = 1;
  g_gameMode = kGameModeLobby;
}

// ChosenConnection relies on the three radio buttons, and the screen reads its two edit boxes
// through kNameBox and kAddressBox.
std::vector<MenuWidget> JoinWidgets() {
  std::vector<MenuWidget> widgets;
  for (int n = 1; n <= 4; ++n) widgets.push_back({kWidgetText, n, false});
  for (int n = 1; n <= 3; ++n) widgets.push_back({kWidgetRadioButton, n, true});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetTextButton, n, true});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetEditBox, n, true});
  return widgets;
}

std::vector<MenuWidget> SelectWidgets() {
  return {{kWidgetText, 1, false},
          {kWidgetText, 2, false},
          {kWidgetListBox, 1, true},
          {kWidgetTextButton, 1, true},
          {kWidgetTextButton, 2, true}};
}

void SelectConnection(const CFrontEndMenu& screen, int r) {
  auto* radio = static_cast<CRadioButton*>(screen.ControlOf(kWidgetRadioButton, r));
  if (radio && radio->group && !radio->Selected()) radio->group->Select(radio, false);
}

// Where the search looks, for its messages: the address typed, or the local network.
bool SearchesAnAddress() { return g_netSession.connectionType == kConnectionAddress && g_netSession.hostAddress[0]; }

std::string SearchPlace() {
  return SearchesAnAddress() ? std::string("at ") + g_netSession.hostAddress : std::string("on your network");
}

// The search's hint under the join screen's choice, by the connection chosen.
const char* SearchHint(int connection) {
  return connection == kInternetChoice ? "Find the battle at that address" : "Find the battles of your network";
}

std::vector<MenuWidget> SetWidgets() {
  std::vector<MenuWidget> widgets;
  for (int n = 1; n <= 4; ++n) widgets.push_back({kWidgetText, n, false});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetEditBox, n, true});
  for (int n = 1; n <= 3; ++n) widgets.push_back({kWidgetRadioButton, n, true});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetTextButton, n, true});
  return widgets;
}

}  // namespace

// Button 1 is the address connection and 2 the ask connection; 0 and any other value fall to LAN.
// Each case takes its message delay from the matching option, so the delay always follows the
// type.
void ChooseConnection(int radioButton) {
  switch (radioButton) {
    case 1:
      g_netSession.connectionType = kConnectionAddress;
      g_netSession.messageDelay = g_messageDelayFrames_NET;
      break;
    case 2:
      g_netSession.connectionType = kConnectionAsk;
      g_netSession.messageDelay = g_messageDelayFrames_SERIAL;
      break;
    default:
      g_netSession.connectionType = kConnectionLan;
      g_netSession.messageDelay = g_messageDelayFrames_LAN;
      break;
  }
}

// The double modulo keeps negatives in range: -7 gives 93, and 105 gives 05. The name is cut to 30
// characters, so at most 33 characters and the terminator fill the 64-byte buffer; "Ann" with 5
// gives "Ann 05".
std::string ProposeSessionName(const std::string& playerName, int number) {
  char text[64];
  const int digits = ((number % 100) + 100) % 100;
  if (playerName.empty())
    std::snprintf(text, sizeof text, "game %02d", digits);
  else
    std::snprintf(text, sizeof text, "%.30s %02d", playerName.c_str(), digits);
  return text;
}

// --- Join Multiplayer Game ------------------------------------------------------------------

CJoinMultiplayerScreen::CJoinMultiplayerScreen()
    : CFrontEndMenu(kScreenJoinMultiplayer, "Interface\\JoinMultiplayerScreen\\", "Screen (Join Multiplayer Game).cfg",
                    JoinWidgets()) {}

CEditBox* CJoinMultiplayerScreen::AddressBox() const {
  return static_cast<CEditBox*>(ControlOf(kWidgetEditBox, kAddressBox));
}

// The address box is capped one below the size of hostAddress, so a typed address fits that array
// with its terminator. The connection goes back to button 0 each time, but a kept address that
// differs from lastAddressText_ moves it to the Internet button at the next AfterDraw. A value of
// -1, which ChosenConnection never returns, makes that AfterDraw write the hint again.
void CJoinMultiplayerScreen::ShowPlayerName() {
  if (auto* box = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, kNameBox))) box->SetText(g_prefs.playerName.c_str());
  if (CEditBox* address = AddressBox()) {
    address->maxLength = sizeof g_netSession.hostAddress - 1;
    address->SetText(typedAddress.c_str());
  }
  SelectFirstConnection(*this);
  shownConnection_ = -1;
}

void CJoinMultiplayerScreen::KeepPlayerName() {
  if (auto* box = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, kNameBox))) KeepName(Trimmed(box->Text()));
  if (CEditBox* address = AddressBox()) typedAddress = Trimmed(address->Text());
}

void CJoinMultiplayerScreen::Enter() {
  EnterNetworkRoad();
  CFrontEndMenu::Enter();
  ShowPlayerName();
}

// Keeps what was typed before another screen covers this one.
void CJoinMultiplayerScreen::Suspend() {
  KeepPlayerName();
  CFrontEndMenu::Suspend();
}

// Coming back ends the session made by CreateGuestInterfaces and drops any pending push, so
// Continue builds everything again.
void CJoinMultiplayerScreen::Resume() {
  g_netSession.Release();
  pendingPush = nullptr;
  EnterNetworkRoad();
  CFrontEndMenu::Resume();
  ShowPlayerName();
}

void CJoinMultiplayerScreen::Exit() {
  g_netSession.Release();
  CFrontEndMenu::Exit();
}

// The choice moves only when the address text changes, not every frame, so the player can still
// pick another button while an address stays in the box.
void CJoinMultiplayerScreen::AfterDraw() {
  // An address typed means an internet host: the choice follows the box.
  if (CEditBox* address = AddressBox()) {
    const std::string text = address->Text();
    if (text != lastAddressText_ && !Trimmed(text.c_str()).empty()) SelectConnection(*this, kInternetChoice);
    lastAddressText_ = text;
  }
  const int connection = ChosenConnection(*this);
  if (connection == shownConnection_) return;
  shownConnection_ = connection;
  if (CTextLabel* hint = Label(kHintLabel)) hint->SetText(SearchHint(connection));
}

bool CJoinMultiplayerScreen::CreateGuestInterfaces() {
  // The type is stored in g_netSession before CreateInterfaces is called. The name is kept first,
  // so the empty-name test sees the trimmed text.
  const int connection = ChosenConnection(*this);
  ChooseConnection(connection);
  KeepPlayerName();
  if (g_prefs.playerName.empty()) return false;
  // Only the Internet choice needs a typed address; LAN and ask go on with the box empty.
  if (connection == kInternetChoice && !IsDottedAddress(typedAddress.c_str())) {
    // The word stays until the choice changes.
    if (CTextLabel* hint = Label(kHintLabel)) hint->SetText("Type the address: four numbers");
    shownConnection_ = connection;
    if (CEditBox* address = AddressBox()) controls.SetFocus(address);
    return false;
  }
  if (!g_netSession.CreateInterfaces(0)) {
    ShowGeneralError("could not create directplay object");
    g_netSession.Release();
    return false;
  }
  // The address is set only once the interfaces exist and only for the Internet choice; otherwise
  // hostAddress is left as it was.
  if (connection == kInternetChoice) g_netSession.SetHostAddress(typedAddress.c_str());
  g_netMachine.Reset();
  return true;
}

// Clicking an edit box stores the name and address at once. Continue leaves only when the
// interfaces were made; otherwise the screen stays with its hint or error.
void CJoinMultiplayerScreen::OnClick(int type, int index) {
  if (type == kWidgetEditBox) {
    KeepPlayerName();
  } else if (type == kWidgetTextButton && index == kContinue) {
    if (CreateGuestInterfaces()) LeaveTo(g_multiplayerGameSelect);
  } else if (type == kWidgetTextButton && index == kBack) {
    LeaveClosing();
  }
}

// --- Multiplayer Game Selection -------------------------------------------------------------

CMultiplayerGameSelectScreen::CMultiplayerGameSelectScreen()
    : CFrontEndMenu(kScreenMultiplayerGameSelect, "Interface\\MultiplayerGameSelect\\",
                    "Screen (Multiplayer Game Selection).cfg", SelectWidgets()) {}

// lastRefresh starts a full period back, so the first AfterDraw refreshes at once. When Connect
// fails, listing stays false and the list is never refreshed.
void CMultiplayerGameSelectScreen::Enter() {
  CFrontEndMenu::Enter();
  pendingPopTo = nullptr;
  listing = g_netSession.Connect();
  lastRefresh = platform::TickCount() - kListRefreshMs;
  searchStartedAt = platform::TickCount();
  ShowSearchState(listing ? "Looking for battles..." : "No search: the connection could not be made");
}

void CMultiplayerGameSelectScreen::Exit() {
  if (listing) g_netSession.StopSessionList();
  listing = false;
  CFrontEndMenu::Exit();
}

void CMultiplayerGameSelectScreen::Suspend() {
  if (listing) g_netSession.StopSessionList();
  CFrontEndMenu::Suspend();
}

// Unsigned subtraction keeps the test right across a wrap of the tick count. With lastRefresh at
// 1000, tick 1499 gives 499 and nothing happens; at 1500 the list refreshes.
void CMultiplayerGameSelectScreen::AfterDraw() {
  if (!listing || platform::TickCount() - lastRefresh < kListRefreshMs) return;
  lastRefresh = platform::TickCount();
  RefreshList();
}

void CMultiplayerGameSelectScreen::ShowSearchState(const std::string& text) {
  searchState = text;
  if (CTextLabel* status = Label(kStatusLabel)) status->SetText(text.c_str());
}

// The selection is remembered by its text because the list is cleared and rebuilt. FindItem then
// selects the same session again if it is still listed.
void CMultiplayerGameSelectScreen::RefreshList() {
  CListBox* list = List(0);
  if (!list) return;
  const char* selected = list->FirstSelected();
  const std::string remembered = selected ? selected : "";
  list->Clear();
  const bool sent = g_netSession.StartSessionList([list](const std::string& name) { list->AddItem(name.c_str()); });
  // Any item clears the status line. An empty list keeps "Looking for battles..." until
  // kNothingFoundMs have passed since Enter: a search begun at 10000 first reports nothing found
  // at 12000.
  if (!sent)
    ShowSearchState("The search cannot be sent: no network reaches " +
                    (SearchesAnAddress() ? std::string(g_netSession.hostAddress) : std::string("other computers")));
  else if (list->ItemCount() > 0)
    ShowSearchState("");
  else if (platform::TickCount() - searchStartedAt >= kNothingFoundMs)
    ShowSearchState("No battle found " + SearchPlace() + " yet");
  if (remembered.empty()) return;
  const int found = list->FindItem(remembered.c_str());
  if (found >= 0) list->Select(found);
}

// Nothing happens without a non-empty selection. A failed join is only reported on the status
// line, so the player can pick again.
void CMultiplayerGameSelectScreen::Join() {
  CListBox* list = List(0);
  const char* selected = list ? list->FirstSelected() : nullptr;
  if (!selected || !*selected) return;
  g_netSession.sessionName = selected;
  if (!g_netSession.JoinGame()) {
    ShowSearchState(std::string("The battle ") + selected + " could not be joined");
    return;
  }
  g_netSession.phase = kNetPhaseDirectSetup;
  if (!g_netClient.CreatePlayer(g_prefs.playerName.c_str())) {
    ShowGeneralError("could not create directplay client player");
    // Without a player this machine has no part in the session: it leaves, so that the next
    // Join, once the session has room again, starts afresh (staying, every later join failed
    // at once on this machine, which was in a session already).
    g_netSession.LeaveGame();
    return;
  }
  // Before LeaveTo, the client screen's transport becomes the port and the port's handler becomes
  // the client screen, and cameFrom records this screen's id.
  g_multiplayerClient->transport = &g_netCommandPort;
  g_multiplayerClient->cameFrom = id;
  g_netCommandPort.handler = g_multiplayerClient;
  // Leaving the guest's set-up later leads past this screen, to the join screen.
  closeRequested = 1;
  LeaveTo(g_multiplayerClient);
}

// Back names the quick battle menu as the screen to return to, passing over the join screen.
void CMultiplayerGameSelectScreen::OnClick(int type, int index) {
  if (type == kWidgetTextButton && index == kJoin) {
    Join();
  } else if (type == kWidgetTextButton && index == kBack) {
    BeginFadeOut();
    pendingPopTo = g_quickBattleMenu;
  }
}

// --- Set Multiplayer Game -------------------------------------------------------------------

CSetMultiplayerScreen::CSetMultiplayerScreen()
    : CFrontEndMenu(kScreenSetMultiplayer, "Interface\\SetMultiplayerScreen\\", "Screen (Set Multiplayer Game).cfg",
                    SetWidgets()) {}

// The mask keeps the draw non-negative before % 100, so the number is 0..99; "Ann" with a draw of
// 1234 gives "Ann 34".
void CSetMultiplayerScreen::ShowNames() {
  const std::string proposal =
      ProposeSessionName(g_prefs.playerName, static_cast<int>((g_random.Next() & 0x7fffffffu) % 100u));
  if (auto* session = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0))) session->SetText(proposal.c_str());
  if (auto* player = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 1))) player->SetText(g_prefs.playerName.c_str());
  SelectFirstConnection(*this);
}

void CSetMultiplayerScreen::Enter() {
  EnterNetworkRoad();
  CFrontEndMenu::Enter();
  ShowNames();
}

void CSetMultiplayerScreen::Suspend() { CFrontEndMenu::Suspend(); }

// Only the player box is refreshed here, so an edited session name stays.
void CSetMultiplayerScreen::Resume() {
  g_netSession.Release();
  pendingPush = nullptr;
  CFrontEndMenu::Resume();
  if (auto* player = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 1))) player->SetText(g_prefs.playerName.c_str());
}

void CSetMultiplayerScreen::Exit() {
  g_netSession.Release();
  CFrontEndMenu::Exit();
}

// An empty trimmed session name returns false before the session is touched. The steps run in
// order, and the first failure skips the rest. The name is kept only once the host player exists,
// so the client player takes the trimmed text from the box. Any failure shows one error and
// releases the session.
bool CSetMultiplayerScreen::CreateSession() {
  ChooseConnection(ChosenConnection(*this));
  auto* sessionBox = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0));
  const std::string sessionName = Trimmed(sessionBox ? sessionBox->Text() : "");
  if (sessionName.empty()) return false;
  g_netSession.sessionName = sessionName;
  const char* failure = nullptr;
  if (!g_netSession.CreateInterfaces(1)) {
    failure = "could not create directplay object";
  } else {
    g_netMachine.Reset();
    if (!g_netSession.CreateGame()) {
      failure = "could not create directplay session";
    } else if (!g_netSession.CreateHostPlayer()) {
      failure = "could not create directplay server player";
    } else {
      if (auto* player = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 1))) KeepName(Trimmed(player->Text()));
      if (!g_netClient.CreatePlayer(g_prefs.playerName.c_str())) failure = "could not create directplay client player";
    }
  }
  if (failure) {
    ShowGeneralError(failure);
    g_netSession.Release();
    return false;
  }
  g_netSession.phase = kNetPhaseDirectSetup;
  return true;
}

void CSetMultiplayerScreen::OnClick(int type, int index) {
  // Create checks both names, then calls LeaveClosing before the session is created; the host's
  // set-up screen is queued only when CreateSession succeeds.
  if (type != kWidgetTextButton) return;
  if (index == kBack) {
    LeaveClosing();
  } else if (index == kCreate) {
    // Without a session name or a player name there is nothing to create: the screen stays.
    auto* session = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0));
    auto* player = static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 1));
    if (!session || !player || Trimmed(session->Text()).empty() || Trimmed(player->Text()).empty()) return;
    LeaveClosing();
    if (!CreateSession()) return;
    g_multiplayerHost->transport = &g_netCommandPort;
    g_multiplayerHost->cameFrom = id;
    g_netCommandPort.handler = g_multiplayerHost;
    pendingPush = g_multiplayerHost;
  }
}
