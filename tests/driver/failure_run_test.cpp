// Runs that end otherwise: missing templates, and the errors that end the program through the
// error report with exit code 1, among them those that would otherwise corrupt the product
// without a word.
#include <climits>
#include <cstring>
#include <fstream>
#include <map>

#include "base/profile_file.h"
#include "platform/resources.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/payload/raw_trailer.h"
#include "tests/support/damaged_volumes.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
const std::string kArchive = kDefaultDir + "\\Morvelane._QL";
const std::string kContainer = kDefaultDir + "\\Morvelane.Exe";

class FailureRunTest : public SetupRunTest {
 protected:
  // The run ended through the error report with this class and message.
  void ExpectReport(const std::string& className, const std::string& message) const {
    EXPECT_EQ(exitCode, 1) << transcript;
    EXPECT_NE(errors.find("Exception " + className + " in module SETUP.EXE at "), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(".\n" + message + "\n"), std::string::npos) << errors;
    EXPECT_EQ(transcript.find("The Installation process has been terminated."), std::string::npos);
    EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
  }
  void FailOperation(const char* operation, winapi::DWORD error, const char* path,
                     int succeedFirst = 0) {
    machine.failures.Inject({operation, error, path, succeedFirst, sim::Failures::kForever});
  }
};

TEST_F(FailureRunTest, MissingMainTemplateEndsSilently) {
  machine.resources.Remove("Main", winapi::RT_DIALOG);
  Run("");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(transcript, "exit code 0\n");
  EXPECT_FALSE(Exists(kDefaultDir));
}

TEST_F(FailureRunTest, MissingGroupTemplateStopsAfterUnpacking) {
  machine.resources.Remove("Group", winapi::RT_DIALOG);
  Run("group-missing.scn");
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_FALSE(Exists(kContainer));
  EXPECT_FALSE(Exists(kArchive));
  EXPECT_TRUE(HoldsProductFile(kDefaultDir + "\\Uninstal.exe", "Uninstal.exe"));
  EXPECT_TRUE(HoldsProductFile(kDefaultDir + "\\MORVLIB1.DLL", "MORVLIB1.DLL"));
  EXPECT_TRUE(HoldsProductFile("C:\\WINDOWS\\HELP\\MORVELANE.HLP", "MORVELANE.HLP"));
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
  EXPECT_EQ(transcript.find("successfully installed"), std::string::npos);
}

TEST_F(FailureRunTest, MissingFirstVolume) {
  fs::remove(Host("D:\\Morvelane.001"));
  Run("accept-destination.scn");
  ExpectReport("EInOutError", "File not found.");
  EXPECT_FALSE(Exists(kArchive));
}

TEST_F(FailureRunTest, FullDestinationWhileJoiningKeepsThePartialArchive) {
  machine.files.Drive('C').freeBytes = 100000;
  Run("accept-destination.scn");
  ExpectReport("EInOutError", "Disk full.");
  EXPECT_EQ(fs::file_size(Host(kArchive)), 100000u);
}

// Without the integrity block a short volume is found only by the decoding.
TEST_F(FailureRunTest, TruncatedVolumeEndsDecodingWithReadBeyondEnd) {
  RemoveIntegrityBlock();
  fs::resize_file(Host("D:\\Morvelane.001"), fs::file_size(Host("D:\\Morvelane.001")) / 2);
  Run("accept-destination.scn");
  ExpectReport("EInOutError", "Read beyond end of file.");
  EXPECT_FALSE(Exists(kDefaultDir + "\\Uninstal.exe"));  // nothing split from a short container
}

std::string DamagedDiskMessage(int disk) {
  return "Disk " + std::to_string(disk) +
         " is damaged or is not the right disk: its contents do not match the setup program's "
         "record of it.";
}

// A damaged volume, of the sample or of its three-volume pack, ends the run at the end of the
// joining page's copy of it: nothing is decoded, and the partial archive stays (the I/O
// failure path).
TEST_F(FailureRunTest, EveryDamagedVolumeEndsTheRunBeforeDecoding) {
  struct Pack {
    fs::path dir;
    const char* profile;  // the profile file of tests/profiles, or none for the build's
    int volumes;
  };
  const Pack packs[] = {{SamplePackedDir(), nullptr, 1},
                        {ThreeVolumesPackedDir(), "three-volumes.ini", 3}};
  for (const Pack& pack : packs) {
    const InstallProfileRecord profile =
        pack.profile ? LoadProfile((ProfileDir() / pack.profile).string()) : ProfileStartValues();
    for (int disk = 1; disk <= pack.volumes; ++disk) {
      for (const test_support::VolumeDamage& damage : test_support::kVolumeDamages) {
        SCOPED_TRACE("disk " + std::to_string(disk) + " of " + std::to_string(pack.volumes) + ", " +
                     damage.what);
        PutOnMedium(pack.dir);
        fs::remove_all(Host(kDefaultDir));
        const fs::path volume = Host("D:\\Morvelane.00" + std::to_string(disk));
        std::vector<std::uint8_t> bytes = test_support::ReadHostBytes(volume);
        damage.apply(bytes);
        test_support::WriteHostFile(volume, bytes);
        RunWithProfile("accept-destination.scn", profile);
        ExpectReport("EInOutError", DamagedDiskMessage(disk));
        EXPECT_TRUE(Exists(kArchive));
        EXPECT_FALSE(Exists(kContainer));
        EXPECT_FALSE(Exists(kDefaultDir + "\\Uninstal.exe"));
        EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
      }
    }
  }
}

