// The experience file's records: written by the buffer's flush and the file's cut, read by the
// cut and by processing.
#include "ai/ExperienceFile.h"

#include <cstdio>
#include <unordered_map>

#include "ai/Brain.h"
#include "platform/Files.h"

bool IsSoundRecord(const ExperienceRecord& record) {
  return record.classCount >= 1 && record.classCount <= kMaxBrainClasses && record.outcome >= 0 &&
         record.outcome < record.classCount;
}

void WriteExperienceRecord(bytes::Writer& out, int32_t key, const std::vector<int32_t>& inputs, int32_t classCount,
                           int32_t outcome) {
  out.I32(key);
  out.I32(static_cast<int32_t>(inputs.size()));
  for (int32_t value : inputs) out.I32(value);
  out.I32(classCount);
  out.I32(outcome);
}

namespace {

// The first record (from 1) that does not frame well: unsound, or of another input count than
// its key's first record; then a tail whose key and count are known and disagree; 0 when all
// frame well.
size_t FirstDoubtfulRecord(const std::vector<ExperienceRecord>& records, const ExperienceRecord* tail) {
  std::unordered_map<int32_t, size_t> counts;
  for (size_t i = 0; i < records.size(); ++i) {
    const ExperienceRecord& record = records[i];
    const auto known = counts.emplace(record.key, record.inputs.size()).first;
    if (!IsSoundRecord(record) || known->second != record.inputs.size()) return i + 1;
  }
  if (!tail) return 0;
  const auto known = counts.find(tail->key);
  return known != counts.end() && known->second != tail->inputs.size() ? records.size() + 1 : 0;
}

// A tail that looks torn: believed, or the records from the first doubtful one on dropped.
void JudgeTornTail(ExperienceContents& contents, const ExperienceRecord* tail) {
  contents.doubtfulRecord = FirstDoubtfulRecord(contents.records, tail);
  contents.torn = !contents.Misframed();
  if (contents.Misframed()) contents.records.resize(contents.doubtfulRecord - 1);
}

}  // namespace

ExperienceContents ParseExperience(const uint8_t* data, size_t size) {
  ExperienceContents contents;
  bytes::Reader in(data, size);
  while (in.Remaining() > 0) {
    if (!in.Has(8)) {
      JudgeTornTail(contents, nullptr);
      break;
    }
    const int32_t key = in.I32();
    const int32_t count = in.I32();
    if (count < 0 || count > kMaxBrainInputs) {
      contents.malformedRecord = contents.records.size() + 1;
      contents.malformedCount = count;
      break;
    }
    if (!in.Has(4 * static_cast<size_t>(count) + 8)) {
      ExperienceRecord tail;
      tail.key = key;
      tail.inputs.resize(static_cast<size_t>(count));
      JudgeTornTail(contents, &tail);
      break;
    }
    ExperienceRecord record;
    record.key = key;
    record.inputs.resize(static_cast<size_t>(count));
    for (int32_t& value : record.inputs) value = in.I32();
    record.classCount = in.I32();
    record.outcome = in.I32();
    contents.records.push_back(std::move(record));
  }
  return contents;
}

std::string ExperienceCopyName(const std::string& path, int n) {
  return path + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
}

namespace {

constexpr int kMostCopies = 100;

// Moves a damaged file aside under the first free copy name, so that its records stay whole
// and new experience starts a file of its own. The copy's name, or "" when none could be
// taken.
std::string KeepAside(const std::string& path) {
  for (int n = 1; n <= kMostCopies; ++n) {
    const std::string copy = ExperienceCopyName(path, n);
    if (platform::MoveToNewName(path, copy)) return copy;
    if (!platform::EntryExists(copy)) return {};  // the name was free: the move itself failed
  }
  return {};
}

}  // namespace

std::string KeepDamagedExperience(const std::string& path, const std::string& reason) {
  const std::string copy = KeepAside(path);
  std::fprintf(stderr, "%s: %s; %s%s\n", path.c_str(), reason.c_str(),
               copy.empty() ? "it could not be moved aside" : "its records are kept as ", copy.c_str());
  return copy;
}

int ReadExperienceFile(const std::string& path, ExperienceContents& contents) {
  contents = {};
  // Something at the path that is no file to read (the waiting test found it by its time) is
  // a failed read, not missing experience: the caller must not throw the brain file away.
  if (!platform::FileExists(path)) return platform::FileWriteTime(path) >= 0 ? -2 : -1;
  std::vector<uint8_t> data;
  if (!platform::ReadWholeFile(path, data)) return platform::FileExists(path) ? -2 : -1;
  contents = ParseExperience(data.data(), data.size());
  if (!contents.Malformed()) return 0;
  // No record of it is lost: the file goes aside whole, and the callers keep the brain file.
  KeepDamagedExperience(path, "record " + std::to_string(contents.malformedRecord) + " has an input count of " +
                                  std::to_string(contents.malformedCount) + " (it must lie within 0 to " +
                                  std::to_string(kMaxBrainInputs) + "): the file is refused");
  contents.records.clear();
  return -2;
}
