/*
 * Packs the script's interface commands into one frame-command word and hands them to this
 * machine's network client through g_panelCommands, while the script has commands armed.
 */
#include "battle/PanelBattle.h"

#include "battle/TooltipManager.h"
#include "net/NetMachine.h"
#include "net/NetMessages.h"

namespace {

// The panels' own command sink: this machine's network client.
class CNetClientSink : public IMapCommandSink {
 public:
  void AddMessage(const CommandMessage& message) override { g_netClient.AddMessage(message); }
};
CNetClientSink g_netClientSink;

constexpr int kIdBits = 12;
constexpr int kIdMask = (1 << kIdBits) - 1;

// Maps -1..4094 to 0..4095; any other id becomes 0, which reads back as -1.
int32_t PackId(int id) { return id >= -1 && id < kIdMask ? id + 1 : 0; }

}  // namespace

DEFINE_HOOK_SLOT(IPanelBattle, g_panelBattle, NeutralPanelBattle);

void NeutralPanelBattle::ShowTooltipText(const char* text) { g_tooltipManager.ShowForControl(text); }
constinit Seam<IMapCommandSink> g_panelCommands{&g_netClientSink};

// For example, command 7 with ids 3 and -1 gives 7 | 4<<8 | 0<<20 = 1031; a command of 300 keeps
// only 44.
int32_t InterfaceCommandWord(int command, int id1, int id2) {
  const uint32_t word = static_cast<uint32_t>(command & 0xFF) | (static_cast<uint32_t>(PackId(id1)) << 8) |
                        (static_cast<uint32_t>(PackId(id2)) << (8 + kIdBits));
  return static_cast<int32_t>(word);
}

void ReadInterfaceCommandWord(int32_t word, int& command, int& id1, int& id2) {
  const uint32_t bits = static_cast<uint32_t>(word);
  command = static_cast<int>(bits & 0xFF);
  // Subtracting 1 undoes PackId's shift, so a field of 0 gives -1.
  id1 = static_cast<int>((bits >> 8) & kIdMask) - 1;
  id2 = static_cast<int>((bits >> (8 + kIdBits)) & kIdMask) - 1;
}

void OfferInterfaceCommand(int command, int id1, int id2) {
  // With nothing armed, the command is dropped rather than sent.
  if (!g_panelBattle->ScriptCommandsArmed()) return;
  g_panelCommands->AddMessage(MakeWordCommand(MSG_INTERFACE_COMMAND, InterfaceCommandWord(command, id1, id2)));
}
