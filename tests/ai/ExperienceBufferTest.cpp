// The experience buffer and file: entries taken, completed, cleared and flushed; indexes that
// outlived their entry reach nothing; a flush that fails leaves the file and the entries as
// they were; the file is cut to its newest 2500 records.
#include <gtest/gtest.h>

#include "BrainFixtures.h"
#include "ai/AIExperienceStore.h"

namespace {

using namespace brain_test;

using ExperienceBuffer = StoreTest;

// Takes and completes an entry.
int Completed(int32_t key, std::vector<int32_t> inputs, int32_t outcome) {
  // Returns the index so that a test can try it again after its entry has moved on.
  const int index = g_brain.AddExperience(key, inputs);
  g_brain.CompleteExperience(index, outcome);
  return index;
}

TEST_F(ExperienceBuffer, CompleteEntriesGoToTheFileInIndexOrder) {
  float chances[4];
  // Evaluating key 9 gives it a node of four classes, and the class count of key 9's record then
  // follows that node.
  g_brain.Evaluate(9, {5}, 4, chances);  // key 9's node has four classes
  const int first = g_brain.AddExperience(3, {1, 2});
  Completed(9, {7}, 3);
  const int third = g_brain.AddExperience(3, {4, 5});
  // Entry 0 completes after entry 1, yet the file lists it first: records go out in entry order,
  // not in the order they were completed.
  g_brain.CompleteExperience(first, 2);
  // Clearing frees the third entry, so it never reaches the file.
  g_brain.ClearExperience(third);
  // Nothing is on the disk yet.
  EXPECT_FALSE(platform::FileExists(kExperienceFileName));
  ASSERT_EQ(g_brain.FlushExperience(), 0);
  const std::vector<ExperienceRecord> records = FileRecords(kExperienceFileName);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].key, 3);
  EXPECT_EQ(records[0].inputs, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(records[0].classCount, 3);  // a key without a node: the three outcomes
  EXPECT_EQ(records[0].outcome, 2);
  EXPECT_EQ(records[1].key, 9);
  EXPECT_EQ(records[1].classCount, 4);
  EXPECT_EQ(records[1].outcome, 3);
  // Each record takes 16 bytes plus 4 per input, and the two records hold three inputs: 32 + 12 =
  // 44.
  EXPECT_EQ(FileBytes(kExperienceFileName).size(), 2 * 16 + 3 * 4u);
  // After the flush no entry is in use.
  for (int slot = 0; slot < kExperienceEntries; ++slot) EXPECT_EQ(g_brain.Entry(slot).state, kExperienceFree);
  // A later flush appends.
  Completed(5, {}, 0);
  // The second flush adds to the existing file instead of replacing it, giving 2 + 1 records.
  ASSERT_EQ(g_brain.FlushExperience(), 0);
  EXPECT_EQ(FileRecords(kExperienceFileName).size(), 3u);
}

TEST_F(ExperienceBuffer, NothingCompleteWritesNoFile) {
  // An open entry is not written, and the flush does not even create the AI folder.
  g_brain.AddExperience(1, {1});
  EXPECT_EQ(g_brain.FlushExperience(), 0);
  EXPECT_FALSE(platform::DirectoryExists("AI"));
  EXPECT_FALSE(platform::FileExists(kExperienceFileName));
}

TEST_F(ExperienceBuffer, TheHundredAndFirstOpenEntryTakesOverTheFirst) {
  std::vector<int> indexes;
  // Filling all kExperienceEntries with open entries leaves none free.
  for (int i = 0; i < kExperienceEntries; ++i) indexes.push_back(g_brain.AddExperience(1, {i}));
  // With none free and none complete, the new entry takes over slot 0.
  const int taker = g_brain.AddExperience(2, {500, 501});
  EXPECT_EQ(g_brain.Entry(0).key, 2);
  EXPECT_EQ(g_brain.Entry(0).inputs, (std::vector<int32_t>{500, 501}));
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceOpen);
  // Its old owner's completion and clearing change nothing.
  g_brain.CompleteExperience(indexes[0], 1);
  g_brain.ClearExperience(indexes[0]);
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceOpen);
  EXPECT_EQ(g_brain.Entry(0).key, 2);
  // The new owner's do.
  g_brain.CompleteExperience(taker, 1);
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceComplete);
  // Completing an entry does not write it out by itself.
  EXPECT_FALSE(platform::FileExists(kExperienceFileName));
}

