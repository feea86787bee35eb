/*
 * Builds, checks and reads the byte messages of a network battle. A table indexed by type number
 * gives each type's log name and, for the commands a client frame may carry, their fixed length;
 * NetMessageName and CommandLength both read it. Frame messages are checked from the top down:
 * CheckFrameMessage checks the header, then WalkSubMessages steps through the sub-messages, and in
 * a host frame each one is checked again as a nested client frame whose commands must match their
 * table lengths. Writers put a header of zero, type and length before their words, and readers
 * check the exact size and type before handing out any pointer into the buffer.
 */
#include "net/NetMessages.h"

#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "net/NetHooks.h"

namespace {

// One row per type number, because kTypes is indexed by the type itself; its rows must keep the
// order of the enum values 0-28.
struct TypeInfo {
  const char* name;
  int commandLength;  // in a client frame message; 0 where it may not stand
};

// Names as the network log writes them; commands with their fixed lengths.
constexpr TypeInfo kTypes[kNetMessageTypes] = {
    {"MSG_RESEND_REQUEST", 0},
    {"[MSG_COMPOUND]", 0},
    {"MSG_INITIALISE", 0},
    {"MSG_VALIDATE_FRAME", kValidateBytes},
    {"MSG_CAST_SPELL", 56},
    {"MSG_CREATURE_WALK", 28},
    {"MSG_WALK_TO_CHEST", 28},
    {"MSG_CREATURE_ATTACK", 20},
    {"MSG_USE_ARTIFACT", 20},
    {"MSG_DROP_ARTIFACT", 28},
    {"MSG_CREATURE_ATTACK_TERRAIN", 28},
    {"MSG_Q_CREATURE_ATTACK", 20},
    {"MSG_Q_CREATURE_WALK", 29},
    {"MSG_FOLLOW_CREATURE", 20},
    {"MSG_INIT_USER_LIST", 0},
    {"MSG_INIT_GAME_SETUP", 0},
    {"MSG_INIT_WIZARD_SETUP", 0},
    {"MSG_INIT_WIZARD_SPELLS", 0},
    {"MSG_INIT_REQUEST_COLOUR", 0},
    {"MSG_INIT_REQUEST_PORTRAIT", 0},
    {"MSG_INIT_JOIN_READY", 0},
    {"MSG_INIT_SET_HANDICAP", 0},
    {"MSG_INIT_SET_SLOT", 0},
    {"***TOLD TO LEAVE CHANNEL***", 0},
    {"MSG_COUNTER", kCounterBytes},
    {"MSG_PAUSE", kWordCommandBytes},
    {"MSG_SPEECH_CLOSED", kWordCommandBytes},
    {"MSG_CAMERA_BACK", kWordCommandBytes},
    {"MSG_INTERFACE_COMMAND", kWordCommandBytes},
};

// The first word is always 0, and CheckMessageHeader rejects any message whose first word is not
// 0. The length word is declared by the caller rather than measured, so it must be the full size
// including these 12 bytes.
void WriteHeader(bytes::Writer& out, int32_t type, int32_t length) {
  out.I32(0);
  out.I32(type);
  out.I32(length);
}

// Copies out.Size() bytes into message.bytes and records that count as the length.
CommandMessage Finish(const bytes::Writer& out) {
  CommandMessage message;
  message.length = static_cast<int32_t>(out.Size());
  std::memcpy(message.bytes, out.Data().data(), out.Size());
  return message;
}

// Inclusive at both ends: InRange(3, 0, 3) is true.
bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A set-up message of exactly its size and type.
bool IsMessage(const uint8_t* data, size_t size, int32_t type, int expected) {
  // Set-up messages have fixed sizes, so a byte count other than `expected` fails even when the
  // header's length word agrees with it.
  return static_cast<int>(size) == expected && CheckMessageHeader(data, size) == type;
}

bool CheckClientFrame(const uint8_t* data, int length, bool nested);

// Walks the sub-messages of a frame whose header has been checked; each must pass `accept`
// (given its bytes and length) and the walk must end exactly at the end in `count` steps.
template <typename Accept>
bool WalkSubMessages(const uint8_t* data, int length, int count, Accept accept) {
  // Sub-messages begin right after the 24-byte frame header.
  int position = kFrameHeaderBytes;
  for (int i = 0; i < count; ++i) {
    // A whole 12-byte header must remain before its words are read, so that MessageWord stays
    // inside `length`.
    if (length - position < kMessageHeaderBytes) return false;
    const uint8_t* sub = data + position;
    const int32_t subLength = MessageWord(sub, 2);
    // A length below 12 would leave the walk stalled or moving backwards; one above what remains
    // would run past the frame.
    if (MessageWord(sub, 0) != 0 || subLength < kMessageHeaderBytes || subLength > length - position) return false;
    if (!accept(sub, subLength)) return false;
    position += subLength;
  }
  // Example: a 24-byte header and two 16-byte commands give length 56, and after two steps the
  // position is 56, so the walk passes; bytes beyond the counted sub-messages make it fail.
  return position == length;
}

// The frame header: type 1, the length the bytes given, an origin from `origin` to
// `lastOrigin`, a frame not below 0.
bool CheckFrameHeader(const uint8_t* data, size_t size, int32_t origin, int capacity, CNetFrameHeader& header,
                      int32_t lastOrigin) {
  // The size must fit the buffer of its origin: 2048 bytes for a client frame, 8216 for a host
  // frame.
  if (size < static_cast<size_t>(kFrameHeaderBytes) || size > static_cast<size_t>(capacity)) return false;
  if (MessageWord(data, 0) != 0 || MessageWord(data, 1) != MSG_COMPOUND) return false;
  header = ReadFrameHeader(data);
  // Every sub-message takes at least 12 bytes, which bounds the count: a 60-byte frame can count
  // at most (60 - 24) / 12 = 3.
  return header.length == static_cast<int32_t>(size) && header.origin >= origin && header.origin <= lastOrigin &&
         header.frame >= 0 && header.count >= 0 &&
         header.count <= (header.length - kFrameHeaderBytes) / kMessageHeaderBytes;
}

bool CheckFrameHeader(const uint8_t* data, size_t size, int32_t origin, int capacity, CNetFrameHeader& header) {
  // This form accepts exactly one origin value, `origin` itself.
  return CheckFrameHeader(data, size, origin, capacity, header, origin);
}

// A client frame: as its sender sent it (origin 0), or nested in a host frame, where the
// origin may name the sender's army (and mark the host's own frame).
bool CheckClientFrame(const uint8_t* data, int length, bool nested) {
  CNetFrameHeader header;
  // A nested frame may carry origins 0 to NestedOriginOfArmy(7, true) = 16; a frame as its sender
  // sent it must have origin 0.
  const int32_t lastOrigin = nested ? NestedOriginOfArmy(kNestedArmies - 1, true) : kFrameOriginClient;
  if (!CheckFrameHeader(data, static_cast<size_t>(length), kFrameOriginClient, kClientFrameBytes, header, lastOrigin))
    return false;
  return WalkSubMessages(data, header.length, header.count, [](const uint8_t* sub, int32_t subLength) {
    // CommandLength answers 0 for set-up and frame types, so a client frame holds only commands,
    // each of exactly its table length, and never a nested frame.
    const int expected = CommandLength(MessageWord(sub, 1));
    return expected != 0 && subLength == expected;
  });
}

}  // namespace

