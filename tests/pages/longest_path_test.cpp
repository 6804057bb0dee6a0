// The destination page's limit on the folder: the longest path of the run must stay below
// MAX_PATH. In the simulated Windows, where a test sets the system's code page.
#include <string>

#include <gtest/gtest.h>

#include "core/setup_state.h"
#include "pages/destination_page.h"
#include "tests/support/test_machine.h"

namespace {

constexpr const char* kTable = "\x95\x5C";  // a double-byte character of 932 whose trail is "\"

// The names of a profile, and a folder of `units` characters that ends as `ending` does.
struct LimitCase {
  const char* name;
  const char* mainExe;
  const char* joinedArchive;
  std::int32_t longestFileName;  // the stamped length; 0: unknown
  unsigned codePage;
  const char* ending;       // the last character of the folder: "L", "\\" or kTable
  std::size_t units;        // the folder's length in characters
  std::size_t longestPath;  // with it; 260 and more is refused
};

// "C:\" and letters up to units characters in all, the last one `ending`.
std::string Folder(const LimitCase& c) { return "C:\\" + std::string(c.units - 4, 'L') + c.ending; }

class LongestPathTest : public ::testing::TestWithParam<LimitCase> {
 protected:
  void SetUp() override {
    const LimitCase& c = GetParam();
    machine.Machine().settings.ansiCodePage = c.codePage;
    InstallProfile = InstallProfileRecord{};
    InstallProfile.ProductName = "Morvelane";
    InstallProfile.MainExeName = c.mainExe;
    InstallProfile.JoinedArchiveName = c.joinedArchive;
    InstallProfile.LongestFileName = c.longestFileName;
  }
  void TearDown() override { InstallProfile = InstallProfileRecord{}; }

  test_support::TestMachine machine;
};

TEST_P(LongestPathTest, RefusesAFolderWhosePathsReachMaxPath) {
  const LimitCase& c = GetParam();
  const std::string problem = LongestPathProblem(Folder(c));
  if (c.longestPath < 260) {
    EXPECT_EQ(problem, "") << c.longestPath;
    return;
  }
  EXPECT_EQ(problem.rfind("The folder " + Folder(c) + " is too long: ", 0), 0u) << problem;
  EXPECT_NE(problem.find(" would have " + std::to_string(c.longestPath) +
                         " characters, more than the 259 that Windows allows."),
            std::string::npos)
      << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LongestPathTest,
    ::testing::Values(
        // MainExeName's ".Exe" form, Morvelane.Exe (13), is the longest name.
        LimitCase{"ExeFormAt259", "Morvelane", "M._QL", 0, 1252, "L", 245, 259},
        LimitCase{"ExeFormAt260", "Morvelane", "M._QL", 0, 1252, "L", 246, 260},
        // UnInstal.Exe (12): the folder of 247 characters that ended in I/O error 206.
        LimitCase{"UninstallerAt259", "M.EXE", "M._QL", 0, 1252, "L", 246, 259},
        LimitCase{"UninstallerAt260", "M.EXE", "M._QL", 0, 1252, "L", 247, 260},
        LimitCase{"JoinedArchiveAt259", "M.EXE", "A-LONG-ARCHIVE._QL", 0, 1252, "L", 240, 259},
        LimitCase{"JoinedArchiveAt260", "M.EXE", "A-LONG-ARCHIVE._QL", 0, 1252, "L", 241, 260},
        // A stamped carried name of 19 characters, longer than every name of the profile.
        LimitCase{"CarriedNameAt259", "M.EXE", "M._QL", 19, 1252, "L", 239, 259},
        LimitCase{"CarriedNameAt260", "M.EXE", "M._QL", 19, 1252, "L", 240, 260},
        // A stamped length below the profile's names: the longer profile's name counts.
        LimitCase{"ShortCarriedNameAt260", "M.EXE", "M._QL", 5, 1252, "L", 247, 260},
        // A trailing "\" puts no second one between the folder and the name.
        LimitCase{"TrailingBackslashAt259", "M.EXE", "M._QL", 0, 1252, "\\", 247, 259},
        LimitCase{"TrailingBackslashAt260", "M.EXE", "M._QL", 0, 1252, "\\", 248, 260},
        // In 932 a double-byte character is one unit, and its trail byte 0x5C no separator.
        LimitCase{"DoubleByteEndingAt259", "M.EXE", "M._QL", 0, 932, kTable, 246, 259},
        LimitCase{"DoubleByteEndingAt260", "M.EXE", "M._QL", 0, 932, kTable, 247, 260}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST(LongestPathProblem, NamesTheLongestPathAndTheLimit) {
  test_support::TestMachine machine;
  InstallProfile = InstallProfileRecord{};
  InstallProfile.ProductName = "Morvelane";
  InstallProfile.MainExeName = "Morvelane.Exe";
  InstallProfile.JoinedArchiveName = "Morvelane._QL";
  const std::string folder = "C:\\" + std::string(244, 'L');
  EXPECT_EQ(LongestPathProblem(folder),
            "The folder " + folder + " is too long: with it the longest path of Morvelane, " +
                folder +
                "\\Morvelane.Exe, would have 261 characters, more than the 259 that Windows "
                "allows.\r\n\r\nPlease choose a shorter folder.");
  InstallProfile.LongestFileName = 19;
  EXPECT_EQ(LongestPathProblem(folder),
            "The folder " + folder + " is too long: with it the longest path of Morvelane, " +
                "for a file name of 19 characters, would have 267 characters, more than the " +
                "259 that Windows allows.\r\n\r\nPlease choose a shorter folder.");
  InstallProfile = InstallProfileRecord{};
}

}  // namespace
