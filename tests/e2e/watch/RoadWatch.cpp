// road_watch <stacks prefix> <program> [arguments...]
//
// Runs the program and answers with its exit code (128 + the signal's number for one that died
// of a signal), as the shell would. Signals that end a run (TERM, INT, HUP) are passed on to
// the program. A program that has hung (support/RoadWatch.h: it stood still through the quiet
// spell, or ran through the patience without making any progress) has its stacks written to
// "<prefix><pid>.txt", is ended with every process it started, and the watchdog says so on its
// error output and answers kHungExitCode.
//
// No process of the program outlives its run: the watchdog runs it under a keeper, a second
// process of its own, and both take up the processes the program's processes leave behind
// (child subreapers), a daemon that detached itself among them. Once the program has ended, the
// keeper ends whatever it left running; once the watchdog is gone (killed, or its own parent
// gone), the keeper ends everything; once the keeper is gone, the watchdog does.
#include "support/RoadWatch.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ProcessTree.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where a signal that ends the run goes: the watchdog's keeper, and the keeper's program.
volatile sig_atomic_t g_passTo = 0;

void PassOn(int signal) {
  if (g_passTo > 0) ::kill(g_passTo, signal);
}

void PassOnSignalsThatEndARun() {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, PassOn);
}

// The code the shell would give for the status.
int CodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int SecondsFromTheEnvironment(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : otherwise;
}

// The keeper: runs the program, and answers with its code once it has ended and nothing it
// started is left; ends everything at once when the watchdog is gone.
[[noreturn]] void Keep(char** program, pid_t watchdog) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t child = ::fork();
  if (child < 0) _exit(125);
  if (child == 0) {
    ::execvp(program[0], program);
    std::perror(program[0]);
    _exit(127);
  }
  g_passTo = child;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended == child) {
      testing_support::EndEverythingUnderThisProcess();
      _exit(CodeOf(status));
    }
    if (ended > 0) continue;  // a process its parent left, taken up and reaped
    if (::getppid() != watchdog) {
      testing_support::EndEverythingUnderThisProcess();
      _exit(125);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The program's processes, the keeper left out: the keeper stands first among them.
std::vector<pid_t> ProgramsProcesses(pid_t keeper) {
  std::vector<pid_t> processes = testing_support::Descendants(keeper);
  processes.erase(processes.begin());
  return processes;
}

void EndAsHung(pid_t keeper, const std::string& stacksPrefix, const std::string& how) {
  std::vector<std::pair<pid_t, std::string>> stacks;
  for (pid_t pid : ProgramsProcesses(keeper)) stacks.emplace_back(pid, stacksPrefix + std::to_string(pid) + ".txt");
  testing_support::WriteStacks(stacks, true);
  std::string files;
  for (const auto& [pid, file] : stacks)
    files += "\n  " + testing_support::ProgramName(pid) + " (pid " + std::to_string(pid) + "): " + file;
  for (pid_t pid : ProgramsProcesses(keeper)) ::kill(pid, SIGKILL);
  std::fprintf(stderr, "road watch: the program %s: it hung, and was ended; its stacks:%s\n", how.c_str(),
               files.c_str());
}

// The share of a processor each program that wants one gets now, at most a whole one: the
// processors this process may run on, over the threads on the machine ready to run.
double MachinePace() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  const int cores = ::sched_getaffinity(0, sizeof processors, &processors) == 0 ? CPU_COUNT(&processors) : 1;
  const std::string stat = testing_support::ProcText("/proc/stat");
  const size_t at = stat.find("procs_running ");
  const long ready = at == std::string::npos ? 0 : std::atol(stat.c_str() + at + 14);
  return ready > cores ? static_cast<double>(cores) / ready : 1.0;
}

// How the watchdog judges the program, look by look.
class Judge {
 public:
  Judge(pid_t keeper, int quietSeconds, int patienceSeconds)
      : quietSeconds_(quietSeconds),
        patienceSeconds_(patienceSeconds),
        last_(LookAtProgram(keeper, ProgramsProcesses(keeper))) {}

