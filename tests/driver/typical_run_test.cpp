// Whole runs of the setup program in the simulated Windows that go through every page: the
// typical run, the three-volume product, the final question and the program group.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "base/profile_file.h"
#include "core/file_layer.h"
#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
const std::string kLink = std::string(kProgramsFolder) + "\\Morvelane.LNK";

class TypicalRunTest : public SetupRunTest {
 protected:
  void ExpectRegistered(const std::string& dir) const {
    EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
    EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");
  }
  void ExpectCleanEnd() const {
    EXPECT_EQ(exitCode, 0) << errors << transcript;
    EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
    EXPECT_EQ(machine.registry.OpenKeyCount(), 0u);
    EXPECT_EQ(machine.shell.liveLinkObjects, 0);
    EXPECT_EQ(SetupState.FileOpenMode, 2);       // each working page put it back
    EXPECT_EQ(SetupState.InputBuffer, nullptr);  // the End step freed both buffers
  }
};

TEST_F(TypicalRunTest, InstallsRegistersLinksAndLaunchesTheProduct) {
  Run("typical.scn");
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  ExpectRegistered(kDefaultDir);
  ASSERT_EQ(machine.shell.executed.size(), 1u);
  EXPECT_EQ(machine.shell.executed[0].file, kDefaultDir + "\\Morvelane.Exe");
  EXPECT_EQ(machine.shell.executed[0].directory, kDefaultDir);
  EXPECT_EQ(machine.shell.executed[0].showCmd, 5);
  const std::string link = Contents(kLink);
  EXPECT_NE(link.find("Target=" + kDefaultDir + "\\Morvelane.Exe"), std::string::npos) << link;
  EXPECT_NE(link.find("WorkingDirectory=" + kDefaultDir + "\r\n"), std::string::npos) << link;
  EXPECT_TRUE(TranscriptHas(
      "box \"Morvelane\" \"Morvelane has been successfully installed.\\r\\n\\r\\nDo you wish to "
      "run Morvelane?\" buttons &Yes &No"))
      << transcript;
  EXPECT_TRUE(TranscriptHas("answer yes"));
  EXPECT_TRUE(TranscriptHas("launch \"" + kDefaultDir + "\\Morvelane.Exe\" directory \"" +
                            kDefaultDir + "\" show 5"));
  EXPECT_TRUE(TranscriptHas("exit code 0"));
}

// The setup program's file with and without the integrity block: the volumes are checked
// against it when it is there, and the run is the same either way.
TEST_F(TypicalRunTest, InstallsWithOrWithoutTheIntegrityBlock) {
  for (bool withBlock : {true, false}) {
    SCOPED_TRACE(withBlock ? "with the block" : "without the block");
    PutOnMedium(SamplePackedDir());
    if (!withBlock) RemoveIntegrityBlock();
    Run("final-no.scn");
    ExpectCleanEnd();
    ExpectProductInstalled(kDefaultDir);
    EXPECT_EQ(SetupState.VolumeChecks.size(), withBlock ? 1u : 0u);
  }
}

TEST_F(TypicalRunTest, NoToTheFinalQuestionStartsNothing) {
  Run("final-no.scn");
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  ExpectRegistered(kDefaultDir);
  EXPECT_TRUE(machine.shell.executed.empty());
  EXPECT_TRUE(Exists(kLink));
}

TEST_F(TypicalRunTest, CancelOnTheGroupPageSkipsOnlyTheShortcut) {
  Run("cancel-group.scn");
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  ExpectRegistered(kDefaultDir);
  EXPECT_TRUE(machine.shell.links.empty());
  EXPECT_FALSE(Exists(kLink));
}

// The link path that the program group's name gives, and whether the file is written.
struct GroupCase {
  const char* scenario;
  const char* linkPath;
  bool written;
};

class GroupNameTest : public TypicalRunTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupNameTest, NamesTheLinkFileAfterTheGroup) {
  const GroupCase& c = GetParam();
  Run(c.scenario);
  ExpectCleanEnd();
  ExpectRegistered(kDefaultDir);
  ASSERT_EQ(machine.shell.links.size(), 1u);
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].savedTo[0], c.linkPath);
  EXPECT_EQ(machine.shell.links[0].path, kDefaultDir + "\\Morvelane.Exe");
  EXPECT_EQ(Exists(c.linkPath), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GroupNameTest,
    ::testing::Values(GroupCase{"group-tools.scn", "C:\\WINDOWS\\Start Menu\\Programs\\Tools.LNK",
                                true},
                      GroupCase{"group-empty.scn", "C:\\WINDOWS\\Start Menu\\Programs\\.LNK", true},
                      // No folder is made for the part before the backslash.
                      GroupCase{"group-backslash.scn",
                                "C:\\WINDOWS\\Start Menu\\Programs\\Tools\\Sub.LNK", false}));

