// A network battle between real programs on this machine's loopback, each led by its own script:
// the host creates a session from the quick battle menu, the guests find it on the game list,
// join, and declare themselves ready; the host starts; with the forged rules (magic items and
// talismans in play) each chooses its spells on the timed spell box (in one road a guest long
// after the host); all wait on the load screen for every machine's spells and play the battle
// in lock step, either for a number of frames or through its minute, at whose end the results
// come up by themselves on every machine, the same rows on each; Leave Battle, back to the
// quick battle menu. Every frame they ran has the same line in every frame trace (validation
// words and the hash of the creatures' battle fields). The scripts count from the screens they
// wait for, since programs never keep the same pace.
//
// And a network that lets them down: a guest that orders the host's wizard about or stops the
// battle clock (refused on every machine), a guest stopped for fifteen seconds (cut off: each ends its battle with the
// words that the other is lost, after the same frames), a fifth of the datagrams lost, and guests
// that spoil what they send (dropped by the host, the others playing on), one of them a survivor
// of a host that left, forging the frames it hands the new host.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRoad.h"
#include "RoadRun.h"
#include "forge/FrontEndLayouts.h"
#include "forge/MultiplayerSetupLayouts.h"
#include "platform/Profile.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"

namespace network_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::Point;
using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;

// One machine: a copy of the forged data with its player's name, the shared list port and a
// short timed battle; its network loses the share of datagrams given.
struct Machine {
  Machine(const std::string& player, int listPort, double loss = 0) : loss(loss) {
    testing_support::PlaceForgedData(dir.Path());
    const std::string options = dir.File("cfg/vrask.cfg"), prefs = dir.File("cfg/prefs.cfg"),
                      rules = dir.File("cfg/QuickBattleSetup.cfg");
    platform::WriteProfileString("NETWORK", "ListPort", std::to_string(listPort), options);
    platform::WriteProfileString("NETWORK", "GamePort", "0", options);
    platform::WriteProfileString("NETWORK", "messageDelayFrames_LAN", "2", options);
    platform::WriteProfileString("NETWORK", "messageDelayFrames_NET", "5", options);
    platform::WriteProfileString("NETGAME", "PlayerName", player, prefs);
    platform::WriteProfileString("DEFAULTS-MULTIPLAYER", "gameTime", "1", rules);
    platform::WriteProfileString("DEFAULTS-MULTIPLAYER", "regionIndex", "1", rules);
  }
  // Headless, the boxes the program shows go to its error output and answer at once (in a window
  // they would wait for a click no script gives).
  // `env`: a variable of the program's own ("VRASK_NET_SPOIL=..." for a hostile guest), or none.
  std::string Command(const std::string& script, bool headless = false, const std::string& env = "") const {
    std::ofstream(dir.File("road.txt")) << script;
    return "cd " + testing_support::ShellWord(dir.Path()) + " && env " + (env.empty() ? "" : env + " ") +
           (headless ? std::string("SDL_VIDEODRIVER=dummy") : e2e::ScriptedRoadVideo()) +
           " SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt VRASK_BATTLE_TRACE=trace.txt VRASK_NET_LOSS=" +
           std::to_string(loss) + " " + testing_support::Watched() + testing_support::ShellWord(VRASK_PROGRAM) +
           " /win 2>stderr.txt >/dev/null";
  }
  testing_support::TempDir dir;
  double loss = 0;
};

// The road's word to a program that waits for it ("on file" in its script): this file in its
// folder, made once the other programs have done what it must come after.
constexpr const char* kGoWord = "go.txt";
constexpr int kOnTheWord = -1;

// The spell box, as each machine passes it: an item of the pool dragged into the Law column,
// then Begin Battle after the frames given, or as soon as the road's word comes (its own timer
// would close it after a minute).
std::string SpellBox(int leaveAfter) {
  return "on 7\n20 png spellbox.png\n25 press 338 136\n28 release 235 549\n" +
         (leaveAfter == kOnTheWord ? "on file " + std::string(kGoWord) + "\n1" : std::to_string(leaveAfter)) +
         " click 754 51\n";
}

constexpr int kWholeBattle = 0;

// The end of a road in the battle: the program closed after the battle's frames given, or on
// the road's word (kOnTheWord), or, for the whole battle, the results, which come up by themselves once its minute is
// over, pictured and left, and the program closed once the quick battle menu is back. With `escapeAt`, the player opens
// the results at that frame of the battle, which runs on underneath them to its end, when they come up again as the
// battle's last word.
std::string BattleEnd(int battleFrames, const std::string& role, int escapeAt = 0) {
  if (battleFrames == kOnTheWord) return "on file " + std::string(kGoWord) + "\n1 close\n";
  if (battleFrames != kWholeBattle) return std::to_string(battleFrames) + " close\n";
  return (escapeAt ? std::to_string(escapeAt) + " key ESCAPE\n" : std::string()) +
         e2e::LeaveTheResults(role + "_results.png", escapeAt ? 2 : 1) + "on 27 2\n20 png " + role +
         "_menu.png\n30 close\n";
}

// The places taken on the host's set-up from whose first frame its Starts count (none: from the
// set-up's own first frame on top), and the time the set-up came to show them (a player having
// left in between); with a file named, the Starts count from the road's word in it instead, once
// those places are taken.
struct Seated {
  int places = 0;
  int time = 1;
  std::string word;
};

// The host's script: its session created from the quick battle menu, Start asked for again
// every 40 frames (refused until every guest there is ready), then the battle's end. A Start
// while a guest is still on its way (its program slow to start on a busy machine) would begin
// the battle without it and turn it away when it comes: the Starts of a road whose guests must
// all play count from the frame in which the set-up shows all their places taken.
std::string HostSetUp(int firstStart, int lastStart = 1500, Seated awaited = {}) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                            set = forge::SetMultiplayerLayout(), create = forge::MultiplayerCreateLayout();
  std::ostringstream road;
  road << "log screens.txt\n1 seed 4242\n4 click " << Point(main, WidgetKind::kTextButton, 3, true) << "\n"
       << "on 27\n20 click " << Point(quick, WidgetKind::kTextButton, 1, true) << "\n"
       << "on 29\n20 png host_set.png\n21 click " << Point(set, WidgetKind::kTextButton, 1, true) << "\n"
       << "on 13\n30 png host_setup.png\n";
  if (awaited.places) road << "on seated " << awaited.places << " " << awaited.time << "\n";
  if (!awaited.word.empty()) road << "on file " << awaited.word << "\n";
  for (int frame = firstStart; frame <= lastStart; frame += 40)
    road << frame << " click " << Point(create, WidgetKind::kTextButton, 2, true) << "\n";
  return road.str();
}

std::string HostRoad(int battleFrames, int spellBoxFrames = 40, int firstStart = 200, int escapeAt = 0,
                     Seated awaited = {}) {
  return HostSetUp(firstStart, 1500, awaited) + SpellBox(spellBoxFrames) +
         "on 14\n2 png host_load.png\non 2\n30 png host_battle.png\n" + BattleEnd(battleFrames, "host", escapeAt);
}

// A guest's script: the join screen, the session on the game list (asked for again every 30
// frames until the list shows it), Ready on the set-up screen; the spell box left after the
// frames given; in the battle, the lines given (or, when `onLoad` is given, those lines on the
// load screen in place of the battle). It looks for the session from frame `listFrom` of the
// game list on (a later one joins after the others), or, when it waits for the road's word, from
// that frame after the word came (the road says it once the others have done what this guest
// must come after, its program on the game list meanwhile).
std::string GuestSetUp(bool byAddress, int listFrom, int readyAt = 40, int giveUpAt = 3000, bool onWord = false) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), quick = forge::QuickBattleMenuLayout(),
                            join = forge::JoinMultiplayerLayout(), select = forge::MultiplayerGameSelectLayout(),
                            ready = forge::MultiplayerJoinLayout();
  std::ostringstream road;
  road << "log screens.txt\n1 seed 77\n4 click " << Point(main, WidgetKind::kTextButton, 3, true) << "\n"
       << "on 27\n20 click " << Point(quick, WidgetKind::kTextButton, 2, true) << "\n"
       << "on 28\n20 png guest_join.png\n";
  // By address: typed into its box, which chooses "Internet" (and that connection's delay).
  if (byAddress) {
    road << "21 click " << Point(join, WidgetKind::kEditBox, 2, true) << "\n";
    int frame = 23;
    for (char key : std::string("127.0.0.1")) road << frame++ << " key " << key << "\n";
    road << frame + 2 << " png guest_join_address.png\n" << frame + 3 << " click ";
  } else {
    road << "21 click ";
  }
  road << Point(join, WidgetKind::kTextButton, 1, true) << "\n"
       << "on 26\n34 png guest_select.png\n";
  if (onWord) road << "on file " << kGoWord << "\n";
  const forge::LayoutPoint list = forge::WidgetCentre(select, WidgetKind::kListBox, 1, true);
  for (int frame = listFrom; frame <= 900; frame += 30)
    road << frame << " click " << list.x << " 185\n"
         << frame + 5 << " click " << Point(select, WidgetKind::kTextButton, 1, true) << "\n";
  // Never listed: the program ends rather than wait for its time-out (late enough for a whole
  // battle, whose screens come after this one's).
  road << giveUpAt << " close\n";
  road << "on 12\n30 png guest_setup.png\n"
       << readyAt << " click " << Point(ready, WidgetKind::kTextButton, 1, true) << "\n";
  return road.str();
}

