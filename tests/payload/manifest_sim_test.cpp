// ReadManifest on the simulated drives where it needs the simulation's settings: a module
// file that is missing, read-only or too short for its count; the Manifest left empty by a
// refused trailer; and no handle left open.
#include "payload/manifest.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.h"
#include "core/setup_state.h"
#include "formats/trailer_format.h"
#include "tests/formats/signed_image.h"
#include "tests/payload/raw_trailer.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::MachineTest;

class ReadManifestTest : public MachineTest {
 protected:
  void SetUp() override {
    SetupState.Manifest = {{"STALE.DAT", 1, 1}};
    SetupState.UnpackedSize = -7;
    SetupState.FileOpenMode = 0;
    setupPath = machine.Path("SETUP.EXE");
    machine.Machine().settings.moduleFileName = setupPath;
  }
  void TearDown() override {
    SetupState.Manifest.clear();
    SetupState.FileOpenMode = 2;
    EXPECT_EQ(machine.Machine().files.OpenHandleCount(), 0u);
  }

  // The setup file: `image` bytes of program, then the trailer bytes.
  void WriteSetup(const std::vector<std::uint8_t>& trailerBytes, std::size_t image = 1000) {
    std::string contents(image, 'P');
    contents.append(trailerBytes.begin(), trailerBytes.end());
    test_support::WriteWholeFile(setupPath, contents);
  }

  // Reads and expects an I/O error with code and a message that contains text.
  void ExpectIoError(int code, const std::string& text) {
    try {
      ReadManifest();
      ADD_FAILURE() << "no error; expected " << code << " " << text;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), code);
      EXPECT_NE(error.Message().find(text), std::string::npos) << error.Message();
    }
  }

  std::string setupPath;
};

TEST_F(ReadManifestTest, CountTooLargeForTheFileIsNegativeSeek) {
  std::vector<std::uint8_t> bytes = RawTrailer({}, 0);
  bytes[0] = 4;            // four records announced, none there
  WriteSetup(bytes, 100);  // 105 bytes: the records would start at -7
  ExpectIoError(131, "I/O error 131");
  EXPECT_TRUE(SetupState.Manifest.empty());
}

TEST_F(ReadManifestTest, MissingFileIsFileNotFound) {
  machine.Machine().settings.moduleFileName = machine.Path("NOWHERE.EXE");
  ExpectIoError(2, "File not found");
}

TEST_F(ReadManifestTest, OpensWithTheCallersReadOnlyMode) {
  WriteSetup(RawTrailer({Raw(5, "A.DAT", 10, 0)}, 10));
  machine.Machine().files.SetAttributes(setupPath, winapi::FILE_ATTRIBUTE_READONLY);
  ReadManifest();  // mode 0: a read-only file opens
  EXPECT_EQ(SetupState.Manifest.size(), 1u);
  SetupState.FileOpenMode = 2;
  ExpectIoError(5, "File access denied");
}

TEST_F(ReadManifestTest, RefusedTrailerLeavesTheManifestEmptyAndTheFileClosed) {
  WriteSetup(RawTrailer({Raw(5, "A.DAT", 10, 5), Raw(5, "B.DAT", 12, 5)}, 20));
  ExpectIoError(13, "record 2 of 2: \"B.DAT\" (offset 12, size 5) starts inside the entry");
  EXPECT_TRUE(SetupState.Manifest.empty());
}

// A setup program signed after packing: the image, the trailer, then the certificate table
// that the security directory names. The trailer is read in front of the table; a table that
// does not end the file (bytes appended after signing) leaves the trailer at the end.
TEST_F(ReadManifestTest, ReadsTheTrailerInFrontOfACertificateTable) {
  const std::vector<std::uint8_t> trailerBytes = RawTrailer({Raw(8, "HELP.HLP", 100, 50)}, 150);
  const std::size_t table = 0x400 + trailerBytes.size();
  std::vector<std::uint8_t> file = SignedHead(static_cast<std::uint32_t>(table), 24);
  file.resize(0x400, 'P');
  file.insert(file.end(), trailerBytes.begin(), trailerBytes.end());
  file.insert(file.end(), 24, 0xCE);  // the table's bytes
  WriteSetup(file, 0);
  ReadManifest();
  EXPECT_EQ(SetupState.UnpackedSize, 150);
  ASSERT_EQ(SetupState.Manifest.size(), 1u);
  EXPECT_EQ(SetupState.Manifest[0].Name, "HELP.HLP");

  const std::vector<std::uint8_t> appended = RawTrailer({Raw(7, "LIB.DLL", 10, 5)}, 15);
  file.insert(file.end(), appended.begin(), appended.end());
  WriteSetup(file, 0);
  ReadManifest();
  EXPECT_EQ(SetupState.UnpackedSize, 15);
  ASSERT_EQ(SetupState.Manifest.size(), 1u);
  EXPECT_EQ(SetupState.Manifest[0].Name, "LIB.DLL");
}

}  // namespace
