#pragma once
// The real program on a copy of the forged data, as the road tests drive it: headless, led by a
// script (VRASK_SCRIPT) that clicks, saves frames and logs the screens; or in a real window on
// the virtual X display, worked with xdotool as a user would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "XScreen.h"
#include "forge/BattleEndLayouts.h"
#include "forge/FrontEndLayouts.h"
#include "forge/SetupScreenLayouts.h"
#include "platform/Clock.h"
#include "support/Needs.h"
#include "support/Png.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"

#ifdef VRASK_PROGRAM

namespace e2e {

// Whether a UDP port is free now on every interface (as a host binds its list port).
inline bool UdpPortFree(int port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool free = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return free;
}

// A UDP port no one holds now, below the range the kernel draws the ports of bind(0) from: a
// port of that range could be taken before the program that is to use it binds it (by a game
// port, a search's socket, any program's on this busy machine), and a session whose list port
// was taken so is never listed: its guests wait on their game list for nothing.
inline int FreeUdpPort() {
  constexpr int kLowest = 10000;
  int firstDrawn = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstDrawn;
  static std::mt19937 draw(std::random_device{}());
  for (int tries = 0; firstDrawn > kLowest + 1000 && tries < 1000; ++tries) {
    const int port = kLowest + static_cast<int>(draw() % static_cast<unsigned>(firstDrawn - kLowest));
    if (UdpPortFree(port)) return port;
  }
  // No room below it: one the kernel draws.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The program running in a folder (a copy of the data), found by its working folder; 0 for none.
inline pid_t ProgramIn(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
    if (error || cwd != std::filesystem::path(dir)) continue;
    const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (!error && exe.filename() == "vrask") return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
  }
  return 0;
}

// How many UDP sockets a process holds: a program opens its first when it creates or joins a
// battle's session.
inline int UdpSocketsOf(pid_t pid) {
  std::vector<std::string> udp;
  for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      // The inode is the tenth field.
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 10 && fields >> field; ++i) {
        if (i == 9) udp.push_back("socket:[" + field + "]");
      }
    }
  }
  int held = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    held += !error && std::find(udp.begin(), udp.end(), target) != udp.end();
  }
  return held;
}

// The lines of a text, as a trace file holds them.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a line of a trace is a battle frame's that tells an army's wizard's mana ("army1"),
// and the mana (-1 while the army has no wizard standing).
inline bool ArmyManaIn(const std::string& line, const std::string& army, int& mana) {
  const size_t at = line.find(" " + army + " moved ");
  const size_t told = at == std::string::npos ? at : line.find(" mana ", at);
  if (line.rfind("frame ", 0) != 0 || told == std::string::npos) return false;
  mana = std::atoi(line.c_str() + told + 6);
  return true;
}

// The falls of an army's wizard's mana from one frame of a trace to the next, in order.
inline std::vector<int> ManaFalls(const std::string& trace, const std::string& army) {
  std::vector<int> falls;
  std::istringstream lines(trace);
  std::string line;
  int last = -1, now = 0;
  while (std::getline(lines, line)) {
    if (!ArmyManaIn(line, army, now)) continue;
    if (last >= 0 && now < last) falls.push_back(last - now);
    last = now;
  }
  return falls;
}

// The battle frame in which an army's wizard, having stood, is first missing from a trace: the
// frame it fell in; -1 when it never falls.
inline int FrameWizardFell(const std::string& trace, const std::string& army) {
  std::istringstream lines(trace);
  bool stood = false;
  int mana = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!ArmyManaIn(line, army, mana)) continue;
    if (stood && mana < 0) return std::atoi(line.c_str() + 6);  // "frame <n> ..."
    stood = stood || mana >= 0;
  }
  return -1;
}

