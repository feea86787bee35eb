// A player's data folder forged again, as the first scripts/play after an update forges it: the
// real program plays in a copy of the forged data (two unattended training battles grow the
// learning store, a campaign battle is saved with F2 and the battle options switch to 640 x 480,
// which the preferences keep), and then the real forge runs into the folder. Every file the game
// wrote keeps its bytes, the forge's own files are as the forge makes them (one an older forge
// made otherwise refreshed, one deleted made again, one no longer made removed), and nothing
// else changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "forge/CampaignMenus.h"
#include "forge/ForgeStamp.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MiniMenuArt.h"
#include "forge/SetupScreenLayouts.h"
#include "forge/Sha256.h"
#include "support/TestSupport.h"

namespace forge_again_road_test {
namespace {

#ifdef VRASK_PROGRAM

namespace fs = std::filesystem;
using e2e::Point;
using forge::WidgetKind;
using testing_support::ReadText;

// Every file of a folder but the stamp, by its path within it, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = fs::relative(entry.path(), folder).string();
    if (path != forge::kStampName) files[path] = ReadText(entry.path().string());
  }
  return files;
}

std::string HashOf(const std::string& bytes) { return forge::Sha256Hex(bytes.data(), bytes.size()); }

class ForgeAgainRoad : public e2e::ProgramRoad {
 protected:
  // A headless training battle of so many frames, unpaced (it counts frames, not time).
  void Train(int seed, int frames) {
    std::ofstream(dir_.File("battle.txt")) << frames << " close\n";
    const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=battle.txt",
                                           "/win train mapseed=" + std::to_string(seed))
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  }
  // The first campaign battle saved with F2 as "kept", then the mini menu's Options switch the
  // program to 640 x 480, which the preferences file keeps.
  void SaveABattleAndSwitchTo640x480() {
    const forge::ScreenLayout main = forge::MainMenuLayout(), region = forge::RegionEntryLayout(),
                              mini = forge::MiniMenuLayout(), options = forge::BattleOptionsLayout();
    std::ostringstream road;
    road << "log screens.txt\n1 seed 4242\n"
         << "4 click " << Point(main, WidgetKind::kTextButton, 1, true) << "\n"
         << "31 click " << Point(region, WidgetKind::kTextButton, 1, true) << "\n"
         << "60 click 710 45\n85 click 710 45\n"  // the opening words, clicked away on the scanner
         << "100 key F2\n"
         << "115 click " << Point(forge::SaveGameLayout(), WidgetKind::kEditBox, 1, true) << "\n";
    int frame = 120;
    for (char c : std::string("kept")) road << frame++ << " key " << c << "\n";
    road << "130 key RETURN\n"
         << "161 key ESCAPE\n"
         << "175 click " << Point(mini, WidgetKind::kTextButton, 3, true) << "\n"  // Options
         << "195 click " << Point(options, WidgetKind::kRadioButton, 2, true) << "\n"
         << "199 click " << Point(options, WidgetKind::kTextButton, 1, true) << "\n"
         << "240 close\n";
    std::ofstream(dir_.File("road.txt")) << road.str();
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  }
  // The forge program run into the folder, under the roads' watchdog as every program a road
  // runs; its output.
  std::string Forge() {
    using testing_support::ShellWord;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + testing_support::Watched() + ShellWord(VRASK_FORGE) +
                                " " + ShellWord(dir_.Path()) + " >" + ShellWord(dir_.File("forge.txt")) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadText(dir_.File("forge.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    fs::remove(dir_.File("forge.txt"));
    return output;
  }
  // Stands in for a forge of before an update: one forged file as it made it otherwise, and one
  // it made that the forge no longer makes, both in its stamp.
  void AsAnOlderForgeLeftIt(const std::string& changed, const std::string& retired) {
    forge::ForgeStamp stamp = forge::ForgeStamp::Read(dir_.Path());
    std::map<std::string, std::string> hashes = stamp.Files();
    ASSERT_EQ(hashes.count(changed), 1u) << changed;
    dir_.Write(changed, "as an older forge made it");  // a new file, never one shared with the forged data
    dir_.Write(retired, "no longer made");
    hashes[changed] = HashOf("as an older forge made it");
    hashes[retired] = HashOf("no longer made");
    dir_.Write(forge::kStampName, forge::ForgeStamp::Text(hashes));
  }
};

TEST_F(ForgeAgainRoad, KeepsEveryFileTheGameWroteAndRefreshesTheForgesOwn) {
  SetPreference("IsHighRes", "TRUE");
  SetPreference("MaxFramesPerSec", "1000");
  constexpr int kFrames = 530;                   // past the first flush of the experience buffer, at frame 512
  ASSERT_NO_FATAL_FAILURE(Train(401, kFrames));  // writes experience
  ASSERT_NO_FATAL_FAILURE(Train(402, kFrames));  // learns it into a brain file, writes more
  SetPreference("MaxFramesPerSec", "100");       // the pace the menus' roads are written for
  ASSERT_NO_FATAL_FAILURE(SaveABattleAndSwitchTo640x480());
  const std::string sprite = "sprites/EFFECTS1.spr", retired = "sprites/RETIRED.spr", deleted = "Sounds/amb0721.wav";
  ASSERT_NO_FATAL_FAILURE(AsAnOlderForgeLeftIt(sprite, retired));
  ASSERT_TRUE(fs::remove(dir_.File(deleted)));

  const std::map<std::string, std::string> forged = forge::ForgeStamp::Read(dir_.Path()).Files();
  const std::map<std::string, std::string> played = FilesOf(dir_.Path());
  // What the game wrote: files the forge never makes, and forged ones it changed.
  std::map<std::string, std::string> written;
  for (const auto& [path, bytes] : played) {
    const auto stamped = forged.find(path);
    if (stamped == forged.end() || stamped->second != HashOf(bytes)) written[path] = bytes;
  }
  for (const char* path : {"AI/BRAIN.DAT", "AI/EXPERIEN.DAT", "Save/kept.sav", "cfg/prefs.cfg"})
    EXPECT_EQ(written.count(path), 1u) << path << " was not written by the game";
  EXPECT_NE(played.at("cfg/prefs.cfg").find("IsHighRes=FALSE"), std::string::npos);
  EXPECT_GT(played.at("AI/BRAIN.DAT").size(), 0u);

  const std::string report = Forge();
  EXPECT_NE(report.find("cfg/prefs.cfg"), std::string::npos) << report;  // kept, and said so

  const std::map<std::string, std::string> after = FilesOf(dir_.Path());
  for (const auto& [path, bytes] : written) {
    if (path == sprite || path == retired) continue;  // the older forge's, not the game's
    const auto now = after.find(path);
    ASSERT_NE(now, after.end()) << path << " is gone";
    EXPECT_TRUE(now->second == bytes) << path << " changed";
  }
  // The forged data whole: every file the forge makes, as it makes it, but those the game changed.
  const std::map<std::string, std::string> stamp = forge::ForgeStamp::Read(dir_.Path()).Files();
  EXPECT_GT(stamp.size(), 400u);
  EXPECT_EQ(stamp.count(retired), 0u);
  EXPECT_EQ(after.count(retired), 0u) << "a file the forge no longer makes stayed";
  for (const auto& [path, hash] : stamp) {
    if (written.count(path) != 0 && path != sprite) continue;
    const auto now = after.find(path);
    ASSERT_NE(now, after.end()) << path << " is missing";
    EXPECT_EQ(HashOf(now->second), hash) << path << " is not as the forge makes it";
  }
  // Nothing but the game's files and the forged ones.
  for (const auto& [path, bytes] : after)
    EXPECT_TRUE(stamp.count(path) != 0 || written.count(path) != 0) << path << " came from nowhere";
  EXPECT_EQ(after.at(deleted), ReadText(testing_support::ForgedDataDir() + "/" + deleted));
}

#endif

}  // namespace
}  // namespace forge_again_road_test
