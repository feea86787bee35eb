// Running a frame message: the validation records it carries are compared with this
// machine's, and its commands act on the creatures, spells, world objects and battle.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/Options.h"
#include "core/RecordLog.h"
#include "core/TraceLog.h"
#include "net/NetClient.h"
#include "net/NetHooks.h"
#include "net/NetLog.h"
#include "platform/Clock.h"

namespace {

constexpr int kSpellRecordWords = 11;
constexpr int kModeWord = 9;
// A wizard's own cast, paid in mana: the only mode a player's frame may give. The free modes
// belong to scripts, items and the battle's own effects, never to a peer.
constexpr int32_t kPaidCastMode = 1;

bool ValidCreature(int32_t creature) { return creature >= 0 && creature < g_netCommandSink->CreatureCount(); }

bool ValidLiving(int32_t creature) { return ValidCreature(creature) && g_netCommandSink->IsAlive(creature); }

void LogSubMessage(int32_t type) {
  if (!NetLogging()) return;
  NetLogAdd("  [interface message]:");
  const char* name = NetMessageName(type);
  if (!name) {
    NetLogAdd("  <unknown message>\n");
    return;
  }
  char line[64];
  std::snprintf(line, sizeof line, "  %s", name);
  NetLogAdd(line);
}

void CastSpell(const uint8_t* command) {
  int32_t record[kSpellRecordWords];
  for (int i = 0; i < kSpellRecordWords; ++i) record[i] = MessageWord(command, 3 + i);
  const int32_t spell = record[0], caster = record[7], target = record[8];
  if (spell < 0 || spell >= kSpellCount || !ValidCreature(caster) || (target != -1 && !ValidCreature(target))) return;
  record[kModeWord] = kPaidCastMode;
  g_netCommandSink->CastSpell(record);
}

// The creature a command orders about, or -1 for the commands that order no creature: the
// battle's own inputs (pause, speeches, camera, interface) and a chest opened by nobody. Any
// player may give those; a creature only its own army's player.
int32_t OrderedCreature(const uint8_t* command) {
  const int32_t type = MessageWord(command, 1);
  switch (type) {
    case MSG_CAST_SPELL:
      return MessageWord(command, 3 + 7);  // the caster
    case MSG_CREATURE_WALK:
    case MSG_WALK_TO_CHEST:
    case MSG_CREATURE_ATTACK:
    case MSG_USE_ARTIFACT:
    case MSG_CREATURE_ATTACK_TERRAIN:
    case MSG_Q_CREATURE_ATTACK:
    case MSG_Q_CREATURE_WALK:
    case MSG_FOLLOW_CREATURE:
      return MessageWord(command, 3);
    case MSG_DROP_ARTIFACT:
      return ValidCreature(MessageWord(command, 3)) ? MessageWord(command, 3) : -1;
    default:
      return -1;
  }
}

// Whether a host frame marks which of its client frames is the host's own.
bool MarksHostsOwnFrame(const uint8_t* hostFrame) {
  const CNetFrameHeader header = ReadFrameHeader(hostFrame);
  int position = kFrameHeaderBytes;
  for (int i = 0; i < header.count; ++i) {
    const uint8_t* sub = hostFrame + position;
    if (MessageWord(sub, 1) == MSG_COMPOUND && IsHostsOwnOrigin(ReadFrameHeader(sub).origin)) return true;
    position += MessageWord(sub, 2);
  }
  return false;
}

// One player's validation record in a host frame: the army of the client frame it came in.
struct SentRecord {
  int army = -1;
  bool host = false;
  const uint8_t* record = nullptr;
};

bool SameRecord(const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a + kMessageHeaderBytes, b + kMessageHeaderBytes, kValidateBytes - kMessageHeaderBytes) == 0;
}

std::vector<SentRecord> SentRecords(const uint8_t* hostFrame) {
  std::vector<SentRecord> records;
  const CNetFrameHeader header = ReadFrameHeader(hostFrame);
  int position = kFrameHeaderBytes;
  for (int i = 0; i < header.count; ++i) {
    const uint8_t* sub = hostFrame + position;
    if (MessageWord(sub, 1) == MSG_COMPOUND) {
      const CNetFrameHeader nested = ReadFrameHeader(sub);
      int at = kFrameHeaderBytes;
      for (int k = 0; k < nested.count; ++k) {
        if (MessageWord(sub + at, 1) == MSG_VALIDATE_FRAME)
          records.push_back({ArmyOfNestedOrigin(nested.origin), IsHostsOwnOrigin(nested.origin), sub + at});
        at += MessageWord(sub + at, 2);
      }
    }
    position += MessageWord(sub, 2);
  }
  return records;
}