TEST_F(ExperienceBuffer, AFullBufferFlushesAndGivesTheLowestFreedEntry) {
  std::vector<int> indexes;
  for (int i = 0; i < kExperienceEntries; ++i) indexes.push_back(g_brain.AddExperience(1, {i}));
  // Only entries 42 and 17 are complete. The add that finds no free slot flushes them, writing two
  // records and freeing both slots.
  g_brain.CompleteExperience(indexes[42], 0);
  g_brain.CompleteExperience(indexes[17], 2);
  const int index = g_brain.AddExperience(6, {6});
  EXPECT_EQ(FileRecords(kExperienceFileName).size(), 2u);
  // Of the two freed slots the lower one, 17, is taken, and its handle is the index that the add
  // returned.
  EXPECT_EQ(g_brain.Entry(17).key, 6);
  EXPECT_EQ(g_brain.Entry(17).handle, index);
  EXPECT_EQ(g_brain.Entry(42).state, kExperienceFree);
}

TEST_F(ExperienceBuffer, IndexesThatOutlivedTheirEntryReachNothing) {
  const int cleared = g_brain.AddExperience(1, {1});
  g_brain.ClearExperience(cleared);
  const int flushed = Completed(1, {2}, 1);
  ASSERT_EQ(g_brain.FlushExperience(), 0);
  // The flush freed every slot, so this add takes slot 0 once more; its index carries the slot in
  // its low seven bits.
  const int live = g_brain.AddExperience(1, {3});  // takes entry 0 again
  ASSERT_EQ(live & 127, 0);
  struct Stale {
    const char* name;
    int index;
  } stale[] = {
      {"none", -1},         {"zero", 0},          {"another generation", live ^ 128}, {"slot 100", (live & ~127) | 100},
      {"cleared", cleared}, {"flushed", flushed}, {"a huge number", 0x7fffffff}};
  // None of these equals live: live ^ 128 keeps the slot but flips a higher bit, and slot 100
  // keeps live's higher bits. Calls with any of them must leave slot 0's open entry and its input
  // 3 as they are.
  for (const Stale& s : stale) {
    SCOPED_TRACE(s.name);
    g_brain.CompleteExperience(s.index, 2);
    g_brain.ClearExperience(s.index);
    EXPECT_EQ(g_brain.Entry(0).state, kExperienceOpen);
    EXPECT_EQ(g_brain.Entry(0).inputs, std::vector<int32_t>{3});
  }
  // An outcome outside the entry's classes is refused.
  for (int32_t outcome : {-1, 3}) {
    // Key 1 has no node, so its entry has three classes and only outcomes 0 to 2 are taken.
    g_brain.CompleteExperience(live, outcome);
    EXPECT_EQ(g_brain.Entry(0).state, kExperienceOpen);
  }
}

TEST_F(ExperienceBuffer, TooLongASituationIsRefused) {
  // One input too many returns -1 and takes no entry, while exactly kMaxBrainInputs is taken and
  // gets a positive index.
  EXPECT_EQ(g_brain.AddExperience(1, std::vector<int32_t>(kMaxBrainInputs + 1, 0)), -1);
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceFree);
  EXPECT_GT(g_brain.AddExperience(1, std::vector<int32_t>(kMaxBrainInputs, 0)), 0);
}

// The fault lambda captures nothing, so the record number it fails at is read from here.
int g_failingRecord = 0;

TEST_F(ExperienceBuffer, AFlushThatFailsLeavesFileAndEntriesAsTheyWere) {
  for (bool fileBefore : {false, true}) {
    // Fails the first, second or third record written, each both with and without older records on
    // disk.
    for (int failing : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << (fileBefore ? "after older records" : "no file yet") << ", record "
                                      << failing);
      g_brain.Reset();
      platform::RemoveFile(kExperienceFileName);
      const std::vector<uint8_t> old = RecordBytes({Record(8, {8, 8}, 1)});
      if (fileBefore) WriteFile(kExperienceFileName, old);
      // Slots 0, 2 and 3 are complete and slot 1 stays open, so a flush has three records to
      // write.
      Completed(1, {10}, 0);
      g_brain.AddExperience(2, {20});  // stays open
      Completed(3, {30, 31}, 1);
      Completed(4, {40}, 2);
      g_failingRecord = failing;
      SetExperienceWriteFaultForTesting([](int record) { return record == g_failingRecord; });
      // A failed flush returns -2. The file stays absent or keeps exactly its old bytes, and no
      // complete entry is freed.
      EXPECT_EQ(g_brain.FlushExperience(), -2);
      SetExperienceWriteFaultForTesting(nullptr);
      EXPECT_EQ(platform::FileExists(kExperienceFileName), fileBefore);
      if (fileBefore) EXPECT_EQ(FileBytes(kExperienceFileName), old);
      for (int slot : {0, 2, 3}) EXPECT_EQ(g_brain.Entry(slot).state, kExperienceComplete);
      EXPECT_EQ(g_brain.Entry(1).state, kExperienceOpen);
      // The next flush writes them all.
      ASSERT_EQ(g_brain.FlushExperience(), 0);
      // The retry writes the three, after the one older record when there was a file.
      EXPECT_EQ(FileRecords(kExperienceFileName).size(), fileBefore ? 4u : 3u);
    }
  }
}

