// The file layer on either backend: opening with each FileOpenMode, creating, exact and block
// transfers, positions, sizes, cutting, closing, and the errors each of them raises.
#include "core/file_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/setup_state.h"
#include "platform/handles.h"
#include "tests/core/io_failure.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;
using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

class FileLayer : public test_support::MachineTest {
 protected:
  void TearDown() override { SetupState.FileOpenMode = 2; }

  // A file of the given contents in the test folder.
  std::string FileWith(const std::string& name, const std::string& contents) {
    const std::string path = machine.Path(name);
    WriteWholeFile(path, contents);
    return path;
  }
};

TEST(IoErrorMessage, NamesTheKnownCodesAndNumbersTheOthers) {
  const struct {
    int code;
    const char* message;
  } table[] = {
      {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {131, "I/O error 131"},           {0, "I/O error 0"},
      {32, "I/O error 32"},           {103, "I/O error 103"},           {-1, "I/O error -1"}};
  for (const auto& row : table) EXPECT_EQ(IoErrorMessage(row.code), row.message) << row.code;
}

// The codes of this program's own are numbers that the error report shows, and the block is
// the size the pages and the splitting copy by: elsewhere the tests name them.
TEST(IoCodes, HaveTheirFixedValues) {
  EXPECT_EQ(kReadBeyondEnd, 100);
  EXPECT_EQ(kDiskFull, 101);
  EXPECT_EQ(kFileNotOpen, 103);
  EXPECT_EQ(kBlockSize, 2048u);
}

TEST_F(FileLayer, ReadsExactlyAndInBlocks) {
  File file = File::Open(FileWith("DATA.BIN", "abcdefgh"));
  char buffer[16] = {};
  file.ReadExact(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(file.Position(), 3);
  EXPECT_EQ(file.ReadBlock(buffer, 16), 5u);  // a short block is reported, not failed
  EXPECT_EQ(std::string(buffer, 5), "defgh");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadBlock(buffer, 16), 0u);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileLayer, ShortExactReadIsReadBeyondEndOfFile) {
  File file = File::Open(FileWith("DATA.BIN", "abc"));
  char buffer[8] = {};
  EXPECT_EQ(IoFailureOf([&] { file.ReadExact(buffer, 4); }), "100 Read beyond end of file");
  EXPECT_EQ(std::string(buffer, 3), "abc");  // what was there was read
  EXPECT_EQ(IoFailureOf([&] { file.ReadExact(buffer, 1); }), "100 Read beyond end of file");
}

TEST_F(FileLayer, CreateEmptiesAnExistingFileAndWrites) {
  const std::string path = FileWith("OUT.BIN", "old contents");
  File file = File::Create(path);
  EXPECT_EQ(file.Size(), 0);
  file.WriteExact("12345", 5);
  EXPECT_EQ(file.WriteBlock("678", 3), 3u);
  EXPECT_EQ(file.Size(), 8);
  // A created file is open for reading too.
  file.Seek(2);
  char buffer[3] = {};
  file.ReadExact(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "345");
  file.Close();
  EXPECT_EQ(ReadWholeFile(path), "12345678");
}

TEST_F(FileLayer, SeeksFromTheStartAndBeyondTheEnd) {
  File file = File::Open(FileWith("DATA.BIN", "0123456789"));
  file.Seek(7);
  EXPECT_EQ(file.Position(), 7);
  EXPECT_FALSE(file.AtEnd());
  file.Seek(10);
  EXPECT_TRUE(file.AtEnd());
  file.Seek(12);  // past the end is allowed; the end test still holds
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Size(), 10);
  file.Seek(0);
  EXPECT_EQ(file.Position(), 0);
}

TEST_F(FileLayer, NegativeSeekIsError131AndKeepsThePosition) {
  File file = File::Open(FileWith("DATA.BIN", "0123456789"));
  file.Seek(4);
  EXPECT_EQ(IoFailureOf([&] { file.Seek(-1); }), "131 I/O error 131");
  EXPECT_EQ(file.Position(), 4);
}

TEST_F(FileLayer, TruncateCutsAtThePosition) {
  const std::string path = FileWith("CUT.BIN", "0123456789");
  File file = File::Open(path);
  file.Seek(4);
  file.Truncate();
  EXPECT_EQ(file.Size(), 4);
  EXPECT_TRUE(file.AtEnd());
  file.Close();
  EXPECT_EQ(ReadWholeFile(path), "0123");
}

TEST_F(FileLayer, OpenModeChoosesTheAccess) {
  const std::string path = FileWith("MODE.BIN", "abc");
  char buffer[3] = {};

  SetupState.FileOpenMode = 0;  // read only: writing is refused by the system
  File readOnly = File::Open(path);
  readOnly.ReadExact(buffer, 3);
  EXPECT_EQ(IoFailureOf([&] { readOnly.WriteExact("x", 1); }), "5 File access denied");
  readOnly.Close();

  SetupState.FileOpenMode = 1;  // write only
  File writeOnly = File::Open(path);
  EXPECT_EQ(IoFailureOf([&] { writeOnly.ReadExact(buffer, 1); }), "5 File access denied");
  writeOnly.WriteExact("X", 1);
  writeOnly.Close();

  for (std::uint8_t mode : {2, 3, 255}) {  // read and write
    SetupState.FileOpenMode = mode;
    File both = File::Open(path);
    both.ReadExact(buffer, 1);
    both.WriteExact("Y", 1);
    both.Close();
  }
  EXPECT_EQ(ReadWholeFile(path), "XYc");
}

