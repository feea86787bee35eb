/*
 * Empties a test folder and rebuilds it from the forged tree. Each directory is recreated. Each
 * file that MayBeWritten accepts is copied, and every other file is hard-linked, with a copy used
 * when the link fails. The platform's profile cache is flushed at the end.
 */
#include "support/ForgedData.h"

#include <system_error>

#include "platform/Files.h"
#include "platform/Profile.h"

namespace testing_support {

namespace fs = std::filesystem;

bool MayBeWritten(const fs::path& relative) {
  // A path with no parent lies at the top of the data folder, so it always gets a copy of its own.
  if (!relative.has_parent_path()) return true;
  // Only the first component is matched against the folder names, while the file name patterns
  // below apply at any depth.
  const std::string top = relative.begin()->string();
  for (const char* folder : {"cfg", "AI", "Save"})
    if (platform::WildcardMatch(folder, top)) return true;
  const std::string name = relative.filename().string();
  for (const char* text : {"*.cfg", "*.ini", "*.txt", "*.wzd"})
    if (platform::WildcardMatch(text, name)) return true;
  return false;
}

namespace {

// A hard link at `to` to the forged file; false when the file systems cannot share it.
bool LinkForgedFile(const fs::path& forged, const fs::path& to) {
  std::error_code failed;
  fs::create_hard_link(forged, to, failed);
  return !failed;
}

}  // namespace

void PlaceForgedData(const std::string& folder, const std::string& forged) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  // A recursive walk yields each directory before its contents, so create_directory always finds
  // the parent already made.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(forged)) {
    const fs::path relative = entry.path().lexically_relative(forged);
    const fs::path placed = fs::path(folder) / relative;
    if (entry.is_directory())
      fs::create_directory(placed);
    else if (MayBeWritten(relative) || !LinkForgedFile(entry.path(), placed))
      fs::copy_file(entry.path(), placed);
  }
  platform::FlushProfileCache();
}

}  // namespace testing_support
