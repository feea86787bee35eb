// The battle message formats: sizes and offsets, writers and readers, and the whole-frame
// check that every received frame passes before it is stored or run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "NetProtocolSupport.h"
#include "core/Bytes.h"
#include "net/NetHooks.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"

namespace {

using net_test::Bytes;
using net_test::ToBytes;

// Wraps the given sub-messages in a frame message with a 24-byte header that holds the frame
// number, origin and count.
Bytes Frame(int frame, int origin, const std::vector<Bytes>& subs) { return MakeFrameMessage(frame, origin, subs); }
Bytes Walk(int creature) { return net_test::WalkCommand(creature); }
// A queued walk carries three cell words and is 29 bytes, one more than a plain walk.
Bytes QueuedWalk(int creature) { return ToBytes(MakeCellCommand(MSG_Q_CREATURE_WALK, creature, 4, 5, 6)); }

// Builds a player slot record: a name of up to 30 characters, always terminated within the first
// 31 bytes, then three words at offsets 31, 35 and 39 set to all ones.
Bytes Slot(const char* name) {
  Bytes slot(kPlayerSlotBytes, 0);
  std::snprintf(reinterpret_cast<char*>(slot.data()), 31, "%s", name);
  // The word at offset 39 is the one the initialise reader treats as the colour.
  for (int offset : {31, 35, 39}) bytes::StoreU32(slot.data() + offset, static_cast<uint32_t>(-1));
  return slot;
}

TEST(NetMessages, SizesAndOffsetsAreTheWireFormat) {
  const Bytes settings(kGameSettingsBytes, 0);
  const Bytes slots[4] = {Slot("Ann"), Slot("Bo"), Slot("No Player"), Slot("No Player")};
  const uint8_t* slotPointers[4] = {slots[0].data(), slots[1].data(), slots[2].data(), slots[3].data()};
  const uint8_t items[21] = {3, 7};
  const int32_t setup[6] = {2, 1234, 77, 3, 2, 1};
  Bytes init = MakeInitialiseMessage(settings.data(), slotPointers, items, setup);
  // 324 bytes before the slots, 4 x 316 of slots, 21 item bytes and 6 setup words: 324 + 1264 + 21
  // + 24 = 1633.
  ASSERT_EQ(init.size(), 1633u);
  // Word 2, at byte 8, is the message length.
  EXPECT_EQ(MessageWord(init.data(), 2), 1633);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(init.data() + 324 + 316 * i, slots[i].data(), 316), 0);
  EXPECT_EQ(init[1588], 3);
  // The setup words start at 1609, so setup[2] lies at 1609 + 8 = 1617 and setup[5] at 1609 + 20 =
  // 1629.
  EXPECT_EQ(bytes::LoadU32(init.data() + 1617), 77u);
  EXPECT_EQ(bytes::LoadU32(init.data() + 1629), 1u);

  CNetSetupRecords records;
  InitialiseView view;
  ASSERT_TRUE(ReadInitialise(init.data(), init.size(), records, view));
  // The view points into the received bytes rather than a copy, so slot 2 is at 324 + 2 x 316 =
  // 956.
  EXPECT_EQ(view.slots[2], init.data() + 956);
  EXPECT_EQ(view.setup[0], 2);
  EXPECT_EQ(view.setup[5], 1);

  EXPECT_EQ(MakeValidateMessage(1, 2, 3).length, 24);
  EXPECT_EQ(MakeCounterMessage(0).length, 16);
  // Word 3 is the counter minus one, floored at -1, so 0 and -9 both give -1 and 60 gives 59.
  EXPECT_EQ(MakeCounterMessage(0).Word(3), -1);  // the counter less one, never below -1
  EXPECT_EQ(MakeCounterMessage(-9).Word(3), -1);
  EXPECT_EQ(MakeCounterMessage(60).Word(3), 59);
  EXPECT_EQ(MakeWordCommand(MSG_PAUSE, 3).length, 16);
  EXPECT_EQ(MakeGameSetupMessage(settings.data()).size(), 324u);
  // The wizard setup message is a 316-byte slot record plus 16 bytes.
  EXPECT_EQ(MakeWizardSetupMessage(slots[0].data(), 2).size(), 332u);
  EXPECT_EQ(MakeSlotMessage(MSG_INIT_JOIN_READY, 1).size(), 16u);
  EXPECT_EQ(MakeHandicapMessage(1, 20).size(), 20u);
  EXPECT_EQ(MakeLeaveOrder().size(), 12u);
}

