#include "forge/Forge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "forge/Sha256.h"
#include "platform/Files.h"

namespace forge {
namespace {
std::vector<Step>& Registry() {
  static std::vector<Step> steps;
  return steps;
}

std::string Normalise(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}
}  // namespace

StepRegistrar::StepRegistrar(const char* name, StepFunction run) { Registry().push_back({name, run}); }

std::vector<Step> RegisteredSteps() {
  std::vector<Step> steps = Registry();
  std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return std::strcmp(a.name, b.name) < 0; });
  return steps;
}

void MakeParentDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string dir = path.substr(0, slash);
    if (!platform::MakeDirectory(dir)) throw std::runtime_error("cannot make folder " + dir);
  }
}

std::string Context::PathOf(std::string_view relativePath) const { return root_ + "/" + Normalise(relativePath); }

Context::Found Context::Look(const std::string& relative, const std::string& hash) const {
  const std::string path = PathOf(relative);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::kNothing : Found::kKept;
  // A link, a folder or anything else the forge never makes is someone else's.
  if (!S_ISREG(st.st_mode)) return Found::kKept;
  const std::string now = Sha256OfFile(path);
  if (now == hash) return Found::kAsMade;
  const int64_t writeTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return !now.empty() && before_.AsLeft(relative, now, writeTime) ? Found::kForgesOwn : Found::kKept;
}

void Context::WriteFile(std::string_view relativePath, const void* data, size_t size) {
  const std::string relative = Normalise(relativePath);
  const std::string path = PathOf(relative);
  const std::string hash = Sha256Hex(data, size);
  // A file this run makes a second time keeps what its first making found: the game's or the
  // player's stays theirs, the forge's own is written again.
  const bool again = !written_.insert(relative).second;
  const bool kept = again && std::find(kept_.begin(), kept_.end(), relative) != kept_.end();
  hashes_[relative] = hash;
  if (kept) return;
  switch (again ? Found::kForgesOwn : Look(relative, hash)) {
    case Found::kAsMade:
      return;
    case Found::kKept:
      kept_.push_back(relative);
      return;
    case Found::kNothing:
    case Found::kForgesOwn:
      break;
  }
  MakeParentDirectories(path);
  if (!platform::WriteWholeFile(path, data, size)) throw std::runtime_error("cannot write " + path);
  changed_.insert(relative);
}

namespace {
// The folder of a path below the output folder ("" for the output folder itself).
std::string FolderBelowRoot(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}
}  // namespace

bool Context::LinkOnTheWay(const std::string& relative) const {
  for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
    struct stat st;
    if (::lstat(PathOf(relative.substr(0, slash)).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  }
  return false;
}

std::vector<std::string> Context::RemoveLeftovers() {
  // What this run made or kept, file by file: a listed path that is another name of one of them
  // is no leftover. And the folders it makes files in: a file in a folder where it makes none
  // (the saved games, the learning store, the logs) is never the forge's.
  std::set<std::pair<dev_t, ino_t>> made;
  std::set<std::string> folders;
  for (const std::string& relative : written_) {
    struct stat st;
    if (::lstat(PathOf(relative).c_str(), &st) == 0) made.insert({st.st_dev, st.st_ino});
    folders.insert(FolderBelowRoot(relative));
  }
  std::vector<std::string> removed;
  for (const auto& [relative, listed] : before_.Files()) {
    // A path alone vouches for no bytes: a file this forge no longer makes is its own only by
    // the hash its stamp gives.
    if (written_.count(relative) != 0 || listed.empty() || folders.count(FolderBelowRoot(relative)) == 0) continue;
    if (LinkOnTheWay(relative)) continue;
    struct stat st;
    if (::lstat(PathOf(relative).c_str(), &st) != 0 || made.count({st.st_dev, st.st_ino}) != 0) continue;
    // Look answers kForgesOwn for a file as the forge before left it: no hash of this forge's
    // is the empty text.
    if (Look(relative, std::string()) != Found::kForgesOwn) continue;
    if (::unlink(PathOf(relative).c_str()) != 0) throw std::runtime_error("cannot remove " + PathOf(relative));
    removed.push_back(relative);
  }
  return removed;
}

void Context::WriteStamp() {
  const std::string text = ForgeStamp::Text(hashes_);
  const std::string path = PathOf(kStampName);
  if (!platform::WriteWholeFile(path, text.data(), text.size())) throw std::runtime_error("cannot write " + path);
}

}  // namespace forge
