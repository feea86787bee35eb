#include "frontend/NetLoadScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/PlayerSlot.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/MultiplayerBattleSetup.h"
#include "frontend/ScreenTable.h"
#include "graphics/Display.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "net/NetTransport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "ui/Cursor.h"

namespace {

// What the screen says when it leaves because the others are lost, or because the host dropped
// this machine, as a battle says it.
constexpr const char* kOthersLost = "lost the connection to the other players";
constexpr const char* kDropped = "the host dropped this machine from the battle";

}  // namespace

BattleSetupRecord g_pendingNetBattle;
uint8_t g_netOffer[kMaxWizardSpells] = {};
CNetLoadScreen* g_netLoadScreen = nullptr;

class CNetLoadScreen::Restorer : public CSurfaceRestorer {
 public:
  explicit Restorer(CNetLoadScreen& screen) : screen_(screen) {}
  void RestoreSurface(int) override { screen_.LoadPicture(); }

 private:
  CNetLoadScreen& screen_;
};

CNetLoadScreen::CNetLoadScreen() { id = kScreenNetLoad; }

CNetLoadScreen::~CNetLoadScreen() { FreeSurface(); }

void CNetLoadScreen::Enter() {
  popOnUpdate = 0;
  battleLoaded = 0;
  waitingSince_ = platform::TickCount();
  hostingTold_ = false;
  droppedTold_ = 0;
  const int players = g_pendingNetBattle.players;
  awaitedSpellLists = players >= 2 ? players - 1 : 0;
  StartLoad();
}

void CNetLoadScreen::StartLoad() {
  if (background_.IsCreated()) return;
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = ScreenWidth();
  desc.height = ScreenHeight();
  background_.Create(&desc);
  restorer_ = new Restorer(*this);
  background_.restorer = restorer_;
  LoadPicture();
}

void CNetLoadScreen::LoadPicture() {
  char path[256];
  std::snprintf(path, sizeof path, "Interface\\MultiplayerBattleLoad\\%ix%i\\Multiplayer Battle Load %i-%i.JPG",
                ScreenWidth(), ScreenHeight(), ScreenWidth(), ScreenHeight());
  // A missing picture leaves the screen blank: the load goes on without it.
  background_.LoadJpeg(path);
}

void CNetLoadScreen::FreeSurface() {
  background_.restorer = nullptr;
  background_.Release();
  delete restorer_;
  restorer_ = nullptr;
}

void CNetLoadScreen::Exit() { FreeSurface(); }

void CNetLoadScreen::Suspend() { FreeSurface(); }

void CNetLoadScreen::Resume() { popOnUpdate = 1; }

int CNetLoadScreen::OnMessage(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  // Escape gives the battle up before it begins: back past the set-up.
  if (message == platform::WM_KEYDOWN && wParam == platform::VK_ESCAPE && !battleLoaded) popOnUpdate = 1;
  return 0;
}

void CNetLoadScreen::SpellListArrived(const WizardSpells& spells) {
  if (spells.playerIndex < 0 || spells.playerIndex >= kPlayerSlotCount) return;
  arrivedFrom |= 1u << spells.playerIndex;
  if (spells.count > 0 && !(spells.count == 1 && spells.spells[0] == kNoSpell)) {
    int pool[kMaxWizardSpells];
    int used = 0;
    for (int i = 0; i < spells.count && i < kMaxWizardSpells; ++i)
      if (spells.spells[i] != kNoSpell) pool[used++] = spells.spells[i];
    // The own list went out from this wizard's pool already.
    if (spells.playerIndex != g_pendingNetBattle.localArmy && used > 0)
      FrontEndWizards().AddSpellsToPool(spells.playerIndex, pool, used);
  }
  awaitedSpellLists = CountAwaited();
}

int CNetLoadScreen::CountAwaited() const {
  std::string names[kMaxClients];
  for (int client = 0; client < g_pendingNetBattle.players && client < kPlayerSlotCount; ++client) {
    const int place = PlaceOfClient(client);
    if (place >= 0) names[client] = g_playerSlots[place].name;
  }
  return static_cast<int>(
      AwaitedPlayers(g_netSession, &g_netHost, names, g_pendingNetBattle.localArmy, arrivedFrom).size());
}

void CNetLoadScreen::LeaveLost() {
  ShowGeneralError(kOthersLost);
  popOnUpdate = 1;
}

