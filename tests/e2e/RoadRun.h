#pragma once
// The programs of a road that runs several at once (the network and lobby roads: a host, its
// guests, a peer program), started and watched by the test itself. A program may wait to start
// for an event of the others (a screen in a log, a player seated), and the road may give checks
// of its premise, looked at while the programs run. The road ends early, failing with a message,
// as soon as a premise check says its premise was missed, a program ends by a signal or its time
// limit, or nothing more can start; and, at the latest, well before ctest's limit for the test,
// with what each program was still waiting for (the script's waits it never saw, read from its
// script and its screen log) and, for one still running, where it stands (its stacks). A road
// never hangs to ctest's limit with nothing said.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/ScriptedInput.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

namespace e2e {

// ctest ends a road's test after 300 seconds (TIMEOUT in tests/e2e/CMakeLists.txt), killing it
// with nothing said; the road's programs are ended this long before, which leaves the test the
// time to say what they waited for and to judge what they did.
inline constexpr int kRoadTestLimitSeconds = 300;
inline constexpr int kRoadSecondsKeptForTheEnd = 20;
// A program comes to its first screen within half a minute even on a machine busy with twelve
// other processes and a whole test run beside it; one that has shown none after two minutes
// has hung on its way up, and the road ends at once with its stacks rather than wait on.
inline constexpr int kFirstScreenSeconds = 120;

// The time the running test started, noted by a listener of the test framework.
inline std::chrono::steady_clock::time_point& TestStartTime() {
  static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

class TestStartListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { TestStartTime() = std::chrono::steady_clock::now(); }
};

inline const bool kTestStartNoted = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestStartListener);
  return true;
}();

inline double SecondsSinceTheTestStarted() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - TestStartTime()).count();
}

// How often a network battle's set-up came to show that many places taken (or more), as a
// program's screen log tells it ("<frame> seated <places>" lines): the times a script's
// "on seated <places> <n>" counts.
inline int TimesSeated(const std::string& log, int places) {
  std::istringstream lines(log);
  int times = 0, shown = 0;
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, taken = 0;
    if (std::sscanf(line.c_str(), "%d seated %d", &frame, &taken) != 2) continue;
    if (taken >= places && shown < places) ++times;
    shown = taken;
  }
  return times;
}

// The places the set-up showed taken last, as the screen log tells it (0 when none).
inline int LastSeated(const std::string& log) {
  std::istringstream lines(log);
  int shown = 0;
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, taken = 0;
    if (std::sscanf(line.c_str(), "%d seated %d", &frame, &taken) == 2) shown = taken;
  }
  return shown;
}

// The first of a script's waits ("on <screen> [<n>]", "on seated <places> [<n>]") that the
// program's screen log does not show as come, in the script's order: "" when all came.
inline std::string AwaitedAndNotCome(const std::string& script, const std::string& log) {
  const InputScript parsed = ParseInputScript(script);
  std::map<int, int> times;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, id = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d %d%n", &frame, &id, &end) == 2 &&
        line.find_first_not_of(" \r", static_cast<size_t>(end)) == std::string::npos)
      ++times[id];
  }
  std::set<std::pair<int, int>> told;
  for (const ScriptCommand& command : parsed.onScreen) {
    const std::pair<int, int> wait{command.screen, command.screenTime};
    if (!told.insert(wait).second) continue;
    if (command.screen <= FileScreen(0)) {
      const std::string& file = parsed.files[FileOfScreen(command.screen)];
      if (log.find(" file " + file + "\n") != std::string::npos) continue;
      return "the file " + file + ", the road's word that it may go on";
    }
    const bool seated = command.screen < 0;
    const int came = seated ? TimesSeated(log, -command.screen) : times[command.screen];
    if (came >= command.screenTime) continue;
    return (seated ? std::to_string(-command.screen) + " places taken on its set-up"
                   : "screen " + std::to_string(command.screen)) +
           " (time " + std::to_string(command.screenTime) + "; seen " + std::to_string(came) + ")";
  }
  return "";
}

