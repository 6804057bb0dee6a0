// The uninstaller in the simulated Windows: the sample product installed with it by the setup
// program (under the group "Tools", not the default), then removed; and uninstallers whose
// lists are made here, for spared files, help files where the setup fell back, and shortcuts
// the product does not own.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/uninstall_list.h"
#include "platform/files.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"
#include "uninstaller/removal.h"
#include "uninstaller/self_removal.h"

namespace {

using test_support::Bytes;

constexpr const char* kDir = "C:\\PROGRAM FILES\\MORVELANE";
constexpr const char* kUninstaller = "C:\\PROGRAM FILES\\MORVELANE\\UnInstal.Exe";
constexpr const char* kShortcut = "C:\\WINDOWS\\Start Menu\\Programs\\Tools.LNK";
constexpr const char* kHelpFile = "C:\\WINDOWS\\Help\\MORVELANE.HLP";
constexpr const char* kQuestion = "box \"Remove Morvelane and all of its components?\" ";
constexpr const char* kQuestionLine =
    "box \"Morvelane\" \"Remove Morvelane and all of its components?\" buttons &Yes &No";
const std::string kYes = std::string(kQuestion) + "yes\nbox \"Morvelane has been removed.\" ok\n";
const std::string kNo = std::string(kQuestion) + "no\n";

std::string InDir(const std::string& name) { return std::string(kDir) + "\\" + name; }

const std::vector<std::string> kPlacedFiles = {InDir("Morvelane.Exe"), InDir("MORVLIB1.DLL"),
                                               kUninstaller, kHelpFile, kShortcut};

class UninstallRunTest : public setup_run::SetupRunTest {
 protected:
  // The sample with the uninstaller, installed under the group "Tools".
  void Install() {
    PutOnMedium(SETUP_WITH_UNINSTALLER_DIR);
    Run("group-tools.scn");
    ASSERT_EQ(exitCode, 0) << transcript;
    for (const std::string& path : kPlacedFiles) ASSERT_TRUE(Exists(path)) << path;
    ASSERT_TRUE(machine.registry.KeyExists(setup_run::kUninstallKey));
  }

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
    const std::string lines = "\n" + transcript;
    const std::string::size_type box = lines.rfind("\nbox \"");
    const std::string::size_type text = lines.find("\" \"", box) + 3;
    return lines.substr(text, lines.find("\" buttons", text) - text);
  }

  void ExpectAllPlacedFilesThere() const {
    for (const std::string& path : kPlacedFiles) EXPECT_TRUE(Exists(path)) << path;
    EXPECT_TRUE(machine.registry.KeyExists(setup_run::kUninstallKey));
  }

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
  EXPECT_TRUE(Exists("C:\\WINDOWS\\Start Menu\\Programs"));
  EXPECT_TRUE(Exists("C:\\WINDOWS\\HELP"));
  EXPECT_TRUE(machine.registry.KeyExists(
      "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall"));
}

TEST_F(UninstallRunTest, KeepsAFileOfTheUsersOwnAndTheFolderThatHoldsIt) {
  Install();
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
    ASSERT_EQ(machine.files.CreateFile(c.path, winapi::GENERIC_READ, winapi::FILE_SHARE_READ,
                                       winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL, &held),
              winapi::ERROR_SUCCESS);
  } else {
    machine.files.SetAttributes(c.path, winapi::FILE_ATTRIBUTE_READONLY);
  }
  Uninstall(kYes);
  if (held != winapi::INVALID_HANDLE_VALUE) machine.files.CloseHandle(held);

  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_TRUE(Exists(c.path));
  for (const std::string& path : kPlacedFiles) {
    if (path != c.path) {
      EXPECT_FALSE(Exists(path)) << path;
    }
  }
  EXPECT_FALSE(machine.registry.KeyExists(setup_run::kUninstallKey));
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
  const Bytes uninstaller = test_support::ReadHostBytes(Host(kUninstaller));
  Uninstall(kYes);
  ASSERT_EQ(exitCode, 0) << transcript;
  // A copy of the uninstaller that the user kept, started again from the folder.
  std::filesystem::create_directories(Host("C:\\PROGRAM FILES") / "MORVELANE");
  test_support::WriteHostFile(Host(kUninstaller), uninstaller);
  Uninstall("box \"There is nothing left of Morvelane to remove.\" ok\n");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_FALSE(TranscriptHas(kQuestionLine)) << transcript;
  EXPECT_TRUE(Exists(kUninstaller));
}

