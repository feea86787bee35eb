/*
 * Routes the receive loops' set-up events to the screen of whichever transport serves the current
 * network phase. NetSetupTransport picks the command port in phase 1 and the registered lobby
 * transport in phase 2. TransportSetupEvents looks that transport up again at every event from
 * g_netSession.phase, so events in phase 0 or 3, or in phase 2 before the lobby registers, are
 * dropped. Each Notify forwarder then reaches its handler only while a screen is attached. Slot
 * and settings events arrive as raw bytes and are decoded first; a record that fails to read is
 * never forwarded.
 */
#include "net/NetTransport.h"

#include "net/ChatFormats.h"
#include "net/NetCommandPort.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "net/NetScreen.h"

// Null until the lobby's transport registers; while it is null, phase 2 has no transport and its
// events go nowhere.
CNetTransport* g_lobbyTransport = nullptr;

CNetTransport* NetSetupTransport(int phase) {
  if (phase == kNetPhaseDirectSetup) return &g_netCommandPort;
  if (phase == kNetPhaseSetup) return g_lobbyTransport;
  return nullptr;
}

void CNetTransport::NotifyPlayerAdded(const char* name) {
  if (handler) handler->AddUser(name, 0, 0);
}

void CNetTransport::NotifyPlayerRemoved(const char* name) {
  if (handler) handler->RemoveUser(name, 0, 0);
}

// Removes the user under this machine's own client name, passing 1 as the last argument where
// NotifyPlayerRemoved passes 0.
void CNetTransport::NotifySelfRemoved() {
  if (handler) handler->RemoveUser(g_netClient.GetPlayerName().c_str(), 0, 1);
}

void CNetTransport::NotifyPlayerSlot(int place, const CPlayerSlot& slot) {
  if (handler) handler->UpdatePlayerRow(place, slot);
}

void CNetTransport::NotifyGameSettings(const CGameSettings& settings) {
  if (handler) handler->OnGameSettings(settings);
}

void CNetTransport::NotifyChat(const char* name, const char* text) {
  // Every chat line from the receive loops takes the public-message format, whatever screen shows
  // it.
  if (handler) FormatChatLine(*handler, g_chatFormats.formats[kChatPublicMessage], name, text);
}

void CNetTransport::NotifyReady(int place) {
  if (handler) handler->OnReady(place);
}

void CNetTransport::NotifySetSlot(int place) {
  if (handler) handler->OnSetSlot(place);
}

// Passes 1 as the second argument; NotifyPortraitRequest does the same.
void CNetTransport::NotifyColourRequest(int place) {
  if (handler) handler->OnRequestColour(place, 1);
}

void CNetTransport::NotifyPortraitRequest(int place) {
  if (handler) handler->OnRequestPortrait(place, 1);
}

void CNetTransport::NotifyHandicap(int place, int value) {
  if (handler) handler->OnSetHandicap(place, value);
}

void CNetTransport::NotifyInitialise(const InitialiseView& message) {
  if (handler) handler->OnInitialise(message);
}

// A change in the player list makes the attached screen try to start the game.
void CNetTransport::NotifyPlayersChanged() {
  if (handler) handler->TryStartGame();
}

namespace {

// The receive loops' set-up events, as the transport of the current phase forwards them to its
// screen.
class TransportSetupEvents final : public INetSetupEvents {
 public:
  void PlayerAdded(const char* name) override {
    if (CNetTransport* transport = Current()) transport->NotifyPlayerAdded(name);
  }
  void PlayerRemoved(const char* name) override {
    if (CNetTransport* transport = Current()) transport->NotifyPlayerRemoved(name);
  }
  void SelfRemoved() override {
    if (CNetTransport* transport = Current()) transport->NotifySelfRemoved();
  }
  void PlayersChanged() override {
    if (CNetTransport* transport = Current()) transport->NotifyPlayersChanged();
  }
  void Chat(const char* name, const char* text) override {
    if (CNetTransport* transport = Current()) transport->NotifyChat(name, text);
  }
  void GameSettings(const uint8_t* settings) override {
    CGameSettings record;
    CNetTransport* transport = Current();
    // The transport is looked up before decoding, and exactly kGameSettingsBytes are read; when
    // the read fails the settings are dropped without a word to the screen.
    if (transport && ReadGameSettings(settings, kGameSettingsBytes, record)) transport->NotifyGameSettings(record);
  }
  void PlayerSlot(int slotIndex, const uint8_t* slot) override {
    CPlayerSlot record;
    CNetTransport* transport = Current();
    if (transport && ReadPlayerSlot(slot, kPlayerSlotBytes, record)) transport->NotifyPlayerSlot(slotIndex, record);
  }
  void SetSlot(int slotIndex) override {
    if (CNetTransport* transport = Current()) transport->NotifySetSlot(slotIndex);
  }
  // True only when a screen is attached and its FindPlayer puts the name at exactly this slot;
  // false with no transport or no screen.
  bool SpeaksFor(const char* name, int slotIndex) override {
    CNetTransport* transport = Current();
    return transport && transport->handler && transport->handler->FindPlayer(name) == slotIndex;
  }
  void Ready(int slotIndex) override {
    if (CNetTransport* transport = Current()) transport->NotifyReady(slotIndex);
  }
  void ColourRequest(int slotIndex) override {
    if (CNetTransport* transport = Current()) transport->NotifyColourRequest(slotIndex);
  }
  void PortraitRequest(int slotIndex) override {
    if (CNetTransport* transport = Current()) transport->NotifyPortraitRequest(slotIndex);
  }
  void Handicap(int slotIndex, int value) override {
    if (CNetTransport* transport = Current()) transport->NotifyHandicap(slotIndex, value);
  }
  void Initialise(const InitialiseView& message) override {
    if (CNetTransport* transport = Current()) transport->NotifyInitialise(message);
  }
  // The spell pools are the load screen's, which wraps these events while it shows.
  void WizardSpellsArrived(const WizardSpells& spells) override {}

 private:
  // Read at each event rather than kept, so a phase change or the lobby's registration takes
  // effect with the next message.
  static CNetTransport* Current() { return NetSetupTransport(g_netSession.phase); }
};

TransportSetupEvents g_transportSetupEvents;

}  // namespace

INetSetupEvents& NetTransportSetupEvents() { return g_transportSetupEvents; }
