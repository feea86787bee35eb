#pragma once
// Starts one battle of peer programs (LockstepPeer.cpp) on this machine's loopback and collects
// what each wrote: the host first, then the others at the list port it wrote. Shared by the
// test of many processes and the network bench. A peer that has not ended by its budget and
// half a minute more is killed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"

extern char** environ;

namespace net_peer {

struct PeerResult {
  int status = -1;  // the exit code; -1 for a process killed, -2 for one that never ran
  int frames = 0;
  int agreed = 0;
  bool hostedUnbegun = false;  // took the host role while it loaded, and began as the host
  double battleMs = 0, latencyMs = 0, stallMs = 0;
  std::vector<std::string> lines;  // what its battle showed of the network, in order
  std::vector<uint32_t> words;
  std::string log;  // the end of what it wrote to its error stream, which tells why it failed
};

struct RunSpec {
  int machines;
  int frames;
  double loss;
  int killAt = -1;
  int hostile = -1;        // the index of the hostile machine
  int malformed = -1;      // the index of the machine that sends a malformed frame message
  int malformedAt = 0;     // ... after this frame
  bool truncated = false;  // that frame message is cut short of its length word instead
  int guestDelay = 0;      // the message delay of the guests' own choice (0: the host's)
  int bogus = -1;          // the index of the machine that sends a bogus validation record
  int bogusAt = 0;         // ... after this frame
  int forger = -1;         // the index of the machine that forges the frames it ran, its host gone
  int keepAliveMs = 0;     // 0: by the loss
  int budgetMs = 90000;
  // The guests join one after another, in index order (the transport numbers the machines as
  // they join, and the lowest survivor takes the host role over).
  bool joinInOrder = false;
  // Arguments of one machine's own (load=..., leave=...), by index.
  std::map<int, std::vector<std::string>> machineArgs;
};

inline std::string Describe(const RunSpec& spec) {
  std::ostringstream text;
  text << spec.machines << " machines, " << spec.frames << " frames, loss " << spec.loss;
  if (spec.killAt >= 0) text << ", host killed at " << spec.killAt;
  if (spec.hostile >= 0) text << ", machine " << spec.hostile << " hostile";
  if (spec.malformed >= 0)
    text << ", machine " << spec.malformed << (spec.truncated ? " truncated at " : " malformed at ")
         << spec.malformedAt;
  if (spec.bogus >= 0) text << ", machine " << spec.bogus << " bogus validation at " << spec.bogusAt;
  if (spec.forger >= 0) text << ", machine " << spec.forger << " forging the frames it ran";
  if (spec.guestDelay) text << ", the guests' delay " << spec.guestDelay;
  for (const auto& [index, args] : spec.machineArgs) {
    text << ", machine " << index;
    for (const std::string& arg : args) text << " " << arg;
  }
  return text.str();
}

class PeerRun {
 public:
  PeerRun(const std::string& program, const RunSpec& spec) : program_(program), spec_(spec) {
    std::string folder = (std::filesystem::temp_directory_path() / "vrask-peers-XXXXXX").string();
    if (mkdtemp(folder.data())) dir_ = folder;
  }
  ~PeerRun() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  PeerRun(const PeerRun&) = delete;
  PeerRun& operator=(const PeerRun&) = delete;

  // Every machine's result, in machine order; failures show in the statuses.
  std::vector<PeerResult> Run() {
    if (dir_.empty()) {  // no machine ran: each says why
      std::vector<PeerResult> none(static_cast<size_t>(spec_.machines));
      for (PeerResult& result : none) {
        result.status = -2;
        result.log = "no folder of the run's own in " + std::filesystem::temp_directory_path().string();
      }
      return none;
    }
    pids_.push_back(Spawn(0, 0));
    const int port = AwaitPort();
    if (port != 0)
      for (int i = 1; i < spec_.machines; ++i) {
        pids_.push_back(Spawn(i, port));
        if (spec_.joinInOrder) AwaitFile(Out(i) + ".joined", pids_.back());
      }
    return Collect();
  }