// Windows holds the running uninstaller's file: a copy in the temporary folder removes it and
// the folder after the uninstaller has ended.
TEST_F(UninstallRunTest, HandsItsOwnFileAndTheFolderToACopyWhileWindowsHoldsIt) {
  Install();
  std::filesystem::create_directories(Host("C:\\WINDOWS") / "TEMP");
  const Bytes uninstaller = test_support::ReadHostBytes(Host(kUninstaller));
  winapi::HANDLE image = winapi::INVALID_HANDLE_VALUE;
  ASSERT_EQ(machine.files.CreateFile(kUninstaller, winapi::GENERIC_READ, winapi::FILE_SHARE_READ,
                                     winapi::OPEN_EXISTING, winapi::FILE_ATTRIBUTE_NORMAL, &image),
            winapi::ERROR_SUCCESS);
  Uninstall(kYes);
  machine.files.CloseHandle(image);
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_EQ(LastBoxText(), "Morvelane has been removed.");
  EXPECT_TRUE(Exists(kUninstaller));
  const std::string copy = "C:\\WINDOWS\\TEMP\\UnInstal-1.Exe";
  EXPECT_EQ(test_support::ReadHostBytes(Host(copy)), uninstaller);
  ASSERT_EQ(machine.processes.started.size(), 1u);
  const sim::ProcessStart& started = machine.processes.started[0];
  EXPECT_EQ(started.applicationName, copy);
  EXPECT_EQ(started.commandLine, "\"" + copy + "\" /remove-after 1 \"" + kUninstaller + "\"");
  EXPECT_EQ(started.currentDirectory, "C:\\WINDOWS\\TEMP\\");

  // The copy, once the uninstaller has ended.
  const sim::MachineScope scope(machine);
  machine.settings.moduleFileName = copy;
  EXPECT_EQ(UninstallerMain(started.commandLine), 0);
  EXPECT_FALSE(Exists(kUninstaller));
  EXPECT_FALSE(Exists(kDir));
  EXPECT_EQ(machine.processes.deletedAtRestart, std::vector<std::string>{copy});
}

TEST(HandOver, ReadsItsCommandLineAndNothingElse) {
  struct Case {
    const char* commandLine;
    winapi::DWORD processId;  // 0: no hand-over
    const char* path;
  };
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
    if (name == "DamagedList") bytes[bytes.size() - 40] ^= 0x20;
    if (name == "NoList") bytes.resize(bytes.size() - 200);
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
  Uninstall("box \"" + std::string(GetParam().expected) + "\" ok\n");
  EXPECT_EQ(exitCode, 1) << transcript;
  EXPECT_NE(LastBoxText().find("Nothing was removed."), std::string::npos) << LastBoxText();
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
    for (const char* name : {"DATA.LIB", "SAVES.DTP", "QUARRY.HLP", "EXTRA.HLP", "MAPS.DAT"})
      list.files.push_back({name, 0, 1});
    WriteUninstaller();
    for (const char* name : {"QUARRY.EXE", "DATA.LIB", "SAVES.DTP", "EXTRA.HLP", "MAPS.DAT"})
      test_support::WriteHostFile(Host("C:\\APP") / name, std::string("x"));
    test_support::WriteHostFile(Host("C:\\WINDOWS\\HELP") / "QUARRY.HLP", std::string("x"));
    WriteLink("C:\\WINDOWS\\Start Menu\\Programs\\Games\\Quarry.LNK", "c:\\app\\quarry.exe");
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

struct AttackCase {
  const char* name;
  std::function<void(AttackTest&)> before;      // changes before the run
  std::function<void(AttackTest&)> atQuestion;  // changes while the question is shown
  std::vector<std::string> victims;             // files that must stay as they are
  std::string keptLine;                         // the box's line for them
  int exitCode;  // 1 when something that was to be removed was refused at the deletion
};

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
    HandMadeListTest::SetUp();
    std::filesystem::create_directories(Host("C:\\") / "VICTIM");
    std::filesystem::create_directories(Host("C:\\WINDOWS") / "SYSTEM32");
  }
};

