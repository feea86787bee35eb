// The program that reads each save back before it takes its name: what it answers decides the
// save, and one that never answers (hung, stopped, or looping on a machine too busy to charge it
// much of its time) costs the player one failed save within the limit of its own time or the
// limit on the wall clock, with the game saved before kept whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Options.h"
#include "core/SavedGame.h"
#include "game/SavedGameParts.h"
#include "platform/Files.h"
#include "support/BusyProcessor.h"
#include "support/TestSupport.h"

namespace {

constexpr int kLimitMs = 2000, kWallLimitMs = 6000;

struct ReaderCase {
  const char* what;
  const char* script;  // the reader's body, after "#!/bin/sh"
  bool saves;
  int waitsMs;       // the limit it is held to: none (0), its own time's or the wall clock's
  const char* told;  // what the game says on stderr when the save fails
  int busyLoops;     // sharing its processor
};

// Each reader writes its process id first, so that the test can see it gone.
const ReaderCase kReaders[] = {
    {"reads it back", "echo $$ > reader.pid\ntest \"$VRASK_READ_BACK\" = Save/keep.sav.writing -a -z \"$VRASK_SCRIPT\"",
     true, 0, "", 0},
    {"refuses it",
     "echo $$ > reader.pid\necho 'Unable to load file: x, Exiting Program'\necho 'refused: cut short' >&2\nexit 3",
     false, 0, "could not load it (exit code 3)", 0},
    {"never answers", "echo $$ > reader.pid\nsleep 600 &\necho $! > helper.pid\nwait", false, kLimitMs,
     "gave no answer within 2 s of its own time", 0},
    {"is stopped", "echo $$ > reader.pid\nkill -STOP $$\nexit 0", false, kLimitMs,
     "gave no answer within 2 s of its own time", 0},
    // Beside seven busy loops it is charged an eighth of its time at most: 2 s of it would take
    // 16 s or more.
    {"loops on a busy processor", "echo $$ > reader.pid\nwhile :; do :; done", false, kWallLimitMs,
     "gave no answer within 6 s of the clock", 7},
};

// The process whose id the reader wrote in the file is gone (with a second's slack for one
// that whoever adopted it has yet to reap).
bool Gone(const std::string& pidFile) {
  return testing_support::ProcessEnds(std::atoi(testing_support::ReadText(pidFile).c_str()), 1000);
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

class SavedGameReadBack : public ::testing::TestWithParam<ReaderCase> {
 protected:
  void SetUp() override {
    std::snprintf(g_realmFile, sizeof g_realmFile, "realms\\moorland\\moorland.cfg");
    std::snprintf(g_realmName, sizeof g_realmName, "moorland");
    ::setenv("VRASK_SCRIPT", "road.txt", 1);  // this run's own: no reader is given it
  }
  void TearDown() override { ::unsetenv("VRASK_SCRIPT"); }
  testing_support::TempDir dir_{true};
};

TEST_P(SavedGameReadBack, TheReaderDecidesTheSaveWithinTheLimitAndTheOldGameStays) {
  const ReaderCase& reader = GetParam();
  // The game saved before, marked so that a rewrite shows.
  ASSERT_EQ(WriteSavedGame("keep", 0), 1);
  std::vector<uint8_t> before = Bytes("Save/keep.sav");
  before[20] ^= 0x5A;
  platform::WriteWholeFile("Save/keep.sav", before.data(), before.size());
  dir_.Write("reader", std::string("#!/bin/sh\n") + reader.script + "\n");
  ASSERT_EQ(::chmod(dir_.File("reader").c_str(), 0700), 0);

  CProgramReadBack readBack(dir_.File("reader"), kLimitMs, kWallLimitMs);
  HookScope<ISavedGameReadBack> scope(g_savedGameReadBack, readBack);
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  int result = 0;
  {
    testing_support::BusyProcessor busy(reader.busyLoops);
    result = WriteSavedGame("keep", 1);
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, reader.saves ? 1 : 0) << told;
  EXPECT_FALSE(platform::FileExists("Save/keep.sav.writing"));
  if (reader.saves) {
    EXPECT_NE(Bytes("Save/keep.sav"), before);
    EXPECT_EQ(told, "");
  } else {
    EXPECT_EQ(Bytes("Save/keep.sav"), before) << "the game saved before was not kept";
    EXPECT_NE(told.find(reader.told), std::string::npos) << told;
  }
  // The limit holds: a reader that never answers is given all of it and no more than a busy
  // machine's slack; and it is gone afterwards, with what it started.
  if (reader.waitsMs > 0) {
    EXPECT_GE(waited, reader.waitsMs);
    EXPECT_LT(waited, reader.waitsMs + 10000);
  }
  EXPECT_TRUE(Gone("reader.pid"));
  if (platform::FileExists("helper.pid")) EXPECT_TRUE(Gone("helper.pid"));
  // Nothing the reader wrote reaches stderr as the game's own words: every line is marked.
  for (const char* line : {"Unable to load file", "refused: cut short"}) {
    if (std::string(reader.script).find(line) == std::string::npos) continue;
    const size_t at = told.find(line);
    ASSERT_NE(at, std::string::npos) << told;
    const size_t lineStart = told.rfind('\n', at) + 1;  // 0 for the first line
    EXPECT_EQ(told.compare(lineStart, 13, "  read-back: "), 0) << told;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, SavedGameReadBack, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

}  // namespace
