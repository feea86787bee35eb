// The tree check (scripts/check-tree) on a small planted repository: it passes what people write
// and fails on every file a build, a run or the forge makes, naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HouseScript.h"
#include "support/TestSupport.h"

namespace {

TEST(TreeCheck, FailsOnEveryProductOfABuildARunOrTheForge) {
  testing_support::TempDir forged, report;
  forged.Write(".forged", "");
  forged.Write("cfg/spells.cfg", "forged");
  const struct {
    const char* path;
    bool made;
  } cases[] = {
      {"scripts/__pycache__/ai-battles.cpython-311.pyc", true},
      {"scripts/tool.pyc", true},
      {"src/core/Arena.o", true},
      {"lib/libvrask_core.a", true},
      {"build-gcc/src/vrask", true},
      {"data/cfg/spells.cfg", true},
      {"data/.forged", true},
      {"Save/mygame.sav", true},
      {"save/wizards.log", true},
      {"test-output/shot.png", true},
      {"src/core/Arena.cpp", false},
      {"scripts/check-tree", false},
      {"cfg/README.md", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testing_support::TempDir repository;
    repository.Write("README.md", "people write this\n");
    repository.Write(c.path, "x");
    const std::string add = "cd " + testing_support::ShellWord(repository.Path()) + " && git init -q . && git add -f . >/dev/null 2>&1";
    ASSERT_EQ(std::system(add.c_str()), 0);
    const house_script::Run run =
        house_script::RunScript("check-tree", {forged.Path(), repository.Path()}, report.File("report.txt"));
    EXPECT_EQ(run.exitCode, c.made ? 1 : 0) << run.report;
    EXPECT_EQ(run.report.find(c.path) != std::string::npos, c.made) << run.report;
  }
}

}  // namespace
