// The destination page in whole runs: what it proposes from the registry, and which typed
// destinations it accepts, creates or refuses.
#include <filesystem>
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

// A run that types `destination` on the destination page and `group` (unless empty) on the
// group page, then accepts both and declines to start the product.
std::string TypingScenario(const std::string& destination, const std::string& group) {
  std::string scenario = "on \"Destination Directory\"\nset 104 \"" + destination + "\"\nclick 1\n";
  scenario += "on \"Program Group\"\n";
  if (!group.empty()) scenario += "set 102 \"" + group + "\"\n";
  return scenario + "click 1\nbox \"Morvelane has been successfully installed.\" no\n";
}

// Destinations of code page 932 whose last byte, or a byte inside, is the second byte 0x5C of
// 表 (0x95 0x5C), ソ (0x83 0x5C), 十 (0x8F 0x5C), 能 (0x94 0x5C) or 予 (0x97 0x5C): the
// product goes into that folder, never beside it with the folder's name before its own.
struct DoubleByteCase {
  const char* name;
  const char* typed;
  const char* productDir;  // InstallDir too, unless it ends in a separator
};

class DoubleByteDestinationTest : public SetupRunTest,
                                  public ::testing::WithParamInterface<DoubleByteCase> {};

TEST_P(DoubleByteDestinationTest, InstallsIntoTheFolderOfThatName) {
  const DoubleByteCase& c = GetParam();
  machine.settings.ansiCodePage = 932;
  const std::string dir = c.productDir;
  Run(TypingScenario(Typed(c.typed), Typed("\x95\x5C")));
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_EQ(SetupState.InstallDir, c.typed);
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");
  ExpectProductInstalled(dir);
  EXPECT_FALSE(Exists(dir + "UnInstal.Exe"));  // not beside the folder, under a joined name
  ASSERT_EQ(machine.shell.links.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].path, dir + "\\Morvelane.Exe");
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].savedTo[0], std::string(kProgramsFolder) + "\\\x95\x5C.LNK");
}

INSTANTIATE_TEST_SUITE_P(
    CodePage932, DoubleByteDestinationTest,
    ::testing::Values(
        DoubleByteCase{"Hyou", "C:\\\x95\x5C", "C:\\\x95\x5C"},
        DoubleByteCase{"So", "C:\\\x83\x5C", "C:\\\x83\x5C"},
        DoubleByteCase{"Juu", "C:\\\x8F\x5C", "C:\\\x8F\x5C"},
        DoubleByteCase{"Nou", "C:\\\x94\x5C", "C:\\\x94\x5C"},
        DoubleByteCase{"Yo", "C:\\\x97\x5C", "C:\\\x97\x5C"},
        DoubleByteCase{"TwoInARow", "C:\\\x95\x5C\x83\x5C", "C:\\\x95\x5C\x83\x5C"},
        DoubleByteCase{"InsideAName",
                       "C:\\A\x8F\x5C"
                       "B",
                       "C:\\A\x8F\x5C"
                       "B"},
        DoubleByteCase{"BelowAnExistingFolder", "C:\\PROGRAM FILES\\\x94\x5C",
                       "C:\\PROGRAM FILES\\\x94\x5C"},
        // The upper-case edit control leaves the second byte 0x61 of Ｂ (0x82 0x61) alone.
        DoubleByteCase{"SecondByteLikeALetter", "C:\\\x82\x61", "C:\\\x82\x61"}),
    [](const ::testing::TestParamInfo<DoubleByteCase>& info) { return info.param.name; });

TEST_F(SetupRunTest, ASeparatorAfterADoubleByteFolderIsKept) {
  machine.settings.ansiCodePage = 932;
  Run(TypingScenario(Typed("C:\\\x97\x5C\\"), ""));
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_EQ(SetupState.InstallDir, "C:\\\x97\x5C\\");
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"C:\\\x97\x5C\\UnInstal.Exe\"");
  ExpectProductInstalled("C:\\\x97\x5C");
}

// The upper-case edit control turns the letters of the system's code page: on 1251 ё and я
// (0xB8, 0xFF) become Ё and Я (0xA8, 0xDF); on 1252 the same bytes are the cedilla, which
// stays, and ÿ, which becomes Ÿ (0x9F).
struct CasedCase {
  const char* name;
  unsigned codePage;
  const char* typed;
  const char* installDir;
};

class CasedDestinationTest : public SetupRunTest,
                             public ::testing::WithParamInterface<CasedCase> {};