TEST_F(ExperienceBuffer, ABattleThatDoesNotLearnLetsItsExperienceGo) {
  // With learning off the flush returns 0 but lets the complete entry go without writing it.
  g_brain.SetLearning(false);
  Completed(1, {1}, 1);
  EXPECT_EQ(g_brain.FlushExperience(), 0);
  EXPECT_FALSE(platform::FileExists(kExperienceFileName));
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceFree);
}

TEST_F(ExperienceBuffer, ANewBattleDropsTheOpenEntriesAndKeepsTheComplete) {
  g_brain.AddExperience(1, {1});
  Completed(1, {2}, 1);
  // Slot 0 was open and is freed; slot 1 was complete and waits for the next flush.
  g_brain.DropOpenExperience();
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceFree);
  EXPECT_EQ(g_brain.Entry(1).state, kExperienceComplete);
}

TEST_F(ExperienceBuffer, TheControllersRatingsReachTheStore) {
  const int rated = g_brain.AddExperience(1, {1});
  const int dropped = g_brain.AddExperience(1, {2});
  // Calls through g_aiExperience land on g_brain's entries with the outcome given.
  g_aiExperience->CompleteExperience(rated, 2);
  g_aiExperience->ClearExperience(dropped);
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceComplete);
  EXPECT_EQ(g_brain.Entry(0).outcome, 2);
  EXPECT_EQ(g_brain.Entry(1).state, kExperienceFree);
}

// --- the cut of the file -------------------------------------------------------------------

std::vector<ExperienceRecord> Numbered(int count) {
  std::vector<ExperienceRecord> records;
  // Record i carries i as its first input, so inputs[0] tells which records survived. Keys cycle 0
  // to 4 and outcomes 0 to 2, with every key keeping two inputs.
  for (int i = 0; i < count; ++i) records.push_back(Record(i % 5, {i, i / 2}, i % 3));
  return records;
}

struct Cut {
  const char* name;
  // How many whole records are written before the tail.
  int records;
  std::vector<uint8_t> tail;  // bytes after the last whole record
  int firstKept;              // the number of the first record left
  // How many records the file must hold after the cut.
  int kept;
  bool damaged = false;  // the tail no torn record of its key: the old file kept as a copy
};

TEST_F(ExperienceBuffer, TheFileKeepsItsNewest2500Records) {
  // Past 2500 the oldest records go, so 3000 keeps records 500 to 2999. A tail that reads as a
  // torn record of its key is dropped, while one whose count disagrees with its key also leaves
  // the whole old file as a copy.
  const Cut cuts[] = {
      {"2500 records", 2500, {}, 0, 2500},
      {"2501 records", 2501, {}, 1, 2500},
      {"3000 records", 3000, {}, 500, 2500},
      {"10 records and a torn one", 10, {1, 0, 0, 0, 2, 0, 0, 0, 9}, 0, 10},
      {"2501 records and a torn one", 2501, {7, 0}, 1, 2500},
      {"10 records and a tail of another count than its key's", 10, {1, 0, 0, 0, 5, 0, 0, 0, 9}, 0, 10, true},
  };
  const std::string copy = ExperienceCopyName(kExperienceFileName, 1);
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    std::vector<uint8_t> data = RecordBytes(Numbered(cut.records));
    data.insert(data.end(), cut.tail.begin(), cut.tail.end());
    WriteFile(kExperienceFileName, data);
    // Ageing the file by 100 seconds makes any rewrite give it a new write time, so a file left
    // untouched can be told apart.
    SetAge(kExperienceFileName, 100);
    const int64_t time = platform::FileWriteTime(kExperienceFileName);
    int steps = 0;
    testing::internal::CaptureStderr();
    // The callback runs exactly once, whether or not the file needed cutting.
    EXPECT_EQ(g_brain.RewriteExperienceFile([&] { ++steps; }), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, 1);
    const std::vector<ExperienceRecord> records = FileRecords(kExperienceFileName);
    ASSERT_EQ(records.size(), static_cast<size_t>(cut.kept));
    EXPECT_EQ(records.front().inputs[0], cut.firstKept);
    EXPECT_EQ(records.back().inputs[0], cut.records - 1);
    // The file must be rewritten only when records were dropped or a tail was removed.
    const bool rewritten = cut.kept != cut.records || !cut.tail.empty();
    EXPECT_EQ(platform::FileWriteTime(kExperienceFileName) != time, rewritten);  // a file in order is not touched
    if (cut.damaged) {
      EXPECT_EQ(FileBytes(copy), data);
      // The tail is the eleventh record, the first that does not frame.
      EXPECT_NE(told.find("record 11 does not frame with the records before it"), std::string::npos) << told;
      platform::RemoveFile(copy);
    } else {
      EXPECT_EQ(told, "");
    }
    // Only the experience file remains: no temporary file is left, and the copy was removed above.
    EXPECT_EQ(platform::ListDirectory("AI"), std::vector<std::string>{"EXPERIEN.DAT"});
  }
}

