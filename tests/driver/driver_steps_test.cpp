// The driver's own steps, one at a time, in the simulated Windows: the launch, the uninstall
// command, the clean-up rule, a missing template and the box that reports an uncaught error.
#include <gtest/gtest.h>

#include "driver/setup_driver.h"

#include <cstdint>
#include <string>

#include "core/error_report.h"
#include "core/errors.h"
#include "core/setup_state.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/support/test_machine.h"

namespace {

// The steps under test work on the globals InstallProfile and SetupState, so the fixture puts both
// back to their start values before and after each test; otherwise one test's settings would leak
// into the next.
class DriverStepsTest : public test_support::MachineTest {
 protected:
  DriverStepsTest() {
    InstallProfile = ProfileStartValues();
    SetupState = SetupStateRecord{};
    // The install folder is the machine's root, so the paths a step builds are the ones
    // machine.Path gives the checks.
    SetupState.InstallDir = machine.Root();
  }
  ~DriverStepsTest() override {
    InstallProfile = ProfileStartValues();
    SetupState = SetupStateRecord{};
  }
};

// The profile's name before the launch, and the name expected afterwards both in the profile and
// in the shell call.
struct LaunchCase {
  const char* mainExeName;
  const char* launched;
};

class LaunchProductTest : public DriverStepsTest,
                          public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchProductTest, StartsTheMainProgramWithTheExeExtension) {
  InstallProfile.MainExeName = GetParam().mainExeName;
  LaunchProduct();
  // LaunchProduct writes the corrected name back into the profile: "Morvelane.Dat" is
  // "Morvelane.Exe" from then on.
  EXPECT_EQ(InstallProfile.MainExeName, GetParam().launched);
  const auto& executed = machine.Machine().shell.executed;
  // An assertion, because the checks below index executed[0].
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0].file, machine.Path(GetParam().launched));
  EXPECT_EQ(executed[0].directory, machine.Root());
  EXPECT_EQ(executed[0].verb, "");
  EXPECT_EQ(executed[0].showCmd, 5);
}

// The three cases are an extension already right, none at all, and another one that is replaced
// rather than added to.
INSTANTIATE_TEST_SUITE_P(Names, LaunchProductTest,
                         ::testing::Values(LaunchCase{"Morvelane.Exe", "Morvelane.Exe"},
                                           LaunchCase{"Morvelane", "Morvelane.Exe"},
                                           LaunchCase{"Morvelane.Dat", "Morvelane.Exe"}));

TEST_F(DriverStepsTest, UninstallCommandIsTheQuotedUninstallerPath) {
  // A drive root already ends in a backslash and must not get a second one; the folder below has
  // none and gets one. The quotes keep a path with spaces in one piece.
  SetupState.InstallDir = "D:\\";
  EXPECT_EQ(UninstallCommand(), "\"D:\\UnInstal.Exe\"");
  SetupState.InstallDir = "C:\\Program Files\\Morvelane";
  EXPECT_EQ(UninstallCommand(), "\"C:\\Program Files\\Morvelane\\UnInstal.Exe\"");
}

TEST_F(DriverStepsTest, MissingOrUnloadableTemplateIsReportedAsMissing) {
  // Remove takes the template away, while FailLoading below leaves it listed but makes its loading
  // fail. RunPage must answer both with an empty result.
  machine.Machine().resources.Remove("Group", winapi::RT_DIALOG);
  EXPECT_FALSE(RunPage("Group", kPageTable[3].dialogProc).has_value());
  machine.Machine().resources.FailLoading("Progress", winapi::RT_DIALOG);
  EXPECT_FALSE(RunPage("Progress", kPageTable[2].dialogProc).has_value());
}

// The aborted message is answered by an operator that presses its only button.
class CleanUpTest : public DriverStepsTest {
 protected:
  // The desktop holds only a pointer to pressOk_, so the destructor withdraws it before the member
  // is destroyed.
  CleanUpTest() { machine.Machine().desktop.SetOperator(&pressOk_); }
  ~CleanUpTest() override { machine.Machine().desktop.SetOperator(nullptr); }