const char* NetMessageName(int32_t type) {
  // Null lets callers tell a type outside the table.
  return InRange(type, 0, kNetMessageTypes - 1) ? kTypes[type].name : nullptr;
}

std::string NetMessageLine(const char* prefix, int32_t type) {
  const char* name = NetMessageName(type);
  // For an unknown type the line is the prefix alone.
  return std::string(prefix) + (name ? name : "");
}

int CommandLength(int32_t type) { return InRange(type, 0, kNetMessageTypes - 1) ? kTypes[type].commandLength : 0; }

void SetMessageWord(uint8_t* message, int n, int32_t value) {
  // Stored at byte offset 4n, the counterpart of MessageWord's little-endian read.
  bytes::StoreU32(message + 4 * n, static_cast<uint32_t>(value));
}

int32_t CheckMessageHeader(const uint8_t* data, size_t size) {
  // A null buffer, or one shorter than a header, is rejected before any word is read.
  if (!data || size < static_cast<size_t>(kMessageHeaderBytes)) return -1;
  // The length word must equal the bytes received, so a truncated or padded message fails.
  if (MessageWord(data, 0) != 0 || MessageWord(data, 2) != static_cast<int32_t>(size)) return -1;
  const int32_t type = MessageWord(data, 1);
  // A negative type also maps to -1, so callers can treat -1 alone as failure.
  return type < 0 ? -1 : type;
}

