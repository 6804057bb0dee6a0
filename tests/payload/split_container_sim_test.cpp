// SplitContainer when the simulated Windows makes operations fail.
#include "payload/split_container.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/paths.h"
#include "core/errors.h"
#include "core/file_layer.h"
#include "core/setup_state.h"
#include "platform/files.h"
#include "tests/support/test_machine.h"

namespace {

class SplitContainerFailureTest : public test_support::MachineTest {
 protected:
  // The container is 5,100 bytes: a main program of 100 'M' and one packed file of 5,000 'F',
  // which the single Manifest entry describes. Neither the Windows folder nor its Help folder is
  // made here, so a test that needs them creates them itself.
  void SetUp() override {
    SetupState.InstallDir = machine.Path("Install");
    std::string windows = machine.Path("WINDOWS");
    // The copy stops one byte short of the array and leaves its last byte as it was, so a very
    // long path ends properly only while that byte is zero.
    std::strncpy(SetupState.WindowsDir, windows.c_str(), sizeof SetupState.WindowsDir - 1);
    ASSERT_TRUE(winapi::CreateDirectoryA(SetupState.InstallDir.c_str(), nullptr));
    test_support::WriteWholeFile(
        JoinPath(SetupState.InstallDir, InstallProfile.MainExeName, kWesternCodePage),
        std::string(100, 'M') + std::string(5000, 'F'));
    SetupState.Manifest = {{"FILE.DAT", 100, 5000}};
  }
  void TearDown() override {
    SetupState.Manifest.clear();
    // This also runs after the tests that expect an error, so an error path that leaves the
    // container or a target open fails here.
    EXPECT_EQ(machine.Machine().files.OpenHandleCount(), 0u);
  }

  void ExpectIoError(int code, const std::string& message) {
    try {
      SplitContainer();
      ADD_FAILURE() << "no error; expected " << message;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), code);
      EXPECT_EQ(error.Message(), message);
    }
  }

  sim::Failures& Failures() { return machine.Machine().failures; }
};

TEST_F(SplitContainerFailureTest, TargetRefusedAtBothPlacesEndsTheRun) {
  // Both attempts have to fail. With a single failure the second attempt would create the file, as
  // the next test shows.
  Failures().Inject({"CreateFileA", winapi::ERROR_ACCESS_DENIED, "FILE.DAT", 0, 2});
  ExpectIoError(5, "File access denied");
  EXPECT_EQ(Failures().FailedCalls(), 2);  // its place, then the install folder once more
}

TEST_F(SplitContainerFailureTest, SecondAttemptInTheInstallFolderCanSucceed) {
  // The .HLP extension makes the Help folder the first place tried. The failure is tied to a path
  // containing that folder, so the attempt in the install folder does not meet it.
  SetupState.Manifest[0].Name = "FILE.HLP";
  Failures().Inject({"CreateFileA", winapi::ERROR_ACCESS_DENIED, "\\Help\\", 0, 1});
  // With the Help folder in place, it is the injected refusal that sends the file elsewhere, not a
  // missing folder.
  ASSERT_TRUE(winapi::CreateDirectoryA(machine.Path("WINDOWS").c_str(), nullptr));
  ASSERT_TRUE(winapi::CreateDirectoryA(machine.Path("WINDOWS\\Help").c_str(), nullptr));
  SplitContainer();
  EXPECT_EQ(
      test_support::ReadWholeFile(JoinPath(SetupState.InstallDir, "FILE.HLP", kWesternCodePage)),
      std::string(5000, 'F'));
}

TEST_F(SplitContainerFailureTest, FullDiskIsDiskFull) {
  // The room is set after SetUp has written the container, and 3,000 bytes cannot take the packed
  // file's 5,000.
  machine.Machine().files.Drive('C').freeBytes = 3000;
  ExpectIoError(kDiskFull, "Disk full");
}

TEST_F(SplitContainerFailureTest, ContainerReadFailureEndsTheRun) {
  // ERROR_CRC is 23, and the same number is expected in both the error's code and its text.
  Failures().Inject({"ReadFile", winapi::ERROR_CRC, "Morvelane.Exe", 1, 1});
  ExpectIoError(23, "I/O error 23");
}

TEST_F(SplitContainerFailureTest, CutFailureEndsTheRun) {
  // SetEndOfFile on the container is the cut, so this failure must be reported even though the
  // packed file could be copied.
  Failures().Inject({"SetEndOfFile", winapi::ERROR_ACCESS_DENIED, "Morvelane.Exe", 0, 1});
  ExpectIoError(5, "File access denied");
}

}  // namespace
