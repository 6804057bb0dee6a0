// SplitContainer on a writable folder of drive C: (the simulated drives on Linux, the real
// file system under Wine).
#include "payload/split_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/errors.h"
#include "core/file_layer.h"
#include "core/file_probes.h"
#include "core/setup_state.h"
#include "platform/files.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

// size bytes that differ from those of other seeds.
std::string Bytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  // The term i * 7 alone would repeat every 256 bytes; i / 251 shifts each later stretch, so a
  // block copied twice or from the wrong place shows. With seed 'a' (97), byte 0 is 97 and byte
  // 2048 is 105, because 2048 * 7 is a multiple of 256 and 2048 / 251 adds 8.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

// Works on the global SetupState, which SplitContainer reads and changes. SetUp points it at fresh
// folders, MakeContainer writes a container with a matching Manifest, and container and content
// keep the expected bytes for comparison after the split.
class SplitContainerTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    SetupState.InstallDir = machine.Path("Install");
    std::string windows = machine.Path("WINDOWS");
    std::strncpy(SetupState.WindowsDir, windows.c_str(), sizeof SetupState.WindowsDir - 1);
    ASSERT_TRUE(winapi::CreateDirectoryA(SetupState.InstallDir.c_str(), nullptr));
    ASSERT_TRUE(winapi::CreateDirectoryA(windows.c_str(), nullptr));
    ASSERT_TRUE(winapi::CreateDirectoryA((windows + "\\Help").c_str(), nullptr));
    // Starts at a value other than 2, so that the tests expecting 2 after a split prove that the
    // split set it.
    SetupState.FileOpenMode = 0;
  }
  void TearDown() override {
    SetupState.Manifest.clear();
    // Puts 2 back even when a test ended before the split could set it, since the state outlives
    // the test.
    SetupState.FileOpenMode = 2;
  }

  std::string Installed(const std::string& name) const {
    return SetupState.InstallDir + "\\" + name;
  }
  std::string Help(const std::string& name) const {
    return std::string(SetupState.WindowsDir) + "\\Help\\" + name;
  }
  std::string ContainerPath() const { return Installed(InstallProfile.MainExeName); }

  // The container: the main program and then each file, back to back; the Manifest to match.
  void MakeContainer(std::size_t mainSize,
                     const std::vector<std::pair<std::string, std::size_t>>& files) {
    container = Bytes(mainSize, 'M');
    SetupState.Manifest.clear();
    char seed = 'a';
    for (const auto& [name, size] : files) {
      // The offset is the container's length before the file is appended. With a main program of
      // 5,000 bytes and files of 3,000, 4,096 and 100, the offsets are 5000, 8000 and 12096, and
      // the container ends at 12,196.
      SetupState.Manifest.push_back(
          {name, static_cast<std::int32_t>(container.size()), static_cast<std::int32_t>(size)});
      // Each file gets its own seed, so swapped contents are noticed. The map is keyed by name, so
      // a name listed twice would keep just the later bytes.
      content[name] = Bytes(size, seed++);
      container += content[name];
    }
    WriteWholeFile(ContainerPath(), container);
  }

  // Splits and expects an I/O error with code and message.
  void ExpectIoError(int code, const std::string& message) {
    try {
      SplitContainer();
      // Reached only when the split returns normally. An exception of another type is not caught
      // here and fails the test by itself.
      ADD_FAILURE() << "no error; expected " << message;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), code);
      EXPECT_EQ(error.Message(), message);
    }
  }

  std::string container;
  std::map<std::string, std::string> content;
};

TEST_F(SplitContainerTest, PlacesEachFileAndCutsTheContainer) {
  MakeContainer(5000, {{"MORVELANE.HLP", 3000}, {"Uninstal.exe", 4096}, {"MORVLIB1.DLL", 100}});
  SplitContainer();
  EXPECT_EQ(ReadWholeFile(Help("MORVELANE.HLP")), content["MORVELANE.HLP"]);
  EXPECT_EQ(ReadWholeFile(Installed("Uninstal.exe")), content["Uninstal.exe"]);
  EXPECT_EQ(ReadWholeFile(Installed("MORVLIB1.DLL")), content["MORVLIB1.DLL"]);
  // The help file must be in the Help folder alone, with no second copy in the install folder.
  EXPECT_FALSE(FileIsPresent(Installed("MORVELANE.HLP")));
  EXPECT_EQ(ReadWholeFile(ContainerPath()), container.substr(0, 5000));
  EXPECT_TRUE(SetupState.Manifest.empty());
  EXPECT_EQ(SetupState.FileOpenMode, 2);
}

TEST_F(SplitContainerTest, CopiesEverySizeAroundTheBlock) {
  // The sizes lie just below, at and just above 2,048 bytes, and at twice that. The first ZERO
  // shares offset 10 with S2047, and ZERO2 starts at 10251, exactly the container's end, where an
  // empty file must still be created without a read error.
  MakeContainer(10, {{"ZERO", 0},
                     {"S2047", 2047},
                     {"S2048", 2048},
                     {"S2049", 2049},
                     {"S4096", 4096},
                     {"S1", 1},
                     {"ZERO2", 0}});
  SplitContainer();
  for (const auto& [name, bytes] : content) {
    EXPECT_EQ(ReadWholeFile(Installed(name)), bytes) << name;
  }
  EXPECT_EQ(ReadWholeFile(ContainerPath()), container.substr(0, 10));
}

