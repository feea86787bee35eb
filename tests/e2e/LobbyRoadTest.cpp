// Network battles set up through the online lobby, between real programs on this machine and a
// chat server of the test's own: each program logs in with the name and password its
// preferences keep, the host creates a game on the chat screen, the guests find it among the
// games and join it, declare themselves ready, and the host starts (asking again and again, as
// an impatient player would) once every guest is in the battle's session. With the forged rules
// every machine passes the spell box, then they play the timed battle to its end in lock step
// (every frame has one line in every trace) and come back to the chat screen, which leaves the
// game's channel. The
// scripts count from the screens they wait for (the login and the chat screen share one id, so
// the chat's commands come late enough after the login's Enter); the clicks that find the game
// and ask for the start stop before the battle begins.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRoad.h"
#include "RoadRun.h"
#include "forge/FrontEndLayouts.h"
#include "forge/LobbyLayouts.h"
#include "forge/MultiplayerSetupLayouts.h"
#include "platform/Profile.h"
#include "support/IrcServer.h"
#include "support/Needs.h"
#include "support/Png.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"

namespace lobby_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::AfterTheBattle;
using e2e::NoticeRedInConsole;
using e2e::Point;
using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;

constexpr int kPingSeconds = 20, kPongSeconds = 10;
constexpr int kLobbyScreen = 25, kHostSetup = 13, kGuestSetup = 12, kSpellBox = 7, kLoad = 14;
constexpr int kBattle = e2e::kBattleScreen, kResults = e2e::kResultsScreen;

// One program: a copy of the forged data whose preferences keep its lobby login, pointed at the
// chat server, with the battles' shared list port and a short timed battle; every other rule
// is the forged one (magic items and talismans in play, so every machine passes the spell box).
struct Machine {
  Machine(const std::string& login, const testing_support::IrcServer& server, int listPort) {
    testing_support::PlaceForgedData(dir.Path());
    const std::string options = dir.File("cfg/vrask.cfg"), prefs = dir.File("cfg/prefs.cfg"),
                      rules = dir.File("cfg/QuickBattleSetup.cfg");
    platform::WriteProfileString("NETWORK", "LobbyServer", "127.0.0.1", options);
    platform::WriteProfileString("NETWORK", "LobbyPort", std::to_string(server.Port()), options);
    platform::WriteProfileString("NETWORK", "ListPort", std::to_string(listPort), options);
    platform::WriteProfileString("NETWORK", "GamePort", "0", options);
    platform::WriteProfileString("NETWORK", "messageDelayFrames_NET", "2", options);
    platform::WriteProfileString("NETGAME", "LobbyLoginName", login, prefs);
    platform::WriteProfileString("NETGAME", "LobbyPassword", server.Password(), prefs);
    platform::WriteProfileString("DEFAULTS-MULTIPLAYER", "gameTime", "1", rules);
    platform::WriteProfileString("DEFAULTS-MULTIPLAYER", "regionIndex", "1", rules);
  }
  void SetOption(const std::string& key, const std::string& value) const {
    platform::WriteProfileString("NETWORK", key, value, dir.File("cfg/vrask.cfg"));
  }
  // `environment`: more variables of the program's ("NAME=value ...").
  std::string Command(const std::string& script, const std::string& environment = "") const {
    std::ofstream(dir.File("road.txt")) << script;
    return "cd " + testing_support::ShellWord(dir.Path()) + " && env " + e2e::ScriptedRoadVideo() + " " + environment +
           " SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt " + testing_support::Watched() +
           testing_support::ShellWord(VRASK_PROGRAM) + " /win 2>stderr.txt >/dev/null";
  }
  testing_support::TempDir dir;
};

// The way into the lobby: the menu's entry, the login screen (its picture), Enter.
std::string IntoTheLobby(const std::string& tag) {
  std::ostringstream road;
  road << "log screens.txt\n4 click " << Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 4, true) << "\n"
       << "on " << kLobbyScreen << "\n20 png " << tag << "_login.png\n30 key RETURN\n";
  return road.str();
}