 private:
  pid_t Spawn(int index, int port) {
    // A machine that falls behind on a loaded computer must not count as gone: where no machine
    // dies, the keep-alive only risks a false drop, so it is long; the run that kills its host
    // waits for less, yet long enough that a survivor starved of the processor for a few seconds
    // is not dropped with it and the session does not split.
    const int keepAlive = spec_.keepAliveMs ? spec_.keepAliveMs : spec_.killAt >= 0 ? 10000 : 15000;
    std::vector<std::string> args = {program_,
                                     "index=" + std::to_string(index),
                                     "machines=" + std::to_string(spec_.machines),
                                     "frames=" + std::to_string(spec_.frames),
                                     "loss=" + std::to_string(spec_.loss),
                                     "list-port=" + std::to_string(port),
                                     "budget=" + std::to_string(spec_.budgetMs),
                                     "keep-alive=" + std::to_string(keepAlive),
                                     "out=" + Out(index)};
    if (index == 0 && spec_.killAt >= 0) args.push_back("kill-at=" + std::to_string(spec_.killAt));
    if (index == spec_.hostile) args.push_back("hostile=1");
    if (index == spec_.malformed)
      args.push_back((spec_.truncated ? "truncated-at=" : "malformed-at=") + std::to_string(spec_.malformedAt));
    if (index == spec_.bogus) args.push_back("bogus-validation-at=" + std::to_string(spec_.bogusAt));
    if (index == spec_.forger) args.push_back("forge-after=" + std::to_string(std::max(0, spec_.killAt - 5)));
    if (index > 0 && spec_.guestDelay) args.push_back("delay=" + std::to_string(spec_.guestDelay));
    if (auto own = spec_.machineArgs.find(index); own != spec_.machineArgs.end())
      args.insert(args.end(), own->second.begin(), own->second.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = Out(index) + ".log";
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Whether the process has not ended yet (it is not reaped: Collect reads its status).
  static bool Alive(pid_t pid) {
    siginfo_t info{};
    return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // Until the file is there, or the process that writes it has ended: a machine starting slowly
  // on a busy computer is waited for, one that failed is not (its budget ends a hung one).
  static void AwaitFile(const std::string& file, pid_t pid) {
    while (Alive(pid) && !std::filesystem::exists(file)) platform::SleepMs(5);
  }

  int AwaitPort() {
    for (;;) {
      std::ifstream in(Out(0) + ".port");
      int port = 0;
      if (in >> port && port > 0) return port;
      if (!Alive(pids_[0])) return 0;
      platform::SleepMs(5);
    }
  }

  std::vector<PeerResult> Collect() {
    std::vector<PeerResult> results(static_cast<size_t>(spec_.machines));
    std::vector<bool> done(results.size(), false);
    for (size_t i = 0; i < results.size(); ++i) {
      results[i].status = -2;
      done[i] = i >= pids_.size() || pids_[i] <= 0;
    }
    const uint32_t start = platform::TickCount();
    for (;;) {
      bool left = false;
      for (size_t i = 0; i < pids_.size(); ++i) {
        int status = 0;
        if (done[i]) continue;
        if (waitpid(pids_[i], &status, WNOHANG) != pids_[i]) {
          left = true;
          continue;
        }
        done[i] = true;
        results[i].status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Read(Out(static_cast<int>(i)), results[i]);
      }
      if (!left) break;
      if (platform::TickCount() - start > static_cast<uint32_t>(spec_.budgetMs) + 30000) {
        for (size_t i = 0; i < pids_.size(); ++i)
          if (!done[i]) {
            kill(pids_[i], SIGKILL);
            waitpid(pids_[i], nullptr, 0);
          }
        break;
      }
      platform::SleepMs(5);
    }
    for (size_t i = 0; i < results.size(); ++i) results[i].log = LogTail(Out(static_cast<int>(i)) + ".log");
    return results;
  }

  // The last lines of a machine's error stream: its folder goes with the run.
  static std::string LogTail(const std::string& file) {
    constexpr std::streamoff kTailBytes = 4000;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return "(no log)";
    const std::streamoff size = in.tellg();
    in.seekg(std::max<std::streamoff>(0, size - kTailBytes));
    std::ostringstream tail;
    tail << in.rdbuf();
    return tail.str();
  }

  static void Read(const std::string& file, PeerResult& result) {
    std::ifstream in(file);
    std::string key;
    while (in >> key) {
      if (key == "frames") in >> result.frames;
      if (key == "agreed") in >> result.agreed;
      if (key == "hosted-unbegun") in >> result.hostedUnbegun;
      if (key == "battle-ms") in >> result.battleMs;
      if (key == "latency-ms") in >> result.latencyMs;
      if (key == "stall-ms") in >> result.stallMs;
      if (key == "line") std::getline(in >> std::ws, result.lines.emplace_back());
      if (key == "words") {
        uint32_t word;
        while (in >> word) result.words.push_back(word);
      }
    }
  }

  std::string Out(int index) const { return dir_ + "/peer" + std::to_string(index); }

  std::string program_;
  RunSpec spec_;
  std::string dir_;
  std::vector<pid_t> pids_;
};

}  // namespace net_peer