// A leave order says why in one word after its header, which a reader that knows no reason (an
// older build's: it looks at the type alone) passes over; an order of the bare header, a word
// of no known reason, or bytes of another length say nothing of why.
TEST(NetMessages, ALeaveOrderCarriesItsReasonWhereTheTypeAloneStillTells) {
  for (const LeaveReason reason :
       {LeaveReason::kUnsaid, LeaveReason::kNameTaken, LeaveReason::kNoPlace, LeaveReason::kBattleBegun}) {
    const NetBytes order = MakeLeaveOrder(reason);
    // Whatever the reason, the message type is still the leave type, so a reader that checks only
    // the type still sees a leave order.
    EXPECT_EQ(CheckMessageHeader(order.data(), order.size()), MSG_LEAVE_CHANNEL);
    EXPECT_EQ(ReadLeaveReason(order.data(), order.size()), reason);
  }
  NetBytes strange = MakeLeaveOrder(LeaveReason::kNoPlace);
  // Word 3 is the reason word; 77 is no known reason, so it reads back as unsaid.
  SetMessageWord(strange.data(), 3, 77);
  EXPECT_EQ(ReadLeaveReason(strange.data(), strange.size()), LeaveReason::kUnsaid);
  NetBytes longer = MakeLeaveOrder(LeaveReason::kNoPlace);
  longer.resize(20);
  // The length word is raised to match the 20 bytes, so the header check still passes, but the
  // reason is read only from an order of the expected length.
  SetMessageWord(longer.data(), 2, 20);
  EXPECT_EQ(CheckMessageHeader(longer.data(), longer.size()), MSG_LEAVE_CHANNEL);
  EXPECT_EQ(ReadLeaveReason(longer.data(), longer.size()), LeaveReason::kUnsaid);
  // A message of another type gives no reason, even if it has a word in the reason's place.
  const NetBytes slot = MakeSlotMessage(MSG_INIT_SET_SLOT, 2);
  EXPECT_EQ(ReadLeaveReason(slot.data(), slot.size()), LeaveReason::kUnsaid);
}

TEST(NetMessages, EmptyAndFullFrames) {
  Bytes empty = Frame(5, kFrameOriginClient, {});
  // An empty frame is the 24-byte header alone, and it passes the check with no commands.
  EXPECT_EQ(empty.size(), 24u);
  EXPECT_TRUE(CheckFrameMessage(empty.data(), empty.size(), kFrameOriginClient));
  EXPECT_FALSE(FrameHasCommands(empty.data()));

  // Four full client buffers make a host frame of exactly 8216 bytes.
  std::vector<Bytes> clients;
  for (int c = 0; c < 4; ++c) {
    // 24 + 68 x 28 + 6 x 20 = 2048.
    std::vector<Bytes> commands(68, Walk(c));
    // Attack commands are 20 bytes each.
    for (int i = 0; i < 6; ++i) commands.push_back(ToBytes(MakeCreatureCommand(MSG_CREATURE_ATTACK, 1, 2)));
    clients.push_back(Frame(5, kFrameOriginClient, commands));
    ASSERT_EQ(clients.back().size(), 2048u);
  }
  Bytes host = Frame(5, kFrameOriginHost, clients);
  // A host frame holds one client frame per player: 24 + 4 x 2048 = 8216.
  EXPECT_EQ(host.size(), 8216u);
  EXPECT_TRUE(CheckFrameMessage(host.data(), host.size(), kFrameOriginHost));
  EXPECT_TRUE(FrameHasCommands(host.data()));
}

TEST(NetMessages, QueuedWalkMovesTheReaderTo29Bytes) {
  Bytes frame = Frame(1, kFrameOriginClient, {QueuedWalk(2), Walk(3)});
  ASSERT_TRUE(CheckFrameMessage(frame.data(), frame.size(), kFrameOriginClient));
  EXPECT_EQ(QueuedWalk(2).size(), 29u);
  // The walk after it starts at an odd offset.
  EXPECT_EQ(MessageWord(frame.data() + 24 + 29, 1), MSG_CREATURE_WALK);
}