// A count changed within 0-256 in the middle of the file misframes every record after it, and
// the file ends in what looks like a torn record: the cut keeps the records before the change
// in the file and the whole old file beside it, so that no record is lost, and says so.
TEST_F(ExperienceBuffer, AWrongCountInTheMiddleLosesNoRecord) {
  // With 71 inputs a record takes 16 + 4 times 71 = 300 bytes.
  constexpr int kRecords = 30, kInputs = 71, kChanged = 25;
  std::vector<ExperienceRecord> records;
  for (int i = 0; i < kRecords; ++i) {
    std::vector<int32_t> inputs;
    for (int k = 0; k < kInputs; ++k) inputs.push_back((i * 3 + k * k) % 7);  // small measures
    records.push_back(Record(100 + i % 4, inputs, i % 3));
  }
  std::vector<uint8_t> data = RecordBytes(records);
  const size_t recordBytes = 16 + 4 * kInputs;
  // Offset 4 of record 25 (index 24) holds its input count. Writing 64 instead of 71 makes every
  // later record read from the wrong place.
  bytes::StoreI32(&data[(kChanged - 1) * recordBytes + 4], 64);
  ASSERT_TRUE(ParseExperience(data.data(), data.size()).Misframed());  // the file ends as if torn
  WriteFile(kExperienceFileName, data);
  testing::internal::CaptureStderr();
  EXPECT_EQ(g_brain.RewriteExperienceFile(), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("AI/EXPERIEN.DAT: record 25 does not frame with the records before it"), std::string::npos)
      << told;
  const std::string copy = ExperienceCopyName(kExperienceFileName, 1);
  EXPECT_NE(told.find("its records are kept as " + copy), std::string::npos) << told;
  EXPECT_EQ(FileBytes(copy), data);
  const std::vector<ExperienceRecord> kept = FileRecords(kExperienceFileName);
  // Only the 24 records before the changed one stay in the file, while the copy keeps all 30.
  ASSERT_EQ(kept.size(), static_cast<size_t>(kChanged - 1));
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].inputs, records[i].inputs) << i;
  // Processing learns the records that frame well, never the misframed ones.
  EXPECT_EQ(g_brain.ProcessExperience(), 0);
  // A node with an input count other than 71 could only come from a misframed record.
  for (const auto& [key, node] : g_brain.Table()) EXPECT_EQ(node.inputCount, kInputs) << key;
}

TEST_F(ExperienceBuffer, ACutThatFailsKeepsTheWholeFile) {
  const std::vector<uint8_t> data = RecordBytes(Numbered(2600));
  using platform::ReplacementStep;
  // A failure at any of these steps returns -4 and leaves the 2600-record file as it was, with no
  // temporary file beside it.
  for (ReplacementStep step :
       {ReplacementStep::kCreate, ReplacementStep::kWrite, ReplacementStep::kSyncFile, ReplacementStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteFile(kExperienceFileName, data);
    FailReplacementsAt(step);
    EXPECT_EQ(g_brain.RewriteExperienceFile(), -4);
    platform::SetReplacementFaultForTesting(nullptr);
    EXPECT_EQ(FileBytes(kExperienceFileName), data);
    EXPECT_EQ(platform::ListDirectory("AI"), std::vector<std::string>{"EXPERIEN.DAT"});
  }
  // A temporary file left by an earlier run goes.
  WriteFile(kExperienceTempFileName, {1, 2, 3});
  // The last round restored the 2600-record file, so this cut succeeds and only EXPERIEN.DAT
  // remains.
  EXPECT_EQ(g_brain.RewriteExperienceFile(), 0);
  EXPECT_EQ(platform::ListDirectory("AI"), std::vector<std::string>{"EXPERIEN.DAT"});
  // No file: -1.
  platform::RemoveFile(kExperienceFileName);
  EXPECT_EQ(g_brain.RewriteExperienceFile(), -1);
}

}  // namespace