TEST_F(FailureRunTest, AVolumeBeyondTheRecordIsNotTheRightDisk) {
  PutOnMedium(ThreeVolumesPackedDir());
  std::ofstream(Host("D:\\Morvelane.004"), std::ios::binary) << std::string(5000, '\0');
  InstallProfileRecord profile = LoadProfile((ProfileDir() / "three-volumes.ini").string());
  profile.VolumeCount = 4;
  RunWithProfile("accept-destination.scn", profile);
  ExpectReport("EInOutError", DamagedDiskMessage(4));
  EXPECT_FALSE(Exists(kContainer));
}

TEST_F(FailureRunTest, FewerVolumesThanTheRecordListsEndTheRun) {
  PutOnMedium(ThreeVolumesPackedDir());
  simrun::PutProfileResource(machine, ProfileStartValues());  // one volume, as the build's
  Run("accept-destination.scn");
  ExpectReport("EInOutError",
               "The setup program reads 1 disk, but its record lists 3 disks: it was packed "
               "for another number of disks.");
  EXPECT_FALSE(Exists(kContainer));
}

TEST_F(FailureRunTest, DamagedIntegrityBlockIsRefusedBeforeAnyCopy) {
  const fs::path setup = Host("D:\\SETUP.EXE");
  std::vector<std::uint8_t> bytes = test_support::ReadHostBytes(setup);
  bytes[bytes.size() - 5 - 3 * 28 - 28 - 1] ^= 0x10;  // a byte of volume 1's CRC-32
  test_support::WriteHostFile(setup, bytes);
  Run("accept-destination.scn");
  ExpectReport("EInOutError",
               "Invalid data in the setup program's record of its disks: its CRC-32 does not "
               "match its contents.");
  EXPECT_FALSE(Exists(kArchive));
}

TEST_F(FailureRunTest, FullDestinationWhileUnpacking) {
  // Room for the archive and half the container.
  machine.files.Drive('C').freeBytes = fs::file_size(Host("D:\\Morvelane.001")) + 600000;
  Run("accept-destination.scn");
  ExpectReport("EInOutError", "Disk full.");
}

// Failures of the unpacking page's own file operations, each reported with the system's code.
struct UnpackFailure {
  const char* name;
  const char* operation;
  const char* path;
  int succeedFirst;
};

class UnpackFailureTest : public FailureRunTest,
                          public ::testing::WithParamInterface<UnpackFailure> {};

TEST_P(UnpackFailureTest, EndsTheRunThroughTheErrorReport) {
  const UnpackFailure& c = GetParam();
  FailOperation(c.operation, winapi::ERROR_NOT_READY, c.path, c.succeedFirst);
  Run("accept-destination.scn");
  ExpectReport("EInOutError", "I/O error 21.");
  EXPECT_FALSE(Exists(kDefaultDir + "\\Uninstal.exe"));
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, UnpackFailureTest,
    ::testing::Values(
        // The joining page only writes the archive, so every write of the container fails.
        UnpackFailure{"ContainerWrite", "WriteFile", "Morvelane.Exe", 0},
        UnpackFailure{"ArchiveRead", "ReadFile", "Morvelane._QL", 0},
        // The first open of the archive is its creation by the joining page.
        UnpackFailure{"ArchiveOpen", "CreateFileA", "Morvelane._QL", 1}),
    [](const ::testing::TestParamInfo<UnpackFailure>& info) { return info.param.name; });

TEST_F(FailureRunTest, ContainerThatCanBeNeitherCreatedNorOpenedStopsTheRun) {
  FailOperation("CreateFileA", winapi::ERROR_ACCESS_DENIED, "Morvelane.Exe");
  Run("on \"Destination Directory\"\nclick 1\n"
      "box \"The Installation process has been terminated.\" ok\n");
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_FALSE(Exists(kArchive));  // the clean-up deletes it
  EXPECT_FALSE(Exists(kContainer));
  EXPECT_EQ(SetupState.FileOpenMode, 2);
}

// The run never made a container, so the main program of an earlier install stays.
TEST_F(FailureRunTest, ContainerThatCanBeNeitherCreatedNorOpenedLeavesAnEarlierMainProgram) {
  fs::create_directories(Host("C:\\Program Files") / "MORVELANE");
  std::ofstream(Host(kContainer), std::ios::binary) << "an earlier install";
  FailOperation("CreateFileA", winapi::ERROR_ACCESS_DENIED, "Morvelane.Exe");
  Run("on \"Destination Directory\"\nclick 1\n"
      "box \"The Installation process has been terminated.\" ok\n");
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_FALSE(Exists(kArchive));
  EXPECT_EQ(Contents(kContainer), "an earlier install");
}