// Each case breaks one rule of the whole-frame check.
TEST(NetMessages, MalformedFramesAreRefusedWhole) {
  struct Case {
    const char* what;
    int origin;
    std::function<Bytes()> make;
  };
  // The good frame is 24 + 28 + 29 = 81 bytes, which the length-word cases below move to 200 and
  // 60.
  const Bytes good = Frame(3, kFrameOriginClient, {Walk(1), QueuedWalk(2)});
  // Copies the good frame and overwrites one 4-byte word at a byte offset, so each case breaks
  // only that field.
  auto patched = [&](int offset, int32_t value) {
    Bytes out = good;
    SetMessageWord(out.data() + offset, 0, value);
    return out;
  };
  // Header fields by offset: 0 must be zero, 4 the type, 8 the length, 12 the frame, 16 the origin
  // and 20 the sub-message count.
  const std::vector<Case> cases = {
      {"shorter than a header", kFrameOriginClient, [&] { return Bytes(good.begin(), good.begin() + 20); }},
      {"length word above the bytes", kFrameOriginClient, [&] { return patched(8, 200); }},
      {"length word below the bytes", kFrameOriginClient, [&] { return patched(8, 60); }},
      {"first word not 0", kFrameOriginClient, [&] { return patched(0, 5); }},
      {"not a frame", kFrameOriginClient, [&] { return patched(4, 2); }},
      {"negative frame", kFrameOriginClient, [&] { return patched(12, -1); }},
      {"host origin at the host", kFrameOriginClient, [&] { return patched(16, -1); }},
      {"count too high", kFrameOriginClient, [&] { return patched(20, 3); }},
      {"count too low", kFrameOriginClient, [&] { return patched(20, 1); }},
      {"negative count", kFrameOriginClient, [&] { return patched(20, -1); }},
      {"sub-message length 11", kFrameOriginClient, [&] { return patched(24 + 8, 11); }},
      {"sub-message past the end", kFrameOriginClient, [&] { return patched(24 + 8, 1000); }},
      {"queued walk of 28 bytes", kFrameOriginClient, [&] { return patched(24 + 28 + 8, 28); }},
      {"sub-message first word", kFrameOriginClient, [&] { return patched(24, 1); }},
      {"set-up message in a frame", kFrameOriginClient,
       [&] { return Frame(3, kFrameOriginClient, {MakeSlotMessage(MSG_INIT_JOIN_READY, 0)}); }},
      {"nested frame in a client frame", kFrameOriginClient,
       [&] { return Frame(3, kFrameOriginClient, {Frame(3, kFrameOriginClient, {})}); }},
      {"command in a host frame", kFrameOriginHost, [&] { return Frame(3, kFrameOriginHost, {Walk(1)}); }},
      {"host frame in a host frame", kFrameOriginHost,
       [&] { return Frame(3, kFrameOriginHost, {Frame(3, kFrameOriginHost, {})}); }},
      {"five clients", kFrameOriginHost,
       [&] { return Frame(3, kFrameOriginHost, std::vector<Bytes>(5, Frame(3, kFrameOriginClient, {}))); }},
      {"client frame above 2048 bytes", kFrameOriginClient,
       [&] { return Frame(3, kFrameOriginClient, std::vector<Bytes>(80, Walk(1))); }},
  };
  // The unbroken frame must pass first, so each refusal below comes from its one changed field.
  EXPECT_TRUE(CheckFrameMessage(good.data(), good.size(), kFrameOriginClient));
  for (const Case& c : cases) {
    Bytes bad = c.make();
    // The check is all or nothing: one bad field refuses the whole frame.
    EXPECT_FALSE(CheckFrameMessage(bad.data(), bad.size(), c.origin)) << c.what;
  }
}

