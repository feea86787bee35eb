// The private-name check (scripts/check-private-names) on small planted trees: a configured
// build folder whose batches include sources of src/. It fails on two private functions of one
// name in two sources of one target, whether the sources share a batch or not, and names each
// file and line; it passes names that cannot meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseScript.h"
#include "support/TestSupport.h"

namespace {

class PrivateNamesCheck : public ::testing::Test {
 protected:
  void SetUp() override { tree_.Write("build/CMakeCache.txt", "# a configured build\n"); }
  // A batch of the target, as the build writes it: its sources by their paths from its folder.
  void Batch(const std::string& target, int number, const std::vector<std::string>& sources) {
    std::string text = "// batch " + std::to_string(number) + " of " + target + "\n";
    for (const std::string& source : sources) text += "#include \"../../../../" + source + "\"\n";
    tree_.Write("build/src/batches/" + target + "/batch_" + std::to_string(number) + ".cpp", text);
  }
  house_script::Run Check() {
    return house_script::RunScript("check-private-names", tree_.File("build"), tree_.File("report.txt"));
  }
  testing_support::TempDir tree_;
};

// The pair a batch compiles quietly as two overloads: a call of Width(3) in B.cpp would reach
// A.cpp's Width(int).
constexpr const char* kWidthOfInts = "#include \"a/A.h\"\nnamespace {\nint Width(int x) { return x; }\n}\n";
constexpr const char* kWidthOfDoubles =
    "#include <cmath>\n\nnamespace {\n\n// Width(int) is A's.\nint Width(double x) {\n  return 2;\n}\n}  // "
    "namespace\n";

TEST_F(PrivateNamesCheck, FailsOnAPairInOneBatchAndNamesTheirFilesAndLines) {
  tree_.Write("src/a/A.cpp", kWidthOfInts);
  tree_.Write("src/a/B.cpp", kWidthOfDoubles);
  Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/B.cpp"});
  const house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("  vrask_a: Width: src/a/A.cpp:3, src/a/B.cpp:6\n"), std::string::npos) << run.report;
}

// Which batch a source lands in shifts with every source added to the target.
TEST_F(PrivateNamesCheck, FailsOnAPairInTwoBatchesOfOneTarget) {
  tree_.Write("src/a/A.cpp", kWidthOfInts);
  tree_.Write("src/a/B.cpp", kWidthOfDoubles);
  tree_.Write("src/a/C.cpp", "\n");
  Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/C.cpp"});
  Batch("vrask_a", 1, {"src/a/B.cpp"});
  const house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("  vrask_a: Width: src/a/A.cpp:3, src/a/B.cpp:6\n"), std::string::npos) << run.report;
}

// A `static` function at namespace scope is as private as one in an anonymous namespace, and
// a template declared before its definition counts once, at its declaration.
TEST_F(PrivateNamesCheck, FailsOnStaticFunctionsAndOnTemplates) {
  tree_.Write("src/a/A.cpp", "namespace forge {\nstatic int Width(int x) { return x; }\n}\n");
  tree_.Write("src/a/B.cpp",
              "namespace forge {\nnamespace {\ntemplate <typename T = int>\nT Width(T x, T y);\n"
              "int Use() { return Width(1, 2); }\ntemplate <typename T>\nT Width(T x, T y) {\n  return x + y;\n}\n"
              "}  // namespace\n}  // namespace forge\n");
  Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/B.cpp"});
  const house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("  vrask_a: forge::Width: src/a/A.cpp:2, src/a/B.cpp:4\n"), std::string::npos)
      << run.report;
}

// The scan keeps its place past an operator's definition and a parameter of a `struct` type,
// whose `=` and key word start no value and no class.
TEST_F(PrivateNamesCheck, FindsAHelperAfterAnOperatorAndAStructParameter) {
  tree_.Write("src/a/A.cpp",
              "namespace {\nbool operator==(const Box& a, const Box& b) { return a.w == b.w; }\n"
              "bool Describe(const struct stat& st) { return st.st_size > 0; }\nint Width(int x) { return x; }\n}\n");
  tree_.Write("src/a/B.cpp", kWidthOfDoubles);
  Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/B.cpp"});
  const house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("  vrask_a: Width: src/a/A.cpp:4, src/a/B.cpp:6\n"), std::string::npos) << run.report;
}

