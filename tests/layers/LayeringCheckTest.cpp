// The layering check (scripts/check-layers) on small planted source trees and the build folder
// configured from them: it passes a tree that keeps the order and fails, naming file and line,
// on an upward include however it is spelled (the compiler opens it), also one the compiler
// skips as opened before and one through a header outside src/, on an include spelled
// from the repository's root or through a parent folder, on a platform header outside
// src/platform, on a folder with no place in the order, on libraries declared out of order, and
// on a library that links one of a layer above it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HouseScript.h"
#include "support/TestSupport.h"

namespace {

constexpr const char* kOrderedLibraries =
    "vrask_subsystem(platform)\nvrask_subsystem(core DEPS vrask_platform)\n"
    "vrask_subsystem(graphics DEPS vrask_core)\nvrask_subsystem(sound DEPS vrask_graphics)\n"
    "vrask_subsystem(ui DEPS vrask_sound)\nvrask_subsystem(map DEPS vrask_ui)\n"
    "vrask_subsystem(creatures DEPS vrask_map)\nvrask_subsystem(magic DEPS vrask_creatures)\n"
    "vrask_subsystem(ai DEPS vrask_magic)\nvrask_subsystem(net DEPS vrask_ai)\n"
    "vrask_subsystem(battle DEPS vrask_net)\nvrask_subsystem(frontend DEPS vrask_battle)\n"
    "vrask_subsystem(game DEPS vrask_frontend)\n";

using CheckRun = house_script::Run;

// A text as a JSON string.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A tree that keeps its layers: each folder includes its own and lower headers.
class LayeringCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("src/CMakeLists.txt", kOrderedLibraries);
    tree_.Write("src/platform/Window.cpp", "#include <SDL.h>\n#include <unistd.h>\n#include \"platform/Window.h\"\n");
    tree_.Write("src/platform/Window.h", "#pragma once\n#include <cstdint>\n");
    tree_.Write("src/core/Options.h", "#pragma once\n#include \"platform/Window.h\"\n");
    tree_.Write("src/ui/Screen.cpp", "#include \"ui/Screen.h\"\n#include \"core/Options.h\"\n#include <vector>\n");
    tree_.Write("src/ui/Screen.h", "#pragma once\n#include \"Local.h\"\n");
    tree_.Write("src/map/MapView.h", "#pragma once\n#include \"ui/Screen.h\"\n");
    tree_.Write("src/game/WinMain.cpp", "#include \"map/MapView.h\"\n#include \"ui/Screen.h\"\n");
    tree_.Write("src/main.cpp", "#include \"game/WinMain.h\"\n");
  }
  // Runs the check on the tree's build folder, written as a configure writes it: the cache that
  // names the tree, a compile command for every source of src/, and CMake's graph of the
  // libraries with the links of links_.
  CheckRun Check() {
    namespace fs = std::filesystem;
    tree_.Write("build/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=" + tree_.Path() + "\n");
    std::string commands = "[\n";
    for (const auto& entry : fs::recursive_directory_iterator(tree_.File("src"))) {
      if (entry.path().extension() != ".cpp") continue;
      if (commands.size() > 2) commands += ",\n";
      // The arguments one by one, so that a tree whose path holds blanks or quotes is read as it is.
      std::string arguments;
      for (const std::string& argument : {std::string("clang++"), std::string("-std=c++20"), "-I" + tree_.File("src"),
                                          std::string("-isystem"), std::string("/usr/include/SDL2"),
                                          std::string("-o"), std::string("x.o"), std::string("-c"),
                                          entry.path().string()})
        arguments += (arguments.empty() ? "" : ", ") + JsonString(argument);
      commands += "{\"directory\": " + JsonString(tree_.File("build")) + ", \"arguments\": [" + arguments +
                  "], \"file\": " + JsonString(entry.path().string()) + "}";
    }
    tree_.Write("build/compile_commands.json", commands + "\n]\n");
    // The graph of the links as CMake writes it: the libraries, then an edge a link.
    std::string graph = "digraph \"layers\" {\n", edges;
    int node = 0;
    std::map<std::string, std::string> nodes;
    for (const auto& [library, links] : links_) {
      for (const std::string& name : links)
        if (!nodes.count(name)) nodes[name] = "node" + std::to_string(node++);
      if (!nodes.count(library)) nodes[library] = "node" + std::to_string(node++);
      for (const std::string& name : links)
        edges += "    \"" + nodes[library] + "\" -> \"" + nodes[name] + "\"  // " + library + " -> " + name + "\n";
    }
    for (const auto& [name, id] : nodes) graph += "    \"" + id + "\" [ label = \"" + name + "\", shape = octagon ];\n";
    tree_.Write("build/layer-links.dot", graph + edges + "}\n");
    return house_script::RunScript("check-layers", tree_.File("build"), report_.File("report.txt"));
  }
  testing_support::TempDir tree_;
  testing_support::TempDir report_;  // outside the tree, whose folders the check reads
  // Each library's links: each links the one below it.
  std::map<std::string, std::vector<std::string>> links_ = {{"vrask_platform", {}},
                                                            {"vrask_core", {"vrask_platform"}},
                                                            {"vrask_graphics", {"vrask_core"}},
                                                            {"vrask_sound", {"vrask_graphics"}},
                                                            {"vrask_ui", {"vrask_sound"}},
                                                            {"vrask_map", {"vrask_ui"}},
                                                            {"vrask_creatures", {"vrask_map"}},
                                                            {"vrask_magic", {"vrask_creatures"}},
                                                            {"vrask_ai", {"vrask_magic"}},
                                                            {"vrask_net", {"vrask_ai"}},
                                                            {"vrask_battle", {"vrask_net"}},
                                                            {"vrask_frontend", {"vrask_battle"}},
                                                            {"vrask_game", {"vrask_frontend"}}};
};

