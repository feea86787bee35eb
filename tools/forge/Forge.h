#pragma once
// The forge's frame: each format's writer registers steps with FORGE_STEP; the forge runs
// every step in name order into one output folder. Everything written must depend only on
// the code (no clock, no unseeded randomness), so the same forge writes the same bytes.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forge/ForgeStamp.h"

namespace forge {

// The output folder and what the forge makes in it. A folder forged before keeps what the game
// and the player wrote there (saved games, the learning store, the settings): a file the forge
// makes is written only where nothing stands, or where the file standing there is the forge's
// own as the stamp of the forge before says it left it; a file the game or the player made or
// changed since is kept as it is.
class Context {
 public:
  explicit Context(std::string root, ForgeStamp before = {}) : root_(std::move(root)), before_(std::move(before)) {}

  // Makes a file below the output folder, making its folders. The path uses '\' or '/'.
  void WriteFile(std::string_view relativePath, const void* data, size_t size);
  void WriteFile(std::string_view relativePath, const std::vector<uint8_t>& data) {
    WriteFile(relativePath, data.data(), data.size());
  }
  void WriteText(std::string_view relativePath, std::string_view text) {
    WriteFile(relativePath, text.data(), text.size());
  }
  // The absolute path of a file below the output folder.
  std::string PathOf(std::string_view relativePath) const;
  const std::string& Root() const { return root_; }
  // Files made so far: written, found as the forge writes them, or kept.
  int FilesWritten() const { return static_cast<int>(written_.size()); }
  // Every file made so far, relative to the output folder with '/', sorted.
  const std::set<std::string>& WrittenFiles() const { return written_; }
  // Of those, the ones the game or the player changed, kept as they are.
  const std::vector<std::string>& KeptFiles() const { return kept_; }
  // How many of them had to be written (the others stood there as the forge writes them).
  int FilesChanged() const { return static_cast<int>(changed_.size()); }
  // Removes the files the forge before made and this one does not, as it left them (a file
  // changed since stays, as the game's or the player's); the paths removed. Only what the stamp
  // lists with the hash of its bytes, in a folder this forge makes files in, reached through
  // no link and no other name of a file this run made, is ever removed.
  std::vector<std::string> RemoveLeftovers();
  // Writes the stamp of every file made, after them all.
  void WriteStamp();

 private:
  // What stands at a path the forge makes, whose bytes hash to `hash`.
  enum class Found { kNothing, kAsMade, kForgesOwn, kKept };
  Found Look(const std::string& relative, const std::string& hash) const;
  // Whether a folder on the way to the path is a link, or no folder.
  bool LinkOnTheWay(const std::string& relative) const;

  std::string root_;
  ForgeStamp before_;
  std::set<std::string> written_, changed_;
  std::map<std::string, std::string> hashes_;
  std::vector<std::string> kept_;
};

using StepFunction = void (*)(Context&);

struct Step {
  const char* name;
  StepFunction run;
};

// Every registered step, sorted by name.
std::vector<Step> RegisteredSteps();

struct StepRegistrar {
  StepRegistrar(const char* name, StepFunction run);
};

// Makes the folders of a path (below nothing in particular); throws on failure.
void MakeParentDirectories(const std::string& path);

}  // namespace forge

// Defines a forge step: FORGE_STEP(StringTables) { ctx.WriteText(...); }
#define FORGE_STEP(name)                                                               \
  static void ForgeStep_##name(::forge::Context& ctx);                                 \
  static const ::forge::StepRegistrar forgeRegistrar_##name(#name, &ForgeStep_##name); \
  static void ForgeStep_##name(::forge::Context& ctx)
