// The uninstaller in the simulated Windows: the sample product installed with it by the setup
// program (under the group "Tools", not the default), then removed; and uninstallers whose
// lists are made here, for spared files, help files where the setup fell back, and shortcuts
// the product does not own.
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/uninstall_list.h"
#include "pe/bytes.h"
#include "pe/image.h"
#include "pe/minimal_image.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"
#include "uninstaller/own_list.h"
#include "uninstaller/removal.h"
#include "uninstaller/self_removal.h"

namespace {

using test_support::Bytes;

// Runs the uninstaller in the simulated Windows and checks what is gone, what is kept and what the
// last box or the log says about it. Products come either from the real setup through Install or
// from a small layout in C:\\APP with a list encoded here. Uninstall plays a scenario as the user
// and leaves exitCode, transcript and errors for the checks. The hand-over tests hold the
// installed file open, as Windows does for a running program, and then run the private copy
// themselves, since the simulation only records its start.
constexpr const char* kDir = "C:\\PROGRAM FILES\\MORVELANE";
constexpr const char* kUninstaller = "C:\\PROGRAM FILES\\MORVELANE\\UnInstal.Exe";
constexpr const char* kShortcut = "C:\\WINDOWS\\Start Menu\\Programs\\Tools.LNK";
constexpr const char* kHelpFile = "C:\\WINDOWS\\Help\\MORVELANE.HLP";
// A step for the scenario, not a line of the transcript as kQuestionLine is. It ends in a space
// because the answer, yes or no, is appended to it.
constexpr const char* kQuestion = "box \"Remove Morvelane and all of its components?\" ";
constexpr const char* kQuestionLine =
    "box \"Morvelane\" \"Remove Morvelane and all of its components?\" buttons &Yes &No";
// A box step is met by a part of the box's text, so kYes also serves the runs whose last box goes
// on to list what was kept.
const std::string kYes = std::string(kQuestion) + "yes\nbox \"Morvelane has been removed.\" ok\n";
const std::string kNo = std::string(kQuestion) + "no\n";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

// These lie in three places: the product's folder, the Windows help folder and the Start Menu. A
// removal that looked only into its own folder would leave the last two.
const std::vector<std::string> kPlacedFiles = {InDir("Morvelane.Exe"), InDir("MORVLIB1.DLL"),
                                               kUninstaller, kHelpFile, kShortcut};

class UninstallRunTest : public setup_run::SetupRunTest {
 protected:
  // The sample with the uninstaller, installed under the group "Tools".
  void Install() {
    PutOnMedium(SETUP_WITH_UNINSTALLER_DIR);
    Run("group-tools.scn");
    ASSERT_EQ(exitCode, 0) << transcript;
    // Everything is checked to be there first, so that its absence later proves a removal. A
    // failed ASSERT leaves only Install, not the test that called it.
    for (const std::string& path : kPlacedFiles) ASSERT_TRUE(Exists(path)) << path;
    ASSERT_TRUE(machine.registry.KeyExists(setup_run::kUninstallKey));
  }

  // A test that wants to act during the run sets watcher before this call. The two streams are
  // local and the run only points to them, so their text is copied out once the program has
  // returned.
  void Uninstall(const std::string& scenario, const std::string& path = kUninstaller) {
    std::ostringstream lines;
    std::ostringstream reports;
    simrun::UninstallerRun run;
    run.user = scenario::ParseScenario(scenario, "uninstall");
    run.path = path;
    run.transcript = &lines;
    run.errors = &reports;
    run.watcher = watcher;
    exitCode = simrun::RunUninstallerProgram(machine, std::move(run));
    transcript = lines.str();
    errors = reports.str();
  }

  // The text of the last message box in the transcript.
  std::string LastBoxText() const {
    // The added line break lets a box on the very first line be found too. From box "Morvelane"
    // "Done." buttons OK, the search finds the quote, space and quote between title and text,
    // skips these 3 characters and cuts Done. before the quote that precedes buttons. The
    // transcript must hold a box. Line breaks inside a text stand there as written escapes, which
    // is why the tests expect doubled backslashes.
    const std::string lines = "\n" + transcript;
    const std::string::size_type box = lines.rfind("\nbox \"");
    const std::string::size_type text = lines.find("\" \"", box) + 3;
    return lines.substr(text, lines.find("\" buttons", text) - text);
  }

  void ExpectAllPlacedFilesThere() const {
    for (const std::string& path : kPlacedFiles) EXPECT_TRUE(Exists(path)) << path;
    EXPECT_TRUE(machine.registry.KeyExists(setup_run::kUninstallKey));
  }

  // The folder itself is not checked here, because some runs rightly keep it for a file that the
  // setup did not place.
  void ExpectAllPlacedFilesGone() const {
    for (const std::string& path : kPlacedFiles) EXPECT_FALSE(Exists(path)) << path;
    EXPECT_FALSE(machine.registry.KeyExists(setup_run::kUninstallKey));
  }
};

TEST_F(UninstallRunTest, RemovesEverythingTheSetupPlacedAndTheFolder) {
  Install();
  Uninstall(kYes);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_TRUE(TranscriptHas(kQuestionLine)) << transcript;
  EXPECT_TRUE(TranscriptHas("box \"Morvelane\" \"Morvelane has been removed.\" buttons OK"))
      << transcript;
  ExpectAllPlacedFilesGone();
  EXPECT_FALSE(Exists(kDir));
  // What other products share stays: the Programs and help folders and the key that holds the
  // uninstall entries.
  EXPECT_TRUE(Exists("C:\\WINDOWS\\Start Menu\\Programs"));
  EXPECT_TRUE(Exists("C:\\WINDOWS\\HELP"));
  EXPECT_TRUE(machine.registry.KeyExists(
      "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall"));
}

// On code page 932 a product installed into a folder whose name ends in the second byte 0x5C
// of 表, ソ, 十, 能 or 予: the uninstaller finds its folder by that name and removes it, the
// files in it and the shortcut, and leaves what lies beside it.
class DoubleByteUninstallTest : public UninstallRunTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleByteUninstallTest, RemovesTheFolderOfThatName) {
  // Set before the setup runs, since the folder's bytes mean these characters only in this code
  // page. The scenario is UTF-8 text, so the bytes go through Typed before they are put into it.
  machine.settings.ansiCodePage = 932;
  const std::string dir = GetParam();
  const std::string uninstaller = dir + "\\UnInstal.Exe";
  PutOnMedium(SETUP_WITH_UNINSTALLER_DIR);
  Run("on \"Destination Directory\"\nset 104 \"" + Typed(dir) +
      "\"\nclick 1\non \"Program Group\"\nset 102 \"Tools\"\nclick 1\n"
      "box \"Morvelane has been successfully installed.\" no\n");
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  ASSERT_TRUE(Exists(uninstaller));
  ASSERT_TRUE(Exists(kShortcut));
  Uninstall(kYes, uninstaller);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_TRUE(TranscriptHas("box \"Morvelane\" \"Morvelane has been removed.\" buttons OK"))
      << transcript;
  // Checked one by one below dir, because kPlacedFiles names the files of the default folder.
  for (const char* name : {"Morvelane.Exe", "MORVLIB1.DLL", "UnInstal.Exe"}) {
    EXPECT_FALSE(Exists(dir + "\\" + name)) << name;
  }
  EXPECT_FALSE(Exists(kShortcut));
  EXPECT_FALSE(Exists(kHelpFile));
  EXPECT_FALSE(Exists(dir));
  EXPECT_FALSE(machine.registry.KeyExists(setup_run::kUninstallKey));
  EXPECT_TRUE(Exists("C:\\PROGRAM FILES"));
  EXPECT_TRUE(Exists("C:\\WINDOWS\\HELP"));
}

