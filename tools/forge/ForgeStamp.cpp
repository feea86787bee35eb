#include "forge/ForgeStamp.h"

#include <cctype>
#include <fstream>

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

}  // namespace

ForgeStamp ForgeStamp::Read(const std::string& root) {
  ForgeStamp stamp;
  const std::string path = root + "/" + kStampName;
  std::ifstream in(path);
  if (!in) return stamp;
  stamp.writeTime_ = platform::FileWriteTime(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (HasHash(line))
      stamp.files_[line.substr(kHashDigits + 2)] = line.substr(0, kHashDigits);
    else
      stamp.files_[line] = std::string();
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