std::string GuestRoad(int battleFrames, const std::string& inBattle = "", int spellBoxFrames = 60,
                      const std::string& onLoad = "", bool byAddress = false, int listFrom = 30, int escapeAt = 0,
                      int readyAt = 40, bool onWord = false, int giveUpAt = 3000) {
  std::ostringstream road;
  road << GuestSetUp(byAddress, listFrom, readyAt, giveUpAt, onWord) << SpellBox(spellBoxFrames);
  if (!onLoad.empty())
    road << "on 14\n" << onLoad;
  else
    road << "on 2\n30 png guest_battle.png\n" << inBattle << BattleEnd(battleFrames, "guest", escapeAt);
  return road.str();
}

bool Passes(const std::vector<int>& screens, int id, int times = 1) {
  return std::count(screens.begin(), screens.end(), id) >= times;
}

// Gives a guest that waits for it the road's word, once its program is on the game list and
// `due` holds.
void SayGoWhen(e2e::RoadRun& run, const Machine& guest, std::function<bool()> due) {
  run.On([&guest, due] { return Passes(ScreenIds(ReadText(guest.dir.File("screens.txt"))), 26) && due(); },
         [&guest] { std::ofstream(guest.dir.File(kGoWord)) << "go\n"; });
}

// The pictures, and the screen log and error output that tell what went wrong in a failed run.
void KeepOutputs(const Machine& machine, const std::string& tag) {
  for (const char* file :
       {"host_set.png", "host_setup.png", "host_load.png", "host_battle.png", "host_results.png", "host_menu.png",
        "guest_join.png", "guest_join_address.png", "guest_select.png", "guest_setup.png", "guest_load.png",
        "guest_battle.png", "guest_results.png", "guest_menu.png", "host_alone.png", "spellbox.png", "screens.txt",
        "stderr.txt", "trace.txt"})
    if (std::filesystem::exists(machine.dir.File(file)))
      std::filesystem::copy_file(machine.dir.File(file),
                                 testing_support::TestOutputDir() + "/network_road_" + tag + "_" + file,
                                 std::filesystem::copy_options::overwrite_existing);
}

// A host and a guest run at once on their roads (headless or not), their outputs kept under the
// tag: what they said on their error output and the screens each passed.
struct TwoPrograms {
  std::string errors;
  std::vector<int> hostScreens, guestScreens;
};

// `watch`: what the road does or checks while they run, beyond running them.
TwoPrograms RunTwo(const Machine& host, const std::string& hostRoad, const Machine& guest, const std::string& guestRoad,
                   const std::string& tag, bool headless = false,
                   const std::function<void(e2e::RoadRun&)>& watch = {}) {
  e2e::RoadRun run;
  run.Add("the host", host.dir.Path(), host.Command(hostRoad, headless));
  run.Add("the guest", guest.dir.Path(), guest.Command(guestRoad, headless));
  if (watch) watch(run);
  run.Run();
  KeepOutputs(host, tag + "_0");
  KeepOutputs(guest, tag + "_1");
  return {ReadText(host.dir.File("stderr.txt")) + ReadText(guest.dir.File("stderr.txt")),
          ScreenIds(ReadText(host.dir.File("screens.txt"))), ScreenIds(ReadText(guest.dir.File("screens.txt")))};
}

// Whether every machine's screen log shows the screen.
bool AllPassed(const std::vector<const Machine*>& machines, int id) {
  return std::all_of(machines.begin(), machines.end(), [&](const Machine* machine) {
    return Passes(ScreenIds(ReadText(machine->dir.File("screens.txt"))), id);
  });
}

// Whether a machine's battle has run a while: the moment its program is stopped, in the road
// of a machine cut off, as a cable pulled and put back would (its process hears nothing, says
// nothing).
bool InBattleAWhile(const Machine& machine) {
  return Passes(ScreenIds(ReadText(machine.dir.File("screens.txt"))), 2) &&
         e2e::Lines(ReadText(machine.dir.File("trace.txt"))).size() > 60;
}

// Stops the program of a machine for the seconds given.
void CutOff(const Machine& machine, int seconds) {
  const pid_t pid = e2e::ProgramIn(machine.dir.Path());
  if (pid <= 0) {
    ADD_FAILURE() << "the program to cut off is not running";
    return;
  }
  kill(pid, SIGSTOP);
  platform::SleepMs(static_cast<uint32_t>(seconds) * 1000);
  kill(pid, SIGCONT);
}

// How long each machine's battle lasted on the wall clock at the most: from the last look that
// found its trace empty to the end of the look that found its last frame (the trace is written
// out frame by frame), watched until stopped. However late the watch looks, the battle lasted
// no longer.
class BattleWatch {
 public:
  explicit BattleWatch(const std::vector<std::unique_ptr<Machine>>& machines)
      : first_(machines.size(), 0), last_(machines.size(), 0), sizes_(machines.size(), 0) {
    thread_ = std::thread([this, &machines] {
      while (!done_) {
        for (size_t m = 0; m < machines.size(); ++m) Look(m, machines[m]->dir.File("trace.txt"));
        platform::SleepMs(50);
      }
    });
  }
  ~BattleWatch() { Stop(); }
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double Seconds(size_t m) const { return sizes_[m] == 0 ? 0.0 : (last_[m] - first_[m]) / 1000.0; }