INSTANTIATE_TEST_SUITE_P(CodePage932, DoubleByteUninstallTest,
                         ::testing::Values("C:\\\x95\x5C", "C:\\\x83\x5C", "C:\\\x8F\x5C",
                                           "C:\\\x94\x5C", "C:\\\x97\x5C",
                                           "C:\\PROGRAM FILES\\\x95\x5C\x83\x5C"));

// The uninstaller compares paths as Windows does, without regard to the letter case of the
// code page: on 1251 ё (0xB8) is Ё (0xA8), on 1252 those bytes are signs without a case.
TEST(OwnFile, IsComparedInTheLetterCaseOfTheCodePage) {
  sim::Machine machine;
  sim::MachineScope scope(machine);
  // The folder is ЁЛКА in code page 1251. The lower-case bytes 0xB8 0xEB 0xEA 0xE0 are ёлка, so
  // the first comparison matches letter by letter; the second path lacks the last letter and names
  // another folder.
  machine.settings.moduleFileName = "C:\\\xA8\xCB\xCA\xC0\\UNINSTAL.EXE";
  machine.settings.ansiCodePage = 1251;
  EXPECT_TRUE(IsOwnFile("c:\\\xB8\xEB\xEA\xE0\\uninstal.exe"));
  EXPECT_FALSE(IsOwnFile("c:\\\xB8\xEB\xEA\\uninstal.exe"));
  // In the Western code page the bytes 0xEB, 0xEA and 0xE0 still pair with 0xCB, 0xCA and 0xC0,
  // but 0xB8 does not pair with 0xA8. Only the first byte decides here, and with 0xA8 in its place
  // the paths match again.
  machine.settings.ansiCodePage = kWesternCodePage;
  EXPECT_FALSE(IsOwnFile("c:\\\xB8\xEB\xEA\xE0\\uninstal.exe"));
  EXPECT_TRUE(IsOwnFile("c:\\\xA8\xEB\xEA\xE0\\uninstal.exe"));
  // On 932 the second byte 0x61 of Ｂ (0x82 0x61) is no letter a.
  machine.settings.moduleFileName = "C:\\\x82\x61\\UNINSTAL.EXE";
  machine.settings.ansiCodePage = 932;
  EXPECT_TRUE(IsOwnFile("c:\\\x82\x61\\uninstal.exe"));
  // Raising the case byte by byte would turn 0x61 into 0x41 and make these two different
  // characters equal.
  EXPECT_FALSE(IsOwnFile("C:\\\x82\x41\\UNINSTAL.EXE"));
}

// A copy signed after its list was appended: the list stands in front of the certificate
// table that the security directory names, and is read from there; bytes behind a list that
// no table accounts for leave it unread.
TEST_F(UninstallRunTest, ReadsItsListInFrontOfTheSignaturesTable) {
  const uninstall::UninstallList list{
      "Morvelane", "Morvelane.Exe", "Help", {{"MORVLIB1.DLL", 100, 20}}};
  pe::Bytes image = pe::MinimalImage(false, 64);
  const std::vector<std::uint8_t> block = uninstall::EncodeUninstallList(list);
  // Pads the image so that the list ends on a multiple of 8, where a certificate table has to
  // begin. With an image of 1000 bytes and a list of 70, the sum 1070 is raised to 1072 and the
  // image grows to 1002. The padding goes in front of the list, so nothing separates the list from
  // the table.
  image.resize(pe::AlignUp(image.size() + block.size(), 8) - block.size(), 0);
  image.insert(image.end(), block.begin(), block.end());
  const std::size_t listEnd = image.size();
  // The place in the file of the security directory's two fields, the table's offset and, 4 bytes
  // further, its size; both are filled in below.
  const std::size_t table = pe::ReadHeaders(image).DirectoryField(pe::kCertificateDirectory);
  pe::Bytes certificate(24, 0x5C);
  // A certificate entry begins with its own length, here the whole 24 bytes.
  pe::Put32(certificate, 0, 24);
  image.insert(image.end(), certificate.begin(), certificate.end());
  Install();
  // ReadOwnList is called straight from the test and not within a run, so the machine has to be
  // made the current one here.
  sim::MachineScope scope(machine);
  const std::filesystem::path host = Host(kUninstaller);
  uninstall::UninstallList read;
  test_support::WriteHostFile(host, image);
  // The security directory does not name the table yet, so the 24 bytes behind the list are
  // unexplained and the list is not read.
  EXPECT_NE(ReadOwnList(kUninstaller, read), "");

  // Unlike the other directories, this one holds an offset in the file and not an address in
  // memory. Offset listEnd plus size 24 is exactly the end of the file, so the list is looked for
  // right before listEnd.
  pe::Put32(image, table, static_cast<std::uint32_t>(listEnd));
  pe::Put32(image, table + 4, 24);
  test_support::WriteHostFile(host, image);
  ASSERT_EQ(ReadOwnList(kUninstaller, read), "");
  EXPECT_EQ(read.ProductName, "Morvelane");
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].Name, "MORVLIB1.DLL");
}

// A Windows before Vista cannot delete a file through its handle: each checked file goes by
// its path instead, and the run ends as on a newer Windows.
TEST_F(UninstallRunTest, RemovesByPathWhereWindowsCannotDeleteThroughAHandle) {
  Install();
  // The fields are the call, its error, a part of the path, how many matching calls succeed first
  // and how many fail after that. Here each such call fails for the whole run.
  machine.failures.Inject({"SetFileInformationByHandle", winapi::ERROR_CALL_NOT_IMPLEMENTED, "", 0,
                           sim::Failures::kForever});
  Uninstall(kYes);
  EXPECT_EQ(exitCode, 0) << transcript;
  // Shows that the deletion through a handle was really tried; without this the test would also
  // pass if the call were never made.
  EXPECT_GE(machine.failures.FailedCalls(), 1);
  EXPECT_TRUE(TranscriptHas("box \"Morvelane\" \"Morvelane has been removed.\" buttons OK"))
      << transcript;
  ExpectAllPlacedFilesGone();
  EXPECT_FALSE(Exists(kDir));
}

TEST_F(UninstallRunTest, KeepsAFileOfTheUsersOwnAndTheFolderThatHoldsIt) {
  Install();
  // A file that the list does not name. It keeps the folder, but the exit code stays 0, because
  // nothing that was to be removed was left behind.
  test_support::WriteHostFile(Host(InDir("NOTES.TXT")), std::string("my own notes"));
  Uninstall(kYes);
  EXPECT_EQ(exitCode, 0) << transcript;
  ExpectAllPlacedFilesGone();
  EXPECT_EQ(Contents(InDir("NOTES.TXT")), "my own notes");
  EXPECT_EQ(LastBoxText(),
            "Morvelane has been removed.\\r\\n\\r\\nKept the folder C:\\PROGRAM "
            "FILES\\MORVELANE: it holds files that the setup did not place.");
}

TEST_F(UninstallRunTest, NoLeavesEverything) {
  Install();
  // Answering No is not a failure either: the exit code is 0 and all placed files and the key are
  // still there.
  Uninstall(kNo);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_TRUE(TranscriptHas(kQuestionLine)) << transcript;
  ExpectAllPlacedFilesThere();
}

// A file that cannot be deleted: reported with the system's words, the rest removed, exit 1.
struct StuckFileCase {
  const char* name;
  const char* path;
  bool heldOpen;  // else read-only
  const char* why;
};

class StuckFileTest : public UninstallRunTest,
                      public ::testing::WithParamInterface<StuckFileCase> {};