class RoadRun {
 public:
  // A program of the road: its name in the messages, its folder (where its script road.txt, its
  // screen log screens.txt and its stderr.txt lie, when it has them; "" for none), the shell
  // command that runs it, and the event its start waits for (none: it starts at once).
  void Add(const std::string& name, const std::string& dir, const std::string& command,
           std::function<bool()> startWhen = {}) {
    programs_.push_back({name, dir, command, std::move(startWhen)});
  }
  // Something the road does once, as soon as `when` holds while its programs run.
  void On(std::function<bool()> when, std::function<void()> action) {
    actions_.push_back({std::move(when), std::move(action), false});
  }
  // A check of the road's premise, looked at while its programs run: a non-empty answer says
  // how the premise was missed, and the road ends at once, failing with it.
  void Check(std::function<std::string()> premise) { checks_.push_back(std::move(premise)); }

  // Runs the programs until all have ended; false, with a failure that says why, when the road
  // was ended early.
  bool Run() {
    const double limit = kRoadTestLimitSeconds - kRoadSecondsKeptForTheEnd;
    for (;;) {
      for (Program& program : programs_)
        if (program.pid == 0 && (!program.startWhen || program.startWhen())) Start(program);
      for (Action& action : actions_)
        if (!action.done && action.when()) {
          action.done = true;
          action.action();
        }
      std::string why;
      bool allEnded = true, anyRunning = false;
      for (Program& program : programs_) {
        if (program.pid > 0 && !program.ended) {
          int status = 0;
          if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            program.ended = true;
            program.status = status;
            // 124: ended by its time limit; 125 to 127: never ran; beyond: killed by a signal
            // (a sanitizer's abort among them).
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (why.empty() && code >= 124)
              why = program.name + "'s program ended with status " + std::to_string(code) +
                    (code == 124  ? " (its time limit)"
                     : code > 128 ? " (a signal)"
                                  : "");
          }
        }
        allEnded = allEnded && program.ended;
        anyRunning = anyRunning || (program.pid > 0 && !program.ended);
      }
      if (allEnded) return true;
      for (const auto& check : checks_)
        if (why.empty()) why = check();
      for (const Program& program : programs_)
        if (why.empty() && program.pid > 0 && !program.ended && !program.dir.empty() &&
            std::chrono::steady_clock::now() - program.started > std::chrono::seconds(kFirstScreenSeconds) &&
            testing_support::ReadText(program.dir + "/screens.txt").empty())
          why = program.name + "'s program has shown no screen in " + std::to_string(kFirstScreenSeconds) +
                " s: it hung on its way up";
      if (why.empty() && !anyRunning)
        for (const Program& program : programs_)
          if (program.pid == 0) {
            why = program.name + "'s program was never started: the event its start waits for never came";
            break;
          }
      // Near ctest's limit the programs' own stacks (gdb, slow to read a checked build's symbols
      // on a busy machine) are not waited for: the kernel's are.
      const bool nearTheLimit = why.empty() && SecondsSinceTheTestStarted() >= limit;
      if (nearTheLimit)
        why = "the road ran " + std::to_string(static_cast<int>(SecondsSinceTheTestStarted())) +
              " s, near ctest's limit of " + std::to_string(kRoadTestLimitSeconds) + " s";
      if (!why.empty()) {
        EndEarly(why, !nearTheLimit);
        return false;
      }
      platform::SleepMs(50);
    }
  }

 private:
  struct Program {
    std::string name, dir, command;
    std::function<bool()> startWhen;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started;
    bool ended = false;
    int status = 0;
  };
  struct Action {
    std::function<bool()> when;
    std::function<void()> action;
    bool done;
  };

  static void Start(Program& program) {
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", program.command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    program.pid = pid < 0 ? -1 : pid;
    program.started = std::chrono::steady_clock::now();
    program.ended = pid < 0;
    program.status = pid < 0 ? 127 << 8 : 0;
  }

  // The processes started under a process of ours (a program's shell, its time limit, the
  // program and the program's own children), the deepest last.
  static std::vector<pid_t> Descendants(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string text;
      std::getline(stat, text);
      const size_t close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(text.substr(close + 2));
      char state = 0;
      pid_t parent = 0;
      rest >> state >> parent;
      children[parent].push_back(static_cast<pid_t>(std::stoi(name)));
    }
    std::vector<pid_t> found{root};
    for (size_t i = 0; i < found.size(); ++i)
      for (pid_t child : children[found[i]]) found.push_back(child);
    return found;
  }

  static std::string Tail(const std::string& text, size_t lines) {
    size_t at = text.size();
    for (size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
  }

  // Where the running programs stand, each in a file for a person to read in the test's output
  // folder: each thread's state, the kernel's stack of it, and (gdb, when the machine has it,
  // all programs at once and for twenty seconds at most: it reads a checked build's symbols
  // slowly on a busy machine) its own stack.
  static void WriteStacks(const std::vector<std::pair<pid_t, std::string>>& programs, bool withGdb) {
    for (const auto& [pid, file] : programs) {
      std::ofstream out(file);
      std::error_code error;
      const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
      for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string path = task.path().string(), stat = testing_support::ReadText(path + "/stat");
        const size_t close = stat.rfind(')');
        // Its state: R running, S asleep, D in the kernel, T stopped.
        out << "thread " << task.path().filename().string() << " "
            << testing_support::ReadText(path + "/comm").substr(0, 15) << " state "
            << (close == std::string::npos ? std::string("?") : stat.substr(close + 2, 1)) << " wchan "
            << testing_support::ReadText(path + "/wchan") << "\n"
            << testing_support::ReadText(path + "/stack");
      }
    }
    if (!withGdb || std::system("command -v gdb >/dev/null 2>&1") != 0) return;
    std::string all;
    for (const auto& [pid, file] : programs)
      all += "(timeout -k 5 20 gdb -p " + std::to_string(pid) + " -batch -ex 'thread apply all bt 40' >>'" + file +
             "' 2>&1) & ";
    std::system((all + "wait").c_str());
  }

  void EndEarly(const std::string& why, bool withGdb) {
    std::vector<std::pair<pid_t, std::string>> stacks;
    std::ostringstream said;
    said << "the road was ended early: " << why << "\n";
    for (Program& program : programs_) {
      said << "- " << program.name << ": ";
      if (program.pid == 0)
        said << "never started";
      else if (program.ended)
        said << "ended (status " << program.status << ")";
      else
        said << "running";
      if (!program.dir.empty()) {
        const std::string log = testing_support::ReadText(program.dir + "/screens.txt");
        const std::string script = testing_support::ReadText(program.dir + "/road.txt");
        const std::vector<std::string> lines = [&] {
          std::vector<std::string> all;
          std::istringstream in(log);
          for (std::string line; std::getline(in, line);) all.push_back(line);
          return all;
        }();
        said << "; its screen log " << (lines.empty() ? "empty" : "ends \"" + lines.back() + "\"");
        const std::string awaited = script.empty() ? "" : AwaitedAndNotCome(script, log);
        if (!awaited.empty()) said << "; its script waits for " << awaited;
        const std::string errors = Tail(testing_support::ReadText(program.dir + "/stderr.txt"), 3);
        if (!errors.empty()) said << "; its stderr ends:\n" << errors;
      }
      said << "\n";
      if (program.pid > 0 && !program.ended)
        for (pid_t pid : Descendants(program.pid)) {
          std::error_code error;
          const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
          if (error || std::filesystem::path(exe).filename() != "vrask") continue;
          const std::string file = testing_support::TestOutputDir() + "/road_stacks_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                   std::to_string(pid) + ".txt";
          stacks.emplace_back(pid, file);
          said << "  its program's stacks (pid " << pid << "): " << file << "\n";
        }
    }
    WriteStacks(stacks, withGdb);
    for (Program& program : programs_) {
      if (program.pid <= 0 || program.ended) continue;
      for (pid_t pid : Descendants(program.pid)) kill(pid, SIGKILL);
      waitpid(program.pid, &program.status, 0);
      program.ended = true;
    }
    ADD_FAILURE() << said.str();
  }

  std::vector<Program> programs_;
  std::vector<Action> actions_;
  std::vector<std::function<std::string()>> checks_;
};

}  // namespace e2e