void LogRefusal(const char* what, std::initializer_list<int> numbers) {
  // Logged always, as errors are: a refusal tells of a peer that should not have sent it.
  NetLogAdd(what);
  for (int number : numbers) NetLogAddNumber(number);
}

// Whether the player of `army` (-1: a frame that names none) may give the command; only the
// host's battle clock (keepsTheClock) sets every machine's. Each machine answers from the
// battle as it stands when the frame runs, so all refuse alike.
bool MayGive(const uint8_t* command, int army, bool keepsTheClock) {
  if (army < 0) return true;
  if (MessageWord(command, 1) == MSG_COUNTER) {
    if (keepsTheClock) return true;
    LogRefusal("battle clock of a player other than the host refused:", {army, MessageWord(command, 3)});
    return false;
  }
  const int32_t creature = OrderedCreature(command);
  if (creature < 0 || !ValidCreature(creature)) return true;  // refused further on, or orders nobody
  if (g_netCommandSink->ArmyOf(creature) == army) return true;
  LogRefusal("command for another player's creature refused:", {army, MessageWord(command, 1), creature});
  return false;
}

}  // namespace

bool CNetClient::RunBattleMessage(const uint8_t* message, size_t size) {
  if (!CheckFrameMessage(message, size, kFrameOriginHost) && !CheckFrameMessage(message, size, kFrameOriginClient)) {
    NetLogAdd("malformed frame message not run");
    return true;
  }
  if (FrameHasCommands(message)) {
    CRecordLog* log = g_netBattleHooks->RecordLog();
    if (log && log->isOpen && log->isWriting) log->WriteRecord(message, static_cast<uint32_t>(size));
  }
  return RunChecked(message, false, MarksHostsOwnFrame(message));
}

bool CNetClient::RunChecked(const uint8_t* message, bool nested, bool hostMarked) {
  const CNetFrameHeader header = ReadFrameHeader(message);
  NetLogLine("[MSG_COMPOUND]", {header.frame});
  // A nested client frame is one player's: the army the host wrote into it. A host frame that
  // marks none (recorded before) lets every frame set the clock.
  const int army = nested ? ArmyOfNestedOrigin(header.origin) : -1;
  if (army >= 0 && army < 32) armiesRun |= 1u << army;
  const bool keepsTheClock = !hostMarked || IsHostsOwnOrigin(header.origin);
  // A frame that marks the host's own record is checked whole first: the records are weighed
  // against each other, not only against this machine's.
  if (!nested && hostMarked && !CheckSentRecords(message)) return false;
  int position = kFrameHeaderBytes;
  for (int i = 0; i < header.count; ++i) {
    const uint8_t* sub = message + position;
    const int32_t type = MessageWord(sub, 1);
    if (type == MSG_COMPOUND) {
      if (!RunChecked(sub, true, hostMarked)) return false;
    } else {
      LogSubMessage(type);
      if (type == MSG_VALIDATE_FRAME) {
        if (!hostMarked && !CheckValidation(sub, header.frame)) return false;
      } else if (MayGive(sub, army, keepsTheClock)) {
        RunCommand(sub);
      } else {
        ++commandsRefused;
      }
    }
    position += MessageWord(sub, 2);
  }
  return true;
}

const char* CNetClient::DivergenceCaption() {
  // A frame played from a record that this machine no longer runs the same way (another map
  // seed, changed data) is the playback's fault, not the network's: the frame never crossed it.
  return runningRecord_ ? "GENERAL ERROR" : "CRITICAL NETWORK ERROR";
}

bool CNetClient::CheckSentRecords(const uint8_t* hostFrame) {
  const std::vector<SentRecord> records = SentRecords(hostFrame);
  const auto hosts = std::find_if(records.begin(), records.end(), [](const SentRecord& r) { return r.host; });
  if (hosts == records.end()) {
    // Without the host's record each is weighed against this machine's alone.
    for (const SentRecord& sent : records)
      if (!CheckValidation(sent.record, ReadFrameHeader(hostFrame).frame)) return false;
    return true;
  }
  // One machine whose record differs from the host's and from every other machine's, which
  // agree among themselves, is out of step alone: its battle ends (the host drops it), and the
  // others play on. Honest machines that disagree end the battle for everyone.
  std::vector<const SentRecord*> odd;
  for (const SentRecord& sent : records)
    if (!SameRecord(sent.record, hosts->record)) odd.push_back(&sent);
  const bool alone = odd.size() == 1 && records.size() - 1 >= 2 && odd[0]->army >= 0;
  if (!odd.empty() && !alone) return CheckAgainst(odd[0]->record, hosts->record);
  if (alone) DropOutOfStep(odd[0]->army);
  return CheckValidation(hosts->record, ReadFrameHeader(hostFrame).frame);
}