void WriteEmptyFrameHeader(uint8_t* buffer, int32_t frame, int32_t origin) {
  // Words 0-5 are zero, type 1, length 24, frame, origin and count 0; MakeFrameMessage patches the
  // length and count after appending.
  const int32_t words[6] = {0, MSG_COMPOUND, kFrameHeaderBytes, frame, origin, 0};
  for (int i = 0; i < 6; ++i) SetMessageWord(buffer, i, words[i]);
}

// Reads words 2-5 unchecked; the caller passes at least 24 bytes, such as a frame that
// CheckFrameMessage accepted.
CNetFrameHeader ReadFrameHeader(const uint8_t* frame) {
  CNetFrameHeader header;
  header.length = MessageWord(frame, 2);
  header.frame = MessageWord(frame, 3);
  header.origin = MessageWord(frame, 4);
  header.count = MessageWord(frame, 5);
  return header;
}

bool CheckFrameMessage(const uint8_t* data, size_t size, int32_t origin) {
  if (!data) return false;
  // The size is tested against the 2048-byte buffer before it is narrowed to int.
  if (origin == kFrameOriginClient)
    return size <= static_cast<size_t>(kClientFrameBytes) && CheckClientFrame(data, static_cast<int>(size), false);
  CNetFrameHeader header;
  // Any origin other than 0 or -1 is refused here.
  if (origin != kFrameOriginHost || !CheckFrameHeader(data, size, kFrameOriginHost, kHostFrameBytes, header))
    return false;
  // At most one nested client frame for each client slot.
  if (header.count > kMaxClients) return false;
  return WalkSubMessages(data, header.length, header.count,
                         [](const uint8_t* sub, int32_t subLength) { return CheckClientFrame(sub, subLength, true); });
}

// Follows length words without checking them, so it expects a frame that CheckFrameMessage has
// already accepted.
bool FrameHasCommands(const uint8_t* frame) {
  const CNetFrameHeader header = ReadFrameHeader(frame);
  // Every sub-message of a client frame is a command, so a count above zero is enough.
  if (header.origin != kFrameOriginHost) return header.count > 0;
  int position = kFrameHeaderBytes;
  for (int i = 0; i < header.count; ++i) {
    // Word 5 of a nested frame is its own count; a host frame holding only empty client frames
    // carries no command.
    if (MessageWord(frame + position, 5) > 0) return true;
    position += MessageWord(frame + position, 2);
  }
  return false;
}

void SpoilSentClientFrame(std::vector<uint8_t>& bytes, int cutFrame, int bogusFrame) {
  // Only a well-formed client frame is altered; every other buffer goes out as it is.
  if (!CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginClient)) return;
  const int frame = MessageWord(bytes.data(), 3);
  if (frame == bogusFrame) {
    const int count = MessageWord(bytes.data(), 5);
    // Steps through the commands by their length words, which the check above has just confirmed.
    for (int i = 0, at = kFrameHeaderBytes; i < count; ++i, at += MessageWord(bytes.data() + at, 2))
      if (MessageWord(bytes.data() + at, 1) == MSG_VALIDATE_FRAME)
        SetMessageWord(bytes.data() + at, 3, MessageWord(bytes.data() + at, 3) ^ 0x5a5a);
  }
  // Dropping eight bytes leaves the length word eight above the size, so the receiver's header
  // checks reject it.
  if (frame == cutFrame) bytes.resize(bytes.size() - 8);
}

void CRunFrameForger::Alter(std::vector<uint8_t>& bytes) {
  // A buffer is tried first as the machine's own client frame, then as a host frame; anything else
  // passes unaltered.
  const bool own = CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginClient);
  const bool run = !own && CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginHost);
  if (!own && !run) return;
  const int frame = MessageWord(bytes.data(), 3);
  // Its own frames go out in order, once each: one stamped no later than those sent is a resend.
  const bool resent = own && frame <= sentUpTo_;
  if (own) sentUpTo_ = std::max(sentUpTo_, frame);
  // Each replacement advances forged_, so successive replacements cycle through the turn that
  // Forgery numbers.
  if (frame >= fromFrame_ && (resent || run)) bytes = Forgery(frame, forged_++);
}

