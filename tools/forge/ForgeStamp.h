#pragma once
// The stamp a forge leaves in the folder it wrote, written last: one line a file it made,
// "<SHA-256 of the bytes the forge wrote>  <path>", in the order of the paths, as `sha256sum`
// writes its lines (`sha256sum -c .forged` in the folder checks it). A later forge reads it to
// tell a file as the forge wrote it, which it refreshes, from one the game or the player
// changed since, which it keeps. The stamp of an older forge lists the paths alone: a file at
// such a path that this forge makes counts as the forge's while nothing wrote it after the
// stamp (never, when the stamp is dated in the future). A stamp is only read, never trusted: a
// line that names no path a forge makes is passed over, and a stamp that is not a regular file
// or cannot be read counts as none.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace forge {

// The stamp's name in the folder.
inline constexpr const char* kStampName = ".forged";

class ForgeStamp {
 public:
  // The stamp in the folder; an empty one (that lists nothing) when there is none.
  static ForgeStamp Read(const std::string& root);
  // The stamp's text for these files, path to hash.
  static std::string Text(const std::map<std::string, std::string>& hashes);

  // Whether a path is one a forge makes: relative to the folder, '/' between its parts, none of
  // them empty, "." or "..".
  static bool IsForgePath(std::string_view path);

  // Every path the stamp lists, with its hash (empty in the stamp of an older forge).
  const std::map<std::string, std::string>& Files() const { return files_; }
  // Whether the file at the path, whose bytes hash to `hash` now and which was last written at
  // `writeTime` (nanoseconds), is as the forge of the stamp left it.
  bool AsLeft(const std::string& path, const std::string& hash, int64_t writeTime) const;

 private:
  std::map<std::string, std::string> files_;
  int64_t writeTime_ = -1;  // the stamp's own, for a stamp that lists paths alone
};

}  // namespace forge
