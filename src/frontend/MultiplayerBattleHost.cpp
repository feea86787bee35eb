// The hosting side of the network battle's set-up: it seats the players as they arrive, keeps
// colours and portraits unique, edits the rules, removes players and starts the battle.
#include <algorithm>
#include <cstring>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "frontend/FrontEndMagic.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/MultiplayerRegions.h"
#include "frontend/QuickBattleDefaults.h"
#include "frontend/ScreenTable.h"
#include "net/NetHost.h"
#include "net/NetLog.h"
#include "net/NetMachine.h"
#include "net/NetMessages.h"
#include "net/NetSession.h"
#include "net/NetTransport.h"
#include "platform/Clock.h"
#include "ui/Button.h"
#include "ui/SliderBar.h"
#include "ui/TextButton.h"

CMultiplayerBattleHostScreen* g_multiplayerHost = nullptr;

namespace {

constexpr const char* kCreateLayout = "screen (MultiPlayer Battle Create).cfg";
constexpr uint32_t kStartedSessionFlags = 101;
// The host's word about who could not take part, in the set-up's chat list.
constexpr int kNoticeRed = 180, kNoticeGreen = 0, kNoticeBlue = 0;

std::vector<MenuWidget> HostWidgets() {
  std::vector<MenuWidget> widgets;
  for (int n = 1; n <= 13; ++n) widgets.push_back({kWidgetSliderBar, n, true, 0, kCreateLayout});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetTextButton, n, true, 0, kCreateLayout});
  for (int n = 1; n <= 3; ++n) widgets.push_back({kWidgetStandardButton, n, true, 0, kCreateLayout});
  return widgets;
}

CPlayerSlot EmptyPlace() {
  CPlayerSlot slot;
  slot.Reset();
  return slot;
}

}  // namespace

CMultiplayerBattleHostScreen::CMultiplayerBattleHostScreen()
    : CMultiplayerBattleSetupScreen(kScreenMultiplayerHost, HostWidgets()) {
  ResetPlayerSlots(places_);
}

CSliderBar* CMultiplayerBattleHostScreen::SettingSlider(int n) const {
  return static_cast<CSliderBar*>(ControlOf(kWidgetSliderBar, n));
}

void CMultiplayerBattleHostScreen::OnExit() {
  for (std::string& name : names) name.clear();
  std::fill(std::begin(placePlayers_), std::end(placePlayers_), 0);
  ResetPlayerSlots(places_);
}

void CMultiplayerBattleHostScreen::AfterLoad() {
  CMultiplayerBattleSetupScreen::AfterLoad();
  for (int n = 0; n < 3; ++n)
    if (CButton* remove = RowButton(kFirstRemoveButton + n)) {
      remove->SetFrameSprite(ButtonSprite());
      remove->SetFrames(24, 25, -1);
      remove->SetAltFrames(24, 26, -1);
    }
  if (startedGame || startRequested) {
    LockControls();
    return;
  }
  SettingRange ranges[kGameSettingsTuningFields];
  CSliderBar* sliders[kGameSettingsTuningFields];
  for (int n = 0; n < kSettingCount; ++n) sliders[n] = SettingSlider(n);
  SettingRangesOf(sliders, ranges);
  // The host's rules come from its last multiplayer battle; the map is the one thing kept as
  // it was, unless it names no region.
  LoadQuickBattleDefaults(QuickBattleSection::kMultiplayer, ranges);
  char name[kRegionNameSize];
  if (!GetMultiplayerRegionName(g_gameSettings.regionIndex, name)) g_gameSettings.regionIndex = 0;
  if (transport) transport->SendGameSettings(g_gameSettings);
  for (int n = 0; n < kSettingCount; ++n)
    if (CSliderBar* slider = SettingSlider(n)) slider->PlaceValue(*GameSettingsField(g_gameSettings, n + 1));
  ShowSettings();
}

