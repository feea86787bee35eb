// The forge run a second time writes the same files with the same bytes as the run that made
// the build's data: nothing it writes depends on the clock, the threads or the order work
// finished in. The second run is the forge's steps run here, or the data another forge program
// wrote when VRASK_SECOND_FORGE names its folder: scripts/test names the GCC build's, a whole
// run of the forge of another compiler's build, so that the forge is not run a third time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "forge/Forge.h"
#include "forge/ForgeStamp.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

// The files the build's forge wrote, from its stamp.
std::set<std::string> StampedFiles(const std::string& root) {
  std::set<std::string> files;
  const forge::ForgeStamp stamp = forge::ForgeStamp::Read(root);
  for (const auto& [path, hash] : stamp.Files()) files.insert(path);
  return files;
}

// Runs every step of the forge into the folder; the files it wrote.
std::set<std::string> ForgeInto(const std::string& folder) {
  forge::Context ctx(folder);
  const auto start = std::chrono::steady_clock::now();
  for (const forge::Step& step : forge::RegisteredSteps()) step.run(ctx);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("forge: %d files in %.1f s\n", ctx.FilesWritten(), seconds);
  return ctx.WrittenFiles();
}

TEST(Forge, WritesTheSameBytesASecondTime) {
  const std::string built = testing_support::ForgedDataDir();
  testing_support::TempDir dir;
  const char* named = std::getenv("VRASK_SECOND_FORGE");
  const std::string second = named && *named ? named : dir.Path();
  const std::set<std::string> written = second == dir.Path() ? ForgeInto(second) : StampedFiles(second);

  const std::set<std::string> before = StampedFiles(built);
  ASSERT_GT(before.size(), 400u);
  EXPECT_EQ(written, before);
  int compared = 0;
  for (const std::string& file : written) {
    std::vector<uint8_t> first, again;
    ASSERT_TRUE(platform::ReadWholeFile(built + "/" + file, first)) << file;
    ASSERT_TRUE(platform::ReadWholeFile(second + "/" + file, again)) << file;
    EXPECT_TRUE(first == again) << file << " differs (" << first.size() << " and " << again.size() << " bytes)";
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(before.size()));
}

}  // namespace
