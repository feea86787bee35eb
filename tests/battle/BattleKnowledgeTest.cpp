// What a battle learns with: a brain file loaded as it is while no newer experience waits;
// otherwise the experience processed into a new brain file, or both files gone when nothing
// can be built; experience that cannot be read left with the brain file; a network battle on
// an empty table that touches no file.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>

#include "ai/Brain.h"
#include "ai/BrainTableBytes.h"
#include "ai/ExperienceFile.h"
#include "battle/BattleKnowledge.h"
#include "core/Bytes.h"
#include "core/GameSettings.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

enum class Brain { kNone, kGood, kDamaged };
enum class Experience { kNone, kOlder, kNewer };

struct Start {
  const char* name;
  Brain brain;
  Experience experience;
  // What follows.
  bool processed;      // the table was built from the experience and saved
  bool brainFileLeft;  // a brain file is there afterwards
  int32_t key;         // the key the table holds (0: none)
};

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> data;
  platform::ReadWholeFile(path, data);
  return data;
}

void Write(const std::string& path, const std::vector<uint8_t>& data, int age) {
  platform::MakeDirectory("AI");
  ASSERT_TRUE(platform::WriteWholeFile(path, data.data(), data.size()));
  static const auto moment = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(platform::ResolvePath(path), moment - std::chrono::seconds(age));
}

// A brain file of key 40; experience of key 50.
std::vector<uint8_t> GoodBrain() {
  BrainTable table;
  table.emplace(40, CBrainNode(2, 3));
  return BrainTableBytes(table);
}
std::vector<uint8_t> ExperienceBytes() {
  bytes::Writer out;
  for (int i = 0; i < 12; ++i) WriteExperienceRecord(out, 50, {i, i % 4}, 3, i % 3);
  return out.Data();
}

class BattleKnowledge : public ::testing::Test {
 protected:
  void SetUp() override {
    network_ = g_networkGame;
    g_networkGame = 0;
    g_brain.Reset();
  }
  void TearDown() override {
    g_networkGame = network_;
    g_brain.Reset();
    g_brain.SetLearning(true);
  }
  testing_support::TempDir dir_{true};
  int32_t network_ = 0;
};

TEST_F(BattleKnowledge, ABattleLoadsTheBrainOrRebuildsItFromExperience) {
  const Start starts[] = {
      {"no knowledge at all", Brain::kNone, Experience::kNone, false, false, 0},
      {"a brain file alone", Brain::kGood, Experience::kNone, false, true, 40},
      {"a brain file newer than its experience", Brain::kGood, Experience::kOlder, false, true, 40},
      {"experience newer than the brain file", Brain::kGood, Experience::kNewer, true, true, 50},
      {"experience without a brain file", Brain::kNone, Experience::kNewer, true, true, 50},
      {"a damaged brain file alone", Brain::kDamaged, Experience::kNone, false, false, 0},
      {"a damaged brain file beside older experience", Brain::kDamaged, Experience::kOlder, true, true, 50},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    std::filesystem::remove_all("AI");
    if (start.brain != Brain::kNone) {
      std::vector<uint8_t> brain = GoodBrain();
      if (start.brain == Brain::kDamaged) brain.resize(brain.size() - 1);
      Write(kBrainFileName, brain, 50);
    }
    if (start.experience != Experience::kNone)
      Write(kExperienceFileName, ExperienceBytes(), start.experience == Experience::kNewer ? 10 : 100);
    const std::vector<uint8_t> brainBefore = FileBytes(kBrainFileName);
    g_brain.Table().emplace(99, CBrainNode(1, 3));  // the last battle's table never stays
    PrepareBattleKnowledge();
    EXPECT_TRUE(g_brain.Learning());
    EXPECT_EQ(g_brain.Table().size(), start.key ? 1u : 0u);
    if (start.key) EXPECT_EQ(g_brain.Table().count(start.key), 1u);
    EXPECT_EQ(platform::FileExists(kBrainFileName), start.brainFileLeft);
    if (start.processed) {
      CBrain saved;
      ASSERT_EQ(saved.Load(kBrainFileName), 0);
      EXPECT_EQ(saved.Digest(), g_brain.Digest());
      EXPECT_FALSE(g_brain.ExperienceFileExists());
    } else if (start.brainFileLeft) {
      EXPECT_EQ(FileBytes(kBrainFileName), brainBefore);  // loaded, not written
    }
    // Experience is never lost by loading.
    EXPECT_EQ(platform::FileExists(kExperienceFileName), start.experience != Experience::kNone);
    g_brain.Reset();
  }
}

// Experience that waits but cannot be read (here a folder stands in its place) is neither
// learnt from nor thrown away: the battle runs on the brain file as it is, and both stay for
// a later battle that can read them.
TEST_F(BattleKnowledge, ExperienceThatCannotBeReadKeepsBothFiles) {
  Write(kBrainFileName, GoodBrain(), 50);
  const std::string experience = platform::ResolvePath(kExperienceFileName);
  std::filesystem::create_directory(experience);
  std::filesystem::last_write_time(experience, std::filesystem::file_time_type::clock::now());
  ASSERT_TRUE(g_brain.ExperienceFileExists());
  PrepareBattleKnowledge();
  EXPECT_TRUE(g_brain.Learning());
  EXPECT_EQ(g_brain.Table().count(40), 1u);
  EXPECT_EQ(FileBytes(kBrainFileName), GoodBrain());
  EXPECT_TRUE(std::filesystem::is_directory(experience));
}

