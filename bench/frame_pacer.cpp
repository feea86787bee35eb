// The frame pacer's clock: reading the tick count, and the wait of a frame at 200 frames a
// second (a period of 5 ms, paced from one start tick as the pacer does). The counter
// `cpu_us` is the processor time a pass costs the waiting thread, in microseconds: beside
// the ratio it shows how much of the plain sleep's cost the pacer's wait adds.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/Clock.h"
#include "support/RatioMain.h"

namespace {

constexpr int kFrames = 20;
constexpr uint32_t kPeriodMs = 5;
constexpr int kReads = 1000;

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <typename Pass>
void Timed(benchmark::State& state, Pass pass) {
  double cpu = 0;
  for (auto _ : state) {
    const double before = ThreadCpuMicroseconds();
    pass();
    cpu += ThreadCpuMicroseconds() - before;
  }
  state.counters["cpu_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// Reading the monotonic clock itself, as often as the tick count is read below.
void BM_Read_Baseline_SteadyClock(benchmark::State& state) {
  Timed(state, [] {
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
  });
}

void BM_Read_TickCount(benchmark::State& state) {
  Timed(state, [] {
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(platform::TickCount());
  });
}

// Twenty frames of sleeping for the period, the least a frame could cost.
void BM_Wait_Baseline_SleepFor(benchmark::State& state) {
  Timed(state, [] {
    for (int frame = 0; frame < kFrames; ++frame) std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
  });
}

// Twenty frames paced by the pacer's wait, each to its own deadline from one start tick.
void BM_Wait_WaitTicks(benchmark::State& state) {
  Timed(state, [] {
    const uint32_t start = platform::TickCount();
    for (uint32_t frame = 1; frame <= kFrames; ++frame) platform::WaitTicks(start, frame * kPeriodMs);
  });
}

BENCHMARK(BM_Read_Baseline_SteadyClock)->Name("read/Baseline_SteadyClock");
BENCHMARK(BM_Read_TickCount)->Name("read/TickCount");
BENCHMARK(BM_Wait_Baseline_SleepFor)->Name("wait/Baseline_SleepFor")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Wait_WaitTicks)->Name("wait/WaitTicks")->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

VRASK_BENCH_MAIN()
