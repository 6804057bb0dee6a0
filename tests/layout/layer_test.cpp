// The layers of the tree, held to the layout table of README.md (layer_check.h), and the
// checker itself on small trees written for each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/layout/layer_check.h"
#include "tests/layout/layout_table.h"

namespace layout {
namespace {

namespace fs = std::filesystem;

// A layout table of four rows: a program on top of two peers on top of the ground, and the
// tests, which sit on top of them all.
const char kReadme[] = R"(# A small tree

## Layout

Each folder uses only the folders below it.

| folder | target | what it holds |
|---|---|---|
| `app/` | `app` | the program |
| `left/`, `right/` | `left`, `right` | two peers |
| `base/` | `base` | the ground |
| `tests/` | | the tests |

## House rules

| not | the | layout |
|---|---|---|
| `other/` | `x` | y |
)";

// The include comes before the folders are added, so generate_values is defined when a folder
// calls it. base/ is added before app/, so its CMake file may name app-gen before that target
// exists.
const char kRootCMake[] = R"(cmake_minimum_required(VERSION 3.25)
project(Small CXX)
list(APPEND CMAKE_MODULE_PATH "${PROJECT_SOURCE_DIR}/cmake")
include(Generator)
foreach(folder base left right app tests)
  add_subdirectory(${folder})
endforeach()
)";

// Runs the tool that app/ builds; the functions below run it as the build of the folder that
// calls them.
const char kGeneratorCMake[] = R"(if(CMAKE_CROSSCOMPILING)
  set(GENERATOR ${CMAKE_BINARY_DIR}/host-tools/app-gen)
  set(GENERATOR_DEPENDS ${GENERATOR})
else()
  set(GENERATOR $<TARGET_FILE:app-gen>)
  set(GENERATOR_DEPENDS app-gen)
endif()

function(generate_values target)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${generated}
                     COMMAND ${GENERATOR} ${generated}
                     DEPENDS ${GENERATOR_DEPENDS}
                     VERBATIM)
  add_library(${target} OBJECT ${generated})
endfunction()
)";

// A tree in a fresh temporary folder that keeps the table: each test breaks it in one place.
class LayerCheckTest : public ::testing::Test {
 protected:
  // Writes a tree that must yield no finding, with cases the checker has to pass over: <vector> is
  // no quoted include, missing.h resolves to no file, left.h is found through the including file's
  // own folder, and docs/ holds no source and so needs no row. A file added here shifts the counts
  // that AcceptsATreeWhoseUsesAllPointDown expects.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names keep tests that run at the same time out of each other's folders.
    root = fs::path(::testing::TempDir()) /
           (std::string("layer_") + test->test_suite_name() + "_" + test->name());
    // A run that ended before TearDown may have left files here, and a stray source would change
    // counts and findings.
    fs::remove_all(root);
    Write("README.md", kReadme);
    Write("CMakeLists.txt", kRootCMake);
    Write("cmake/Generator.cmake", kGeneratorCMake);
    Write("app/CMakeLists.txt",
          "add_library(app STATIC app.cpp)\n"
          "target_link_libraries(app PUBLIC left right base)\n"
          "add_executable(app-gen generator.cpp)\n");
    Write("app/app.h", "#pragma once\n");
    Write("app/app.cpp", "#include \"app/app.h\"\n#include \"left/left.h\"\n#include <vector>\n");
    Write("app/generator.cpp", "int main() { return 0; }\n");
    for (const char* peer : {"left", "right"}) {
      std::string name = peer;
      Write(name + "/CMakeLists.txt", "add_library(" + name + " STATIC " + name +
                                          ".cpp)\ntarget_link_libraries(" + name +
                                          " PUBLIC base)\n");
      Write(name + "/" + name + ".h", "#pragma once\n#include \"base/base.h\"\n");
      Write(name + "/" + name + ".cpp", "#include \"" + name + ".h\"\n#include \"missing.h\"\n");
    }
    Write("base/CMakeLists.txt", "add_library(base STATIC base.cpp)\n");
    Write("base/base.h", "#pragma once\n");
    Write("base/base.cpp", "#include \"base/base.h\"\n");
    Write("tests/CMakeLists.txt",
          "add_executable(app_test app_test.cpp)\n"
          "target_link_libraries(app_test PRIVATE app)\n");
    Write("tests/app_test.cpp", "#include \"app/app.h\"\n#include \"base/base.h\"\n");
    Write("docs/notes.txt", "not a source\n");
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Creates the parent folders, since ofstream does not, and replaces a file that is already
  // there. The temporary stream closes at the end of its statement, so the text is written out
  // before Check reads it.
  void Write(const std::string& relative, const std::string& text) const {
    fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Reads README.md afresh on each call, so a test may rewrite the table or check the same tree
  // again after a change.
  LayerReport Check(const fs::path& build = {}) const {
    return CheckLayers(ReadLayoutTable(root / "README.md"), root, build);
  }

  static bool Has(const LayerReport& report, const std::string& description) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [&](const Finding& finding) { return finding.Describe() == description; });
  }

  static std::string Describe(const LayerReport& report) {
    std::string text;
    for (const Finding& finding : report.findings) text += finding.Describe() + "\n";
    return text;
  }

  fs::path root;
};

