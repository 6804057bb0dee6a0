// The destination page in whole runs: what it proposes from the registry, and which typed
// destinations it accepts, creates or refuses.
#include <fstream>

#include "pages/destination_page.h"
#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

// Drives whole setup runs from scenarios and checks what the destination page proposes and
// accepts. The proposal tests fill the registry before Run and cancel on that page, so only the
// proposed directory matters. The typed tests run to the end and follow the accepted text into
// SetupState, the registered uninstall command, the installed files and the shell link. The last
// test calls IsDestinationText directly, without a run.
constexpr const char* kRememberedKey = "HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane";
constexpr const char* kVersionKey =
    "HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\CurrentVersion";

// The registry values a run starts with, and the destination proposed.
struct ProposalCase {
  const char* name;
  const char* regDir;           // nullptr: absent
  const char* programFilesDir;  // nullptr: absent
  const char* proposed;         // DefaultInstallDir after the page started
};

class ProposalTest : public SetupRunTest, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ProposalTest, ProposesTheRememberedOrTheProgramFilesDirectory) {
  const ProposalCase& c = GetParam();
  // Cleared first, so that a row with nullptr really runs without the value, whatever the key held
  // before.
  machine.registry.DeleteKey(kVersionKey);
  // Tests the pointer and not the text: "" is stored as an empty value, a different case from an
  // absent one.
  if (c.regDir) machine.registry.SetString(kRememberedKey, "RegDir", c.regDir);
  if (c.programFilesDir)
    machine.registry.SetString(kVersionKey, "ProgramFilesDir", c.programFilesDir);
  Run("cancel-destination.scn");
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(InstallProfile.DefaultInstallDir, c.proposed);
  // The edit control shows it in upper case (ES_UPPERCASE).
  std::string shown = c.proposed;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(transcript.find("104=\"" + shown + "\""), std::string::npos) << transcript;
  // The first key of every access exists afterwards.
  EXPECT_TRUE(machine.registry.KeyExists("HKEY_CURRENT_USER\\Software\\Quillatern"));
}

// An empty RegDir falls back just as an absent one does. A remembered directory is taken as it
// stands, while the product's name is appended to a Program Files directory, with a single
// backslash even if the value already ends in one.
INSTANTIATE_TEST_SUITE_P(
    Registry, ProposalTest,
    ::testing::Values(
        ProposalCase{"RegDirSet", "D:\\Remembered\\Place", "C:\\Program Files",
                     "D:\\Remembered\\Place"},
        ProposalCase{"RegDirEmpty", "", "C:\\Program Files", "C:\\Program Files\\Morvelane"},
        ProposalCase{"RegDirAbsent", nullptr, "D:\\Apps", "D:\\Apps\\Morvelane"},
        ProposalCase{"ProgramFilesWithBackslash", nullptr, "D:\\Apps\\", "D:\\Apps\\Morvelane"},
        ProposalCase{"NothingInTheRegistry", nullptr, nullptr, "C:\\Program Files\\Morvelane"}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

TEST_F(SetupRunTest, RefusedMachineKeyGivesTheBuiltInProgramFilesDirectory) {
  machine.registry.SetString(kVersionKey, "ProgramFilesDir", "D:\\Apps");
  // The value exists, but access is refused at a key above it, so D:\Apps must not be proposed;
  // the refusal has to act like a missing value and not stop the run.
  machine.registry.RestrictAccess("HKEY_LOCAL_MACHINE\\software\\microsoft\\windows");
  Run("cancel-destination.scn");
  EXPECT_EQ(InstallProfile.DefaultInstallDir, "C:\\Program Files\\Morvelane");
}

// A typed destination and where the product then lies.
struct TypedCase {
  const char* name;
  const char* scenario;
  const char* installDir;       // SetupState.InstallDir, as typed (upper-cased by the control)
  const char* uninstallString;  // the registered value
  const char* productDir;       // where the main program lies
};

class TypedDestinationTest : public SetupRunTest,
                             public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedDestinationTest, InstallsWhereTheUserSaid) {
  const TypedCase& c = GetParam();
  // Must exist before Run for the row that types a file's name; the other rows do not use it. The
  // temporary stream closes at the end of the statement, so the file is complete by then.
  std::ofstream(Host("C:\\MORVFILE")) << "a file, not a directory";
  Run(c.scenario);
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_EQ(SetupState.InstallDir, c.installDir);
  // The registered command is in quotes, since the path may hold spaces, as C:\PROGRAM FILES does.
  // The separator is added only where needed: "C:" gains a backslash and "C:\PROGRAM FILES\" does
  // not get a second one.
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), c.uninstallString);
  ExpectProductInstalled(c.productDir);
  // Must be an ASSERT, as the next line reads the first link.
  ASSERT_EQ(machine.shell.links.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].workingDirectory, c.installDir);
}

// In the two rows with a refusal, the scenario's first text is turned down and the expected values
// belong to the second. A missing last level is created, as for C:\NEWDIR; two missing levels are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedDestinationTest,
    ::testing::Values(
        TypedCase{"OneLevelDownIsCreated", "dest-one-level.scn", "C:\\NEWDIR",
                  "\"C:\\NEWDIR\\UnInstal.Exe\"", "C:\\NEWDIR"},
        TypedCase{"BareDrive", "dest-bare-drive.scn", "C:", "\"C:\\UnInstal.Exe\"", "C:"},
        TypedCase{"LowerCaseTypedBecomesUpperCase", "dest-lower-case.scn", "C:\\TOOLS",
                  "\"C:\\TOOLS\\UnInstal.Exe\"", "C:\\TOOLS"},
        TypedCase{"TrailingBackslashKept", "dest-trailing-backslash.scn", "C:\\PROGRAM FILES\\",
                  "\"C:\\PROGRAM FILES\\UnInstal.Exe\"", "C:\\PROGRAM FILES"},
        TypedCase{"TwoLevelsDownRefusedThenOneLevel", "dest-two-levels.scn", "C:\\NEW",
                  "\"C:\\NEW\\UnInstal.Exe\"", "C:\\NEW"},
        TypedCase{"AFileRefusedThenADirectory", "dest-file.scn", "C:\\MORVDIR",
                  "\"C:\\MORVDIR\\UnInstal.Exe\"", "C:\\MORVDIR"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST_F(SetupRunTest, RefusedDestinationsLeaveNothingBehind) {
  Run("dest-two-levels.scn");
  ASSERT_EQ(exitCode, 0) << errors;
  // C:\NEW is the destination accepted afterwards and so exists; only the level below it can show
  // that the refused text created something.
  EXPECT_FALSE(Exists("C:\\NEW\\SUB"));
  // The first and the last mention are at the same place, so the page was not opened again after
  // the refusal.
  EXPECT_EQ(transcript.find("page \"Destination Directory\""),
            transcript.rfind("page \"Destination Directory\""));  // one page throughout
}

TEST(DestinationText, NeedsAnUpperCaseDriveLetterAndAColon) {
  // Only the first two characters decide: "Z:X" passes without a backslash. Whether the directory
  // can be used is not judged here.
  for (const char* valid : {"C:", "C:\\", "Z:X", "C:\\Program Files"})
    EXPECT_TRUE(IsDestinationText(valid)) << valid;
  // Lower case is refused here although users may type it, because the edit control has already
  // made the text upper case. A leading space is not skipped.
  for (const char* invalid : {"", "C", "c:\\x", " C:\\X", "1:\\X", "C\\X", "CC"})
    EXPECT_FALSE(IsDestinationText(invalid)) << invalid;
}

}  // namespace
}  // namespace setup_run