void CMultiplayerBattleHostScreen::OnOwnClick(int type, int index) {
  if (type == kWidgetSliderBar && index >= 0 && index < kSettingCount) {
    CSliderBar* slider = SettingSlider(index);
    if (!slider) return;
    *GameSettingsField(g_gameSettings, index + 1) = slider->value;
    ShowSettings();
    if (transport) transport->SendGameSettings(g_gameSettings);
  } else if (type == kWidgetTextButton &&
             (index == kChooseMap || (index == kStart && g_gameSettings.regionIndex == 0))) {
    // With no map chosen (the rules kept from the last battle name a region this realm does
    // not have), Start asks for one first, as the single battle's does: every machine would
    // fail to load a battle with none.
    g_mapSelection->SetCaller(kScreenMultiplayerHost, this);
    keepLoadedOnSuspend_ = true;
    LeaveTo(g_mapSelection);
  } else if (type == kWidgetTextButton && index == kStart) {
    Start();
  } else if (type == kWidgetStandardButton && index >= kFirstRemoveButton && index < kFirstRemoveButton + 3) {
    const int place = index - kFirstRemoveButton + 1;
    if (places_[place].colour != -1 && !names[place].empty() && transport) transport->KickUsers({names[place]});
  }
}

void CMultiplayerBattleHostScreen::LockOwnControls() {
  if (startRequested || startedGame)
    if (CTextButton* start = Button(kStart)) start->GreyOut();
  for (int n = 0; n < kSettingCount; ++n)
    if (CSliderBar* slider = SettingSlider(n)) slider->GreyOut();
  // While a start waits for its players, one who does not come can still be removed.
  if (!startedGame && startRequested) return;
  for (int n = 0; n < 3; ++n)
    if (CButton* remove = RowButton(kFirstRemoveButton + n)) remove->Disable();
}

void CMultiplayerBattleHostScreen::UnlockOwnControls() {
  if (CTextButton* start = Button(kStart)) start->Restore();
  for (int n = 0; n < kSettingCount; ++n)
    if (CSliderBar* slider = SettingSlider(n)) slider->Restore();
  for (int n = 0; n < 3; ++n)
    if (CButton* remove = RowButton(kFirstRemoveButton + n)) remove->Enable();
}

void CMultiplayerBattleHostScreen::ShowMapName(const char* name) {
  if (CTextLabel* region = Label(13)) region->SetText(name);
}

void CMultiplayerBattleHostScreen::SendGameSettings(const CGameSettings& settings) {
  if (transport) transport->SendGameSettings(settings);
}

void CMultiplayerBattleHostScreen::Start() {
  // One start at a time: a second press while the guests are still joining would make the
  // session anew under them.
  if (startRequested || startedGame) return;
  for (int place = 1; place < kPlayerSlotCount; ++place)
    if (places_[place].portrait != -1 && !places_[place].ready) return;
  if (SeatedPlaces() < 2) {
    SayNoOtherPlayer();
    return;
  }
  startRequested = 1;
  startGivenUp = 0;
  startAskedAt = platform::TickCount();
  LockControls();
  SaveQuickBattleDefaults(QuickBattleSection::kMultiplayer);
  if (transport) transport->BeginGame();
}

void CMultiplayerBattleHostScreen::SayNoOtherPlayer() {
  SayToHost("The battle could not start: no other player is in the game. Wait for one to join, then press Start.");
}

void CMultiplayerBattleHostScreen::StartFailed() {
  startRequested = 0;
  if (loaded) UnlockControls();
}

uint32_t CMultiplayerBattleHostScreen::StartWaitMs() {
  return static_cast<uint32_t>(std::max(g_netJoinTimeOut, 100)) * (CMultiplayerBattleClientScreen::kJoinAttempts + 1) +
         SettleMs();
}

uint32_t CMultiplayerBattleHostScreen::SettleMs() {
  return static_cast<uint32_t>(std::max(g_netKeepAlive, 1000)) + 1000;
}

bool CMultiplayerBattleHostScreen::Settled(const SessionRoll& roll, uint32_t now) {
  bool settled = true;
  for (platform::NetPlayerId player : roll.seated) {
    // None known (no session to tell who is in it), or the host's own player: never on its way.
    if (!player || player == g_netClient.ownPlayer) continue;
    auto seen =
        std::find_if(cameAt_.begin(), cameAt_.end(), [player](const auto& came) { return came.first == player; });
    if (seen == cameAt_.end()) seen = cameAt_.insert(cameAt_.end(), {player, now});
    settled = settled && now - seen->second >= SettleMs();
  }
  return settled;
}

void CMultiplayerBattleHostScreen::CheckStartWait(uint32_t now) {
  if (!startRequested || startedGame) return;
  if (now - startAskedAt < StartWaitMs()) {
    TryStartGame();
    return;
  }
  const SessionRoll roll = RollOfSession();
  if (roll.missing.empty()) {
    TryStartGame();
    return;
  }
  // The start waited for a player who never came (its machine cut off from the session, or a
  // chat client that is no game at all): the host is told, and may remove it and start again.
  const bool one = roll.missing.size() == 1;
  SayToHost("The battle could not start: " + NameList(roll.missing) + " did not join it. Remove " +
            (one ? "that player" : "those players") + ", or press Start to wait again.");
  startGivenUp = 1;
  StartFailed();
}

