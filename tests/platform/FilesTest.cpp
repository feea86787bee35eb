#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Files.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

TEST(Files, GamePathsResolveWithoutRegardToCase) {
  TempDir dir(true);
  dir.Write("cfg/vrask.cfg", "x");
  dir.Write("Sprites/Body Text 640.sft", "y");
  EXPECT_TRUE(platform::FileExists("cfg\\VRASK.CFG"));
  EXPECT_TRUE(platform::FileExists("CFG/vrask.cfg"));
  EXPECT_TRUE(platform::FileExists(dir.Path() + "\\sprites\\body text 640.SFT"));
  EXPECT_EQ(platform::ResolvePath("SPRITES\\body TEXT 640.sft"), "Sprites/Body Text 640.sft");
  EXPECT_FALSE(platform::FileExists("cfg\\missing.cfg"));
}

// A path that exists as written resolves at one look; it must give what the walk over its
// components gives: '/' separators, no empty or "." component, no separator at the end.
TEST(Files, APathThatExistsAsWrittenResolvesAsTheWalkWritesIt) {
  TempDir dir(true);
  dir.Write("cfg/vrask.cfg", "x");
  dir.Write("Sprites/a.sft", "y");
  const std::pair<std::string, std::string> cases[] = {
      {"cfg/vrask.cfg", "cfg/vrask.cfg"},
      {"cfg\\vrask.cfg", "cfg/vrask.cfg"},
      {"./cfg/vrask.cfg", "cfg/vrask.cfg"},
      {"cfg//vrask.cfg", "cfg/vrask.cfg"},
      {"cfg/./vrask.cfg", "cfg/vrask.cfg"},
      {"cfg/", "cfg"},
      {"cfg/../Sprites/a.sft", "cfg/../Sprites/a.sft"},
      {dir.Path() + "\\cfg\\vrask.cfg", dir.Path() + "/cfg/vrask.cfg"},
      {"cfg\\VRASK.CFG", "cfg/vrask.cfg"},
  };
  for (const auto& [written, resolved] : cases) EXPECT_EQ(platform::ResolvePath(written), resolved) << written;
}

