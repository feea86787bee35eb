#pragma once
// The programs of a road that runs several at once (the network and lobby roads: a host, its
// guests, a peer program), started and watched by the test itself. A program may wait to start
// for an event of the others (a screen in a log, a player seated), and the road may give checks
// of its premise, looked at while the programs run. The road ends early, failing with a message,
// as soon as a premise check says its premise was missed, a program ends by a signal or is ended
// as hung by its watchdog, or nothing more can start; and, at the latest, well before ctest's limit for the test,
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
#include "support/ProcessTree.h"
#include "support/RoadWatch.h"
#include "support/TestSupport.h"

namespace e2e {

// ctest ends a road's test at its limit (TIMEOUT in tests/e2e/CMakeLists.txt, which tells it
// to this program too), killing it with nothing said; the road's programs are ended this long
// before, which leaves the test the time to say what they waited for and to judge what they
// did. Run by hand, outside ctest, a road has no such limit. A program that hangs on its way is
// ended long before by the watchdog it runs under (support/RoadWatch.h).
#ifdef VRASK_ROAD_LIMIT_SECONDS
inline constexpr int kRoadTestLimitSeconds = VRASK_ROAD_LIMIT_SECONDS;
#else
inline constexpr int kRoadTestLimitSeconds = 0;
#endif
inline constexpr int kRoadSecondsKeptForTheEnd = 20;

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

// Whether the screen log tells an army come into a place ("<frame> arrived <n> of <m>: <place>").
inline bool ArrivedIn(const std::string& log, const std::string& place) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, in = 0, living = 0, end = 0;
    if (std::sscanf(line.c_str(), "%d arrived %d of %d: %n", &frame, &in, &living, &end) == 3 &&
        line.substr(static_cast<size_t>(end)) == place)
      return true;
  }
  return false;
}

// The first of a script's waits ("on <screen> [<n>]", "on seated <places> [<n>]", "on file",
// "on event", "on census") that the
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
    if (command.screen <= kCensusScreens) {
      const CensusWait& census = parsed.censuses[CensusOfScreen(command.screen)];
      if (ArrivedIn(log, census.place)) continue;
      return "the army come into " + census.place;
    }
    if (command.screen <= kEventScreens) {
      const std::string event = std::to_string(kEventScreens - command.screen);
      if (log.find(" event " + event + "\n") != std::string::npos) continue;
      return "event " + event + " of the battle's script to fire";
    }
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
  // Kills the game of the program of that name (SIGKILL, as a crash would) as soon as `when`
  // holds while the programs run: its end by that signal is the road's doing, no failure.
  void KillWhen(const std::string& name, std::function<bool()> when) {
    On(std::move(when), [this, name] {
      for (Program& program : programs_) {
        if (program.name != name || program.pid <= 0 || program.ended) continue;
        program.killedByTheRoad = true;
        for (pid_t pid : testing_support::Descendants(program.pid))
          if (testing_support::ProgramName(pid) == "vrask") kill(pid, SIGKILL);
      }
    });
  }
  // Whether the program of that name has started and ended.
  bool Ended(const std::string& name) const {
    return std::any_of(programs_.begin(), programs_.end(),
                       [&name](const Program& program) { return program.name == name && program.ended; });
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
            // 124: ended by its watchdog as hung; 125 to 127: never ran; beyond: killed by a
            // signal (a sanitizer's abort among them).
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (why.empty() && code >= 124 && !(program.killedByTheRoad && code == 128 + SIGKILL))
              why = program.name + "'s program ended with status " + std::to_string(code) +
                    (code == testing_support::kHungExitCode
                         ? " (it hung: its watchdog ended it; its stderr tells where its stacks are)"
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
      if (why.empty() && !anyRunning)
        for (const Program& program : programs_)
          if (program.pid == 0) {
            why = program.name + "'s program was never started: the event its start waits for never came";
            break;
          }
      // Near ctest's limit the programs' own stacks (gdb, slow to read a checked build's symbols
      // on a busy machine) are not waited for: the kernel's are.
      const bool nearTheLimit = why.empty() && kRoadTestLimitSeconds > 0 && SecondsSinceTheTestStarted() >= limit;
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
    bool killedByTheRoad = false;  // KillWhen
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

  static std::string Tail(const std::string& text, size_t lines) {
    size_t at = text.size();
    for (size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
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
        for (pid_t pid : testing_support::Descendants(program.pid)) {
          if (testing_support::ProgramName(pid) != "vrask") continue;
          const std::string file = testing_support::TestOutputDir() + "/road_stacks_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                   std::to_string(pid) + ".txt";
          stacks.emplace_back(pid, file);
          said << "  its program's stacks (pid " << pid << "): " << file << "\n";
        }
    }
    testing_support::WriteStacks(stacks, withGdb);
    for (Program& program : programs_) {
      if (program.pid <= 0 || program.ended) continue;
      testing_support::KillTree(program.pid);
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