void CNetClient::DropOutOfStep(int army) {
  NetLogLine("a player's validation record differs from every other: its battle ends", {army});
  if (!session.isHost || !host_) return;
  for (int slot = 0; slot < kMaxClients; ++slot)
    if (host_->clients[slot] && host_->armies[slot] == army && host_->clients[slot] != ownPlayer)
      host_->DropClient(slot, "its battle went out of step with the others");
}

bool CNetClient::CheckValidation(const uint8_t* record, int frame) {
  const CNetFrameCheckRing::Entry* own = checkRing.Find(frame);
  if (!own) {
    NetLogLine("could not check validation info. local copy not in queue");
    return true;
  }
  return CheckAgainst(record, own->record);
}

bool CNetClient::CheckAgainst(const uint8_t* record, const uint8_t* reference) {
  const uint8_t* own = reference;
  if (MessageWord(record, 3) != MessageWord(own, 3)) {
    if (g_netRandomLog) g_traceLog.WriteToFile("rand_log.txt");
    Fail("message validation: random numbers out of synch", DivergenceCaption());
    return false;
  }
  if (MessageWord(record, 4) != MessageWord(own, 4)) {
    Fail("message validation: number of active creatures out of synch", DivergenceCaption());
    return false;
  }
  if (MessageWord(record, 5) != MessageWord(own, 5)) {
    if (g_netEffectsLog) g_netCommandSink->WriteEffectLog("fx_log.txt");
    Fail("message validation: number of active effects out of synch", DivergenceCaption());
    return false;
  }
  ++validationsAgreed;
  return true;
}

void CNetClient::RunCommand(const uint8_t* command) {
  INetCommandSink& sink = *g_netCommandSink;
  INetBattle& battle = *g_netBattleHooks;
  const int32_t type = MessageWord(command, 1);
  const int32_t creature = MessageWord(command, 3);
  // Commands of two creatures carry one word more; those of a creature and a cell (or the
  // three chest values) three.
  const int32_t a = CommandLength(type) >= 20 ? MessageWord(command, 4) : 0;
  const bool cellCommand = CommandLength(type) >= 28;
  const int32_t b = cellCommand ? MessageWord(command, 5) : 0;
  const int32_t c = cellCommand ? MessageWord(command, 6) : 0;
  switch (type) {
    case MSG_CAST_SPELL:
      CastSpell(command);
      break;
    case MSG_CREATURE_WALK:
    case MSG_WALK_TO_CHEST:
    case MSG_CREATURE_ATTACK_TERRAIN:
      if (!ValidCreature(creature)) break;
      sink.ClearPathMarkers(creature);
      sink.SetFollowTarget(creature, -1);
      if (type == MSG_CREATURE_WALK) sink.WalkTo(creature, a, b, c);
      if (type == MSG_WALK_TO_CHEST) sink.WalkToCell(creature, a, b, c);
      if (type == MSG_CREATURE_ATTACK_TERRAIN) sink.AttackTerrain(creature, a, b, c);
      break;
    case MSG_CREATURE_ATTACK:
      if (!ValidLiving(creature) || !ValidLiving(a)) break;
      sink.ClearPathMarkers(creature);
      sink.SetFollowTarget(creature, -1);
      sink.AttackCreature(creature, a);
      break;
    case MSG_USE_ARTIFACT:
      if (ValidCreature(creature) && a >= 0 && a < kItemEvents) sink.ProcessEventAt(creature, a);
      break;
    case MSG_DROP_ARTIFACT:
      sink.OpenChestAt(ValidCreature(creature) ? creature : -1, a, b, c);
      break;
    case MSG_Q_CREATURE_ATTACK:
      if (!ValidLiving(creature) || !ValidLiving(a)) break;
      sink.SetFollowTarget(creature, -1);
      sink.ApplyQueuedOrder(creature, 3, 0, 0, 0, a);
      break;
    case MSG_Q_CREATURE_WALK:
      if (!ValidCreature(creature)) break;
      sink.SetFollowTarget(creature, -1);
      sink.ApplyQueuedOrder(creature, 2, a, b, c, -1);
      break;
    case MSG_FOLLOW_CREATURE:
      if (!ValidLiving(creature) || !ValidLiving(a)) break;
      sink.ClearPathMarkers(creature);
      sink.SetFollowTarget(creature, a);
      break;
    case MSG_COUNTER:
      if (creature >= -1) battle.SetBattleTimer(creature);
      clockSetAt = platform::TickCount();
      break;
    case MSG_PAUSE:
      battle.Pause(creature);
      break;
    case MSG_SPEECH_CLOSED:
      battle.SpeechClosed(creature);
      break;
    case MSG_CAMERA_BACK:
      battle.CameraBack(creature);
      break;
    case MSG_INTERFACE_COMMAND:
      battle.InterfaceCommand(creature);
      break;
    default:
      break;
  }
}