TEST(Files, MissingComponentsKeepTheirNameForCreation) {
  TempDir dir(true);
  dir.Write("Save/keep", "");
  EXPECT_EQ(platform::ResolvePath("save\\New Game.sav"), "Save/New Game.sav");
  FILE* f = platform::OpenFile("SAVE\\New Game.sav", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(platform::FileExists("Save/New Game.sav"));
}

TEST(Files, RenameReplacesAndListingIsSortedAndFiltered) {
  TempDir dir(true);
  dir.Write("a.sav", "old");
  dir.Write("b.tmp", "new");
  dir.Write("C.SAV", "other");
  ASSERT_TRUE(platform::RenameFile("b.tmp", "a.sav"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("a.sav", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_EQ(platform::ListDirectory(".", "*.sav"), (std::vector<std::string>{"C.SAV", "a.sav"}));
}

TEST(Files, WildcardsMatchLikeTheGameExpects) {
  EXPECT_TRUE(platform::WildcardMatch("*.map", "Hills.MAP"));
  EXPECT_TRUE(platform::WildcardMatch("sec??.*", "SEC01.nod"));
  EXPECT_FALSE(platform::WildcardMatch("sec??.*", "sec1.nod"));
  EXPECT_TRUE(platform::WildcardMatch("*", ""));
}

TEST(Files, AFailedWholeWriteKeepsTheOldFile) {
  TempDir dir(true);
  dir.Write("prefs.cfg", "old contents");
  ASSERT_TRUE(platform::WriteWholeFile("prefs.cfg", "new", 3));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("prefs.cfg", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  // A write that cannot finish (here: its place for the new bytes is taken by a folder)
  // leaves the file as it was.
  ASSERT_TRUE(platform::MakeDirectory("prefs.cfg.writing"));
  EXPECT_FALSE(platform::WriteWholeFile("prefs.cfg", "lost", 4));
  ASSERT_TRUE(platform::ReadWholeFile("prefs.cfg", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_FALSE(platform::WriteWholeFile("missing/prefs.cfg", "x", 1));
}

namespace {
platform::ReplacementStep g_failingStep;
bool FailTheChosenStep(platform::ReplacementStep step) { return step == g_failingStep; }
}  // namespace

// A replacement that fails at any step leaves the old file (or, when only the last folder
// sync failed, the whole new one) and no temporary file.
TEST(Files, AReplacementFailingAtAnyStepLeavesOneWholeFile) {
  using Step = platform::ReplacementStep;
  TempDir dir(true);
  for (Step step :
       {Step::kCreate, Step::kWrite, Step::kFlush, Step::kSyncFile, Step::kClose, Step::kRename, Step::kSyncFolder}) {
    dir.Write("prefs.cfg", "old contents");
    g_failingStep = step;
    platform::SetReplacementFaultForTesting(FailTheChosenStep);
    const bool written = platform::WriteWholeFile("prefs.cfg", "new contents", 12);
    platform::SetReplacementFaultForTesting(nullptr);
    EXPECT_FALSE(written) << static_cast<int>(step);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile("prefs.cfg", bytes));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, step == Step::kSyncFolder ? "new contents" : "old contents") << static_cast<int>(step);
    EXPECT_FALSE(platform::FileExists("prefs.cfg.writing")) << static_cast<int>(step);
  }
}

namespace {

std::string Contents(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A write of "new" through the platform's open in a mode.
std::function<bool(const std::string&)> WritesNew(const char* mode) {
  return [mode](const std::string& path) {
    FILE* file = platform::OpenFile(path, mode);
    if (!file) return false;
    std::fputs("new", file);
    return std::fclose(file) == 0;
  };
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// A link planted at a write's temporary name never carries the write to what it names: the
// file it points to keeps its bytes and its permissions, the link is removed and the file
// written. A link put in the file's place while the new file is written refuses the write.
TEST(Files, APlantedLinkLeavesTheFileItNamesUntouched) {
  TempDir dir(true);
  using platform::FileAccess;
  struct Case {
    const char* name;
    const char* link;  // where the link stands
    FileAccess access;
    bool written;
  };
  const Case cases[] = {
      {"at the temporary name", "prefs.cfg.writing", FileAccess::kAsBefore, true},
      {"at the temporary name of a secret", "prefs.cfg.writing", FileAccess::kOwnerOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("victim.txt", "the victim's own");
    ASSERT_EQ(::chmod(dir.File("victim.txt").c_str(), 0644), 0);
    ::unlink(dir.File("prefs.cfg").c_str());
    ::unlink(dir.File("prefs.cfg.writing").c_str());
    if (std::string(c.link) != "prefs.cfg") dir.Write("prefs.cfg", "old");
    ASSERT_EQ(::symlink("victim.txt", dir.File(c.link).c_str()), 0);
    EXPECT_EQ(platform::WriteWholeFile("prefs.cfg", "new", 3, c.access), c.written);
    EXPECT_EQ(Contents("victim.txt"), "the victim's own");
    EXPECT_EQ(ModeOf(dir.File("victim.txt")), 0644u);
    EXPECT_FALSE(platform::EntryExists("prefs.cfg.writing"));
    if (c.written) {
      EXPECT_FALSE(IsLink(dir.File("prefs.cfg")));
      EXPECT_EQ(Contents("prefs.cfg"), "new");
    } else {
      EXPECT_TRUE(IsLink(dir.File("prefs.cfg")));
    }
  }
  // A temporary file of the caller's naming, and a link put in the file's place while the
  // new file is written: a settings file, whose links are followed, is refused; a file of the
  // game's own takes the link's place.
  for (platform::LinkAtName links : {platform::LinkAtName::kFollowed, platform::LinkAtName::kReplaced}) {
    const bool follows = links == platform::LinkAtName::kFollowed;
    SCOPED_TRACE(follows ? "followed" : "replaced");
    ASSERT_EQ(::unlink(dir.File("prefs.cfg").c_str()), 0);
    dir.Write("prefs.cfg", "old");
    ASSERT_EQ(::symlink("victim.txt", dir.File("TMP.DAT").c_str()), 0);
    platform::ReplacementFile file;
    ASSERT_TRUE(file.Open("prefs.cfg", "TMP.DAT", FileAccess::kAsBefore, links));
    std::fputs("new", file.Stream());
    ASSERT_EQ(::unlink(dir.File("prefs.cfg").c_str()), 0);
    ASSERT_EQ(::symlink("victim.txt", dir.File("prefs.cfg").c_str()), 0);
    EXPECT_EQ(file.Commit(), !follows);
    EXPECT_EQ(Contents("victim.txt"), "the victim's own");
    EXPECT_EQ(ModeOf(dir.File("victim.txt")), 0644u);
    EXPECT_EQ(IsLink(dir.File("prefs.cfg")), follows);
    if (!follows) EXPECT_EQ(Contents("prefs.cfg"), "new");
    EXPECT_FALSE(platform::EntryExists("TMP.DAT"));
  }
}

// Every way the game writes a file, with a link planted at the name it writes that points
// outside (to a read-only file, or to nothing): the link is never written through, and what
// it points to keeps its bytes and its permissions. The file is written in the link's place;
// one appended to starts with what the link led to, so that nothing it held is lost.
TEST(Files, NoWriteFollowsALinkAtItsName) {
  TempDir dir(true);
  const std::string outside = dir.File("outside/victim.txt");
  struct Way {
    const char* name;
    std::function<bool(const std::string&)> write;
    bool appends = false;  // the new file starts with what the link led to
  };
  const Way ways[] = {
      {"a fresh text file", WritesNew("w")},
      {"a fresh binary file", WritesNew("wb")},
      {"a log appended to", WritesNew("a"), true},
      {"a record appended to", WritesNew("ab+"), true},
      {"a whole file", [](const std::string& path) { return platform::WriteWholeFile(path, "new", 3); }},
      {"a replacement",
       [](const std::string& path) {
         platform::ReplacementFile file;
         return file.Open(path) && std::fputs("new", file.Stream()) >= 0 && file.Commit();
       }},
  };
  for (const Way& way : ways) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (dangling ? ", a dangling link" : ""));
      std::filesystem::remove_all(dir.File("outside"));
      ASSERT_TRUE(platform::MakeDirectory("outside"));
      if (!dangling) {
        dir.Write("outside/victim.txt", "the victim's own");
        ASSERT_EQ(::chmod(outside.c_str(), 0444), 0);
      }
      ::unlink(dir.File("AI/GAME.DAT").c_str());
      ASSERT_TRUE(platform::MakeDirectory("AI"));
      ASSERT_EQ(::symlink(outside.c_str(), dir.File("AI/GAME.DAT").c_str()), 0);
      EXPECT_TRUE(way.write("AI\\game.dat"));
      EXPECT_FALSE(IsLink(dir.File("AI/GAME.DAT")));
      EXPECT_EQ(Contents("AI/GAME.DAT"), way.appends && !dangling ? "the victim's ownnew" : "new");
      if (dangling) {
        EXPECT_FALSE(platform::EntryExists(outside));
      } else {
        EXPECT_EQ(Contents(outside), "the victim's own");
        EXPECT_EQ(ModeOf(outside), 0444u);
      }
    }
  }
  // A read-only file made writable before its removal: a link there leaves its target alone.
  dir.Write("outside/victim.txt", "the victim's own");
  ASSERT_EQ(::chmod(outside.c_str(), 0444), 0);
  ::unlink(dir.File("AI/GAME.DAT").c_str());
  ASSERT_EQ(::symlink(outside.c_str(), dir.File("AI/GAME.DAT").c_str()), 0);
  EXPECT_FALSE(platform::MakeWritable("AI\\GAME.DAT"));
  EXPECT_EQ(ModeOf(outside), 0444u);
  dir.Write("AI/OWN.DAT", "own");
  ASSERT_EQ(::chmod(dir.File("AI/OWN.DAT").c_str(), 0444), 0);
  EXPECT_TRUE(platform::MakeWritable("AI\\OWN.DAT"));
  EXPECT_EQ(ModeOf(dir.File("AI/OWN.DAT")), 0644u);
}

// Every way the game writes a file, at a name whose file has a second name outside (a hard
// link): the other name keeps its bytes and its permissions, and the name gets a file of its
// own (with the permissions it had), holding what the write left; a cut is refused.
TEST(Files, NoWriteGoesThroughASecondName) {
  TempDir dir(true);
  const std::string outside = dir.File("outside/victim.txt");
  struct Way {
    const char* name;
    std::function<bool(const std::string&)> write;
    const char* left;  // what the name holds afterwards
    mode_t mode;       // of both names before, and of the name afterwards
  };
  const Way ways[] = {
      {"a fresh text file", WritesNew("w"), "new", 0640},
      {"a fresh binary file", WritesNew("wb"), "new", 0600},
      {"a log appended to", WritesNew("a"), "oldnew", 0640},
      {"a record appended to", WritesNew("ab+"), "oldnew", 0600},
      {"a whole file", [](const std::string& path) { return platform::WriteWholeFile(path, "new", 3); }, "new", 0640},
      {"a read-only file made writable", [](const std::string& path) { return platform::MakeWritable(path); }, "old",
       0444},
      {"a failed append given back", [](const std::string& path) { return !platform::TruncateFile(path, 1); }, "old",
       0644},
  };
  ASSERT_TRUE(platform::MakeDirectory("outside"));
  ASSERT_TRUE(platform::MakeDirectory("AI"));
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ::unlink(outside.c_str());
    ::unlink(dir.File("AI/GAME.DAT").c_str());
    dir.Write("AI/GAME.DAT", "old");
    ASSERT_EQ(::chmod(dir.File("AI/GAME.DAT").c_str(), way.mode), 0);
    ASSERT_EQ(::link(dir.File("AI/GAME.DAT").c_str(), outside.c_str()), 0);
    EXPECT_TRUE(way.write("AI\\game.dat"));
    EXPECT_EQ(Contents(outside), "old");
    EXPECT_EQ(ModeOf(outside), way.mode);
    struct stat st;
    ASSERT_EQ(::lstat(dir.File("AI/GAME.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Contents("AI/GAME.DAT"), way.left);
    EXPECT_EQ(st.st_mode & 07777, way.mode == 0444 ? 0644u : way.mode);
  }
}

// A pipe, a device or a folder at a name the game opens, or where a link there leads: every
// read is refused at once (a pipe with no writer would hold an open for ever, a device would
// never end), and so is every write that would reach it; a link is replaced by a file only by
// a write that keeps nothing of what it led to.
TEST(Files, NothingButARegularFileIsOpened) {
  TempDir dir(true);
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  ASSERT_TRUE(platform::MakeDirectory("folder"));
  struct Thing {
    const char* name;
    const char* target;  // where a link leads; null: no link, the thing itself
    mode_t kind;
  };
  const Thing things[] = {
      {"a pipe", nullptr, S_IFIFO},
      {"a folder", nullptr, S_IFDIR},
      {"a link to a pipe", "pipe", S_IFLNK},
      {"a link to a folder", "folder", S_IFLNK},
      {"a link to a device", "/dev/zero", S_IFLNK},
  };
  for (const Thing& thing : things) {
    SCOPED_TRACE(thing.name);
    const std::string at = dir.File("Save/game.sav");
    std::filesystem::remove_all(dir.File("Save"));
    ASSERT_TRUE(platform::MakeDirectory("Save"));
    if (thing.kind == S_IFIFO) ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    if (thing.kind == S_IFDIR) ASSERT_TRUE(platform::MakeDirectory(at));
    if (thing.kind == S_IFLNK) {
      const std::string target = thing.target[0] == '/' ? thing.target : dir.File(thing.target);
      ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
    }
    for (const char* mode : {"r", "rb", "a", "ab+", "r+b"}) {
      FILE* file = platform::OpenFile("Save\\game.sav", mode);
      EXPECT_EQ(file, nullptr) << mode;
      if (file) std::fclose(file);
    }
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(platform::ReadWholeFile("Save\\game.sav", bytes));
    EXPECT_FALSE(platform::TruncateFile("Save\\game.sav", 0));
    EXPECT_FALSE(platform::MakeWritable("Save\\game.sav"));
    struct stat st;
    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, thing.kind);
    // A fresh file takes a link's place; a pipe or a folder standing there stays.
    FILE* fresh = platform::OpenFile("Save\\game.sav", "wb");
    EXPECT_EQ(fresh != nullptr, thing.kind == S_IFLNK);
    if (fresh) std::fclose(fresh);
  }
  struct stat st;
  ASSERT_EQ(::lstat(dir.File("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A settings file kept as a link elsewhere (a chain of them too) is written where the links
// lead, the links kept.
TEST(Files, WritingThroughASymbolicLinkReplacesTheFileItNames) {
  TempDir dir(true);
  ASSERT_TRUE(platform::MakeDirectory("real"));
  dir.Write("real/prefs.cfg", "old");
  ASSERT_EQ(::symlink("real/prefs.cfg", dir.File("link.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("link.cfg", dir.File("chain.cfg").c_str()), 0);
  ASSERT_TRUE(platform::WriteWholeFile("chain.cfg", "new", 3, platform::FileAccess::kAsBefore,
                                       platform::LinkAtName::kFollowed));
  EXPECT_TRUE(IsLink(dir.File("link.cfg")));
  EXPECT_TRUE(IsLink(dir.File("chain.cfg")));
  EXPECT_EQ(Contents("real/prefs.cfg"), "new");
}

// A file under a second name: never over anything standing there, a link included.
TEST(Files, AMoveToANewNameNeverReplacesAnything) {
  TempDir dir(true);
  dir.Write("a.dat", "a");
  dir.Write("taken.dat", "taken");
  ASSERT_EQ(::symlink("taken.dat", dir.File("link.dat").c_str()), 0);
  EXPECT_FALSE(platform::MoveToNewName("a.dat", "taken.dat"));
  EXPECT_FALSE(platform::MoveToNewName("a.dat", "link.dat"));
  EXPECT_EQ(Contents("taken.dat"), "taken");
  ASSERT_TRUE(platform::MoveToNewName("a.dat", "b.dat"));
  EXPECT_FALSE(platform::EntryExists("a.dat"));
  EXPECT_EQ(Contents("b.dat"), "a");
}

// An append at a link (the experience file, the random-number log) puts a file of the game's
// own in the link's place, starting with what the link led to: readable by whom that file is
// (one its owner's alone stays so), its owner always able to go on appending. What the link
// led to keeps its bytes and its permissions.
TEST(Files, AnAppendsCopyOfALinksTargetKeepsItsPermissions) {
  TempDir dir(true);
  ASSERT_TRUE(platform::MakeDirectory("AI"));
  ASSERT_TRUE(platform::MakeDirectory("outside"));
  const std::string store = dir.File("outside/store"), at = dir.File("AI/EXPERIEN.DAT");
  const struct {
    mode_t target, copy;
  } cases[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0400, 0600}, {0444, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.target);
    ::unlink(at.c_str());
    dir.Write("outside/store", "learnt");
    ASSERT_EQ(::chmod(store.c_str(), c.target), 0);
    ASSERT_EQ(::symlink(store.c_str(), at.c_str()), 0);
    EXPECT_TRUE(WritesNew("ab")("AI\\EXPERIEN.DAT"));
    struct stat st;
    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.copy);
    EXPECT_EQ(Contents("AI/EXPERIEN.DAT"), "learntnew");
    EXPECT_EQ(Contents("outside/store"), "learnt");
    EXPECT_EQ(ModeOf(store), c.target);
  }
}

// The file a replacement is writing in a folder below this one is found by its temporary path
// from here, as another process started here (a read-back of a saved game) finds it.
TEST(Files, AReplacementsTemporaryPathNamesItsFileFromHere) {
  TempDir dir(true);
  ASSERT_TRUE(platform::MakeDirectory("Save"));
  platform::ReplacementFile file;
  ASSERT_TRUE(file.Open("Save/game.sav"));
  std::fputs("new", file.Stream());
  ASSERT_EQ(std::fflush(file.Stream()), 0);
  EXPECT_EQ(Contents(file.TemporaryPath()), "new");
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(Contents("Save/game.sav"), "new");
}

// A settings write that follows links never puts its file in the place of a pipe put where
// they lead while it was written: the pipe stays, and no temporary file is left beside it.
TEST(Files, AFollowedWriteNeverReplacesAPipePutInItsPlace) {
  TempDir dir(true);
  ASSERT_TRUE(platform::MakeDirectory("elsewhere"));
  dir.Write("elsewhere/prefs.cfg", "old");
  ASSERT_EQ(::symlink(dir.File("elsewhere/prefs.cfg").c_str(), dir.File("prefs.cfg").c_str()), 0);
  platform::ReplacementFile file;
  ASSERT_TRUE(file.Open("prefs.cfg", platform::FileAccess::kAsBefore, platform::LinkAtName::kFollowed));
  std::fputs("new", file.Stream());
  ASSERT_EQ(::unlink(dir.File("elsewhere/prefs.cfg").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("elsewhere/prefs.cfg").c_str(), 0644), 0);
  EXPECT_FALSE(file.Commit());
  struct stat st;
  ASSERT_EQ(::lstat(dir.File("elsewhere/prefs.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(platform::ListDirectory("elsewhere"), std::vector<std::string>{"prefs.cfg"});
}

namespace {
// Makes the folder link "current" lead to "b" where the replacement is about to rename.
bool FlipTheFolderAtRename(platform::ReplacementStep step) {
  if (step == platform::ReplacementStep::kRename) {
    ::unlink("current");
    if (::symlink("b", "current") != 0) std::abort();
  }
  return false;
}
}  // namespace

// A settings write whose links pass through a folder link finishes in the folder the links led
// to when it began, whatever that link leads to by the time of the rename: the file there is
// replaced, the pipe the link leads to now stays, and no temporary file is left in either.
TEST(Files, AFollowedWriteFinishesInTheFolderItBeganIn) {
  TempDir dir(true);
  ASSERT_TRUE(platform::MakeDirectory("a"));
  ASSERT_TRUE(platform::MakeDirectory("b"));
  dir.Write("a/prefs.cfg", "old");
  ASSERT_EQ(::mkfifo(dir.File("b/prefs.cfg").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("a", dir.File("current").c_str()), 0);
  ASSERT_EQ(::symlink("current/prefs.cfg", dir.File("prefs.cfg").c_str()), 0);
  platform::SetReplacementFaultForTesting(&FlipTheFolderAtRename);
  const bool written =
      platform::WriteWholeFile("prefs.cfg", "new", 3, platform::FileAccess::kAsBefore, platform::LinkAtName::kFollowed);
  platform::SetReplacementFaultForTesting(nullptr);
  EXPECT_TRUE(written);
  EXPECT_EQ(Contents("a/prefs.cfg"), "new");
  struct stat st;
  ASSERT_EQ(::lstat(dir.File("b/prefs.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(platform::ListDirectory("a"), std::vector<std::string>{"prefs.cfg"});
  EXPECT_EQ(platform::ListDirectory("b"), std::vector<std::string>{"prefs.cfg"});
}

// A scratch file holds what is written to it, read back from its start, in memory: it has no
// name in any folder, so a full temporary folder does not stop it.
TEST(Files, AScratchFileHoldsItsBytesWithoutAName) {
  FILE* file = platform::OpenScratchFile();
  ASSERT_NE(file, nullptr);
  const std::string written(100000, 'x');
  ASSERT_EQ(std::fwrite(written.data(), 1, written.size(), file), written.size());
  std::rewind(file);
  std::string read(written.size(), '\0');
  EXPECT_EQ(std::fread(read.data(), 1, read.size(), file), read.size());
  EXPECT_EQ(read, written);
  const std::filesystem::path named = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(::fileno(file)));
  EXPECT_EQ(named.string().rfind("/memfd:", 0), 0u) << named;
  std::fclose(file);
}
