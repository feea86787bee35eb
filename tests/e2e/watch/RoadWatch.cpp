// road_watch <stacks prefix> <program> [arguments...]
//
// Runs the program and answers with its exit code (128 + the signal's number for one that died
// of a signal), as the shell would. Signals that end a run (TERM, INT, HUP) are passed on to
// the program. While the program and the processes it started stand still through the quiet
// spell (support/RoadWatch.h), it has hung: their stacks are written to "<prefix><pid>.txt",
// they are all ended, and the watchdog says so on its error output and answers kHungExitCode.
#include "support/RoadWatch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ProcessTree.h"

namespace {

volatile sig_atomic_t g_child = 0;

void PassOn(int signal) {
  if (g_child > 0) ::kill(g_child, signal);
}

// The code the shell would give for the status.
int CodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

void EndAsHung(pid_t child, const std::string& stacksPrefix, int quietSeconds) {
  std::vector<std::pair<pid_t, std::string>> stacks;
  for (pid_t pid : testing_support::Descendants(child))
    stacks.emplace_back(pid, stacksPrefix + std::to_string(pid) + ".txt");
  testing_support::WriteStacks(stacks, true);
  std::string files;
  for (const auto& [pid, file] : stacks)
    files += "\n  " + testing_support::ProgramName(pid) + " (pid " + std::to_string(pid) + "): " + file;
  testing_support::KillTree(child);
  std::fprintf(stderr,
               "road watch: the program stood still (no process of it on a processor or waiting for one) for %d s: "
               "it hung, and was ended; its stacks:%s\n",
               quietSeconds, files.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: road_watch <stacks prefix> <program> [arguments...]\n");
    return 125;
  }
  const std::string stacksPrefix = argv[1];
  const pid_t child = ::fork();
  if (child < 0) return 125;
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  g_child = child;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, PassOn);
  using Clock = std::chrono::steady_clock;
  // A test of the watchdog itself gives a shorter spell.
  const char* spell = std::getenv("VRASK_ROAD_QUIET_SECONDS");
  const int quietSeconds = spell && std::atoi(spell) > 0 ? std::atoi(spell) : testing_support::kQuietSpellSeconds;
  uint64_t activity = testing_support::TreeActivity(child);
  Clock::time_point lastMoved = Clock::now();
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return CodeOf(status);
    if (ended < 0 && errno != EINTR) return 125;
    const uint64_t now = testing_support::TreeActivity(child);
    if (now != activity) {
      activity = now;
      lastMoved = Clock::now();
    } else if (Clock::now() - lastMoved >= std::chrono::seconds(quietSeconds)) {
      EndAsHung(child, stacksPrefix, quietSeconds);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return testing_support::kHungExitCode;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}