TEST_P(StuckFileTest, IsReportedAndTheRestRemoved) {
  const StuckFileCase& c = GetParam();
  Install();
  winapi::HANDLE held = winapi::INVALID_HANDLE_VALUE;
  if (c.heldOpen) {
    // The handle shares reading only, so a deletion during the run ends in a sharing violation.
    // The read-only attribute in the other branch gives the access error instead.
    ASSERT_EQ(machine.files.CreateFile(c.path, winapi::GENERIC_READ, winapi::FILE_SHARE_READ,
                                       winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL, &held),
              winapi::ERROR_SUCCESS);
  } else {
    machine.files.SetAttributes(c.path, winapi::FILE_ATTRIBUTE_READONLY);
  }
  Uninstall(kYes);
  // Closed only after the run, since the file has to be in use the whole time.
  if (held != winapi::INVALID_HANDLE_VALUE) machine.files.CloseHandle(held);

  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_TRUE(Exists(c.path));
  for (const std::string& path : kPlacedFiles) {
    if (path != c.path) {
      EXPECT_FALSE(Exists(path)) << path;
    }
  }
  // The entry goes even though a file was left, so Windows no longer lists the product.
  EXPECT_FALSE(machine.registry.KeyExists(setup_run::kUninstallKey));
  // The folder line is expected only when the stuck file lies in the product's folder. With the
  // read-only library the folder stays and is named after the file; with the help file or the
  // shortcut the folder is gone and the box ends after the file's line.
  const std::string folderLine =
      Exists(kDir) ? "\\r\\nKept the folder C:\\PROGRAM FILES\\MORVELANE: it still holds what "
                     "could not be removed."
                   : "";
  EXPECT_EQ(LastBoxText(), "Morvelane has been removed.\\r\\n\\r\\nKept " + std::string(c.path) +
                               ": " + c.why + folderLine);
}

constexpr const char* kInUse =
    "The process cannot access the file because it is being used by another process.";

INSTANTIATE_TEST_SUITE_P(
    Files, StuckFileTest,
    ::testing::Values(StuckFileCase{"MainProgramHeldOpen",
                                    "C:\\PROGRAM FILES\\MORVELANE\\Morvelane.Exe", true, kInUse},
                      StuckFileCase{"LibraryReadOnly", "C:\\PROGRAM FILES\\MORVELANE\\MORVLIB1.DLL",
                                    false, "Access is denied."},
                      StuckFileCase{"HelpFileHeldOpen", kHelpFile, true, kInUse},
                      StuckFileCase{"ShortcutReadOnly", kShortcut, false, "Access is denied."}),
    [](const ::testing::TestParamInfo<StuckFileCase>& info) { return info.param.name; });

TEST_F(UninstallRunTest, RunTwiceSaysThatNothingIsLeft) {
  Install();
  // Read before the run, which deletes the file.
  const Bytes uninstaller = test_support::ReadHostBytes(Host(kUninstaller));
  Uninstall(kYes);
  ASSERT_EQ(exitCode, 0) << transcript;
  // A copy of the uninstaller that the user kept, started again from the folder.
  std::filesystem::create_directories(Host("C:\\PROGRAM FILES") / "MORVELANE");
  test_support::WriteHostFile(Host(kUninstaller), uninstaller);
  // No question comes first, as there is nothing to ask about. The exit code is 0, and the copy
  // that the user kept is not deleted.
  Uninstall("box \"There is nothing left of Morvelane to remove.\" ok\n");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_FALSE(TranscriptHas(kQuestionLine)) << transcript;
  EXPECT_TRUE(Exists(kUninstaller));
}

// Unattended removal: /S asks nothing and shows no box, /LOG= gets what the boxes would say.
class SilentUninstallTest : public UninstallRunTest {
 protected:
  // The command line belongs to the machine's processes and not to the run, so it has to be set
  // before Uninstall starts the program.
  void UninstallWith(const std::string& arguments, const std::string& scenario = "") {
    machine.processes.commandLine = simrun::CommandLineFor(kUninstaller, arguments);
    Uninstall(scenario);
  }
  std::string Log() const { return Exists("C:\\remove.log") ? Contents("C:\\remove.log") : ""; }
};

TEST_F(SilentUninstallTest, RemovesEverythingWithoutAQuestion) {
  Install();
  EXPECT_EQ(RegistryString(setup_run::kUninstallKey, "QuietUninstallString"),
            std::string("\"") + kUninstaller + "\" /S");
  UninstallWith("/S /LOG=C:\\remove.log");
  EXPECT_EQ(exitCode, 0) << transcript;
  // Each message box leaves a line with this word in the transcript, so its absence means that
  // none was shown.
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  ExpectAllPlacedFilesGone();
  EXPECT_FALSE(Exists(kDir));
  EXPECT_NE(Log().find("Morvelane has been removed."), std::string::npos) << Log();
  EXPECT_NE(Log().find("Exit code 0"), std::string::npos) << Log();
}

TEST_F(SilentUninstallTest, WhatIsKeptGoesToTheLogAndTheExitCodeIsOne) {
  Install();
  machine.files.SetAttributes(InDir("MORVLIB1.DLL"), winapi::FILE_ATTRIBUTE_READONLY);
  // The same switches in their other spelling, with a dash and in lower case.
  UninstallWith("-s -log=C:\\remove.log");
  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  EXPECT_NE(Log().find("Kept C:\\PROGRAM FILES\\MORVELANE\\MORVLIB1.DLL: Access is denied."),
            std::string::npos)
      << Log();
  EXPECT_NE(Log().find("Exit code 1"), std::string::npos) << Log();
}

TEST_F(SilentUninstallTest, NothingLeftIsLogged) {
  Install();
  const Bytes uninstaller = test_support::ReadHostBytes(Host(kUninstaller));
  // The first run gets no /LOG=, so what the log holds at the end comes from the second run alone.
  UninstallWith("/S");
  ASSERT_EQ(exitCode, 0);
  std::filesystem::create_directories(Host("C:\\PROGRAM FILES") / "MORVELANE");
  test_support::WriteHostFile(Host(kUninstaller), uninstaller);
  UninstallWith("/S /LOG=C:\\remove.log");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_NE(Log().find("There is nothing left of Morvelane to remove."), std::string::npos)
      << Log();
}

TEST_F(SilentUninstallTest, AnUnusableCommandLineChangesNothing) {
  Install();
  // The /D= switch is refused, and with it the whole run, yet the /LOG= on the same line is still
  // used; in a silent run it is the only place that gives the reason.
  UninstallWith("/S /LOG=C:\\remove.log /D=C:\\X");
  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  ExpectAllPlacedFilesThere();
  EXPECT_NE(Log().find("The switch /D=C:\\X is not known."), std::string::npos) << Log();
}

TEST_F(SilentUninstallTest, WithoutSilentTheBoxesStay) {
  Install();
  // /LOG= alone does not silence the run: the question still comes, and the log is written as
  // well.
  UninstallWith("/LOG=C:\\remove.log", kYes);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_TRUE(TranscriptHas(kQuestionLine)) << transcript;
  ExpectAllPlacedFilesGone();
  EXPECT_NE(Log().find("Morvelane has been removed."), std::string::npos) << Log();
}

// Windows holds the running uninstaller's file: a copy in a private folder of the temporary
// folder removes it and the folder after the uninstaller has ended.
class HandOverTest : public UninstallRunTest {
 protected:
  static constexpr const char* kTemp = "C:\\WINDOWS\\TEMP";

