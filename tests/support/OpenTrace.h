#pragma once
// What a program run touched on the disk, by its own system calls: strace follows the program
// and its children and writes every call that names a file (open, stat, access, ...). Unlike
// a watch on a folder, it never counts what another process does there, so a proof that a
// run opened nothing in a folder holds however many tests run beside it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// Whether strace can follow a program here (it is installed, and tracing is allowed).
inline bool StraceWorks() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// The words to put before a program's command: its calls that name files go to output. A
// sanitized program's leak check cannot run under a tracer, so it is left out of the run.
inline std::string TracedBy(const std::string& output) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=%file -o " + ShellWord(output) + " ";
}

// Every path named in the traced calls, made absolute from the folder the run started in.
inline std::vector<std::filesystem::path> TracedPaths(const std::string& output, const std::filesystem::path& start) {
  std::vector<std::filesystem::path> paths;
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // The quoted arguments of the call: "path" (strace writes unusual bytes as escapes).
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open)) {
      const size_t close = line.find('"', open + 1);
      if (close == std::string::npos) break;
      const std::filesystem::path named(line.substr(open + 1, close - open - 1));
      paths.push_back(std::filesystem::weakly_canonical(named.is_absolute() ? named : start / named));
      open = close + 1;
    }
  }
  return paths;
}

// The traced paths that lie in a folder (the folder itself included).
inline std::vector<std::string> TracedPathsIn(const std::string& output, const std::filesystem::path& start,
                                              const std::filesystem::path& folder) {
  const std::filesystem::path root = std::filesystem::weakly_canonical(folder);
  std::vector<std::string> inside;
  for (const std::filesystem::path& path : TracedPaths(output, start)) {
    const auto [end, ignored] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    if (end == root.end()) inside.push_back(path.string());
  }
  return inside;
}

}  // namespace testing_support