TEST_F(LayeringCheck, PassesATreeThatKeepsItsLayers) {
  const CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 0) << run.report;
  EXPECT_EQ(run.report, "");
}

TEST_F(LayeringCheck, FailsOnAPlantedUpwardIncludeAndNamesItsFileAndLine) {
  tree_.Write("src/ui/Screen.cpp", "#include \"ui/Screen.h\"\n  #  include \"map/MapView.h\"\n");
  const CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.report.find("src/ui/Screen.cpp:2: ui includes map/MapView.h, of map, a layer above it"),
            std::string::npos)
      << run.report;
}

// The compiler opens the header however the include is spelled: each spelling fails, naming the
// file and the line that names the header.
TEST_F(LayeringCheck, FailsOnEverySpellingOfAnUpwardInclude) {
  tree_.Write("src/battle/Battle.h", "#pragma once\nint battle = 1;\n");
  tree_.Write("src/platform/Window.h", "#pragma once\n#include <SDL.h>\n");
  const struct {
    const char* spelling;
    const char* fault;
  } cases[] = {
      {"#include <battle/Battle.h>\n", "src/map/Map.cpp:2: map includes battle/Battle.h"},
      {"#include \"./battle/Battle.h\"\n", "src/map/Map.cpp:2: map includes battle/Battle.h"},
      {"#define UPPER \"battle/Battle.h\"\n#include UPPER\n", "src/map/Map.cpp:2: map includes battle/Battle.h"},
      {"#include /* the battle */ \"battle/Battle.h\"\n", "src/map/Map.cpp:2: map includes battle/Battle.h"},
      {"#include \\\n  \"battle/Battle.h\"\n", "src/map/Map.cpp:3: map includes battle/Battle.h"},
      {"#import \"battle/Battle.h\"\n", "src/map/Map.cpp:2: map includes battle/Battle.h"},
      {"#define OWN <unistd.h>\n#include OWN\n", "src/map/Map.cpp:2: includes unistd.h, which only src/platform"},
      {"#include <SDL.h> // \n", "src/map/Map.cpp:2: includes SDL.h, which only src/platform"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spelling);
    tree_.Write("src/map/Map.cpp", std::string("#include \"ui/Screen.h\"\n") + c.spelling);
    const CheckRun run = Check();
    EXPECT_EQ(run.exitCode, 1) << run.report;
    EXPECT_NE(run.report.find(c.fault), std::string::npos) << run.report;
  }
}

