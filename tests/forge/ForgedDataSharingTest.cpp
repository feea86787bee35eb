// How the tests share the forged data: a test's folder holds its own copy of each file that may
// be written and a hard link to every other forged file, and the check that runs after the
// tests (cmake/CheckForgedData.cmake) fails when anything wrote or changed a forged file
// through such a link, while the game's own writes in the test's folder leave it passing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "forge/ForgeStamp.h"
#include "forge/Sha256.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(ForgedDataSharing, TheFilesTheGameOrATestMayWriteAreCopiesAndTheRestIsShared) {
  const struct {
    const char* path;
    bool written;
  } cases[] = {
      {"cfg/prefs.cfg", true},
      {"cfg/QuickBattleSetup.cfg", true},
      {"Interface/MainScreen/screen (MainScreen).cfg", true},  // a missing line is written in
      {"AI/EXPERIEN.DAT", true},
      {"Save/quick.sav", true},
      {"wizards/_start.wzd", true},
      {"realms/moorland/moorland.cfg", true},
      {"CDRomDrive.cfg", true},
      {"sprites/EFFECTS1.spr", false},
      {"creatures/wizard1.ani", false},
      {"Sounds/click.wav", false},
      {"maps/moorland/SEC_plain1.map", false},
      {"Interface/RealmViewer/800x600/Moorland_Map.BMP", false},
  };
  for (const auto& c : cases) EXPECT_EQ(testing_support::MayBeWritten(c.path), c.written) << c.path;

  testing_support::TempDir dir;
  testing_support::PlaceForgedData(dir.Path());
  const fs::path forged = testing_support::ForgedDataDir();
  uintmax_t copied = 0, shared = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(forged)) {
    const fs::path relative = entry.path().lexically_relative(forged);
    const fs::path placed = dir.Path() / relative;
    if (entry.is_directory()) {
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(placed))) << relative << " is a folder of the test's own";
      continue;
    }
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(placed))) << relative;
    if (testing_support::MayBeWritten(relative)) {
      EXPECT_FALSE(fs::equivalent(placed, entry.path())) << relative << " is a copy of the test's own";
      EXPECT_EQ(testing_support::ReadText(placed), testing_support::ReadText(entry.path())) << relative;
      copied += entry.file_size();
    } else {
      EXPECT_TRUE(fs::equivalent(placed, entry.path())) << relative << " is the forged file";
      shared += entry.file_size();
    }
  }
  // The point of it: a test writes a small part of the data, not all of it.
  EXPECT_LT(copied * 50, shared) << copied << " bytes copied, " << shared << " shared";
}

// A small forged folder, its stamp written after its files as the forge writes it, and a test's
// folder placed from it; the check run over the forged folder.
class ForgedDataCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::map<std::string, std::string> files = {{"cfg/vrask.cfg", "[DEBUG]\nActiveAI=TRUE\n"},
                                                      {"sprites/EFFECTS1.spr", "forged sprite"},
                                                      {"Sounds/click.wav", "forged sound"}};
    std::map<std::string, std::string> hashes;
    for (const auto& [name, text] : files) {
      forged_.Write(name, text);
      hashes[name] = forge::Sha256Hex(text.data(), text.size());
    }
    forged_.Write(".forged", forge::ForgeStamp::Text(hashes));
    for (const char* name : {"cfg/vrask.cfg", "sprites/EFFECTS1.spr", "Sounds/click.wav"})
      fs::last_write_time(forged_.File(name), hourAgo - std::chrono::minutes(1));
    fs::last_write_time(forged_.File(".forged"), hourAgo);
    testing_support::PlaceForgedData(test_.Path(), forged_.Path());
  }
  // The check's exit status; its report in `report_`.
  int Check() {
    const std::string output = scratch_.File("report.txt");
    using testing_support::ShellWord;
    const std::string command = ShellWord(testing_support::CMakeCommand()) + " " + ShellWord("-DDATA=" + forged_.Path()) +
                                " -P " + ShellWord(testing_support::SourceDir() + "/cmake/CheckForgedData.cmake") +
                                " >" + ShellWord(output) + " 2>&1";
    const int status = std::system(command.c_str());
    report_ = testing_support::ReadText(output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  testing_support::TempDir forged_, test_, scratch_;
  std::string report_;
};

TEST_F(ForgedDataCheck, PassesWhatTheGameWritesInATestsFolder) {
  const std::string options = test_.File("cfg/vrask.cfg"), sprite = test_.File("sprites/EFFECTS1.spr");
  ASSERT_TRUE(platform::WriteProfileString("DEBUG", "ActiveAI", "FALSE", options));
  ASSERT_EQ(::chmod(options.c_str(), 0400), 0);
  ASSERT_TRUE(platform::WriteWholeFile(sprite, "mine", 4));  // a replacement, not a write through
  test_.Write("Sounds/click.wav", "a test's own");
  test_.Write("Save/game.sav", "saved");
  EXPECT_EQ(Check(), 0) << report_;
  EXPECT_EQ(testing_support::ReadText(forged_.File("sprites/EFFECTS1.spr")), "forged sprite");
  EXPECT_EQ(testing_support::ReadText(forged_.File("Sounds/click.wav")), "forged sound");
}

TEST_F(ForgedDataCheck, FailsAForgedFileWrittenOrChangedThroughALink) {
  const struct {
    const char* what;
    std::function<void(const std::string& sprite)> change;
    const char* reported;
  } cases[] = {
      {"written through", [](const std::string& sprite) { std::ofstream(sprite, std::ios::trunc) << "spoilt"; },
       "forged files changed after the forge ran:"},
      {"appended to", [](const std::string& sprite) { std::ofstream(sprite, std::ios::app) << "more"; },
       "forged files changed after the forge ran:"},
      {"written through, its time put back",
       [](const std::string& sprite) {
         const fs::file_time_type time = fs::last_write_time(sprite);
         std::ofstream(sprite, std::ios::trunc) << "spoilt sprite";
         fs::last_write_time(sprite, time);
       },
       "forged files changed after the forge ran:"},
      {"made read-only", [](const std::string& sprite) { ASSERT_EQ(::chmod(sprite.c_str(), 0444), 0); },
       "forged files whose permissions are no longer the forge's"},
  };
  const std::string sprite = forged_.File("sprites/EFFECTS1.spr");
  const fs::file_time_type forgedTime = fs::last_write_time(sprite);
  const fs::perms forgedMode = fs::status(sprite).permissions();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::PlaceForgedData(test_.Path(), forged_.Path());
    ASSERT_EQ(Check(), 0) << report_;
    c.change(test_.File("sprites/EFFECTS1.spr"));
    EXPECT_NE(Check(), 0);
    const size_t heading = report_.find(c.reported);
    EXPECT_NE(heading, std::string::npos) << report_;
    EXPECT_NE(report_.find("sprites/EFFECTS1.spr", heading), std::string::npos) << report_;
    // The forged file as the forge left it, for the next case.
    forged_.Write("sprites/EFFECTS1.spr", "forged sprite");
    fs::permissions(sprite, forgedMode);
    fs::last_write_time(sprite, forgedTime);
  }
}

}  // namespace