  // Installed, with the uninstaller's file held as Windows holds a running program's.
  void InstallAndHoldTheImage() {
    Install();
    std::filesystem::create_directories(Host(kTemp));
    // Kept for comparison with the copy, and to show later that the installed file was not
    // changed.
    uninstaller = test_support::ReadHostBytes(Host(kUninstaller));
    // Sharing reading alone lets the uninstaller read its own file to copy it, but refuses to
    // delete it, which is how Windows treats the file of a running program.
    ASSERT_EQ(
        machine.files.CreateFile(kUninstaller, winapi::GENERIC_READ, winapi::FILE_SHARE_READ,
                                 winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL, &image),
        winapi::ERROR_SUCCESS);
  }
  // Closes the handle in the tests that do not get as far as RunTheCopy, which closes it itself.
  void TearDown() override {
    if (image != winapi::INVALID_HANDLE_VALUE) machine.files.CloseHandle(image);
  }

  // The uninstaller's hand-over alone, as RemoveProduct asks for it.
  bool HandOverAlone() {
    const sim::MachineScope scope(machine);
    // HandOverSelfRemoval runs outside a whole program run here, so the machine must be current
    // and must believe that the installed uninstaller is the running program.
    machine.settings.moduleFileName = kUninstaller;
    return HandOverSelfRemoval(kUninstaller);
  }

  // The copy's run, once the uninstaller has ended.
  int RunTheCopy(const sim::ProcessStart& started) {
    // Closing the handle stands for the end of the uninstaller and has to come before the copy
    // runs, or the copy could not delete the file. The handle is then marked invalid so that
    // TearDown does not close it a second time.
    machine.files.CloseHandle(image);
    image = winapi::INVALID_HANDLE_VALUE;
    const sim::MachineScope scope(machine);
    // From here on the running program is the copy, started with the command line that the
    // hand-over recorded.
    machine.settings.moduleFileName = started.applicationName;
    return UninstallerMain(started.commandLine);
  }

  // The names in the temporary folder.
  std::vector<std::string> InTemp() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(kTemp)))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The private folder's name that the random source seeded with seed gives first.
  static std::string FirstFolderName(unsigned seed) {
    // Repeats what the simulated random source gives the hand-over: eight numbers, the low byte of
    // each written as two hex digits, so 0xA7 becomes A7 and the name ends in 16 digits. If the
    // hand-over drew more bytes or drew them in another order, the expected names here would have
    // to follow.
    std::mt19937 random{seed};
    std::string name = "UnInstal-";
    for (int i = 0; i < 8; ++i) {
      const unsigned byte = static_cast<unsigned char>(random());
      name += "0123456789ABCDEF"[byte >> 4];
      name += "0123456789ABCDEF"[byte & 0xF];
    }
    return name;
  }

  Bytes uninstaller;
  // The test's hold on the installed file; invalid while nothing is held.
  winapi::HANDLE image = winapi::INVALID_HANDLE_VALUE;
};

TEST_F(HandOverTest, HandsItsOwnFileAndTheFolderToAPrivateCopyWhileWindowsHoldsIt) {
  InstallAndHoldTheImage();
  // No seed is set in this test, so it relies on the machine's random source starting from 1.
  const std::string folder = std::string(kTemp) + "\\" + FirstFolderName(1);
  const std::string copy = folder + "\\UnInstal.Exe";
  // Another process that tries to overwrite or delete the copy just before it starts.
  std::vector<winapi::DWORD> watcherErrors;
  // Called when the copy is already written and checked but not yet started, the moment at which
  // swapping it would matter.
  machine.processes.beforeStart = [&](const sim::ProcessStart& start) {
    winapi::HANDLE file = winapi::INVALID_HANDLE_VALUE;
    // This request shares everything itself, so a refusal can only come from a handle that the
    // hand-over keeps open on the copy. The deletion that follows has to fail for the same reason.
    watcherErrors.push_back(machine.files.CreateFile(
        start.applicationName, winapi::GENERIC_WRITE,
        winapi::FILE_SHARE_READ | winapi::FILE_SHARE_WRITE | winapi::FILE_SHARE_DELETE,
        winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL, &file));
    // Closed in case the opening does succeed, so that the count of open handles below is not
    // disturbed.
    if (file != winapi::INVALID_HANDLE_VALUE) machine.files.CloseHandle(file);
    watcherErrors.push_back(machine.files.DeleteFile(start.applicationName));
  };
  Uninstall(kYes);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_EQ(LastBoxText(), "Morvelane has been removed.");
  EXPECT_EQ(watcherErrors, (std::vector<winapi::DWORD>{winapi::ERROR_SHARING_VIOLATION,
                                                       winapi::ERROR_SHARING_VIOLATION}));
  EXPECT_EQ(machine.files.OpenHandleCount(), 1u);  // the image, which the test holds
  // The start of the copy is only recorded, so the installed file is still there. The uninstaller
  // nevertheless ends with 0 and its box names nothing as kept, because the file has been handed
  // over.
  EXPECT_TRUE(Exists(kUninstaller));
  EXPECT_EQ(InTemp(), std::vector<std::string>{FirstFolderName(1)});
  EXPECT_EQ(test_support::ReadHostBytes(Host(copy)), uninstaller);
  // The private folder takes over no rights from the temporary folder: full access goes to the
  // system and the administrators alone and is passed on to the files and folders inside it.
  EXPECT_EQ(machine.processes.securityDescriptors,
            std::vector<std::string>{"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"});
  ASSERT_EQ(machine.processes.started.size(), 1u);
  const sim::ProcessStart started = machine.processes.started[0];
  EXPECT_EQ(started.applicationName, copy);
  // The number after the switch is the id of the process that the copy has to wait for, followed
  // by the file to delete, in quotes because its path has spaces.
  EXPECT_EQ(started.commandLine, "\"" + copy + "\" /remove-after 1 \"" + kUninstaller + "\"");
  // A folder that is some process's current directory cannot be removed, so the copy must not be
  // started in the product's folder.
  EXPECT_EQ(started.currentDirectory, "C:\\WINDOWS\\SYSTEM32");

  EXPECT_EQ(RunTheCopy(started), 0);
  EXPECT_FALSE(Exists(kUninstaller));
  EXPECT_FALSE(Exists(kDir));
  // The copy cannot delete itself while it runs, so it is left to the next start. It stands before
  // its folder, which can only be removed once it is empty.
  EXPECT_EQ(machine.processes.deletedAtRestart, (std::vector<std::string>{copy, folder}));
}

TEST_F(HandOverTest, TheFolderNameComesFromTheRandomSource) {
  InstallAndHoldTheImage();
  // Seeded right before the hand-over, so that nothing drawn during the installation shifts the
  // name.
  machine.processes.random.seed(7);
  // If both seeds gave the same name, the check below would prove nothing about the source.
  ASSERT_NE(FirstFolderName(7), FirstFolderName(1));
  ASSERT_TRUE(HandOverAlone());
  EXPECT_EQ(InTemp(), std::vector<std::string>{FirstFolderName(7)});
}

