// The real program on the forged data, headless (SDL's dummy drivers): it starts, runs its
// frames, ends when its window is closed, and reports missing files in its boxes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRoad.h"
#include "XScreen.h"
#include "support/Needs.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"

namespace program_test {
namespace {

#ifdef VRASK_PROGRAM

struct Outcome {
  int exitCode = -1;
  std::string errors;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    testing_support::PlaceForgedData(dir_.Path());
  }
  // Starts the program in the data copy; the window is closed as by the user once `frames`
  // frames have been shown.
  Outcome Start(const std::string& arguments, int frames) {
    return Run(dir_.Path(), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", VRASK_PROGRAM, arguments, frames);
  }
  // Runs `program` in `folder` with the environment settings given (`env` words).
  Outcome Run(const std::string& folder, const std::string& env, const std::string& program,
              const std::string& arguments, int frames) {
    using testing_support::ShellWord;
    std::string command = "cd " + ShellWord(folder) + " && env " + env +
                          " VRASK_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " + testing_support::Watched() +
                          ShellWord(program) + " " + arguments + " 2>" + ShellWord(dir_.File("stderr.txt")) +
                          " >/dev/null";
    int status = std::system(command.c_str());
    Outcome run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir_.File("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
  }
  void Remove(const std::string& name) { std::filesystem::remove(dir_.File(name)); }
  testing_support::TempDir dir_;
};

TEST_F(Program, RunsInAWindowUntilTheWindowIsClosed) {
  Outcome run = Start("/win", 5);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;  // no box
}

TEST_F(Program, RunsFullScreenAtTheLowResolutionToo) {
  std::ofstream(dir_.File("cfg/prefs.cfg")) << "[VIDEO]\nIsHighRes=FALSE\nMaxFramesPerSec=50\n";
  Outcome run = Start("", 5);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST_F(Program, PlaysTheIntroMoviesAndTheTitleMusicWithSoundOn) {
  std::ofstream(dir_.File("cfg/prefs.cfg"))
      << "[VIDEO]\nIsHighRes=TRUE\nPlayFMV=TRUE\n[SOUND]\nSoundEnabled=TRUE\nCDMusicEnabled=TRUE\nMusicVolume=15\n";
  Outcome run = Start("/win", 10);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("Sound Manager Error"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("CD Player Error"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;  // no box at all
}

TEST_F(Program, WithoutItsOptionsFileItWarnsAndRuns) {
  Remove("cfg/vrask.cfg");
  Outcome run = Start("/win", 3);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("[NO CONFIGURATION FILE] The configuration file 'VRASK.CFG' could not be found."),
            std::string::npos)
      << run.errors;
}

// A script line the program cannot follow ends the run at once, naming the line: a road that
// went on without it would walk elsewhere, and one whose close was lost would never end.
TEST_F(Program, AScriptWithALineInErrorEndsTheRunNamingTheLine) {
  std::ofstream(dir_.File("road.txt")) << "# a close the program cannot read\n5 png shot.png\n0 close\n";
  const std::string env =
      "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=" + testing_support::ShellWord(dir_.File("road.txt"));
  Outcome run = Run(dir_.Path(), env, VRASK_PROGRAM, "/win", 100000);
  EXPECT_NE(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("VRASK_SCRIPT: line 3:"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("shot.png")));  // nothing of it was followed
}

TEST_F(Program, AMissingEffectSpriteEndsItWithTheEffectTablesBox) {
  Remove("sprites/EFFECTS1.spr");
  Outcome run = Start("/win", 3);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("[ERROR] Failed in effectsani.cfg"), std::string::npos) << run.errors;
}

TEST_F(Program, AMissingGameDataFileEndsItWithAnError) {
  Remove("cfg/spells.cfg");
  Outcome run = Start("/win", 3);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.errors.find("[FILE LOAD ERROR] Unable to load file: cfg\\spells.cfg, Exiting Program"),
            std::string::npos)
      << run.errors;
}

// A core data file that holds nothing the game can use, or only its first part, is refused as
// a missing one is: the program names it and ends with a failure.
TEST_F(Program, AGarbledOrTruncatedCoreDataFileEndsItNamingTheFile) {
  const struct {
    const char* file;
    const char* named;
    bool truncated;
  } cases[] = {
      {"cfg/spells.cfg", "cfg\\spells.cfg", false},
      {"cfg/creature.cfg", "cfg\\creature.cfg", true},
      {"cfg/objects.cfg", "cfg\\objects.cfg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string whole = testing_support::ReadText(dir_.File(c.file));
    std::ofstream(dir_.File(c.file), std::ios::binary | std::ios::trunc)
        << (c.truncated ? whole.substr(0, whole.size() / 3) : std::string("\x89PNG garbage\n[\n==\n"));
    Outcome run = Start("/win", 3);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find(std::string("[FILE LOAD ERROR] Unable to load file: ") + c.named + ", Exiting Program"),
              std::string::npos)
        << run.errors;
    std::ofstream(dir_.File(c.file), std::ios::binary | std::ios::trunc) << whole;
  }
}

// A battle the command line asks for that cannot be set up ends the program with a failure,
// after its message.
TEST_F(Program, ADirectBattleThatCannotLoadEndsItWithAFailure) {
  Outcome run = Start("/win direct region=100", 200);
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("[GENERAL ERROR] failed to load or initialise map."), std::string::npos) << run.errors;
}

// How many times the main thread of a process has given up the processor to wait (its
// voluntary context switches); -1 when it cannot be read.
long VoluntarySwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

// The creature types load as the root screen is entered: without either of their files the
// program cannot go on.
TEST_F(Program, AMissingCreatureFileEndsItWithAnError) {
  for (const char* name : {"creature.cfg", "hth.cfg"}) {
    std::filesystem::copy_file(dir_.File(std::string("cfg/") + name), dir_.File("kept.cfg"),
                               std::filesystem::copy_options::overwrite_existing);
    Remove(std::string("cfg/") + name);
    Outcome run = Start("/win", 3);
    EXPECT_NE(run.exitCode, 0) << name;
    EXPECT_NE(run.errors.find(std::string("[FILE LOAD ERROR] Unable to load file: cfg\\") + name + ", Exiting Program"),
              std::string::npos)
        << run.errors;
    std::filesystem::rename(dir_.File("kept.cfg"), dir_.File(std::string("cfg/") + name));
  }
}

// An idle main menu waits for each frame asleep: over 200 frames of the main menu, its main
// thread gives up the processor at least once in every other frame, where a loop that spun
// until each frame's deadline would give it up hardly at all. (A count of the waits, not of
// time: the frames are counted by the program's own script, whose pictures mark the first and
// the last; the program, under the roads' watchdog, waits on until the test has counted.)
TEST_F(Program, AnIdleGameSleepsThroughTheFramesItWaitsFor) {
  constexpr int kMainMenu = 3, kFrames = 200;
  std::ofstream(dir_.File("road.txt")) << "log screens.txt\non " << kMainMenu << "\n1 png first.png\n"
                                       << kFrames + 1 << " png last.png\n";
  using testing_support::ShellWord;
  const std::string command = "cd " + ShellWord(dir_.Path()) +
                              " && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt " +
                              testing_support::Watched() + ShellWord(VRASK_PROGRAM) + " /win 2>stderr.txt >/dev/null";
  const pid_t watchdog = fork();
  ASSERT_GE(watchdog, 0);
  if (watchdog == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The waits of the game's main thread by the time the picture is there; -1 once the program
  // has ended before.
  bool ended = false;
  int status = 0;
  const auto switchesAt = [&](const std::string& picture) -> long {
    while (!ended && !std::filesystem::exists(dir_.File(picture))) {
      ended = waitpid(watchdog, &status, WNOHANG) == watchdog;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ended ? -1 : VoluntarySwitches(e2e::ProgramIn(dir_.Path()));
  };
  const long atFirst = switchesAt("first.png"), atLast = switchesAt("last.png");
  if (!ended) {
    kill(watchdog, SIGTERM);
    waitpid(watchdog, &status, 0);
  }
  ASSERT_GE(atFirst, 0) << "the main menu never came: " << testing_support::ReadText(dir_.File("stderr.txt"));
  ASSERT_GE(atLast, 0) << "the program ended before its last frame counted: "
                       << testing_support::ReadText(dir_.File("stderr.txt"));
  EXPECT_GE(atLast - atFirst, kFrames / 2) << atFirst << " waits at the first frame, " << atLast << " at the last";
}

TEST_F(Program, OnAnXDisplayAFailedStartStillLeavesItsTextOnStderr) {
  // Whether or not the desktop can show the box, its text reaches stderr and the program
  // ends with a non-zero code; a box that is shown is answered with Return.
  const char* display = std::getenv("VRASK_X_DISPLAY");
  VRASK_FAIL_IF_MISSING(!display || !*display, "no virtual X display (VRASK_X_DISPLAY)");
  Remove("cfg/spells.cfg");
  const std::string command = "(cd " + testing_support::ShellWord(dir_.Path()) + " && DISPLAY=" + display +
                              " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + testing_support::Watched() +
                              testing_support::ShellWord(VRASK_PROGRAM) +
                              " /win 2>stderr.txt >/dev/null; echo $? >rc.txt) &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string expected = "[FILE LOAD ERROR] Unable to load file: cfg\\spells.cfg, Exiting Program";
  std::string errors, rc;
  for (int tries = 0; tries < 600 && rc.empty(); ++tries) {
    std::ifstream(dir_.File("rc.txt")) >> rc;
    std::ifstream in(dir_.File("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    if (rc.empty() && errors.find(expected) != std::string::npos && tries % 10 == 9 && e2e::HaveXdoTool())
      // The system's box, or the game's own dialog in the game window when the system's
      // cannot be shown.
      e2e::XdoTool(display, "search --name '^(FILE LOAD ERROR|Realms of Vrask)$' key --window %@ Return");
    if (rc.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(rc.empty()) << "the program did not end: " << errors;
  EXPECT_NE(rc, "0");
  EXPECT_NE(rc, std::to_string(testing_support::kHungExitCode));  // not ended as hung
  EXPECT_NE(errors.find(expected), std::string::npos) << errors;
}

// With no display at all and no dummy driver asked for, the program says why it cannot show
// itself and ends with a failure, whatever else is wrong, instead of running unseen.
TEST_F(Program, WithNoDisplayAtAllItSaysSoAndEnds) {
  Remove("cfg/spells.cfg");
  // No display named, or one named that no server answers: the message says which, and it
  // is the first thing on stderr.
  const struct {
    const char* unset;
    const char* set;
    const char* says;
  } cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY", "",
       "[ERROR] There is no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {"-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR", "DISPLAY=:7391",
       "[ERROR] There is no display to show the game on (DISPLAY=:7391 names no display that answers)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unset);
    Outcome run = Run(dir_.Path(), std::string(c.unset) + " -u SDL_VIDEODRIVER " + c.set + " SDL_AUDIODRIVER=dummy",
                      VRASK_PROGRAM, "/win", 3);
    EXPECT_NE(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.exitCode, testing_support::kHungExitCode) << "ended as hung";
    EXPECT_EQ(run.errors.find(c.says), 0u) << run.errors;
  }
}

// The program as installed, in <root>/bin, beside <root>/data when `data` is given; started
// from an empty folder elsewhere. The copy is a hard link where the file system allows it.
class InstalledProgram : public Program {
 protected:
  std::string Install(bool withData) {
    namespace fs = std::filesystem;
    fs::create_directories(root_.File("bin"));
    fs::create_directories(root_.File("elsewhere"));
    const std::string program = root_.File("bin/vrask");
    std::error_code linked;
    fs::create_hard_link(VRASK_PROGRAM, program, linked);
    if (linked) fs::copy_file(VRASK_PROGRAM, program);
    if (withData) fs::create_directory_symlink(dir_.Path(), root_.File("data"));
    return program;
  }
  testing_support::TempDir root_;
};

TEST_F(InstalledProgram, StartedFromAnotherFolderItFindsTheDataBesideIt) {
  const std::string program = Install(true);
  Outcome run = Run(root_.File("elsewhere"), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", program, "/win", 5);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;  // no box
}

TEST_F(InstalledProgram, WithNoDataAnywhereItSaysSoInOneLine) {
  const std::string program = Install(false);
  Outcome run = Run(root_.File("elsewhere"), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", program, "/win", 5);
  EXPECT_NE(run.exitCode, 0);
  const std::string expected = "[NO GAME DATA] No game data was found (a folder holding cfg): looked in " +
                               root_.File("elsewhere") + ", " + root_.File("data") + ", " + root_.File("share/vrask") +
                               ".\n";
  EXPECT_EQ(run.errors, expected);
}

#endif

}  // namespace
}  // namespace program_test
