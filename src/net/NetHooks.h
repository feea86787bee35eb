#pragma once
// What the network layer asks of the subsystems above it while the game runs: who carries out
// a frame's commands (creatures, spells, world objects), what the battle does with its clock,
// its own inputs and its record, and who hears of the set-up messages (the set-up and load
// screens, the wizards' spell pools); and the checks of the settings and player slot records
// that peers send. The first three are each a hook (core/Hooks.h) with a slot of its own; the owners
// install theirs at start-up (g_netCommandSink.Install(&...)). Tests install fakes one by one
// with HookScope, or several at once with NetHooksScope.

#include <cstdint>

#include "core/Hooks.h"
class CRecordLog;
struct InitialiseView;
struct WizardSpells;

// A frame's commands on the creatures, spells and world objects. Creature numbers reach it
// checked: 0 to CreatureCount() - 1.
class INetCommandSink {
 public:
  virtual ~INetCommandSink() = default;
  virtual int CreatureCount() = 0;
  // Health not 0.
  virtual bool IsAlive(int creature) = 0;
  // The army the creature belongs to now; -1 for a creature not in use.
  virtual int ArmyOf(int creature) = 0;
  // The army this machine's player leads (-1 none): a single player's commands are its.
  virtual int LocalArmy() = 0;
  virtual void ClearPathMarkers(int creature) = 0;
  // -1: follows nobody.
  virtual void SetFollowTarget(int creature, int target) = 0;
  virtual void WalkTo(int creature, int x, int y, int z) = 0;
  virtual void WalkToCell(int creature, int x, int y, int level) = 0;
  virtual void AttackTerrain(int creature, int x, int y, int z) = 0;
  virtual void AttackCreature(int creature, int target) = 0;
  // Kind 2 walks to (a, b, c); kind 3 attacks creature d.
  virtual void ApplyQueuedOrder(int creature, int kind, int a, int b, int c, int d) = 0;
  // Runs item event 0-19 of the creature.
  virtual void ProcessEventAt(int creature, int eventIndex) = 0;
  // creature -1: the chest opens with no creature.
  virtual void OpenChestAt(int creature, int a, int b, int c) = 0;
  // The 44-byte spell-cast record as eleven words; its spell number is 0-103.
  virtual void CastSpell(const int32_t record[11]) = 0;
  // Writes the effect log (fx_log.txt when the effect counts of two machines differ).
  virtual void WriteEffectLog(const char* fileName) = 0;
};

class NeutralNetCommandSink : public INetCommandSink {
 public:
  int CreatureCount() override { return 0; }
  bool IsAlive(int creature) override { return false; }
  int ArmyOf(int creature) override { return -1; }
  int LocalArmy() override { return -1; }
  void ClearPathMarkers(int creature) override {}
  void SetFollowTarget(int creature, int target) override {}
  void WalkTo(int creature, int x, int y, int z) override {}
  void WalkToCell(int creature, int x, int y, int level) override {}
  void AttackTerrain(int creature, int x, int y, int z) override {}
  void AttackCreature(int creature, int target) override {}
  void ApplyQueuedOrder(int creature, int kind, int a, int b, int c, int d) override {}
  void ProcessEventAt(int creature, int eventIndex) override {}
  void OpenChestAt(int creature, int a, int b, int c) override {}
  void CastSpell(const int32_t record[11]) override {}
  void WriteEffectLog(const char* fileName) override {}
};

// The battle: its clock and own inputs as frames carry them, its playback record, and what it
// does when the network lets it down.
class INetBattle {
 public:
  virtual ~INetBattle() = default;
  virtual void SetBattleTimer(int value) = 0;
  // The battle clock's seconds left; -1 in a battle without a clock.
  virtual int BattleClock() = 0;
  virtual void Pause(int word) = 0;
  virtual void SpeechClosed(int word) = 0;
  virtual void CameraBack(int word) = 0;
  virtual void InterfaceCommand(int word) = 0;
  // The playback record: open for writing while the battle is recorded, for reading while it
  // is played back; null when there is none.
  virtual CRecordLog* RecordLog() = 0;
  // The machines no longer agree, or the playback record broke: the text has been shown and
  // logged; the battle ends (the process goes on).
  virtual void EndBattle(const char* reason) = 0;
  // A chat line during the battle, formatted, for the message scroll.
  virtual void ShowChatLine(const char* line) = 0;
  // A player left: the chat console drops the name from its recipients.
  virtual void RemoveChatRecipient(const char* name) = 0;
  // A line for the battle's message scroll: what the network did to the battle (a player
  // dropped by the host).
  virtual void ShowNetworkLine(const char* line) = 0;
};