TEST_P(CasedDestinationTest, IsUpperCasedByTheCodePage) {
  machine.settings.ansiCodePage = GetParam().codePage;
  Run(TypingScenario(Typed(GetParam().typed), ""));
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_EQ(SetupState.InstallDir, GetParam().installDir);
  ExpectProductInstalled(GetParam().installDir);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CasedDestinationTest,
    ::testing::Values(CasedCase{"Cyrillic", 1251, "C:\\\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB",
                                "C:\\\xCF\xD0\xCE\xC3\xD0\xC0\xCC\xCC\xDB"},
                      CasedCase{"CyrillicYoAndYa", 1251, "C:\\\xB8\xFF", "C:\\\xA8\xDF"},
                      CasedCase{"WesternSameBytes", 1252, "C:\\\xB8\xFF", "C:\\\xB8\x9F"}),
    [](const ::testing::TestParamInfo<CasedCase>& info) { return info.param.name; });

// The names below C: whose characters no Windows name holds.
std::vector<std::string> WildcardNamesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_of("?*") != std::string::npos) found.push_back(name);
  }
  return found;
}

// A text with a wildcard on the destination page or the group page is refused with a box that
// names it, and the page stays; another text then goes on. "?" also stands for a character
// that the code page cannot hold (C:\Программы typed on code page 1252).
struct WildcardCase {
  const char* name;
  unsigned codePage;
  const char* destination;  // typed first on the destination page
  const char* group;        // typed first on the group page; empty: the proposal is kept
  const char* box;          // the refusal
};

class WildcardTest : public SetupRunTest, public ::testing::WithParamInterface<WildcardCase> {};

TEST_P(WildcardTest, IsRefusedWithABoxAndThePageStays) {
  const WildcardCase& c = GetParam();
  machine.settings.ansiCodePage = c.codePage;
  const bool onDestination = std::string(c.group).empty();
  std::string scenario =
      "on \"Destination Directory\"\nset 104 \"" + Typed(c.destination) + "\"\nclick 1\n";
  if (onDestination) {
    scenario += "box \"" + Typed(c.box) + "\" ok\nset 104 \"C:\\GOOD\"\nclick 1\n";
  }
  scenario += "on \"Program Group\"\n";
  if (!onDestination) {
    scenario += "set 102 \"" + Typed(c.group) + "\"\nclick 1\nbox \"" + Typed(c.box) +
                "\" ok\nset 102 \"GOOD\"\n";
  }
  scenario += "click 1\nbox \"Morvelane has been successfully installed.\" no\n";
  Run(scenario);
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_NE(transcript.find("box \"Morvelane\" \"" + Typed(c.box)), std::string::npos)
      << transcript;
  EXPECT_TRUE(WildcardNamesBelow(Host("C:\\")).empty());
  ASSERT_EQ(machine.shell.links.size(), 1u);
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  if (onDestination) {
    EXPECT_EQ(SetupState.InstallDir, "C:\\GOOD");
    ExpectProductInstalled("C:\\GOOD");
    EXPECT_EQ(transcript.find("page \"Destination Directory\""),
              transcript.rfind("page \"Destination Directory\""));  // one page throughout
  } else {
    EXPECT_EQ(InstallProfile.GroupName, "GOOD");
    EXPECT_EQ(machine.shell.links[0].savedTo[0], std::string(kProgramsFolder) + "\\GOOD.LNK");
    EXPECT_EQ(transcript.find("page \"Program Group\""),
              transcript.rfind("page \"Program Group\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, WildcardTest,
    ::testing::Values(
        WildcardCase{"QuestionMark", 1252, "C:\\A?B", "",
                     "The folder name C:\\A?B holds the character ?, which no Windows file or "
                     "folder name may hold. A character that this computer's code page cannot "
                     "hold also arrives as ?. Please enter another folder."},
        WildcardCase{"Star", 1252, "C:\\A*", "",
                     "The folder name C:\\A* holds the character *, which no Windows file or "
                     "folder name may hold. Please enter another folder."},
        WildcardCase{"CyrillicOnTheWesternCodePage", 1252, "C:\\?????????", "",
                     "The folder name C:\\????????? holds the character ?"},
        WildcardCase{"WildcardInTheParent", 1252, "C:\\*\\SUB", "",
                     "The folder name C:\\*\\SUB holds the character *"},
        WildcardCase{"AfterADoubleByteCharacter", 932, "C:\\\x95\x5C?", "",
                     "The folder name C:\\\x95\x5C? holds the character ?"},
        WildcardCase{"NotADestinationText", 1252, "?", "",
                     "The folder name ? holds the character ?"},
        WildcardCase{"GroupQuestionMark", 1252, "C:\\GOOD", "A?B",
                     "The program group name A?B holds the character ?, which no Windows file "
                     "or folder name may hold. A character that this computer's code page "
                     "cannot hold also arrives as ?. Please enter another program group."},
        WildcardCase{"GroupStar", 1252, "C:\\GOOD", "*",
                     "The program group name * holds the character *, which no Windows file or "
                     "folder name may hold. Please enter another program group."},
        WildcardCase{"GroupInDoubleBytes", 932, "C:\\GOOD", "\x83\x5C*",
                     "The program group name \x83\x5C* holds the character *"}),
    [](const ::testing::TestParamInfo<WildcardCase>& info) { return info.param.name; });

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