// What was there before (the old fixed name, a folder at the name the random source gives)
// is neither written over nor started: the copy goes into a new folder of another name.
TEST_F(HandOverTest, WritesOverAndStartsNothingThatWasThere) {
  InstallAndHoldTheImage();
  const std::string taken = std::string(kTemp) + "\\" + FirstFolderName(1);
  // Takes the very name that the hand-over will draw first, so making the folder fails and a
  // second name has to be drawn.
  std::filesystem::create_directories(Host(taken));
  test_support::WriteHostFile(Host(taken + "\\UnInstal.Exe"), std::string("planted"));
  test_support::WriteHostFile(Host(std::string(kTemp) + "\\UnInstal-1.Exe"),
                              std::string("planted"));
  ASSERT_TRUE(HandOverAlone());
  EXPECT_EQ(Contents(taken + "\\UnInstal.Exe"), "planted");
  EXPECT_EQ(Contents(std::string(kTemp) + "\\UnInstal-1.Exe"), "planted");
  ASSERT_EQ(machine.processes.started.size(), 1u);
  const std::string copy = machine.processes.started[0].applicationName;
  EXPECT_EQ(copy.rfind(std::string(kTemp) + "\\UnInstal-", 0), 0u) << copy;
  // The new name is as long as the taken one, since each has 16 digits behind the same beginning;
  // only the digits may differ.
  EXPECT_EQ(copy.size(), taken.size() + std::string("\\UnInstal.Exe").size()) << copy;
  EXPECT_NE(copy, taken + "\\UnInstal.Exe");
  EXPECT_EQ(test_support::ReadHostBytes(Host(copy)), uninstaller);
  // The two things planted above and the one new folder.
  EXPECT_EQ(InTemp().size(), 3u);
}

// Every call of the hand-over that can fail: nothing is started and nothing is left.
struct HandOverFailure {
  const char* name;
  const char* operation;
  const char* pathContains;
  // How many matching calls go through before the failure begins, which picks one call out of
  // several alike. For CreateFileA in the temporary folder, 0 fails the making of the copy, 1 the
  // opening that holds it and 2 the one after that.
  int succeedFirst;
  int failCount = 1;
  // The default suits most cases; a clash of names needs its own error, since that one leads to
  // another try.
  winapi::DWORD error = winapi::ERROR_ACCESS_DENIED;
};

class HandOverFailureTest : public HandOverTest,
                            public ::testing::WithParamInterface<HandOverFailure> {};

TEST_P(HandOverFailureTest, StartsNothingAndLeavesNothing) {
  const HandOverFailure& c = GetParam();
  InstallAndHoldTheImage();
  machine.failures.Inject({c.operation, c.error, c.pathContains, c.succeedFirst, c.failCount});
  EXPECT_FALSE(HandOverAlone());
  // Makes sure that the call named in the case was reached at all; a misspelt name would otherwise
  // go unnoticed.
  EXPECT_GE(machine.failures.FailedCalls(), 1);
  EXPECT_TRUE(machine.processes.started.empty());
  // The first name is only read when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(InTemp().empty()) << InTemp()[0];
  EXPECT_TRUE(machine.processes.deletedAtRestart.empty());
  // The one handle left is the test's own hold on the installed file, so each failure path has
  // closed what it opened.
  EXPECT_EQ(machine.files.OpenHandleCount(), 1u);
  EXPECT_EQ(test_support::ReadHostBytes(Host(kUninstaller)), uninstaller);
}

// Parts of paths that tell calls of the same name apart: a ReadFile on the installed file is
// another step than a ReadFile on the copy.
constexpr const char* kInTemp = "\\TEMP\\";
constexpr const char* kInstalled = "MORVELANE\\UnInstal.Exe";

INSTANTIATE_TEST_SUITE_P(
    EachCall, HandOverFailureTest,
    ::testing::Values(HandOverFailure{"ReadingItsOwnFileOpen", "CreateFileA", kInstalled, 0},
                      HandOverFailure{"ReadingItsOwnFile", "ReadFile", kInstalled, 0},
                      HandOverFailure{"TheTemporaryFolder", "GetTempPathA", "", 0},
                      HandOverFailure{"TheFolderRights",
                                      "ConvertStringSecurityDescriptorToSecurityDescriptorA", "",
                                      0},
                      HandOverFailure{"TheRandomSource", "RtlGenRandom", "", 0},
                      HandOverFailure{"MakingTheFolder", "CreateDirectoryA", kInTemp, 0},
                      HandOverFailure{"EveryNameTaken", "CreateDirectoryA", kInTemp, 0,
                                      sim::Failures::kForever, winapi::ERROR_ALREADY_EXISTS},
                      HandOverFailure{"MakingTheCopy", "CreateFileA", kInTemp, 0},
                      HandOverFailure{"WritingTheCopy", "WriteFile", kInTemp, 0},
                      HandOverFailure{"ClosingTheWrittenCopy", "CloseHandle", kInTemp, 0},
                      HandOverFailure{"HoldingTheCopy", "CreateFileA", kInTemp, 1},
                      HandOverFailure{"ReadingTheCopyBack", "ReadFile", kInTemp, 0},
                      HandOverFailure{"TheSystemFolder", "GetSystemDirectoryA", "", 0},
                      HandOverFailure{"StartingTheCopy", "CreateProcessA", "", 0},
                      HandOverFailure{"MappingTheCopy", "CreateFileA", kInTemp, 2}),
    [](const ::testing::TestParamInfo<HandOverFailure>& info) { return info.param.name; });

TEST_F(HandOverTest, AClashOfNamesIsTriedAgainWithAnother) {
  InstallAndHoldTheImage();
  // The first three names count as taken and the fourth is used. Only its folder may be there at
  // the end.
  machine.failures.Inject(
      {"CreateDirectoryA", winapi::ERROR_ALREADY_EXISTS, kInTemp, 0, /*failCount=*/3});
  ASSERT_TRUE(HandOverAlone());
  EXPECT_EQ(machine.processes.started.size(), 1u);
  EXPECT_EQ(InTemp().size(), 1u);
}

// A copy that fails to start and cannot be deleted at once: it and its folder are left to
// the next start of Windows, and nothing else stays.
TEST_F(HandOverTest, WhatCannotBeRemovedAtOnceIsDeletedAtTheNextStart) {
  InstallAndHoldTheImage();
  // Two failures are set: the first makes the start fail, the second stops the cleaning up that
  // follows. The deletion fails only once, which is already enough for the copy and its folder to
  // be put off.
  machine.failures.Inject({"CreateProcessA", winapi::ERROR_ACCESS_DENIED, "", 0});
  machine.failures.Inject({"DeleteFileA", winapi::ERROR_ACCESS_DENIED, kInTemp, 0});
  EXPECT_FALSE(HandOverAlone());
  const std::string folder = std::string(kTemp) + "\\" + FirstFolderName(1);
  EXPECT_EQ(machine.processes.deletedAtRestart,
            (std::vector<std::string>{folder + "\\UnInstal.Exe", folder}));
  EXPECT_EQ(machine.files.OpenHandleCount(), 1u);
}

// A whole run whose hand-over fails: the uninstaller's file is kept and said, as before.
TEST_F(HandOverTest, AFailedHandOverKeepsTheUninstallerAndSaysWhy) {
  InstallAndHoldTheImage();
  machine.failures.Inject({"CreateProcessA", winapi::ERROR_ACCESS_DENIED, "", 0});
  Uninstall(std::string(kQuestion) + "yes\nbox \"Morvelane has been removed.\" ok\n");
  EXPECT_EQ(exitCode, 1) << transcript;
  // The reason given is that of the installed file, which is still held, and not the error of the
  // failed start. The folder's line follows because the uninstaller is still in it.
  EXPECT_EQ(LastBoxText(), "Morvelane has been removed.\\r\\n\\r\\nKept " +
                               std::string(kUninstaller) + ": " + kInUse +
                               "\\r\\nKept the folder C:\\PROGRAM FILES\\MORVELANE: it still "
                               "holds what could not be removed.");
  EXPECT_TRUE(InTemp().empty());
  EXPECT_TRUE(machine.processes.started.empty());
}

