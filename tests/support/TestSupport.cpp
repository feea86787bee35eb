/*
 * Helpers the test suites share: files read as text, words quoted for the shell, temporary folders
 * tied to a scope, message boxes and process exits caught by hooks, and scans of /proc that see
 * whether a process has ended or which processes carry a variable. Each hook object sets its hook
 * in its constructor and clears it in its destructor.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Profile.h"

namespace testing_support {

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  // Each quote closes the quoting, adds an escaped quote and opens the quoting again, so it's
  // becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TempDir::TempDir(bool enter) {
  static std::atomic<int> counter{0};
  namespace fs = std::filesystem;
  fs::path base = fs::path(BuildDir()) / "test-tmp";
  fs::create_directories(base);
  // The process id and a counter shared by the whole process give each folder its own name, both
  // across test processes running side by side and within one; remove_all clears a folder left by
  // an earlier process that had the same id.
  path_ = (base / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++))).string();
  fs::remove_all(path_);
  fs::create_directories(path_);
  if (enter) {
    previousDir_ = fs::current_path().string();
    fs::current_path(path_);
  }
  platform::FlushProfileCache();
}

TempDir::~TempDir() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // The process goes back to the folder it was in before the folder is removed; errors are ignored
  // because a destructor must not throw.
  if (!previousDir_.empty()) fs::current_path(previousDir_, ignored);
  fs::remove_all(path_, ignored);
  platform::FlushProfileCache();
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

void TempDir::Write(const std::string& name, const std::string& contents) const {
  std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
  std::error_code absent;
  // Removing the name first means a link standing there is replaced, not written through.
  std::filesystem::remove(File(name), absent);
  std::ofstream(File(name), std::ios::binary) << contents;
}

void TempDir::Write(const std::string& name, const std::vector<unsigned char>& contents) const {
  Write(name, std::string(contents.begin(), contents.end()));
}

ForgedDataCopy::ForgedDataCopy() { PlaceForgedData(dir_.Path()); }

BoxRecorder::BoxRecorder() {
  platform::SetMessageBoxHandler([this](const platform::MessageBoxCall& call) {
    boxes_.push_back(call);
    // Answers are used in the order they were queued; once none are left, the box's default for
    // its flags is answered.
    if (!answers_.empty()) {
      int answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    }
    return platform::DefaultAnswer(call.flags);
  });
}

BoxRecorder::~BoxRecorder() { platform::SetMessageBoxHandler({}); }

bool BoxRecorder::Saw(const std::string& caption) const {
  for (const auto& box : boxes_)
    if (box.caption == caption) return true;
  return false;
}

ExitTrap::ExitTrap() {
  // The throw unwinds out of the exit call, up to the catch in ExitCodeOf.
  platform::SetExitHook([](int code) { throw ProcessExit{code}; });
}

ExitTrap::~ExitTrap() { platform::SetExitHook({}); }

int ExitCodeOf(const std::function<void()>& fn) {
  ExitTrap trap;
  try {
    fn();
  } catch (const ProcessExit& e) {
    return e.code;
  }
  return -1;
}

bool ProcessEnds(int pid, int withinMs) {
  if (pid <= 0) return false;
  for (int waited = 0;; waited += 10) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A stat file that cannot be read means the process is gone.
    if (!std::getline(stat, line)) return true;
    // The name inside the parentheses may itself hold ')' or blanks, so the state letter is found
    // after the last ')'.
    const size_t name = line.rfind(')');
    if (name != std::string::npos && line.compare(name, 3, ") Z") == 0) return true;
    // The stat file is checked every 10 ms: with a withinMs of 25 it is checked at 0, 10, 20 and
    // 30 ms before false is answered.
    if (waited >= withinMs) return false;
    ::usleep(10000);
  }
}

std::vector<int> ProcessesWith(const std::string& variable, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path wanted = fs::canonical(folder, error);
  std::vector<int> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process whose working folder cannot be read is skipped.
    if (fs::read_symlink(entry.path() / "cwd", error) != wanted || error) continue;
    std::ifstream environment(entry.path() / "environ", std::ios::binary);
    for (std::string setting; std::getline(environment, setting, '\0');)
      if (setting.rfind(variable, 0) == 0) {
        found.push_back(std::stoi(name));
        break;
      }
  }
  return found;
}

}  // namespace testing_support
