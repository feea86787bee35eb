// The processor counter's rate as start-up measures it (the counter's ticks over a short sleep
// on the monotonic clock, which the computer player's real-time budget reads), against the
// sleep alone. Beside the time a measurement takes, how far the measurements of a run stray
// from one another: "spread_pct", the widest gap between two of them in percent of their
// median, and "mhz", the median. A measurement read by a thread that waits for its core
// between reading the clock and the counter is off by that wait, so a busy machine widens the
// spread; an idle one should keep it to a percent or two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/CpuInfo.h"
#include "platform/Clock.h"
#include "support/RatioMain.h"

namespace {

constexpr uint32_t kMeasurementSleepMs = 12;  // what a measurement sleeps, at the least

void BM_Baseline_Sleep(benchmark::State& state) {
  for (auto _ : state) platform::SleepMs(kMeasurementSleepMs);
}

void BM_MeasureCounterRate(benchmark::State& state) {
  std::vector<int> rates;
  for (auto _ : state) rates.push_back(MeasureCpuMhz(true));
  if (rates.empty() || *std::min_element(rates.begin(), rates.end()) <= 0) {
    state.SkipWithError("no rate measured");
    return;
  }
  std::sort(rates.begin(), rates.end());
  const double median = rates[rates.size() / 2];
  state.counters["mhz"] = median;
  state.counters["spread_pct"] = 100.0 * (rates.back() - rates.front()) / median;
}

BENCHMARK(BM_Baseline_Sleep)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_MeasureCounterRate)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

VRASK_BENCH_MAIN()