// An include the compiler takes but lists under no file of src/ as opened: one it skips because
// the header was opened before (behind `#pragma once` or an include guard, which the file that
// opened it first may rightly include), and one through a header outside src/ (tests/support),
// which opens the header for the file of src/ that includes it. Each is spelled so that only the
// compiler finds it (angle brackets, a macro), and each fails.
TEST_F(LayeringCheck, FailsOnAnUpwardIncludeTheCompilerSkipsOrARelayMakes) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> faults;
  };
  const std::string relay = "#define RELAY <../tests/support/Relay.h>\n#include RELAY\n";
  const Case cases[] = {
      {"behind #pragma once",
       {{"src/platform/Blend.h", "#pragma once\n#include <core/Options.h>\n"},
        {"src/core/Unit.cpp", "#include \"core/Options.h\"\n#include \"platform/Blend.h\"\n"}},
       {"src/platform/Blend.h:2: platform includes core/Options.h, of core, a layer above it"}},
      {"behind an include guard",
       {{"src/core/Guarded.h", "#ifndef GUARDED_H\n#define GUARDED_H\nint guarded;\n#endif\n"},
        {"src/platform/Blend.h", "#ifndef BLEND_H\n#define BLEND_H\n#include <core/Guarded.h>\n#endif\n"},
        {"src/core/Unit.cpp", "#include \"core/Guarded.h\"\n#include \"platform/Blend.h\"\n"}},
       {"src/platform/Blend.h:3: platform includes core/Guarded.h, of core, a layer above it"}},
      {"through a relay in tests/support",
       {{"tests/support/Relay.h", "#pragma once\n#include \"battle/Battle.h\"\n"},
        {"src/battle/Battle.h", "#pragma once\n"},
        {"src/map/Map.cpp", relay}},
       {"src/map/Map.cpp:1: includes tests/support/Relay.h, which lies outside src/",
        "src/map/Map.cpp:1: map includes battle/Battle.h, of battle, a layer above it (through "
        "tests/support/Relay.h)"}},
      {"through a relay to a header opened before",
       {{"tests/support/Relay.h", "#pragma once\n#include \"core/Options.h\"\n"},
        {"src/platform/Blend.h", "#pragma once\n" + relay},
        {"src/core/Unit.cpp", "#include \"core/Options.h\"\n#include \"platform/Blend.h\"\n"}},
       {"src/platform/Blend.h:2: includes tests/support/Relay.h, which lies outside src/",
        "src/platform/Blend.h:2: platform includes core/Options.h, of core, a layer above it (through "
        "tests/support/Relay.h)"}},
      {"a platform header through a relay",
       {{"tests/support/Relay.h", "#pragma once\n#include <unistd.h>\n"}, {"src/ui/Unit.cpp", relay}},
       {"src/ui/Unit.cpp:1: includes unistd.h, which only src/platform may include (through tests/support/Relay.h)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const auto& [file, text] : c.files) tree_.Write(file, text);
    const CheckRun run = Check();
    EXPECT_EQ(run.exitCode, 1) << run.report;
    for (const std::string& fault : c.faults) EXPECT_NE(run.report.find(fault), std::string::npos) << run.report;
    for (const auto& [file, text] : c.files) std::remove(tree_.File(file).c_str());
  }
}

// The libraries as CMake links them: one that links a library of a layer above fails.
TEST_F(LayeringCheck, FailsOnALibraryLinkingALayerAbove) {
  links_["vrask_map"].push_back("vrask_battle");
  const CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("vrask_map links vrask_battle, of battle, a layer above it"), std::string::npos)
      << run.report;
}

