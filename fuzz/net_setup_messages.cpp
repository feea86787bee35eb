// The set-up messages (types 14-23) at a client in phases 1 and 2 and at the host in phase 1:
// what reaches the screens has slot and player indexes 0-3, spell numbers 0-103 and records
// that passed their checked readers, and a player's spell list counts once.
#include <memory>
#include <set>

#include "NetFuzzSupport.h"
#include "net/NetMachine.h"
#include "platform/LoopbackNetwork.h"

namespace {

using net_fuzz::Bytes;
using net_fuzz::Require;

// Made anew for each input, so senders starts empty and a second spell list from one player within
// the same input traps.
struct CheckingScreen : NeutralNetSetupEvents {
  void PlayerSlot(int slotIndex, const uint8_t*) override { Slot(slotIndex); }
  void SetSlot(int slotIndex) override { Slot(slotIndex); }
  void Ready(int slotIndex) override { Slot(slotIndex); }
  void ColourRequest(int slotIndex) override { Slot(slotIndex); }
  void PortraitRequest(int slotIndex) override { Slot(slotIndex); }
  void Handicap(int slotIndex, int) override { Slot(slotIndex); }
  void WizardSpellsArrived(const WizardSpells& spells) override {
    Slot(spells.playerIndex);
    Require(spells.count >= 0 && spells.count <= kMaxWizardSpells);
    for (int i = 0; i < spells.count; ++i) Require(spells.spells[i] < kSpellCount);
    // insert answers false for a player already in senders.
    Require(senders.insert(spells.playerIndex).second);
  }
  static void Slot(int index) { Require(index >= 0 && index < kMaxClients); }
  std::set<int> senders;
};

struct Scene {
  Scene() {
    host.session.Attach(network.Connect(), true);
    host.session.sessionName = "fuzz";
    host.session.CreateGame();
    host.session.CreateHostPlayer();
    client.session.Attach(network.Connect(), false);
    client.session.sessionName = "fuzz";
    client.session.JoinGame();
    client.client.CreatePlayer("C");
    // Runs after the client has joined, so the host's clients list holds it; the test reads
    // clients[0] as that client.
    host.host.RefreshClients();
  }
  platform::LoopbackNetwork network;
  NetMachine host;
  NetMachine client;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const Bytes settings(kGameSettingsBytes, 0);
  Bytes slot(kPlayerSlotBytes, 0);
  slot[0] = 'A';
  const uint8_t spells[3] = {1, 50, 103};
  net_fuzz::WriteSeeds(
      *argc, *argv,
      {net_fuzz::Messages({MakeGameSetupMessage(settings.data()), MakeWizardSetupMessage(slot.data(), 1),
                           MakeSlotMessage(MSG_INIT_SET_SLOT, 2), MakeWizardSpellsMessage(1, spells, 3),
                           MakeWizardSpellsMessage(2, nullptr, 0), MakeLeaveOrder()}),
       net_fuzz::Messages({MakeSlotMessage(MSG_INIT_REQUEST_COLOUR, 1), MakeSlotMessage(MSG_INIT_REQUEST_PORTRAIT, 2),
                           MakeSlotMessage(MSG_INIT_JOIN_READY, 3), MakeHandicapMessage(1, 20)})});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and kept across inputs; only the client's state and both phases are set again
  // below.
  static Scene* scene = new Scene();
  CheckingScreen screen;
  NetHooks hooks = DefaultNetHooks();
  hooks.setup = &screen;
  NetHooksScope scope(hooks);
  // The client is reset and given the host's first client as its own player, so each input starts
  // from the same client state.
  scene->client.client.Reset();
  scene->client.client.ownPlayer = scene->host.host.clients[0];
  // The lowest bit of the first byte, which is also the low byte of the first message's length,
  // picks the client's phase: 0x05 gives kNetPhaseSetup, while 0x04 or an empty input gives
  // kNetPhaseDirectSetup.
  const int phase = size > 0 && (data[0] & 1) ? kNetPhaseSetup : kNetPhaseDirectSetup;
  scene->client.session.phase = phase;
  scene->host.session.phase = kNetPhaseDirectSetup;
  // Each message reaches both the client, as if sent by the server, and the host, as if sent by
  // its first client, so one input exercises both sides of every message type.
  for (auto [message, length] : net_fuzz::SplitMessages(data, size)) {
    scene->client.client.HandleMessage(platform::kNetServerPlayer, message, length);
    scene->host.host.HandleMessage(scene->host.host.clients[0], message, length);
  }
  return 0;
}