void CMultiplayerBattleHostScreen::AfterDraw() {
  CMultiplayerBattleSetupScreen::AfterDraw();
  CheckStartWait(platform::TickCount());
}

void CMultiplayerBattleHostScreen::SayToHost(const std::string& line) {
  NetLogLine(line.c_str());
  AddConsoleLine(line.c_str(), kNoticeRed, kNoticeGreen, kNoticeBlue);
}

std::optional<std::vector<SessionPlayer>> CMultiplayerBattleHostScreen::SessionClients() const {
  std::vector<platform::NetPlayerInfo> players;
  if (!g_netSession.endpoint || g_netSession.endpoint->EnumPlayers(players) != platform::kNetOk) return std::nullopt;
  std::vector<SessionPlayer> clients;
  for (const platform::NetPlayerInfo& player : players)
    if (!player.server) clients.push_back({player.id, player.shortName});
  return clients;
}

SessionRoll CMultiplayerBattleHostScreen::RollOfSession() const {
  std::vector<std::string> seatedNames;
  std::vector<platform::NetPlayerId> seatedIds;
  for (int place = 0; place < kPlayerSlotCount; ++place)
    if (!names[place].empty()) {
      seatedNames.push_back(names[place]);
      seatedIds.push_back(placePlayers_[place]);
    }
  const std::optional<std::vector<SessionPlayer>> clients = SessionClients();
  if (!clients) {
    // No session to name its players: how many the host counted is all there is to go by.
    SessionRoll roll;
    const size_t present = static_cast<size_t>(std::max(g_netHost.clientCount, 0));
    for (size_t i = 0; i < seatedNames.size(); ++i)
      if (i < present)
        roll.seated.push_back(0);
      else
        roll.missing.push_back(seatedNames[i]);
    return roll;
  }
  return RollSessionPlayers(seatedNames, *clients, seatedIds);
}

platform::NetPlayerId CMultiplayerBattleHostScreen::NewcomerNamed(const std::string& name) const {
  const std::optional<std::vector<SessionPlayer>> clients = SessionClients();
  if (!clients) return 0;
  for (const SessionPlayer& player : *clients) {
    const bool seated =
        std::find(std::begin(placePlayers_), std::end(placePlayers_), player.id) != std::end(placePlayers_);
    const bool sentAway = std::find(turnedAway_.begin(), turnedAway_.end(), player.id) != turnedAway_.end();
    if (player.name == name && !seated && !sentAway) return player.id;
  }
  return 0;
}

void CMultiplayerBattleHostScreen::TurnAway(const std::vector<SessionPlayer>& strangers) {
  for (const SessionPlayer& stranger : strangers) {
    // Told once: it is on its way out.
    if (std::find(turnedAway_.begin(), turnedAway_.end(), stranger.id) != turnedAway_.end()) continue;
    turnedAway_.push_back(stranger.id);
    // A newcomer that found a place free came as the start was under way: no player is seated
    // from Start on.
    const bool starting = startRequested || startedGame;
    const LeaveReason why = FindPlayer(stranger.name.c_str()) >= 0          ? LeaveReason::kNameTaken
                            : starting && SeatedPlaces() < kPlayerSlotCount ? LeaveReason::kBattleBegun
                                                                            : LeaveReason::kNoPlace;
    const char* reason = why == LeaveReason::kNameTaken     ? "a player of that name is seated already"
                         : why == LeaveReason::kBattleBegun ? "the battle has begun"
                                                            : "the game has no place for it";
    SayToHost((stranger.name.empty() ? std::string("A player") : stranger.name) + " cannot take part: " + reason + ".");
    // Out of the host's clients at once, whether or not it has a slot yet (its arrival may not
    // have been handled): the start message that follows must not count it or go to it.
    const int slot = g_netHost.SlotOf(stranger.id);
    if (slot >= 0)
      g_netHost.DropClient(slot, reason, why);
    else
      g_netHost.SendAway(stranger.id, why);
  }
}

// --- the host's record of the places -----------------------------------------------------

int CMultiplayerBattleHostScreen::FindPlayer(const char* name) {
  if (!name || !*name) return -1;
  for (int place = 0; place < kPlayerSlotCount; ++place)
    if (names[place] == name) return place;
  return -1;
}

