// One machine of a lock-step battle over ENet, as its own process: the test of many processes
// (LockstepProcessTest.cpp) and the network benches start several on this machine's loopback.
// Machine 0 creates the session and hosts; the others join it at the list port it wrote. All
// run the tests' battle model (NetRig.h) for the frames asked, then keep serving the others a
// while, and write what they ended with: the frames run, the validation records that agreed
// and the model's final words.
//
//   net_peer index=<i> machines=<n> frames=<f> out=<file> [list-port=<p>] [delay=<d>]
//            [loss=<0-1>] [kill-at=<frame>] [hostile=1] [malformed-at=<frame>] [truncated-at=<frame>]
//            [bogus-validation-at=<frame>] [forge-after=<frame>] [keep-alive=<ms>] [budget=<ms>]
//            [load=<ms>] [leave=kill|close|cut] [leave-at=<frame>] [leave-after=<ms>] [leave-hosting=1]
//            [linger=<ms>] [drop=spells|start]
//   net_peer intruder=1 out=<file> list-port=<p> [budget=<ms>]
//   net_peer stranger=<name> (stay=<ms> | leave-when=<file>) out=<file> list-port=<p> [players=<n>] [at-start=1]
//            [budget=<ms>]
//
// The host writes "<file>.port" with its list port as soon as it listens. kill-at makes the
// host end itself abruptly at that frame, as a crash would; hostile=1 makes a machine send
// garbage, cut, oversized and deeply nested frames, set-up messages and messages under other
// players' ids beside its honest ones; malformed-at makes a guest's frame message after that
// frame carry a command whose length word is 0x7fffffff (and the same bytes again on every
// request to resend it), after which the host drops it; truncated-at does the same with the
// frame message cut eight bytes short of its length word, while the later frames go out whole;
// bogus-validation-at sends that frame's validation record spoilt (its own kept true), after
// which the host drops it when the others agree. forge-after makes a guest whose battle stands
// still for a second after that frame (its host gone) send the host forged frames as if it had
// run them, again and again: the departed host's own part with a clock of 0 seconds, a part
// naming no army that sets the clock to 1234 and casts.
// A guest's delay may differ from the host's: it takes the host's from the start message.
// load makes a machine stay that long on its load screen after the start message (the receive
// loops running, as the program's load screen keeps them) before it begins its battle; -1 never
// begins. leave makes a machine leave: killed, its program closed (it says goodbye), or cut off
// (it hears nothing and says nothing for three keep-alive times, then ends), at the battle frame
// leave-at (the frames asked: after the last, before serving the others) or leave-after the
// milliseconds from the start message (0: as soon as it is sent); with leave-hosting=1 only once
// it hosts (a new host leaving in turn). linger sets how long a machine that has run its frames
// serves the others (as a player looks at the results). A joined guest writes "<file>.joined".
// Every machine sends its spell list to the others once the start message came, as a player's
// spell box does, and its load waits for theirs, as the program's load screen does (a player gone
// from the session, or sent away by this machine as their host, is not waited for). drop makes the
// machine miss what arrives, as VRASK_NET_DROP does the program: the first spell list (it never
// begins), or the start message (it stays in the session as on its set-up screen, until the host
// role comes to it or a host tells it to go).
// intruder=1 makes a hostile guest of the real program's
// set-up (the end-to-end network road): it joins the first session listed, asks for the other
// players' places, sends places, settings, seats and a start message as if it hosted, declares
// its own place ready after a while and leaves as soon as the host's start message comes,
// before it sends its spell list; its file says "left at the start" then. Exit codes: 0 done,
// 2 the battle ended (the machines disagreed, or this one was dropped or lost the others), 3
// out of time, 4 could not start.
// stranger=<name> makes a guest that joins the first session listed under that name, stays the
// milliseconds given, and past them until it is told to go (or its budget runs out), and leaves (the host turns a
// second player of a seated name away at the door); its file says whether the host gave it a place and whether it was
// told to leave, and why. With leave-when=<file> it stays until that file is there instead (the test that runs it makes
// the file once the others have seen what it waited for), and says "never told to go", exit code 3, when its budget ran
// out first. With players=<n> its machine announces n players in all (the others of names <name>2, <name>3...), however
// full the session is, as a hostile machine would. With at-start=1 its machine joins with no player and announces its
// one player only when the host's Start closes the session, as the host sends its start message (as a guest's player
// that comes a moment late would, or a hostile machine, however closed the session); it then stays the milliseconds
// given, and its file says also whether a start message came and whether any host frame of the battle did.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../NetRig.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "net/NetLog.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/EnetNetwork.h"
#include "platform/EnetWire.h"
#include "platform/MessageBox.h"