// After the start: the spell box, where an item of the offer is dragged into the Law column
// before Begin Battle; then the battle's picture, the results, which come up by themselves when
// its minute (some 1130 frames) is over, their picture and Leave Battle, and the chat screen's
// once the set-up screen has gone (the login and the chat share one id: its second time on
// top), after which the program ends.
std::string AfterTheStart(const std::string& tag) {
  std::ostringstream road;
  road << "on " << kSpellBox << "\n30 png " << tag
       << "_spellbox.png\n40 press 338 136\n43 move 290 300\n46 release 235 549\n"
       << "60 click 754 51\n";
  road << "on " << kBattle << "\n30 png " << tag << "_battle.png\n"
       << e2e::LeaveTheResults(tag + "_results.png") << "on " << kLobbyScreen << " 2\n20 png " << tag
       << "_back.png\n30 close\n";
  return road.str();
}

// The host's script: on the chat screen it types the game's name and creates it; on the set-up
// screen, once it shows every player seated (`places` taken, the host's own among them; their
// programs come at any pace on a busy machine), Start is asked for every 40 frames (refused
// until every guest is ready, and the battle starts only once all of them are in its session).
std::string StartClicks(int from, int to, int places = 0) {
  std::ostringstream road;
  if (places) road << "on seated " << places << "\n";
  for (int at = from; at <= to; at += 40)
    road << at << " click " << Point(forge::MultiplayerCreateLayout(), WidgetKind::kTextButton, 2, true) << "\n";
  return road.str();
}

std::string HostRoad(const std::string& onTheSetUp, const std::string& afterTheStart = AfterTheStart("host")) {
  const forge::ScreenLayout chat = forge::LobbyChatLayout();
  std::ostringstream road;
  road << IntoTheLobby("host") << "70 png host_chat.png\n";
  int frame = 80;
  for (char c : std::string("duel")) road << frame++ << " key " << c << "\n";
  road << "90 click " << Point(chat, WidgetKind::kTextButton, 12, true) << "\n"
       << "on " << kHostSetup << "\n30 png host_setup.png\n"
       << onTheSetUp << afterTheStart;
  return road.str();
}

// A guest's script: the games shown, then Refresh and a click on the list's first line every 30
// frames while the chat is on top, until the game is there and joined (however late the host's
// program made it); Ready on the set-up screen (a press before the host's word of the place is
// kept until it comes), asked for again a few times.
// `firstLook`: the chat frame of the first Refresh.
std::string GuestRoad(const std::string& tag, int firstLook = 100, const std::string& afterTheStart = "") {
  const forge::ScreenLayout chat = forge::LobbyChatLayout(), ready = forge::MultiplayerJoinLayout();
  const forge::LayoutPoint list = forge::WidgetCentre(chat, WidgetKind::kListBox, 1, true);
  std::ostringstream road;
  road << IntoTheLobby(tag) << "70 click " << Point(chat, WidgetKind::kRadioButton, 2, true) << "\n"
       << "while " << kLobbyScreen << "\n";
  for (int at = firstLook; at <= firstLook + 4500; at += 30)
    road << at << " click " << Point(chat, WidgetKind::kTextButton, 5, true) << "\n"
         << at + 15 << " click " << list.x << " 140\n";
  road << "on " << kGuestSetup << "\n30 png " << tag << "_setup.png\n";
  for (int at = 1; at <= 400; at += 40)
    road << at << " click " << Point(ready, WidgetKind::kTextButton, 1, true) << "\n";
  road << (afterTheStart.empty() ? AfterTheStart(tag) : afterTheStart);
  return road.str();
}

bool Passes(const std::vector<int>& screens, int id) {
  return std::find(screens.begin(), screens.end(), id) != screens.end();
}