TEST_F(FailureRunTest, ContainerThatCannotBeRecreatedIsOverwrittenFromItsStart) {
  fs::create_directories(Host("C:\\Program Files") / "MORVELANE");
  std::ofstream(Host(kContainer), std::ios::binary) << std::string(2000000, 'x');
  machine.failures.Inject({"CreateFileA", winapi::ERROR_SHARING_VIOLATION, "Morvelane.Exe", 0, 1});
  Run("final-no.scn");
  EXPECT_EQ(exitCode, 0) << errors;
  ExpectProductInstalled(kDefaultDir);  // the splitting cut the longer old tail away
}

// A setup program whose trailer breaks a rule of the file list: the joining page reads the
// list first and refuses it, so the run ends through the error report before any volume is
// copied, and an earlier install in the destination stays as it was, byte for byte.
struct HostileTrailer {
  const char* name;
  int record;  // 1 to 3, rewritten with the name, Offset and Size below
  const char* entryName;
  std::int32_t offset;
  std::int32_t size;
  const char* message;
};

class HostileTrailerTest : public FailureRunTest,
                           public ::testing::WithParamInterface<HostileTrailer> {
 protected:
  // Every file and folder under the host folder, with its contents.
  static std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string name = fs::relative(entry.path(), root).string();
      tree[name] = entry.is_directory() ? "<folder>" : ReadHostFile(entry.path());
    }
    return tree;
  }
};

TEST_P(HostileTrailerTest, EndsBeforeAnythingIsWritten) {
  const HostileTrailer& c = GetParam();
  // An earlier install of the product in the destination and its help file.
  fs::create_directories(Host("C:\\Program Files") / "MORVELANE");
  for (const char* name : {"Morvelane.Exe", "Uninstal.exe", "MORVLIB1.DLL"}) {
    std::ofstream(Host(kDefaultDir + "\\" + name), std::ios::binary) << "earlier " << name;
  }
  std::ofstream(Host("C:\\WINDOWS\\HELP\\MORVELANE.HLP"), std::ios::binary) << "earlier help";
  {
    std::string setup = ReadHostFile(Host("D:\\SETUP.EXE"));
    const trailer::RecordBytes record =
        Raw(static_cast<std::uint8_t>(std::strlen(c.entryName)), c.entryName, c.offset, c.size);
    setup.replace(setup.size() - 5 - 28 * (4 - c.record), 28,
                  std::string(record.begin(), record.end()));
    std::ofstream(Host("D:\\SETUP.EXE"), std::ios::binary | std::ios::trunc) << setup;
  }
  const std::map<std::string, std::string> before = Tree(hostRoot / "c");

  Run("accept-destination.scn");
  ExpectReport("EInOutError",
               std::string("Invalid data in the setup program's file list: ") + c.message + ".");
  EXPECT_EQ(Tree(hostRoot / "c"), before);
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, HostileTrailerTest,
    ::testing::Values(
        HostileTrailer{"EntryFarBeyondTheContainer", 1, "MORVELANE.HLP", INT32_MAX, 54003,
                       "record 1 of 3: \"MORVELANE.HLP\" (offset 2147483647, size 54003) starts "
                       "beyond the end of the container (the unpacked size 1286899)"},
        HostileTrailer{"NameEndingInADot", 2, "Uninstal.exe.", 943859, 179200,
                       "record 2 of 3: the name \"Uninstal.exe.\" ends in a dot, which Windows "
                       "drops: it would be the file \"Uninstal.exe\""},
        HostileTrailer{"DeviceName", 3, "NUL.DLL", 1123059, 163840,
                       "record 3 of 3: the name \"NUL.DLL\" is a device on Windows (CON, PRN, "
                       "AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension), not a file"},
        HostileTrailer{"TheJoinedArchivesName", 3, "morvelane._ql", 1123059, 163840,
                       "record 3 of 3: the name \"morvelane._ql\" is already taken by the "
                       "joined archive (the profile's JoinedArchiveName \"Morvelane._QL\"), "
                       "which a stopped run deletes (letter case does not count on Windows)"},
        HostileTrailer{"EmptyMainProgram", 1, "MORVELANE.HLP", 0, 943859,
                       "record 1 of 3: \"MORVELANE.HLP\" (offset 0, size 943859) starts at 0, "
                       "where the main program must stand: the main program would be empty"}),
    [](const ::testing::TestParamInfo<HostileTrailer>& info) { return info.param.name; });

TEST_F(FailureRunTest, RefusedUninstallKeyCreatesTheProductKeyNowhere) {
  const std::string uninstall =
      "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall";
  machine.registry.RestrictAccess(uninstall);
  Run("on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 2\n");
  ExpectReport("ERegistryException",
               "Failed to create key Software\\microsoft\\windows\\currentversion\\uninstall.");
  EXPECT_FALSE(machine.registry.KeyExists(uninstall + "\\Morvelane"));
  EXPECT_FALSE(machine.registry.KeyExists(
      "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\uninstall\\Morvelane"));
  ExpectProductInstalled(kDefaultDir);
}

}  // namespace
}  // namespace setup_run
