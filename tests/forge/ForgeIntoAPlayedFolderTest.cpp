// A forge into a folder it forged before, as a rebuild after an update runs it into the folder a
// player plays in: what the game and the player wrote there stays byte for byte (files the forge
// never makes, and forged files changed since), the forge's own files as it left them are
// refreshed, one deleted comes back, and one it no longer makes goes. A small forge of a few
// files stands for the whole; the road of the real program and the real forge is
// tests/e2e/ForgeAgainRoadTest.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "forge/Forge.h"
#include "forge/ForgeStamp.h"
#include "forge/Sha256.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;

// One run of a forge that makes these files (path to text), as the forge program runs: the
// stamp of the folder read first, the leftovers removed and the stamp written last.
struct SmallForge {
  std::vector<std::string> kept, removed;
  int written = 0;
};
SmallForge RunSmallForge(const std::string& root, const std::map<std::string, std::string>& files) {
  forge::Context ctx(root, forge::ForgeStamp::Read(root));
  for (const auto& [path, text] : files) ctx.WriteText(path, text);
  SmallForge run;
  run.removed = ctx.RemoveLeftovers();
  ctx.WriteStamp();
  run.kept = ctx.KeptFiles();
  run.written = ctx.FilesChanged();
  return run;
}

// The stamp of the forge before this change: the paths alone, written after the files.
void StampWithPathsAlone(const testing_support::TempDir& dir) {
  std::string paths;
  const forge::ForgeStamp stamp = forge::ForgeStamp::Read(dir.Path());
  for (const auto& [path, hash] : stamp.Files()) paths += path + "\n";
  dir.Write(".forged", paths);
}

// Sets a file's last-write time that far from now.
void Age(const std::string& path, std::chrono::seconds by) {
  fs::last_write_time(path, fs::file_time_type::clock::now() + by);
}

const std::map<std::string, std::string> kOldForge = {
    {"cfg/prefs.cfg", "IsHighRes=TRUE\n"},     {"cfg/spells.cfg", "old spells\n"}, {"sprites/a.spr", "old sprite"},
    {"sprites/retired.spr", "no longer made"}, {"sprites/b.spr", "sprite b"},      {"maps/changed.map", "old map"}};
const std::map<std::string, std::string> kNewForge = {{"cfg/prefs.cfg", "IsHighRes=TRUE\nPlayFMV=FALSE\n"},
                                                      {"cfg/spells.cfg", "new spells\n"},
                                                      {"sprites/a.spr", "old sprite"},
                                                      {"sprites/b.spr", "sprite b"},
                                                      {"sprites/new.spr", "a new sprite"},
                                                      {"AI/BRAIN.DAT", "forged brain"}};

// What the player's run left: a saved game, the learning store, changed settings, a forged map
// changed and one deleted, and a link of the player's at a name the forge makes.
void PlayIn(const testing_support::TempDir& dir) {
  dir.Write("Save/mygame.sav", "SAV saved game");
  dir.Write("AI/EXPERIEN.DAT", "experience");
  dir.Write("cfg/prefs.cfg", "IsHighRes=FALSE\n");
  dir.Write("maps/changed.map", "the player's map");
  ASSERT_TRUE(fs::remove(dir.File("sprites/b.spr")));
  dir.Write("elsewhere/brain", "the player's brain");
  ASSERT_EQ(::symlink(dir.File("elsewhere/brain").c_str(), dir.File("AI/BRAIN.DAT").c_str()), 0);
}