// The pictures, and the screen log, the error output and the network log of a program, for a
// person to read.
void KeepPictures(const Machine& machine, const std::string& tag) {
  for (const auto& entry : std::filesystem::directory_iterator(machine.dir.Path())) {
    const std::string name = entry.path().filename().string();
    const bool log = name == "screens.txt" || name == "stderr.txt" || name == "net_log.txt";
    if (entry.path().extension() == ".png" || log)
      std::filesystem::copy_file(entry.path(),
                                 testing_support::TestOutputDir() + "/lobby_road_" + (log ? tag + "_" : "") + name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// The host and its guests, their programs not yet started.
std::vector<std::unique_ptr<Machine>> HostAndGuests(const testing_support::IrcServer& server, int guests) {
  const int listPort = e2e::FreeUdpPort();
  std::vector<std::unique_ptr<Machine>> machines;
  machines.push_back(std::make_unique<Machine>("hostess", server, listPort));
  for (int g = 0; g < guests; ++g)
    machines.push_back(std::make_unique<Machine>("guest" + std::to_string(g), server, listPort));
  return machines;
}

// Runs every program at once, the host's on its road and each guest's on the guests' road (its
// first look at the games from the chat frame given), and waits for them all. `premise`, when
// given, is the road's check of its premise while they run.
void RunAll(const std::vector<std::unique_ptr<Machine>>& machines, const std::string& hostRoad, int guestsLook = 100,
            const std::function<std::string()>& premise = {}) {
  e2e::RoadRun run;
  for (size_t m = 0; m < machines.size(); ++m)
    run.Add(m == 0 ? "the host" : "guest " + std::to_string(m - 1), machines[m]->dir.Path(),
            machines[m]->Command(m == 0 ? hostRoad : GuestRoad("guest" + std::to_string(m - 1), guestsLook)));
  if (premise) run.Check(premise);
  run.Run();
}

// The host's road of a battle with every guest: its Starts once all of them are seated.
std::string HostRoadWith(size_t guests) { return HostRoad(StartClicks(60, 900, static_cast<int>(guests) + 1)); }

// Every program passed the screens of its road to the battle's end and back to the chat
// screen, and their traces are one.
void ExpectTheSameBattlePlayed(const std::vector<std::unique_ptr<Machine>>& machines,
                               const testing_support::IrcServer& server) {
  std::vector<std::vector<std::string>> traces;
  std::vector<std::string> results;
  std::string errors;
  for (size_t m = 0; m < machines.size(); ++m) {
    SCOPED_TRACE(m == 0 ? "the host" : "guest " + std::to_string(m - 1));
    const std::string stderrText = ReadText(machines[m]->dir.File("stderr.txt"));
    const std::vector<int> screens = ScreenIds(ReadText(machines[m]->dir.File("screens.txt")));
    const int setup = m == 0 ? kHostSetup : kGuestSetup;
    for (int id : {kLobbyScreen, setup, kSpellBox, kLoad, kBattle, kResults})
      EXPECT_TRUE(Passes(screens, id)) << "never saw screen " << id << "\n" << stderrText;
    // The battle over, its results came up by themselves; then back through the set-up screen
    // to the chat, whose return leaves the game's channel.
    EXPECT_TRUE(e2e::EndedOnTheResults(screens)) << ::testing::PrintToString(screens);
    results.push_back(e2e::LastResults(stderrText));
    const std::vector<int> after = AfterTheBattle(screens);
    EXPECT_TRUE(Passes(after, setup) && !after.empty() && after.back() == kLobbyScreen)
        << ::testing::PrintToString(screens);
    traces.push_back(e2e::Lines(ReadText(machines[m]->dir.File("trace.txt"))));
    errors += stderrText;
    KeepPictures(*machines[m], m == 0 ? "host" : "guest" + std::to_string(m - 1));
  }
  // The whole minute, on every machine alike, and the same rows of results, a player's each.
  for (size_t m = 1; m < traces.size(); ++m) EXPECT_EQ(traces[m].size(), traces[0].size()) << "program " << m;
  EXPECT_EQ(e2e::ResultsRows(results[0]), static_cast<int>(machines.size())) << results[0];
  for (size_t m = 1; m < results.size(); ++m) EXPECT_EQ(results[m], results[0]) << "program " << m;
  // The minute is real time: how many frames fill it depends on the machine's pace (at a busy
  // machine's few frames a second, fewer than two hundred); its last frame, the same on every
  // program, is the one on which the clock ran out and every creature fell.
  EXPECT_GE(traces[0].size(), 20u) << errors;
  EXPECT_NE(traces[0].empty() ? std::string::npos : traces[0].back().find(" creatures 0 "), std::string::npos)
      << "the clock never ended the battle: " << (traces[0].empty() ? "" : traces[0].back());
  const size_t common = std::min_element(traces.begin(), traces.end(), [](const auto& a, const auto& b) {
                          return a.size() < b.size();
                        })->size();
  for (size_t m = 1; m < traces.size(); ++m)
    for (size_t i = 0; i < common; ++i) ASSERT_EQ(traces[0][i], traces[m][i]) << "program " << m << ", line " << i;
  // A lobby battle is a multiplayer battle: no campaign story holds it up with a speech. Every
  // frame before the results come up runs unpaused, on every machine.
  for (size_t m = 0; m < traces.size(); ++m) {
    int frames = 0;
    for (const std::string& line : traces[m]) {
      if (line.rfind("frame ", 0) != 0 || line.find(" tick ") == std::string::npos) continue;
      if (++frames > 250) break;
      ASSERT_NE(line.find(" paused 0 "), std::string::npos) << "program " << m << ": " << line;
    }
  }
  // Nothing of the password reaches the programs' error output.
  EXPECT_EQ(errors.find(server.Password()), std::string::npos);
}

// A host and its guests meet in the lobby, play the timed battle to its end and come back to
// the chat screen: every program passes the screens of its road, and their traces are one.
void MeetInTheLobbyAndPlay(int guests) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  // A server that drops a connection silent for half a minute: the set-up, load and battle
  // screens in front of the chat last longer, so the logins must be kept alive under them.
  testing_support::IrcServer server("lobbypass", kPingSeconds, kPongSeconds);
  ASSERT_TRUE(server.Running()) << server.Log();
  const auto machines = HostAndGuests(server, guests);
  RunAll(machines, HostRoadWith(guests));
  ExpectTheSameBattlePlayed(machines, server);
}

TEST(LobbyRoad, AHostAndTwoGuestsMeetInTheLobbyAndPlayTheSameBattleToItsEnd) { MeetInTheLobbyAndPlay(2); }

// A plain chat client in the game's channel, no game at all: it joins the channel as soon as
// the host has made it (the host's guest looks for the game three hundred frames after the host
// made it: the lurker's place is the second, and it is seated before any start begins, which
// seats nobody new; a guest seated first takes the road's premise away, and it says so at
// once), takes the place
// the host gives it and declares itself ready, and never comes to the battle's session. It
// answers the server's pings until it is kicked or stopped.
class Lurker {
 public:
  Lurker(uint16_t port, const std::string& password) : thread_([this, port, password] { Run(port, password); }) {}
  ~Lurker() {
    stop_ = true;
    thread_.join();
  }
  Lurker(const Lurker&) = delete;
  Lurker& operator=(const Lurker&) = delete;
  int place() const { return place_; }
  bool kicked() const { return kicked_; }

 private:
  void Run(uint16_t port, const std::string& password) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (fd >= 0) ::close(fd);
      return;
    }
    auto send = [fd](const std::string& line) { (void)!::write(fd, (line + "\r\n").data(), line.size() + 2); };
    send("PASS " + password);
    send("NICK lurker");
    send("USER lurker 0 * :lurker");
    std::string pending, heard;
    bool joined = false, asked = false;
    int sinceAsked = 0, sinceJoined = 0;
    while (!stop_ && !kicked_) {
      pollfd poll{fd, POLLIN, 0};
      if (::poll(&poll, 1, 100) > 0) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
      }
      for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
        const std::string line = pending.substr(0, end);
        heard += line + "\n";
        if (line.rfind("PING ", 0) == 0) send("PONG " + line.substr(5));
        if (line.find(" 366 ") != std::string::npos) asked = false;
        // The channel's names, asked for until the host is there.
        if (!joined && line.find(" 353 ") != std::string::npos && line.find("hostess") != std::string::npos) {
          send("JOIN " + kChannel);
          joined = true;
        }
        const size_t given = line.find("\x01VRASK SNUM ");
        if (given != std::string::npos && place_ < 0) {
          place_ = std::atoi(line.c_str() + given + 12);
          send("PRIVMSG " + kChannel + " :\x01VRASK SRDY " + std::to_string(place_.load()) + "\x01");
        }
        if (line.find(" KICK " + kChannel + " lurker") != std::string::npos) kicked_ = true;
      }
      // The server holds back a client's lines that come faster than one a second or so: the
      // next question waits for the last answer, and a second.
      if (!joined && !asked && ++sinceAsked >= 10) {
        sinceAsked = 0;
        asked = true;
        send("NAMES " + kChannel);
      }
      // Not given a place within ten seconds: out, and in again, as a person would try.
      if (joined && place_ < 0 && ++sinceJoined >= 100) {
        sinceJoined = 0;
        send("PART " + kChannel);
        joined = false;
      }
    }
    ::close(fd);
    std::ofstream(testing_support::TestOutputDir() + "/lobby_road_lurker.txt") << heard;
  }

  const std::string kChannel = "#game.duel";
  std::atomic<bool> stop_{false};
  std::atomic<bool> kicked_{false};
  std::atomic<int> place_{-1};
  std::thread thread_;
};