std::vector<uint8_t> CRunFrameForger::Forgery(int frame, int k) {
  // With four armies the turn has 9 steps. k = 0 and k = 2-4 give the host's own origins of armies
  // 0-3 (9-12). k = 1 gives origin 0, with a spell and the counter. k = 5-8 give the plain origins
  // of armies 0-3 (1-4).
  constexpr int kArmies = kMaxClients, kTurn = 2 * kArmies + 1;
  auto bytes = [](const CommandMessage& c) { return NetBytes(c.bytes, c.bytes + c.length); };
  // MakeCounterMessage(1) writes a counter word of 0.
  const NetBytes clockEnds = bytes(MakeCounterMessage(1));
  k %= kTurn;
  // The departed host is army 0 where its machine seated its players first: that one leads.
  NetBytes part;
  if (k == 0 || (k >= 2 && k <= kArmies))
    part = MakeFrameMessage(frame, NestedOriginOfArmy(k == 0 ? 0 : k - 1, true), {clockEnds});
  else if (k == 1)
    part = MakeFrameMessage(frame, 0, {bytes(MakeCastSpellCommand(7, 96, 96, 0, 0, -1)), clockEnds});
  else
    part = MakeFrameMessage(frame, NestedOriginOfArmy(k - kArmies - 1),
                            {bytes(MakeCastSpellCommand(7, 96, 96, 0, k - kArmies - 1, -1))});
  // Whichever part was chosen becomes the only sub-message of a host frame for that frame.
  return MakeFrameMessage(frame, kFrameOriginHost, {part});
}

void WriteResendRequest(uint8_t out[kResendRequestBytes], int32_t frame) {
  // A bare header plus the frame wanted: 16 bytes in all.
  const int32_t words[4] = {0, MSG_RESEND_REQUEST, kResendRequestBytes, frame};
  for (int i = 0; i < 4; ++i) SetMessageWord(out, i, words[i]);
}

CommandMessage MakeValidateMessage(int32_t randomCheck, int32_t activeCreatures, int32_t activeEffects) {
  bytes::Writer out;
  WriteHeader(out, MSG_VALIDATE_FRAME, kValidateBytes);
  for (int32_t word : {randomCheck, activeCreatures, activeEffects}) out.I32(word);
  return Finish(out);
}

CommandMessage MakeCounterMessage(int32_t counter) {
  bytes::Writer out;
  WriteHeader(out, MSG_COUNTER, kCounterBytes);
  // Example: a counter of 5 writes 4; a counter of 0 or below writes -1.
  out.I32(counter > 0 ? counter - 1 : -1);
  return Finish(out);
}

CommandMessage MakeWordCommand(int32_t type, int32_t word) {
  bytes::Writer out;
  WriteHeader(out, type, kWordCommandBytes);
  out.I32(word);
  return Finish(out);
}

NetBytes MakeFrameMessage(int32_t frame, int32_t origin, const std::vector<NetBytes>& subs) {
  // The buffer begins as an empty 24-byte header, and the sub-messages are appended after it.
  NetBytes out(kFrameHeaderBytes);
  WriteEmptyFrameHeader(out.data(), frame, origin);
  for (const NetBytes& sub : subs) out.insert(out.end(), sub.begin(), sub.end());
  // Length and count are set after appending, so they match the final bytes: two 16-byte subs give
  // length 56 and count 2.
  SetMessageWord(out.data(), 2, static_cast<int32_t>(out.size()));
  SetMessageWord(out.data(), 5, static_cast<int32_t>(subs.size()));
  return out;
}

NetBytes MakeInitialiseMessage(const uint8_t* settings, const uint8_t* const slots[kMaxClients],
                               const uint8_t items[kMaxWizardSpells], const int32_t setup[kBattleSetupWords]) {
  bytes::Writer out;
  // The fields follow in the order of the kInit*At offsets, where ReadInitialise reads them back.
  WriteHeader(out, MSG_INITIALISE, kInitialiseBytes);
  out.Bytes(settings, kGameSettingsBytes);
  for (int i = 0; i < kMaxClients; ++i) out.Bytes(slots[i], kPlayerSlotBytes);
  out.Bytes(items, kMaxWizardSpells);
  for (int i = 0; i < kBattleSetupWords; ++i) out.I32(setup[i]);
  return out.Data();
}