// The copy's bytes are checked once it is held: a file of other bytes is not held.
TEST_F(HandOverTest, HoldsACopyOnlyWhenItIsTheUninstaller) {
  const std::string path = "C:\\WINDOWS\\COPY.EXE";
  test_support::WriteHostFile(Host(path), std::string("swapped"));
  const sim::MachineScope scope(machine);
  // The first text differs from the file's; the second begins with it but is longer, so a
  // comparison that stopped at the end of the file would wrongly accept it. Neither refusal may
  // leave a handle open.
  EXPECT_FALSE(HoldCopy(path, "the uninstaller").IsOpen());
  EXPECT_FALSE(HoldCopy(path, "swapped and more").IsOpen());
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
  const handles::FileHandle held = HoldCopy(path, "swapped");
  ASSERT_TRUE(held.IsOpen());
  // Reading is shared by this request, but it asks to write, which the held handle does not allow.
  // The error is read right after, before another call can replace it.
  EXPECT_FALSE(winapi::CreateFileA(path.c_str(), winapi::GENERIC_WRITE, winapi::FILE_SHARE_READ,
                                   nullptr, winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL,
                                   nullptr) != winapi::INVALID_HANDLE_VALUE);
  EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(winapi::DeleteFileA(path.c_str()));
  EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_SHARING_VIOLATION);
}

// The copy's own failures: the installed file that cannot be deleted is exit code 1 and keeps
// the folder; its own file and folder are still left to the next start.
TEST_F(HandOverTest, TheCopyThatCannotDeleteTheInstalledFileEndsWithOne) {
  InstallAndHoldTheImage();
  ASSERT_TRUE(HandOverAlone());
  const sim::ProcessStart started = machine.processes.started[0];
  // Set only after the hand-over, so that it hits the copy's run, and for good, so that trying
  // again does not help.
  machine.failures.Inject(
      {"DeleteFileA", winapi::ERROR_ACCESS_DENIED, kInstalled, 0, sim::Failures::kForever});
  EXPECT_EQ(RunTheCopy(started), 1);
  EXPECT_TRUE(Exists(kUninstaller));
  EXPECT_TRUE(Exists(kDir));
  // The copy and its private folder are put off to the next start although the copy did not reach
  // its goal.
  EXPECT_EQ(machine.processes.deletedAtRestart.size(), 2u);
}

TEST_F(HandOverTest, TheCopyEndsWithZeroWhenWindowsRefusesTheDeletionAtTheNextStart) {
  InstallAndHoldTheImage();
  ASSERT_TRUE(HandOverAlone());
  const sim::ProcessStart started = machine.processes.started[0];
  // Neither the deletion at the next start nor the removal of the product's folder works now. The
  // copy still ends with 0, since the installed file is gone; these two are only left where they
  // are.
  machine.failures.Inject(
      {"MoveFileExA", winapi::ERROR_ACCESS_DENIED, "", 0, sim::Failures::kForever});
  machine.failures.Inject({"RemoveDirectoryA", winapi::ERROR_ACCESS_DENIED, kDir, 0});
  EXPECT_EQ(RunTheCopy(started), 0);
  EXPECT_FALSE(Exists(kUninstaller));
  EXPECT_TRUE(Exists(kDir));
  EXPECT_TRUE(machine.processes.deletedAtRestart.empty());
}

// Started by hand from a folder of the user's, the copy leaves that folder alone.
TEST_F(HandOverTest, OnlyThePrivateFolderIsLeftToTheNextStart) {
  InstallAndHoldTheImage();
  const std::string tools = "C:\\TOOLS\\UnInstal.Exe";
  // The start is made up here: the copy lies in C:\\TOOLS, which the hand-over did not make. Only
  // the file is put off to the next start, and its folder is not in the list.
  EXPECT_EQ(RunTheCopy({tools, "\"" + tools + "\" /remove-after 9 \"" + kUninstaller + "\"", ""}),
            0);
  EXPECT_FALSE(Exists(kUninstaller));
  EXPECT_EQ(machine.processes.deletedAtRestart, std::vector<std::string>{tools});
}

TEST(HandOver, ReadsItsCommandLineAndNothingElse) {
  struct Case {
    const char* commandLine;
    winapi::DWORD processId;  // 0: no hand-over
    const char* path;
  };
  // Accepted are a quoted or plain program, the switch, a number and a quoted path. A word in
  // place of the number, a path without quotes or a missing path makes the line an ordinary one,
  // so the program starts as the uninstaller and not as its copy.
  const Case cases[] = {
      {"\"C:\\T\\U-7.Exe\" /remove-after 7 \"C:\\Program Files\\P\\UnInstal.Exe\"", 7,
       "C:\\Program Files\\P\\UnInstal.Exe"},
      {"C:\\T\\U.Exe /remove-after 12 \"C:\\P\\UnInstal.Exe\"", 12, "C:\\P\\UnInstal.Exe"},
      {"\"C:\\P\\UnInstal.Exe\"", 0, ""},
      {"C:\\P\\UnInstal.Exe", 0, ""},
      {"\"C:\\P\\UnInstal.Exe\" /remove-after x \"C:\\P\\UnInstal.Exe\"", 0, ""},
      {"\"C:\\P\\UnInstal.Exe\" /remove-after 3 C:\\P\\UnInstal.Exe", 0, ""},
      {"\"C:\\P\\UnInstal.Exe\" /remove-after 3", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<HandOver> handOver = ParseHandOver(c.commandLine);
    ASSERT_EQ(handOver.has_value(), c.processId != 0) << c.commandLine;
    if (!handOver) continue;
    EXPECT_EQ(handOver->processId, c.processId) << c.commandLine;
    EXPECT_EQ(handOver->installedPath, c.path) << c.commandLine;
    // What HandOverCommandLine writes must be read back to the same path, as both ends of the
    // hand-over rely on it.
    EXPECT_EQ(ParseHandOver(HandOverCommandLine("C:\\T\\U.Exe", *handOver))->installedPath, c.path);
  }
}

// What the uninstaller refuses to start with: a box that says what is wrong, nothing changed.
struct RefusalCase {
  const char* name;
  const char* expected;  // the start of what the box says
};

class RefusalTest : public UninstallRunTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void Spoil(const std::string& name) {
    Bytes bytes = test_support::ReadHostBytes(Host(kUninstaller));
    // One bit is changed inside the list's block. The file keeps its length and its footer, so the
    // list is found, and the CRC-32, which notices every single changed bit, refuses it.
    if (name == "DamagedList") bytes[bytes.size() - 40] ^= 0x20;
    // Takes away the end of the file and the footer with it, so that nothing marks a list any
    // more.
    if (name == "NoList") bytes.resize(bytes.size() - 200);
    // This case changes only the registry; the file is written back as it was.
    if (name == "NoProgramsFolder") {
      machine.registry.SetString(
          "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\explorer\\Shell "
          "Folders",
          "programs", "");
    }
    test_support::WriteHostFile(Host(kUninstaller), bytes);
  }
};

