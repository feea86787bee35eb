#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Text.h"

namespace platform {
namespace {

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of 'directory' that matches 'name' without regard to case; an exact match
// wins, then the first match in sorted order. Empty when there is none.
std::string FindEntryNoCase(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return {};
  std::vector<std::string> matches;
  while (dirent* entry = ::readdir(dir)) {
    if (EqualNoCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

}  // namespace

std::string PathAsWritten(std::string_view path) {
  std::string plain(path);
  std::replace(plain.begin(), plain.end(), '\\', '/');
  if (plain.empty() || plain.back() == '/') return {};
  size_t pos = plain[0] == '/' ? 1 : 0;
  while (pos <= plain.size()) {
    size_t end = plain.find('/', pos);
    if (end == std::string::npos) end = plain.size();
    const std::string_view component = std::string_view(plain).substr(pos, end - pos);
    if (component.empty() || component == ".") return {};
    pos = end + 1;
  }
  return plain;
}

std::string ResolvePath(std::string_view path) {
  // A path that exists as written is its own answer: every component of it exists as written
  // too. One look instead of one a component (the settings reader resolves its file's path
  // for every key it reads).
  if (std::string plain = PathAsWritten(path); !plain.empty() && PathExists(plain)) return plain;
  std::string result;
  size_t pos = 0;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    result = "/";
    pos = 1;
  }
  bool missing = false;  // once a component is missing, the rest is kept as written
  while (pos <= path.size()) {
    size_t end = path.find_first_of("/\\", pos);
    if (end == std::string_view::npos) end = path.size();
    std::string component(path.substr(pos, end - pos));
    pos = end + 1;
    if (component.empty() || component == ".") {
      if (end == path.size()) break;
      continue;
    }
    std::string base = result.empty() ? std::string() : result;
    std::string candidate = base.empty() ? component : (base.back() == '/' ? base + component : base + "/" + component);
    if (!missing && component != ".." && !PathExists(candidate)) {
      std::string found = FindEntryNoCase(base.empty() ? "." : base, component);
      if (!found.empty()) {
        candidate = base.empty() ? found : (base.back() == '/' ? base + found : base + "/" + found);
      } else {
        missing = true;
      }
    }
    result = candidate;
    if (end == path.size()) break;
  }
  if (result.empty()) result = ".";
  return result;
}

namespace {

// The open(2) flags of an fopen mode that writes ("w", "a", "r+" and their '+' and 'b'
// forms); -1 for a mode that only reads.
int WritingFlags(const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    case 'r':
      return update ? O_RDWR : -1;
    default:
      return -1;
  }
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// open(2) of a real path that never waits on what stands there (a pipe without a writer, a
// device) and keeps only a regular file: a pipe, a device or a folder is closed again at once
// and refused (errno EISDIR for a folder, EINVAL for the others). `st` tells the file opened.
int OpenRegular(const std::string& path, int flags, mode_t mode, struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  const bool examined = ::fstat(fd, &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    const int why = !examined ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = why;
    return -1;
  }
  // The file's own reads and writes wait as they always do.
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Puts a file of these bytes in the name's place, with these permissions from its first byte
// on: it is made owner-only and given them before it takes the name.
bool ReplaceWithCopy(const std::string& real, const std::vector<uint8_t>& bytes, mode_t mode) {
  ReplacementFile file;
  if (!file.Open(real, FileAccess::kOwnerOnly)) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return false;
  if (::fchmod(::fileno(file.Stream()), mode) != 0) return false;
  return file.Commit();
}

// Makes the name a file of the game's own: a symbolic link standing there, or a file that has
// another name as well (a hard link), gives way to a new file, and what stood there keeps its
// bytes and its permissions under every other name. With `keep` the new file starts with the
// bytes the name showed (read through a link; nothing where the link leads nowhere), so that a
// file appended to loses none of what it held, and it is readable by whom the file it copies
// is (a link's target may be its owner's alone): the same permissions, of which the game's own
// copy in a link's place keeps the owner's reading and writing, so that the append goes on.
// Else it starts empty.
bool MakeFileOfItsOwn(const std::string& real, bool keep) {
  if (!keep) return ::unlink(real.c_str()) == 0 || errno == ENOENT;
  std::vector<uint8_t> bytes;
  struct stat st;
  const bool leadsNowhere = ::stat(real.c_str(), &st) != 0 && errno == ENOENT;
  if (leadsNowhere) return WriteWholeFile(real, bytes.data(), 0);
  if (!ReadWholeFile(real, bytes)) return false;
  const mode_t mode = (st.st_mode & 0777) | (IsLink(real) ? S_IRUSR | S_IWUSR : 0);
  return ReplaceWithCopy(real, bytes, mode);
}

// The descriptor of a writing mode's open (flags of WritingFlags), on a file of the game's own
// alone (MakeFileOfItsOwn): never written through a link or a second name. -1 on failure.
int OpenForWriting(const std::string& real, int flags) {
  const bool truncates = (flags & O_TRUNC) != 0;
  mode_t created = 0666;
  for (int attempt = 0;; ++attempt) {
    struct stat st;
    // Cut only once it is known to be the game's file alone.
    const int fd = OpenRegular(real, (flags & ~O_TRUNC) | O_NOFOLLOW, created, st);
    if (fd >= 0 && st.st_nlink <= 1) {
      if (!truncates || ::ftruncate(fd, 0) == 0) return fd;
      ::close(fd);
      return -1;
    }
    if (fd >= 0) {
      // The file made in place of one with two names has its permissions.
      created = st.st_mode & 0777;
      ::close(fd);
    } else if (errno != ELOOP || !IsLink(real)) {
      return -1;
    }
    if (attempt > 0 || !MakeFileOfItsOwn(real, !truncates)) return -1;
  }
}

}  // namespace

FILE* OpenFile(std::string_view path, const char* mode) {
  if (path.empty() || !mode) return nullptr;
  const std::string real = ResolvePath(path);
  const int flags = WritingFlags(mode);
  struct stat st;
  const int fd = flags < 0 ? OpenRegular(real, O_RDONLY, 0, st) : OpenForWriting(real, flags);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, mode);
  if (!stream) ::close(fd);
  return stream;
}

bool FileExists(std::string_view path) {
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool MoveToNewName(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from), target = ResolvePath(to);
  // A hard link is never made over an existing entry, nor through a link standing there.
  if (::link(source.c_str(), target.c_str()) != 0) return false;
  if (::unlink(source.c_str()) == 0) return true;
  ::unlink(target.c_str());
  return false;
}

bool EntryExists(std::string_view path) { return PathExists(ResolvePath(path)); }

bool MakeDirectory(std::string_view path) {
  std::string real = ResolvePath(path);
  if (::mkdir(real.c_str(), 0755) == 0) return true;
  return errno == EEXIST && DirectoryExists(real);
}

bool MakeWritable(std::string_view path) {
  const std::string real = ResolvePath(path);
  // A link is never looked through: the file it points to keeps its permissions.
  struct stat st;
  if (::lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_mode & S_IWUSR) return true;
  // The permissions belong to the bytes, which another name may share: that name keeps its
  // protection, and this one gets a copy of its own to change.
  if (st.st_nlink > 1 && !MakeFileOfItsOwn(real, true)) return false;
  return ::fchmodat(AT_FDCWD, real.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t FileSize(std::string_view path) {
  struct stat st;
  if (::stat(ResolvePath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t FileWriteTime(std::string_view path) {
  struct stat st;
  if (::stat(ResolvePath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool TruncateFile(std::string_view path, int64_t size) {
  if (size < 0) return false;
  // Never through a link nor a second name: a file that is no longer the game's alone is not cut.
  struct stat st;
  const int fd = OpenRegular(ResolvePath(path), O_WRONLY | O_NOFOLLOW, 0, st);
  if (fd < 0) return false;
  const bool cut = st.st_nlink <= 1 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  return ::close(fd) == 0 && cut;
}

bool SyncStream(FILE* stream) { return std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0; }

FILE* OpenScratchFile() {
  const int fd = ::memfd_create("vrask-scratch", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "w+b");
  if (!file) ::close(fd);
  return file;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return {};
  return buffer;
}

bool ChangeDirectory(std::string_view path) { return ::chdir(ResolvePath(path).c_str()) == 0; }

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  const std::string path(buffer, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                                        std::tolower(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListDirectory(std::string_view directory, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(ResolvePath(directory).c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name)) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) {
  out.clear();
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

namespace {

std::atomic<ReplacementFault> g_replacementFault{nullptr};

bool Fails(ReplacementStep step) {
  ReplacementFault fault = g_replacementFault.load();
  return fault != nullptr && fault(step);
}

// The file a path finally names: symbolic links followed (a relative link from its own
// folder), at most 40 of them, as the system follows them when it opens a file. A player's
// settings kept as a link elsewhere are written where the link leads, the link kept.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) return path;
    std::string link(buffer.data(), static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;
}

// The folder of a path and the name in it.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

void SetReplacementFaultForTesting(ReplacementFault fault) { g_replacementFault.store(fault); }

namespace {

// The file a replacement writes: the name itself, or where its links lead.
std::string ReplacementTarget(std::string_view path, LinkAtName links) {
  const std::string real = ResolvePath(path);
  return links == LinkAtName::kFollowed ? FollowLinks(real) : real;
}

// Creates the temporary file anew in the folder: never through a link standing at its name,
// never into a file someone else made there. Whatever stands there (a file an interrupted write
// left, or a link planted to make the write land elsewhere) is removed first; removing a link
// leaves what it points to alone. -1 when the file cannot be made.
int CreateTemporary(int folder, const std::string& name, mode_t mode) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(folder, name.c_str(), flags, mode);
  if (fd < 0 && errno == EEXIST && ::unlinkat(folder, name.c_str(), 0) == 0)
    fd = ::openat(folder, name.c_str(), flags, mode);
  return fd;
}

// Creates a temporary file in the folder beside `target` under a name that nothing held: the
// target's name plus ".writing-" and twelve random hexadecimal digits, made with O_EXCL,
// another name tried while one is taken. Nothing standing there is ever removed. -1 when no
// file can be made.
int CreateFreshTemporary(int folder, const std::string& target, mode_t mode, std::string& name) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0; attempt < 64; ++attempt) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".writing-%012llx",
                  static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFull));
    name = target + suffix;
    const int fd = ::openat(folder, name.c_str(), flags, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Whether a settings file may be written where its links led: only over a regular file, or
// where nothing stands yet; never over a pipe, a device, a folder or a link still left (a loop,
// or too long a chain).
bool MayReplaceFollowed(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode)) return true;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

}  // namespace

bool ReplacementFile::Open(std::string_view path, FileAccess access, LinkAtName links) {
  const std::string real = ResolvePath(path);
  const std::string target = links == LinkAtName::kFollowed ? FollowLinks(real) : real;
  // A link followed may lead into anyone's folder, where a file of the temporary's usual name
  // may be someone else's: there the temporary takes a name of its own.
  const bool elsewhere = target != real;
  return Start(target, elsewhere ? std::string() : FolderAndName(target).second + ".writing", access, links);
}

bool ReplacementFile::Open(std::string_view path, std::string_view temporary, FileAccess access, LinkAtName links) {
  return Start(ReplacementTarget(path, links), FolderAndName(ResolvePath(temporary)).second, access, links);
}

bool ReplacementFile::Start(const std::string& target, std::string temporary, FileAccess access, LinkAtName links) {
  Abandon();
  access_ = access;
  links_ = links;
  if (Fails(ReplacementStep::kCreate)) return false;
  // Every step after this one names the file and its temporary within this one folder, opened
  // once: a link on the way to it that changes while the file is written (a folder link made to
  // lead elsewhere) moves nothing of the write, which finishes, or is undone, where it began.
  const auto [folder, name] = FolderAndName(target);
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return false;
  folderPath_ = folder;
  name_ = name;
  if (links == LinkAtName::kFollowed && !MayReplaceFollowed(folder_, name_)) return Close(false);
  // A secret is created owner-only, so that it is never readable by others, not even for the
  // moment before the rename.
  const mode_t mode = access == FileAccess::kOwnerOnly ? S_IRUSR | S_IWUSR : 0666;
  const int fd = temporary.empty() ? CreateFreshTemporary(folder_, name_, mode, temporary_)
                                   : CreateTemporary(folder_, temporary_ = std::move(temporary), mode);
  if (fd < 0) return Close(false);
  if (!(stream_ = ::fdopen(fd, "wb"))) {
    ::close(fd);
    ::unlinkat(folder_, temporary_.c_str(), 0);
    return Close(false);
  }
  return true;
}

std::string ReplacementFile::TemporaryPath() const {
  if (folder_ < 0) return std::string();
  return folderPath_ == "." ? temporary_ : folderPath_ + "/" + temporary_;
}

bool ReplacementFile::Commit() {
  if (!stream_) return false;
  bool ok = !std::ferror(stream_) && !Fails(ReplacementStep::kWrite);
  ok = ok && std::fflush(stream_) == 0 && !Fails(ReplacementStep::kFlush);
  ok = ok && ::fsync(::fileno(stream_)) == 0 && !Fails(ReplacementStep::kSyncFile);
  // The new file takes the old one's permissions (a link is never looked through for them).
  struct stat old;
  const bool replaces = ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (ok && access_ == FileAccess::kAsBefore && replaces && S_ISREG(old.st_mode))
    ::fchmod(::fileno(stream_), old.st_mode & 07777);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  ok = ok && closed && !Fails(ReplacementStep::kClose);
  // Where links are followed, the rename never puts the file in the place of anything but a
  // regular file (a link, a pipe or a device put there since Open); elsewhere it takes a link's
  // place as it would a file's, the link's target untouched.
  ok = ok && !(links_ == LinkAtName::kFollowed && replaces && !S_ISREG(old.st_mode));
  ok = ok && !Fails(ReplacementStep::kRename) && ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0;
  if (!ok) {
    ::unlinkat(folder_, temporary_.c_str(), 0);
    return Close(false);
  }
  // The new name must reach the disk as well; the file itself is whole already.
  return Close(::fsync(folder_) == 0 && !Fails(ReplacementStep::kSyncFolder));
}

bool ReplacementFile::Close(bool result) {
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  return result;
}

void ReplacementFile::Abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
    ::unlinkat(folder_, temporary_.c_str(), 0);
  }
  Close(false);
}

bool WriteWholeFile(std::string_view path, const void* data, size_t size, FileAccess access, LinkAtName links) {
  ReplacementFile file;
  if (!file.Open(path, access, links)) return false;
  if (size != 0 && std::fwrite(data, 1, size, file.Stream()) != size) return false;
  return file.Commit();
}

}  // namespace platform