namespace {

constexpr uint32_t kLingerMs = 2000;  // a finished machine serves the others this long

struct Settings {
  int index = 0;
  int machines = 2;
  int frames = 100;
  int delay = 3;
  double loss = 0;
  int listPort = 0;
  int killAt = -1;
  int malformedAt = -1;
  int truncatedAt = -1;
  int bogusValidationAt = -1;
  int forgeAfter = -1;
  bool hostile = false;
  bool intruder = false;
  std::string stranger;
  uint32_t stayMs = 3000;
  std::string leaveWhen;
  int players = 1;
  bool atStart = false;
  uint32_t keepAliveMs = 2000;
  uint32_t budgetMs = 120000;
  std::string out;
  int loadMs = 0;  // -1: never begins
  std::string leave;
  int leaveAt = -1;
  int leaveAfterMs = -1;
  bool leaveHosting = false;
  int lingerMs = -1;  // -1: the keep-alive time, two seconds at most
  std::string drop;
};

Settings ReadSettings(int argc, char** argv) {
  std::map<std::string, std::string> values;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    size_t equals = argument.find('=');
    if (equals != std::string::npos) values[argument.substr(0, equals)] = argument.substr(equals + 1);
  }
  auto number = [&](const char* key, double fallback) {
    return values.count(key) ? std::atof(values[key].c_str()) : fallback;
  };
  Settings settings;
  settings.index = static_cast<int>(number("index", 0));
  settings.machines = static_cast<int>(number("machines", 2));
  settings.frames = static_cast<int>(number("frames", 100));
  settings.delay = static_cast<int>(number("delay", 3));
  settings.loss = number("loss", 0);
  settings.listPort = static_cast<int>(number("list-port", 0));
  settings.killAt = static_cast<int>(number("kill-at", -1));
  settings.malformedAt = static_cast<int>(number("malformed-at", -1));
  settings.truncatedAt = static_cast<int>(number("truncated-at", -1));
  settings.bogusValidationAt = static_cast<int>(number("bogus-validation-at", -1));
  settings.forgeAfter = static_cast<int>(number("forge-after", -1));
  settings.hostile = number("hostile", 0) != 0;
  settings.intruder = number("intruder", 0) != 0;
  settings.stranger = values["stranger"];
  settings.stayMs = static_cast<uint32_t>(number("stay", 3000));
  settings.leaveWhen = values["leave-when"];
  settings.players = static_cast<int>(number("players", 1));
  settings.atStart = number("at-start", 0) != 0;
  settings.keepAliveMs = static_cast<uint32_t>(number("keep-alive", 2000));
  settings.budgetMs = static_cast<uint32_t>(number("budget", 120000));
  settings.out = values["out"];
  settings.loadMs = static_cast<int>(number("load", 0));
  settings.leave = values["leave"];
  settings.leaveAt = static_cast<int>(number("leave-at", -1));
  settings.leaveAfterMs = static_cast<int>(number("leave-after", -1));
  settings.leaveHosting = number("leave-hosting", 0) != 0;
  settings.lingerMs = static_cast<int>(number("linger", -1));
  settings.drop = values["drop"];
  return settings;
}

// The reason a leave order gave, as the stranger's file says it.
std::string LeaveReasonWords(LeaveReason reason) {
  switch (reason) {
    case LeaveReason::kNameTaken:
      return " (its name taken)";
    case LeaveReason::kNoPlace:
      return " (no place)";
    case LeaveReason::kBattleBegun:
      return " (the battle begun)";
    case LeaveReason::kUnsaid:
      break;
  }
  return " (no reason)";
}

class Peer {
 public:
  explicit Peer(const Settings& settings) : settings_(settings), rig_(settings.index, validate_) {}