// A seated, ready player who never comes to the battle's session (here a chat client that is
// no game) holds the start back only for a bounded wait: the host's start gives up with a line
// naming it, the host removes it and starts again, and the host and its guest play the battle.
TEST(LobbyRoad, AStartWaitingForAPlayerWhoNeverComesGivesUpAndStartsAgainWithoutIt) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  testing_support::IrcServer server("lobbypass", kPingSeconds, kPongSeconds);
  ASSERT_TRUE(server.Running()) << server.Log();
  const auto machines = HostAndGuests(server, 1);
  // A start waits four join time-outs: four seconds here.
  machines[0]->SetOption("JoinTimeOut", "1000");
  // Start asked for once the guest is seated beside the lurker, until the lurker and the guest
  // are ready and the start has given up on the lurker (place 1: four join times and the
  // settling time after the first Start taken, some ten seconds, which frames drawn more slowly
  // on a busy machine only lengthen); then the lurker removed, and Start asked for again.
  const forge::ScreenLayout create = forge::MultiplayerCreateLayout();
  std::ostringstream setUp;
  setUp << StartClicks(100, 460, 3) << "500 png host_gave_up.png\n800 png host_gave_up_later.png\n850 click "
        << Point(create, WidgetKind::kStandardButton, 1, true) << "\n900 png host_removed.png\n"
        << StartClicks(940, 1500);
  {
    Lurker lurker(server.Port(), server.Password());
    RunAll(machines, HostRoad(setUp.str()), 400, [&] {
      return lurker.place() > 1 ? "the lurker was given place " + std::to_string(lurker.place()) +
                                      ", the guest having come before it: the road needs the lurker seated first"
                                : std::string();
    });
    EXPECT_EQ(lurker.place(), 1) << "the lurker was never seated before the guest";
    EXPECT_TRUE(lurker.kicked()) << "the host never removed the lurker";
  }
  // The line that names the lurker, in red on the host's console, there before the lurker is
  // removed and after.
  for (const char* picture : {"host_gave_up.png", "host_removed.png"})
    EXPECT_GT(NoticeRedInConsole(machines[0]->dir.File(picture)), 200)
        << picture << ": the host was never told who held the start back";
  ExpectTheSameBattlePlayed(machines, server);
}