TEST(LayoutTable, ReadsTheRowsInOrderWithTheirFolders) {
  LayoutTable table = ParseLayoutTable(kReadme);
  // kReadme holds a second table under "## House rules"; parsing must stop before it, or other/
  // would become a listed folder.
  ASSERT_EQ(table.Rows().size(), 4u);
  EXPECT_EQ(table.Rows()[0].folders, std::vector<std::string>{"app/"});
  EXPECT_EQ(table.Rows()[1].folders, (std::vector<std::string>{"left/", "right/"}));
  EXPECT_EQ(table.Rows()[2].number, 3);
  EXPECT_FALSE(table.Rows()[2].onTop);
  EXPECT_TRUE(table.Rows()[3].onTop);  // no target
  EXPECT_EQ(table.FolderOf("left/sub/deep.cpp"), "left/");
  EXPECT_EQ(table.FolderOf("other/x.cpp"), "");  // a table of another section
  EXPECT_EQ(DescribeRow(table.Rows()[1]), "row 2 (left/, right/)");
}

TEST(LayoutTable, RefusesAReadmeWithoutOne) {
  // The first text has the heading but no table, the second a table but no heading; both leave the
  // parser without rows, which makes it throw.
  EXPECT_THROW(ParseLayoutTable("# Title\n\n## Layout\n\nNo table here.\n"), std::runtime_error);
  EXPECT_THROW(ParseLayoutTable("| folder | target |\n|---|---|\n| `a/` | `a` |\n"),
               std::runtime_error);
}

TEST_F(LayerCheckTest, AcceptsATreeWhoseUsesAllPointDown) {
  LayerReport report = Check();
  EXPECT_TRUE(report.findings.empty()) << Describe(report);
  // Three sources in app/, two each in left/, right/ and base/, one in tests/. The CMake files are
  // the root's, one in each of those five folders, and cmake/Generator.cmake.
  EXPECT_EQ(report.sources, 10);
  EXPECT_EQ(report.cmakeFiles, 7);
}

TEST_F(LayerCheckTest, ReportsAnIncludeUpTheTableWithBothFoldersAndRows) {
  Write("base/base.cpp", "#include \"base/base.h\"\n\n#include \"app/app.h\"\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  const Finding& finding = report.findings[0];
  EXPECT_EQ(finding.kind, FindingKind::kUpward);
  EXPECT_EQ(finding.file, "base/base.cpp");
  EXPECT_EQ(finding.line, 3);
  EXPECT_EQ(finding.folder, "base/");
  EXPECT_EQ(finding.usedFolder, "app/");
  EXPECT_EQ(finding.Describe(),
            "base/base.cpp:3: base/ includes app/app.h of app/: row 3 (base/) uses row 1 (app/), "
            "a higher row");
}

TEST_F(LayerCheckTest, ReportsAPeerOfTheSameRow) {
  Write("left/left.cpp", "#include \"left.h\"\n#include \"right/right.h\"\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].kind, FindingKind::kPeer);
  EXPECT_EQ(report.findings[0].Describe(),
            "left/left.cpp:2: left/ includes right/right.h of right/: both in row 2 (left/, "
            "right/), whose folders are peers");
}

TEST_F(LayerCheckTest, FollowsTheTableWhenItChanges) {
  std::string swapped = kReadme;
  std::string baseRow = "| `base/` | `base` | the ground |\n";
  // baseRow must match its line in kReadme exactly: without a match find returns npos and erase
  // throws std::out_of_range.
  swapped.erase(swapped.find(baseRow), baseRow.size());
  swapped.insert(swapped.find("| `app/`"), baseRow);  // base/ now on top of app/
  Write("README.md", swapped);
  LayerReport report = Check();
  // With base/ in row 1, app/ in row 2 and the peers in row 3, the links and includes of base/ in
  // both peers break too, so the test looks for two findings by their text instead of expecting a
  // count.
  EXPECT_TRUE(Has(report,
                  "app/CMakeLists.txt:2: app/ links base of base/: row 2 (app/) uses "
                  "row 1 (base/), a higher row"))
      << Describe(report);
  EXPECT_TRUE(Has(report,
                  "left/left.h:2: left/ includes base/base.h of base/: row 3 (left/, "
                  "right/) uses row 1 (base/), a higher row"))
      << Describe(report);
}

TEST_F(LayerCheckTest, ReadsTheIncludesOfGeneratedSources) {
  // The cache file marks build/ as a build folder. It alone keeps values.cpp out of the last
  // Check(), which is given no build folder and would otherwise report build/base/ as unlisted.
  Write("build/CMakeCache.txt", "");
  Write("build/base/values.cpp",
        "// generated\n#include \"base/base.h\"\n#include \"app/app.h\"\n");
  // Lies under CMakeFiles, a name the walk of the build folder skips, so generatedSources stays 1
  // and no second finding appears.
  Write("build/base/CMakeFiles/x.dir/compiler_id.cpp", "#include \"app/app.h\"\n");
  LayerReport report = Check(root / "build");
  EXPECT_EQ(report.generatedSources, 1);
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].file, "build/base/values.cpp");
  EXPECT_EQ(report.findings[0].line, 3);
  EXPECT_EQ(report.findings[0].folder, "base/");
  EXPECT_EQ(report.findings[0].usedFolder, "app/");
  // Without the build folder, a build folder in the tree is not part of the sources.
  EXPECT_TRUE(Check().findings.empty());
}