TEST_P(RefusalTest, SaysWhatIsWrongAndChangesNothing) {
  Install();
  Spoil(GetParam().name);
  // The expected text is only the beginning of the message, which the box step accepts.
  Uninstall("box \"" + std::string(GetParam().expected) + "\" ok\n");
  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_NE(LastBoxText().find("Nothing was removed."), std::string::npos) << LastBoxText();
  // The box carries the name of the uninstaller's file as its title, where the question and the
  // closing box carry the product's name.
  EXPECT_TRUE(TranscriptHas("box \"UnInstal.Exe\" \"" + LastBoxText() + "\" buttons OK"));
  ExpectAllPlacedFilesThere();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusalTest,
    ::testing::Values(
        RefusalCase{"DamagedList",
                    "This uninstaller cannot remove its product. Its list of files is damaged: "
                    "its CRC-32 does not match its contents."},
        RefusalCase{"NoList",
                    "This uninstaller cannot remove its product. Its list of files is missing: "
                    "this copy of UnInstal.Exe was not packed with its product"},
        RefusalCase{"NoProgramsFolder", "The Programs folder is not known: the value"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(UninstallRunTest, AnUninstallerThatIsNotThereIsReported) {
  // Nothing is installed in this test, so the folder is missing as well as the file, and the
  // system speaks of the path.
  Uninstall(
      "box \"This uninstaller cannot remove its product. Its list of files cannot be read "
      "(The system cannot find the path specified.).\" ok\n");
  EXPECT_EQ(exitCode, 1) << transcript;
}

// A product laid out by hand in C:\APP, with the list that setup-pack would give it.
class HandMadeListTest : public UninstallRunTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Host("C:\\") / "APP");
    std::filesystem::create_directories(Host("C:\\WINDOWS\\Start Menu\\Programs") / "Games");
    // QUARRY.HLP and EXTRA.HLP stand alike in the list, but below one goes to the Windows help
    // folder and the other beside the program, so both places have to be searched.
    for (const char* name : {"DATA.LIB", "SAVES.DTP", "QUARRY.HLP", "EXTRA.HLP", "MAPS.DAT"})
      list.files.push_back({name, 0, 1});
    // Comes after the list is filled, since it encodes the list as it is at that moment.
    WriteUninstaller();
    // QUARRY.EXE is not among the listed files; it is known to the uninstaller as the list's main
    // program.
    for (const char* name : {"QUARRY.EXE", "DATA.LIB", "SAVES.DTP", "EXTRA.HLP", "MAPS.DAT"})
      test_support::WriteHostFile(Host("C:\\APP") / name, std::string("x"));
    test_support::WriteHostFile(Host("C:\\WINDOWS\\HELP") / "QUARRY.HLP", std::string("x"));
    // The link lies one folder down and writes its target in lower case, so it is found only by
    // searching subfolders and comparing without regard to case.
    WriteLink("C:\\WINDOWS\\Start Menu\\Programs\\Games\\Quarry.LNK", "c:\\app\\quarry.exe");
    // The same file name in another folder: comparing only the last part of the target would take
    // this link for the product's.
    WriteLink("C:\\WINDOWS\\Start Menu\\Programs\\Other.LNK", "C:\\OTHER\\QUARRY.EXE");
    test_support::WriteHostFile(Host("C:\\WINDOWS\\Start Menu\\Programs") / "Broken.LNK",
                                std::string("not a link"));
  }

  void WriteLink(const std::string& path, const std::string& target) {
    test_support::WriteHostFile(Host(path), "[Shortcut]\r\nTarget=" + target +
                                                "\r\nWorkingDirectory=C:\\APP\r\nShowCmd=1\r\n");
  }

  // C:\APP\UnInstal.Exe with the list behind its image.
  void WriteUninstaller() {
    // Two bytes are enough as a program here, because the list is found from the end of the file.
    Bytes image = {'M', 'Z'};
    const Bytes block = uninstall::EncodeUninstallList(list);
    image.insert(image.end(), block.begin(), block.end());
    test_support::WriteHostFile(Host("C:\\APP") / "UnInstal.Exe", image);
  }

  uninstall::UninstallList list{"Quarry", "QUARRY.EXE", "Help", {}};
};