  // Empty while the program gets on; else how it hung.
  std::string Look(pid_t keeper) {
    const Clock::time_point now = Clock::now();
    const std::vector<pid_t> processes = ProgramsProcesses(keeper);
    const testing_support::TreeLook look = LookAtProgram(keeper, processes);
    // A program whose processes are all gone has ended: the keeper has yet to answer.
    if (processes.empty()) stillSince_ = now;
    // The time without progress runs at the machine's pace: on a machine with more work than
    // processors, a program (and the programs of the road it waits for) gets on that much slower.
    secondsWithoutProgress_ += std::chrono::duration<double>(now - lookedAt_).count() * MachinePace();
    if (look.activity != last_.activity) stillSince_ = now;
    if (look.readsAndWrites != last_.readsAndWrites || processes.empty()) secondsWithoutProgress_ = 0;
    longestWithoutProgress_ = std::max(longestWithoutProgress_, secondsWithoutProgress_);
    last_ = look;
    lookedAt_ = now;
    if (now - stillSince_ >= std::chrono::seconds(quietSeconds_))
      return "stood still (no thread of it on a processor or waiting for one) for " + std::to_string(quietSeconds_) +
             " s";
    if (look.readsAndWrites >= 0 && secondsWithoutProgress_ >= patienceSeconds_)
      return "made no progress (read and wrote nothing: no frame, screen, picture or line of a log) through " +
             std::to_string(patienceSeconds_) + " s, counted at the pace the machine let it run, though it ran";
    return "";
  }
  double LongestSecondsWithoutProgress() const { return longestWithoutProgress_; }

 private:
  // The program's processes; with their reads and writes, those of the processes the keeper has
  // reaped.
  static testing_support::TreeLook LookAtProgram(pid_t keeper, const std::vector<pid_t>& processes) {
    testing_support::TreeLook look = testing_support::LookAt(processes);
    const int64_t reaped = testing_support::ReadsAndWritesOf(keeper);
    look.readsAndWrites = look.readsAndWrites < 0 || reaped < 0 ? -1 : look.readsAndWrites + reaped;
    return look;
  }

  const int quietSeconds_, patienceSeconds_;
  testing_support::TreeLook last_;
  Clock::time_point lookedAt_ = Clock::now(), stillSince_ = Clock::now();
  double secondsWithoutProgress_ = 0, longestWithoutProgress_ = 0;
};

// For choosing the patience: each run's longest spell without progress (counted as the patience
// is), with its test's name and the program's words, added to the file VRASK_ROAD_WATCH_SPELLS
// names.
void NoteTheLongestSpell(const Judge& judge, const std::string& stacksPrefix, char** program) {
  const char* file = std::getenv("VRASK_ROAD_WATCH_SPELLS");
  if (!file || !*file) return;
  std::ofstream out(file, std::ios::app);
  out << judge.LongestSecondsWithoutProgress() << " " << stacksPrefix.substr(stacksPrefix.rfind('/') + 1);
  for (char** word = program; *word; ++word) out << " " << *word;
  out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: road_watch <stacks prefix> <program> [arguments...]\n");
    return 125;
  }
  const std::string stacksPrefix = argv[1];
  const pid_t parent = ::getppid(), watchdog = ::getpid();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  PassOnSignalsThatEndARun();
  const pid_t keeper = ::fork();
  if (keeper < 0) return 125;
  if (keeper == 0) Keep(argv + 2, watchdog);
  g_passTo = keeper;
  // A test of the watchdog itself gives a shorter spell and patience.
  Judge judge(keeper, SecondsFromTheEnvironment("VRASK_ROAD_QUIET_SECONDS", testing_support::kQuietSpellSeconds),
              SecondsFromTheEnvironment("VRASK_ROAD_PATIENCE_SECONDS", testing_support::kPatienceSeconds));
  int code = 0;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(keeper, &status, WNOHANG);
    if (ended == keeper) {
      code = CodeOf(status);
      break;
    }
    if (ended < 0 && errno != EINTR) {
      code = 125;
      break;
    }
    // Run for a test that is gone, the program is ended with it.
    if (::getppid() != parent) {
      ::kill(keeper, SIGKILL);
      code = 125;
      break;
    }
    const std::string hung = judge.Look(keeper);
    if (!hung.empty()) {
      EndAsHung(keeper, stacksPrefix, hung);
      while (::waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
      }
      code = testing_support::kHungExitCode;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // What the keeper left, when it was killed itself, came here.
  testing_support::EndEverythingUnderThisProcess();
  NoteTheLongestSpell(judge, stacksPrefix, argv + 2);
  return code;
}