TEST_F(FileLayer, OpenLetsOthersReadButNotWrite) {
  const std::string path = FileWith("SHARE.BIN", "abc");
  SetupState.FileOpenMode = 0;
  File first = File::Open(path);
  File second = File::Open(path);  // readers let each other in
  char buffer[3];
  second.ReadExact(buffer, 3);
  SetupState.FileOpenMode = 2;
  EXPECT_EQ(IoFailureOf([&] { File::Open(path); }), "32 I/O error 32");
  EXPECT_EQ(IoFailureOf([&] { File::Create(path); }), "32 I/O error 32");
  first.Close();
  second.Close();
  File writer = File::Open(path);
  SetupState.FileOpenMode = 0;  // a reader does not share writing with the open writer
  EXPECT_EQ(IoFailureOf([&] { File::Open(path); }), "32 I/O error 32");
}

// Another program's handle shows the layer's share mode: reading, and nothing else.
TEST_F(FileLayer, ShareModeLetsOthersReadOnly) {
  const std::string path = FileWith("SHARE.BIN", "abc");
  SetupState.FileOpenMode = 0;
  handles::FileHandle reader(CreateFileA(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader.IsOpen());
  File::Open(path).Close();
  File::Create(path).Close();
  reader.Close();
  const handles::FileHandle writer(CreateFileA(path.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.IsOpen());
  EXPECT_EQ(IoFailureOf([&] { File::Open(path); }), "32 I/O error 32");
  EXPECT_EQ(IoFailureOf([&] { File::Create(path); }), "32 I/O error 32");
}

TEST_F(FileLayer, OpenFailuresCarryTheSystemsCode) {
  EXPECT_EQ(IoFailureOf([&] { File::Open(machine.Path("MISSING.BIN")); }), "2 File not found");
  EXPECT_EQ(IoFailureOf([&] { File::Open(machine.Path("NO\\SUCH.BIN")); }), "3 Invalid filename");
  EXPECT_EQ(IoFailureOf([&] { File::Create(machine.Path("NO\\SUCH.BIN")); }), "3 Invalid filename");
}

// An open file cannot be deleted (the layer does not share deletion), so a successful
// DeleteFileA shows that the handle is gone.
TEST_F(FileLayer, EveryFileIsClosedOnEveryPath) {
  const std::string first = FileWith("FIRST.BIN", "abc");
  const std::string second = FileWith("SECOND.BIN", "abc");
  {
    File file = File::Open(first);
    EXPECT_FALSE(DeleteFileA(first.c_str()));
    char buffer[8];
    EXPECT_EQ(IoFailureOf([&] { file.ReadExact(buffer, 8); }), "100 Read beyond end of file");
  }  // the destructor closes it
  EXPECT_TRUE(DeleteFileA(first.c_str()));
  WriteWholeFile(first, "abc");
  {
    File moved = File::Open(first);
    File target = std::move(moved);
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_TRUE(target.IsOpen());
    target = File::Open(second);  // assigning closes the file it held
    EXPECT_TRUE(DeleteFileA(first.c_str()));
    EXPECT_FALSE(DeleteFileA(second.c_str()));
  }
  EXPECT_TRUE(DeleteFileA(second.c_str()));
}

TEST_F(FileLayer, OperationsOnAClosedFileAreError103) {
  File file = File::Open(FileWith("DATA.BIN", "abc"));
  file.Close();
  char buffer[1];
  EXPECT_EQ(IoFailureOf([&] { file.Close(); }), "103 I/O error 103");
  EXPECT_EQ(IoFailureOf([&] { file.ReadExact(buffer, 1); }), "103 I/O error 103");
  EXPECT_EQ(IoFailureOf([&] { file.Size(); }), "103 I/O error 103");
  EXPECT_EQ(IoFailureOf([] { File().Seek(0); }), "103 I/O error 103");
}

// The address an error carries lies in the code that called the failing operation.
[[gnu::noinline]] void ReadPastTheEnd(File& file) {
  char buffer[4];
  file.ReadExact(buffer, 4);
}

TEST_F(FileLayer, ErrorCarriesTheAddressOfTheCaller) {
  File file = File::Open(FileWith("DATA.BIN", "abc"));
  try {
    ReadPastTheEnd(file);
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    const auto address = reinterpret_cast<std::uintptr_t>(error.Address());
    const auto caller = reinterpret_cast<std::uintptr_t>(&ReadPastTheEnd);
    EXPECT_GT(address, caller);
    EXPECT_LT(address, caller + 256);
  }
}

TEST_F(FileLayer, OpenModeScopePutsThePreviousModeBack) {
  SetupState.FileOpenMode = 1;
  try {
    FileOpenModeScope scope(0);
    EXPECT_EQ(SetupState.FileOpenMode, 0);
    File::Open(machine.Path("MISSING.BIN"));
  } catch (const EInOutError&) {
  }
  EXPECT_EQ(SetupState.FileOpenMode, 1);
}

}  // namespace