TEST(NetMessages, SetUpReadersCheckEveryValue) {
  CNetSetupRecords records;
  WizardSpells spells;
  const uint8_t list[3] = {0, 50, 103};
  Bytes message = MakeWizardSpellsMessage(2, list, 3);
  // 20 bytes of header and words, then 21 spell bytes starting at byte 20.
  ASSERT_EQ(message.size(), 41u);
  ASSERT_TRUE(ReadWizardSpells(message.data(), message.size(), spells));
  EXPECT_EQ(spells.count, 3);
  EXPECT_EQ(spells.spells[2], 103);
  Bytes none = MakeWizardSpellsMessage(1, nullptr, 0);
  ASSERT_TRUE(ReadWizardSpells(none.data(), none.size(), spells));
  // An empty list goes out as a single 255 and reads back as count 0.
  EXPECT_EQ(spells.count, 0);  // the lone 255 is no spell
  EXPECT_EQ(none[20], 255);

  struct Broken {
    const char* what;
    Bytes bytes;
  };
  // Takes its bytes by value, so each broken case is a separate copy of the good message.
  auto withWord = [](Bytes bytes, int word, int32_t value) {
    SetMessageWord(bytes.data(), word, value);
    return bytes;
  };
  auto withByte = [](Bytes bytes, int at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const Bytes settings(kGameSettingsBytes, 0);
  // The player must be 0..3, the count 1..21, and each spell 0..103. A 255 among real spells and a
  // message one byte short are refused too.
  const std::vector<Broken> spellCases = {
      {"player 4", withWord(message, 3, 4)},
      {"player -1", withWord(message, 3, -1)},
      {"no count", withWord(message, 4, 0)},
      {"22 spells", withWord(message, 4, 22)},
      {"spell 104", withByte(message, 21, 104)},
      {"255 among others", withByte(message, 21, 255)},
      {"short", Bytes(message.begin(), message.end() - 1)},
  };
  for (const Broken& b : spellCases) EXPECT_FALSE(ReadWizardSpells(b.bytes.data(), b.bytes.size(), spells)) << b.what;

  int32_t slot = 0, value = 0;
  Bytes ready = MakeSlotMessage(MSG_INIT_JOIN_READY, 3);
  EXPECT_TRUE(ReadSlotMessage(ready.data(), ready.size(), slot));
  EXPECT_EQ(slot, 3);
  // Slot numbers run 0..3, so 4 in word 3 is refused.
  ready = withWord(ready, 3, 4);
  EXPECT_FALSE(ReadSlotMessage(ready.data(), ready.size(), slot));
  Bytes handicap = MakeHandicapMessage(-1, 10);
  EXPECT_FALSE(ReadHandicapMessage(handicap.data(), handicap.size(), slot, value));

  const uint8_t* record = nullptr;
  Bytes gameSetup = MakeGameSetupMessage(settings.data());
  EXPECT_TRUE(ReadGameSetup(gameSetup.data(), gameSetup.size(), records, record));
  // The temporary from withWord lives until the end of the statement, so its data pointer stays
  // valid for the call.
  EXPECT_FALSE(ReadGameSetup(withWord(gameSetup, 3 + 3, 22).data(), gameSetup.size(), records, record))
      << "22 magic items";
  EXPECT_FALSE(ReadGameSetup(withWord(gameSetup, 3, -1).data(), gameSetup.size(), records, record))
      << "negative region";

  Bytes slotRecord = Slot("Ann");
  Bytes wizard = MakeWizardSetupMessage(slotRecord.data(), 1);
  EXPECT_TRUE(ReadWizardSetup(wizard.data(), wizard.size(), records, record, slot));
  // Word 82 is byte 328, the last word of the 332-byte message, which holds the slot number.
  EXPECT_FALSE(ReadWizardSetup(withWord(wizard, 82, 4).data(), wizard.size(), records, record, slot)) << "slot 4";
  Bytes unterminated = wizard;
  // Fills all 31 name bytes after the 12-byte header, leaving the name without its terminating
  // zero.
  std::memset(unterminated.data() + 12, 'A', 31);
  EXPECT_FALSE(ReadWizardSetup(unterminated.data(), unterminated.size(), records, record, slot));
}

TEST(NetMessages, InitialiseChecksPlayersAndOwnIndex) {
  CNetSetupRecords records;
  const Bytes settings(kGameSettingsBytes, 0), slot = Slot("Ann");
  const uint8_t* slots[4] = {slot.data(), slot.data(), slot.data(), slot.data()};
  const uint8_t items[21] = {};
  struct Case {
    int32_t clients, own;
    bool ok;
  };
  // The client count must be 1..4, and the own index 0 up to one less than the count.
  for (const Case& c : {Case{1, 0, true}, Case{4, 3, true}, Case{0, 0, false}, Case{5, 0, false}, Case{2, 2, false},
                        Case{2, -1, false}}) {
    const int32_t setup[6] = {1, 0, 0, 0, c.clients, c.own};
    Bytes init = MakeInitialiseMessage(settings.data(), slots, items, setup);
    InitialiseView view;
    EXPECT_EQ(ReadInitialise(init.data(), init.size(), records, view), c.ok) << c.clients << " " << c.own;
  }
  const int32_t setup[6] = {1, 0, 0, 0, 1, 0};
  Bytes init = MakeInitialiseMessage(settings.data(), slots, items, setup);
  InitialiseView view;
  init.push_back(0);
  // The reader wants exactly 1633 bytes, so one extra byte is refused.
  EXPECT_FALSE(ReadInitialise(init.data(), init.size(), records, view)) << "1634 bytes";
  init.pop_back();
  // Byte 324 + 316 + 39 is the colour word of slot 1, and 8 is refused.
  bytes::StoreU32(init.data() + 324 + 316 + 39, 8);  // colour 8 in slot 1
  EXPECT_FALSE(ReadInitialise(init.data(), init.size(), records, view));
}

TEST(NetMessageQueue, RingPushDropAndFind) {
  CNetMessageQueue queue;
  // A 20-byte buffer cannot hold even the 24-byte empty frame, so creation fails.
  ASSERT_FALSE(queue.Create(20, 3));
  ASSERT_TRUE(queue.Create(64, 3));
  EXPECT_EQ(queue.Oldest(), nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    CNetMessageQueue::Entry* entry = queue.Push();
    ASSERT_NE(entry, nullptr);
    entry->frame = frame;
  }
  // Push on a full ring returns null and leaves the entries as they were.
  EXPECT_EQ(queue.Push(), nullptr);  // full: nothing moves
  EXPECT_EQ(queue.Oldest()->frame, 0);
  EXPECT_EQ(queue.Newest()->frame, 2);
  queue.DropOldest();
  CNetMessageQueue::Entry* wrapped = queue.Push();
  // Reset gives the reused slot an empty frame, so it no longer matches frame 0 or frame 2.
  wrapped->Reset();
  // After dropping the oldest, the next push reuses slot 0.
  EXPECT_EQ(wrapped, &queue.entries[0]);
  // Frame 0 was dropped and its slot reset, so only frame 2 is still found.
  EXPECT_EQ(queue.FindFrame(2), &queue.entries[2]);
  EXPECT_EQ(queue.FindFrame(0), nullptr);

  // Appending counts and refuses what does not fit.
  const Bytes walk = Walk(1);
  EXPECT_TRUE(wrapped->Append(walk.data(), 28));
  EXPECT_EQ(MessageWord(wrapped->buffer, 5), 1);
  // After one 28-byte walk, the count word is 1 and the length word is 24 + 28 = 52.
  EXPECT_EQ(MessageWord(wrapped->buffer, 2), 52);
  // A second walk would need 80 bytes in a 64-byte buffer, so it is refused and nothing changes.
  EXPECT_FALSE(wrapped->Append(walk.data(), 28));
  EXPECT_EQ(wrapped->used, 52);
}

// The forging survivor of the network roads: its first sends go out as they are; a resend from
// the frame given on, or a frame as it ran it, becomes a well-formed run frame of the same frame
// whose one part is another forgery each time.
TEST(NetMessages, AForgerForgesOnlyWhatItResendsOrRan) {
  // Only frames from 5 on can be altered; earlier ones pass through unchanged.
  CRunFrameForger forger(5);
  struct Case {
    const char* what;
    Bytes sent;
    bool forged;
  };
  // A host frame 6 holding one nested frame, whose origin comes from NestedOriginOfArmy(0, true).
  const Bytes run = MakeFrameMessage(6, kFrameOriginHost, {MakeFrameMessage(6, NestedOriginOfArmy(0, true), {})});
  // Order matters: the forger remembers the frames it has already seen, so the second
  // ClientFrame(6) counts as a resend and the first does not.
  const std::vector<Case> cases = {
      {"a first send before the frame", net_test::ClientFrame(4), false},
      {"a first send", net_test::ClientFrame(6), false},
      {"a resend before the frame", net_test::ClientFrame(4), false},
      {"a resend", net_test::ClientFrame(6), true},
      {"a frame as it ran it", run, true},
      {"the next first send", net_test::ClientFrame(7), false},
      {"another message", Bytes(16, 0), false},
  };
  std::vector<Bytes> forgeries;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.sent;
    // Alter rewrites the bytes in place, or leaves them untouched when the message is not to be
    // forged.
    forger.Alter(bytes);
    if (!c.forged) {
      EXPECT_EQ(bytes, c.sent);
      continue;
    }
    EXPECT_TRUE(CheckFrameMessage(bytes.data(), bytes.size(), kFrameOriginHost));
    EXPECT_EQ(MessageWord(bytes.data(), 3), 6);
    // A forgery keeps the sent frame number (word 3) and holds exactly one part (word 5).
    EXPECT_EQ(MessageWord(bytes.data(), 5), 1);
    forgeries.push_back(bytes);
  }
  ASSERT_EQ(forgeries.size(), 2u);
  // Two forgeries of the same frame differ, since each is built anew.
  EXPECT_NE(forgeries[0], forgeries[1]);
  // The static forgeries for frame 3, numbered 0 to 8, each pass the host-frame check.
  for (int k = 0; k < 9; ++k)
    EXPECT_TRUE(CheckFrameMessage(CRunFrameForger::Forgery(3, k).data(), CRunFrameForger::Forgery(3, k).size(),
                                  kFrameOriginHost))
        << k;
}

}  // namespace
