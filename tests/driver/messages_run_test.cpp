// A product with German [Messages], packed here by setup-pack from a project and installed in
// the simulated Windows: the pages' captions, texts and buttons, the disk prompt, the
// refusal of a wildcard and the exit question's caption speak German, and so does the
// uninstaller it carries. The boxes' own buttons are drawn by Windows in its language. The
// scenarios and the transcript are UTF-8, as every scenario and transcript; the screen holds
// the programs' bytes of code page 1252.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/profile_file.h"
#include "platform/sim/failures.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/pack/pack.h"
#include "tools/pack/project_file.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

// The folder the destination page proposes; a scenario that only clicks 1 there installs into it.
constexpr const char* kDir = "C:\\PROGRAM FILES\\MORVELANE";
constexpr const char* kUninstaller = "C:\\PROGRAM FILES\\MORVELANE\\UnInstal.Exe";

// The German words, as the project gives them (UTF-8).
const char* const kGermanMessages =
    "[Messages]\n"
    "DestinationCaption = \"Zielverzeichnis\"\n"
    "GroupCaption = \"Programmgruppe\"\n"
    "WorkingCaption = \"Bitte warten...\"\n"
    "ExitCaption = \"%1 beenden\"\n"
    "DiskPrompt = \"Bitte legen Sie Diskette %1 ein\"\n"
    "WildcardInFolder = \"Der Ordnername %1 enthält das Zeichen %2, das kein Windows-Name "
    "enthalten darf.\"\n"
    "AnotherFolder = \"Bitte geben Sie einen anderen Ordner ein.\"\n"
    "OkButton = Weiter\n"
    "CancelButton = Abbrechen\n"
    "DestinationText = \"Bitte geben Sie Laufwerk und Ordner an, in die %1 installiert werden "
    "soll. Drücken Sie EINGABE, um den Vorschlag zu übernehmen.\"\n"
    "GroupText = \"Bitte geben Sie die Programmgruppe für %1 ein. Drücken Sie EINGABE, um "
    "den Vorschlag zu übernehmen.\"\n"
    "JoiningText = \"Die Dateien von %1 werden kopiert.\"\n"
    "UnpackingText = \"Die Dateien von %1 werden entpackt:\"\n"
    "UninstallQuestion = \"%1 und alle zugehörigen Bestandteile entfernen?\"\n"
    "Removed = \"%1 wurde entfernt.\"\n"
    "ErrorReport = \"Ausnahme %1 im Modul %2 bei %3.\"\n";

// The same words in code page 1252, as the programs show them.
const std::string kDestinationText =
    "Bitte geben Sie Laufwerk und Ordner an, in die Morvelane installiert werden soll. "
    "Dr\xFC"
    "cken Sie EINGABE, um den Vorschlag zu \xFC"
    "bernehmen.";
// The literals break after \xFC where the next letter is a hex digit: in "\xFCcken" the c would be
// read as part of the escape. "f\xFCr" needs no break, as r is not one.
const std::string kGroupText =
    "Bitte geben Sie die Programmgruppe f\xFCr Morvelane ein. Dr\xFC"
    "cken Sie EINGABE, um den Vorschlag zu \xFC"
    "bernehmen.";

// The build's profile as project lines, the volumes left to the packer.
std::string ProfileLines() {
  std::string lines;
  std::istringstream text(ProfileAsText(ProfileFor(std::nullopt)));
  for (std::string line; std::getline(text, line);) {
    // rfind with position 0 tests for a prefix. The two dropped lines describe the build's own
    // volumes and would not fit the 200K volumes packed here.
    if (line.rfind("VolumeCount", 0) != 0 && line.rfind("ExpectedJoinedSize", 0) != 0)
      lines += line + "\n";
  }
  return lines;
}

// What the pages showed: for each caption, each control's id and text.
using PageTexts = std::map<std::string, std::map<int, std::set<std::string>>>;

