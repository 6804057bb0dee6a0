// Runs that the user stops: Cancel or the close box on each page that asks, confirmed or
// answered No.
#include <fstream>

#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
const std::string kAborted =
    "box \"Morvelane\" \"The Installation process has been terminated.\" buttons OK";
const std::string kExitQuestion =
    "box \"Exit Morvelane\" \"Do you really want to terminate the Setup program?\" buttons &Yes "
    "&No";

class CancelRunTest : public SetupRunTest {
 protected:
  void ExpectStopped() const {
    EXPECT_EQ(exitCode, 0) << errors << transcript;
    EXPECT_TRUE(TranscriptHas(kExitQuestion)) << transcript;
    EXPECT_TRUE(TranscriptHas(kAborted)) << transcript;
    EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
    EXPECT_TRUE(machine.shell.links.empty());
    EXPECT_TRUE(machine.shell.executed.empty());
    EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
    EXPECT_EQ(SetupState.FileOpenMode, 2);
  }
  // Presses Cancel on the unpacking page once its meter shows 40 % or more. (A scenario's
  // "on" step would take the joining page, which has the same caption.)
  void CancelUnpackingAt40Percent() {
    watcher = [this](const sim::Screen& screen) {
      if (!cancelPressed && UnpackingPercent(screen) >= 40)
        cancelPressed = machine.desktop.input.Click(screen.Top()->window, 2);
    };
  }
  bool cancelPressed = false;
};

// On the destination page nothing has been written yet, and nothing is deleted.
class DestinationCancelTest : public CancelRunTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(DestinationCancelTest, StopsBeforeAnythingIsWritten) {
  Run(GetParam());
  ExpectStopped();
  EXPECT_FALSE(Exists(kDefaultDir));
  EXPECT_EQ(SetupState.InstallDir, "");
}

INSTANTIATE_TEST_SUITE_P(CancelAndCloseBox, DestinationCancelTest,
                         ::testing::Values("cancel-destination.scn", "close-destination.scn"));

// On the joining page the partial archive is deleted by the clean-up; the directory stays.
class JoiningCancelTest : public CancelRunTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(JoiningCancelTest, RemovesThePartialArchive) {
  Run(GetParam());
  ExpectStopped();
  EXPECT_TRUE(Exists(kDefaultDir));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane._QL"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane.Exe"));
}

INSTANTIATE_TEST_SUITE_P(CancelAndCloseBox, JoiningCancelTest,
                         ::testing::Values("cancel-joining.scn", "close-joining.scn"));

TEST_F(CancelRunTest, CancelWhileUnpackingDeletesArchiveAndContainer) {
  CancelUnpackingAt40Percent();
  Run("on \"Destination Directory\"\nclick 1\n"
      "box \"Do you really want to terminate the Setup program?\" yes\n"
      "box \"The Installation process has been terminated.\" ok\n");
  ASSERT_TRUE(cancelPressed);
  ExpectStopped();
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane._QL"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane.Exe"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Uninstal.exe"));  // no splitting after a cancel
}

// A stop after an earlier install of the product into the same folder: the clean-up deletes
// only a main program that this run's unpacking page made (created, or opened to write over
// it because it could not be created anew); the earlier one stays whole otherwise.
struct EarlierInstallCase {
  const char* name;
  const char* scenario;
  bool cancelWhileUnpacking;
  bool containerOnlyOpenable;  // CreateFileA refuses to create it anew, once
  bool mainProgramSurvives;
};

const char* const kCancelWhileUnpacking =
    "on \"Destination Directory\"\nclick 1\n"
    "box \"Do you really want to terminate the Setup program?\" yes\n"
    "box \"The Installation process has been terminated.\" ok\n";

class EarlierInstallTest : public CancelRunTest,
                           public ::testing::WithParamInterface<EarlierInstallCase> {};

TEST_P(EarlierInstallTest, KeepsTheEarlierMainProgramUnlessThisRunMadeTheContainer) {
  const EarlierInstallCase& c = GetParam();
  const std::string earlier = "the main program of an earlier install";
  fs::create_directories(Host("C:\\Program Files") / "MORVELANE");
  std::ofstream(Host(kDefaultDir + "\\Morvelane.Exe"), std::ios::binary) << earlier;
  if (c.cancelWhileUnpacking) CancelUnpackingAt40Percent();
  if (c.containerOnlyOpenable)
    machine.failures.Inject(
        {"CreateFileA", winapi::ERROR_SHARING_VIOLATION, "Morvelane.Exe", 0, 1});
  Run(c.scenario);
  if (c.cancelWhileUnpacking) {
    ASSERT_TRUE(cancelPressed);
  }
  ExpectStopped();
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane._QL"));
  if (c.mainProgramSurvives) {
    EXPECT_EQ(Contents(kDefaultDir + "\\Morvelane.Exe"), earlier);
  } else {
    EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane.Exe"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, EarlierInstallTest,
    ::testing::Values(
        EarlierInstallCase{"CancelOnDestination", "cancel-destination.scn", false, false, true},
        EarlierInstallCase{"CloseOnDestination", "close-destination.scn", false, false, true},
        EarlierInstallCase{"CancelOnJoining", "cancel-joining.scn", false, false, true},
        EarlierInstallCase{"CloseOnJoining", "close-joining.scn", false, false, true},
        EarlierInstallCase{"CancelOnUnpacking", kCancelWhileUnpacking, true, false, false},
        EarlierInstallCase{"CancelOnUnpackingOverwriting", kCancelWhileUnpacking, true, true,
                           false}),
    [](const ::testing::TestParamInfo<EarlierInstallCase>& info) { return info.param.name; });

// Answered No, the question changes nothing: the run completes.
class CancelAnsweredNoTest : public CancelRunTest,
                             public ::testing::WithParamInterface<const char*> {
 protected:
  void ExpectCompleted() const {
    EXPECT_EQ(exitCode, 0) << errors << transcript;
    EXPECT_TRUE(TranscriptHas(kExitQuestion)) << transcript;
    EXPECT_TRUE(TranscriptHas("answer no"));
    EXPECT_FALSE(TranscriptHas(kAborted));
    ExpectProductInstalled(kDefaultDir);
    EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  }
};

TEST_P(CancelAnsweredNoTest, GoesOnToTheEnd) {
  Run(GetParam());
  ExpectCompleted();
}

INSTANTIATE_TEST_SUITE_P(DestinationAndJoining, CancelAnsweredNoTest,
                         ::testing::Values("cancel-destination-no.scn", "cancel-joining-no.scn"));

TEST_F(CancelAnsweredNoTest, UnpackingGoesOnToTheEnd) {
  CancelUnpackingAt40Percent();
  Run("on \"Destination Directory\"\nclick 1\n"
      "box \"Do you really want to terminate the Setup program?\" no\n"
      "on \"Program Group\"\nclick 1\nbox \"Morvelane has been successfully installed.\" no\n");
  ASSERT_TRUE(cancelPressed);
  ExpectCompleted();
}

}  // namespace
}  // namespace setup_run
