#pragma once
// Files with the game's own paths: '\' and '/' both separate, and every component is
// matched without regard to case when the exact name is not there, as the game's data
// expects ("cfg\VRASK.CFG" finds cfg/vrask.cfg).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The real path for a game path: separators turned to '/', and each existing component
// replaced by the directory entry that matches it without regard to case. Components that
// do not exist are kept as written, so a file about to be created gets the name asked for.
std::string ResolvePath(std::string_view path);

// What ResolvePath answers for a path that exists as written: the path with '\' turned to '/'.
// Empty for a path the resolution would change further (an empty or "." component, a
// separator at the end).
std::string PathAsWritten(std::string_view path);

// fopen on the resolved path. Null on failure. Only a regular file is opened, and the open
// never waits: a pipe, a device or a folder at the name (or where its link leads) is refused at
// once. A mode that writes never writes through a symbolic link standing at the name, nor into
// a file that has another name as well (a hard link): either gives way to a new file in its
// place, which for a mode that keeps the bytes ("a", "r+") starts with what the name held (read
// through the link), so that a file appended to loses nothing, and has the permissions of the
// file it copies (a copy in a link's place keeps its owner's reading and writing); what stood
// there keeps its bytes and its permissions under every other name.
FILE* OpenFile(std::string_view path, const char* mode);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
bool RemoveFile(std::string_view path);
// Replaces the destination when it exists (atomically on one file system).
bool RenameFile(std::string_view from, std::string_view to);
// Gives a file a second name and drops the first; false, changing nothing, when anything
// (a link included) stands at the new name already.
bool MoveToNewName(std::string_view from, std::string_view to);
// Whether anything stands at the path: a file, a folder or a link, even one that leads nowhere.
bool EntryExists(std::string_view path);
// Makes the directory; true when it exists afterwards.
bool MakeDirectory(std::string_view path);
// Clears a read-only file's protection; true when the file is writable afterwards. A link at
// the name is no file: false, and what it points to keeps its permissions. A file that has
// another name as well gets a copy of its own first, and the other name keeps its protection.
bool MakeWritable(std::string_view path);
// Size in bytes, or -1 when the file cannot be examined.
int64_t FileSize(std::string_view path);
// The last-write time in nanoseconds since the epoch, or -1 when the file cannot be examined.
int64_t FileWriteTime(std::string_view path);
// Cuts a file back to a size (a failed append gives back what it added); never through a link,
// nor a file that has another name as well.
bool TruncateFile(std::string_view path, int64_t size);
// Flushes a stream and has the system put its bytes on the disk.
bool SyncStream(FILE* stream);
// A nameless file for reading and writing that lives in memory, gone when closed: unlike the C
// library's tmpfile, it needs no room in the system's temporary folder. Null on failure.
FILE* OpenScratchFile();

// The process's current directory, without a trailing separator (empty on failure).
std::string CurrentDirectory();
bool ChangeDirectory(std::string_view path);
// The folder that holds the running program's file; empty when it cannot be told.
std::string ExecutableDirectory();

// Names of the entries of a directory whose names match a pattern of '*' and '?'
// without regard to case, sorted so that every machine sees the same order.
std::vector<std::string> ListDirectory(std::string_view directory, std::string_view pattern = "*");

// Who may read a file that is written: whoever the old file (or the process's defaults)
// let, or its owner alone, from the moment its first byte is written (for secrets).
enum class FileAccess { kAsBefore, kOwnerOnly };

// What a replacement does with a symbolic link standing at the name it writes. The game's own
// files take the link's place, never writing through it (what it points to is untouched); the
// player's settings, which a player may keep as a link elsewhere, are written where it leads
// when it leads to a regular file or to nothing yet.
enum class LinkAtName { kReplaced, kFollowed };

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out);
// Replaces the file with these bytes through a ReplacementFile: afterwards it holds either
// all of them or, when the write fails, what it held before.
bool WriteWholeFile(std::string_view path, const void* data, size_t size, FileAccess access = FileAccess::kAsBefore,
                    LinkAtName links = LinkAtName::kReplaced);

// A file that replaces another only once it is whole and on the disk: its bytes go to a file
// beside the one it replaces, which is flushed and synced, closed, given the old file's
// permissions (or the owner's alone) and renamed over it; the folder is synced after the
// rename, so that neither a killed process nor a power cut leaves a half-written file under
// the name. The temporary file is always created anew (O_EXCL, O_NOFOLLOW): a link standing
// at its name is removed, never written through. A symbolic link at the file's own name is
// dealt with as LinkAtName says; where links are followed, only a regular file is replaced, or
// a name where nothing stands (never a pipe, a device or a folder they lead to), and beside a
// file they led to in another place the temporary takes a fresh name nothing held, so that no
// file there is ever removed. Destroyed without Commit, it removes what it wrote and leaves the
// old file alone.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Abandon(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the new file for a game path; false when it cannot be created, or when the links
  // followed lead to anything but a regular file or nothing. The bytes go to the path +
  // ".writing" (beside a file that followed links led to elsewhere, that + "-" and random
  // digits), or to a temporary file of the caller's naming in the same folder. The folder is
  // opened here, and every later step works within it.
  bool Open(std::string_view path, FileAccess access = FileAccess::kAsBefore, LinkAtName links = LinkAtName::kReplaced);
  bool Open(std::string_view path, std::string_view temporary, FileAccess access = FileAccess::kAsBefore,
            LinkAtName links = LinkAtName::kReplaced);
  // The stream to write to, null when not open.
  FILE* Stream() const { return stream_; }
  // The path the bytes go to until Commit, the target's folder as opened and the temporary's
  // name in it (empty when not open): another program may read the file there.
  std::string TemporaryPath() const;
  // Puts the new file in the old one's place; false (and the old file untouched, unless only
  // the final folder sync failed) when any step fails.
  bool Commit();
  void Abandon();

 private:
  // Starts the file for the target; the temporary is a name in the target's folder, an empty
  // one takes a fresh name beside it.
  bool Start(const std::string& target, std::string temporary, FileAccess access, LinkAtName links);
  // Closes the target's folder; answers the result given.
  bool Close(bool result);

  int folder_ = -1;               // the target's folder, in which every step names its files
  std::string folderPath_;        // that folder's path, as opened
  std::string name_, temporary_;  // the target's name and the temporary's, in that folder
  FILE* stream_ = nullptr;
  FileAccess access_ = FileAccess::kAsBefore;
  LinkAtName links_ = LinkAtName::kReplaced;
};

// The steps of a replacement, which a test can make fail one by one.
enum class ReplacementStep { kCreate, kWrite, kFlush, kSyncFile, kClose, kRename, kSyncFolder };
// Tests only: while set, every step for which the function answers true fails as its system
// call would. Null restores normal writing.
using ReplacementFault = bool (*)(ReplacementStep step);
void SetReplacementFaultForTesting(ReplacementFault fault);

// '*' and '?' matching without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