// A helper in a named namespace hides one of the same name around it (the global one too) for
// the code inside; a file-wide `using namespace` brings a namespace's helpers where another's
// are: in a batch a call then reaches the other file's helper. Both pairs fail.
TEST_F(PrivateNamesCheck, FailsOnAHelperHidingAnotherAndOnOnesAUsingNamespaceBringsTogether) {
  const struct {
    const char* name;
    const char* a;
    const char* b;
    const char* fault;
  } cases[] = {
      {"a named namespace hides the global one", "namespace {\nint Width(int x) { return 15; }\n}  // namespace\n",
       "namespace forge {\nnamespace {\nint Width(double x) { return 2; }\n}  // namespace\n"
       "int Use() { return Width(1); }\n}  // namespace forge\n",
       "  vrask_a: forge::Width hides Width: src/a/B.cpp:3, src/a/A.cpp:2\n"},
      {"an inner namespace hides its outer one",
       "namespace forge {\nnamespace {\nint Width(int x) { return 15; }\n}  // namespace\n}  // namespace forge\n",
       "namespace forge::icon {\nstatic int Width(double x) { return 2; }\n}  // namespace forge::icon\n",
       "  vrask_a: forge::icon::Width hides forge::Width: src/a/B.cpp:2, src/a/A.cpp:3\n"},
      {"using namespace brings two side by side together",
       "namespace one {\nnamespace {\nint Width(int x) { return 15; }\n}  // namespace\n}  // namespace one\n"
       "using namespace one;\n",
       "namespace two {\nnamespace {\nint Width(long x) { return 2; }\n}  // namespace\n}  // namespace two\n"
       "using namespace two;\nint Use() { return Width(1); }\n",
       "  vrask_a: one::Width meets two::Width where `using namespace` (src/a/B.cpp:6) brings it: src/a/A.cpp:3, "
       "src/a/B.cpp:3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.Write("src/a/A.cpp", c.a);
    tree_.Write("src/a/B.cpp", c.b);
    Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/B.cpp"});
    const house_script::Run run = Check();
    EXPECT_EQ(run.exitCode, 1) << run.report;
    EXPECT_NE(run.report.find(c.fault), std::string::npos) << run.report;
  }
}

// Names that never meet as overloads: in two targets, in two named namespaces, a class's
// members, names in comments and strings, the test framework's macros, public functions.
TEST_F(PrivateNamesCheck, PassesNamesThatCannotMeet) {
  tree_.Write("src/a/A.cpp",
              "namespace one {\nnamespace {\nint Width(int x) { return x; }\n}  // namespace\n}  // namespace one\n"
              "namespace {\nstruct Box {\n  static int Height(int x);\n};\nint Depth(int x) { return x; }\n"
              "TEST(Boxes, Measure) {}\n}  // namespace\nint Length(int x) { return x; }\n");
  tree_.Write("src/a/B.cpp",
              "namespace two {\nnamespace {\nint Width(double x) { return 1; }\n}  // namespace\n}  // namespace two\n"
              "int Box::Height(int x) { return x; }\nnamespace {\n// int Depth(double);\n"
              "const char* kText = \"int Depth(double x) {\";\nTEST(Boxes, Measure) {}\nint Height(double x) {\n"
              "  return 2 * x;\n}\n}  // namespace\nint Length(double x) { return 1; }\n");
  tree_.Write("src/b/C.cpp", "namespace {\nint Depth(double x) { return 1; }\n}  // namespace\n");
  Batch("vrask_a", 0, {"src/a/A.cpp", "src/a/B.cpp"});
  Batch("vrask_b", 0, {"src/b/C.cpp"});
  const house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 0) << run.report;
  EXPECT_EQ(run.report, "");
}

// A build that compiles every source on its own has no batches: no two sources meet, and the
// check says so; a folder that is no configured build is a mistake.
TEST_F(PrivateNamesCheck, SaysSoWhereNoSourcesMeetAndRefusesAFolderThatIsNoBuild) {
  tree_.Write("src/a/A.cpp", kWidthOfInts);
  house_script::Run run = Check();
  EXPECT_EQ(run.exitCode, 0) << run.report;
  EXPECT_NE(run.report.find("compiles every source on its own"), std::string::npos) << run.report;
  run = house_script::RunScript("check-private-names", tree_.File("src"), tree_.File("report.txt"));
  EXPECT_EQ(run.exitCode, 1) << run.report;
  EXPECT_NE(run.report.find("is no configured build folder"), std::string::npos) << run.report;
}

}  // namespace
