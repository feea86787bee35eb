#pragma once
// A process and the processes started under it, as /proc tells them: who they are, whether
// they still get on with their work, and where each stands (its stacks), for the programs a
// road runs; the road's watchdog program uses it too.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// A /proc file's text; "" once its process is gone (a read of a process that ends on the way
// fails with ESRCH: the stream library would throw).
inline std::string ProcText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  return text;
}

// The fields of a /proc stat line after its name (the name may hold spaces and brackets):
// [0] is the state, [1] the parent, [11] and [12] the processor time in user and kernel mode.
inline std::vector<std::string> StatFields(const std::string& statPath) {
  const std::string text = ProcText(statPath);
  const size_t close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The process and every process started under it, the root first and the deepest last.
inline std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* entry = ::readdir(proc)) {
      const std::string name = entry->d_name;
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      // Its parent, the second field after the name: read alone, as every process is read at
      // each look.
      const std::string stat = ProcText("/proc/" + name + "/stat");
      const size_t close = stat.rfind(')');
      int parent = 0;
      if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) == 1)
        children[parent].push_back(std::atoi(name.c_str()));
    }
    ::closedir(proc);
  }
  std::vector<pid_t> found{root};
  for (size_t i = 0; i < found.size(); ++i)
    for (pid_t child : children[found[i]]) found.push_back(child);
  return found;
}

// The threads of a process, by their ids.
inline std::vector<pid_t> ThreadsOf(pid_t pid) {
  std::vector<pid_t> threads;
  if (DIR* tasks = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
    while (const dirent* task = ::readdir(tasks))
      if (task->d_name[0] != '.') threads.push_back(std::atoi(task->d_name));
    ::closedir(tasks);
  }
  return threads;
}

// The count of the reads and writes a process made (read(2), write(2) and their kin, on any
// file, pipe, socket or display connection; what its children made once they were reaped
// included), from /proc's accounting; -1 where the system does not tell it.
inline int64_t ReadsAndWritesOf(pid_t pid) {
  const std::string io = ProcText("/proc/" + std::to_string(pid) + "/io");
  const size_t reads = io.find("syscr:"), writes = io.find("syscw:");
  if (reads == std::string::npos || writes == std::string::npos) return -1;
  return std::strtoll(io.c_str() + reads + 6, nullptr, 10) + std::strtoll(io.c_str() + writes + 6, nullptr, 10);
}

// A look at a program's processes.
struct TreeLook {
  // Grows while any thread of them is on a processor or waiting for one, and stands while all
  // are asleep, blocked or stopped: a busy machine slows its growth, only standing still stops
  // it.
  uint64_t activity = 0;
  // Their reads and writes: a program that gets on shows it by writing (a line of its log, a
  // picture, a frame sent to the display, a file) or by reading what it works through (the
  // forge, the files it makes again); -1 where the system does not tell.
  int64_t readsAndWrites = 0;
};

inline TreeLook LookAt(const std::vector<pid_t>& processes) {
  TreeLook look;
  for (pid_t pid : processes) {
    const int64_t calls = ReadsAndWritesOf(pid);
    look.readsAndWrites = look.readsAndWrites < 0 || calls < 0 ? -1 : look.readsAndWrites + calls;
    const std::vector<std::string> fields = StatFields("/proc/" + std::to_string(pid) + "/stat");
    if (fields.size() > 12)
      look.activity += std::strtoull(fields[11].c_str(), nullptr, 10) + std::strtoull(fields[12].c_str(), nullptr, 10);
    for (pid_t thread : ThreadsOf(pid)) {
      unsigned long long running = 0, waiting = 0;
      const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/schedstat";
      if (std::sscanf(ProcText(path).c_str(), "%llu %llu", &running, &waiting) == 2) look.activity += running + waiting;
    }
  }
  return look;
}

// The name of the program a process runs ("" once it is gone).
inline std::string ProgramName(pid_t pid) {
  char target[4096];
  const ssize_t length = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
  if (length <= 0) return "";
  const std::string path(target, static_cast<size_t>(length));
  return path.substr(path.rfind('/') + 1);
}

// Where the processes stand, each in its file for a person to read: each thread's state, the
// kernel's stack of it, and (gdb, when the machine has it, all at once and for twenty seconds at
// most: it reads a checked build's symbols slowly on a busy machine) its own stack.
inline void WriteStacks(const std::vector<std::pair<pid_t, std::string>>& processes, bool withGdb) {
  for (const auto& [pid, file] : processes) {
    std::ofstream out(file);
    DIR* tasks = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    while (const dirent* task = tasks ? ::readdir(tasks) : nullptr) {
      const std::string id = task->d_name;
      if (id.empty() || id[0] == '.') continue;
      const std::string path = "/proc/" + std::to_string(pid) + "/task/" + id;
      const std::vector<std::string> fields = StatFields(path + "/stat");
      // Its state: R running, S asleep, D in the kernel, T stopped.
      out << "thread " << id << " " << ProcText(path + "/comm").substr(0, 15) << " state "
          << (fields.empty() ? std::string("?") : fields[0]) << " wchan " << ProcText(path + "/wchan") << "\n"
          << ProcText(path + "/stack");
    }
    if (tasks) ::closedir(tasks);
  }
  if (!withGdb || processes.empty() || std::system("command -v gdb >/dev/null 2>&1") != 0) return;
  std::string all;
  for (const auto& [pid, file] : processes)
    all += "(timeout -k 5 20 gdb -p " + std::to_string(pid) + " -batch -ex 'thread apply all bt 40' >>" +
           ShellWord(file) + " 2>&1) & ";
  std::system((all + "wait").c_str());
}

// Ends the process and everything started under it at once.
inline void KillTree(pid_t root) {
  for (pid_t pid : Descendants(root)) ::kill(pid, SIGKILL);
}

// Ends every process under this one and reaps them, until none is left: a process that has made
// itself a child subreaper (prctl PR_SET_CHILD_SUBREAPER) finds under it even those whose parent
// left them (a daemon that detached itself), which it then reaps.
inline void EndEverythingUnderThisProcess() {
  for (;;) {
    const std::vector<pid_t> under = Descendants(::getpid());
    for (size_t i = 1; i < under.size(); ++i) ::kill(under[i], SIGKILL);
    pid_t reaped = 0;
    while ((reaped = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (reaped < 0 && errno == ECHILD && under.size() == 1) return;
    ::usleep(10000);
  }
}

}  // namespace testing_support
