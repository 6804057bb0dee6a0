// The file, directory and drive operations as the logic relies on them; the same cases run
// against the simulated Windows and, under Wine, against the real one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/handles.h"
#include "tests/support/test_machine.h"

using namespace winapi;
using test_support::MachineTest;
using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

namespace {

// Returns the raw handle, or INVALID_HANDLE_VALUE with the last error set. The caller owns it, so
// successful opens are put in a FileHandle or closed by hand.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Writes at the file's position, which moves on by the bytes written. A failure is recorded but
// doesn't stop the test.
DWORD Write(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  return written;
}

// Asks for `count` bytes and cuts the string to those that came, so near the end of a file the
// result is shorter, and at the end empty.
std::string Read(HANDLE file, DWORD count) {
  std::string bytes(count, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, &bytes[0], count, &read, nullptr));
  bytes.resize(read);
  return bytes;
}

// True for directories too. Each failure to get the attributes counts as missing, and the call may
// change the last error, so read that first where it matters.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names a search finds, in the order it finds them.
std::vector<std::string> FindAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  // A search without a match fails at once and gives an empty list; the cause stays in the last
  // error.
  if (find == INVALID_HANDLE_VALUE) return names;
  // The first name comes with FindFirstFileA itself, so it is stored before the next is asked for.
  do names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  // Tells the normal end of a search from a failure on the way. It has to come before FindClose,
  // which may set the last error itself.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(find);
  return names;
}

using FilesTest = MachineTest;

