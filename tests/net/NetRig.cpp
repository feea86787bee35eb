/*
 * Gives the network tests three fixtures that work together. RecordingSink turns each command,
 * battle and set-up callback into one line of text, so a test can compare call sequences.
 * BattleModel folds every command it runs into the hash word `state`, using draws from its own
 * generator, so two machines that ran different commands end with different words. RigMachine
 * pairs a NetMachine with such a model and adds random local commands each frame. LockstepRig
 * steps all the machines in turn over one loopback network, moving a manual clock between rounds.
 */
#include "NetRig.h"

#include <cstdio>
#include <string>

#include "net/NetMessages.h"

namespace net_test {

namespace {

// Joins the name and the values with single spaces, e.g. ("walk", {3, 1, 2, 0}) gives "walk 3 1 2
// 0"; with no values it gives only the name.
std::string Text(const char* name, std::initializer_list<int> values) {
  std::string out = name;
  for (int value : values) out += " " + std::to_string(value);
  return out;
}

}  // namespace

// --- RecordingSink -------------------------------------------------------------------------

void RecordingSink::ClearPathMarkers(int creature) { calls.push_back(Text("clear", {creature})); }
void RecordingSink::SetFollowTarget(int creature, int target) { calls.push_back(Text("follow", {creature, target})); }
void RecordingSink::WalkTo(int creature, int x, int y, int z) { calls.push_back(Text("walk", {creature, x, y, z})); }
void RecordingSink::WalkToCell(int creature, int x, int y, int level) {
  calls.push_back(Text("chest", {creature, x, y, level}));
}
void RecordingSink::AttackTerrain(int creature, int x, int y, int z) {
  calls.push_back(Text("terrain", {creature, x, y, z}));
}
void RecordingSink::AttackCreature(int creature, int target) { calls.push_back(Text("attack", {creature, target})); }
void RecordingSink::ApplyQueuedOrder(int creature, int kind, int a, int b, int c, int d) {
  calls.push_back(Text("queued", {creature, kind, a, b, c, d}));
}
void RecordingSink::ProcessEventAt(int creature, int eventIndex) {
  calls.push_back(Text("event", {creature, eventIndex}));
}
void RecordingSink::OpenChestAt(int creature, int a, int b, int c) {
  calls.push_back(Text("open", {creature, a, b, c}));
}
void RecordingSink::CastSpell(const int32_t record[11]) {
  // Only words 0 and 4 to 8 of the record go into the text; word 9, the mode, is kept apart in
  // castModes.
  calls.push_back(Text("cast", {record[0], record[4], record[5], record[6], record[7], record[8]}));
  castModes.push_back(record[9]);
}
void RecordingSink::WriteEffectLog(const char* fileName) { calls.push_back(std::string("effect log ") + fileName); }
void RecordingSink::SetBattleTimer(int value) { calls.push_back(Text("timer", {value})); }
void RecordingSink::Pause(int word) { calls.push_back(Text("pause", {word})); }
void RecordingSink::SpeechClosed(int word) { calls.push_back(Text("speech closed", {word})); }
void RecordingSink::CameraBack(int word) { calls.push_back(Text("camera back", {word})); }
void RecordingSink::InterfaceCommand(int word) { calls.push_back(Text("interface", {word})); }
void RecordingSink::EndBattle(const char* reason) { calls.push_back(std::string("end ") + reason); }
void RecordingSink::ShowChatLine(const char* line) { calls.push_back(std::string("chat line ") + line); }
void RecordingSink::RemoveChatRecipient(const char* name) { calls.push_back(std::string("remove recipient ") + name); }
void RecordingSink::PlayerAdded(const char* name) { calls.push_back(std::string("added ") + name); }
void RecordingSink::PlayerRemoved(const char* name) { calls.push_back(std::string("removed ") + name); }
void RecordingSink::SelfRemoved() { calls.push_back("self removed"); }
void RecordingSink::PlayersChanged() { calls.push_back("players changed"); }
void RecordingSink::Chat(const char* name, const char* text) {
  calls.push_back(std::string("chat ") + name + ": " + text);
}
void RecordingSink::GameSettings(const uint8_t* settings) {
  // Only the first word of the settings bytes is recorded.
  calls.push_back(Text("settings", {MessageWord(settings, 0)}));
}
void RecordingSink::PlayerSlot(int slotIndex, const uint8_t* slot) {
  // The slot bytes are appended as a C string, up to their first zero byte.
  calls.push_back(Text("slot", {slotIndex}) + " " + reinterpret_cast<const char*>(slot));
}
void RecordingSink::SetSlot(int slotIndex) { calls.push_back(Text("set slot", {slotIndex})); }
void RecordingSink::Ready(int slotIndex) { calls.push_back(Text("ready", {slotIndex})); }
void RecordingSink::ColourRequest(int slotIndex) { calls.push_back(Text("colour", {slotIndex})); }
void RecordingSink::PortraitRequest(int slotIndex) { calls.push_back(Text("portrait", {slotIndex})); }
void RecordingSink::Handicap(int slotIndex, int value) { calls.push_back(Text("handicap", {slotIndex, value})); }
void RecordingSink::Initialise(const InitialiseView& message) {
  calls.push_back(Text("initialise", {message.setup[kSetupClientCount], message.setup[kSetupOwnIndex]}));
}
void RecordingSink::WizardSpellsArrived(const WizardSpells& spells) {
  calls.push_back(Text("spells", {spells.playerIndex, spells.count}));
}

NetHooks RecordingSink::Hooks() {
  // Starts from the defaults, so this sink takes only the three roles set below and every other
  // hook keeps its default.
  NetHooks hooks = DefaultNetHooks();
  hooks.commands = this;
  hooks.battle = this;
  hooks.setup = this;
  return hooks;
}

std::vector<std::string> RecordingSink::Take() {
  std::vector<std::string> out;
  // Swapping hands the lines out and leaves calls empty for the next Take.
  out.swap(calls);
  return out;
}

// --- BattleModel ---------------------------------------------------------------------------

bool BattleModel::Order(int kind, int creature, int value) {
  // Only one command is skipped per model, since skipped stays set. The skipped command makes no
  // draw and is not counted, so this machine's state drifts from machines that ran it.
  if (client && client->wantedFrame == skipFrame && !skipped) {
    skipped = true;
    return false;
  }
  ++commandsRun;
  // For example, kind 7, creature 3, target 5 and a draw whose low four bits are 9 mix in b = 3000
  // + 5 + 9 = 3014.
  Mix(static_cast<uint32_t>(kind), creature * 1000 + value + static_cast<int>(random.Next() & 0xF));
  return true;
}

void BattleModel::WalkTo(int creature, int x, int y, int z) {
  if (!Order(5, creature, x * 7 + y)) return;
  // A walk mixes in 1 to 4 more draws, e.g. x = 6 gives 6 & 3 = 2, so three draws.
  for (int i = 0; i <= (x & 3); ++i) Mix(50, static_cast<int>(random.Next() & 0xFFFF));
}

void BattleModel::AttackCreature(int creature, int target) {
  if (!Order(7, creature, target)) return;
  // The draw happens on every attack that runs, but the count never drops below 4 this way.
  if (random.Next() % 5 == 0 && creatures > 4) --creatures;
}

void BattleModel::CastSpell(const int32_t record[11]) {
  if (!Order(4, record[7], record[0])) return;
  // For example, record[0] = 7 gives 7 % 3 = 1, so two effects are added.
  effects += 1 + record[0] % 3;
  Mix(60, static_cast<int>(random.Next() & 0xFF));
}

void BattleModel::EndBattle(const char* reason) {
  // Only the first end sets the frame; later ends replace just the reason.
  if (endedAtFrame < 0) endedAtFrame = client ? client->wantedFrame : 0;
  endReason = reason;
}

void BattleModel::Work() {
  Mix(70, static_cast<int>(random.Next() & 0xFF));
  // Each condition is checked before its draw, so the number of draws per frame depends on the
  // counts. A machine whose counts differ also falls out of step in its generator.
  if (effects > 0 && random.Next() % 4 == 0) --effects;
  if (creatures < 20 && random.Next() % 50 == 0) ++creatures;
}

CommandMessage BattleModel::Validation() const {
  // The two generator indices are combined with XOR and sent along with the counts.
  return MakeValidateMessage(random.indexA ^ random.indexB, creatures, effects);
}

std::vector<uint32_t> BattleModel::FinalWords() const {
  // These are the words every machine must match at the end: the hash, both generator indices, the
  // counts and the clock.
  return {state,
          static_cast<uint32_t>(random.indexA),
          static_cast<uint32_t>(random.indexB),
          static_cast<uint32_t>(creatures),
          static_cast<uint32_t>(effects),
          static_cast<uint32_t>(timer)};
}

// --- the rig -------------------------------------------------------------------------------

RigMachine::RigMachine(int index, const bool& validateFrames)
    : model(&net.client), hand(1000u + static_cast<uint32_t>(index)), validate(validateFrames) {
  // Commands and battle calls go to the model. The set-up role keeps its default unless a caller
  // replaces it.
  hooks = DefaultNetHooks();
  hooks.commands = &model;
  hooks.battle = &model;
}

bool RigMachine::Validation(CommandMessage& record) {
  // The record is written only while validating. The flag is a reference to the rig's own, so
  // changing it affects all machines at once.
  if (validate) record = model.Validation();
  return validate;
}

void RigMachine::Work(int frame) {
  // The model works every frame before any input is made. Input draws come from `hand`, so they
  // never touch the model's generator.
  model.Work();
  CNetClient& client = net.client;
  // With commandRate 0.3, draws below 300 out of 1000 add a command, so about 30% of frames.
  if (static_cast<double>(hand.Next() % 1000) >= commandRate * 1000) return;
  const int creature = static_cast<int>(hand.Next() % 22);  // now and then one that does not exist
  const int other = static_cast<int>(hand.Next() % 22);
  const int x = static_cast<int>(hand.Next() % 64), y = static_cast<int>(hand.Next() % 64);
  // All five draws above are made before the kind is chosen, so a commanding frame always uses six
  // draws of `hand`.
  switch (hand.Next() % 6) {
    case 0:
      client.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, creature, x, y, 1));
      break;
    case 1:
      client.AddMessage(MakeCreatureCommand(MSG_CREATURE_ATTACK, creature, other));
      break;
    case 2:
      client.AddMessage(MakeCastSpellCommand(x % 104, x, y, 0, creature, -1));
      break;
    case 3:
      client.AddMessage(MakeCellCommand(MSG_Q_CREATURE_WALK, creature, x, y, 2));
      break;
    case 4:
      client.AddMessage(MakeCreatureCommand(MSG_FOLLOW_CREATURE, creature, other));
      break;
    default:
      // The clock's next second, as a host's counter says it (a guest's is refused).
      AddCounter(frame);
      break;
  }
}