 private:
  struct PressOk : sim::Operator {
    bool Act(const sim::Screen& screen, sim::Input& input) override {
      return screen.Top() && input.Click(screen.Top()->window, winapi::IDOK);
    }
    void Stuck(const sim::Screen&, const std::string& waiting) override {
      ADD_FAILURE() << waiting;
    }
  } pressOk_;
};

TEST_F(CleanUpTest, DeletesTheArchiveAndOnlyAContainerThisRunMade) {
  // Without an accepted destination nothing is deleted, even if a container was made. With one,
  // the archive goes, and the main program goes only if ContainerCreated is set.
  const struct {
    bool destinationAccepted, containerCreated, archiveLeft, mainProgramLeft;
  } cases[] = {
      {false, false, true, true},
      {false, true, true, true},
      {true, false, false, true},  // the main program of an earlier install
      {true, true, false, false},
  };
  const auto present = [this](const char* name) {
    return winapi::GetFileAttributesA(machine.Path(name).c_str()) !=
           winapi::INVALID_FILE_ATTRIBUTES;
  };
  for (const auto& c : cases) {
    // Each round places all three files anew, since an earlier case may have deleted some.
    for (const char* name : {"Morvelane._QL", "Morvelane.Exe", "Uninstal.exe"})
      test_support::WriteWholeFile(machine.Path(name), "placed");
    SetupState.ContainerCreated = c.containerCreated;
    CleanUpStoppedRun(c.destinationAccepted);
    const std::string why = std::string("accepted ") + (c.destinationAccepted ? "yes" : "no") +
                            ", container made " + (c.containerCreated ? "yes" : "no");
    EXPECT_EQ(present("Morvelane._QL"), c.archiveLeft) << why;
    EXPECT_EQ(present("Morvelane.Exe"), c.mainProgramLeft) << why;
    // The uninstaller is expected to survive in every case.
    EXPECT_EQ(test_support::ReadWholeFile(machine.Path("Uninstal.exe")), "placed") << why;
    // Presence alone would not show a file that was emptied or rewritten, so the contents are
    // compared too.
    if (c.mainProgramLeft) {
      EXPECT_EQ(test_support::ReadWholeFile(machine.Path("Morvelane.Exe")), "placed") << why;
    }
  }
}

// A user who reads the message box on the screen and presses its OK button.
class BoxReader : public sim::Operator {
 public:
  bool Act(const sim::Screen& screen, sim::Input& input) override {
    const sim::WindowView* top = screen.Top();
    if (top == nullptr || !top->messageBox) return false;
    // The texts are copied before the click, because the box is gone once it is answered.
    caption = top->caption;
    message = top->message;
    hasCancel = top->Control(2) != nullptr;
    return input.Click(top->window, 1);
  }
  void Stuck(const sim::Screen&, const std::string& waiting) override {
    ADD_FAILURE() << "stuck: " << waiting;
  }
  std::string caption, message;
  bool hasCancel = false;
};

TEST_F(DriverStepsTest, ErrorBoxShowsTheReportUnderApplicationError) {
  const void* const address = reinterpret_cast<const void*>(std::uintptr_t{0x00401A2C});
  // The report writes a pointer at full width, two hex digits per byte. With 4-byte pointers that
  // is 8 - 6 = 2 zeros, "00401A2C"; with 8-byte pointers 10 zeros come first.
  const std::string addressText = std::string(2 * sizeof(void*) - 6, '0') + "401A2C";
  BoxReader reader;
  machine.Machine().desktop.SetOperator(&reader);
  // The exception carries the address given here, not the place of the throw, so the expected text
  // is known in advance.
  const int result = RunGuarded(
      [&]() -> int { throw ElzhException("Not enough memory for the decoder's tables", address); },
      ShowApplicationError);
  machine.Machine().desktop.SetOperator(nullptr);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(reader.caption, "Application Error");
  // The thrown text has no full stop at its end; the report adds it.
  EXPECT_EQ(reader.message, "Exception ElzhException in module SETUP.EXE at " + addressText +
                                ".\nNot enough memory for the decoder's tables.");
  EXPECT_FALSE(reader.hasCancel);
}

}  // namespace
