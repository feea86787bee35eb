#include "forge/ForgeStamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

#include "platform/Files.h"

namespace forge {
namespace {

constexpr size_t kHashDigits = 64;

// Whether the line begins with a hash and the two blanks before its path.
bool HasHash(const std::string& line) {
  if (line.size() <= kHashDigits + 2 || line.compare(kHashDigits, 2, "  ") != 0) return false;
  for (size_t i = 0; i < kHashDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

int64_t Nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

bool ForgeStamp::IsForgePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  for (size_t start = 0;;) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == path.size()) return true;
    start = slash + 1;
  }
}

ForgeStamp ForgeStamp::Read(const std::string& root) {
  ForgeStamp stamp;
  const std::string path = root + "/" + kStampName;
  // Only a regular file is a stamp: a pipe there would hold the read for ever, and a link or a
  // device is nothing the forge wrote. The game's opener refuses anything else at once too.
  struct stat st;
  std::vector<uint8_t> bytes;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !platform::ReadWholeFile(path, bytes)) return stamp;
  // A stamp dated after now tells nothing of what was written after it: its paths alone then
  // vouch for no file.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (Nanoseconds(st.st_mtim) <= Nanoseconds(now)) stamp.writeTime_ = Nanoseconds(st.st_mtim);
  const std::string text(bytes.begin(), bytes.end());
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const bool hashed = HasHash(line);
    const std::string listed = hashed ? line.substr(kHashDigits + 2) : line;
    // A line that names no path the forge makes (a way out of the folder, another spelling of
    // a path) is no line of a forge's.
    if (IsForgePath(listed)) stamp.files_[listed] = hashed ? line.substr(0, kHashDigits) : std::string();
  }
  return stamp;
}

std::string ForgeStamp::Text(const std::map<std::string, std::string>& hashes) {
  std::string text;
  for (const auto& [path, hash] : hashes) text += hash + "  " + path + "\n";
  return text;
}

bool ForgeStamp::AsLeft(const std::string& path, const std::string& hash, int64_t writeTime) const {
  const auto listed = files_.find(path);
  if (listed == files_.end()) return false;
  if (!listed->second.empty()) return listed->second == hash;
  return writeTime >= 0 && writeTime <= writeTime_;
}

}  // namespace forge