// Damaged experience files at a battle's start. Only a last record cut short, the tail a
// write that never finished leaves, is trimmed: the records before it are learnt. A record
// whose input count cannot be (-1, beyond 256), early, late or last, is no torn tail: the
// whole file is refused and moved aside unchanged, with a line on stderr, the battle runs on
// the brain file, and new experience starts a new file.
TEST_F(BattleKnowledge, ADamagedExperienceFileIsTrimmedOnlyAtATornLastRecord) {
  constexpr size_t kRecords = 23, kRecordBytes = 24;  // two inputs each
  bytes::Writer whole;
  for (size_t i = 0; i < kRecords; ++i)
    WriteExperienceRecord(whole, 50, {static_cast<int32_t>(i), 7}, 3, static_cast<int32_t>(i % 3));
  struct Damage {
    const char* name;
    size_t record;  // whose input count is bad (from 1; 0: none)
    int32_t count;
    size_t tornBytes;  // of one more record after the whole ones
  };
  const Damage damages[] = {
      {"a bad count early", 3, -1, 0},
      {"a bad count late", 21, INT32_MAX, 0},
      {"a bad count in the last record", 23, 257, 0},
      {"a torn last record", 0, 0, 13},
      {"a last record torn inside its count", 0, 0, 6},
  };
  const std::string copy = ExperienceCopyName(kExperienceFileName, 1);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::filesystem::remove_all("AI");
    Write(kBrainFileName, GoodBrain(), 50);
    std::vector<uint8_t> file = whole.Data();
    if (damage.record) bytes::StoreI32(file.data() + (damage.record - 1) * kRecordBytes + 4, damage.count);
    file.insert(file.end(), whole.Data().begin(), whole.Data().begin() + static_cast<long>(damage.tornBytes));
    Write(kExperienceFileName, file, 10);
    testing::internal::CaptureStderr();
    PrepareBattleKnowledge();
    const std::string told = testing::internal::GetCapturedStderr();
    if (damage.record) {
      EXPECT_NE(told.find("AI/EXPERIEN.DAT: record " + std::to_string(damage.record) + " has an input count of " +
                          std::to_string(damage.count)),
                std::string::npos)
          << told;
      EXPECT_NE(told.find(copy), std::string::npos) << told;
      EXPECT_EQ(FileBytes(copy), file);  // every record of it, as it was
      EXPECT_FALSE(platform::FileExists(kExperienceFileName));
      EXPECT_EQ(FileBytes(kBrainFileName), GoodBrain());
      EXPECT_EQ(g_brain.Table().count(40), 1u);
    } else {
      EXPECT_EQ(told, "");
      EXPECT_FALSE(platform::EntryExists(copy));
      EXPECT_EQ(FileBytes(kExperienceFileName), whole.Data());  // the torn tail alone went
      EXPECT_EQ(g_brain.Table().count(50), 1u);
    }
    g_brain.Reset();
  }
  // A later refused file keeps the first copy and takes the next name.
  const std::vector<uint8_t> first = {1, 2, 3};
  Write(copy, first, 10);
  Write(kBrainFileName, GoodBrain(), 50);  // older than the experience, which is read
  std::vector<uint8_t> bad = whole.Data();
  bytes::StoreI32(bad.data() + 4, -7);
  Write(kExperienceFileName, bad, 10);
  testing::internal::CaptureStderr();
  PrepareBattleKnowledge();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileBytes(copy), first);
  EXPECT_EQ(FileBytes(ExperienceCopyName(kExperienceFileName, 2)), bad);
}

TEST_F(BattleKnowledge, ANetworkBattleRunsOnAnEmptyTableAndWritesNothing) {
  Write(kBrainFileName, GoodBrain(), 50);
  Write(kExperienceFileName, ExperienceBytes(), 10);
  g_networkGame = 1;
  PrepareBattleKnowledge();
  EXPECT_TRUE(g_brain.Table().empty());
  EXPECT_FALSE(g_brain.Learning());
  float chances[3];
  g_brain.Evaluate(50, {1, 2}, 3, chances);
  g_brain.CompleteExperience(g_brain.AddExperience(50, {1, 2}), 2);
  EXPECT_EQ(g_brain.FlushExperience(), 0);
  ReloadBattleKnowledge();  // a saved game's reload keeps the table
  EXPECT_EQ(g_brain.Table().size(), 1u);
  EXPECT_EQ(FileBytes(kBrainFileName), GoodBrain());
  EXPECT_EQ(FileBytes(kExperienceFileName), ExperienceBytes());
  // The next battle at home learns again.
  g_networkGame = 0;
  PrepareBattleKnowledge();
  EXPECT_TRUE(g_brain.Learning());
  EXPECT_EQ(g_brain.Table().count(50), 1u);
}

TEST_F(BattleKnowledge, ANewBattleDropsTheEntriesTheLastLeftOpen) {
  g_brain.AddExperience(1, {1});
  g_brain.CompleteExperience(g_brain.AddExperience(1, {2}), 0);
  PrepareBattleKnowledge();
  EXPECT_EQ(g_brain.Entry(0).state, kExperienceFree);
  EXPECT_EQ(g_brain.Entry(1).state, kExperienceComplete);
}

}  // namespace