int CMultiplayerBattleHostScreen::SeatedPlaces() const {
  int seated = 0;
  for (const std::string& name : names) seated += !name.empty();
  return seated;
}

void CMultiplayerBattleHostScreen::SendPlace(int place, const CPlayerSlot& slot) {
  places_[place] = slot;
  if (transport) transport->SendPlayerSlot(place, slot);
}

void CMultiplayerBattleHostScreen::AddUser(const char* name, uint8_t isOperator, uint8_t own) {
  const bool lobby = transport && transport->IsLobby();
  AddPlayer(name, lobby && !own ? 1 : 0);
}

void CMultiplayerBattleHostScreen::AddPlayer(const char* name, int firstPlace) {
  // Newcomers are not seated once the start is under way: the session's address has gone out
  // to those seated before, and the start would wait for a newcomer who never had it.
  if (!name || !*name || startRequested || startedGame) return;
  int place = std::clamp(firstPlace, 0, kPlayerSlotCount);
  while (place < kPlayerSlotCount && !names[place].empty()) ++place;
  if (FindPlayer(name) >= 0 || place == kPlayerSlotCount) {
    // In the lobby a seated user is told of again whenever the channel's users are listed, and
    // the chat server keeps names apart. Elsewhere this is a newcomer to the session: a second
    // player of one name would take an army the battle does not have.
    if (transport && transport->IsLobby()) return;
    std::vector<SessionPlayer> newcomers = RollOfSession().strangers;
    std::erase_if(newcomers, [name](const SessionPlayer& player) { return player.name != name; });
    TurnAway(newcomers);
    return;
  }
  names[place] = name;
  // In the session the place is the newcomer's own, not its name's: a stranger turned away
  // later under the same name takes nothing with it when it goes.
  if (!(transport && transport->IsLobby())) placePlayers_[place] = NewcomerNamed(name);
  CPlayerSlot& slot = places_[place];
  slot.SetName(name);
  slot.colour = NextFreeLook(places_, kPlayerSlotCount, SlotLook::kColour, -1);
  slot.portrait = NextFreeLook(places_, kPlayerSlotCount, SlotLook::kPortrait, -1);
  slot.handicap = 0;
  slot.ready = 0;
  g_playerSlots[place] = slot;
  if (!transport) return;
  transport->SendSlotNumber(name, place);
  for (int j = 0; j < kPlayerSlotCount; ++j)
    if (!places_[j].IsEmpty()) transport->SendPlayerSlot(j, places_[j]);
  transport->SendGameSettings(g_gameSettings);
}

void CMultiplayerBattleHostScreen::RemoveUser(const char* name, uint8_t isOperator, uint8_t own) {
  const int place = FindPlayer(name);
  const platform::NetPlayerId seated = place >= 0 ? placePlayers_[place] : 0;
  if (seated) {
    const std::optional<std::vector<SessionPlayer>> clients = SessionClients();
    if (clients && std::any_of(clients->begin(), clients->end(),
                               [seated](const SessionPlayer& player) { return player.id == seated; }))
      return;
  }
  RemovePlayer(name);
}

void CMultiplayerBattleHostScreen::RemovePlayer(const char* name) {
  const int place = FindPlayer(name);
  if (place < 0) return;
  names[place].clear();
  placePlayers_[place] = 0;
  // The host's own record is emptied at once: the place is free for the next newcomer, even
  // before the record comes back.
  g_playerSlots[place] = EmptyPlace();
  SendPlace(place, EmptyPlace());
  if (!startRequested || startedGame) return;
  // A start waits: the player, if it came to the session, is no longer part of it, and the
  // others need not wait for it.
  TurnAway(RollOfSession().strangers);
  TryStartGame();
}

void CMultiplayerBattleHostScreen::OnRequestColour(int place, int steps) {
  if (!ValidPlace(place) || startedGame) return;
  CPlayerSlot copy = places_[place];
  copy.colour = StepLook(places_, kPlayerSlotCount, SlotLook::kColour, copy.colour, std::clamp(steps, 0, kSlotColours));
  SendPlace(place, copy);
}

void CMultiplayerBattleHostScreen::OnRequestPortrait(int place, int steps) {
  if (!ValidPlace(place) || startedGame) return;
  CPlayerSlot copy = places_[place];
  copy.portrait =
      StepLook(places_, kPlayerSlotCount, SlotLook::kPortrait, copy.portrait, std::clamp(steps, 0, kSlotPortraits));
  SendPlace(place, copy);
}