// Each test packs the project afresh, puts the result on the medium and lets Note watch the
// screens. A test then runs a scenario and compares what Note gathered in pages, or the transcript
// and the error report.
class GermanMessagesTest : public SetupRunTest {
 protected:
  GermanMessagesTest() {
    const fs::path product = SampleProductDir();
    const fs::path project = hostRoot / "project" / "zaehlwerk.ini";
    // An ofstream creates no folders, so the project's folder must exist before the file is
    // written.
    fs::create_directories(project.parent_path());
    // The stand-in setup program serves as the uninstaller image too: a PE image that
    // setup-pack stamps with the table, as it stamps UnInstal.Exe.
    std::ofstream(project) << "[Profile]\n"
                           << ProfileLines() << "[Files]\nMain = " << (product / "Morvelane.Exe")
                           << "\nFile = " << (product / "MORVELANE.HLP")
                           << "\nFile = " << (product / "MORVLIB1.DLL")
                           << "\n[Output]\nSetup = " << (product / "SETUP.EXE")
                           << "\nFolder = " << packedDir
                           << "\nVolumeSize = 200K\nUninstaller = " << (product / "SETUP.EXE")
                           << "\n"
                           << kGermanMessages;
    // The project file is complete by now: the temporary stream that wrote it was closed at the
    // end of its statement.
    Pack(PackOptionsFor(LoadProject(project.string()), false));
    PutOnMedium(packedDir);
    watcher = [this](const sim::Screen& screen) { Note(screen); };
  }

  // Runs on the screens of a run and does two jobs: it gathers the pages' control texts, and it
  // brings back a volume that a test has set aside.
  void Note(const sim::Screen& screen) {
    for (const sim::WindowView& window : screen.windows) {
      // "#32770" is the window class Windows gives to dialogs. Message boxes are left out so that
      // pages holds only the setup pages.
      if (window.messageBox || window.className != "#32770") continue;
      for (const sim::ControlView& control : window.controls)
        pages[window.caption][control.id].insert(control.text);
    }
    // Volume 2 comes when the wrong-disk box is up, as a user who was too quick.
    const sim::WindowView* top = screen.Top();
    const fs::path volume2 = Host("D:\\Morvelane.002");
    // The check of aside limits the move to one time while the box stays up, and makes this step
    // do nothing in tests that leave volume 2 on the medium.
    if (top && top->messageBox && top->message.rfind("This is not the appropriate disk.", 0) == 0 &&
        fs::exists(aside)) {
      fs::rename(aside, volume2);
    }
  }

  // Runs the installed uninstaller on the same machine, so it meets what the setup run left there.
  // It replaces exitCode, transcript and errors, and the checks after it therefore see this run
  // and no longer the installation.
  void Uninstall(const std::string& steps) {
    std::ostringstream lines;
    std::ostringstream reports;
    simrun::UninstallerRun run;
    run.user = scenario::ParseScenario(steps, "uninstall");
    run.path = kUninstaller;
    run.transcript = &lines;
    run.errors = &reports;
    // Moving run away does no harm to the results: it holds only pointers to lines and reports,
    // which stay here and are read afterwards.
    exitCode = simrun::RunUninstallerProgram(machine, std::move(run));
    transcript = lines.str();
    errors = reports.str();
  }

  // Initialised before the constructor's body, which already names this folder as the packer's
  // output and copies from it.
  fs::path packedDir = hostRoot / "packed";
  fs::path aside = hostRoot / "Morvelane.002";
  // A set per control keeps each different text once, however many screens repeat it, and keeps
  // all the texts of a control that changes.
  PageTexts pages;
};

TEST_F(GermanMessagesTest, PagesAndBoxesSpeakGerman) {
  // With volume 2 away, the run has to ask for it. The first OK finds it still absent and brings
  // up the wrong-disk box; Note then moves the volume back, so the second OK lets the copying go
  // on.
  fs::rename(Host("D:\\Morvelane.002"), aside);
  // The wrong-disk box and the closing box are expected in English, because the project gives no
  // words for them: a message left out keeps its built-in text.
  Run("on \"Zielverzeichnis\"\nclick 1\n"
      "box \"Bitte legen Sie Diskette 2 ein\" ok\n"
      "box \"This is not the appropriate disk.\" ok\n"
      "on \"Programmgruppe\"\nclick 1\n"
      "box \"Morvelane has been successfully installed.\" no\n");
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_TRUE(HoldsProductFile(kDir + std::string("\\Morvelane.Exe"), "Morvelane.Exe"));
  EXPECT_TRUE(HoldsProductFile(kDir + std::string("\\MORVLIB1.DLL"), "MORVLIB1.DLL"));
  EXPECT_TRUE(HoldsProductFile("C:\\WINDOWS\\HELP\\MORVELANE.HLP", "MORVELANE.HLP"));
  // Only its presence is checked: this uninstaller is the stamped SETUP.EXE, not one of the
  // product's files.
  EXPECT_TRUE(Exists(kUninstaller));
  EXPECT_TRUE(
      TranscriptHas("box \"Morvelane\" \"Bitte legen Sie Diskette 2 ein\" buttons OK Cancel"))
      << transcript;

  // If the page never appeared, operator[] yields an empty map and at() below throws, which fails
  // the test.
  const auto& destination = pages["Zielverzeichnis"];
  // Comparing the whole set also proves that the button never showed another text, not even for
  // one screen.
  EXPECT_EQ(destination.at(1), std::set<std::string>{"Weiter"});
  EXPECT_EQ(destination.at(2), std::set<std::string>{"Abbrechen"});
  EXPECT_EQ(destination.at(0xFFFF), std::set<std::string>{kDestinationText});
  const auto& group = pages["Programmgruppe"];
  EXPECT_EQ(group.at(1), std::set<std::string>{"Weiter"});
  EXPECT_EQ(group.at(2), std::set<std::string>{"Abbrechen"});
  EXPECT_EQ(group.at(101), std::set<std::string>{kGroupText});
  const auto& working = pages["Bitte warten..."];
  EXPECT_EQ(working.at(2), std::set<std::string>{"Abbrechen"});
  // Joining and unpacking share one caption, so their texts come together in one entry.
  EXPECT_EQ(working.at(0xFFFF),
            (std::set<std::string>{"Die Dateien von Morvelane werden kopiert.",
                                   "Die Dateien von Morvelane werden entpackt:"}));
  for (const char* english : {"Destination Directory", "Program Group", "Please Stand By..."})
    EXPECT_EQ(pages.count(english), 0u) << english;
}