NetBytes MakeGameSetupMessage(const uint8_t* settings) {
  bytes::Writer out;
  WriteHeader(out, MSG_INIT_GAME_SETUP, kGameSetupBytes);
  out.Bytes(settings, kGameSettingsBytes);
  return out.Data();
}

NetBytes MakeWizardSetupMessage(const uint8_t* slot, int32_t slotIndex) {
  bytes::Writer out;
  WriteHeader(out, MSG_INIT_WIZARD_SETUP, kWizardSetupBytes);
  out.Bytes(slot, kPlayerSlotBytes);
  out.I32(slotIndex);
  return out.Data();
}

NetBytes MakeWizardSpellsMessage(int32_t playerIndex, const uint8_t* spells, int count) {
  // The count is clamped to 0-21 before anything is copied.
  if (count < 0) count = 0;
  if (count > kMaxWizardSpells) count = kMaxWizardSpells;
  bytes::Writer out;
  WriteHeader(out, MSG_INIT_WIZARD_SPELLS, kWizardSpellsBytes);
  out.I32(playerIndex);
  // An empty list still goes out as count 1 with the lone kNoSpell byte, because ReadWizardSpells
  // accepts counts from 1 only; the list is zero-padded to 21 bytes.
  out.I32(count ? count : 1);
  uint8_t list[kMaxWizardSpells] = {};
  if (count)
    std::memcpy(list, spells, static_cast<size_t>(count));
  else
    list[0] = kNoSpell;
  out.Bytes(list, sizeof list);
  return out.Data();
}

NetBytes MakeSlotMessage(int32_t type, int32_t slotIndex) {
  bytes::Writer out;
  // 16 bytes: the header and the slot index.
  WriteHeader(out, type, 16);
  out.I32(slotIndex);
  return out.Data();
}

NetBytes MakeHandicapMessage(int32_t slotIndex, int32_t handicap) {
  bytes::Writer out;
  WriteHeader(out, MSG_INIT_SET_HANDICAP, 20);
  out.I32(slotIndex);
  out.I32(handicap);
  return out.Data();
}

NetBytes MakeLeaveOrder(LeaveReason reason) {
  bytes::Writer out;
  // Without a reason the order is the 12-byte header alone; with one it is 16 bytes, and
  // ReadLeaveReason tells the two apart by size.
  if (reason == LeaveReason::kUnsaid) {
    WriteHeader(out, MSG_LEAVE_CHANNEL, kMessageHeaderBytes);
  } else {
    WriteHeader(out, MSG_LEAVE_CHANNEL, kMessageHeaderBytes + 4);
    out.I32(static_cast<int32_t>(reason));
  }
  return out.Data();
}

bool ReadInitialise(const uint8_t* data, size_t size, const CNetSetupRecords& records, InitialiseView& out) {
  if (!IsMessage(data, size, MSG_INITIALISE, kInitialiseBytes)) return false;
  InitialiseView view;
  view.settings = data + kInitSettingsAt;
  // Each record is checked in turn; `out` is written only once every check has passed.
  if (!records.CheckGameSettings(view.settings)) return false;
  for (int i = 0; i < kMaxClients; ++i) {
    view.slots[i] = data + kInitSlotsAt + i * kPlayerSlotBytes;
    if (!records.CheckPlayerSlot(view.slots[i])) return false;
  }
  view.items = data + kInitItemsAt;
  for (int i = 0; i < kBattleSetupWords; ++i)
    view.setup[i] = static_cast<int32_t>(bytes::LoadU32(data + kInitSetupAt + 4 * i));
  const int32_t clients = view.setup[kSetupClientCount];
  // The client count must be 1-4, and the receiver's own index must be below it.
  if (!InRange(clients, 1, kMaxClients) || !InRange(view.setup[kSetupOwnIndex], 0, clients - 1)) return false;
  const int32_t delayWord = static_cast<int32_t>(bytes::LoadU32(data + kInitDelayAt));
  // The word holds the delay plus one: 0 gives messageDelay -1 (none carried), 4 gives 3, and
  // anything above 11 is rejected.
  if (!InRange(delayWord, 0, kMaxMessageDelay + 1)) return false;
  view.messageDelay = delayWord - 1;
  out = view;
  return true;
}