// A tree configured by CMake itself: an upward link made through a library between and an
// alias, and an upward include in angle brackets, both fail.
TEST_F(LayeringCheck, FailsOnWhatARealConfigureLinksAndCompiles) {
  tree_.Write("CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.16)\nproject(layers CXX)\nset(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
              "function(vrask_subsystem name)\n  cmake_parse_arguments(ARG \"\" \"\" \"DEPS\" ${ARGN})\n"
              "  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)\n"
              "  add_library(vrask_${name} STATIC ${sources})\n"
              "  target_include_directories(vrask_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)\n"
              "  target_link_libraries(vrask_${name} PUBLIC ${ARG_DEPS})\nendfunction()\nadd_subdirectory(src)\n");
  tree_.Write("src/CMakeLists.txt", std::string(kOrderedLibraries) +
                                        "add_library(upper ALIAS vrask_battle)\nadd_library(between INTERFACE)\n"
                                        "target_link_libraries(between INTERFACE upper)\n"
                                        "target_link_libraries(vrask_map PRIVATE between)\n");
  for (const char* layer : {"platform", "core", "graphics", "sound", "ui", "map", "creatures", "magic", "ai", "net",
                            "battle", "frontend", "game"})
    tree_.Write(std::string("src/") + layer + "/Unit.cpp", "int unit;\n");
  tree_.Write("src/battle/Battle.h", "#pragma once\n");
  tree_.Write("src/map/Unit.cpp", "#include <battle/Battle.h>\n");
  using testing_support::ShellWord;
  const std::string configure = "cmake -S " + ShellWord(tree_.Path()) + " -B " + ShellWord(tree_.File("build")) + " " +
                                ShellWord("--graphviz=" + tree_.File("build/layer-links.dot")) +
                                " -G Ninja -DCMAKE_CXX_COMPILER=clang++ >" + ShellWord(report_.File("cmake.txt")) +
                                " 2>&1";
  ASSERT_EQ(std::system(configure.c_str()), 0) << testing_support::ReadText(report_.File("cmake.txt"));
  const CheckRun run = house_script::RunScript("check-layers", tree_.File("build"), report_.File("report.txt"));
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("vrask_map links vrask_battle (through between), of battle, a layer above it"),
            std::string::npos)
      << run.report;
  EXPECT_NE(run.report.find("src/map/Unit.cpp:1: map includes battle/Battle.h, of battle, a layer above it"),
            std::string::npos)
      << run.report;
}

TEST_F(LayeringCheck, FailsOnEveryUpwardStepAndNotOnSidewaysOrDownwardOnes) {
  struct Case {
    const char* file;
    const char* include;
    bool fails;
  };
  const Case cases[] = {
      {"src/core/Random.cpp", "graphics/Surface.h", true}, {"src/graphics/Font.cpp", "sound/Wave.h", true},
      {"src/sound/Cues.cpp", "ui/Screen.h", true},         {"src/map/Map.cpp", "creatures/Creature.h", true},
      {"src/creatures/C.cpp", "magic/Spell.h", true},      {"src/magic/S.cpp", "ai/Brain.h", true},
      {"src/ai/Brain.cpp", "net/Frame.h", true},           {"src/net/Frame.cpp", "battle/Battle.h", true},
      {"src/battle/B.cpp", "frontend/MainMenu.h", true},   {"src/frontend/M.cpp", "game/WinMain.h", true},
      {"src/platform/Files.cpp", "core/Options.h", true},  {"src/battle/B.cpp", "net/Frame.h", false},
      {"src/frontend/M.cpp", "battle/Battle.h", false},    {"src/map/Map.cpp", "map/Cell.h", false},
      {"src/main.cpp", "game/WinMain.h", false},           {"src/core/Random.cpp", "support/TestSupport.h", false},
  };
  for (const Case& c : cases) {
    SetUp();
    tree_.Write(c.file, std::string("#include \"") + c.include + "\"\n");
    const CheckRun run = Check();
    EXPECT_EQ(run.exitCode, c.fails ? 1 : 0) << c.file << " including " << c.include << "\n" << run.report;
    tree_.Write(c.file, "\n");
  }
}