// The screen log's lines of screens that came on top, (frame, screen id) in order: a script's
// selection and census lines between them are passed over.
inline std::vector<std::pair<int, int>> ScreenLines(const std::string& log) {
  std::vector<std::pair<int, int>> screens;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    int frame = 0, id = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d %d%n", &frame, &id, &end) == 2 &&
        line.find_first_not_of(" \r", static_cast<size_t>(end)) == std::string::npos)
      screens.emplace_back(frame, id);
  }
  return screens;
}

// The ids in the screen log, in order.
inline std::vector<int> ScreenIds(const std::string& log) {
  std::vector<int> ids;
  for (const auto& [frame, id] : ScreenLines(log)) ids.push_back(id);
  return ids;
}

// Whether the ids hold the sequence in order (other ids may lie between).
inline bool HoldsInOrder(const std::vector<int>& ids, const std::vector<int>& sequence) {
  size_t next = 0;
  for (int id : ids)
    if (next < sequence.size() && id == sequence[next]) ++next;
  return next == sequence.size();
}

// Whether two pictures of one size show the same: nine pixels in ten alike (their channels
// differing by less than 24 in all).
inline bool MostlyAlike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  size_t same = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3)
    same += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) < 24;
  return same > a.size() / 3 * 9 / 10;
}

// A widget's centre in a forged layout, as a script's "x y".
inline std::string Point(const forge::ScreenLayout& layout, forge::WidgetKind kind, int number, bool highRes) {
  const forge::LayoutPoint at = forge::WidgetCentre(layout, kind, number, highRes);
  return std::to_string(at.x) + " " + std::to_string(at.y);
}

// --- the end of a network battle -------------------------------------------------------------

inline constexpr int kBattleScreen = 2, kResultsScreen = 31;

// The script lines of a battle's end: the results, which come up by themselves once the battle
// is over (the `times`-th time the results screen comes on top), are pictured after 30 frames,
// then Leave Battle.
inline std::string LeaveTheResults(const std::string& picture, int times = 1) {
  return "on " + std::to_string(kResultsScreen) + " " + std::to_string(times) + "\n30 png " + picture + "\n40 click " +
         Point(forge::QuickBattleEndLayout(), forge::WidgetKind::kTextButton, 3, true) + "\n";
}

// The ids of the screens after the last battle.
inline std::vector<int> AfterTheBattle(const std::vector<int>& screens) {
  const auto last = std::find(screens.rbegin(), screens.rend(), kBattleScreen);
  return last == screens.rend() ? std::vector<int>{} : std::vector<int>(last.base(), screens.end());
}

// The battle ended on its results: they were the last screen over it (the battle comes on top
// once more as it leaves from under them), shown at least `times` times in all.
inline bool EndedOnTheResults(const std::vector<int>& screens, int times = 1) {
  const auto lastBattle = std::find(screens.rbegin(), screens.rend(), kBattleScreen);
  return std::count(screens.begin(), screens.end(), kResultsScreen) >= times && lastBattle != screens.rend() &&
         lastBattle + 1 != screens.rend() && *(lastBattle + 1) == kResultsScreen;
}

// The rows of the results as the program last told them on its error output ("battle
// results: <name> kills ...; <name> kills ..."); empty when it never showed them.
inline std::string LastResults(const std::string& errors) {
  const size_t at = errors.rfind("battle results:");
  return at == std::string::npos ? std::string() : errors.substr(at, errors.find('\n', at) - at);
}

inline int ResultsRows(const std::string& results) {
  int rows = 0;
  for (size_t at = results.find(" kills "); at != std::string::npos; at = results.find(" kills ", at + 1)) ++rows;
  return rows;
}

// The pixels of the set-up screen's chat console (its lower left) in the red of the host's
// notices, in a picture the program took.
inline int NoticeRedInConsole(const std::string& picture) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!testing_support::ReadStoredPng(picture, width, height, rgb) || width < 400 || height < 560) return 0;
  int red = 0;
  for (int y = 430; y < 540; ++y)
    for (int x = 25; x < 360; ++x) {
      const uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      red += pixel[0] > 140 && pixel[1] < 50 && pixel[2] < 50;
    }
  return red;
}