TEST_F(TypicalRunTest, WithoutAProgramsFolderTheLinkIsTheBareFileName) {
  machine.registry.DeleteKey(
      "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders");
  Run("final-no.scn");
  ExpectCleanEnd();
  ASSERT_EQ(machine.shell.links.size(), 1u);
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].savedTo[0], "Morvelane.LNK");
  // The current directory is the destination that the destination page created and entered.
  EXPECT_TRUE(Exists(kDefaultDir + "\\Morvelane.LNK"));
}

// The meter's paints, window by window in the order they first painted: the percentages
// that TextOutA wrote.
std::vector<std::vector<std::string>> MeterPaints(const sim::Machine& machine) {
  std::vector<winapi::HWND> windows;
  std::vector<std::vector<std::string>> paints;
  for (const sim::DrawCall& call : machine.drawing.Log()) {
    if (call.kind != sim::DrawKind::kTextOut || call.text.empty() || call.text.back() != '%')
      continue;
    auto found = std::find(windows.begin(), windows.end(), call.window);
    if (found == windows.end()) {
      windows.push_back(call.window);
      paints.emplace_back();
      found = windows.end() - 1;
    }
    paints[static_cast<std::size_t>(found - windows.begin())].push_back(call.text);
  }
  return paints;
}

TEST_F(TypicalRunTest, JoiningPaintsEveryBlockAndUnpackingEveryPercent) {
  const auto volumeSize = fs::file_size(Host("D:\\Morvelane.001"));
  Run("final-no.scn");
  ExpectCleanEnd();
  const auto paints = MeterPaints(machine);
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].size(), (volumeSize + kBlockSize - 1) / kBlockSize);  // volume 1: each block
  // setup-pack stamped the joined size of the volumes it made as the 100 % of the meter.
  EXPECT_EQ(static_cast<std::uintmax_t>(InstallProfile.ExpectedJoinedSize), volumeSize);
  EXPECT_EQ(paints[0].back(), "100%");
  std::vector<std::string> everyPercent;
  for (int percent = 0; percent <= 100; ++percent)
    everyPercent.push_back(std::to_string(percent) + "%");
  EXPECT_EQ(paints[1], everyPercent);
}

TEST_F(TypicalRunTest, AVolumeCountBelowOneStillCopiesVolumeOne) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.VolumeCount = 0;
  RunWithProfile("final-no.scn", profile);
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(InstallProfile.FirstVolumeName, "Morvelane.001");
}

class ThreeVolumesTest : public TypicalRunTest {
 protected:
  ThreeVolumesTest() : profile(LoadProfile((ProfileDir() / "three-volumes.ini").string())) {
    PutOnMedium(ThreeVolumesPackedDir());
  }
  InstallProfileRecord profile;
};

TEST_F(ThreeVolumesTest, JoinsEveryVolumeWithoutAPromptWhenAllArePresent) {
  RunWithProfile("final-no.scn", profile);
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(transcript.find("Please Insert Disk"), std::string::npos) << transcript;
  EXPECT_EQ(InstallProfile.FirstVolumeName, "Morvelane.003");
}

TEST_F(ThreeVolumesTest, NoVolumeBeyondTheFourthIsAskedFor) {
  // A fourth volume of bytes that decoding never reaches, behind the stream's end, which only
  // a setup program without the integrity block takes (the block's record has no disk 4).
  RemoveIntegrityBlock();
  std::ofstream(Host("D:\\Morvelane.004"), std::ios::binary) << std::string(5000, '\0');
  profile.VolumeCount = 6;
  RunWithProfile("final-no.scn", profile);
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(InstallProfile.FirstVolumeName, "Morvelane.004");
  EXPECT_EQ(transcript.find("Please Insert Disk"), std::string::npos) << transcript;
}

TEST_F(ThreeVolumesTest, AsksForAMissingVolumeUntilItIsInserted) {
  const fs::path volume2 = Host("D:\\Morvelane.002");
  const fs::path aside = hostRoot / "Morvelane.002";
  fs::rename(volume2, aside);
  watcher = [&](const sim::Screen& screen) {
    const sim::WindowView* top = screen.Top();
    if (top && top->messageBox && top->message.rfind("This is not the appropriate disk.", 0) == 0 &&
        fs::exists(aside))
      fs::rename(aside, volume2);
  };
  RunWithProfile("volume-2-late.scn", profile);
  ExpectCleanEnd();
  ExpectProductInstalled(kDefaultDir);
  EXPECT_TRUE(TranscriptHas("box \"Morvelane\" \"Please Insert Disk number 2\" buttons OK Cancel"))
      << transcript;
  EXPECT_TRUE(TranscriptHas(
      "box \"\" \"This is not the appropriate disk.\\r\\nPlease insert the correct disk and Press "
      "Enter\" buttons OK"));
  EXPECT_EQ(transcript.find("Please Insert Disk number 3"), std::string::npos);
}

TEST_F(ThreeVolumesTest, GivingUpAtTheDiskPromptStopsTheRun) {
  fs::remove(Host("D:\\Morvelane.002"));
  RunWithProfile("volume-2-cancel.scn", profile);
  ExpectCleanEnd();
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane._QL"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane.Exe"));
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
}

}  // namespace
}  // namespace setup_run