bool CNetLoadScreen::LeftAlone() const {
  if (!g_netClient.LastWentSilent()) return false;
  for (int client = 0; client < g_pendingNetBattle.players && client < kPlayerSlotCount; ++client) {
    const int place = client == g_pendingNetBattle.localArmy ? -1 : PlaceOfClient(client);
    if (place >= 0 && g_netSession.FindPlayerByName(g_playerSlots[place].name)) return false;
  }
  return g_pendingNetBattle.players >= 2;
}

void CNetLoadScreen::Update() {
  if (popOnUpdate) {
    popOnUpdate = 0;
    PopScreen();
    return;
  }
  if (g_backBuffer.IsCreated() && background_.IsCreated()) background_.BlitTo(&g_backBuffer, 0, 0);
  g_cursorTimerMayDraw = false;
  DrawSoftwareCursor();
  PresentWorkSurface();
  g_cursorTimerMayDraw = true;
  if (battleLoaded) return;
  if (g_netClient.HostsBeforeTheBattle() && !hostingTold_) {
    hostingTold_ = true;
    std::fprintf(stderr, "network: this machine hosts the battle from its load screen\n");
  }
  // Given the host role while it loads, a machine that does not begin in time drops the players
  // it waits for that never began, or gives its place up as that host would have dropped it, and
  // the role goes on to another. (With no list awaited it begins in this update.)
  if (awaitedSpellLists != 0) g_netClient.GiveUpHostingUnbegun(waitingSince_);
  const std::vector<std::string>& dropped = g_netClient.DroppedUnbegun();
  for (; droppedTold_ < dropped.size(); ++droppedTold_)
    std::fprintf(stderr, "network: %s never began the battle: this machine, hosting it, dropped that player\n",
                 dropped[droppedTold_].c_str());
  // Dropped while it waited (its load never ended in time): the others play without it, and
  // it never begins that battle on its own, even once they are gone.
  if (g_netClient.DroppedBeforeTheBattle()) {
    ShowGeneralError(kDropped);
    popOnUpdate = 1;
    return;
  }
  if (awaitedSpellLists != 0) {
    g_netHost.Receive();
    g_netClient.Receive();
    awaitedSpellLists = CountAwaited();
    // The others' spell boxes close by their timers: lists later than that and a minute more
    // will not come.
    const uint32_t limit = (static_cast<uint32_t>(std::max(g_gameSettings.selectionTime, 0)) + 60) * 1000;
    if (awaitedSpellLists != 0 && platform::TickCount() - waitingSince_ >= limit) LeaveLost();
    return;
  }
  if (LeftAlone()) {
    LeaveLost();
    return;
  }
  battleLoaded = 1;
  g_lastBattleSetup = g_pendingNetBattle;
  if (CScreen* battle = FrontEndBattle().LoadBattle(g_pendingNetBattle))
    PushScreen(battle);
  else
    popOnUpdate = 1;
}

namespace {

class FrontEndSetupEvents final : public INetSetupEvents {
 public:
  void PlayerAdded(const char* name) override { Base().PlayerAdded(name); }
  void PlayerRemoved(const char* name) override { Base().PlayerRemoved(name); }
  void SelfRemoved() override { Base().SelfRemoved(); }
  void PlayersChanged() override { Base().PlayersChanged(); }
  void Chat(const char* name, const char* text) override { Base().Chat(name, text); }
  void GameSettings(const uint8_t* settings) override { Base().GameSettings(settings); }
  void PlayerSlot(int slotIndex, const uint8_t* slot) override { Base().PlayerSlot(slotIndex, slot); }
  void SetSlot(int slotIndex) override { Base().SetSlot(slotIndex); }
  bool SpeaksFor(const char* name, int slotIndex) override { return Base().SpeaksFor(name, slotIndex); }
  void Ready(int slotIndex) override { Base().Ready(slotIndex); }
  void ColourRequest(int slotIndex) override { Base().ColourRequest(slotIndex); }
  void PortraitRequest(int slotIndex) override { Base().PortraitRequest(slotIndex); }
  void Handicap(int slotIndex, int value) override { Base().Handicap(slotIndex, value); }
  void Initialise(const InitialiseView& message) override { Base().Initialise(message); }
  void WizardSpellsArrived(const WizardSpells& spells) override {
    if (g_netLoadScreen) g_netLoadScreen->SpellListArrived(spells);
  }

 private:
  static INetSetupEvents& Base() { return NetTransportSetupEvents(); }
};

FrontEndSetupEvents g_frontEndSetupEvents;

}  // namespace

void InstallNetSetupEvents() { g_netSetupEvents.Install(&g_frontEndSetupEvents); }

void RemoveNetSetupEvents() {
  if (g_netSetupEvents.Get() == &g_frontEndSetupEvents) g_netSetupEvents.Install(&NetTransportSetupEvents());
}