TEST(ForgeIntoAPlayedFolder, KeepsWhatThePlayerWroteAndRefreshesTheForgesOwn) {
  for (const bool pathsAlone : {false, true}) {
    SCOPED_TRACE(pathsAlone ? "the stamp of an older forge, paths alone" : "a stamp of hashes");
    testing_support::TempDir dir;
    const SmallForge first = RunSmallForge(dir.Path(), kOldForge);
    EXPECT_TRUE(first.kept.empty());
    EXPECT_EQ(first.written, 6);
    if (pathsAlone) {
      // Everything the older forge made lies before its stamp; the player's writes come after.
      for (const auto& [path, text] : kOldForge) Age(dir.File(path), std::chrono::seconds(-120));
      StampWithPathsAlone(dir);
      Age(dir.File(".forged"), std::chrono::seconds(-60));
    }
    ASSERT_NO_FATAL_FAILURE(PlayIn(dir));

    const SmallForge again = RunSmallForge(dir.Path(), kNewForge);
    EXPECT_EQ(again.kept, (std::vector<std::string>{"AI/BRAIN.DAT", "cfg/prefs.cfg"}));
    // A file the new forge no longer makes goes only where the stamp gives the hash of its
    // bytes: a path alone vouches for nothing it may remove.
    EXPECT_EQ(again.removed, pathsAlone ? std::vector<std::string>{} : std::vector<std::string>{"sprites/retired.spr"});
    // The player's own: byte for byte.
    EXPECT_EQ(ReadText(dir.File("Save/mygame.sav")), "SAV saved game");
    EXPECT_EQ(ReadText(dir.File("AI/EXPERIEN.DAT")), "experience");
    EXPECT_EQ(ReadText(dir.File("cfg/prefs.cfg")), "IsHighRes=FALSE\n");
    EXPECT_EQ(ReadText(dir.File("maps/changed.map")), "the player's map");
    EXPECT_TRUE(fs::is_symlink(dir.File("AI/BRAIN.DAT")));
    EXPECT_EQ(ReadText(dir.File("elsewhere/brain")), "the player's brain");
    // The forge's own: as the new forge makes them.
    for (const char* path : {"cfg/spells.cfg", "sprites/a.spr", "sprites/b.spr", "sprites/new.spr"})
      EXPECT_EQ(ReadText(dir.File(path)), kNewForge.at(path)) << path;
    EXPECT_EQ(fs::exists(dir.File("sprites/retired.spr")), pathsAlone);
    // The stamp lists what the new forge makes, with its bytes' hashes; the player's changed
    // map, which it no longer makes, is the player's alone now.
    const forge::ForgeStamp stamp = forge::ForgeStamp::Read(dir.Path());
    ASSERT_EQ(stamp.Files().size(), kNewForge.size());
    for (const auto& [path, text] : kNewForge)
      EXPECT_EQ(stamp.Files().at(path), forge::Sha256Hex(text.data(), text.size())) << path;

    // Forged once more with nothing changed: nothing written, the player's files still kept.
    const SmallForge third = RunSmallForge(dir.Path(), kNewForge);
    EXPECT_EQ(third.written, 0);
    EXPECT_EQ(third.kept, again.kept);
    EXPECT_EQ(ReadText(dir.File("maps/changed.map")), "the player's map");
  }
}

std::string HashOf(const std::string& text) { return forge::Sha256Hex(text.data(), text.size()); }