TEST_F(FilesTest, CreatedFileReadsBackWithPositionSizeAndCut) {
  std::string path = machine.Path("DATA.BIN");
  handles::FileHandle file(
      Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
  ASSERT_TRUE(file.IsOpen()) << GetLastError();
  EXPECT_EQ(Write(file.Get(), "0123456789"), 10u);
  EXPECT_EQ(GetFileSize(file.Get(), nullptr), 10u);
  EXPECT_EQ(SetFilePointer(file.Get(), 3, nullptr, FILE_BEGIN), 3u);
  // Reading 4 bytes from 3 leaves the position at 7, so the step of -2 below ends at 5.
  EXPECT_EQ(Read(file.Get(), 4), "3456");
  EXPECT_EQ(SetFilePointer(file.Get(), -2, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(file.Get(), -1, nullptr, FILE_END), 9u);
  // From position 9 of 10 bytes just one is left, though 5 are asked for; a short read is still a
  // success.
  EXPECT_EQ(Read(file.Get(), 5), "9");
  EXPECT_EQ(Read(file.Get(), 5), "") << "reading at the end gives 0 bytes and succeeds";
  EXPECT_EQ(SetFilePointer(file.Get(), 6, nullptr, FILE_BEGIN), 6u);
  // The file ends at the current position, so the seek to 6 decides the new size.
  EXPECT_TRUE(SetEndOfFile(file.Get()));
  EXPECT_EQ(GetFileSize(file.Get(), nullptr), 6u);
  // Seeking past the end is allowed and changes no size by itself: the file has 6 bytes until
  // SetEndOfFile makes it 8.
  EXPECT_EQ(SetFilePointer(file.Get(), 8, nullptr, FILE_BEGIN), 8u);
  EXPECT_TRUE(SetEndOfFile(file.Get())) << "cutting past the end extends the file";
  EXPECT_EQ(GetFileSize(file.Get(), nullptr), 8u);
}

TEST_F(FilesTest, SeekBeforeTheStartFailsWithNegativeSeek) {
  handles::FileHandle file(Open(machine.Path("A"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
  ASSERT_TRUE(file.IsOpen());
  Write(file.Get(), "abc");
  // Four back from the end of 3 bytes would be -1.
  EXPECT_EQ(SetFilePointer(file.Get(), -4, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // A move by 0 from the current position is the way to ask for it. It is still 3, where the write
  // of "abc" left it.
  EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 3u) << "the position stays";
}

TEST_F(FilesTest, DispositionsOnPresentAndMissingFiles) {
  std::string present = machine.Path("PRESENT.TXT"), missing = machine.Path("MISSING.TXT");
  WriteWholeFile(present, "old");
  // The rows share one file and run in order. Those for the missing file fail without creating it,
  // so it is still missing for the last row. CREATE_ALWAYS is the last row to touch the present
  // file, which the check after the loop needs.
  struct Case {
    DWORD disposition;
    bool onPresent;
    bool opens;
    DWORD error;  // the last error afterwards
  } cases[] = {
      {OPEN_EXISTING, true, true, ERROR_SUCCESS},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that an error left by the row before can't pass for this one's. It
    // matters most where success is expected to leave ERROR_SUCCESS.
    SetLastError(ERROR_SUCCESS);
    // Opened without sharing: the handle must be closed at the end of each pass, or the next open
    // of the same file would meet a sharing violation.
    handles::FileHandle file(
        Open(c.onPresent ? present : missing, GENERIC_READ | GENERIC_WRITE, 0, c.disposition));
    EXPECT_EQ(file.IsOpen(), c.opens) << "disposition " << c.disposition;
    // OPEN_ALWAYS and CREATE_ALWAYS succeed on a present file and still set ERROR_ALREADY_EXISTS,
    // so the last error alone doesn't tell success from failure.
    EXPECT_EQ(GetLastError(), c.error) << "disposition " << c.disposition;
  }
  EXPECT_EQ(ReadWholeFile(present), "") << "CREATE_ALWAYS emptied the present file";
}

// The code depends on which part of the path is absent: the last name gives ERROR_FILE_NOT_FOUND,
// a directory on the way ERROR_PATH_NOT_FOUND. CREATE_ALWAYS makes a file but no directory for it.
TEST_F(FilesTest, MissingFileAndMissingDirectoryGiveTheirCodes) {
  EXPECT_EQ(Open(machine.Path("NONE.TXT"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(machine.Path("NODIR\\NONE.TXT"), GENERIC_READ, 0, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open(machine.Path("NODIR\\NEW.TXT"), GENERIC_WRITE, 0, CREATE_ALWAYS),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, NamesMatchWithoutRegardToCase) {
  WriteWholeFile(machine.Path("MixedCase.Txt"), "x");
  EXPECT_EQ(ReadWholeFile(machine.Path("MIXEDCASE.TXT")), "x");
  // The search is given small letters but must return the stored spelling, not the pattern's.
  EXPECT_EQ(FindAll(machine.Path("mixedcase.txt")), std::vector<std::string>{"MixedCase.Txt"})
      << "the entry keeps the name it was created with";
}

TEST_F(FilesTest, SharingViolationsAndAccessRights) {
  std::string path = machine.Path("SHARED.TXT");
  WriteWholeFile(path, "abc");
  // Sharing is checked in both directions: the access of a new open must be shared by the handles
  // already there, and their access must be shared by the new open.
  handles::FileHandle reader(Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(reader.IsOpen());
  handles::FileHandle secondReader(Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_TRUE(secondReader.IsOpen()) << "readers that share reading meet";
  // This open shares reading, which suits the readers, but asks for writing, which they don't
  // share.
  EXPECT_EQ(Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << "the readers do not share writing";
  // Here the access asked for is fine, but sharing nothing conflicts with the reading already
  // going on.
  EXPECT_EQ(Open(path, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << "an exclusive open meets open readers";
  // Deleting by name needs delete access, and neither open handle shares it.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // Starts at 1, so that the 0 below shows that a failed write resets the count.
  DWORD written = 1;
  // The right to write is settled at the open. The handle has GENERIC_READ alone, so this is a
  // matter of access, not of sharing.
  EXPECT_FALSE(WriteFile(reader.Get(), "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(written, 0u);
}

TEST_F(FilesTest, AttributesSetAndRead) {
  std::string path = machine.Path("MARKED.TXT");
  WriteWholeFile(path, "x");
  // Wine reports every file as FILE_ATTRIBUTE_ARCHIVE besides what was set; Windows and the
  // simulation keep the bits as set.
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, FILE_ATTRIBUTE_HIDDEN);
  // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so setting it removes the hidden bit.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, 0u);
  // Only the one bit is compared, since the directory may carry others.
  EXPECT_EQ(GetFileAttributesA(machine.Root().c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(machine.Path("NONE").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, DeleteFile) {
  std::string path = machine.Path("GONE.TXT");
  WriteWholeFile(path, "x");
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  // The second deletion shows that the first took effect at once, no handle being open.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryA(machine.Path("DIR").c_str(), nullptr));
  EXPECT_FALSE(DeleteFileA(machine.Path("DIR").c_str())) << "a directory is no file";
}

// Deletion through a handle, as the uninstaller deletes: the file opened itself with DELETE
// access, read through the handle, marked, and gone once the handle is closed. (Windows
// refuses new opens of a marked file; Wine 8 does not, so that is the simulation's case.)
TEST_F(FilesTest, DeletionThroughAHandle) {
  const std::string path = machine.Path("HANDLE.TXT");
  WriteWholeFile(path, "abc");
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // DELETE is the only access asked for; reading the attributes and size through the handle works
  // with it. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself and not its target, so what is
  // checked and deleted is the entry with this name.
  HANDLE file = CreateFileA(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  BY_HANDLE_FILE_INFORMATION information{};
  ASSERT_TRUE(GetFileInformationByHandle(file, &information));
  EXPECT_EQ(information.nFileSizeLow, 3u);
  // All three bits clear mean an ordinary, writable file: no link and no directory.
  EXPECT_EQ(information.dwFileAttributes &
                (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY),
            0u);
  // The 1 sets the structure's delete flag. It marks the file and leaves the handle usable.
  FILE_DISPOSITION_INFO disposition{1};
  ASSERT_TRUE(
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition));
  EXPECT_TRUE(Exists(path)) << "deleted at the close";
  // This is the one handle on the file, so closing it carries out the deletion.
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// DELETE access is refused while another handle does not share deletion, and a handle
// without it cannot mark its file.
TEST_F(FilesTest, DeletionThroughAHandleNeedsTheRight) {
  const std::string path = machine.Path("HELD.TXT");
  WriteWholeFile(path, "abc");
  HANDLE held = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The new open shares everything, but that doesn't help: the handle held shares reading alone,
  // and deletion would have to be shared by it.
  EXPECT_EQ(
      Open(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  FILE_DISPOSITION_INFO disposition{1};
  // This time the handle itself is at fault: it was opened for reading, without DELETE.
  EXPECT_FALSE(
      SetFileInformationByHandle(held, FileDispositionInfo, &disposition, sizeof disposition));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(held);
  // Looked up after the close, when a mark set by mistake would have taken effect.
  EXPECT_TRUE(Exists(path));
}

TEST_F(FilesTest, SearchPatterns) {
  for (const char* name : {"A.TXT", "B.TXT", "AB.DAT", "README"})
    WriteWholeFile(machine.Path(name), "x");
  ASSERT_TRUE(CreateDirectoryA(machine.Path("SUB").c_str(), nullptr));
  // The names are listed in sorted order, where '.' comes before letters: A.TXT stands before
  // AB.DAT. "*.*" also matches names without a dot, such as README, and the entries "." and "..".
  // A pattern without wildcards finds the one name, whatever its case.
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.TXT", {"A.TXT", "B.TXT"}},
      {"?.TXT", {"A.TXT", "B.TXT"}},
      {"A*", {"A.TXT", "AB.DAT"}},
      {"*.*", {".", "..", "A.TXT", "AB.DAT", "B.TXT", "README", "SUB"}},
      {"readme", {"README"}},
      {"*.EXE", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = FindAll(machine.Path(c.pattern));
    // The order in which a search returns names depends on the file system, so it is not part of
    // the check.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.names) << c.pattern;
  }
}

TEST_F(FilesTest, FindReportsAttributesSizeAndMissingEntries) {
  WriteWholeFile(machine.Path("FIVE.TXT"), "12345");
  ASSERT_TRUE(CreateDirectoryA(machine.Path("SUB").c_str(), nullptr));
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(machine.Path("FIVE.TXT").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(FindClose(find));
  // A name without wildcards finds the directory's own entry, not what is in it.
  find = FindFirstFileA(machine.Path("SUB").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "SUB");
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(find);
  // As with opening, a missing entry and a missing directory have different codes, even if the
  // pattern after the directory would match everything.
  EXPECT_EQ(FindFirstFileA(machine.Path("NONE").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA(machine.Path("NODIR\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, DirectoriesCreateOneLevelAndRemoveWhenEmpty) {
  std::string dir = machine.Path("NEW");
  // Has to run before NEW is created, since the missing parent is the point.
  EXPECT_FALSE(CreateDirectoryA(machine.Path("NEW\\SUB").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND) << "only one level is created";
  EXPECT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  WriteWholeFile(machine.Path("NEW\\F"), "x");
  // A directory with a file in it is refused and left as it was; once F is deleted, the same call
  // succeeds.
  EXPECT_FALSE(RemoveDirectoryA(dir.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(DeleteFileA(machine.Path("NEW\\F").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(dir.c_str()));
}

TEST_F(FilesTest, CurrentDirectoryResolvesRelativePaths) {
  ASSERT_TRUE(CreateDirectoryA(machine.Path("WORK").c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA(machine.Path("WORK").c_str()));
  char buffer[MAX_PATH];
  // On success the length doesn't count the closing NUL, so it can size the string directly.
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer, length), machine.Path("WORK"));
  // When the buffer is too small the result is the size needed with the NUL: for a path of 20
  // characters it is 21.
  EXPECT_EQ(GetCurrentDirectoryA(3, buffer), length + 1) << "a short buffer gives the size needed";
  WriteWholeFile("REL.TXT", "relative");
  EXPECT_EQ(ReadWholeFile(machine.Path("WORK\\REL.TXT")), "relative");
  // From WORK, ".." goes up to the machine's root, WORK leads back down and "." changes nothing,
  // so this is the same file.
  EXPECT_EQ(ReadWholeFile("..\\WORK\\.\\REL.TXT"), "relative");
  EXPECT_FALSE(SetCurrentDirectoryA(machine.Path("WORK\\REL.TXT").c_str()))
      << "a file is no directory";
  EXPECT_FALSE(SetCurrentDirectoryA(machine.Path("NONE").c_str()));
  // Unlike a file below a missing directory, a missing last name gives ERROR_FILE_NOT_FOUND here
  // too.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, DriveTypes) {
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  // Q: is free in the simulation and in a fresh Wine prefix.
  EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(FilesTest, DosDateTimeConversion) {
  // The date packs years since 1980, month and day as year << 9 | month << 5 | day, so 2000-01-01
  // is 0x2800 + 0x20 + 1 = 0x2821. The time is hour << 11 | minute << 5 | second / 2, so 13:59:59
  // is 0x6800 + 0x760 + 0x1D = 0x6F7D. Seven bits of year end at 1980 + 127 = 2107. One second is
  // 10000000 ticks.
  struct Case {
    unsigned long long ticks;  // 100 ns since 1601-01-01 UTC
    BOOL converts;
    WORD date, time;
  } cases[] = {
      {119600064000000000ULL, TRUE, 0x0021, 0x0000},  // 1980-01-01 00:00:00
      {119600063990000000ULL, FALSE, 0, 0},           // one second before
      {125911584000000000ULL + 13 * 36000000000ULL + 59 * 600000000ULL + 590000000ULL, TRUE, 0x2821,
       0x6F7D},                                       // 2000-01-01 13:59:59
      {159992927980000000ULL, TRUE, 0xFF9F, 0xBF7D},  // 2107-12-31 23:59:58
      {125911584010000000ULL, TRUE, 0x2821, 0x0000},  // 2000-01-01 00:00:01: cut to 2 s
  };
  for (const Case& c : cases) {
    // FILETIME takes the low 32 bits first, then the high ones.
    FILETIME time{static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
    WORD date = 0, clock = 0;
    EXPECT_EQ(FileTimeToDosDateTime(&time, &date, &clock), c.converts) << c.ticks;
    // After a failed conversion the two outputs mean nothing, so they are compared for successes
    // alone.
    if (c.converts) {
      EXPECT_EQ(date, c.date) << c.ticks;
      EXPECT_EQ(clock, c.time) << c.ticks;
    }
  }
}

TEST_F(FilesTest, ProgramPathAndWindowsDirectory) {
  char buffer[MAX_PATH];
  // A null module stands for the running program.
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // More than 3 characters means more than a bare root such as C:\, and makes the look at
  // buffer[1] below valid.
  ASSERT_GT(length, 3u);
  EXPECT_EQ(std::strlen(buffer), length);
  EXPECT_EQ(buffer[1], ':');
  UINT windows = GetWindowsDirectoryA(buffer, sizeof buffer);
  ASSERT_GT(windows, 3u);
  EXPECT_EQ(std::strlen(buffer), windows);
  // For a directory of 10 characters the result is 11, the NUL included. A result not below the
  // buffer's size therefore means that the path wasn't delivered.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 2), windows + 1) << "a short buffer gives the size needed";
}

}  // namespace
