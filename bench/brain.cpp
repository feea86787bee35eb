// The learning store: one evaluation at 20, 60 and 120 inputs against the bare products of its
// three distance sums; processing a full experience file of 2500 records against reading it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/Brain.h"
#include "ai/BrainProcessing.h"
#include "ai/ExperienceFile.h"
#include "core/Random.h"
#include "platform/Files.h"
#include "support/RatioMain.h"

namespace {

// Each record gets a key from 0 to 3, inputs from -100 to 99, three classes and an outcome from 0
// to 2; for example, a draw of 250 becomes the input 250 % 200 - 100 = -50.
std::vector<ExperienceRecord> Records(int count, int inputs, uint32_t seed) {
  CRandom random(seed);
  std::vector<ExperienceRecord> records(static_cast<size_t>(count));
  for (ExperienceRecord& record : records) {
    record.key = static_cast<int32_t>(random.Next() % 4);
    record.inputs.resize(static_cast<size_t>(inputs));
    for (int32_t& value : record.inputs) value = static_cast<int32_t>(random.Next() % 200) - 100;
    record.classCount = 3;
    record.outcome = static_cast<int32_t>(random.Next() % 3);
  }
  return records;
}

std::vector<int32_t> Situation(int inputs) {
  std::vector<int32_t> situation(static_cast<size_t>(inputs));
  // Spreads the inputs over the same -100 to 99 range as the records: i = 3 gives 111 - 100 = 11,
  // and i = 6 gives 222 % 200 - 100 = -78.
  for (int i = 0; i < inputs; ++i) situation[static_cast<size_t>(i)] = (i * 37) % 200 - 100;
  return situation;
}

// The three distance sums alone, over the same matrices and a fixed score vector.
void BareProducts(benchmark::State& state, int inputs) {
  CBrain brain;
  // Built from the same 600 records and seed 5 as Evaluate, so both benchmarks read matrices of
  // the same size.
  BuildBrainTable(Records(600, inputs, 5), brain.Table());
  const CBrainNode& node = brain.Table().begin()->second;
  const std::vector<float> score(static_cast<size_t>(inputs), 0.25f);
  for (auto _ : state) {
    float total = 0.0f;
    // Each class adds score[r] * matrix[r][k] * score[k] over every r and k, which is inputs
    // squared terms per class; at 60 inputs that is 3600.
    for (const CBrainClass& c : node.classes)
      for (int r = 0; r < inputs; ++r)
        for (int k = 0; k < inputs; ++k) total += c.matrix[r][k] * score[k] * score[r];
    benchmark::DoNotOptimize(total);
  }
}

void Evaluate(benchmark::State& state, int inputs) {
  CBrain brain;
  BuildBrainTable(Records(600, inputs, 5), brain.Table());
  // Evaluates against the table's first key, which is also the node BareProducts reads.
  const int32_t key = brain.Table().begin()->first;
  const std::vector<int32_t> situation = Situation(inputs);
  for (auto _ : state) {
    // Receives one value per class; the three matches classCount in the records.
    float p[3];
    brain.Evaluate(key, situation, 3, p);
    benchmark::DoNotOptimize(p);
  }
}

// A folder of its own in the system's temporary folder, holding a full experience file of
// 60-input records, entered for the run and removed after it.
class ExperienceFolder {
 public:
  ExperienceFolder() {
    previous_ = platform::CurrentDirectory();
    std::string name = (std::filesystem::temp_directory_path() / "vrask-bench-brain-XXXXXX").string();
    // mkdtemp replaces the XXXXXX suffix and creates the folder; without it the run stops, since
    // the files below are written relative to it.
    if (!::mkdtemp(name.data())) {
      std::fprintf(stderr, "brain: no folder of its own in %s\n", name.c_str());
      std::exit(1);
    }
    folder_ = name;
    // Entered before writing, so kBrainFolder and the experience file land inside the new folder.
    platform::ChangeDirectory(folder_);
    platform::MakeDirectory(kBrainFolder);
    bytes::Writer out;
    for (const ExperienceRecord& r : Records(kExperienceFileRecords, 60, 9))
      WriteExperienceRecord(out, r.key, r.inputs, r.classCount, r.outcome);
    platform::WriteWholeFile(kExperienceFileName, out.Data().data(), out.Size());
  }
  ~ExperienceFolder() {
    // Leaves the folder before removing it; the error_code keeps a failed removal from throwing
    // out of the destructor.
    platform::ChangeDirectory(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string previous_, folder_;
};

void ReadRecords(benchmark::State& state) {
  // Set up outside the loop, so writing the file is not timed.
  ExperienceFolder folder;
  for (auto _ : state) {
    ExperienceContents contents;
    ReadExperienceFile(kExperienceFileName, contents);
    benchmark::DoNotOptimize(contents.records.data());
  }
}

void ProcessRecords(benchmark::State& state) {
  ExperienceFolder folder;
  CBrain brain;
  for (auto _ : state) {
    // A nonzero result marks the benchmark as failed.
    if (brain.ProcessExperience() != 0) state.SkipWithError("processing failed");
    benchmark::DoNotOptimize(brain.Table().size());
  }
}

// The lambda runs during static initialisation, so all eight benchmarks are registered before
// VRASK_BENCH_MAIN runs.
const bool registered = [] {
  for (int inputs : {20, 60, 120}) {
    const std::string group = "evaluate" + std::to_string(inputs);
    benchmark::RegisterBenchmark((group + "/Baseline_BareProducts").c_str(), BareProducts, inputs);
    benchmark::RegisterBenchmark((group + "/Evaluate").c_str(), Evaluate, inputs);
  }
  benchmark::RegisterBenchmark("processing/Baseline_ReadRecords", ReadRecords);
  benchmark::RegisterBenchmark("processing/Process2500", ProcessRecords);
  return true;
}();

}  // namespace

VRASK_BENCH_MAIN()