// Two counters on their way at once never name one second, and a clock at 0 has nothing more to
// count: a host that took the clock over refuses, in a departed host's frame it never ran, a
// counter not below its clock as run.
void RigMachine::AddCounter(int frame) {
  // For example, with a counter sent at frame 10 and a delay of 3, frames 10 to 14 count on from
  // clockSent. The model's timer may not yet show that counter.
  const bool inFlight = clockSentFrame >= 0 && frame <= clockSentFrame + net.session.messageDelay + 1;
  const int from = inFlight ? clockSent : model.timer;
  if (from <= 0) return;
  // Each counter carries the second it counts from, so timer 600 sends 600, and the next one in
  // flight sends 599.
  clockSent = from - 1;
  clockSentFrame = frame;
  net.client.AddMessage(MakeCounterMessage(clockSent + 1));
}

LockstepRig::LockstepRig(int count, int messageDelay, uint64_t seed, const platform::LoopbackConditions& conditions)
    : clock(1000), network(seed), delay(messageDelay) {
  network.SetConditions(conditions);
  // Each machine holds a reference to the rig's validate flag, and its index seeds its input
  // generator with 1000 + index.
  for (int i = 0; i < count; ++i) machines.push_back(std::make_unique<RigMachine>(i, validate));
}

void LockstepRig::Start() {
  std::vector<NetMachine*> nets;
  for (auto& machine : machines) nets.push_back(&machine->net);
  StartLoopbackBattle(network, nets, delay);
}

void LockstepRig::Step(RigMachine& machine, int target) {
  // An ended or paused machine does nothing here: it is not stepped and does not serve.
  if (machine.ended || machine.paused) return;
  // The hooks are global while this scope lasts, so this machine's frame reaches only its own
  // model.
  NetHooksScope scope(machine.hooks);
  if (machine.net.frame >= target) {
    // A machine that has reached the target keeps serving, answering the others until they catch
    // up.
    machine.net.Serve();
    return;
  }
  // A failed step ends the machine for good. A pending step simply returns, and the next round
  // tries again.
  if (machine.net.StepFrame(machine) == NetWait::kFailed) machine.ended = true;
}

int LockstepRig::Run(int frames, int maxRounds) {
  for (int round = 0; round < maxRounds; ++round) {
    bool done = true;
    for (auto& machine : machines) {
      Step(*machine, frames);
      // Ended and paused machines never hold the run back.
      if (!machine->ended && !machine->paused && machine->net.frame < frames) done = false;
    }
    // Returns 0 when every machine had already reached the target on the first pass.
    if (done) return round;
    clock.Advance(stepMs);
  }
  return -1;
}

}  // namespace net_test