TEST_F(LayerCheckTest, ReportsALinkOfATargetDefinedInAHigherFolder) {
  Write("base/CMakeLists.txt",
        "add_library(base STATIC base.cpp)\n"
        "if(SOME_OPTION)\n"
        "  target_link_libraries(base PRIVATE right)\n"
        "endif()\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].kind, FindingKind::kUpward);
  EXPECT_EQ(report.findings[0].file, "base/CMakeLists.txt");
  EXPECT_EQ(report.findings[0].line, 3);
  EXPECT_EQ(report.findings[0].what, "links right");
  EXPECT_EQ(report.findings[0].usedFolder, "right/");
}

TEST_F(LayerCheckTest, ReportsAToolThatAFunctionRunsForTheFolderThatCallsIt) {
  Write("base/CMakeLists.txt",
        "add_library(base STATIC base.cpp)\n"
        "generate_values(base_values)\n");
  LayerReport report = Check();
  // generate_values runs app-gen and also names it in DEPENDS. Both uses share place, folders and
  // kind, so Add keeps only the one recorded first, here the run.
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  const Finding& finding = report.findings[0];
  EXPECT_EQ(finding.kind, FindingKind::kUpward);
  EXPECT_EQ(finding.file, "base/CMakeLists.txt");
  EXPECT_EQ(finding.line, 2);
  EXPECT_EQ(finding.folder, "base/");
  EXPECT_EQ(finding.usedFolder, "app/");
  EXPECT_EQ(finding.what, "runs app-gen (through generate_values at cmake/Generator.cmake:11)");
}

TEST_F(LayerCheckTest, ReportsADependencyAndTheObjectsOfAHigherTarget) {
  // right/ is in row 2, so taking objects from app/ in row 1 points up, while left/ shares its row
  // and is a peer.
  Write("right/CMakeLists.txt",
        "add_library(right STATIC right.cpp $<TARGET_OBJECTS:app>)\n"
        "add_dependencies(right left)\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 2u) << Describe(report);
  EXPECT_EQ(report.findings[0].what, "takes the objects of app");
  EXPECT_EQ(report.findings[0].kind, FindingKind::kUpward);
  EXPECT_EQ(report.findings[1].what, "depends on left");
  EXPECT_EQ(report.findings[1].kind, FindingKind::kPeer);
}

TEST_F(LayerCheckTest, ReportsASourceOfAHigherFolderCompiledIntoALowerTarget) {
  Write("base/CMakeLists.txt",
        "set(extra ${PROJECT_SOURCE_DIR}/app/app.cpp)\n"
        "add_library(base STATIC base.cpp ${extra})\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].what, "compiles app/app.cpp");
  EXPECT_EQ(report.findings[0].line, 2);
}

TEST_F(LayerCheckTest, ReportsAFolderThatHoldsSourcesButIsNotInTheTable) {
  // The include of app/app.h adds nothing: extra/ has no row to be held to, so Rate returns early
  // and only the folder is reported.
  Write("extra/tool.cpp", "#include \"app/app.h\"\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].kind, FindingKind::kUnlistedFolder);
  EXPECT_EQ(report.findings[0].Describe(),
            "folder extra/ holds sources (extra/tool.cpp) but is not in the layout table");
}

TEST_F(LayerCheckTest, ReportsAnIncludeOfAFolderNotInTheTable) {
  Write("extra/tool.h", "#pragma once\n");
  Write("base/base.cpp", "#include \"extra/tool.h\"\n");
  LayerReport report = Check();
  // The include is rated while the sources are read and the folder in the last step, which fixes
  // the order expected below.
  ASSERT_EQ(report.findings.size(), 2u) << Describe(report);
  EXPECT_EQ(report.findings[0].kind, FindingKind::kUnlistedUse);
  EXPECT_EQ(report.findings[0].usedFolder, "extra/");
  EXPECT_EQ(report.findings[1].kind, FindingKind::kUnlistedFolder);
}

// The generator's sources in a folder of their own, gen/, whose target a file of cmake/
// defines.
TEST_F(LayerCheckTest, ReportsAFolderWhoseTargetIsDefinedOutsideIt) {
  std::string readme = kReadme;
  readme.insert(readme.find("| `app/`"), "| `gen/` | `app-gen` | the generator |\n");
  Write("README.md", readme);
  // rename does not create the folder it moves a file into.
  fs::create_directories(root / "gen");
  fs::rename(root / "app/generator.cpp", root / "gen/generator.cpp");
  Write("app/CMakeLists.txt",
        "add_library(app STATIC app.cpp)\n"
        "target_link_libraries(app PUBLIC left right base)\n");
  Write("cmake/Generator.cmake",
        std::string(kGeneratorCMake) +
            "add_executable(app-gen ${PROJECT_SOURCE_DIR}/gen/generator.cpp"
            " ${PROJECT_SOURCE_DIR}/base/base.cpp)\n");
  Write("base/CMakeLists.txt", "add_library(base STATIC base.cpp)\ngenerate_values(base_values)\n");
  LayerReport report = Check();
  // Findings come in the order of the checks: targets, uses, folders. app-gen counts as part of
  // gen/, so compiling base/base.cpp points down from row 1 to row 4 and is not reported.
  ASSERT_EQ(report.findings.size(), 3u) << Describe(report);
  EXPECT_EQ(report.findings[0].Describe(),
            "cmake/Generator.cmake:17: target app-gen compiles gen/generator.cpp of gen/, but is "
            "defined in cmake/, outside the layout table's folders");
  EXPECT_EQ(report.findings[1].kind, FindingKind::kUpward);
  EXPECT_EQ(report.findings[1].file, "base/CMakeLists.txt");
  EXPECT_EQ(report.findings[1].usedFolder, "gen/");  // the folder of its sources
  EXPECT_EQ(report.findings[2].Describe(),
            "folder gen/ (row 1 (gen/)) holds sources (gen/generator.cpp) but no CMake file in it "
            "defines a target");
}

TEST_F(LayerCheckTest, LetsTheTestsUseEveryFolderButNoLayerUseThem) {
  Write("tests/app_test.cpp", "#include \"app/app.h\"\n#include \"right/right.h\"\n");
  EXPECT_TRUE(Check().findings.empty());
  Write("tests/support.h", "#pragma once\n");
  // By number alone this include would point down, from row 2 to row 4. Rate looks at onTop before
  // it compares numbers, which makes the use kUpward.
  Write("right/right.cpp", "#include \"right.h\"\n#include \"tests/support.h\"\n");
  LayerReport report = Check();
  ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(report.findings[0].kind, FindingKind::kUpward);
  EXPECT_EQ(report.findings[0].usedRow, "row 4 (tests/)");
}

// The real tree against its README.md, with the sources this build generated.
TEST(LayerTable, RealTreeKeepsTheLayers) {
  LayerReport report = CheckLayers(ReadLayoutTable(fs::path(SETUP_SOURCE_DIR) / "README.md"),
                                   SETUP_SOURCE_DIR, SETUP_BUILD_DIR);
  // A walk that reads nothing has no findings and would pass, so each kind of input must have been
  // read before an empty result means anything.
  ASSERT_GT(report.sources, 0);
  ASSERT_GT(report.cmakeFiles, 0);
  ASSERT_GT(report.generatedSources, 0)
      << "no generated sources in " << SETUP_BUILD_DIR << ": build the tree before its tests";
  std::string all;
  for (const Finding& finding : report.findings) all += "  " + finding.Describe() + "\n";
  EXPECT_TRUE(report.findings.empty())
      << report.findings.size() << " uses break the layout table of README.md:\n"
      << all;
}

}  // namespace
}  // namespace layout
