// forge <folder>: writes the game's whole data set into the folder. Forged into before, the
// folder keeps what the game and the player wrote there (saved games, the learning store, the
// settings, and a forged file either of them changed): the forge refreshes only its own files
// as it left them, and removes those of its own it no longer makes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "forge/Forge.h"
#include "forge/ForgeStamp.h"

namespace {

// Lists paths under a heading, one a line.
void ListPaths(const char* heading, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::printf("forge: %s:\n", heading);
  for (const std::string& path : paths) std::printf("  %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: forge <folder>\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  try {
    forge::MakeParentDirectories(root + "/");
    forge::Context ctx(root, forge::ForgeStamp::Read(root));
    // VRASK_FORGE_TIMES=1 lists how long each step took, the slowest first.
    const bool times = std::getenv("VRASK_FORGE_TIMES") != nullptr;
    std::vector<std::pair<double, const char*>> taken;
    for (const forge::Step& step : forge::RegisteredSteps()) {
      const auto start = std::chrono::steady_clock::now();
      step.run(ctx);
      taken.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), step.name});
    }
    if (times) {
      std::sort(taken.rbegin(), taken.rend());
      for (const auto& [seconds, name] : taken) std::printf("%8.2f s  %s\n", seconds, name);
    }
    const std::vector<std::string> removed = ctx.RemoveLeftovers();
    // The stamp goes last: the build treats the data as forged only when every step ran. It
    // lists every file the forge made with the hash of its bytes, so that a check can tell a
    // file that something else left in the folder or changed from the forge's own, and the
    // next forge what it may refresh.
    ctx.WriteStamp();
    std::printf("forge: %d files in %s, %d of them written\n", ctx.FilesWritten(), root.c_str(), ctx.FilesChanged());
    ListPaths("kept as the game or the player changed them", ctx.KeptFiles());
    ListPaths("removed, no longer forged", removed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "forge: %s\n", e.what());
    return 1;
  }
  return 0;
}
