// ReadManifest on the simulated drives: the setup program's own file is whatever the
// simulated GetModuleFileNameA names.
#include "payload/manifest.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/errors.h"
#include "driver/setup_state.h"
#include "payload/trailer_format.h"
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

// A trailer of raw records (28 bytes each) and a count and size behind them.
std::vector<std::uint8_t> RawTrailer(const std::vector<trailer::RecordBytes>& records,
                                     std::int32_t unpackedSize) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  trailer::TailBytes tail =
      trailer::EncodeTail({static_cast<std::uint8_t>(records.size()), unpackedSize});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

trailer::RecordBytes Raw(std::uint8_t length, const char* characters, std::int32_t offset,
                         std::int32_t size) {
  trailer::RecordBytes record{};
  record[0] = length;
  std::memcpy(&record[1], characters, std::min<std::size_t>(19, std::strlen(characters)));
  trailer::EncodeInt32(offset, &record[20]);
  trailer::EncodeInt32(size, &record[24]);
  return record;
}

TEST_F(ReadManifestTest, ReadsTheWorkedExample) {
  const std::vector<ManifestEntry> entries = {{"MORVELANE.HLP", 889856, 54003},
                                              {"Uninstal.exe", 943859, 179200},
                                              {"MORVLIB1.DLL", 1123059, 163840}};
  WriteSetup(trailer::EncodeTrailer(entries, 1286899), 83968);
  ReadManifest();
  EXPECT_EQ(SetupState.UnpackedSize, 1286899);
  ASSERT_EQ(SetupState.Manifest.size(), 3u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(SetupState.Manifest[i].Name, entries[i].Name);
    EXPECT_EQ(SetupState.Manifest[i].Offset, entries[i].Offset);
    EXPECT_EQ(SetupState.Manifest[i].Size, entries[i].Size);
  }
}

TEST_F(ReadManifestTest, NameLength12WithLeftovers) {
  WriteSetup(RawTrailer({Raw(12, "Uninstal.exeHLPXYZW", 10, 20)}, 30));
  ReadManifest();
  ASSERT_EQ(SetupState.Manifest.size(), 1u);
  EXPECT_EQ(SetupState.Manifest[0].Name, "Uninstal.exe");
}

TEST_F(ReadManifestTest, CountZeroGivesAnEmptyManifest) {
  WriteSetup(RawTrailer({}, 4321));
  ReadManifest();
  EXPECT_TRUE(SetupState.Manifest.empty());
  EXPECT_EQ(SetupState.UnpackedSize, 4321);
}

TEST_F(ReadManifestTest, Reads255Records) {
  std::vector<ManifestEntry> entries;
  for (int i = 0; i < 255; ++i) entries.push_back({"F" + std::to_string(i), 100 + i, 1});
  std::vector<std::uint8_t> bytes = trailer::EncodeTrailer(entries, 355);
  ASSERT_EQ(bytes.size(), 7145u);
  WriteSetup(bytes, 0);  // nothing but the trailer: the records start at position 0
  ReadManifest();
  ASSERT_EQ(SetupState.Manifest.size(), 255u);
  EXPECT_EQ(SetupState.Manifest[254].Name, "F254");
  EXPECT_EQ(SetupState.Manifest[254].Offset, 354);
}

TEST_F(ReadManifestTest, CountTooLargeForTheFileIsNegativeSeek) {
  std::vector<std::uint8_t> bytes = RawTrailer({}, 0);
  bytes[0] = 4;  // four records announced, none there
  WriteSetup(bytes, 100);  // 105 bytes: the records would start at -7
  ExpectIoError(131, "I/O error 131");
  EXPECT_TRUE(SetupState.Manifest.empty());
}

TEST_F(ReadManifestTest, MissingFileIsFileNotFound) {
  machine.Machine().settings.moduleFileName = machine.Path("NOWHERE.EXE");
  ExpectIoError(2, "File not found");
}

TEST_F(ReadManifestTest, OpensWithTheCallersReadOnlyMode) {
  WriteSetup(RawTrailer({Raw(5, "A.DAT", 0, 0)}, 0));
  machine.Machine().files.SetAttributes(setupPath, winapi::FILE_ATTRIBUTE_READONLY);
  ReadManifest();  // mode 0: a read-only file opens
  EXPECT_EQ(SetupState.Manifest.size(), 1u);
  SetupState.FileOpenMode = 2;
  ExpectIoError(5, "File access denied");
}

// Every name is joined to a destination: a trailer with one that is not a plain file name,
// or with a negative Offset or Size, is refused whole, before anything is written.
TEST_F(ReadManifestTest, RefusesRecordsItMustNotActOn) {
  struct Case {
    trailer::RecordBytes record;
    std::string message;
  };
  const Case cases[] = {
      {Raw(20, "ABCDEFGHIJKLMNOPQRS", 0, 0), "record 2 of 2: the name length 20 is above 19"},
      {Raw(255, "ABCDEFGHIJKLMNOPQRS", 0, 0), "the name length 255 is above 19"},
      {Raw(0, "LEFTOVER", 0, 0), "record 2 of 2: the name is empty"},
      {Raw(10, "..\\WIN.INI", 0, 0), "the name \"..\\WIN.INI\" holds a path"},
      {Raw(8, "sub/file", 0, 0), "the name \"sub/file\" holds a path"},
      {Raw(5, "C:ABC", 0, 0), "the name \"C:ABC\" holds a path"},
      {Raw(1, ".", 0, 0), "the name \".\" is not a file name"},
      {Raw(2, "..", 0, 0), "the name \"..\" is not a file name"},
      {Raw(5, "A.DAT", -1, 0), "the offset -1 of \"A.DAT\" is negative"},
      {Raw(5, "A.DAT", 0, -2048), "the size -2048 of \"A.DAT\" is negative"},
  };
  for (const Case& c : cases) {
    SetupState.Manifest = {{"STALE.DAT", 1, 1}};
    WriteSetup(RawTrailer({Raw(8, "GOOD.DAT", 0, 10), c.record}, 10));
    ExpectIoError(kInvalidManifestCode, "Invalid data in the setup program's file list: ");
    ExpectIoError(kInvalidManifestCode, c.message);
    EXPECT_TRUE(SetupState.Manifest.empty()) << c.message;
  }
}

}  // namespace