  int Run() {
    if (settings_.intruder) return Intrude();
    if (!settings_.stranger.empty()) return VisitAsStranger();
    g_networkLogging = true;  // the last of the protocol's events go beside the results
    // The start message moves the set-up on, as the program's set-up screen does: the spell
    // lists that come from then on are taken.
    setupEvents_.session = &rig_.net.session;
    rig_.hooks.setup = &setupEvents_;
    NetHooksScope hooks(rig_.hooks);
    platform::SetMessageBoxHandler([](const platform::MessageBoxCall& call) {
      std::fprintf(stderr, "peer box: %s: %s\n", call.caption.c_str(), call.text.c_str());
      return 1;
    });
    if (!Open()) {
      std::fprintf(stderr, "peer: could not %s the session\n", settings_.index == 0 ? "create" : "join");
      return 4;
    }
    if (!AwaitStart()) {
      if (DueToLeave()) return Leave();
      if (rig_.net.client.SentAwayBeforeTheStart()) {
        std::fprintf(
            stderr, "peer: told to leave before its start message came%s\n",
            rig_.net.client.SentAwayBecause() == LeaveReason::kBattleBegun ? ": the battle began without it" : "");
        return 4;
      }
      if (rig_.net.session.isHost)
        std::fprintf(stderr, "peer: out of time before the battle began, %d of %d machines joined\n",
                     rig_.net.host.clientCount, settings_.machines);
      else
        std::fprintf(stderr, "peer: out of time waiting for the host's start message\n");
      return 4;
    }
    NetMachine& net = rig_.net;
    net.ApplyStartMarks();
    SendOwnSpellList();
    if (const int code = Load(); code != 0) return Finish(code);
    hostedUnbegun_ = net.client.HostsBeforeTheBattle();
    net.session.phase = kNetPhaseBattle;
    net.StartSteps();
    battleStart_ = NowMs();
    while (net.frame < settings_.frames) {
      if (OutOfTime()) return Finish(3);
      if (net.session.isHost && settings_.index == 0 && net.frame == settings_.killAt) kill(getpid(), SIGKILL);
      if (DueToLeave()) return Leave();
      const int before = net.frame;
      const NetWait step = net.StepFrame(rig_);
      if (step == NetWait::kFailed) return Finish(2);
      if (step == NetWait::kPending) std::this_thread::sleep_for(std::chrono::microseconds(100));
      if (settings_.forgeAfter >= 0 && net.frame >= settings_.forgeAfter) ForgeRunFrames();
      if (net.frame == before) continue;
      frameTimes_.push_back(NowMs());
      if (settings_.hostile) SendHostileBytes();
      if (net.frame == settings_.malformedAt) SpoilNextFrameMessage();
    }
    // Gone on the results, before the others may have had its last frames.
    if (DueToLeave()) return Leave();
    // The others may still need this machine's frames or, on the host, its host frames: it
    // serves a while, and the host until every client has run the last frame.
    const uint32_t finished = platform::TickCount();
    while (!OutOfTime()) {
      const bool needed = net.Serve();
      const uint32_t linger = settings_.lingerMs >= 0 ? static_cast<uint32_t>(settings_.lingerMs)
                                                      : std::min<uint32_t>(settings_.keepAliveMs, kLingerMs);
      if (!needed && platform::TickCount() - finished >= linger) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Finish(0);
  }

 private:
  // The load screen: the receive loops run until the load is over (never, for load=-1). Given the
  // host role meanwhile, the machine hosts once it begins, or gives the role up when it has not
  // begun in time. Answers 0 to begin, or the code the run ends with.
  int Load() {
    NetMachine& net = rig_.net;
    net.session.phase = kNetPhaseSetup;
    const uint32_t begun = platform::TickCount();
    size_t droppedTold = 0;
    auto loading = [&] {
      return settings_.loadMs < 0 || platform::TickCount() - begun < static_cast<uint32_t>(settings_.loadMs);
    };
    while (loading() || net.client.AwaitedSpellLists() > 0) {
      if (OutOfTime()) return 3;
      if (DueToLeave()) return Leave();
      net.host.Receive();
      net.client.Receive();
      net.client.GiveUpHostingUnbegun(begun, !loading());
      for (; droppedTold < net.client.DroppedUnbegun().size(); ++droppedTold)
        std::fprintf(stderr, "peer: hosting before its battle, dropped %s, which never began\n",
                     net.client.DroppedUnbegun()[droppedTold].c_str());
      if (net.client.DroppedBeforeTheBattle()) {
        std::fprintf(stderr, "peer: dropped before the battle began\n");
        return 2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  }

  // The own spell list, to every player of the battle, as the spell box sends it (none chosen).
  void SendOwnSpellList() {
    const uint8_t none[1] = {kNoSpell};
    const NetBytes list = MakeWizardSpellsMessage(rig_.net.client.OwnIndex(), none, 1);
    rig_.net.client.SendSpellList(list.data(), list.size());
  }

  // Moves the set-up phase on when the start message is taken, as the program's set-up does.
  struct SetupEvents : NeutralNetSetupEvents {
    void Initialise(const InitialiseView&) override {
      if (session) session->phase = kNetPhaseSetup;
    }
    CNetSession* session = nullptr;
  };

  bool DueToLeave() const {
    if (settings_.leave.empty() || (settings_.leaveHosting && !rig_.net.session.isHost)) return false;
    if (settings_.leaveAt >= 0 && rig_.net.session.phase == kNetPhaseBattle && rig_.net.frame >= settings_.leaveAt)
      return true;
    return settings_.leaveAfterMs >= 0 && startAt_ != 0 &&
           platform::TickCount() - startAt_ >= static_cast<uint32_t>(settings_.leaveAfterMs);
  }

  // Killed, its program closed, or cut off for three keep-alive times (after which the others have
  // let it go) and then ended.
  int Leave() {
    std::fprintf(stderr, "peer: leaves (%s) at frame %d%s\n", settings_.leave.c_str(), rig_.net.frame,
                 rig_.net.session.isHost ? " as the host" : "");
    if (settings_.leave == "kill") kill(getpid(), SIGKILL);
    if (settings_.leave == "cut") {
      platform::EnetFreezeForTests(*rig_.net.session.endpoint, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * settings_.keepAliveMs));
    }
    return Finish(5);
  }

  // --- the hostile guest of a real program's set-up -------------------------------------------

  // What the set-up sends this guest, taken apart here: its place, and the start message.
  class SetupListener : public INetReceiver {
   public:
    void HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) override {
      const int32_t type = CheckMessageHeader(data, size);
      int32_t slot = 0;
      if (from != platform::kNetServerPlayer) return;
      if (type == MSG_INIT_SET_SLOT && ReadSlotMessage(data, size, slot)) place = slot;
      if (type == MSG_INITIALISE) started = true;
      if (type == MSG_LEAVE_CHANNEL) {
        toldToLeave = true;
        leaveReason = ReadLeaveReason(data, size);
      }
      if (type == MSG_COMPOUND) ++frames;
    }
    void HandleSystemMessage(const platform::NetSystemMessage&) override {}
    int place = -1;
    bool started = false;
    bool toldToLeave = false;
    LeaveReason leaveReason = LeaveReason::kUnsaid;
    int frames = 0;  // host frame messages
  };

  // A second player of a name: it listens for the stay's time, then leaves the session.
  int VisitAsStranger() {
    g_networkLogging = true;
    NetHooksScope hooks(rig_.hooks);
    if (const std::optional<JoinFailure> failure =
            JoinFirstListed(settings_.atStart ? nullptr : settings_.stranger.c_str()))
      return IntruderFinish(failure->code, failure->what);
    if (settings_.atStart && !AnnounceAtTheStart()) return IntruderFinish(3, "never started");
    for (int n = 2; n <= settings_.players; ++n) {
      platform::NetPlayerId extra = 0;
      rig_.net.session.endpoint->CreatePlayer(settings_.stranger + std::to_string(n), extra);
    }
    SetupListener listener;
    uint8_t buffer[kHostFrameBytes];
    const uint32_t joined = platform::TickCount();
    // Its stay, and past it until the host's word to go has come: on a busy machine that word
    // may come late, and leaving before it would tell nothing of what the host does.
    const auto staying = [&] {
      if (settings_.leaveWhen.empty())
        return platform::TickCount() - joined < settings_.stayMs || !listener.toldToLeave;
      return !std::ifstream(settings_.leaveWhen).good();
    };
    while (staying()) {
      // A host that never tells it to go is what its file then says.
      if (OutOfTime() && settings_.leaveWhen.empty()) break;
      if (OutOfTime()) return IntruderFinish(3, "never told to go");
      rig_.net.session.ReceiveFor(rig_.net.client.ownPlayer, buffer, sizeof buffer, "stranger receive", listener);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string what =
        std::string(listener.place >= 0 ? "given a place" : "given no place") +
        (listener.toldToLeave ? ", told to leave" + LeaveReasonWords(listener.leaveReason) : ", never told to leave");
    if (settings_.atStart)
      what += std::string(listener.started ? ", a start message" : ", no start message") +
              (listener.frames > 0 ? ", host frames" : ", no host frame");
    return IntruderFinish(0, what.c_str());
  }

  // Waits, in the session with no player, for the host's Start to close it, and then makes its
  // player. False when the time ran out first.
  bool AnnounceAtTheStart() {
    platform::NetEndpoint& endpoint = *rig_.net.session.endpoint;
    for (uint32_t flags = 0; !(flags & platform::kSessionNewPlayersDisabled);) {
      if (OutOfTime()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (endpoint.GetSessionFlags(flags) != platform::kNetOk) flags = 0;
    }
    return rig_.net.client.CreatePlayer(settings_.stranger.c_str());
  }

  struct JoinFailure {
    int code;  // 3: out of time, 4: could not join
    const char* what;
  };
  // Joins the first session listed with a player of that name (none: no player yet); what went
  // wrong, if anything.
  std::optional<JoinFailure> JoinFirstListed(const char* playerName) {
    const platform::EnetOptions options = Options();
    g_netEndpointFactory = [options] { return platform::CreateEnetEndpoint(options); };
    CNetSession& session = rig_.net.session;
    if (!session.CreateInterfaces(0)) return JoinFailure{4, "no network"};
    session.connectionType = kConnectionAddress;
    session.SetHostAddress("127.0.0.1");
    if (!session.Connect()) return JoinFailure{4, "no connection"};
    while (session.sessionName.empty()) {
      if (OutOfTime()) return JoinFailure{3, "no session listed"};
      session.StartSessionList([&](const std::string& name) { session.sessionName = name; });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!session.JoinGame()) return JoinFailure{4, "could not join"};
    rig_.net.Reset();
    if (playerName && !rig_.net.client.CreatePlayer(playerName)) return JoinFailure{4, "no player"};
    session.phase = kNetPhaseDirectSetup;
    return std::nullopt;
  }

  int Intrude() {
    g_networkLogging = true;
    NetHooksScope hooks(rig_.hooks);
    if (const std::optional<JoinFailure> failure = JoinFirstListed("Intruder"))
      return IntruderFinish(failure->code, failure->what);
    CNetSession& session = rig_.net.session;
    SetupListener listener;
    uint8_t buffer[kHostFrameBytes];
    int rounds = 0;
    while (!listener.started) {
      if (OutOfTime()) return IntruderFinish(3, "never started");
      session.ReceiveFor(rig_.net.client.ownPlayer, buffer, sizeof buffer, "intruder receive", listener);
      if (listener.place >= 0) {
        SendHostileSetup(listener.place);
        // Ready once its mischief has had time to reach every screen: the host may then start.
        if (++rounds == 15) SendToServer(MakeSlotMessage(MSG_INIT_JOIN_READY, listener.place));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Gone in the middle of the load, its spell list never sent.
    return IntruderFinish(0, "left at the start");
  }

  void SendToServer(const NetBytes& message) {
    rig_.net.session.endpoint->Send(rig_.net.client.ownPlayer, platform::kNetServerPlayer, true, message.data(),
                                    message.size());
  }
  void SendToAll(const NetBytes& message) {
    rig_.net.session.endpoint->Send(rig_.net.client.ownPlayer, platform::kNetAllPlayers, true, message.data(),
                                    message.size());
  }

  // Requests for every other place; places, settings, a seat, a start message, a leave order
  // and another's spell list, as only the host may send them; a cut message and garbage.
  void SendHostileSetup(int ownPlace) {
    for (int place = 0; place < kMaxClients; ++place) {
      if (place == ownPlace) continue;
      for (int32_t type : {MSG_INIT_REQUEST_COLOUR, MSG_INIT_REQUEST_PORTRAIT, MSG_INIT_JOIN_READY})
        SendToServer(MakeSlotMessage(type, place));
      SendToServer(MakeHandicapMessage(place, 100));
    }
    CPlayerSlot usurper;
    usurper.SetName("Intruder");
    usurper.colour = 0;
    usurper.portrait = 0;
    usurper.ready = 1;
    uint8_t slot[kPlayerSlotBytes];
    WritePlayerSlot(usurper, slot);
    for (int place = 0; place < kMaxClients; ++place) SendToAll(MakeWizardSetupMessage(slot, place));
    CGameSettings settings;
    settings.gameTime = 60;
    settings.magicItems = 21;
    uint8_t settingBytes[kGameSettingsBytes];
    WriteGameSettings(settings, settingBytes);
    SendToAll(MakeGameSetupMessage(settingBytes));
    SendToAll(MakeSlotMessage(MSG_INIT_SET_SLOT, 3));
    SendToAll(StartMessage());
    SendToAll(MakeLeaveOrder());
    const uint8_t spells[1] = {3};
    SendToAll(MakeWizardSpellsMessage(0, spells, 1));
    NetBytes cut = StartMessage();
    cut.resize(40);
    SendToAll(cut);
    NetBytes garbage(1 + hostileRandom_.Next() % 120);
    for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(hostileRandom_.Next());
    SendToAll(garbage);
  }

  int IntruderFinish(int code, const char* what) {
    g_netLog.WriteToFile((settings_.out + ".netlog").c_str());
    std::ofstream(settings_.out) << "code " << code << "\n" << what << "\n";
    rig_.net.session.Release();
    return code;
  }

  static double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  bool OutOfTime() const { return platform::TickCount() - start_ > settings_.budgetMs; }

  platform::EnetOptions Options() const {
    platform::EnetOptions options;
    options.bindAddress = "127.0.0.1";
    options.searchAddress = "127.0.0.1";
    options.listPort = static_cast<uint16_t>(settings_.listPort);
    // A join through a fifth of its datagrams lost, on a machine busy with the other peers and
    // tests, can take longer than a player's join time-out: the run is about the battle after it.
    options.joinTimeoutMs = 20000;
    options.keepAliveMs = settings_.keepAliveMs;
    options.impairment.loss = settings_.loss;
    options.impairment.duplicate = settings_.loss / 4;
    options.impairment.reorder = settings_.loss / 2;
    options.impairment.seed = 100 + static_cast<uint64_t>(settings_.index);
    options.forgeSenders = settings_.hostile;
    options.createPlayersBeyondLimits = settings_.players > 1 || settings_.atStart;
    // The client frame message stamped with the frame after truncated-at (and the delay) goes out
    // eight bytes short of its length word, on every request to resend it too; the one after
    // bogus-validation-at with a validation record that says otherwise than this machine's.
    if (settings_.truncatedAt >= 0 || settings_.bogusValidationAt >= 0) {
      const int cut = settings_.truncatedAt >= 0 ? settings_.truncatedAt + 1 + settings_.delay : -1;
      const int bogus = settings_.bogusValidationAt >= 0 ? settings_.bogusValidationAt + 1 + settings_.delay : -1;
      options.alterSent = [cut, bogus](std::vector<uint8_t>& bytes) { SpoilSentClientFrame(bytes, cut, bogus); };
    }
    options.log = [](const std::string& line) { std::fprintf(stderr, "peer net: %s\n", line.c_str()); };
    if (!settings_.drop.empty()) MissArrivingMessages(options, settings_.drop.c_str());
    return options;
  }

  bool Open() {
    const platform::EnetOptions options = Options();
    g_netEndpointFactory = [options] { return platform::CreateEnetEndpoint(options); };
    CNetSession& session = rig_.net.session;
    const bool host = settings_.index == 0;
    if (!session.CreateInterfaces(host ? 1 : 0)) return false;
    session.connectionType = kConnectionAddress;
    session.SetHostAddress("127.0.0.1");
    session.messageDelay = settings_.delay;
    session.sessionName = "peer battle";
    if (host) {
      if (!session.CreateGame() || !session.CreateHostPlayer()) return false;
      std::ofstream(settings_.out + ".port") << platform::EnetListPort(*session.endpoint) << "\n";
    } else if (!session.Connect() || !session.JoinGame()) {
      return false;
    }
    rig_.net.Reset();
    if (!rig_.net.client.CreatePlayer(("P" + std::to_string(settings_.index)).c_str())) return false;
    session.phase = kNetPhaseDirectSetup;
    if (!host) std::ofstream(settings_.out + ".joined") << "joined\n";
    return true;
  }

  // The host seats everyone, closes the session and sends the start message; everyone waits
  // for it (the host's own client too).
  bool AwaitStart() {
    NetMachine& net = rig_.net;
    bool sent = false;
    while (!net.client.initialised) {
      if (OutOfTime()) return false;
      // Once the start message is out, the host's loop waits for the battle: a client's first
      // frame must not reach it before its marks stand at the delay.
      if (net.session.isHost && !sent) net.host.Receive();
      net.client.Receive();
      if (sent && DueToLeave()) return false;
      // Told to go before the start message came (a new host began the battle without this
      // machine): it leaves, as the program's set-up screen does.
      if (net.client.SentAwayBeforeTheStart()) return false;
      // The host role came before the start message: the host has gone before the battle, and
      // this machine leaves the session (as the program's set-up screen does), so that the role
      // goes on to a machine of the battle.
      // (Once the role is here, all that the host's link brought waits in the inbox: a start
      // message that came is taken first.)
      if (!net.session.isHost && net.session.endpoint->IsHost()) {
        net.client.Receive();
        if (!net.client.initialised) {
          std::fprintf(stderr, "peer: the host left before its start message came\n");
          return false;
        }
      }
      if (net.session.isHost && !sent) {
        net.host.RefreshClients();
        if (net.host.clientCount == settings_.machines) {
          // Seated by name, as the set-up screens do: the order in which the processes joined
          // must not decide the order of the commands.
          std::vector<std::string> names;
          for (int i = 0; i < settings_.machines; ++i) names.push_back("P" + std::to_string(i));
          net.host.SetClients(names);
          net.session.SetSessionFlags(0x65);
          NetBytes start = StartMessage();
          net.host.SendInitialise(start.data());
          sent = true;
          startAt_ = platform::TickCount();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!startAt_) startAt_ = platform::TickCount();
    return true;
  }

  // The players seated by name, as the set-up screens seat them: a new host after a take-over
  // knows each one's army.
  NetBytes StartMessage() const {
    uint8_t settings[kGameSettingsBytes];
    WriteGameSettings(CGameSettings{}, settings);
    uint8_t slots[kMaxClients][kPlayerSlotBytes];
    const uint8_t* slotPointers[kMaxClients];
    for (int i = 0; i < kMaxClients; ++i) {
      CPlayerSlot slot;
      if (i < settings_.machines) slot.SetName(("P" + std::to_string(i)).c_str());
      WritePlayerSlot(slot, slots[i]);
      slotPointers[i] = slots[i];
    }
    const uint8_t items[kMaxWizardSpells] = {};
    const int32_t setup[kBattleSetupWords] = {1, 0, 77, 0, 0, 0};
    return MakeInitialiseMessage(settings, slotPointers, items, setup);
  }

  // A command whose length word claims the whole address space, in the frame message the next
  // frame sends (kept, as sent, for the host's requests to resend it).
  void SpoilNextFrameMessage() {
    CNetClient& client = rig_.net.client;
    client.AddMessage(MakeCellCommand(MSG_CREATURE_WALK, 1, 5, 5, 1));
    CNetMessageQueue::Entry* entry = client.outQueue.Newest();
    if (entry && entry->used >= kFrameHeaderBytes + 28) SetMessageWord(entry->buffer + entry->used - 28, 2, 0x7fffffff);
  }

  // Everything a peer's bytes must never do harm with, sent to the host and to all.
  void SendHostileBytes() {
    NetMachine& net = rig_.net;
    platform::NetEndpoint& endpoint = *net.session.endpoint;
    const platform::NetPlayerId self = net.client.ownPlayer;
    const int frame = net.frame + settings_.delay;
    std::vector<NetBytes> messages;
    NetBytes garbage(1 + hostileRandom_.Next() % 120);
    for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(hostileRandom_.Next());
    messages.push_back(garbage);
    NetBytes honest = MakeFrameMessage(frame + 40, kFrameOriginClient, {});
    messages.push_back(NetBytes(honest.begin(), honest.begin() + 13));  // cut short
    NetBytes oversized = MakeFrameMessage(frame + 41, kFrameOriginClient, {});
    oversized.resize(9000);
    SetMessageWord(oversized.data(), 2, 9000);
    messages.push_back(oversized);
    NetBytes nested = MakeFrameMessage(frame + 42, kFrameOriginClient, {});
    for (int depth = 0; depth < 3; ++depth) nested = MakeFrameMessage(frame + 42, kFrameOriginClient, {nested});
    messages.push_back(nested);
    messages.push_back(MakeSlotMessage(MSG_INIT_JOIN_READY, 1));
    messages.push_back(MakeHandicapMessage(1, 5));
    messages.push_back(MakeSlotMessage(MSG_INIT_SET_SLOT, 3));
    messages.push_back(MakeLeaveOrder());
    messages.push_back(StartMessage());
    for (const NetBytes& message : messages) {
      endpoint.Send(self, platform::kNetServerPlayer, false, message.data(), message.size());
      endpoint.Send(self, platform::kNetAllPlayers, false, message.data(), message.size());
    }
    // A frame with commands, under the ids of the host's player and of the server player.
    const CommandMessage walk = MakeCellCommand(MSG_CREATURE_WALK, 1, 5, 5, 1);
    const NetBytes forged =
        MakeFrameMessage(frame, kFrameOriginClient, {NetBytes(walk.bytes, walk.bytes + walk.length)});
    for (platform::NetPlayerId other : {platform::enetwire::PlayerIdOf(1, 1), platform::kNetServerPlayer})
      endpoint.Send(other, platform::kNetAllPlayers, false, forged.data(), forged.size());
  }

  // Forged frames "as run" for the frames about this machine's, to the host (a new one, once
  // it takes over), while the battle stands still and every 50 ms after.
  void ForgeRunFrames() {
    const double now = NowMs();
    const double still = frameTimes_.empty() ? 0 : now - frameTimes_.back();
    if ((!forging_ && still < 1000) || now - lastForgedAt_ < 50) return;
    forging_ = true;
    lastForgedAt_ = now;
    NetMachine& net = rig_.net;
    const CommandMessage ended = MakeCounterMessage(1), late = MakeCounterMessage(1235),
                         cast = MakeCastSpellCommand(7, 3, 3, 0, 1, -1);
    auto bytes = [](const CommandMessage& c) { return NetBytes(c.bytes, c.bytes + c.length); };
    for (int frame = std::max(0, net.frame - 2); frame <= net.frame + settings_.delay + 2; ++frame) {
      const NetBytes departedHost = MakeFrameMessage(frame, NestedOriginOfArmy(0, true), {bytes(ended)});
      const NetBytes noArmy = MakeFrameMessage(frame, 0, {bytes(late), bytes(cast)});
      for (const NetBytes& part : {departedHost, noArmy}) {
        const NetBytes forged = MakeFrameMessage(frame, kFrameOriginHost, {part});
        net.session.endpoint->Send(net.client.ownPlayer, platform::kNetServerPlayer, false, forged.data(),
                                   forged.size());
      }
    }
  }

  int Finish(int code) {
    g_netLog.WriteToFile((settings_.out + ".netlog").c_str());
    std::ofstream out(settings_.out);
    out << "code " << code << "\n";
    out << "frames " << rig_.net.frame << "\n";
    out << "agreed " << rig_.net.client.validationsAgreed << "\n";
    out << "hosted-unbegun " << (hostedUnbegun_ ? 1 : 0) << "\n";
    // Timings for the benches: the battle's wall time, how long a command takes from the frame
    // it is given in to the frame it runs in (the delay's frames later), and the longest wait
    // between two frames.
    double latency = 0, stall = 0;
    const size_t delay = static_cast<size_t>(settings_.delay);
    for (size_t i = 0; i + delay < frameTimes_.size(); ++i) latency += frameTimes_[i + delay] - frameTimes_[i];
    if (frameTimes_.size() > delay) latency /= static_cast<double>(frameTimes_.size() - delay);
    for (size_t i = 1; i < frameTimes_.size(); ++i) stall = std::max(stall, frameTimes_[i] - frameTimes_[i - 1]);
    out << "battle-ms " << (frameTimes_.empty() ? 0 : frameTimes_.back() - battleStart_) << "\n";
    out << "latency-ms " << latency << "\n";
    out << "stall-ms " << stall << "\n";
    for (const std::string& line : rig_.model.networkLines) out << "line " << line << "\n";
    out << "words";
    for (uint32_t word : rig_.model.FinalWords()) out << " " << word;
    out << "\n";
    out.close();
    rig_.net.session.Release();
    return code;
  }

  Settings settings_;
  bool validate_ = true;
  net_test::RigMachine rig_;
  SetupEvents setupEvents_;
  CRandom hostileRandom_{99};
  uint32_t start_ = platform::TickCount();
  double battleStart_ = 0;
  uint32_t startAt_ = 0;            // when the start message was sent (the host) or came
  bool hostedUnbegun_ = false;      // began its battle as a host that took the role while it loaded
  std::vector<double> frameTimes_;  // when each frame was done
  bool forging_ = false;
  double lastForgedAt_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = ReadSettings(argc, argv);
  if (settings.out.empty()) {
    std::fprintf(stderr, "net_peer: out=<file> is needed\n");
    return 4;
  }
  return Peer(settings).Run();
}