TEST_F(GermanMessagesTest, AWildcardAndTheExitQuestionSpeakGerman) {
  // The refused folder leaves the page open, so the scenario can go on to Cancel there, confirm
  // the exit question and close the last box.
  Run("on \"Zielverzeichnis\"\nset 104 \"C:\\MOR*\"\nclick 1\n"
      "box \"Der Ordnername\" ok\nclick 2\n"
      "box \"Do you really want\" yes\n"
      "box \"The Installation process has been terminated.\" ok\n");
  // A run that the user stops still ends with exit code 0; code 1 belongs to the error report.
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  // The box joins two messages with a space: WildcardInFolder, with %1 as the folder and %2 as the
  // character, and then AnotherFolder.
  EXPECT_TRUE(TranscriptHas(
      "box \"Morvelane\" \"Der Ordnername C:\\MOR* enthält das Zeichen *, das kein "
      "Windows-Name enthalten darf. Bitte geben Sie einen anderen Ordner ein.\" buttons OK"))
      << transcript;
  // Only the caption is German, "%1 beenden" with the product's name; the project does not
  // translate the question itself.
  EXPECT_TRUE(
      TranscriptHas("box \"Morvelane beenden\" \"Do you really want to terminate the "
                    "Setup program?\" buttons &Yes &No"))
      << transcript;
  EXPECT_FALSE(Exists(kDir + std::string("\\MOR*")));
}

TEST_F(GermanMessagesTest, TheUninstallerAsksInGerman) {
  Run("on \"Zielverzeichnis\"\nclick 1\n"
      "on \"Programmgruppe\"\nclick 1\n"
      "box \"Morvelane has been successfully installed.\" no\n");
  // The uninstaller can only be tried on a finished installation, so a failed one ends the test
  // here.
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  ASSERT_TRUE(Exists(kUninstaller));
  Uninstall(
      "box \"Morvelane und alle zugehörigen Bestandteile entfernen?\" yes\n"
      "box \"Morvelane wurde entfernt.\" ok\n");
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_TRUE(
      TranscriptHas("box \"Morvelane\" \"Morvelane und alle zugehörigen Bestandteile "
                    "entfernen?\" buttons &Yes &No"))
      << transcript;
  // The uninstaller removes its own file as well, without which the folder could not go.
  EXPECT_FALSE(Exists(kUninstaller));
  EXPECT_FALSE(Exists(kDir));
}

TEST_F(GermanMessagesTest, TheErrorReportSpeaksGerman) {
  // Zero successes come first, so the very first attempt to create the joined archive is denied,
  // right after the destination is accepted.
  machine.failures.Inject(
      {"CreateFileA", winapi::ERROR_ACCESS_DENIED, "Morvelane._QL", 0, sim::Failures::kForever});
  Run("on \"Zielverzeichnis\"\nclick 1\n");
  EXPECT_EQ(exitCode, 1) << transcript;
  // The report must begin with the German words. The check stops before %3, the address, which the
  // test cannot know.
  EXPECT_EQ(errors.rfind("Ausnahme EInOutError im Modul SETUP.EXE bei ", 0), 0u) << errors;
  // The error's own message follows on a second line and stays English; ErrorReport words only the
  // first.
  EXPECT_NE(errors.find(".\nFile access denied.\n"), std::string::npos) << errors;
}

}  // namespace
}  // namespace setup_run