// The script lines that lead from the main menu into a quick battle of a seed with the saved
// set-up, at 800x600: the quick battle menu at frame 4, the set-up at 25, the spell box at 46,
// Begin Battle in it at 81 (the `spellBox` lines, choices made in the box, go before it) and the
// region's entry screen at 111. The battle starts near frame 120.
inline std::string QuickBattleFromTheMenus(int seed, const std::string& spellBox = "") {
  using forge::WidgetKind;
  return "1 seed " + std::to_string(seed) + "\n4 click " +
         Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 3, true) + "\n25 click " +
         Point(forge::QuickBattleMenuLayout(), WidgetKind::kTextButton, 3, true) + "\n46 click " +
         Point(forge::SinglePlayerBattleLayout(), WidgetKind::kTextButton, 2, true) + "\n" + spellBox +
         "81 click 754 51\n111 click " + Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, true) + "\n";
}

// The script lines that lead from the main menu into the campaign's first battle at 800x600
// with the front end's generator seeded: New Campaign at frame 4, Go On in the first region's
// entry at 31. The battle starts near frame 35.
inline std::string FirstCampaignBattleFromTheMenus(int seed) {
  using forge::WidgetKind;
  return "1 seed " + std::to_string(seed) + "\n4 click " +
         Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, true) + "\n31 click " +
         Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, true) + "\n";
}

// The video of the programs a road leads by script: a window on the virtual X display for
// scripted programs (VRASK_SCRIPTED_X_DISPLAY, else VRASK_X_DISPLAY) when there is one (each
// program follows its own script, not the X input, so several share the display), else none.
// The X libraries' allocations, left when the video system shuts down, are no leaks of the
// program: the headless runs check those.
inline std::string ScriptedRoadVideo() {
  const char* display = std::getenv("VRASK_SCRIPTED_X_DISPLAY");
  if (!display || !*display) display = std::getenv("VRASK_X_DISPLAY");
  if (!display || !*display) return "SDL_VIDEODRIVER=dummy";
  return std::string("DISPLAY=") + display + " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
}

// A PATH for the program's run that holds no dialog helper (zenity, kdialog): on it the
// desktop's message boxes cannot be shown. Its folder is made in `dir`.
inline std::string PathWithoutDialogHelpers(const testing_support::TempDir& dir) {
  std::filesystem::create_directories(dir.File("bin"));
  return "PATH=" + testing_support::ShellWord(dir.File("bin"));
}