TEST_F(SplitContainerTest, SparesPresentLibAndDtpFilesInAnyCase) {
  const char* const spared[] = {"A.LIB", "b.lib", "C.Dtp", "d.dtp"};
  for (const char* name : spared) WriteWholeFile(Installed(name), "installed before");
  WriteWholeFile(Installed("E.LIB.OLD"), "installed before");  // the last extension counts
  WriteWholeFile(Installed("README.TXT"), "installed before");
  // The spared files keep their entries and their bytes in the container. E.LIB.OLD therefore lies
  // at offset 140, behind four skipped files of 10 bytes, and its comparison shows that skipping
  // does not shift what follows.
  MakeContainer(100, {{"A.LIB", 10},
                      {"b.lib", 10},
                      {"C.Dtp", 10},
                      {"d.dtp", 10},
                      {"E.LIB.OLD", 10},
                      {"README.TXT", 10},
                      {"NEW.LIB", 10}});
  SplitContainer();
  for (const char* name : spared) EXPECT_EQ(ReadWholeFile(Installed(name)), "installed before");
  EXPECT_EQ(ReadWholeFile(Installed("E.LIB.OLD")), content["E.LIB.OLD"]);
  EXPECT_EQ(ReadWholeFile(Installed("README.TXT")), content["README.TXT"]);
  // The extension alone does not spare a file: no NEW.LIB was there before, so it is written.
  EXPECT_EQ(ReadWholeFile(Installed("NEW.LIB")), content["NEW.LIB"]);
  // The first entry, A.LIB, was not copied, yet its offset still decides the cut.
  EXPECT_EQ(ReadWholeFile(ContainerPath()), container.substr(0, 100));
}

TEST_F(SplitContainerTest, HelpFileFallsBackToTheInstallFolder) {
  // RemoveDirectoryA removes only an empty folder, so this has to come before anything is placed
  // in Help.
  ASSERT_TRUE(winapi::RemoveDirectoryA((std::string(SetupState.WindowsDir) + "\\Help").c_str()));
  MakeContainer(100, {{"guide.Hlp", 500}});
  SplitContainer();
  EXPECT_EQ(ReadWholeFile(Installed("guide.Hlp")), content["guide.Hlp"]);
}

TEST_F(SplitContainerTest, CutsAtTheFirstEntryWhateverTheOthersSay) {
  MakeContainer(300, {{"A.DAT", 100}, {"B.DAT", 100}});
  SetupState.Manifest[1].Offset = 50;  // overlaps the main program: copied, but not the cut
  SplitContainer();
  // B.DAT receives bytes 50 to 149, which belong to the main program. The container still ends at
  // 300, so the cut is neither the smallest offset nor the last one.
  EXPECT_EQ(ReadWholeFile(Installed("B.DAT")), container.substr(50, 100));
  EXPECT_EQ(ReadWholeFile(ContainerPath()), container.substr(0, 300));
}

TEST_F(SplitContainerTest, EmptyManifestLeavesTheContainerWhole) {
  // Without a first entry there is no offset to cut at, so all 3,000 bytes must stay, while the
  // open mode is still set to 2.
  MakeContainer(3000, {});
  SplitContainer();
  EXPECT_EQ(ReadWholeFile(ContainerPath()), container);
  EXPECT_EQ(SetupState.FileOpenMode, 2);
}

// A container that ends before an entry's bytes are all there: the copy stops, the short
// file is deleted and the run ends with "Read beyond end of file".
TEST_F(SplitContainerTest, ShortContainerEndsTheRun) {
  struct Case {
    std::int32_t offset;
    std::int32_t size;
  };
  // The container holds 100 bytes. The first two cases find 50 of their bytes before the end, the
  // second wanting more than one block; the third starts far behind the end, and the last exactly
  // at it, where not even one byte is left.
  const Case cases[] = {{50, 100}, {50, 4096}, {500, 1}, {100, 1}};
  for (const Case& c : cases) {
    // Writes the container anew for each case, so that no case depends on what the one before
    // left. The Manifest it clears is then filled by hand with offsets that do not fit.
    MakeContainer(100, {});
    SetupState.Manifest = {{"GOOD.DAT", 0, 10}, {"SHORT.DAT", c.offset, c.size}};
    ExpectIoError(kReadBeyondEnd, "Read beyond end of file");
    // A file completed before the failing entry stays installed; only the short one is removed.
    EXPECT_EQ(ReadWholeFile(Installed("GOOD.DAT")), container.substr(0, 10));
    EXPECT_FALSE(FileIsPresent(Installed("SHORT.DAT"))) << c.offset << " " << c.size;
  }
}

// A target that can be created neither at its place nor in the install folder (a folder of
// that name stands there) ends the run with the system's error instead of being skipped.
TEST_F(SplitContainerTest, UncreatableTargetEndsTheRun) {
  ASSERT_TRUE(winapi::CreateDirectoryA(Installed("BLOCKED.DAT").c_str(), nullptr));
  // Without the Help folder BLOCKED.HLP fails at its first place for lack of a path. The expected
  // code 5 is therefore that of the second attempt, which meets the folder of the same name.
  ASSERT_TRUE(winapi::RemoveDirectoryA((std::string(SetupState.WindowsDir) + "\\Help").c_str()));
  ASSERT_TRUE(winapi::CreateDirectoryA(Installed("BLOCKED.HLP").c_str(), nullptr));
  for (const char* name : {"BLOCKED.DAT", "BLOCKED.HLP"}) {
    MakeContainer(100, {{name, 10}});
    ExpectIoError(5, "File access denied");
  }
}

TEST_F(SplitContainerTest, MissingContainerIsFileNotFound) {
  // No container is written here, and the one entry gives the split something to do.
  SetupState.Manifest = {{"A.DAT", 0, 10}};
  ExpectIoError(2, "File not found");
}

}  // namespace