class NeutralNetBattle : public INetBattle {
 public:
  void SetBattleTimer(int value) override {}
  int BattleClock() override { return -1; }
  void Pause(int word) override {}
  void SpeechClosed(int word) override {}
  void CameraBack(int word) override {}
  void InterfaceCommand(int word) override {}
  CRecordLog* RecordLog() override { return nullptr; }
  void EndBattle(const char* reason) override {}
  void ShowChatLine(const char* line) override {}
  void RemoveChatRecipient(const char* name) override {}
  void ShowNetworkLine(const char* line) override {}
};

// The set-up messages and session events before the battle. The default hands them to the
// screen attached to the transport of the phase (NetTransport.h); tests listen here directly.
class INetSetupEvents {
 public:
  virtual ~INetSetupEvents() = default;
  virtual void PlayerAdded(const char* name) = 0;
  virtual void PlayerRemoved(const char* name) = 0;
  // This machine was told to leave, or lost its host before the battle.
  virtual void SelfRemoved() = 0;
  virtual void PlayersChanged() = 0;
  virtual void Chat(const char* name, const char* text) = 0;
  // Records already checked by CNetSetupRecords, valid during the call only.
  virtual void GameSettings(const uint8_t* settings) = 0;
  virtual void PlayerSlot(int slotIndex, const uint8_t* slot) = 0;
  virtual void SetSlot(int slotIndex) = 0;
  // Whether the player of that name sits at the place: the host takes a request for a place
  // only from its own player.
  virtual bool SpeaksFor(const char* name, int slotIndex) = 0;
  // Requests that reach the host's screen.
  virtual void Ready(int slotIndex) = 0;
  virtual void ColourRequest(int slotIndex) = 0;
  virtual void PortraitRequest(int slotIndex) = 0;
  virtual void Handicap(int slotIndex, int value) = 0;
  // The start message, checked whole. Its records point into the receive buffer: what is kept
  // is copied during the call (and the marks set with NetMachine::ApplyStartMarks).
  virtual void Initialise(const InitialiseView& message) = 0;
  // A player's spell list (each player's first only): its spells join the pool of that
  // player's wizard and the load screen waits for one list fewer.
  virtual void WizardSpellsArrived(const WizardSpells& spells) = 0;
};

class NeutralNetSetupEvents : public INetSetupEvents {
 public:
  void PlayerAdded(const char* name) override {}
  void PlayerRemoved(const char* name) override {}
  void SelfRemoved() override {}
  void PlayersChanged() override {}
  void Chat(const char* name, const char* text) override {}
  void GameSettings(const uint8_t* settings) override {}
  void PlayerSlot(int slotIndex, const uint8_t* slot) override {}
  void SetSlot(int slotIndex) override {}
  bool SpeaksFor(const char* name, int slotIndex) override { return true; }
  void Ready(int slotIndex) override {}
  void ColourRequest(int slotIndex) override {}
  void PortraitRequest(int slotIndex) override {}
  void Handicap(int slotIndex, int value) override {}
  void Initialise(const InitialiseView& message) override {}
  void WizardSpellsArrived(const WizardSpells& spells) override {}
};

// The checked readers of the records peers send: the 312-byte game settings and the 316-byte
// player slot; a message whose record fails is dropped. They refuse what no set-up screen could
// have sent: settings that the peer limits of core/GameSettings would change, a slot that
// core/PlayerSlot's check refuses (name not terminated within 31 bytes, portrait, colour, ready
// byte or handicap out of range).
class CNetSetupRecords {
 public:
  bool CheckGameSettings(const uint8_t* settings) const;
  bool CheckPlayerSlot(const uint8_t* slot) const;
};

extern HookSlot<INetCommandSink> g_netCommandSink;
extern HookSlot<INetBattle> g_netBattleHooks;
// Starts neutral; the network's start-up (InstallNet) puts the transport's events in
// (NetTransportSetupEvents), which the load screen wraps while it shows.
extern HookSlot<INetSetupEvents> g_netSetupEvents;

// The three slots' objects at once, for tests that put several fakes in together.
struct NetHooks {
  INetCommandSink* commands;
  INetBattle* battle;
  INetSetupEvents* setup;
};
// What the slots hold now.
NetHooks InstalledNetHooks();
// What the network subsystem holds by itself once started: the neutral commands and battle, and
// the transport's set-up events.
NetHooks DefaultNetHooks();
// Installs each member in its slot (a null member puts the neutral object back).
void InstallNetHooks(const NetHooks& hooks);

class NetHooksScope {
 public:
  explicit NetHooksScope(const NetHooks& hooks) : saved_(InstalledNetHooks()) { InstallNetHooks(hooks); }
  ~NetHooksScope() { InstallNetHooks(saved_); }
  NetHooksScope(const NetHooksScope&) = delete;
  NetHooksScope& operator=(const NetHooksScope&) = delete;

 private:
  NetHooks saved_;
};