// Stops a machine's program for the seconds given once `due` says so of it (looked at every
// 20 ms), as a machine held up would be: its process hears nothing and says nothing. Answers
// whether it was stopped.
bool StopWhen(const Machine& machine, int seconds, const std::function<bool(pid_t)>& due) {
  const uint32_t start = platform::TickCount();
  pid_t pid = 0;
  while (platform::TickCount() - start < 200000) {
    if (!pid) pid = e2e::ProgramIn(machine.dir.Path());
    if (pid && due(pid)) {
      kill(pid, SIGSTOP);
      platform::SleepMs(static_cast<uint32_t>(seconds) * 1000);
      kill(pid, SIGCONT);
      return true;
    }
    platform::SleepMs(20);
  }
  return false;
}

// Just after the program came into a battle's session: its first UDP socket, and a moment for
// the join to end. (Stopped a little sooner, in the middle of its join, it is held up on its way
// in all the same.)
bool JustJoined(pid_t pid) {
  if (e2e::UdpSocketsOf(pid) == 0) return false;
  platform::SleepMs(200);
  return true;
}

// The guest's program stops for eight seconds just after it came into the battle's session: the
// host loses it (a machine silent for the keep-alive time is gone from the session). The host's
// start goes ahead only once every seated player has been in the session that long and a second
// more, so it is still waiting; the guest, cut off before the start, comes in again, and the
// two play the battle alike, neither alone.
TEST(LobbyRoad, AGuestStoppedJustAfterItJoinsTheSessionPlaysTheBattleWithTheHost) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  testing_support::IrcServer server("lobbypass", kPingSeconds, kPongSeconds);
  ASSERT_TRUE(server.Running()) << server.Log();
  const auto machines = HostAndGuests(server, 1);
  bool stopped = false;
  std::thread stopper([&] { stopped = StopWhen(*machines[1], 8, JustJoined); });
  RunAll(machines, HostRoadWith(1));
  stopper.join();
  EXPECT_TRUE(stopped) << "the guest never came into the session";
  ExpectTheSameBattlePlayed(machines, server);
}