// The repository's root is on no include path of the build, but a header spelled from it
// names its file past the order all the same: the check refuses the spelling in every folder
// of the repository, in angle brackets too. The build folders, whose generated batches name
// their sources by paths through the root's parent folders, are not read.
TEST_F(LayeringCheck, FailsOnAnIncludeSpelledFromTheRepositoryRoot) {
  struct Case {
    const char* file;
    const char* include;
  };
  const Case cases[] = {
      {"src/map/Map.cpp", "\"src/battle/Battle.h\""},
      {"src/map/Map.cpp", "\"src/map/Cell.h\""},
      {"src/platform/Files.cpp", "<src/core/Options.h>"},
      {"tools/forge/Pictures.cpp", "\"src/core/Options.h\""},
      {"tests/map/MapTest.cpp", "\"tests/support/TestSupport.h\""},
      {"bench/MapBench.cpp", "<tools/forge/Forge.h>"},
      {"fuzz/map_config.cpp", "\"fuzz/Seeds.h\""},
  };
  for (const Case& c : cases) {
    SetUp();
    tree_.Write(c.file, std::string("#include <vector>\n#include ") + c.include + "\n");
    const CheckRun run = Check();
    const std::string name = std::string(c.include).substr(1, std::string(c.include).size() - 2);
    EXPECT_EQ(run.exitCode, 1) << c.file << " including " << c.include << "\n" << run.report;
    EXPECT_NE(run.report.find(std::string(c.file) + ":2: includes " + name + " by its path from the repository's root"),
              std::string::npos)
        << run.report;
    std::remove(tree_.File(c.file).c_str());
  }
  tree_.Write("build/check/src/batches/vrask_map/batch_0.cpp", "#include \"../../../../../src/map/Map.cpp\"\n");
  tree_.Write("build/check/src/Generated.h", "#include \"src/map/Map.h\"\n");
  tree_.Write("tests/net/peer/Peer.cpp", "#include \"../NetRig.h\"\n#include \"map/MapView.h\"\n");
  const CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 0) << run.report;
}

TEST_F(LayeringCheck, FailsOnAnIncludeThroughAParentFolderInSrc) {
  for (const std::string& include : {"\"../battle/Battle.h\"", "<../battle/Battle.h>"}) {
    SCOPED_TRACE(include);
    tree_.Write("src/map/Map.cpp", "#include \"map/MapView.h\"\n#include " + include + "\n");
    const CheckRun run = Check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.report.find("src/map/Map.cpp:2: includes ../battle/Battle.h through a parent folder"),
              std::string::npos)
        << run.report;
  }
}

TEST_F(LayeringCheck, OnlyThePlatformIncludesSdlSocketOrPosixHeaders) {
  for (const char* header : {"SDL.h", "SDL2/SDL_video.h", "sys/socket.h", "netinet/in.h", "arpa/inet.h", "unistd.h",
                             "strings.h", "pthread.h", "enet/enet.h", "jpeglib.h"}) {
    SCOPED_TRACE(header);
    tree_.Write("src/ui/Screen.cpp", std::string("#include <") + header + ">\n");
    CheckRun run = Check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.report.find(std::string("src/ui/Screen.cpp:1: includes ") + header +
                              ", which only src/platform may include"),
              std::string::npos)
        << run.report;
    tree_.Write("src/ui/Screen.cpp", "\n");
    tree_.Write("src/platform/Net.cpp", std::string("#include <") + header + ">\n");
    run = Check();
    EXPECT_EQ(run.exitCode, 0) << run.report;
  }
  // The standard library and the compiler's intrinsics are everyone's.
  tree_.Write("src/graphics/Printers.cpp", "#include <immintrin.h>\n#include <cstring>\n#include <thread>\n");
  EXPECT_EQ(Check().exitCode, 0);
}

TEST_F(LayeringCheck, AFolderOutsideTheOrderOrLibrariesOutOfOrderFail) {
  tree_.Write("src/tools/Helper.cpp", "\n");
  CheckRun run = Check();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.report.find("src/tools/Helper.cpp: src/tools has no place in the layer order"), std::string::npos)
      << run.report;
  std::remove(tree_.File("src/tools/Helper.cpp").c_str());

  std::string swapped = kOrderedLibraries;
  const std::string battle = "vrask_subsystem(battle DEPS vrask_net)\n";
  swapped.erase(swapped.find(battle), battle.size());
  swapped.insert(swapped.find("vrask_subsystem(ai"), battle);
  tree_.Write("src/CMakeLists.txt", swapped);
  run = Check();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.report.find("src/CMakeLists.txt: subsystems declared as"), std::string::npos) << run.report;
}

}  // namespace
