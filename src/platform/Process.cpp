#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& dropPrefixes,
                      const std::vector<std::string>& variables) {
  std::vector<std::string> kept;
  for (char** variable = environ; variable && *variable; ++variable) {
    bool dropped = false;
    for (const std::string& prefix : dropPrefixes)
      dropped = dropped || std::strncmp(*variable, prefix.c_str(), prefix.size()) == 0;
    if (!dropped) kept.emplace_back(*variable);
  }
  kept.insert(kept.end(), variables.begin(), variables.end());
  std::vector<char*> environment;
  for (std::string& variable : kept) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string name = program;
  char* arguments[] = {name.data(), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