TEST_F(HandMadeListTest, SparesLibAndDtpFilesAndFindsHelpFilesAndLinksWhereverTheyAre) {
  Uninstall(
      "box \"Remove Quarry and all of its components?\" yes\n"
      "box \"Quarry has been removed.\" ok\n",
      "C:\\APP\\UnInstal.Exe");
  // Files that are spared on purpose do not count as a failure, so the exit code is 0 although the
  // folder stays.
  EXPECT_EQ(exitCode, 0) << transcript;
  for (const char* gone :
       {"C:\\APP\\QUARRY.EXE", "C:\\APP\\EXTRA.HLP", "C:\\APP\\MAPS.DAT", "C:\\APP\\UnInstal.Exe",
        "C:\\WINDOWS\\HELP\\QUARRY.HLP", "C:\\WINDOWS\\Start Menu\\Programs\\Games\\Quarry.LNK"}) {
    EXPECT_FALSE(Exists(gone)) << gone;
  }
  for (const char* kept :
       {"C:\\APP\\DATA.LIB", "C:\\APP\\SAVES.DTP", "C:\\WINDOWS\\Start Menu\\Programs\\Other.LNK",
        "C:\\WINDOWS\\Start Menu\\Programs\\Broken.LNK"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  const std::string spared =
      ": a .LIB or .DTP file may hold your own work, so it is never removed.";
  EXPECT_EQ(LastBoxText(), "Quarry has been removed.\\r\\n\\r\\nKept C:\\APP\\DATA.LIB" + spared +
                               "\\r\\nKept C:\\APP\\SAVES.DTP" + spared +
                               "\\r\\nKept the folder C:\\APP: it still holds the files kept "
                               "above.");
}

// The product's key goes when its UnInstallString names this uninstaller, quoted or not and
// in any letter case, as the setup writes it.
TEST_F(HandMadeListTest, RemovesTheKeyThatNamesThisUninstaller) {
  // ProductKeyPath gives the path without its root, which is put in front here.
  const std::string key = "HKEY_LOCAL_MACHINE\\" + ProductKeyPath("Quarry");
  machine.registry.SetString(key, "UnInstallString", "c:\\app\\UNINSTAL.EXE");
  Uninstall(
      "box \"Remove Quarry and all of its components?\" yes\n"
      "box \"Quarry has been removed.\" ok\n",
      "C:\\APP\\UnInstal.Exe");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_FALSE(machine.registry.KeyExists(key));
}

// The attacks on the uninstaller: a list or a path that makes it reach for what the setup did
// not place, before the run or while the question is shown. Each victim stays, and the last
// box says why.
class AttackTest;

// The two callbacks get the fixture itself, so a case can change the machine or the list without a
// branch in the test. A case leaves the one it does not need null.
struct AttackCase {
  const char* name;
  std::function<void(AttackTest&)> before;      // changes before the run
  std::function<void(AttackTest&)> atQuestion;  // changes while the question is shown
  std::vector<std::string> victims;             // files that must stay as they are
  std::string keptLine;                         // the box's line for them
  int exitCode;  // 1 when something that was to be removed was refused at the deletion
};

// GoogleTest finds this function by its argument's type and prints the case's name with it, in
// place of the raw bytes of the structure.
void PrintTo(const AttackCase& c, std::ostream* out) { *out << c.name; }

class AttackTest : public HandMadeListTest, public ::testing::WithParamInterface<AttackCase> {
 public:
  // What an attack changes.
  sim::Machine& Machine() { return machine; }
  uninstall::UninstallList& List() { return list; }
  void RewriteUninstaller() { WriteUninstaller(); }
  void WriteShortcut(const std::string& path, const std::string& target) {
    WriteLink(path, target);
  }

 protected:
  void SetUp() override {
    // The base has to lay out C:\\APP and the Start Menu first, as the cases change what is there.
    HandMadeListTest::SetUp();
    std::filesystem::create_directories(Host("C:\\") / "VICTIM");
    std::filesystem::create_directories(Host("C:\\WINDOWS") / "SYSTEM32");
  }
};

// Bears the same name as the product's own shortcut, so that once the Games folder leads to
// C:\\VICTIM, the path the uninstaller has noted ends at this file.
constexpr const char* kVictimLink = "C:\\VICTIM\\Quarry.LNK";
constexpr const char* kVictimFile = "C:\\VICTIM\\VICTIM.DAT";
// Its short name drops the spaces, keeps the first six letters and adds a number: MYOWNN~1.TXT,
// the name that one of the cases puts into the list.
constexpr const char* kVictimNotes = "C:\\APP\\My own notes about the product.txt";
constexpr const char* kVictimHelp = "C:\\WINDOWS\\SYSTEM32\\VICTIM.HLP";
constexpr const char* kVictimKey =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\Victim App";
constexpr const char* kGames = "C:\\WINDOWS\\Start Menu\\Programs\\Games";
constexpr const char* kLinkWhy =
    "a link (a junction or symbolic link), which the setup does not make";

// The target is the product's own program, so the link would count as the product's if the
// uninstaller looked into this folder.
void PlantVictimShortcut(AttackTest& test) {
  test.WriteShortcut(kVictimLink, "C:\\APP\\QUARRY.EXE");
}

TEST_P(AttackTest, LeavesTheVictimAndSaysWhy) {
  const AttackCase& c = GetParam();
  for (const std::string& victim : c.victims) {
    // Each file's text contains its own path, so a victim that was mixed up with another would be
    // noticed too.
    test_support::WriteHostFile(Host(victim), "the victim's " + victim);
  }
  if (c.before) c.before(*this);
  std::vector<std::string> contents;
  // Read after the case's first change, because that may itself rewrite a victim, as
  // PlantVictimShortcut does. What counts is that the run leaves the files as they were at its
  // start.
  for (const std::string& victim : c.victims) contents.push_back(Contents(victim));
  bool changed = false;
  // Looks at each screen it is given and acts once, when the box on top is the question, known by
  // its first word. By then the uninstaller has worked out what it will remove, so the change
  // falls between its check and the deletion.
  watcher = [&](const sim::Screen& screen) {
    const sim::WindowView* top = screen.Top();
    if (changed || !c.atQuestion || top == nullptr || !top->messageBox ||
        top->message.find("Remove ") != 0) {
      return;
    }
    c.atQuestion(*this);
    changed = true;
  };
  // Taken after the case's first change, which may have given the list another product name.
  const std::string product = list.ProductName;
  Uninstall("box \"Remove " + product + " and all of its components?\" yes\nbox \"" + product +
                " has been removed.\" ok\n",
            "C:\\APP\\UnInstal.Exe");
  // A change planned for the question must really have been made, or the case would pass without
  // testing anything.
  EXPECT_EQ(changed, c.atQuestion != nullptr);
  EXPECT_EQ(exitCode, c.exitCode) << transcript;
  for (std::size_t i = 0; i < c.victims.size(); ++i) {
    EXPECT_EQ(Contents(c.victims[i]), contents[i]) << c.victims[i];
  }
  EXPECT_NE(LastBoxText().find("\\r\\nKept " + c.keptLine + "."), std::string::npos)
      << LastBoxText();
  EXPECT_FALSE(Exists("C:\\APP\\QUARRY.EXE")) << "the rest is removed";
  // Refusing a file must not leave it open either.
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Uninstaller, AttackTest,
    ::testing::Values(
        // The group's folder becomes a link to another folder while the question is shown.
        AttackCase{"ProgramsFolderLinkedAtTheQuestion",
                   nullptr,
                   [](AttackTest& test) { test.Machine().files.MakeLink(kGames, "C:\\VICTIM"); },
                   {kVictimLink},
                   std::string(kGames) + "\\Quarry.LNK: its path passes through " + kGames + ", " +
                       kLinkWhy,
                   1},
        // A linked folder in the Programs menu from the start is not searched.
        AttackCase{"ProgramsFolderLinkedBeforeTheRun",
                   [](AttackTest& test) {
                     // Without this the victim would be no valid shortcut and would be spared for
                     // that reason alone.
                     PlantVictimShortcut(test);
                     test.Machine().files.MakeLink(kGames, "C:\\VICTIM");
                   },
                   nullptr,
                   {kVictimLink},
                   std::string("what the folder ") + kGames +
                       " holds: it is a link (a junction or symbolic link), which the "
                       "uninstaller does not follow",
                   0},
        // A placed file becomes a link to another file while the question is shown.
        AttackCase{"FileLinkedAtTheQuestion",
                   nullptr,
                   [](AttackTest& test) {
                     // The path was still an ordinary file when the question came up, so the link
                     // has to be noticed at the deletion, which makes the exit code 1.
                     test.Machine().files.MakeLink("C:\\APP\\MAPS.DAT", kVictimFile);
                   },
                   {kVictimFile},
                   std::string("C:\\APP\\MAPS.DAT: it is ") + kLinkWhy,
                   1},
        // A listed name that is only the short name of the user's file.
        AttackCase{"ShortNameInTheList",
                   [](AttackTest& test) {
                     // The listed name opens the user's file through its short name. The changed
                     // list counts only once the uninstaller is written again.
                     test.List().files.push_back({"MYOWNN~1.TXT", 0, 1});
                     test.RewriteUninstaller();
                   },
                   nullptr,
                   {kVictimNotes},
                   std::string(kVictimNotes) +
                       ": MYOWNN~1.TXT is only its short name, and the setup placed no file of "
                       "that name",
                   0},
        // A list whose help folder is another folder below the Windows folder.
        AttackCase{"HelpFolderInTheList",
                   [](AttackTest& test) {
                     // Help files are looked for in the folder below Windows that the list names,
                     // so this would point at SYSTEM32. The refusal comes before any deletion, and
                     // the exit code stays 0.
                     test.List().helpFolderName = "SYSTEM32";
                     test.List().files.push_back({"VICTIM.HLP", 0, 1});
                     test.RewriteUninstaller();
                   },
                   nullptr,
                   {kVictimHelp},
                   std::string(kVictimHelp) +
                       ": the list names the help folder SYSTEM32, but the setup places help "
                       "files only in C:\\WINDOWS\\Help",
                   0},
        // A list naming another product, whose uninstall key names its own uninstaller.
        AttackCase{"AnotherProductsKey",
                   [](AttackTest& test) {
                     // The product's name makes up the last part of the key's path, so this list
                     // points at kVictimKey. The value set below, which names the other program,
                     // is what keeps the key.
                     test.List().ProductName = "Victim App";
                     test.RewriteUninstaller();
                     test.Machine().registry.SetString(kVictimKey, "UnInstallString",
                                                       "\"C:\\VICTIM\\UnInstal.Exe\"");
                   },
                   nullptr,
                   {},
                   std::string("the registry key ") + kVictimKey +
                       ": its UnInstallString \"C:\\VICTIM\\UnInstal.Exe\" names another "
                       "program than this uninstaller, C:\\APP\\UnInstal.Exe",
                   0}),
    [](const ::testing::TestParamInfo<AttackCase>& info) { return info.param.name; });

// The key of another product stays with its values.
TEST_F(AttackTest, AnotherProductsKeyKeepsItsValues) {
  list.ProductName = "Victim App";
  WriteUninstaller();
  // Here the value is written without quotes, unlike in the case above, and must protect the key
  // just the same.
  machine.registry.SetString(kVictimKey, "UnInstallString", "C:\\VICTIM\\UnInstal.Exe");
  Uninstall(
      "box \"Remove Victim App and all of its components?\" yes\n"
      "box \"Victim App has been removed.\" ok\n",
      "C:\\APP\\UnInstal.Exe");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_EQ(machine.registry.String(kVictimKey, "UnInstallString"), "C:\\VICTIM\\UnInstal.Exe");
}

}  // namespace