void CMultiplayerBattleHostScreen::OnSetHandicap(int place, int value) {
  if (!ValidPlace(place) || startedGame) return;
  CPlayerSlot copy = places_[place];
  copy.handicap = std::clamp(value, 0, kMaxHandicap);
  SendPlace(place, copy);
}

void CMultiplayerBattleHostScreen::OnReady(int place) {
  if (!ValidPlace(place) || startedGame) return;
  CPlayerSlot copy = places_[place];
  copy.ready = 1;
  SendPlace(place, copy);
}

// --- the start ------------------------------------------------------------------------------

void CMultiplayerBattleHostScreen::CreateSession() {
  // Started again after a start that gave up: the session is there, with whoever came to it.
  if (g_netSession.IsOpen() && g_netSession.isHost && g_netSession.phase == kNetPhaseSetup) {
    TryStartGame();
    return;
  }
  g_netSession.connectionType = kConnectionAddress;
  g_netSession.messageDelay = g_messageDelayFrames_NET;
  g_netSession.sessionName = transport ? transport->GetPlayerName() : std::string();
  const char* failure = nullptr;
  if (!g_netSession.CreateInterfaces(1)) {
    failure = "could not create directplay object";
  } else {
    g_netSession.phase = kNetPhaseSetup;
    g_netMachine.Reset();
    if (!g_netSession.CreateGame())
      failure = "could not create directplay session";
    else if (!g_netSession.CreateHostPlayer())
      failure = "could not create directplay server player";
    else if (!g_netClient.CreatePlayer(g_prefs.lobbyLoginName.c_str()))
      failure = "could not create directplay client player";
  }
  if (!failure) return;
  ShowGeneralError(failure);
  g_netSession.Release();
  StartFailed();
}

bool CMultiplayerBattleHostScreen::StartGame() {
  if (startedGame) return true;
  const SessionRoll roll = RollOfSession();
  if (!roll.missing.empty()) {
    SayToHost("The battle could not start: " + NameList(roll.missing) + (roll.missing.size() == 1 ? " is" : " are") +
              " not in its session.");
    StartFailed();
    return false;
  }
  // Every guest left while the start waited for them: no battle of one. Nothing starts until
  // Start is pressed again.
  if (SeatedPlaces() < 2) {
    SayNoOtherPlayer();
    startGivenUp = 1;
    StartFailed();
    return false;
  }
  TurnAway(roll.strangers);
  startedGame = 1;
  LockControls();
  g_netSession.SetSessionFlags(kStartedSessionFlags);

  uint8_t offer[kMaxWizardSpells] = {};
  int32_t items = g_gameSettings.magicItems;
  FrontEndMagic().DrawItems(items, offer, g_gameSettings.mana);

  uint8_t settings[kGameSettingsBytes];
  WriteGameSettings(g_gameSettings, settings);
  uint8_t slotBytes[kPlayerSlotCount][kPlayerSlotBytes];
  const uint8_t* slots[kPlayerSlotCount];
  for (int place = 0; place < kPlayerSlotCount; ++place) {
    places_[place].lives = g_playerSlots[place].lives = g_gameSettings.lives;
    WritePlayerSlot(places_[place], slotBytes[place]);
    slots[place] = slotBytes[place];
  }
  int32_t setup[kBattleSetupWords] = {};
  setup[0] = g_gameSettings.regionIndex;
  setup[1] = static_cast<int32_t>(g_random.Next() & 0x7fffffffu);
  setup[2] = static_cast<int32_t>((g_random.Next() & 0x7fffffffu) % 9999u);
  setup[3] = SeatedPlaces();
  NetBytes message = MakeInitialiseMessage(settings, slots, offer, setup);

  std::vector<std::string> seated;
  for (int place = 0; place < kPlayerSlotCount; ++place)
    if (!places_[place].IsEmpty()) seated.emplace_back(places_[place].name);
  g_netHost.SetClients(seated);
  g_netHost.SendInitialise(message.data());
  return true;
}

bool CMultiplayerBattleHostScreen::TryStartGame() {
  // The start waits until every seated player is in the session: a game of three or four
  // starts only when the last of them has arrived, and has stayed.
  if (startedGame) return true;
  if (startGivenUp) return false;
  const SessionRoll roll = RollOfSession();
  if (!roll.Complete() || !Settled(roll, platform::TickCount())) return false;
  return StartGame();
}
