// Destinations too long for the product's paths in whole runs: the page refuses them with a
// box before it creates a folder, and stays; one a character shorter installs. The edit
// control takes no more typed text than it shows, so the long folder comes as the remembered
// destination (RegDir), which the page proposes whole.
#include <optional>
#include <string>

#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

constexpr const char* kShortFolder = "C:\\SHORT";
constexpr const char* kRememberedKey = "HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane";

// How the run gets its profile, and the typed folder's length.
struct LongCase {
  const char* name;
  // The profile's LongestFileName; nullopt: the profile that setup-pack stamped into the
  // sample (its longest carried name, MORVELANE.HLP, has 13 characters).
  std::optional<std::int32_t> longestFileName;
  std::size_t folderLength;  // "C:\" and letters, a trailing "\" included
  bool trailingBackslash;
  std::size_t longestPath;  // with the folder; 260 and more is refused
};

std::string FolderOf(const LongCase& c) {
  const std::size_t letters = c.folderLength - 3 - (c.trailingBackslash ? 1 : 0);
  return "C:\\" + std::string(letters, 'L') + (c.trailingBackslash ? "\\" : "");
}

// Accepts the proposed folder, then, when it is refused, types the short one; installs into
// what is accepted.
std::string ScenarioFor(bool refused) {
  std::string text = "on \"Destination Directory\"\nclick 1\n";
  if (refused)
    text += "box \"The folder \" ok\nset 104 \"" + std::string(kShortFolder) + "\"\nclick 1\n";
  return text +
         "on \"Program Group\"\nclick 1\n"
         "box \"Morvelane has been successfully installed.\" no\n";
}

class LongDestinationTest : public SetupRunTest, public ::testing::WithParamInterface<LongCase> {
 protected:
  void RunCase(const LongCase& c, const std::string& scenario) {
    if (!c.longestFileName) return Run(scenario);
    InstallProfileRecord profile = ProfileStartValues();
    profile.LongestFileName = *c.longestFileName;
    RunWithProfile(scenario, profile);
  }
};

TEST_P(LongDestinationTest, RefusesAFolderWhosePathsReachMaxPathBeforeCreatingIt) {
  const LongCase& c = GetParam();
  const std::string folder = FolderOf(c);
  const bool refused = c.longestPath >= 260;
  machine.registry.SetString(kRememberedKey, "RegDir", folder);
  RunCase(c, ScenarioFor(refused));
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  const std::string box = " would have " + std::to_string(c.longestPath) +
                          " characters, more than the 259 that Windows allows.";
  if (!refused) {
    EXPECT_EQ(transcript.find("The folder "), std::string::npos) << transcript;
    EXPECT_EQ(SetupState.InstallDir, folder);
    ExpectProductInstalled(c.trailingBackslash ? folder.substr(0, folder.size() - 1) : folder);
    return;
  }
  EXPECT_NE(transcript.find("box \"Morvelane\" \"The folder " + folder + " is too long: "),
            std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find(box), std::string::npos) << transcript;
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(SetupState.InstallDir, kShortFolder);
  ExpectProductInstalled(kShortFolder);
  EXPECT_EQ(transcript.find("page \"Destination Directory\""),
            transcript.rfind("page \"Destination Directory\""));  // one page throughout
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LongDestinationTest,
    ::testing::Values(
        // The stamped length, 13, and the profile's names Morvelane.Exe and Morvelane._QL.
        LongCase{"StampedAt259", std::nullopt, 245, false, 259},
        LongCase{"StampedAt260", std::nullopt, 246, false, 260},
        LongCase{"StampedTrailingBackslashAt259", std::nullopt, 246, true, 259},
        LongCase{"StampedTrailingBackslashAt260", std::nullopt, 247, true, 260},
        // Without the key the profile's own names count: Morvelane.Exe, 13 characters.
        LongCase{"UnknownAt259", 0, 245, false, 259}, LongCase{"UnknownAt260", 0, 246, false, 260},
        // A carried name of 19 characters, which only the key tells.
        LongCase{"CarriedNameAt259", 19, 239, false, 259},
        LongCase{"CarriedNameAt260", 19, 240, false, 260},
        LongCase{"CarriedNameRefusesWhatTheProfilesNamesAllow", 19, 245, false, 265}),
    [](const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; });

}  // namespace
}  // namespace setup_run