// A fresh folder of the forged data for each test (PlaceForgedData), where the program runs.
class ProgramRoad : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::PlaceForgedData(dir_.Path()); }
  // Sets one key of the forged preferences (cfg\prefs.cfg); every other setting stays as the
  // forge wrote it. A file written anew would fall back on the program's defaults for the rest:
  // opaque panels among them, whose empty parts hide the map behind black boxes.
  void SetPreference(const std::string& key, const std::string& value) { SetForgedKey("cfg/prefs.cfg", key, value); }
  // Sets one key the forge wrote in a data file of the copy; the rest of the file stays.
  void SetForgedKey(const std::string& file, const std::string& key, const std::string& value) {
    std::string text = testing_support::ReadText(dir_.File(file));
    const size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key << " is not forged in " << file << ":\n" << text;
    const size_t start = at + 1, end = text.find('\n', start);
    text.replace(start, end == std::string::npos ? std::string::npos : end - start, key + "=" + value);
    std::ofstream(dir_.File(file)) << text;
  }
  // The forged preferences at 640x480: every other setting (keyed panels, the player's name)
  // stays as a player who switched resolution would have it.
  void UseLowResolution() { SetPreference("IsHighRes", "FALSE"); }
  // The player's wizard of a direct battle (wizards\_start.wzd) knows the spell too; its spells
  // stand in the strip by number.
  void GiveStartWizardSpell(int spell) {
    std::string wizard = testing_support::ReadText(dir_.File("wizards/_start.wzd"));
    const std::string section = "[START_SPELLS]\n";
    const size_t spells = wizard.find(section);
    ASSERT_NE(spells, std::string::npos);
    wizard.insert(spells + section.size(), "SPELL_" + std::to_string(spell) + "=TRUE\n");
    std::ofstream(dir_.File("wizards/_start.wzd")) << wizard;
  }
  // The shell command that runs the program in the data's copy under the roads' watchdog (it is
  // ended once it hangs, never for being slow on a busy machine), its stderr kept in stderr.txt.
  std::string Program(const std::string& environment, const std::string& arguments) const {
    // exec: the shell becomes the program's watchdog, which passes a signal on to the program.
    using testing_support::ShellWord;
    return "cd " + ShellWord(dir_.Path()) + " && exec env " + environment + " " + testing_support::Watched() +
           ShellWord(VRASK_PROGRAM) + " " + arguments + " 2>" + ShellWord(dir_.File("stderr.txt")) + " >/dev/null";
  }
  // Copies a saved frame to the test output folder, for a person to look at.
  void KeepPicture(const std::string& name, const std::string& as) {
    std::filesystem::copy_file(dir_.File(name), testing_support::TestOutputDir() + "/" + as,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The spells the frame trace's lines tell cast, in order: frame, spell, caster and target (-1
  // for a place).
  struct TracedCast {
    int frame = -1, spell = -1, caster = -1, target = -1;
  };
  static std::vector<TracedCast> TracedCasts(const std::vector<std::string>& trace) {
    std::vector<TracedCast> casts;
    for (const std::string& line : trace) {
      TracedCast cast;
      if (std::sscanf(line.c_str(), "frame %d cast spell %d caster %d target %d", &cast.frame, &cast.spell,
                      &cast.caster, &cast.target) == 4)
        casts.push_back(cast);
    }
    return casts;
  }
  testing_support::TempDir dir_;
};

// The program in a window on the virtual X display; without one the test fails and says so.
class ProgramWindow : public ProgramRoad {
 protected:
  // Tries of 100 ms: a checked build starting on a busy machine (its renderer asked in a child
  // process first) can take many seconds to show its window.
  static constexpr int kPatientTries = 600;
  static constexpr int kWhileItRuns = -1;

  void SetUp() override {
    const char* display = std::getenv("VRASK_X_DISPLAY");
    VRASK_FAIL_IF_MISSING(!display || !*display, "no virtual X display (VRASK_X_DISPLAY)");
    VRASK_FAIL_IF_MISSING(!HaveXdoTool(), "no xdotool");
    display_ = display;
    ProgramRoad::SetUp();
  }
  void TearDown() override { Stop(); }
  // `environment`: more variables of the program's, "NAME=value ..." (a PATH of the test's).
  void Start(const std::string& arguments = "/win", const std::string& environment = "") {
    ended_ = false;
    pid_ = fork();
    if (pid_ == 0) {
      // The X libraries, unloaded when the video system shuts down at the end, leave their
      // allocations without a name the leak checker's suppressions could match: the headless
      // runs check the program's own leaks.
      const std::string command =
          Program("DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                      environment,
                  arguments);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Ends the program when it runs, and forgets its window.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    window_.clear();
  }
  // The game window's id, once it is mapped: looked for while the program runs (a hung one is
  // ended by its watchdog), or for so many tries of 100 ms. Of several windows with the game's
  // title the newest is taken: it is this test's program's.
  bool FindWindow(int tries = kWhileItRuns) {
    for (int attempt = 0; (tries == kWhileItRuns || attempt < tries) && window_.empty(); ++attempt) {
      std::istringstream ids(XdoToolOutput(display_, "search --onlyvisible --name 'Realms of Vrask'"));
      for (std::string id; ids >> id;) window_ = id;
      if (!window_.empty()) break;
      if (tries == kWhileItRuns && pid_ > 0 && waitpid(pid_, &endStatus_, WNOHANG) == pid_) {
        ended_ = true;
        pid_ = -1;
      }
      if (ended_) return false;
      platform::SleepMs(100);
    }
    return !window_.empty();
  }
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // Where the window lies on the screen and its size; all 0 when the window is gone.
  Geometry WindowGeometry() {
    Geometry geometry;
    std::istringstream lines(XdoToolOutput(display_, "getwindowgeometry --shell " + window_));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("X=", 0) == 0) geometry.x = std::atoi(line.c_str() + 2);
      if (line.rfind("Y=", 0) == 0) geometry.y = std::atoi(line.c_str() + 2);
      if (line.rfind("WIDTH=", 0) == 0) geometry.width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) geometry.height = std::atoi(line.c_str() + 7);
    }
    return geometry;
  }
  // The window's client area on the screen.
  void WindowOrigin(int& x, int& y) {
    const Geometry geometry = WindowGeometry();
    x = geometry.x;
    y = geometry.y;
  }
  // The window's client area in a screenshot: empty while the window is not yet of the size
  // asked for or not on the screen (the next screenshot may hold it). A window that has gone
  // (the program replaced it) is looked for again.
  std::vector<uint8_t> Client(const Screenshot& shot, int width, int height) {
    Geometry geometry = WindowGeometry();
    if (geometry.width == 0) {
      window_.clear();
      if (!FindWindow(10)) return {};
      geometry = WindowGeometry();
    }
    std::vector<uint8_t> client;
    lastGeometry_ = std::to_string(geometry.width) + "x" + std::to_string(geometry.height) + " at " +
                    std::to_string(geometry.x) + "," + std::to_string(geometry.y) + " (window " + window_ + ")";
    if (geometry.width != width || geometry.height != height) return client;
    if (shot.width < geometry.x + width || shot.height < geometry.y + height) return client;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        client.insert(client.end(), shot.At(geometry.x + x, geometry.y + y),
                      shot.At(geometry.x + x, geometry.y + y) + 3);
    return client;
  }
  // The window's client area once it has settled: two screenshots a moment apart that agree, of
  // a picture that is not blank (a screen fading in or out, or not yet drawn, is neither). A
  // screen that has settled takes the pointer. False after the tries (of 200 ms each).
  bool SettledClient(int width, int height, std::vector<uint8_t>& client, int tries = 150) {
    std::vector<uint8_t> before;
    for (int attempt = 0; attempt < tries; ++attempt) {
      if (attempt > 0) platform::SleepMs(200);
      Screenshot shot;
      if (!TakeScreenshot(display_, dir_.File("shot.ppm"), shot)) continue;
      std::vector<uint8_t> now = Client(shot, width, height);
      if (now.empty()) continue;
      const bool settled = !before.empty() && PictureDifference(now, before) < 1.0 && PictureSpread(now) >= 2000.0;
      before = std::move(now);
      if (!settled) continue;
      client = before;
      return true;
    }
    return false;
  }
  // A left click at a point of the window's client area.
  void ClickAt(const forge::LayoutPoint& at) {
    XdoTool(display_,
            "mousemove --window " + window_ + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
  }
  // The program's exit code once it ends: waited for until it does (a hung one is ended by its
  // watchdog), or for so many tries of 100 ms; -1 for a signal, -2 when it is still running.
  int WaitForExit(int tries = kWhileItRuns) {
    const auto code = [](int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; };
    if (ended_) return code(endStatus_);
    int status = 0;
    for (int attempt = 0; tries == kWhileItRuns || attempt < tries; ++attempt) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return code(status);
      }
      platform::SleepMs(100);
    }
    return -2;
  }

  std::string display_, window_;
  std::string lastGeometry_;  // the window as the last Client() found it, for a failure's message
  pid_t pid_ = -1;
  // The program ended while a wait looked for its window, with this status.
  bool ended_ = false;
  int endStatus_ = 0;
};

}  // namespace e2e

#endif