// The guest's program stops for eight seconds on its spell box, after the start: the host loses
// it before the battle, and plays no battle against its army, which nobody would lead (nor the
// minute alone, its results listing only itself): it says the others are lost and is back on the
// chat screen. The guest, which hears of its loss only later, ends whatever it
// began with the same words; neither has results. (Headless: their boxes answer at once.)
TEST(LobbyRoad, AGuestStoppedOnItsSpellBoxLeavesTheHostNoBattleToPlayAlone) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  testing_support::IrcServer server("lobbypass", kPingSeconds, kPongSeconds);
  ASSERT_TRUE(server.Running()) << server.Log();
  const auto machines = HostAndGuests(server, 1);
  const auto backOnTheChat = [](const std::string& tag) {
    return "on " + std::to_string(kSpellBox) + "\n60 click 754 51\non " + std::to_string(kLobbyScreen) + " 2\n20 png " +
           tag + "_back.png\n30 close\n";
  };
  const Machine& guest = *machines[1];
  bool stopped = false;
  std::thread stopper([&] {
    stopped = StopWhen(
        guest, 8, [&guest](pid_t) { return Passes(ScreenIds(ReadText(guest.dir.File("screens.txt"))), kSpellBox); });
  });
  const std::string headless = "SDL_VIDEODRIVER=dummy";
  e2e::RoadRun run;
  run.Add("the host", machines[0]->dir.Path(),
          machines[0]->Command(HostRoad(StartClicks(60, 900, 2), backOnTheChat("host")), headless));
  run.Add("the guest", guest.dir.Path(), guest.Command(GuestRoad("guest0", 100, backOnTheChat("guest0")), headless));
  run.Run();
  stopper.join();
  EXPECT_TRUE(stopped) << "the guest never came to its spell box";
  std::string errors;
  for (size_t m = 0; m < machines.size(); ++m) {
    KeepPictures(*machines[m], m == 0 ? "spellbox_stop_host" : "spellbox_stop_guest0");
    errors += ReadText(machines[m]->dir.File("stderr.txt"));
  }
  for (size_t m = 0; m < machines.size(); ++m) {
    SCOPED_TRACE(m == 0 ? "the host" : "the guest");
    const std::vector<int> screens = ScreenIds(ReadText(machines[m]->dir.File("screens.txt")));
    EXPECT_TRUE(!screens.empty() && screens.back() == kLobbyScreen) << ::testing::PrintToString(screens);
    EXPECT_NE(ReadText(machines[m]->dir.File("stderr.txt")).find("lost the connection to the other players"),
              std::string::npos)
        << errors;
  }
  EXPECT_FALSE(Passes(ScreenIds(ReadText(machines[0]->dir.File("screens.txt"))), kBattle))
      << "the host played a battle\n"
      << errors;
  EXPECT_EQ(errors.find("battle results"), std::string::npos) << errors;
}

