#pragma once
// Symbolic links planted at the names a run of the program writes, each pointing outside the
// data folder: a name that held a file points to a read-only copy of it (so the run reads what
// it would have read), a new name to nothing. Or second names (hard links) outside the data
// folder for the files standing at those names. After the run every copy and every second name
// must keep its bytes and its permissions and no missing target may have come to be: no write
// went through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

namespace e2e {

// What tells a file's writes: its inode, size and last-write time.
using FileStamp = std::tuple<ino_t, off_t, int64_t>;

// Every file under a folder (links not followed), by its name relative to the folder.
inline std::map<std::string, FileStamp> StampFiles(const std::string& folder) {
  std::map<std::string, FileStamp> stamps;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    const int64_t time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamps[std::filesystem::relative(entry.path(), folder).string()] = {st.st_ino, st.st_size, time};
  }
  return stamps;
}

// The names a run made or changed, with the temporary name each may be written through.
inline std::set<std::string> WrittenNames(const std::map<std::string, FileStamp>& before,
                                          const std::map<std::string, FileStamp>& after) {
  std::set<std::string> names;
  for (const auto& [name, stamp] : after) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == stamp) continue;
    names.insert(name);
    names.insert(name + ".writing");
  }
  return names;
}

class PlantedLinks {
 public:
  PlantedLinks(std::string data, std::string outside) : data_(std::move(data)), outside_(std::move(outside)) {
    std::filesystem::create_directories(outside_);
  }
  // A link at each name, to a read-only copy of what stood there or to nothing.
  void Plant(const std::set<std::string>& names) {
    for (const std::string& name : names) {
      const std::filesystem::path at = std::filesystem::path(data_) / name;
      const std::string target = outside_ + "/" + std::to_string(links_.size());
      const bool held = std::filesystem::is_regular_file(at);
      if (held) {
        std::filesystem::copy_file(at, target);
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0) << target;
        std::filesystem::remove(at);
      }
      std::filesystem::create_directories(at.parent_path());
      ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << name;
      links_.push_back({name, target, held, held ? testing_support::ReadText(target) : "", 0444});
    }
  }
  // A second name outside for the file standing at each name; a name that holds no file is
  // passed over.
  void PlantSecondNames(const std::set<std::string>& names) {
    for (const std::string& name : names) {
      const std::filesystem::path at = std::filesystem::path(data_) / name;
      if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(at))) continue;
      const std::string target = outside_ + "/" + std::to_string(links_.size());
      ASSERT_EQ(::link(at.c_str(), target.c_str()), 0) << name;
      struct stat st;
      ASSERT_EQ(::stat(target.c_str(), &st), 0) << target;
      links_.push_back({name, target, true, testing_support::ReadText(target), st.st_mode & 07777});
    }
  }
  void ExpectUntouched() const {
    for (const Link& link : links_) {
      struct stat st;
      const bool exists = ::lstat(link.target.c_str(), &st) == 0;
      if (!link.held) {
        EXPECT_FALSE(exists) << link.name << ": a file was made where its link led";
        continue;
      }
      ASSERT_TRUE(exists) << link.name;
      EXPECT_EQ(st.st_mode & 07777, link.mode) << link.name;
      EXPECT_EQ(testing_support::ReadText(link.target), link.bytes) << link.name;
    }
  }
  size_t Count() const { return links_.size(); }

 private:
  struct Link {
    std::string name, target;
    bool held;          // a copy of the file that stood at the name, not nothing
    std::string bytes;  // what the copy holds
    mode_t mode;        // and its permissions
  };
  std::string data_, outside_;
  std::vector<Link> links_;
};

}  // namespace e2e
