#pragma once
// The records of the experience file: key, input count n, n inputs, class count, outcome,
// each 4 bytes little-endian, 16 + 4n bytes a record.
//
// A last record cut short by a write that never finished (fewer than 8 bytes, or an input
// count the bytes left cannot hold) is the "torn" tail a crash leaves: the cut of the file
// drops it. Such a tail is believed only where the records before it frame well: every one
// sound and of its key's input count, the tail's count its key's too. Otherwise a count
// changed within 0-256 has misframed the records after it, and the tail is no proof of a
// crash: the records from the first doubtful one on are not taken, and the cut keeps the
// old file whole as a damaged copy. A record whose input count lies outside 0-256 is no torn
// tail either, wherever it stands: nothing after it can be framed, so the file is malformed
// and refused whole, never cut back to the records before it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bytes.h"

struct ExperienceRecord {
  int32_t key = 0;
  std::vector<int32_t> inputs;
  int32_t classCount = 0;
  int32_t outcome = 0;
};

// Whether the record can teach anything on its own: 1-16 classes and an outcome among them.
bool IsSoundRecord(const ExperienceRecord& record);

void WriteExperienceRecord(bytes::Writer& out, int32_t key, const std::vector<int32_t>& inputs, int32_t classCount,
                           int32_t outcome);

struct ExperienceContents {
  std::vector<ExperienceRecord> records;
  bool torn = false;  // a torn last record after the whole ones
  // The first record that cannot be framed (counted from 1, 0 for none) and its input count;
  // records holds those before it.
  size_t malformedRecord = 0;
  int32_t malformedCount = 0;
  bool Malformed() const { return malformedRecord != 0; }
  // Where a tail that looks torn ends records that do not frame well: the first doubtful
  // record (counted from 1, 0 for none); records holds those before it.
  size_t doubtfulRecord = 0;
  bool Misframed() const { return doubtfulRecord != 0; }
};
// The records of a file's bytes.
ExperienceContents ParseExperience(const uint8_t* data, size_t size);

// Reads the experience file: 0, -1 when there is none, -2 when reading fails (also when
// something other than a file stands at the path) and when the file is malformed. A malformed
// file is moved aside whole, under the first free copy name beside it (ExperienceCopyName),
// and stderr says so: no record of it is lost, and new experience starts a new file.
int ReadExperienceFile(const std::string& path, ExperienceContents& contents);

// Moves a damaged experience file aside whole under the first free copy name and says so on
// stderr, with the reason; the copy's name, or "" when it could not be moved.
std::string KeepDamagedExperience(const std::string& path, const std::string& reason);
// The name of the n-th copy (from 1) of a malformed experience file: "<path>.damaged", then
// "<path>.damaged-2" and so on.
std::string ExperienceCopyName(const std::string& path, int n);
