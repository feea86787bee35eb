/*
 * Collects each benchmark's result while the console reporter prints it, then, once every
 * benchmark has run, prints each one's speed against its baseline. RunBenchmarksWithRatios runs
 * all benchmarks through RatioReporter, whose ReportRuns keeps one Result per run in results_. It
 * then calls PrintRatios, which pairs each result with a baseline (by group, then by arguments,
 * then the only baseline) and prints the pairs.
 */
#include "support/RatioMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One benchmark's summary, with its time converted to seconds whatever unit the benchmark reports
// in.
struct Result {
  std::string name;
  double secondsPerIteration = 0;
  double rate = 0;  // bytes or items per second, 0 when not set
  bool isBytes = false;
  std::map<std::string, double> counters;  // the user's own counters
};

bool IsBaseline(const Result& r) { return r.name.find("Baseline") != std::string::npos; }

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A failed or empty run has no time to compare, so it never becomes a baseline or gets a
      // ratio.
      if (run.error_occurred || run.iterations == 0) continue;
      // With repetitions the median of each benchmark stands for it.
      if (run.repetitions > 1 && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) continue;
      Result r;
      r.name = run.run_name.str();
      // The adjusted time is in the run's own unit: a millisecond benchmark reporting 250 gives
      // 0.25 seconds per iteration.
      r.secondsPerIteration = run.GetAdjustedRealTime() / 1e9;
      if (run.time_unit == benchmark::kMicrosecond) r.secondsPerIteration = run.GetAdjustedRealTime() / 1e6;
      if (run.time_unit == benchmark::kMillisecond) r.secondsPerIteration = run.GetAdjustedRealTime() / 1e3;
      for (const auto& [name, counter] : run.counters) {
        // The counters map is ordered by name, so bytes_per_second comes before items_per_second
        // and a bytes rate wins when both are set.
        if (name == "bytes_per_second") {
          r.rate = counter.value;
          r.isBytes = true;
        } else if (name == "items_per_second") {
          if (!r.isBytes) r.rate = counter.value;
        } else {
          r.counters[name] = counter.value;
        }
      }
      results_.push_back(r);
    }
  }

  void PrintRatios() const {
    std::vector<const Result*> baselines;
    for (const Result& r : results_)
      if (IsBaseline(r)) baselines.push_back(&r);
    if (baselines.empty()) {
      std::printf("\n(no Baseline benchmark: no ratios)\n");
      return;
    }
    // A benchmark's baseline is the one of its group (the name up to its first '/'); else
    // the one baseline run with the same arguments (the name after that '/'), or the
    // program's only baseline. A benchmark with none of these gets no ratio: set against
    // some other group's baseline, its ratio would say nothing.
    auto baselineOf = [&](const Result& r) -> const Result* {
      // A baseline of the same group is taken first, even when other baselines share the
      // arguments.
      for (const Result* b : baselines)
        if (Group(b->name) == Group(r.name)) return b;
      const Result* sameArguments = nullptr;
      int withSameArguments = 0;
      for (const Result* b : baselines)
        if (!Arguments(r.name).empty() && Arguments(b->name) == Arguments(r.name)) {
          sameArguments = b;
          ++withSameArguments;
        }
      // Two baselines with the same arguments make the choice ambiguous, so the code falls through
      // to the only-baseline rule.
      if (withSameArguments == 1) return sameArguments;
      return baselines.size() == 1 ? baselines.front() : nullptr;
    };
    for (const Result* baseline : baselines) {
      std::printf("\nSpeed against %s (above 1 is faster):\n", baseline->name.c_str());
      PrintRatio(*baseline, *baseline);
      for (const Result& r : results_)
        if (&r != baseline && !IsBaseline(r) && baselineOf(r) == baseline) PrintRatio(r, *baseline);
    }
    bool heading = false;
    for (const Result& r : results_) {
      // Results left unmatched are listed once, under a single heading.
      if (IsBaseline(r) || baselineOf(r)) continue;
      if (!heading) std::printf("\nWith no baseline of their own (no ratio):\n");
      heading = true;
      std::printf("  %s\n", r.name.c_str());
    }
  }

 private:
  static std::string Group(const std::string& name) { return name.substr(0, name.find('/')); }
  static std::string Arguments(const std::string& name) {
    const size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(slash + 1);
  }

  static void PrintRatio(const Result& r, const Result& baseline) {
    // Rates are compared only when both are bytes or both are items. Otherwise time is inverted: a
    // 2 ms baseline and a 1 ms benchmark give 2.000.
    const double ratio = (r.rate > 0 && baseline.rate > 0 && r.isBytes == baseline.isBytes)
                             ? r.rate / baseline.rate
                             : baseline.secondsPerIteration / r.secondsPerIteration;
    std::printf("  %-56s %8.3f", r.name.c_str(), ratio);
    if (&r != &baseline)
      for (const auto& [name, value] : r.counters) {
        auto it = baseline.counters.find(name);
        // A counter that is zero in the baseline is skipped, since its ratio would divide by zero.
        if (it != baseline.counters.end() && it->second != 0)
          std::printf("   %s %.3f", name.c_str(), value / it->second);
      }
    std::printf("\n");
  }

  std::vector<Result> results_;
};

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Ratios are printed after all runs, so a baseline registered after its benchmarks is still
  // found.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