// A stamp planted or damaged (a data folder copied from another player carries its stamp)
// removes nothing but the forge's own files as it left them: a line that leads out of the
// folder, spells a forged path another way, names the player's save (with its hash or alone,
// in a stamp dated in the future), or leads through a link, is passed over. The forge's own
// file it no longer makes still goes.
TEST(ForgeIntoAPlayedFolder, AStampRemovesNothingButTheForgesOwnFiles) {
  const std::map<std::string, std::string> first = {{"cfg/prefs.cfg", "forged settings\n"},
                                                    {"cfg/spells.cfg", "spells\n"},
                                                    {"maps/a.map", "map a"},
                                                    {"sprites/a.spr", "sprite a"},
                                                    {"sprites/retired.spr", "no longer made"}};
  std::map<std::string, std::string> second = first;
  second.erase("sprites/retired.spr");
  const std::string outside = "outside the folder", save = "SAV saved game", prefs = "the player's settings\n",
                    ownMap = "the player's own map";
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // put after the stamp's own
    bool datedInTheFuture;
  };
  testing_support::TempDir dir;
  const Case cases[] = {
      {"ways out of the folder",
       {HashOf(outside) + "  ../outside", HashOf(outside) + "  cfg/../../outside",
        HashOf(outside) + "  " + dir.File("outside")},
       false},
      {"another spelling of a forged path",
       {HashOf(prefs) + "  cfg/./prefs.cfg", HashOf(prefs) + "  cfg//prefs.cfg", HashOf(prefs) + "  ./cfg/prefs.cfg"},
       false},
      {"the player's save with its hash", {HashOf(save) + "  Save/mygame.sav"}, false},
      {"paths alone in a stamp dated in the future", {"Save/mygame.sav", "cfg/prefs.cfg"}, true},
      {"a link on the way", {HashOf(ownMap) + "  maps/own.map"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(dir.File("data"), ignored);
    fs::remove_all(dir.File("theirs"), ignored);
    const std::string root = dir.File("data");
    RunSmallForge(root, first);
    // The player's: a save, changed settings, and the map folder moved elsewhere with a map of
    // their own beside the forged one, a link left in its place; and a file outside.
    dir.Write("outside", outside);
    dir.Write("data/Save/mygame.sav", save);
    dir.Write("data/cfg/prefs.cfg", prefs);
    ASSERT_TRUE(fs::create_directory(dir.File("theirs")));
    fs::rename(dir.File("data/maps"), dir.File("theirs/maps"));
    fs::create_directory_symlink(dir.File("theirs/maps"), dir.File("data/maps"));
    dir.Write("theirs/maps/own.map", ownMap);
    std::string stamp = ReadText(dir.File("data/.forged"));
    for (const std::string& line : c.lines) stamp += line + "\n";
    dir.Write("data/.forged", stamp);
    if (c.datedInTheFuture) Age(dir.File("data/.forged"), std::chrono::hours(24));

    const SmallForge run = RunSmallForge(root, second);
    EXPECT_EQ(run.removed, std::vector<std::string>{"sprites/retired.spr"});
    EXPECT_EQ(run.kept, std::vector<std::string>{"cfg/prefs.cfg"});
    EXPECT_EQ(ReadText(dir.File("outside")), outside);
    EXPECT_EQ(ReadText(dir.File("data/Save/mygame.sav")), save);
    EXPECT_EQ(ReadText(dir.File("data/cfg/prefs.cfg")), prefs);
    EXPECT_EQ(ReadText(dir.File("theirs/maps/own.map")), ownMap);
    EXPECT_EQ(ReadText(dir.File("data/sprites/a.spr")), "sprite a");
  }
}

// A pipe at the stamp's name (or anything but a regular file) is no stamp: the forge goes on
// at once, keeping every file that differs, and leaves its stamp in the pipe's place. A forge
// that waited on the pipe would wait for ever; the watchdog, far beyond any forge of a few
// files, only turns that into a failure, and lets the forge go by opening the pipe's other end.
TEST(ForgeIntoAPlayedFolder, APipeAtTheStampIsNoStamp) {
  testing_support::TempDir dir;
  dir.Write("cfg/prefs.cfg", "the player's settings\n");
  ASSERT_EQ(::mkfifo(dir.File(".forged").c_str(), 0644), 0);
  auto run = std::async(std::launch::async, [&dir] { return RunSmallForge(dir.Path(), kNewForge); });
  if (run.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    ADD_FAILURE() << "the forge waits on the pipe at its stamp's name";
    const int writer = ::open(dir.File(".forged").c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  const SmallForge forged = run.get();
  EXPECT_EQ(forged.kept, std::vector<std::string>{"cfg/prefs.cfg"});
  EXPECT_EQ(ReadText(dir.File("cfg/prefs.cfg")), "the player's settings\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File(".forged"))));
}

// A folder the forge never stamped (a forge cut short before its stamp, a folder of the
// player's) holds nothing the forge may call its own: a file that is not as the forge makes it
// stays; one that is, is left as it stands.
TEST(ForgeIntoAPlayedFolder, AFolderWithoutAStampKeepsEveryFileThatDiffers) {
  testing_support::TempDir dir;
  dir.Write("cfg/spells.cfg", "new spells\n");
  dir.Write("cfg/prefs.cfg", "the player's settings\n");
  const SmallForge run = RunSmallForge(dir.Path(), kNewForge);
  EXPECT_EQ(run.kept, std::vector<std::string>{"cfg/prefs.cfg"});
  EXPECT_EQ(run.written, static_cast<int>(kNewForge.size()) - 2);
  EXPECT_EQ(ReadText(dir.File("cfg/prefs.cfg")), "the player's settings\n");
}

// A file the forge makes twice in one run (two steps write it, the later one's bytes stand)
// follows its first making: the forge's own is made again, the player's stays the player's.
TEST(ForgeIntoAPlayedFolder, AFileMadeTwiceInARunFollowsItsFirstMaking) {
  testing_support::TempDir dir;
  auto forgeTwice = [&dir] {
    forge::Context ctx(dir.Path(), forge::ForgeStamp::Read(dir.Path()));
    ctx.WriteText("cfg\\tips.cfg", "first");
    ctx.WriteText("cfg\\tips.cfg", "last");
    ctx.WriteStamp();
    return ctx.KeptFiles();
  };
  EXPECT_TRUE(forgeTwice().empty());
  EXPECT_EQ(ReadText(dir.File("cfg/tips.cfg")), "last");
  EXPECT_TRUE(forgeTwice().empty());
  EXPECT_EQ(ReadText(dir.File("cfg/tips.cfg")), "last");
  dir.Write("cfg/tips.cfg", "the player's tips");
  EXPECT_EQ(forgeTwice(), std::vector<std::string>{"cfg/tips.cfg"});
  EXPECT_EQ(ReadText(dir.File("cfg/tips.cfg")), "the player's tips");
}

// The hash is SHA-256, as sha256sum and CMake's file(SHA256) compute it: the check of the
// forged data (cmake/CheckForgedData.cmake) compares the stamp's hashes with CMake's.
TEST(ForgeIntoAPlayedFolder, TheStampsHashIsSha256) {
  const struct {
    std::string text;
    const char* hash;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(forge::Sha256Hex(c.text.data(), c.text.size()), c.hash) << c.text.size();
  // Added in pieces that straddle the blocks, the same.
  forge::Sha256 pieces;
  const std::string& million = cases[3].text;
  for (size_t at = 0, piece = 1; at < million.size(); at += piece, piece = piece % 127 + 1)
    pieces.Add(million.data() + at, std::min(piece, million.size() - at));
  EXPECT_EQ(pieces.Hex(), cases[3].hash);
}

}  // namespace
