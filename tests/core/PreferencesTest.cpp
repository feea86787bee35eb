/*
 * Tests CPreferences against a prefs.cfg under a temporary folder. Load reads the file, defaults
 * missing keys and clamps or normalizes values. Save writes it back so every field survives a
 * round trip, even strings with quotes, separators, edge spaces or line breaks. Later tests use
 * the platform fault hook to fail each step of the file replacement, check the file's permission
 * bits and follow a symlinked settings file to a pipe or to another folder. Each test resets the
 * global options before and after, so globals such as g_installType do not carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/Options.h"
#include "core/Preferences.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGlobalOptions(); }
  void TearDown() override { ResetGlobalOptions(); }
  // Load takes no path, so the helper writes the text where CPreferences::Load looks and returns a
  // freshly loaded object.
  CPreferences Load(const std::string& text) {
    dir_.Write("cfg/prefs.cfg", text);
    CPreferences prefs;
    prefs.Load();
    return prefs;
  }
  TempDir dir_{true};
};

TEST_F(PreferencesTest, NoFileMeansSoundAndMusicOff) {
  CPreferences prefs;
  // With no file at all Load still fills every field with its default instead of leaving it unset.
  prefs.Load();
  EXPECT_EQ(prefs.soundEnabled, 0);
  EXPECT_EQ(prefs.cdMusicEnabled, 0);
  EXPECT_EQ(prefs.musicVolume, 15);  // missing key
  EXPECT_EQ(prefs.sfxVolume, 0);
  EXPECT_EQ(prefs.framePeriod, 50);
}

TEST_F(PreferencesTest, ScrollSpeedMustBeAMultipleOfEight) {
  struct Case {
    const char* value;
    int expected;
  };
  // Traced through the cases: 200 is clamped down to 128, while 20 and 1 are not multiples of
  // eight and fall back to 32, and 8 and 16 stand as written.
  for (Case c : {Case{"20", 32}, Case{"200", 128}, Case{"1", 32}, Case{"16", 16}, Case{"8", 8}}) {
    EXPECT_EQ(Load(std::string("[MOUSE]\nMouseScrollSpeed=") + c.value + "\n").mouseScrollSpeed, c.expected) << c.value;
  }
}

TEST_F(PreferencesTest, ClampsAndFlags) {
  // Booleans are given as TRUE, yes, false, FALSE and no, so the reader must accept either case
  // and both word pairs. Each numeric key is set outside its range.
  CPreferences prefs = Load(
      "[MOUSE]\nMouseScrollBtn=left\nAllowUnselectMode=TRUE\n"
      "[VIDEO]\nIsHighRes=TRUE\nWindowSize=40\nAlphaBlending=false\nTerrainLightLevels=1\n"
      "DialogSpeed=-2\nMaxFramesPerSec=30\nPlayFMV=no\n"
      "[SOUND]\nSoundEnabled=yes\nCDMusicEnabled=FALSE\nMusicVolume=7\n"
      "[TOOLTIP]\nTooltipQuickDelay=9999\nTooltipLongDelay=-5\n");
  EXPECT_EQ(prefs.mouseScrollButton, 1);
  EXPECT_EQ(prefs.allowUnselectMode, 1);
  EXPECT_EQ(prefs.isHighRes, 1);
  // WindowSize 40 is clamped to 15, and below TerrainLightLevels 1 rises to 2, DialogSpeed -2 to 0
  // and tooltip delays to 2000 and 0.
  EXPECT_EQ(prefs.windowSize, 15);
  EXPECT_EQ(prefs.alphaBlending, 0);
  EXPECT_EQ(prefs.terrainLightLevels, 2);
  EXPECT_EQ(prefs.dialogSpeed, 0);
  EXPECT_EQ(prefs.maxFramesPerSec, 30);
  // Consistent with 1000 divided by the rate: 1000 / 30 = 33 after truncation.
  EXPECT_EQ(prefs.framePeriod, 33);
  EXPECT_EQ(prefs.playFmv, 0);
  EXPECT_EQ(prefs.soundEnabled, 1);
  EXPECT_EQ(prefs.cdMusicEnabled, 0);
  EXPECT_EQ(prefs.musicVolume, 7);
  EXPECT_EQ(prefs.tooltipQuickDelay, 2000);
  EXPECT_EQ(prefs.tooltipLongDelay, 0);

  // A rate of 0 gives a period of 1000 rather than dividing by zero.
  EXPECT_EQ(Load("[VIDEO]\nMaxFramesPerSec=0\n").framePeriod, 1000);
}

TEST_F(PreferencesTest, HighResolutionNeedsAKnownInstallation) {
  // With this install type the TRUE in the file is overridden to 0, and TearDown's reset keeps the
  // value from reaching later tests.
  g_installType = 2;
  EXPECT_EQ(Load("[VIDEO]\nIsHighRes=TRUE\n").isHighRes, 0);
}

TEST_F(PreferencesTest, SaveAndLoadKeepEveryField) {
  // An empty file under cfg makes sure the folder exists before Save writes into it.
  dir_.Write("cfg/keep", "");
  CPreferences saved;
  saved.mouseScrollButton = 0;
  saved.mouseScrollSpeed = 64;
  saved.allowUnselectMode = 1;
  saved.isHighRes = 1;
  saved.windowSize = 9;
  saved.transparentBlits = 1;
  saved.alphaBlending = 0;
  // Each value differs from its default, so a field that Load skipped or Save left out would show
  // as a mismatch below.
  saved.terrainLightLevels = 128;
  saved.playFmv = 0;
  saved.playFmvOut = 1;
  saved.cutDownAnims = 1;
  saved.dialogSpeed = 2;
  saved.maxFramesPerSec = 40;
  saved.framePeriod = 25;
  saved.soundEnabled = 1;
  saved.cdMusicEnabled = 1;
  saved.musicVolume = 3;
  saved.sfxVolume = -400;
  saved.playerName = "Morgana";
  saved.lobbyLoginName = "mor\ngana";  // a line break would split the file's line
  saved.lobbyPassword = "secret";
  saved.tooltipQuickDelay = 100;
  saved.tooltipLongDelay = 900;
  ASSERT_TRUE(saved.Save());
  // The expectation becomes the name without its break: Save is expected to drop the line break,
  // so the name stays on one line and the keys after it still parse.
  saved.lobbyLoginName = "morgana";

  CPreferences loaded;
  loaded.Load();
  EXPECT_EQ(loaded.mouseScrollButton, saved.mouseScrollButton);
  EXPECT_EQ(loaded.mouseScrollSpeed, saved.mouseScrollSpeed);
  EXPECT_EQ(loaded.allowUnselectMode, saved.allowUnselectMode);
  EXPECT_EQ(loaded.isHighRes, saved.isHighRes);
  EXPECT_EQ(loaded.windowSize, saved.windowSize);
  EXPECT_EQ(loaded.transparentBlits, saved.transparentBlits);
  EXPECT_EQ(loaded.alphaBlending, saved.alphaBlending);
  EXPECT_EQ(loaded.terrainLightLevels, saved.terrainLightLevels);
  EXPECT_EQ(loaded.playFmv, saved.playFmv);
  EXPECT_EQ(loaded.playFmvOut, saved.playFmvOut);
  EXPECT_EQ(loaded.cutDownAnims, saved.cutDownAnims);
  EXPECT_EQ(loaded.dialogSpeed, saved.dialogSpeed);
  EXPECT_EQ(loaded.maxFramesPerSec, saved.maxFramesPerSec);
  EXPECT_EQ(loaded.framePeriod, saved.framePeriod);
  EXPECT_EQ(loaded.soundEnabled, saved.soundEnabled);
  EXPECT_EQ(loaded.cdMusicEnabled, saved.cdMusicEnabled);
  EXPECT_EQ(loaded.musicVolume, saved.musicVolume);
  EXPECT_EQ(loaded.sfxVolume, saved.sfxVolume);
  EXPECT_EQ(loaded.playerName, saved.playerName);
  EXPECT_EQ(loaded.lobbyLoginName, saved.lobbyLoginName);
  EXPECT_EQ(loaded.lobbyPassword, saved.lobbyPassword);
  EXPECT_EQ(loaded.tooltipQuickDelay, saved.tooltipQuickDelay);
  EXPECT_EQ(loaded.tooltipLongDelay, saved.tooltipLongDelay);
}

}  // namespace

namespace {

// Names and passwords the reader would trim or unquote if they were written raw come back
// exactly as they were.
TEST_F(PreferencesTest, AwkwardNamesAndPasswordsReadBackExactly) {
  dir_.Write("cfg/keep", "");
  // Each text carries something a line reader could strip or misread: spaces or a tab at the ends,
  // quotes, a semicolon, an equals sign or a bracketed header.
  const char* texts[] = {" Bob ",       "\"Bob\"",    "'x'",    "a;b",   "; leading semicolon",
                         "x=y=z",       "=",          "\"",     "\"\"",  "''",
                         "tab\tinside", "[section]",  "\t",     "  ",    "quote\" in the middle",
                         "'mixed\"",    "trailing ;", "\"half", "end\"", "plain"};
  for (const char* text : texts) {
    CPreferences saved;
    saved.playerName = text;
    // The login gets a prefix and the password a trailing space, so each of the three fields is
    // checked with the awkward text in a different position.
    saved.lobbyLoginName = std::string("login ") + text;
    saved.lobbyPassword = std::string(text) + " ";
    ASSERT_TRUE(saved.Save()) << text;
    CPreferences loaded;
    loaded.Load();
    EXPECT_EQ(loaded.playerName, text);
    EXPECT_EQ(loaded.lobbyLoginName, saved.lobbyLoginName);
    EXPECT_EQ(loaded.lobbyPassword, saved.lobbyPassword);
  }
}

// The hook takes a plain function, so the step to fail is held in this global rather than
// captured.
platform::ReplacementStep g_failingStep;
// Answering true makes the replacement fail at that step.
bool FailTheChosenStep(platform::ReplacementStep step) { return step == g_failingStep; }

std::string FileText(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// A save interrupted at any of its writes leaves the old file whole or the new one whole,
// never a mixture, and no field of the file changes unless all of them do.
TEST_F(PreferencesTest, ASaveInterruptedAtAnyWriteLeavesTheOldFileOrTheNew) {
  using Step = platform::ReplacementStep;
  dir_.Write("cfg/keep", "");
  CPreferences old;
  old.playerName = "Old";
  old.windowSize = 3;
  ASSERT_TRUE(old.Save());
  // Both complete texts are captured first, so each interrupted save can be compared against them
  // byte for byte.
  const std::string oldText = FileText("cfg/prefs.cfg");
  CPreferences changed = old;
  changed.playerName = "New";
  changed.windowSize = 7;
  ASSERT_TRUE(changed.Save());
  const std::string newText = FileText("cfg/prefs.cfg");
  for (Step step :
       {Step::kCreate, Step::kWrite, Step::kFlush, Step::kSyncFile, Step::kClose, Step::kRename, Step::kSyncFolder}) {
    // The old settings are restored before each step, so every iteration replaces the old file
    // with the new one.
    ASSERT_TRUE(old.Save());
    g_failingStep = step;
    platform::SetReplacementFaultForTesting(FailTheChosenStep);
    EXPECT_FALSE(changed.Save()) << static_cast<int>(step);
    // The hook is cleared before the file is read back and before the next save, so only the one
    // save is failed.
    platform::SetReplacementFaultForTesting(nullptr);
    const std::string text = FileText("cfg/prefs.cfg");
    // Either complete text is accepted, because a step may fail after the new file has already
    // taken the old one's name.
    EXPECT_TRUE(text == oldText || text == newText) << static_cast<int>(step);
    CPreferences loaded;
    loaded.Load();
    // The fields are checked in pairs, so a file holding the old name with the new size, or the
    // reverse, fails.
    EXPECT_TRUE((loaded.playerName == "Old" && loaded.windowSize == 3) ||
                (loaded.playerName == "New" && loaded.windowSize == 7))
        << static_cast<int>(step);
  }
}

// The file keeps the lobby password: whether it is new, or was readable by everyone before,
// after a save only its owner may read or write it.
TEST_F(PreferencesTest, TheFileWithThePasswordIsTheOwnersAlone) {
  dir_.Write("cfg/keep", "");
  const std::string path = dir_.File("cfg/prefs.cfg");
  auto mode = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits from st_mode.
    return st.st_mode & 07777;
  };
  CPreferences prefs;
  prefs.lobbyLoginName = "morgana";
  prefs.lobbyPassword = "secret";
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(mode(), 0600u);
  // Even a read-only 0400 file must save successfully and end up at 0600.
  for (mode_t before : {0644, 0666, 0400}) {
    ASSERT_EQ(::chmod(path.c_str(), before), 0);
    ASSERT_TRUE(prefs.Save()) << before;
    EXPECT_EQ(mode(), 0600u) << before;
  }
  CPreferences loaded;
  loaded.Load();
  EXPECT_EQ(loaded.lobbyPassword, "secret");
}

// Settings a player keeps as a link elsewhere are followed only to a regular file or to where
// nothing stands yet. A link to a named pipe refuses the save with its message, the pipe stays a
// pipe and nothing is left beside it; a link to a file in another folder has the settings written
// there, while a file beside it of the name the game's own temporary takes at home (someone
// else's there) keeps its bytes, and the write leaves nothing of its own behind.
TEST_F(PreferencesTest, ASettingsLinkIsFollowedOnlyToARegularFile) {
  dir_.Write("cfg/keep", "");
  TempDir elsewhere;
  const std::string prefsPath = dir_.File("cfg/prefs.cfg"), pipe = elsewhere.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // The settings path becomes a symlink to a named pipe in another folder.
  ASSERT_EQ(::symlink(pipe.c_str(), prefsPath.c_str()), 0);
  CPreferences prefs;
  prefs.playerName = "Morgana";
  {
    testing_support::BoxRecorder boxes;
    // The save is refused, and exactly one message box carries the failure text.
    EXPECT_FALSE(prefs.SaveOrTell());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("Your settings could not be saved"), std::string::npos);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(prefsPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Only the pipe is listed, so no temporary file was left beside the link target.
  EXPECT_EQ(platform::ListDirectory(elsewhere.Path()), std::vector<std::string>{"pipe"});

  ASSERT_EQ(::unlink(prefsPath.c_str()), 0);
  elsewhere.Write("prefs.cfg", "[NETGAME]\nPlayerName=Old\n");
  // This file has the name the temporary would take beside the target, and it must come through
  // the save unchanged.
  elsewhere.Write("prefs.cfg.writing", "someone else's");
  ASSERT_EQ(::symlink(elsewhere.File("prefs.cfg").c_str(), prefsPath.c_str()), 0);
  EXPECT_TRUE(prefs.SaveOrTell());
  // The path is still a link, so the save wrote through it instead of replacing the link with a
  // regular file.
  ASSERT_EQ(::lstat(prefsPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  CPreferences loaded;
  loaded.Load();
  EXPECT_EQ(loaded.playerName, "Morgana");
  EXPECT_EQ(testing_support::ReadText(elsewhere.File("prefs.cfg.writing")), "someone else's");
  // The listing shows exactly these three names, so the write created nothing else in the folder.
  EXPECT_EQ(platform::ListDirectory(elsewhere.Path()),
            (std::vector<std::string>{"pipe", "prefs.cfg", "prefs.cfg.writing"}));
}

}  // namespace