// The host's game port is held by another program: Start, once a guest is seated and ready (a
// battle of one is never started), cannot open the battle's session, and on a desktop whose
// message boxes cannot be shown the error comes in the game's own dialog over the set-up screen,
// which Enter closes; the screen stays.
TEST(LobbyRoad, AHostWhoseGamePortIsHeldSeesTheErrorInTheGamesOwnDialog) {
  VRASK_FAIL_IF_MISSING(!testing_support::IrcServer::Installed(), "ngircd is not installed");
  const char* display = std::getenv("VRASK_SCRIPTED_X_DISPLAY");
  if (!display || !*display) display = std::getenv("VRASK_X_DISPLAY");
  VRASK_FAIL_IF_MISSING(!display || !*display, "no virtual X display");
  VRASK_FAIL_IF_MISSING(!e2e::HaveXdoTool(), "no xdotool");
  testing_support::IrcServer server("lobbypass", kPingSeconds, kPongSeconds);
  ASSERT_TRUE(server.Running()) << server.Log();
  const int gamePort = e2e::FreeUdpPort();
  const int holder = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(gamePort));
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const auto machines = HostAndGuests(server, 1);
  const Machine& host = *machines[0];
  platform::WriteProfileString("NETWORK", "GamePort", std::to_string(gamePort), host.dir.File("cfg/vrask.cfg"));
  // Start once, on the road's word that the guest is ready: it presses Ready from its set-up
  // screen's first frame on (its word goes with its place, come before), so once the picture it
  // takes 30 frames into that screen is there, its Ready is on its way to the host, which hears
  // it within a frame or two of its own; the guest goes back to the chat once the host has gone.
  const std::string guestReady = "guest_ready.txt";
  const std::string hostRoad =
      HostRoad("on file " + guestReady + "\n" + StartClicks(40, 40) + "100 png host_after_the_error.png\n110 close\n", "");
  const std::string guestRoad = GuestRoad("guest0", 100, "on " + std::to_string(kLobbyScreen) + " 2\n20 close\n");
  testing_support::TempDir tools;
  std::thread program([&] {
    e2e::RoadRun run;
    run.Add("the host", host.dir.Path(), host.Command(hostRoad, e2e::PathWithoutDialogHelpers(tools)));
    run.Add("the guest", machines[1]->dir.Path(), machines[1]->Command(guestRoad, "SDL_VIDEODRIVER=dummy"));
    run.On([&] { return std::filesystem::exists(machines[1]->dir.File("guest0_setup.png")); },
           [&] { std::ofstream(host.dir.File(guestReady)) << "ready\n"; });
    run.Run();
  });

  // The error on stderr first, then the dialog on the screen.
  const std::string errorLine = "[GENERAL ERROR] could not create directplay session";
  bool reported = false;
  for (int attempt = 0; attempt < 1200 && !reported; ++attempt) {
    reported = ReadText(host.dir.File("stderr.txt")).find(errorLine) != std::string::npos;
    if (!reported) platform::SleepMs(100);
  }
  std::string window;
  {
    std::istringstream ids(e2e::XdoToolOutput(display, "search --onlyvisible --name 'Realms of Vrask'"));
    for (std::string id; ids >> id;) window = id;
  }
  bool shown = false;
  const std::string picture = testing_support::TestOutputDir() + "/lobby_road_host_error_dialog.png";
  for (int attempt = 0; reported && !window.empty() && attempt < 300 && !shown; ++attempt) {
    platform::SleepMs(200);
    int x = 0, y = 0;
    std::istringstream lines(e2e::XdoToolOutput(display, "getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
      if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
    }
    e2e::Screenshot shot;
    if (!e2e::TakeScreenshot(display, host.dir.File("shot.ppm"), shot) || shot.width < x + 800 || shot.height < y + 600)
      continue;
    // The dialog's parchment above its text, in the middle of the 800 x 600 client area.
    const unsigned char* top = shot.At(x + 400, y + 222);
    shown = top[0] > 180 && top[1] > 160 && top[2] > 110 && top[2] < top[0];
    if (shown)
      std::system(
          ("import -display " + std::string(display) + " -window root png:" + testing_support::ShellWord(picture))
              .c_str());
  }
  if (!window.empty()) e2e::XdoTool(display, "key --window " + window + " Return");
  program.join();
  close(holder);
  const std::string stderrText = ReadText(host.dir.File("stderr.txt"));
  EXPECT_TRUE(reported) << stderrText;
  EXPECT_TRUE(shown) << "no dialog on the screen\n" << stderrText;
  // Answered, the box is gone and the set-up screen goes on to the script's end.
  EXPECT_TRUE(std::filesystem::exists(host.dir.File("host_after_the_error.png"))) << stderrText;
  KeepPictures(host, "port_held_host");
}

#endif

}  // namespace
}  // namespace lobby_road_test