 private:
  void Look(size_t m, const std::string& trace) {
    const uint32_t begun = platform::TickCount();
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(trace, error);
    if (error) size = 0;
    if (size == 0) first_[m] = begun;
    if (size == sizes_[m]) return;
    last_[m] = platform::TickCount();
    sizes_[m] = size;
  }
  std::vector<uint32_t> first_, last_;
  std::vector<uintmax_t> sizes_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// What a road is made of beyond its host and guests.
struct Road {
  int guests = 1;
  int battleFrames = 0;          // 0: the whole battle
  int hostFrames = 0;            // the host leaves after these (0: with the others; kOnTheWord: see below)
  bool intruder = false;         // the hostile peer program joins the set-up
  std::string stranger;          // the peer program joins the set-up under this name for 3 s
  int strangerPlayers = 1;       // (its machine announcing this many players in all, until the first guest is seated)
  bool strangerAtStart = false;  // (its machine in the session early, its player announced at the host's Start)
  double loss = 0;               // the share of datagrams each machine's network loses
  std::string guestInBattle;     // the first guest's script lines in the battle
  int guestSpellBoxFrames = 60;  // how long the first guest stays on its spell box
  int guestReadyAt = 40;         // the frame of its set-up screen at which the first guest presses Ready
  bool guestReadyBeforePlace = false;  // (and the road is of that press come before its place)
  std::string guestEnv;          // the first guest's own variable (VRASK_NET_DELAY=..., say), or none
  int cutOffSeconds = 0;         // the first guest is stopped that long in its battle
  bool guestByAddress = false;   // the first guest joins by the host's address, under "Internet"
  bool endsByTheClock = false;   // the whole battle ends when its minute is over, on every machine
  std::string lastGuestSpoil;    // the last guest's VRASK_NET_SPOIL: the host drops it, the others play on
  bool lastGuestDropped = true;  // (or only what it spoils is refused, and it plays on with the others)
  int lastGuestCutAt = -1;       // from its frame message of this frame on, nothing reaches the last guest
  bool lastGuestLate = false;    // the last guest's program starts once the others have joined
  bool lastGuestStalls = false;  // a spell list that reaches the last guest is lost: it never begins
  int lastGuestLateMs = 0;       // (or it comes this many milliseconds late: it begins so much after the others)
  int hostFirstStart = 60;       // the host's first Start, in frames from the places it awaits taken
  Seated hostAwaits;             // (none given: a place for each machine of the road, the intruder's too)
  int escapeAt = 0;              // every player opens the results at this frame of the battle (0: none does)
  // The host's program is killed, as a crash would end it, where it would leave: hostFrames into
  // its battle screen, or as its load screen shows (hostFrames 0).
  bool hostKilled = false;
  bool hostChoosesLast = false;   // the host leaves its spell box once the last guest is on its load screen
  double lastGuestLoss = -1;      // the share of datagrams the last guest's network loses, when not the road's
  bool lastGuestNoStart = false;  // the host's start message never reaches the last guest
  // The first guest throws away the first spell list that reaches it: it never begins.
  bool firstGuestNeverBegins = false;
  int guestGiveUpAt = 3000;    // the frame of the game list on which a guest whose session never came closes
  int leastCommonFrames = -1;  // the frames every machine must have run alike, when not as the road's kind has it
  int resultRows = -1;         // the rows of the results, when not a row for each machine of the battle
  // The host's program closes on the road's word (hostFrames kOnTheWord), given once every
  // guest's battle has run this many frames...
  int hostLeavesOnceGuestsRan = 0;
  // ...or, with this, once the host's battle screen and the first guest's load screen show. That
  // guest's first spell list is held back (VRASK_NET_DROP=spells:file:) until the host's program
  // has ended: it still loads as the host leaves, whatever pace each program keeps.
  bool hostLeavesAsTheFirstGuestLoads = false;
};

// The file whose making lets the first spell list held back reach the first guest.
constexpr const char* kListWord = "list.txt";

// The word to the host that the stranger's program has ended, its machine gone from the set-up.
constexpr const char* kStrangerGone = "stranger_gone.txt";
// What a guest whose Ready was kept until its place came says once it goes.
constexpr const char* kReadyWentWithThePlace = "network: Ready, pressed before this player's place came, went with it";

constexpr const char* kLostWords = "[NETWORK ERROR] lost the connection to the other players";
// What a guest dropped from its battle by its host (or giving up hosting it unbegun) is told.
constexpr const char* kDroppedWords = "the host dropped this machine from the battle";

bool Shows(const Machine& machine, int screen) {
  return Passes(ScreenIds(ReadText(machine.dir.File("screens.txt"))), screen);
}

size_t FramesRun(const Machine& machine) { return e2e::Lines(ReadText(machine.dir.File("trace.txt"))).size(); }

// The road's word to a host that leaves on it (hostFrames kOnTheWord), and what comes after it;
// a battle ended, or a first guest begun, before the word would be no road of its leaving: the
// road fails at once, saying so.
void LeaveOnTheWord(e2e::RoadRun& run, const Road& road, const std::vector<std::unique_ptr<Machine>>& machines) {
  const Machine &host = *machines[0], &firstGuest = *machines[1];
  const auto sayGo = [&host] { std::ofstream(host.dir.File(kGoWord)) << "go\n"; };
  const auto said = [&host] { return std::filesystem::exists(host.dir.File(kGoWord)); };
  if (road.hostLeavesAsTheFirstGuestLoads) {
    run.On([&host, &firstGuest] { return Shows(host, 2) && Shows(firstGuest, 14); }, sayGo);
    run.On([&run] { return run.Ended("the host"); },
           [&firstGuest] { std::ofstream(firstGuest.dir.File(kListWord)) << "go\n"; });
    // The list held back, or the host's own, which it needs while the host is there, keeps the
    // guest loading until the host has left: begun before the word, it was given no list held.
    run.Check([&firstGuest, said] {
      return Shows(firstGuest, 2) && !said()
                 ? "the first guest began its battle before the host was told to leave: its first spell list was "
                   "not held back"
                 : "";
    });
  } else {
    const size_t frames = static_cast<size_t>(road.hostLeavesOnceGuestsRan);
    run.On(
        [&machines, frames] {
          return std::all_of(machines.begin() + 1, machines.end(),
                             [frames](const auto& guest) { return FramesRun(*guest) >= frames; });
        },
        sayGo);
  }
  run.Check([&machines, said] {
    for (size_t m = 1; m < machines.size(); ++m)
      if (!said() && Shows(*machines[m], 31))
        return "guest " + std::to_string(m - 1) +
               "'s battle ended before the road's word to the host to leave: the road needs the host to leave in it";
    return std::string();
  });
}

// A host and its guests play a battle of the frames given, or the whole battle (the host leaves
// after hostFrames when that is given); every machine passes the screens of its road, and the
// frames all the machines still there ran have one line in every trace. A battle played whole
// ends in the same frame everywhere: each machine ran every frame, the last included, since the
// host waits for the others to have it before it leaves.
// A hostile guest (the peer program) may join them: it leaves as the battle starts.
// Answers the traces, the host's first.
std::vector<std::vector<std::string>> PlayTogether(const Road& road, std::string* firstGuestArmy = nullptr,
                                                   std::string* firstGuestSaid = nullptr) {
  const int listPort = e2e::FreeUdpPort();
  std::vector<std::unique_ptr<Machine>> machines;
  machines.push_back(std::make_unique<Machine>("Hostess", listPort, road.loss));
  for (int g = 0; g < road.guests; ++g)
    machines.push_back(
        std::make_unique<Machine>("Guest" + std::to_string(g), listPort,
                                  g + 1 == road.guests && road.lastGuestLoss >= 0 ? road.lastGuestLoss : road.loss));
  e2e::RoadRun run;
  const std::string hostLog = machines[0]->dir.File("screens.txt");
  // A stranger that leaves the set-up by itself does so before the host's first Start: the road
  // is of its departure from the set-up, not from a battle begun without it.
  const bool strangerLeavesTheSetUp = !road.stranger.empty() && !road.strangerAtStart && road.strangerPlayers <= 1;
#ifdef VRASK_NET_PEER
  testing_support::TempDir intruderDir;
  if (road.intruder)
    run.Add("the intruder", "",
            "exec " + testing_support::Watched() + testing_support::ShellWord(VRASK_NET_PEER) +
                " intruder=1 budget=150000 list-port=" + std::to_string(listPort) +
                " out=" + testing_support::ShellWord(intruderDir.File("intruder.txt")) + " 2>/dev/null");
  // The machine of many players stays in the session until the host's set-up has shown the first
  // guest's place beside its player's, and the road's file tells it to go.
  const bool crowd = road.strangerPlayers > 1;
  const std::string crowdGoes = intruderDir.File("go");
  if (!road.stranger.empty())
    run.Add("the stranger", "",
            "exec " + testing_support::Watched() + testing_support::ShellWord(VRASK_NET_PEER) +
                " stranger=" + road.stranger + " players=" + std::to_string(road.strangerPlayers) +
                (road.strangerAtStart ? " at-start=1 stay=20000"
                 : crowd              ? " leave-when=" + testing_support::ShellWord(crowdGoes)
                                      : " stay=3000") +
                " budget=150000 list-port=" + std::to_string(listPort) +
                " out=" + testing_support::ShellWord(intruderDir.File("stranger.txt")) + " 2>/dev/null");
  // A stranger that could not stay as long as the road needs it (it found no session, or was
  // never told to go) says so in its file, and the road's premise is gone.
  if (!road.stranger.empty())
    run.Check([&] {
      const std::string said = ReadText(intruderDir.File("stranger.txt"));
      return said.empty() || said.rfind("code 0\n", 0) == 0 ? std::string()
                                                            : "the stranger's machine could not play its part: " + said;
    });
  if (crowd)
    run.On([&] { return e2e::TimesSeated(ReadText(hostLog), 3) >= 1; }, [&] { std::ofstream(crowdGoes) << "go\n"; });
  if (strangerLeavesTheSetUp)
    run.On([&] { return !ReadText(intruderDir.File("stranger.txt")).empty(); },
           [&] { std::ofstream(machines[0]->dir.File(kStrangerGone)) << "gone\n"; });
#else
  const bool crowd = false;
#endif
  // A hostile guest, or one cut off, runs headless: the box telling it that it was dropped, or
  // that the others are lost, answers at once. One cut off leaves its battle for the menu.
  const bool spoils = !road.lastGuestSpoil.empty(), cut = road.lastGuestCutAt >= 0, stalls = road.lastGuestStalls;
  const bool lossy = road.lastGuestLoss >= 0 || road.lastGuestNoStart, neverBegins = road.firstGuestNeverBegins;
  const bool hostGoes = road.hostFrames || road.hostKilled;
  const std::string lastGuestEnv = spoils                  ? "VRASK_NET_SPOIL=" + road.lastGuestSpoil
                                   : cut                   ? "VRASK_NET_CUT=" + std::to_string(road.lastGuestCutAt)
                                   : stalls                ? "VRASK_NET_DROP=spells"
                                   : road.lastGuestNoStart ? "VRASK_NET_DROP=start"
                                   : road.lastGuestLateMs
                                       ? "VRASK_NET_DROP=spells:" + std::to_string(road.lastGuestLateMs)
                                       : "";
  Seated awaited = road.hostAwaits;
  if (!awaited.places) awaited.places = road.guests + 1 + (road.intruder ? 1 : 0);
  if (strangerLeavesTheSetUp) awaited.word = kStrangerGone;
  for (size_t m = 0; m < machines.size(); ++m) {
    const bool last = m + 1 == machines.size();
    // The machines are numbered as they join, and the lowest of the survivors takes over from a
    // host that leaves: a guest that is to join last looks for the session only once every other
    // guest is on its set-up screen, whatever pace each program keeps on a busy machine (looking
    // for the session later than the others was not enough: slow to create its session, the
    // host was found by whichever looked first). Beside the machine of many players, the first
    // guest looks once the host has seated that machine's player, and the second once that
    // machine has gone from the host's set-up, which showed three places taken meanwhile.
    const bool onWord = (last && road.lastGuestLate) || (crowd && m > 0);
    if (last && road.lastGuestLate)
      SayGoWhen(run, *machines[m], [&] {
        std::vector<const Machine*> others;
        for (size_t o = 1; o + 1 < machines.size(); ++o) others.push_back(machines[o].get());
        return AllPassed(others, 12);
      });
    if (crowd && m == 1) SayGoWhen(run, *machines[m], [&] { return e2e::TimesSeated(ReadText(hostLog), 2) >= 1; });
    if (crowd && m == 2)
      SayGoWhen(run, *machines[m], [&] {
        const std::string log = ReadText(hostLog);
        return e2e::TimesSeated(log, 3) >= 1 && e2e::LastSeated(log) < 3;
      });
    const std::string script =
        m == 0 && road.hostKilled
            ? HostSetUp(road.hostFirstStart, 1500, awaited) + SpellBox(road.hostChoosesLast ? kOnTheWord : 40) +
                  "on 14\n2 png host_load.png\n" +
                  (road.hostFrames
                       ? "on 2\n30 png host_battle.png\n" + std::to_string(road.hostFrames) + " png host_killed.png\n"
                       : "")
        : m == 0      ? HostRoad(road.hostFrames ? road.hostFrames : road.battleFrames, 40, road.hostFirstStart,
                            road.escapeAt, awaited)
        : cut && last ? GuestSetUp(false, 30) + SpellBox(60) +
                            "on 2\n30 png guest_battle.png\non 27 2\n20 png guest_menu.png\n30 close\n"
        // It waits on its load screen for the list it lost, in the session, long after the others'
        // patience of a minute for their first frame would have run out, then leaves.
        : stalls && last ? GuestSetUp(false, 30) + SpellBox(60) + "on 14\n20 png guest_load.png\n2700 close\n"
        // It waits on its load screen for the list it lost, until it is dropped or gives the host
        // role up, and is back on the quick battle menu.
        : neverBegins && m == 1
            ? GuestSetUp(false, 30, road.guestReadyAt, road.guestGiveUpAt) + SpellBox(60) +
                  "on 14\n20 png guest_load.png\n2700 close\non 27 2\n20 png guest_menu.png\n30 close\n"
        : m == 1 ? GuestRoad(road.battleFrames, road.guestInBattle, road.guestSpellBoxFrames, "", road.guestByAddress,
                             30, road.escapeAt, road.guestReadyAt, onWord, road.guestGiveUpAt)
        // One that never had the start message is back on the game list, told why.
        : lossy && last
            ? GuestRoad(road.battleFrames, "", 60, "", false, 30, road.escapeAt, 40, onWord, road.guestGiveUpAt) +
                  "on 26 2\n20 png guest_dropped.png\n30 close\n"
            : GuestRoad(road.battleFrames, "", 60, "", false, 30, road.escapeAt, 40, onWord, road.guestGiveUpAt);
    std::string env = last ? lastGuestEnv : "";
    if (m == 1 && !road.guestEnv.empty()) env = road.guestEnv + (env.empty() ? "" : " " + env);
    if (m == 1 && neverBegins) env = "VRASK_NET_DROP=spells" + (env.empty() ? "" : " " + env);
    if (m == 1 && road.hostLeavesAsTheFirstGuestLoads)
      env = "VRASK_NET_DROP=spells:file:" + std::string(kListWord) + (env.empty() ? "" : " " + env);
    const std::string command = machines[m]->Command(
        script, road.cutOffSeconds != 0 || ((spoils || cut || stalls || lossy) && last) || (neverBegins && m == 1),
        env);
    run.Add(m == 0 ? "the host" : "guest " + std::to_string(m - 1), machines[m]->dir.Path(), command);
  }
  // A guest whose spell list comes late begins within the host's half minute of waiting for its
  // first frame, when its load takes no longer than the others': dropped instead, it began too
  // late for what the road is about, on a machine too busy for it.
  if (road.lastGuestLateMs)
    run.Check([&] {
      const std::string dropped = "Guest" + std::to_string(road.guests - 1) + " was dropped from the battle";
      return ReadText(machines[0]->dir.File("stderr.txt")).find(dropped) == std::string::npos
                 ? std::string()
                 : "the late guest (its spell list held " + std::to_string(road.lastGuestLateMs) +
                       " ms) began past the host's half minute, which the road needs it to begin within: its load "
                       "took that much longer than the others'";
    });
  // A guest that spoils its frame message of a frame, or announces a player there, does so only
  // in a battle that comes so far: one the clock ended before (a busy machine's slow pace) is no
  // road of it.
  const int spoilFrame = spoils ? std::atoi(road.lastGuestSpoil.substr(road.lastGuestSpoil.find(':') + 1).c_str()) : 0;
  if (spoils)
    run.Check([&] {
      for (size_t m = 1; m + 1 < machines.size(); ++m)
        if (Passes(ScreenIds(ReadText(machines[m]->dir.File("screens.txt"))), 31) &&
            e2e::Lines(ReadText(machines[m]->dir.File("trace.txt"))).size() <= static_cast<size_t>(spoilFrame))
          return "guest " + std::to_string(m - 1) + "'s battle ended before frame " + std::to_string(spoilFrame) +
                 ", where the last guest's " + road.lastGuestSpoil + " would come: the road needs the battle there";
      return std::string();
    });
  // A guest whose place came before its Ready press (the host's word quicker than the guest's
  // set-up screen, on a busy machine) pressed it as any other: by its spell box that is plain,
  // and the road, of a press that came first, fails at once.
  if (road.guestReadyBeforePlace)
    run.Check([&] {
      const Machine& guest = *machines[1];
      return Shows(guest, 7) && ReadText(guest.dir.File("stderr.txt")).find(kReadyWentWithThePlace) == std::string::npos
                 ? "the first guest's place came before its Ready press: the road needs the press first"
                 : "";
    });
  // Told that the others are lost where no machine was cut off, a machine's battle is over: the
  // road fails at once rather than wait for its programs to give up.
  if (!road.cutOffSeconds && !cut)
    run.Check([&] {
      for (size_t m = 0; m < machines.size(); ++m)
        if (ReadText(machines[m]->dir.File("stderr.txt")).find(kLostWords) != std::string::npos)
          return "machine " + std::to_string(m) + " was told that it lost the connection to the other players";
      return std::string();
    });
  // Told that it was dropped from the battle, a guest the road needs at the results has no battle
  // left to play: the road fails at once rather than wait for its program to give up. (The guests
  // a road means to lose are the last, spoiling, cut off, stalling, lossy or late, and a first
  // that never begins.)
  run.Check([&] {
    for (size_t m = 1; m < machines.size(); ++m) {
      const bool last = m + 1 == machines.size();
      if ((last && (spoils || cut || stalls || lossy || road.lastGuestLateMs)) || (neverBegins && m == 1)) continue;
      if (ReadText(machines[m]->dir.File("stderr.txt")).find(kDroppedWords) != std::string::npos)
        return "guest " + std::to_string(m - 1) + " was told that the host dropped it from the battle";
    }
    return std::string();
  });
  if (road.hostKilled) {
    const std::string killedAt = machines[0]->dir.File(road.hostFrames ? "host_killed.png" : "host_load.png");
    run.KillWhen("the host", [killedAt] { return std::filesystem::exists(killedAt); });
  }
  if (road.hostFrames == kOnTheWord) LeaveOnTheWord(run, road, machines);
  // The last guest's spell list goes out before the host's: a guest that throws away the first
  // list that reaches it throws away that guest's.
  if (road.hostChoosesLast)
    run.On([&] { return Passes(ScreenIds(ReadText(machines.back()->dir.File("screens.txt"))), 14); },
           [&] { std::ofstream(machines[0]->dir.File(kGoWord)) << "go\n"; });
  std::thread cutting;
  if (road.cutOffSeconds)
    run.On([&] { return InBattleAWhile(*machines[1]); },
           [&] { cutting = std::thread([&] { CutOff(*machines[1], road.cutOffSeconds); }); });
  BattleWatch watch(machines);
  run.Run();
  watch.Stop();
  if (cutting.joinable()) cutting.join();
  // (One the start message never reached was seated in no battle.)
  if (road.lastGuestLate && !road.lastGuestNoStart) {
    EXPECT_NE(ReadText(machines.back()->dir.File("stderr.txt")).find("local army " + std::to_string(road.guests)),
              std::string::npos)
        << "the last guest was not seated last";
  }

#ifdef VRASK_NET_PEER
  if (road.intruder) {
    EXPECT_EQ(ReadText(intruderDir.File("intruder.txt")), "code 0\nleft at the start\n");
  }
  if (!road.stranger.empty()) {
    EXPECT_EQ(ReadText(intruderDir.File("stranger.txt")),
              road.strangerAtStart
                  ? "code 0\ngiven no place, told to leave (the battle begun), no start message, no host frame\n"
              : crowd ? "code 0\ngiven a place, never told to leave\n"
                      : "code 0\ngiven no place, told to leave (its name taken)\n");
  }
#endif
  const bool whole = road.battleFrames == kWholeBattle && !road.cutOffSeconds;
  std::vector<std::vector<std::string>> traces;
  std::vector<std::string> results;
  std::string errors;
  // The hostile guest's battle ends where the host (the one that took over, when the first
  // left) drops it, and that of a guest cut off where it finds itself alone: its frames until
  // then are the others', and it is told why. Cut off, it shows no results of a battle of its own.
  const bool spoiled = spoils && road.lastGuestDropped;
  const std::string spoilKind = road.lastGuestSpoil.substr(0, road.lastGuestSpoil.find(':'));
  if (spoiled || cut) {
    const Machine& early = *machines.back();
    KeepOutputs(early, std::to_string(road.guests + 1) + (cut ? "_cutoff_" : "_spoiled_") +
                           std::to_string(machines.size() - 1));
    const std::string said = ReadText(early.dir.File("stderr.txt"));
    EXPECT_NE(said.find(cut ? kLostWords : "the host dropped this machine from the battle"), std::string::npos) << said;
    const std::vector<int> screens = ScreenIds(ReadText(early.dir.File("screens.txt")));
    if (cut) {
      EXPECT_TRUE(Passes(screens, 27, 2)) << "it never came back to the quick battle menu";
      EXPECT_FALSE(Passes(screens, 31)) << "it showed results of a battle of its own";
    }
    const std::vector<std::string> trace = e2e::Lines(ReadText(early.dir.File("trace.txt")));
    const std::vector<std::string> host =
        e2e::Lines(ReadText(machines[road.hostFrames ? 1 : 0]->dir.File("trace.txt")));
    EXPECT_LT(trace.size(), host.size()) << "the guest played on";
    for (size_t i = 0; i < std::min(trace.size(), host.size()); ++i)
      if (trace[i] != host[i]) {
        ADD_FAILURE() << "the guest and the host differ at line " << i;
        break;
      }
    machines.pop_back();
  }
  // The last guest, losing most of what reaches it, may never have had the start message (or never
  // has it): it is back on the game list, told that the battle began without it, and has no row in
  // the results.
  bool lossyDropped = false;
  if (lossy) {
    const Machine& guest = *machines.back();
    const std::vector<int> screens = ScreenIds(ReadText(guest.dir.File("screens.txt")));
    lossyDropped = !Passes(screens, 7);
    EXPECT_TRUE(lossyDropped || !road.lastGuestNoStart) << "the start message reached it";
    if (lossyDropped) {
      KeepOutputs(guest, std::to_string(road.guests + 1) + "_nostart_" + std::to_string(machines.size() - 1));
      EXPECT_TRUE(Passes(screens, 26, 2)) << "it never came back to the game list";
      EXPECT_NE(ReadText(guest.dir.File("stderr.txt")).find("The battle began without you"), std::string::npos)
          << "it was not told why";
      machines.pop_back();
    }
  }
  // The first guest, which never began, is dropped or gives the host role up: it plays no battle.
  if (neverBegins) {
    const Machine& waiting = *machines[1];
    KeepOutputs(waiting, std::to_string(road.guests + 1) + "_neverbegan_1");
    const std::vector<int> screens = ScreenIds(ReadText(waiting.dir.File("screens.txt")));
    EXPECT_TRUE(Passes(screens, 14)) << "it never waited on the load screen";
    EXPECT_FALSE(Passes(screens, 2)) << "it began the battle without the list it lost";
    EXPECT_NE(ReadText(waiting.dir.File("stderr.txt")).find("the host dropped this machine from the battle"),
              std::string::npos);
    machines.erase(machines.begin() + 1);
  }
  if (stalls) {
    const Machine& waiting = *machines.back();
    KeepOutputs(waiting, std::to_string(road.guests + 1) + "_stalled_" + std::to_string(machines.size() - 1));
    const std::vector<int> screens = ScreenIds(ReadText(waiting.dir.File("screens.txt")));
    EXPECT_TRUE(Passes(screens, 14)) << "it never waited on the load screen";
    EXPECT_FALSE(Passes(screens, 2)) << "it began the battle without the list it lost";
    machines.pop_back();
  }
  for (size_t m = 0; m < machines.size(); ++m) {
    SCOPED_TRACE(m == 0 ? "the host" : "guest " + std::to_string(m - 1));
    const std::vector<int> screens = ScreenIds(ReadText(machines[m]->dir.File("screens.txt")));
    const std::vector<int> passed = m > 0                                 ? std::vector<int>{28, 26, 12, 7, 14, 2}
                                    : road.hostKilled && !road.hostFrames ? std::vector<int>{29, 13, 7, 14}
                                                                          : std::vector<int>{29, 13, 7, 14, 2};
    for (int id : passed) EXPECT_TRUE(Passes(screens, id)) << "never saw screen " << id;
    // The battle over, its results come up by themselves, the same rows on every machine.
    if (whole && (m > 0 || !hostGoes)) {
      EXPECT_TRUE(e2e::EndedOnTheResults(screens, road.escapeAt ? 2 : 1))
          << "no results at the battle's end: " << ::testing::PrintToString(screens);
      EXPECT_TRUE(Passes(screens, 27, 2)) << "never came back to the quick battle menu";
      results.push_back(e2e::LastResults(ReadText(machines[m]->dir.File("stderr.txt"))));
    }
    // The intruder was seated once, and left no trace on the battle: three armies, alike. A
    // stranger was seated nowhere: an army for each machine of the road.
    if (road.intruder || !road.stranger.empty()) {
      const std::string armies = std::to_string(road.guests + 1 + (road.intruder ? 1 : 0));
      EXPECT_NE(ReadText(machines[m]->dir.File("stderr.txt")).find("armies " + armies + " players " + armies),
                std::string::npos);
    }
    traces.push_back(e2e::Lines(ReadText(machines[m]->dir.File("trace.txt"))));
    errors += ReadText(machines[m]->dir.File("stderr.txt"));
    KeepOutputs(*machines[m], std::to_string(road.guests + 1) +
                                  (spoiled                       ? "_spoiled_"
                                   : cut                         ? "_cutoff_"
                                   : spoils                      ? "_" + spoilKind + (road.hostFrames ? "_left_" : "_")
                                   : road.hostKilled             ? "_killed_"
                                   : road.hostFrames             ? "_left_"
                                   : road.intruder               ? "_intruded_"
                                   : !road.stranger.empty()      ? "_stranger_"
                                   : road.cutOffSeconds          ? "_cut_"
                                   : road.lastGuestLateMs        ? "_late_"
                                   : road.loss > 0               ? "_lossy_"
                                   : road.guestByAddress         ? "_address_"
                                   : !road.guestInBattle.empty() ? "_foreign_"
                                                                 : "_") +
                                  std::to_string(m));
  }
  if (firstGuestSaid) *firstGuestSaid = ReadText(machines[1]->dir.File("stderr.txt"));
  if (firstGuestArmy) {
    const std::string said = ReadText(machines[1]->dir.File("stderr.txt"));
    const size_t at = said.find("local army ");
    *firstGuestArmy = at == std::string::npos ? "?" : said.substr(at + 11, 1);
  }
  // Cut off, each machine ends its battle with the words that the other is lost, none of them
  // playing on alone.
  for (size_t m = 0; road.cutOffSeconds && m < machines.size(); ++m)
    EXPECT_NE(ReadText(machines[m]->dir.File("stderr.txt")).find(kLostWords), std::string::npos)
        << "machine " << m << " played on without a word\n"
        << errors;
  if (!road.cutOffSeconds) {
    EXPECT_EQ(errors.find(kLostWords), std::string::npos) << errors;
  }
  // Without its host, the survivors are compared among themselves, beyond the host's last frame.
  const size_t first = hostGoes ? 1 : 0;
  size_t common = traces[first].size();
  for (size_t m = first; m < traces.size(); ++m) common = std::min(common, traces[m].size());
  // A whole battle's frames are as many as the machines' pace fits into its minute (at a busy
  // machine's few frames a second, fewer than two hundred): that it was played out shows in its
  // last frame, the clock's end, below.
  const int leastCommon = road.leastCommonFrames >= 0 ? road.leastCommonFrames
                          : whole                     ? 20
                          : road.cutOffSeconds        ? 60
                                                      : road.battleFrames / 2;
  EXPECT_GE(common, static_cast<size_t>(leastCommon)) << errors;
  if (hostGoes) {
    EXPECT_GT(common, traces[0].size() + 20) << "the survivors stopped with their host\n" << errors;
  }
  for (size_t m = first + 1; whole && m < traces.size(); ++m)
    EXPECT_EQ(traces[m].size(), traces[first].size()) << "machine " << m << " ended elsewhere\n" << errors;
  // Every player of the battle has a row, also one dropped or gone before the end; a machine the
  // host dropped before it began gave up its place before the battle, and has none.
  if (!results.empty()) {
    EXPECT_EQ(e2e::ResultsRows(results[0]),
              (road.resultRows >= 0 ? road.resultRows : road.guests + 1 - (stalls ? 1 : 0)) - (lossyDropped ? 1 : 0))
        << results[0];
  }
  for (size_t r = 1; r < results.size(); ++r) EXPECT_EQ(results[r], results[0]) << "machine " << r + first;
  for (size_t m = first + 1; m < traces.size(); ++m)
    for (size_t i = 0; i < common; ++i)
      if (traces[first][i] != traces[m][i]) {
        ADD_FAILURE() << "machine " << m << ", line " << i << ":\n"
                      << traces[first][i] << "\n"
                      << traces[m][i] << "\n"
                      << errors;
        break;
      }
  // The minute of battle time is counted by the host's clock and carried to the others in the
  // frames: every battle's last frame, in every trace, is the one on which the clock ran out and
  // every creature fell. A minute of the wall clock went by before it (a few seconds fewer at
  // most, where the clock stood still for a take-over); a busy machine may take longer. While
  // the battle waited for a guest that had not begun, the clock stood still: the machines that
  // were there had the wait and their whole minute after it, and a guest that began late its
  // whole minute too.
  for (size_t m = 0; whole && m < traces.size(); ++m)
    std::printf("machine %zu: %zu frames in %.1f s\n", m, traces[m].size(), watch.Seconds(m));
  for (size_t m = first; (road.endsByTheClock || whole) && m < traces.size(); ++m) {
    SCOPED_TRACE(m == 0 ? "the host" : "guest " + std::to_string(m - 1));
    const std::string last = traces[m].empty() ? "" : traces[m].back();
    EXPECT_NE(last.find(" creatures 0 "), std::string::npos) << "the clock never ended it: " << last;
    if (!road.endsByTheClock) continue;
    const bool theLateOne = m + 1 == traces.size() && road.lastGuestLateMs;
    const double waited = theLateOne             ? 0.0
                          : road.lastGuestStalls ? 25.0
                                                 : std::max(road.lastGuestLateMs / 1000.0 - 3.0, 0.0);
    EXPECT_GE(watch.Seconds(m), 54.0 + waited) << errors;
  }
  for (size_t i = 0; hostGoes && i < std::min(common, traces[0].size()); ++i)
    if (traces[0][i] != traces[1][i]) {
      ADD_FAILURE() << "the host and a survivor differ at line " << i;
      break;
    }
  return traces;
}

Road Players(int guests, int battleFrames = kWholeBattle) {
  Road road;
  road.guests = guests;
  road.battleFrames = battleFrames;
  return road;
}

// The last guest joins after the others (so that, when the host leaves, another takes over) and
// spoils what it sends so; the whole battle, which the clock ends. The host starts once it has
// seated that guest too, however late its program came.
Road LateSpoiler(int guests, const std::string& spoil) {
  Road road = Players(guests);
  road.lastGuestSpoil = spoil;
  road.lastGuestLate = true;
  road.endsByTheClock = true;
  return road;
}

// The guest stays on its spell box a quarter of a minute after the host has left its own (the
// host's program waits on the load screen meanwhile): the links between them live on.
TEST(NetworkRoad, AHostAndAGuestPlayTheWholeBattle) {
  Road road = Players(1);
  road.guestSpellBoxFrames = 340;
  PlayTogether(road);
}

TEST(NetworkRoad, AHostAndThreeGuestsPlayTheWholeBattle) { PlayTogether(Players(3)); }

// The guest presses Ready as its set-up screen comes up, before the host's word of its place
// (all that reaches the guest comes a second and a half late): the press is kept and goes with
// the place (the guest says so), and the host's Start takes. (A press before the place was lost:
// the guest stayed unready, every Start was refused, and the two stayed on their set-up screens.)
TEST(NetworkRoad, AGuestReadyBeforeItsPlaceCameIsReadyOnceItComes) {
  Road road = Players(1, 240);
  road.guestReadyAt = 1;
  road.guestReadyBeforePlace = true;
  road.guestEnv = "VRASK_NET_DELAY=1500";
  road.leastCommonFrames = 20;
  PlayTogether(road);
}

// The host creates its battle on "Local network" (a delay of 2 frames), the guest joins it by
// address under "Internet" (5 frames of its own): it takes the host's delay from the start
// message, and the two play the whole battle alike.
TEST(NetworkRoad, AHostOnTheLocalNetworkAndAGuestJoiningByAddressPlayAlike) {
  Road road = Players(1);
  road.guestByAddress = true;
  PlayTogether(road);
}

// The host's program ends mid-battle, once every guest's battle has run 20 frames with it: the
// lowest of the others takes over and they finish the battle alike.
TEST(NetworkRoad, TheGuestsOfAHostThatLeavesFinishAlike) {
  Road road = Players(3);
  road.hostFrames = kOnTheWord;
  road.hostLeavesOnceGuestsRan = 20;
  PlayTogether(road);
}

// The guest orders the host's wizard to walk, then its own: on every machine the host's army
// stands (the command is refused alike everywhere) and the guest's walks.
TEST(NetworkRoad, AGuestCannotOrderTheHostsWizard) {
  Road road = Players(1, 160);
  road.guestInBattle = "40 walk other 5 5\n45 walk own 5 5\n";
  std::string guestArmy;
  const std::vector<std::vector<std::string>> traces = PlayTogether(road, &guestArmy);
  const std::string guest = " army" + guestArmy + " moved ",
                    host = guestArmy == "0" ? " army1 moved " : " army0 moved ";
  bool guestWalked = false;
  for (const std::vector<std::string>& trace : traces)
    for (const std::string& line : trace) {
      if (line.find(" moved ") == std::string::npos) continue;  // a line of the frame's events, not its sums
      EXPECT_NE(line.find(host + "0 "), std::string::npos) << "the host's army moved: " << line;
      guestWalked = guestWalked || line.find(guest + "0 ") == std::string::npos;
    }
  EXPECT_TRUE(guestWalked) << "the guest's own wizard never walked";
}

// The guest sends its battle clock's word that no second is left, which would end the battle
// at once: the clock is the host's, so every machine refuses it and they play on alike.
TEST(NetworkRoad, AGuestCannotStopTheBattleClock) {
  Road road = Players(1, 160);
  road.guestInBattle = "40 clock 0\n";
  PlayTogether(road);
}

// A guest leaves its spell box long before the host and waits on the load screen; there it
// presses Escape: it gives the battle up and is back on the quick battle menu, out of the
// session, never loading the battle. The host, no longer waiting for that guest's spells,
// loads the battle and plays it on without it. The host stays on its spell box until the guest
// is back on the menu (the road's word); its box's own minute running out first would take the
// road's premise away, and the road says so at once.
TEST(NetworkRoad, AGuestThatEscapesTheLoadScreenLeavesTheHostToPlayOn) {
  const int listPort = e2e::FreeUdpPort();
  Machine host("Hostess", listPort), guest("Guest0", listPort);
  const std::string guestOnLoad = "20 png guest_load.png\n30 key ESCAPE\non 27 2\n20 png guest_menu.png\n30 close\n";
  const auto backOnTheMenu = [&guest] { return Passes(ScreenIds(ReadText(guest.dir.File("screens.txt"))), 27, 2); };
  const TwoPrograms run =
      RunTwo(host, HostRoad(120, kOnTheWord, 200, 0, {2, 1}), guest, GuestRoad(0, "", 60, guestOnLoad), "escaped",
             false, [&](e2e::RoadRun& road) {
               road.On(backOnTheMenu, [&host] { std::ofstream(host.dir.File(kGoWord)) << "go\n"; });
               road.Check([&] {
                 return Passes(ScreenIds(ReadText(host.dir.File("screens.txt"))), 14) && !backOnTheMenu()
                            ? "the host's spell box closed (its own minute ran out) before the guest was back on the "
                              "menu: the road needs the guest to escape while the host still chooses"
                            : "";
               });
             });
  const std::string& errors = run.errors;
  const std::vector<int>& guestScreens = run.guestScreens;
  const std::vector<int>& hostScreens = run.hostScreens;
  EXPECT_TRUE(Passes(guestScreens, 14)) << "the guest never waited on the load screen\n" << errors;
  EXPECT_TRUE(Passes(guestScreens, 27, 2)) << "the guest never came back to the quick battle menu\n" << errors;
  EXPECT_FALSE(Passes(guestScreens, 2)) << "the guest loaded the battle it gave up\n" << errors;
  for (int id : {14, 2}) EXPECT_TRUE(Passes(hostScreens, id)) << "the host never saw screen " << id << "\n" << errors;
  EXPECT_GE(e2e::Lines(ReadText(host.dir.File("trace.txt"))).size(), 60u) << "the host did not play on\n" << errors;
  EXPECT_EQ(errors.find(kLostWords), std::string::npos) << errors;
}

// A guest's program is stopped for fifteen seconds in the battle: the host loses it after the
// keep-alive time, the guest finds itself alone when it runs again; both end the battle with
// the words that the other is lost, neither making a battle of its own.
TEST(NetworkRoad, AMachineCutOffEndsItsBattleWithTheWord) {
  Road road = Players(1, 900);
  road.cutOffSeconds = 15;
  PlayTogether(road);
}

// A fifth of the datagrams each machine receives is lost: the two play the whole battle in
// lock step, each with its results open over it from the 100th frame of its battle screen (a
// busy machine draws only a few frames a second: the 300th could come after the minute), and the
// host's clock ends it on the same frame everywhere, after a minute, as without loss; the
// results come up again as its end, the same rows on both.
TEST(NetworkRoad, AFifthOfTheDatagramsLostTheTwoEndOnTheSameFrame) {
  Road road = Players(1);
  road.loss = 0.2;
  road.endsByTheClock = true;
  road.escapeAt = 100;
  PlayTogether(road);
}

// The last of two guests sends its frame message stamped 120 eight bytes short of its length
// word, on every request to resend it too, while its later frames go out whole: the host drops
// it (it is told and its battle ends) and the host and the other guest play the whole battle
// alike.
TEST(NetworkRoad, AGuestWhoseAwaitedFrameIsCutShortIsDroppedAndTheOthersPlayOn) {
  Road road = Players(2);
  road.lastGuestSpoil = "cut:120";
  PlayTogether(road);
}

// The last of two guests sends a validation record at frame 120 that says otherwise than every
// other machine's (its own battle is in step): it is dropped, and the others play on alike.
TEST(NetworkRoad, AGuestWhoseValidationRecordIsBogusIsDroppedAndTheOthersPlayOn) {
  Road road = Players(2);
  road.lastGuestSpoil = "bogus:120";
  PlayTogether(road);
}

// The host's program ends mid-battle, once every guest's battle has run 45 frames (the new
// host's requests of the take-over are for frames past the 40th, which are forged); the last of
// three guests, which joined after the others (so that another takes over), answers each request
// of the new host with a run frame of its own forging: the departed host's part with the clock at 0 seconds (the
// battle's end), a part naming no army and each army's part casting a spell nobody ordered. The new host refuses them
// and drops it; the new host and the other guest play the whole battle alike, which the clock
// ends after its minute on the same frame on both, and until then no player's wizard spends
// mana (no player gives an order). The clock is the new host's from its first frame of its own:
// the seconds the battle stood still meanwhile, while the forger was refused (about six, its
// eight refusals at the half-second requests and the offers held between them), are not counted.
TEST(NetworkRoad, ASurvivorsForgedRunFramesChangeNothingOnTheNewHost) {
  Road road = LateSpoiler(3, "forge:40");
  road.hostFrames = kOnTheWord;
  road.hostLeavesOnceGuestsRan = 45;
  const std::vector<std::vector<std::string>> traces = PlayTogether(road);
  for (size_t m = 1; m < traces.size(); ++m) {
    SCOPED_TRACE("guest " + std::to_string(m - 1));
    std::string trace;
    for (size_t i = 0; i + 1 < traces[m].size(); ++i) {
      EXPECT_EQ(traces[m][i].find(" creatures 0 "), std::string::npos) << "the clock ran out early: " << traces[m][i];
      trace += traces[m][i] + "\n";
    }
    for (int army = 0; army < 4; ++army)
      EXPECT_TRUE(e2e::ManaFalls(trace, "army" + std::to_string(army)).empty())
          << "army " << army << "'s wizard spent mana nobody ordered it to";
  }
}

// The last of two guests joins after the other and, at frame 100 of the battle, its machine
// announces one more player, under the host's name (a hostile machine's doing: an honest one
// makes no player once the battle has begun). The host seats nobody who was not in the
// battle's start message: nobody waits for the newcomer's frames, and all three play the whole
// battle alike, the clock ending it after its minute.
TEST(NetworkRoad, APlayerAnnouncedInTheBattleHoldsNobodyBack) {
  Road road = LateSpoiler(2, "player:100:Hostess");
  road.lastGuestDropped = false;
  PlayTogether(road);
}

// The same after the host has left, once every guest's battle has run 20 frames, and the first
// guest has taken over: the newcomer (under the first guest's name) is seated by no new host
// either, and the three survivors play the whole battle alike.
TEST(NetworkRoad, APlayerAnnouncedAfterATakeOverHoldsNobodyBack) {
  Road road = LateSpoiler(3, "player:100:Guest0");
  road.lastGuestDropped = false;
  road.hostFrames = kOnTheWord;
  road.hostLeavesOnceGuestsRan = 20;
  const std::vector<std::vector<std::string>> traces = PlayTogether(road);
  EXPECT_LT(traces[0].size(), 100u) << "the host was still there at frame 100, where the player is announced: the "
                                       "road needs it announced after the take-over";
}

// The last of three guests looks for the session after the others are seated, and arrives about
// when they declare themselves ready or when the host presses Start: the start takes it in or
// goes on without it (the session then closed, it stays on the game list; or, come as Start was
// pressed, it is told to leave and goes back to the game list), and no machine is left on its
// set-up screen, nor is a Ready still on its way back undone by the newcomer's arrival. The
// host's Starts count from the frame its set-up shows the other two guests seated, and the last
// guest's looks from the road's word, given once they are on their set-up screens: on a busy
// machine, whose programs come at any pace, neither of them misses the start, and the last guest
// still comes last.
TEST(NetworkRoad, AStartAsTheLastGuestArrivesLeavesNoMachineOnTheSetUp) {
  struct Timing {
    int lastGuestListFrom, hostFirstStart;
  };
  const Timing timings[] = {{60, 100}, {90, 100}, {120, 140}};
  // The three sessions at once, each on a list port of its own.
  std::vector<std::vector<std::unique_ptr<Machine>>> sessions;
  const std::string atTheSpellBox = "on 7\n20 png spellbox.png\n30 close\n";
  e2e::RoadRun run;
  for (const Timing& timing : timings) {
    const std::string tag = std::to_string(timing.lastGuestListFrom) + "_" + std::to_string(timing.hostFirstStart);
    const int listPort = e2e::FreeUdpPort();
    std::vector<std::unique_ptr<Machine>>& machines = sessions.emplace_back();
    machines.push_back(std::make_unique<Machine>("Hostess", listPort));
    for (int g = 0; g < 3; ++g) machines.push_back(std::make_unique<Machine>("Guest" + std::to_string(g), listPort));
    run.Add("the host " + tag, machines[0]->dir.Path(),
            machines[0]->Command(HostSetUp(timing.hostFirstStart, 1500, {3, 1}) + atTheSpellBox, true));
    for (size_t m = 1; m < machines.size(); ++m) {
      const bool last = m + 1 == machines.size();
      run.Add("guest " + std::to_string(m - 1) + " " + tag, machines[m]->dir.Path(),
              machines[m]->Command(
                  GuestSetUp(false, last ? timing.lastGuestListFrom : 30, 40, last ? 600 : 3000, last) + atTheSpellBox,
                  true));
    }
    const Machine &first = *machines[1], &second = *machines[2];
    SayGoWhen(run, *machines[3], [&first, &second] { return AllPassed({&first, &second}, 12); });
  }
  run.Run();
  for (size_t s = 0; s < sessions.size(); ++s) {
    const std::string tag =
        "late_" + std::to_string(timings[s].lastGuestListFrom) + "_" + std::to_string(timings[s].hostFirstStart);
    SCOPED_TRACE(tag);
    const std::vector<std::unique_ptr<Machine>>& machines = sessions[s];
    std::string errors;
    for (const auto& machine : machines) errors += ReadText(machine->dir.File("stderr.txt"));
    for (size_t m = 0; m < machines.size(); ++m) {
      KeepOutputs(*machines[m], tag + "_" + std::to_string(m));
      const std::vector<int> screens = ScreenIds(ReadText(machines[m]->dir.File("screens.txt")));
      if (m + 1 < machines.size())
        EXPECT_TRUE(Passes(screens, 7)) << "machine " << m << " never reached the spell box\n" << errors;
      else
        EXPECT_TRUE(Passes(screens, 7) || screens.empty() || screens.back() != 12)
            << "the last guest stayed on its set-up\n"
            << errors;
    }
  }
}

// The last of two guests throws away the first spell list that reaches it: its load screen
// waits for that list, and it never begins the battle. The host drops it within half a minute,
// and the host and the other guest, who wait a minute for their first frame, play the whole
// battle alike: the host waits no minute for the stalled guest, and no machine ends its battle
// with the words that the others were lost.
TEST(NetworkRoad, AGuestThatNeverBeginsIsDroppedAndTheOthersPlayTheBattle) {
  Road road = Players(2);
  road.lastGuestStalls = true;
  PlayTogether(road);
}

// Three guests, every machine losing over a third of the datagrams that reach it, who play the
// battle until its clock ends it: the frames lost cost half a second each, so a few dozen frames
// are played (the time the battle waited for a guest that had not begun is not on its clock).
Road ThreeGuestsUnderLoss() {
  Road road = Players(3);
  road.loss = 0.35;
  road.endsByTheClock = true;
  road.leastCommonFrames = 10;
  return road;
}

// The last of three guests never begins, as above, under loss: the host waits its half minute
// for it and drops it alone. Both other guests keep their places through the wait and the
// losses after it, and the three play the battle to the same results. (Before, the host's count
// of each guest's silence ran on through its wait, so that the first frame of theirs lost after
// it had them dropped at once; and a guest whose first host frame was lost, a later one come,
// gave the others up on the spot.)
TEST(NetworkRoad, AGuestThatNeverBeginsIsDroppedAloneUnderLoss) {
  Road road = ThreeGuestsUnderLoss();
  road.lastGuestStalls = true;
  PlayTogether(road);
}

// Its twin: the last guest's load screen has the first spell list that reaches it 22 seconds
// late, and it begins its battle that much after the others, within the host's half minute. The
// host waits for it and all four play the battle under the same loss to the same results, a row
// each. (Before, the two guests that began on time were dropped, or gave up, as the late one's
// first frame came, and it played on with the host alone.)
TEST(NetworkRoad, AGuestThatBeginsLateIsWaitedForUnderLoss) {
  Road road = ThreeGuestsUnderLoss();
  road.lastGuestLateMs = 22000;
  PlayTogether(road);
}

// The guest joins the host's set-up and leaves it again (Back) before it is ready, while the
// host presses Start again and again: refused while the guest is there and not ready, and
// refused once it has gone, with a line on the host's console that says why: the host never
// starts a battle of one ("armies 1 players 1", its results listing the host alone).
TEST(NetworkRoad, AHostWhoseGuestLeftTheSetUpStartsNoBattleAlone) {
  const int listPort = e2e::FreeUdpPort();
  Machine host("Hostess", listPort), guest("Guest0", listPort);
  // The host's Starts count from the frame its set-up shows the guest seated, and go on once it
  // shows the guest gone (the road's word): the guest leaves after 60 frames of its own set-up,
  // whatever pace each program keeps on a busy machine.
  const std::string start =
      " click " + Point(forge::MultiplayerCreateLayout(), WidgetKind::kTextButton, 2, true) + "\n";
  const std::string hostRoad = HostSetUp(60, 180, {2, 1}) + "on file " + kGoWord + "\n1" + start + "41" + start +
                               "60 png host_alone.png\n70 close\n";
  const std::string guestRoad = GuestSetUp(false, 30, 5000) + "60 click " +
                                Point(forge::MultiplayerSetupLayout(), WidgetKind::kTextButton, 2, true) +
                                "\non 27 2\n20 png guest_menu.png\n30 close\n";
  const TwoPrograms run = RunTwo(host, hostRoad, guest, guestRoad, "alone", true, [&host](e2e::RoadRun& road) {
    road.On(
        [&host] {
          const std::string log = ReadText(host.dir.File("screens.txt"));
          return e2e::TimesSeated(log, 2) >= 1 && e2e::LastSeated(log) < 2;
        },
        [&host] { std::ofstream(host.dir.File(kGoWord)) << "go\n"; });
  });
  const std::string& errors = run.errors;
  const std::vector<int>& guestScreens = run.guestScreens;
  const std::vector<int>& hostScreens = run.hostScreens;
  EXPECT_TRUE(Passes(guestScreens, 12)) << "the guest never joined the set-up\n" << errors;
  EXPECT_TRUE(Passes(guestScreens, 27, 2)) << "the guest never left it\n" << errors;
  EXPECT_FALSE(Passes(guestScreens, 7)) << "the guest was started\n" << errors;
  EXPECT_EQ(hostScreens.empty() ? -1 : hostScreens.back(), 13) << "the host left its set-up\n" << errors;
  EXPECT_EQ(errors.find("battle set-up:"), std::string::npos) << "a battle was set up\n" << errors;
  EXPECT_GT(e2e::NoticeRedInConsole(host.dir.File("host_alone.png")), 200) << "the host was never told why\n" << errors;
}

// The last of three guests is cut off from the others at frame 5 of the battle: nothing of
// theirs reaches it any more. It finds itself alone and ends its battle with the words that the
// others are lost, back on the quick battle menu with no results; it never plays a battle of its
// own. The host and the other guests lose it and play the whole battle alike.
TEST(NetworkRoad, AGuestCutOffAtTheStartEndsItsBattleWithTheWord) {
  Road road = Players(3);
  road.lastGuestCutAt = 5;
  road.endsByTheClock = true;
  PlayTogether(road);
}

#ifdef VRASK_NET_PEER
// A hostile guest asks for the others' places, sends places, settings, seats and a start message
// as if it hosted, and leaves while the others load: their set-up goes on as the host decides,
// nobody waits for its spell list, and the two play alike.
TEST(NetworkRoad, AHostileGuestLeavesTheOthersTheirBattle) {
  Road road = Players(1, 150);
  road.intruder = true;
  PlayTogether(road);
}

// A machine joins the set-up and announces four players under its name (a hostile machine's
// doing: an honest one makes one), and leaves once the host's set-up has shown the first guest
// seated beside it; the second guest joins after it left: the host seats one player of that
// machine, and both
// guests take their places beside it (its later players do not fill the session, so neither
// guest's player is refused, nor a later Join of a guest refused once), and the three play the
// battle alike. The host's set-up shows three places taken twice: the first guest's beside the
// machine's, then the second's once the machine has gone; the host starts after the second time.
TEST(NetworkRoad, AMachineOfManyPlayersLeavesTheGuestsTheirPlaces) {
  Road road = Players(2, 150);
  road.stranger = "Crowd";
  road.strangerPlayers = 4;
  road.hostAwaits = {3, 2};
  PlayTogether(road);
}

// A machine is in the host's session with no player of its own until the host presses Start,
// and announces its player as the start closes the session (a guest's player a moment late, or
// a hostile machine's, the session closed or not). Its player takes no place: the host tells it
// to leave, it gets no start message and no frame of the battle, and the host and its guest
// start with two players and two armies ("armies 2 players 2": the newcomer is not counted),
// none of them waiting for the frames of a player that has no army and sends none, and play
// alike.
TEST(NetworkRoad, APlayerComingAtTheStartIsToldToLeaveAndTheOthersPlay) {
  Road road = Players(1, 150);
  road.stranger = "Latecomer";
  road.strangerAtStart = true;
  PlayTogether(road);
}

// A stranger joins the set-up under the host's own name, is turned away at the door and leaves
// three seconds later, before the host's first Start (which waits for it): the host keeps its
// place (a departure frees the place of the player who left, never another's of its name), and
// the battle starts with the host and its guest, alike.
TEST(NetworkRoad, AStrangerOfTheHostsNameLeavesTheHostItsPlace) {
  Road road = Players(1, 150);
  road.stranger = "Hostess";
  PlayTogether(road);
}
#endif

// The first guest to join has the first spell list that reaches it late, held back until the
// host's program has ended: it waits on its load screen while the host and the other guest
// begin, and their battle waits for its first frame. The host's program closes once that guest's
// load screen shows, so the transport gives the host role to that first guest, the lowest of the
// survivors, as it loads: it takes the role up, and once it begins it hosts the battle, and both
// guests play it on to the results alike, the clock ending it after its minute. (Before, the
// loading guest gave the role no heed, no host was left, and the other guest lost the battle:
// "lost the connection to the other players".)
TEST(NetworkRoad, AHostThatLeavesWhileAGuestLoadsLeavesItTheBattle) {
  Road road = Players(2);
  road.hostFrames = kOnTheWord;
  road.hostLeavesAsTheFirstGuestLoads = true;
  road.lastGuestLate = true;  // the other guest joins once the late one is seated: it is the lowest survivor
  road.endsByTheClock = true;
  // No frame of the battle ran with the host in it (each waited for the late guest's first): it
  // took no part, and the results have a row for each guest.
  road.resultRows = 2;
  std::string firstGuestSaid;
  PlayTogether(road, nullptr, &firstGuestSaid);
  EXPECT_NE(firstGuestSaid.find("network: this machine hosts the battle from its load screen"), std::string::npos)
      << "the first guest was not given the host role as it loaded:\n"
      << firstGuestSaid;
}

// The host and three guests; the last to join loses seven in ten of the datagrams that reach it,
// and the host's start message never reaches it (with that loss alone, the two seconds of the
// host's spell box mostly saw it through). The host's program is killed as its load screen shows.
// The first guest takes the host role up as it loads; the guest without the start message, which
// stays on its set-up screen and never sends a spell list, it drops once the spell boxes have
// closed and a host's patience with a machine not begun has passed: that guest is back on the
// game list, told that the battle began without it. The two guests that had the start message
// play the battle to the results alike. (Before, the new host waited for that guest's list, gave
// the role up blaming itself, the next did the same, and both lost their battle.)
TEST(NetworkRoad, AHostKilledAsItLoadsLeavesItsBattleToTheGuestsThatHadItsStart) {
  Road road = Players(3);
  road.hostKilled = true;
  road.lastGuestLoss = 0.7;
  road.lastGuestNoStart = true;
  road.lastGuestLate = true;  // joined last: the first guest is the lowest survivor
  // The host ran no frame of the battle: a row for each guest that played.
  road.resultRows = 3;
  road.guestGiveUpAt = 8000;
  PlayTogether(road);
}

// The host and two guests; the first to join throws away the first spell list that reaches it
// (the other guest's, which goes out before the host's) and never begins. The host's program is
// killed five seconds into its battle, which waits for that guest's first frame: the first guest
// takes the host role up on its load screen, gives it up after a host's patience (the other guest
// had begun: the lack is its own), and the other guest, alone, hosts and plays the battle to the
// results, never told that it lost the connection. (Before, the host lost through silence marked
// it cut off for the rest of the battle, and the first guest leaving on purpose then ended its
// battle with "lost the connection to the other players".)
TEST(NetworkRoad, AGuestLeftAloneOnPurposeAfterItsHostWasKilledPlaysOn) {
  Road road = Players(2);
  road.hostKilled = true;
  road.hostFrames = 100;  // five seconds of its battle screen, at twenty frames a second
  road.hostChoosesLast = true;
  road.firstGuestNeverBegins = true;
  road.lastGuestLate = true;  // joined last: the first guest is the lowest survivor
  road.resultRows = 1;
  road.guestGiveUpAt = 8000;
  PlayTogether(road);
}

#endif

}  // namespace
}  // namespace network_road_test
