// The unattended battle ("directAI", a hundred creatures, both sides left to the computer
// players) in frames per second of processor time, drawn and undrawn: the frame the program
// runs while its window is seen (the battle, the map view's drawing, the cursor, the copy to
// the primary surface) against the same frame when no one sees the display and the drawing
// is left out (what the main loop does under the dummy video driver). The dummy driver
// uploads nothing to a window, so a seen display adds that upload to the drawn frame.
//
// Both run the same battle: the battle is loaded once, and each benchmark runs its frames in a
// child process forked from that loaded battle, so every run starts from the same state and
// the machine's earlier runs leave nothing behind. The child first writes every page it shares
// with its parent, so that the copies the fork owes are made before the clock starts and the
// frames pay only for their own faults. The child's processor time is the benchmark's time; the counter "fps" is frames
// per processor second, and "same_end" is 1 when the run ended on the same creatures, in the same places, with the same
// draws of the battle's generator as the first run of the program (drawing must change nothing the battle computes).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "battle/Battle.h"
#include "battle/BattleSystems.h"
#include "core/Main.h"
#include "core/Random.h"
#include "graphics/BattleFacing.h"
#include "support/BenchBattle.h"
#include "support/GamePrinters.h"
#include "support/RatioMain.h"
#include "ui/Cursor.h"

namespace {

constexpr int kCreatures = 100;
constexpr int kFrames = 1500;  // long enough for the armies to meet and fight

// Loaded once, drawn with the printers the game picks on this processor. Always with the
// dummy video driver: a child cannot share its parent's connection to a display server.
struct LoadedBattle {
  LoadedBattle() : battle((setenv("SDL_VIDEODRIVER", "dummy", 1), kCreatures)) {
    SelectGamePrinters(DetectPrinterProcessor(), true);
  }
  bench_window::UnattendedBattle battle;
};

bench_window::UnattendedBattle& TheBattle() {
  static LoadedBattle loaded;
  return loaded.battle;
}

struct ChildRun {
  double cpuSeconds = 0;
  uint64_t endPrint = 0;  // the creatures' state and the generator's place at the end
  int64_t blows = 0;      // struck in the run, by both armies
  int creaturesLeft = 0;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Writes each resident page of the process's private writable mappings once: a forked child
// then owns its copy of every page its parent had, before anything is timed. Pages never
// touched stay unmade (the frames that first use them pay for that, as in the game).
void CopySharedPagesAhead() {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return;
  const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  constexpr uintptr_t kPagesAtOnce = 4096;
  static unsigned char resident[kPagesAtOnce];
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    char access[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &start, &end, access) != 3) continue;
    if (access[0] != 'r' || access[1] != 'w' || access[3] != 'p') continue;
    for (uintptr_t at = start; at < end; at += kPagesAtOnce * pageSize) {
      const uintptr_t length = std::min<uintptr_t>(end - at, kPagesAtOnce * pageSize);
      if (mincore(reinterpret_cast<void*>(at), length, resident) != 0) break;
      for (uintptr_t page = 0; page < length / pageSize; ++page) {
        if (!(resident[page] & 1)) continue;
        auto* byte = reinterpret_cast<volatile unsigned char*>(at + page * pageSize);
        *byte = *byte;
      }
    }
  }
  std::fclose(maps);
}

// The frames of the main loop: each the battle's frame, then the display shown. The blows
// struck.
int64_t MainLoopFrames(bool unseen) {
  g_skipThisFrame = 0;
  g_framesUnseen = unseen ? 1 : 0;
  int64_t blows = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    g_battle->Update();
    ShowPrimary();
    for (int army : {1, 2}) blows += BattleSystems().ArmyCounts(army).blows;
  }
  return blows;
}

// Runs the frames in a child of the loaded battle; nothing when the child failed.
std::optional<ChildRun> RunInChild(bool unseen) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    CopySharedPagesAhead();
    const double start = ProcessCpuSeconds();
    ChildRun run;
    run.blows = MainLoopFrames(unseen);
    run.cpuSeconds = ProcessCpuSeconds() - start;
    run.creaturesLeft = BattleSystems().CreaturesInUse();
    run.endPrint = (static_cast<uint64_t>(BattleSystems().CreatureStateHash()) << 32) ^
                   static_cast<uint64_t>(g_battleRandom.indexA ^ (g_battleRandom.indexB << 16)) ^
                   static_cast<uint64_t>(BattleState().gameTick) << 48;
    const bool written = write(channel[1], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  ChildRun run;
  const bool read = child > 0 && ::read(channel[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return run;
}

void RunFrames(benchmark::State& state, bool unseen) {
  if (!TheBattle().ready) {
    state.SkipWithError("the battle did not load");
    return;
  }
  static std::optional<uint64_t> firstEnd;
  double cpuSeconds = 0;
  bool sameEnd = true;
  ChildRun last;
  for (auto _ : state) {
    const std::optional<ChildRun> run = RunInChild(unseen);
    if (!run) {
      state.SkipWithError("the child running the frames failed");
      return;
    }
    if (!firstEnd) firstEnd = run->endPrint;
    sameEnd = sameEnd && run->endPrint == *firstEnd;
    cpuSeconds += run->cpuSeconds;
    last = *run;
    state.SetIterationTime(run->cpuSeconds);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["fps"] = frames / cpuSeconds;
  state.counters["same_end"] = sameEnd ? 1 : 0;
  state.counters["blows"] = static_cast<double>(last.blows);
  state.counters["creatures_left"] = last.creaturesLeft;
}

void BM_Baseline_FramesDrawn(benchmark::State& state) { RunFrames(state, false); }
void BM_FramesUndrawn(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_Baseline_FramesDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FramesUndrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

VRASK_BENCH_MAIN()