constexpr const char* kVictimLink = "C:\\VICTIM\\Quarry.LNK";
constexpr const char* kVictimFile = "C:\\VICTIM\\VICTIM.DAT";
constexpr const char* kVictimNotes = "C:\\APP\\My own notes about the product.txt";
constexpr const char* kVictimHelp = "C:\\WINDOWS\\SYSTEM32\\VICTIM.HLP";
constexpr const char* kVictimKey =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\Victim App";
constexpr const char* kGames = "C:\\WINDOWS\\Start Menu\\Programs\\Games";
constexpr const char* kLinkWhy =
    "a link (a junction or symbolic link), which the setup does not make";

void PlantVictimShortcut(AttackTest& test) {
  test.WriteShortcut(kVictimLink, "C:\\APP\\QUARRY.EXE");
}

TEST_P(AttackTest, LeavesTheVictimAndSaysWhy) {
  const AttackCase& c = GetParam();
  for (const std::string& victim : c.victims) {
    test_support::WriteHostFile(Host(victim), "the victim's " + victim);
  }
  if (c.before) c.before(*this);
  std::vector<std::string> contents;
  for (const std::string& victim : c.victims) contents.push_back(Contents(victim));
  bool changed = false;
  watcher = [&](const sim::Screen& screen) {
    const sim::WindowView* top = screen.Top();
    if (changed || !c.atQuestion || top == nullptr || !top->messageBox ||
        top->message.find("Remove ") != 0) {
      return;
    }
    c.atQuestion(*this);
    changed = true;
  };
  const std::string product = list.ProductName;
  Uninstall("box \"Remove " + product + " and all of its components?\" yes\nbox \"" + product +
                " has been removed.\" ok\n",
            "C:\\APP\\UnInstal.Exe");
  EXPECT_EQ(changed, c.atQuestion != nullptr);
  EXPECT_EQ(exitCode, c.exitCode) << transcript;
  for (std::size_t i = 0; i < c.victims.size(); ++i) {
    EXPECT_EQ(Contents(c.victims[i]), contents[i]) << c.victims[i];
  }
  EXPECT_NE(LastBoxText().find("\\r\\nKept " + c.keptLine + "."), std::string::npos)
      << LastBoxText();
  EXPECT_FALSE(Exists("C:\\APP\\QUARRY.EXE")) << "the rest is removed";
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
                     test.Machine().files.MakeLink("C:\\APP\\MAPS.DAT", kVictimFile);
                   },
                   {kVictimFile},
                   std::string("C:\\APP\\MAPS.DAT: it is ") + kLinkWhy,
                   1},
        // A listed name that is only the short name of the user's file.
        AttackCase{"ShortNameInTheList",
                   [](AttackTest& test) {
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
  machine.registry.SetString(kVictimKey, "UnInstallString", "C:\\VICTIM\\UnInstal.Exe");
  Uninstall(
      "box \"Remove Victim App and all of its components?\" yes\n"
      "box \"Victim App has been removed.\" ok\n",
      "C:\\APP\\UnInstal.Exe");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_EQ(machine.registry.String(kVictimKey, "UnInstallString"), "C:\\VICTIM\\UnInstal.Exe");
}

}  // namespace