bool ReadGameSetup(const uint8_t* data, size_t size, const CNetSetupRecords& records, const uint8_t*& settings) {
  // The settings record starts right after the 12-byte header.
  if (!IsMessage(data, size, MSG_INIT_GAME_SETUP, kGameSetupBytes) || !records.CheckGameSettings(data + 12))
    return false;
  settings = data + 12;
  return true;
}

bool ReadWizardSetup(const uint8_t* data, size_t size, const CNetSetupRecords& records, const uint8_t*& slot,
                     int32_t& slotIndex) {
  if (!IsMessage(data, size, MSG_INIT_WIZARD_SETUP, kWizardSetupBytes)) return false;
  // The slot index is the word that follows the slot record.
  const int32_t index = static_cast<int32_t>(bytes::LoadU32(data + 12 + kPlayerSlotBytes));
  if (!InRange(index, 0, kMaxClients - 1) || !records.CheckPlayerSlot(data + 12)) return false;
  slot = data + 12;
  slotIndex = index;
  return true;
}

bool ReadWizardSpells(const uint8_t* data, size_t size, WizardSpells& out) {
  if (!IsMessage(data, size, MSG_INIT_WIZARD_SPELLS, kWizardSpellsBytes)) return false;
  WizardSpells spells;
  spells.playerIndex = MessageWord(data, 3);
  const int32_t count = MessageWord(data, 4);
  if (!InRange(spells.playerIndex, 0, kMaxClients - 1) || !InRange(count, 1, kMaxWizardSpells)) return false;
  const uint8_t* list = data + 20;
  // The lone kNoSpell byte leaves count at 0.
  if (count == 1 && list[0] == kNoSpell) {
    out = spells;  // a wizard without spells
    return true;
  }
  for (int i = 0; i < count; ++i) {
    // A spell number at or above kSpellCount rejects the whole message and leaves `out` untouched.
    if (list[i] >= kSpellCount) return false;
    spells.spells[i] = list[i];
  }
  spells.count = count;
  out = spells;
  return true;
}

LeaveReason ReadLeaveReason(const uint8_t* data, size_t size) {
  // A leave order of any other size, or any other type, reads as unsaid.
  if (CheckMessageHeader(data, size) != MSG_LEAVE_CHANNEL || size != kMessageHeaderBytes + 4)
    return LeaveReason::kUnsaid;
  const int32_t reason = MessageWord(data, 3);
  const bool known =
      InRange(reason, static_cast<int32_t>(LeaveReason::kNameTaken), static_cast<int32_t>(LeaveReason::kBattleBegun));
  return known ? static_cast<LeaveReason>(reason) : LeaveReason::kUnsaid;
}

bool ReadSlotMessage(const uint8_t* data, size_t size, int32_t& slotIndex) {
  const int32_t type = CheckMessageHeader(data, size);
  const bool slotType = type == MSG_INIT_REQUEST_COLOUR || type == MSG_INIT_REQUEST_PORTRAIT ||
                        type == MSG_INIT_JOIN_READY || type == MSG_INIT_SET_SLOT;
  // Four types share this 16-byte form; a slot index outside 0-3 rejects it.
  if (!slotType || size != 16 || !InRange(MessageWord(data, 3), 0, kMaxClients - 1)) return false;
  slotIndex = MessageWord(data, 3);
  return true;
}

bool ReadHandicapMessage(const uint8_t* data, size_t size, int32_t& slotIndex, int32_t& handicap) {
  if (!IsMessage(data, size, MSG_INIT_SET_HANDICAP, 20) || !InRange(MessageWord(data, 3), 0, kMaxClients - 1))
    return false;
  slotIndex = MessageWord(data, 3);
  handicap = MessageWord(data, 4);
  return true;
}

bool ReadResendRequest(const uint8_t* data, size_t size, int32_t& frame) {
  if (!IsMessage(data, size, MSG_RESEND_REQUEST, kResendRequestBytes)) return false;
  frame = MessageWord(data, 3);
  return true;
}
