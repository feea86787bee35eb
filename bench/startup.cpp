// Start-up: the game from its start to its first main-menu frame shown and out (a script that
// closes the window in the frame the main menu comes on top), against a bare SDL program that
// opens a window of the same size, presents one frame and quits (bench/bare). Each iteration
// starts the program afresh; the time is the wall time from the start to the end of the
// process, and the counter "cpu_ms" its processor time (user and system, from the child's
// resource use). Both run with the same video driver: the dummy one unless SDL_VIDEODRIVER
// or DISPLAY says otherwise. The game runs in a copy of the forged data, windowed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/BenchData.h"
#include "support/RatioMain.h"

extern char** environ;

namespace {

struct ProcessRun {
  double wallSeconds = 0;
  double cpuSeconds = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Starts the program and waits for it; nothing when it could not start or did not end with 0.
std::optional<ProcessRun> RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  ProcessRun run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return run;
}

void PrepareEnvironment() {
  static const bool prepared = [] {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterForgedDataCopy();
    std::ofstream("startup-script.txt") << "on 3\n1 close\n";
    setenv("VRASK_SCRIPT", "startup-script.txt", 1);
    return true;
  }();
  (void)prepared;
}

void TimeProgram(benchmark::State& state, const std::vector<std::string>& args) {
  PrepareEnvironment();
  double cpuSeconds = 0;
  for (auto _ : state) {
    const std::optional<ProcessRun> run = RunProgram(args);
    if (!run) {
      state.SkipWithError((args.front() + " failed").c_str());
      return;
    }
    state.SetIterationTime(run->wallSeconds);
    cpuSeconds += run->cpuSeconds;
  }
  state.counters["cpu_ms"] = 1000 * cpuSeconds / static_cast<double>(state.iterations());
}

void BM_Baseline_BareSdlWindow(benchmark::State& state) { TimeProgram(state, {VRASK_BARE_WINDOW}); }
void BM_GameToFirstMenuFrame(benchmark::State& state) { TimeProgram(state, {VRASK_GAME_PROGRAM, "/win"}); }

BENCHMARK(BM_Baseline_BareSdlWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

VRASK_BENCH_MAIN()
