#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {
namespace {
std::function<void(int)> g_exitHook;
}

void ExitProcess(int code) {
  if (g_exitHook) g_exitHook(code);
  std::fflush(nullptr);
  std::exit(code);
}

void AbortProcess() {
  if (g_exitHook) g_exitHook(3);
  std::fflush(nullptr);
  std::abort();
}

void SetExitHook(std::function<void(int)> hook) { g_exitHook = std::move(hook); }

namespace {

// This process's environment less the variables dropped, with the ones given added.
std::vector<std::string> ChildEnvironment(const ProgramRun& run) {
  std::vector<std::string> kept;
  for (char** variable = environ; variable && *variable; ++variable) {
    bool dropped = false;
    for (const std::string& prefix : run.dropPrefixes)
      dropped = dropped || std::strncmp(*variable, prefix.c_str(), prefix.size()) == 0;
    if (!dropped) kept.emplace_back(*variable);
  }
  kept.insert(kept.end(), run.variables.begin(), run.variables.end());
  return kept;
}

// Starts the program with its standard output and error on the pipe's writing end; -1 when it
// could not be started.
pid_t StartProgram(const ProgramRun& run, int outputEnd) {
  std::vector<std::string> variables = ChildEnvironment(run);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string name = run.program;
  char* arguments[] = {name.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputEnd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputEnd, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, run.program.c_str(), &actions, &attributes, arguments, environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : child;
}

// Reads what is there to read (the pipe does not block); false once the writers are gone.
bool ReadOutput(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      const size_t room = kMaxProgramOutput - std::min(output.size(), kMaxProgramOutput);
      output.append(buffer, std::min(static_cast<size_t>(got), room));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && errno == EAGAIN;
  }
}

// Whether the child has ended: its exit code when it ended by itself, else -1. A child that
// cannot be waited for any more (reaped elsewhere) has ended with no code.
bool Ended(pid_t child, int& exitCode) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) return false;
    exitCode = done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
}

}  // namespace

int64_t MsWaitingForAProcessor(int pid) {
  // "<ns on a processor> <ns waiting on a run queue> <slices>"
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", pid);
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  unsigned long long running = 0, waiting = 0;
  const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
  std::fclose(file);
  return read ? static_cast<int64_t>(waiting / 1000000) : 0;
}

ProgramOutcome RunProgram(const ProgramRun& run) {
  ProgramOutcome outcome;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return outcome;
  const pid_t child = StartProgram(run, ends[1]);
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return outcome;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  // Readable once the child has ended, so that its end is seen at once (where the system has
  // none, the next slice sees it).
  const int ending = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  // Its time runs while it works, sleeps, hangs or is stopped, and stands while it only waits
  // for a processor that others hold.
  const auto start = std::chrono::steady_clock::now();
  const int64_t waitedBefore = MsWaitingForAProcessor(child);
  const auto charged = [&] {
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return wall.count() - (MsWaitingForAProcessor(child) - waitedBefore);
  };
  bool reading = true;
  for (;;) {
    pollfd ready[2] = {{reading ? ends[0] : -1, POLLIN, 0}, {ending, POLLIN, 0}};
    ::poll(ready, 2, kProgramWaitSliceMs);
    if (reading && ready[0].revents != 0) reading = ReadOutput(ends[0], outcome.output);
    if (Ended(child, outcome.exitCode)) break;
    const bool wallLimitReached =
        run.wallLimitMs > 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(run.wallLimitMs);
    if (charged() >= run.limitMs || wallLimitReached) {
      // Stopped or not, it and whatever it started go now.
      ::kill(-child, SIGKILL);
      ::kill(child, SIGKILL);
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      outcome.timedOut = true;
      outcome.wallLimitReached = wallLimitReached;
      break;
    }
    if (run.whileWaiting) run.whileWaiting();
  }
  if (reading) ReadOutput(ends[0], outcome.output);
  ::close(ends[0]);
  if (ending >= 0) ::close(ending);
  return outcome;
}

}  // namespace platform
