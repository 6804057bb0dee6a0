// What only the simulated file system has: drives on host folders, the Windows name rules
// that keep every operation inside them, read-only drives, free space, injected failures,
// attributes and times set by tests, and the handle count.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/sim/machine.h"
#include "platform/sim/windows_path.h"
#include "tests/support/test_machine.h"

using namespace winapi;
using test_support::MachineTest;
using test_support::ReadWholeFile;
using test_support::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// Runs Win32 file calls on simulated drives backed by host folders and checks both sides: what the
// calls return, and what std::filesystem finds on the host. The fixture bridges the two, with
// machine.Path giving a Windows path under the test's own root and Host a path in the folder
// behind drive C. Files() reaches past the Win32 calls to set up what they cannot, such as free
// space, links and read-only drives. Failed calls leave their reason in GetLastError, so the tests
// read it before making another call.
class SimFileSystemTest : public MachineTest {
 protected:
  sim::FileSystem& Files() { return machine.Machine().files; }
  fs::path Host(const std::string& relative) { return machine.HostFolder() / relative; }

  // Puts a file on the host without going through the simulation, creating missing parent folders.
  // The temporary stream is closed at the end of its statement, so the contents are complete on
  // return.
  void WriteHost(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }

  // CREATE_ALWAYS empties a file that already exists, and the share mode of 0 keeps others out
  // while the handle is open. The caller has to close the handle.
  HANDLE Create(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // The error that CreateFileA leaves when it refuses to create `path`, 0 when it creates it.
  DWORD CreateError(const std::string& path) {
    HANDLE file = Create(path);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return 0;
  }
};

TEST_F(SimFileSystemTest, HostEntriesMatchWithoutRegardToCase) {
  WriteHost(Host("setup-tests/Data/Inner/file.TXT"), "host");
  EXPECT_EQ(ReadWholeFile("c:\\SETUP-TESTS\\data\\INNER\\FILE.txt"), "host");
}

TEST_F(SimFileSystemTest, CreatedEntriesGetTheNameAsGiven) {
  ASSERT_TRUE(CreateDirectoryA(machine.Path("NewDir").c_str(), nullptr));
  // The folder is found as NEWDIR although it was created as NewDir, and it keeps its first
  // spelling. The new file takes the spelling given here.
  WriteWholeFile(machine.Path("NEWDIR\\MiXeD.Txt"), "x");
  // The text after the last backslash of the root is the name of this test's folder below
  // setup-tests on the host.
  std::string id = machine.Root().substr(machine.Root().rfind('\\') + 1);
  EXPECT_TRUE(fs::exists(Host("setup-tests/" + id + "/NewDir/MiXeD.Txt")));
}

TEST_F(SimFileSystemTest, DotDotNeverClimbsAboveTheRoot) {
  // The bait lies beside the folder behind drive C, one level up, so opening it through C:\..
  // would mean that the path had left the drive.
  WriteHost(machine.HostFolder().parent_path() / "outside-setup-test.txt", "outside");
  WriteWholeFile("C:\\..\\..\\..\\ESCAPE.TXT", "inside");
  EXPECT_TRUE(fs::exists(Host("ESCAPE.TXT"))) << "the root's .. is the root";
  EXPECT_EQ(CreateFileA("C:\\..\\outside-setup-test.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  fs::remove(machine.HostFolder().parent_path() / "outside-setup-test.txt");
}

// Device names are refused in either case and with an extension, as nul.txt and lpt9.dat show.
// Length has two limits: 256 letters are too many for one component, while 200 + 1 + 60 = 261
// characters break the limit on the whole path although both components are short enough.
TEST_F(SimFileSystemTest, NamesWindowsRefusesGiveTheirErrors) {
  struct Case {
    std::string name;
    DWORD error;
  } cases[] = {
      {"A<B", ERROR_INVALID_NAME},
      {"A>B", ERROR_INVALID_NAME},
      {"A\"B", ERROR_INVALID_NAME},
      {"A|B", ERROR_INVALID_NAME},
      {"A?B", ERROR_INVALID_NAME},
      {"A*B", ERROR_INVALID_NAME},
      {"A:B", ERROR_INVALID_NAME},
      {std::string("A\x01") + "B", ERROR_INVALID_NAME},
      {"CON", ERROR_INVALID_NAME},
      {"nul.txt", ERROR_INVALID_NAME},
      {"COM1", ERROR_INVALID_NAME},
      {"lpt9.dat", ERROR_INVALID_NAME},
      {"A?B\\C", ERROR_INVALID_NAME},
      {std::string(256, 'N'), ERROR_FILENAME_EXCED_RANGE},
      {std::string(200, 'N') + "\\" + std::string(60, 'M'), ERROR_FILENAME_EXCED_RANGE},
      {"\\\\server\\share\\x", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A name that starts with two backslashes is already a full path and is used as it stands. The
    // others go below the test's root.
    std::string path = c.name.compare(0, 2, "\\\\") == 0 ? c.name : machine.Path(c.name);
    EXPECT_EQ(CreateError(path), c.error) << c.name;
  }
  EXPECT_EQ(CreateError("Q:\\X.TXT"), ERROR_PATH_NOT_FOUND) << "an unmapped drive";
  EXPECT_EQ(CreateError(machine.Path("COM0")), 0u) << "COM0 is an ordinary name";
}

TEST_F(SimFileSystemTest, TrailingDotsAndSpacesOfTheLastComponentAreDropped) {
  // Dots and spaces are mixed at the end, and all four characters go, not just the last run of one
  // kind.
  WriteWholeFile(machine.Path("NAME. . "), "x");
  EXPECT_EQ(ReadWholeFile(machine.Path("NAME")), "x");
}

TEST_F(SimFileSystemTest, SymbolicLinksAreNeverFollowed) {
  // The process id in the name keeps test processes running at the same time from sharing this
  // folder.
  fs::path outside =
      machine.HostFolder().parent_path() / ("setup-link-target-" + std::to_string(::getpid()));
  fs::create_directories(outside);
  WriteHost(outside / "secret.txt", "secret");
  std::string id = machine.Root().substr(machine.Root().rfind('\\') + 1);
  // Both links are made directly on the host, so the simulation meets them unannounced. Links made
  // with MakeLink are followed, as the next test shows.
  fs::create_directory_symlink(outside, Host("setup-tests/" + id + "/LINK"));
  fs::create_symlink(outside / "secret.txt", Host("setup-tests/" + id + "/FILELINK"));
  EXPECT_EQ(CreateError(machine.Path("LINK\\NEW.TXT")), ERROR_ACCESS_DENIED);
  // Create uses CREATE_ALWAYS, so following this link would have emptied secret.txt. The size
  // check of 6 bytes below would notice.
  EXPECT_EQ(CreateError(machine.Path("FILELINK")), ERROR_ACCESS_DENIED);
  WIN32_FIND_DATAA data;
  // The pattern matches both LINK and FILELINK, so an invalid handle means that neither is listed.
  HANDLE find = FindFirstFileA(machine.Path("*LINK*").c_str(), &data);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "searches do not list links";
  EXPECT_FALSE(fs::exists(outside / "NEW.TXT"));
  EXPECT_EQ(fs::file_size(outside / "secret.txt"), 6u);
  fs::remove_all(outside);
}

// A link that a test makes: seen as a link itself, looked through on the way to other
// entries, and removed itself, never its target.
TEST_F(SimFileSystemTest, LinksPointElsewhereOnTheDrives) {
  ASSERT_TRUE(CreateDirectoryA(machine.Path("ELSEWHERE").c_str(), nullptr));
  WriteWholeFile(machine.Path("ELSEWHERE\\VICTIM.TXT"), "victim");
  ASSERT_TRUE(CreateDirectoryA(machine.Path("MINE").c_str(), nullptr));
  WriteWholeFile(machine.Path("MINE\\OLD.TXT"), "old");

  // MINE already exists and holds a file. The link takes its place, so VICTIM.TXT appears under
  // MINE and OLD.TXT can no longer be reached.
  Files().MakeLink(machine.Path("MINE"), machine.Path("ELSEWHERE"));
  EXPECT_EQ(GetFileAttributesA(machine.Path("MINE").c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(ReadWholeFile(machine.Path("MINE\\VICTIM.TXT")), "victim");
  EXPECT_EQ(GetFileAttributesA(machine.Path("MINE\\OLD.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
  WIN32_FIND_DATAA data{};
  handles::FindHandle search(FindFirstFileA(machine.Path("MINE").c_str(), &data));
  ASSERT_TRUE(search);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);

  const std::string fileLink = machine.Path("LINK.TXT");
  Files().MakeLink(fileLink, machine.Path("ELSEWHERE\\VICTIM.TXT"));
  EXPECT_EQ(GetFileAttributesA(fileLink.c_str()),
            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(ReadWholeFile(fileLink), "victim") << "an open goes on to the target";
  {
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, hence a size of 0 instead of the
    // target's 6 bytes. The enclosing block closes this handle, which does not share deletion,
    // before DeleteFileA runs.
    handles::FileHandle itself(CreateFileA(fileLink.c_str(), DELETE, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    ASSERT_TRUE(itself);
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_TRUE(GetFileInformationByHandle(itself.Get(), &information));
    EXPECT_NE(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(information.nFileSizeLow, 0u);
  }
  EXPECT_TRUE(DeleteFileA(fileLink.c_str()));
  // Succeeds although the target folder still holds a file, because the link is what gets removed.
  EXPECT_TRUE(RemoveDirectoryA(machine.Path("MINE").c_str()));
  EXPECT_EQ(GetFileAttributesA(machine.Path("MINE").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadWholeFile(machine.Path("ELSEWHERE\\VICTIM.TXT")), "victim");
}

// As on Windows, a file marked for deletion cannot be opened or deleted until it is gone.
TEST_F(SimFileSystemTest, AFileMarkedForDeletionCannotBeOpened) {
  const std::string path = machine.Path("MARKED.TXT");
  WriteWholeFile(path, "abc");
  // The opens in this test share everything, so the refusals below come from the deletion mark and
  // not from a sharing conflict.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  {
    handles::FileHandle file(
        CreateFileA(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    FILE_DISPOSITION_INFO disposition{1};
    // Setting the mark needs the DELETE access that the handle was opened with. The file goes when
    // the handle closes at the end of the block, which is why the host check stands after it.
    ASSERT_TRUE(SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                           sizeof disposition));
    EXPECT_EQ(
        CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_FALSE(fs::exists(Files().HostPath(path)));
}

TEST_F(SimFileSystemTest, LongNamesAnswerToTheirShortAlias) {
  WriteWholeFile(machine.Path("My own notes about the product.txt"), "notes");
  WriteWholeFile(machine.Path("SHORT.TXT"), "short");
  EXPECT_EQ(ReadWholeFile(machine.Path("MYOWNN~1.TXT")), "notes");
  WIN32_FIND_DATAA data{};
  {
    // A search by the short name, in lower case here, reports the long name and the alias
    // together.
    handles::FindHandle search(FindFirstFileA(machine.Path("myownn~1.txt").c_str(), &data));
    ASSERT_TRUE(search);
    EXPECT_STREQ(data.cFileName, "My own notes about the product.txt");
    EXPECT_STREQ(data.cAlternateFileName, "MYOWNN~1.TXT");
  }
  handles::FindHandle search(FindFirstFileA(machine.Path("SHORT.TXT").c_str(), &data));
  ASSERT_TRUE(search);
  EXPECT_STREQ(data.cAlternateFileName, "") << "an 8.3 name is its own short name";
  // Spaces and dots leave the base name, it is cut to six characters, and ~1 and the extension
  // follow. So archive.tar.gz splits at its last dot into ARCHIVETAR and GZ, giving ARCHIV~1.GZ. A
  // plus sign becomes an underscore. A name that differs from 8.3 form only in case gets no alias.
  const std::pair<const char*, const char*> aliases[] = {
      {"My own notes about the product.txt", "MYOWNN~1.TXT"},
      {"Program Files", "PROGRA~1"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"x+y.txt", "X_Y~1.TXT"},
      {"a b.txt", "AB~1.TXT"},
      {"README.TXT", ""},
      {"readme.txt", ""},
  };
  for (const auto& [name, alias] : aliases) EXPECT_EQ(sim::ShortAlias(name), alias) << name;
}

// Windows refuses both; Wine running as root does not, so this case is the simulation's.
TEST_F(SimFileSystemTest, ReadOnlyFileRefusesWritingAndDeletion) {
  std::string path = machine.Path("LOCKED.TXT");
  WriteWholeFile(path, "keep");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  // OPEN_EXISTING leaves the contents alone, so asking for write access is enough to be refused.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadWholeFile(path), "keep");
}

// Wine also converts years past 2107 (wrapping the year bits); Windows and the simulation refuse.
TEST_F(SimFileSystemTest, DosDatesEndWith2107) {
  // The start of 2108 counted in 100 ns steps from 1601: 507 years with 122 leap days are 185177
  // days of 86400 seconds, times 10,000,000. A DOS date keeps the year in 7 bits from 1980, so
  // 1980 + 127 = 2107 is its last.
  const unsigned long long first2108 = 159992928000000000ULL;
  // FILETIME stores the low half first. The cast to DWORD cuts off the upper 32 bits, which the
  // shift then supplies.
  FILETIME time{static_cast<DWORD>(first2108), static_cast<DWORD>(first2108 >> 32)};
  WORD date = 0, clock = 0;
  EXPECT_FALSE(FileTimeToDosDateTime(&time, &date, &clock));
}

TEST_F(SimFileSystemTest, ReadOnlyDriveRefusesEveryChange) {
  WriteWholeFile(machine.Path("KEEP.TXT"), "keep");
  // Set after KEEP.TXT is written, since from here on the drive refuses that as well.
  Files().Drive('C').readOnly = true;
  EXPECT_EQ(CreateError(machine.Path("NEW.TXT")), ERROR_WRITE_PROTECT);
  EXPECT_FALSE(DeleteFileA(machine.Path("KEEP.TXT").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  EXPECT_FALSE(CreateDirectoryA(machine.Path("DIR").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  EXPECT_EQ(ReadWholeFile(machine.Path("KEEP.TXT")), "keep") << "reading still works";
  // The drive is still read-only. The type alone turns the error from write-protected into access
  // denied.
  Files().Drive('C').type = DRIVE_CDROM;
  EXPECT_EQ(CreateError(machine.Path("NEW.TXT")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_CDROM);
  Files().Drive('C').readOnly = false;
}

// Small writes reach the host in large ones, but every call sees them at once: another
// handle's read, the size, a write elsewhere in the file, and the host after the close.
TEST_F(SimFileSystemTest, WritesHeldBackAreSeenByEveryCallAndReachTheHostAtTheClose) {
  const std::string path = machine.Path("held.bin");
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD moved = 0;
  auto write = [&](const std::string& bytes) {
    // A failed ASSERT_TRUE leaves only this lambda, not the test, and it compiles only because the
    // lambda returns nothing.
    ASSERT_TRUE(WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &moved, nullptr));
    EXPECT_EQ(moved, bytes.size());
  };
  write("abc");
  write("def");
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  auto readAll = [&] {
    char bytes[32] = {};
    // The reader keeps a position of its own, so it has to go back to the start before each full
    // read. The string is then cut to the count in moved.
    SetFilePointer(reader, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(reader, bytes, sizeof bytes, &moved, nullptr));
    return std::string(bytes, moved);
  };
  EXPECT_EQ(readAll(), "abcdef");
  write("ghij");
  EXPECT_EQ(GetFileSize(writer, nullptr), 10u);
  // From position 2, XY replaces cd and kl replaces ef, which turns abcdefghij into abXYklghij
  // without changing the size.
  SetFilePointer(writer, 2, nullptr, FILE_BEGIN);
  write("XY");
  write("kl");
  EXPECT_EQ(readAll(), "abXYklghij");
  // Continues at position 6 and replaces gh. No read follows before the handles close, so the host
  // file must show it: abXYklmnij.
  write("mn");
  CloseHandle(reader);
  CloseHandle(writer);
  std::ifstream host(Files().HostPath(path), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(host), {}), "abXYklmnij");
}

// Many blocks, more than are held back at once, arrive whole and in order.
TEST_F(SimFileSystemTest, ManySmallWritesArriveWholeAndInOrder) {
  const std::string path = machine.Path("blocks.bin");
  HANDLE file = Create(path);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string expected;
  for (int block = 0; block < 100; ++block) {
    // Neighbouring blocks hold different letters, so a lost, doubled or swapped block changes the
    // contents. The letters repeat after 26 blocks.
    const std::string bytes(2048, static_cast<char>('A' + block % 26));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), 2048, &written, nullptr));
    expected += bytes;
  }
  // Create shares nothing, so the file is closed before it is read back.
  CloseHandle(file);
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// Follows ten free bytes: 7 are written and 3 remain, the next 6 get 3, and after that 0.
// WriteFile still returns TRUE with a short count, so a caller has to compare the count to notice
// a full disk.
TEST_F(SimFileSystemTest, FullDiskTakesWhatFitsAndGivesSpaceBackOnDelete) {
  Files().Drive('C').freeBytes = 10;
  HANDLE file = Create(machine.Path("BIG.BIN"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "0123456", 7, &written, nullptr));
  EXPECT_EQ(written, 7u);
  EXPECT_TRUE(WriteFile(file, "789ABC", 6, &written, nullptr));
  EXPECT_EQ(written, 3u) << "a short count, as a full disk gives";
  EXPECT_TRUE(WriteFile(file, "D", 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 6u) << "overwriting needs no new space";
  // Growing the ten-byte file to 20 needs ten more bytes and none are free. The failure leaves the
  // size alone, as the contents read back below show.
  SetFilePointer(file, 20, nullptr, FILE_BEGIN);
  EXPECT_FALSE(SetEndOfFile(file));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  CloseHandle(file);
  EXPECT_EQ(ReadWholeFile(machine.Path("BIG.BIN")), "abcdef6789");
  ASSERT_TRUE(DeleteFileA(machine.Path("BIG.BIN").c_str()));
  // Deleting the ten-byte file gives back all the space it took.
  EXPECT_EQ(Files().Drive('C').freeBytes, 10u);
}

TEST_F(SimFileSystemTest, InjectedFailuresHitTheChosenCallsOnly) {
  // The entry names the call, the error, a part of the path, how many calls to let through and how
  // many to fail. The path part ignores case, so "victim" picks VICTIM.BIN and leaves OTHER.BIN
  // alone.
  machine.Machine().failures.Inject({"WriteFile", ERROR_CRC, "victim", 1, 2});
  HANDLE other = Create(machine.Path("OTHER.BIN"));
  HANDLE victim = Create(machine.Path("VICTIM.BIN"));
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(other, "x", 1, &written, nullptr)) << "another path";
  std::vector<bool> outcomes;
  for (int call = 0; call < 4; ++call)
    outcomes.push_back(WriteFile(victim, "x", 1, &written, nullptr) != FALSE);
  EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, true}))
      << "one goes through, two fail, then all go";
  EXPECT_EQ(machine.Machine().failures.FailedCalls(), 2);
  // An empty path part matches any file, 0 lets no call through first, and kForever keeps the
  // failure going until Clear.
  machine.Machine().failures.Inject(
      {"CreateFileA", ERROR_TOO_MANY_OPEN_FILES, "", 0, sim::Failures::kForever});
  EXPECT_EQ(CreateError(machine.Path("ANY")), ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(CreateError(machine.Path("ANY")), ERROR_TOO_MANY_OPEN_FILES);
  machine.Machine().failures.Clear();
  CloseHandle(other);
  CloseHandle(victim);
  // Two of the four writes went through. The failed ones did not move the file position, or there
  // would be a gap between the two letters.
  EXPECT_EQ(ReadWholeFile(machine.Path("VICTIM.BIN")), "xx");
}

TEST_F(SimFileSystemTest, EveryCheckedCallIsCountedFailedOrNot) {
  sim::Failures& failures = machine.Machine().failures;
  // Other writes may have been counted already, so the checks below look at the difference.
  const int before = failures.Calls("WriteFile");
  // Lets one write through and fails the next, so the three calls below are two successes and one
  // failure, and all three count.
  failures.Inject({"WriteFile", ERROR_CRC, "", 1, 1});
  HANDLE file = Create(machine.Path("COUNTED.BIN"));
  DWORD written = 0;
  for (int call = 0; call < 3; ++call) WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
  EXPECT_EQ(failures.Calls("WriteFile") - before, 3);
  // A name that was never called gives 0 rather than an error.
  EXPECT_EQ(failures.Calls("NoSuchOperation"), 0);
  failures.Clear();
  EXPECT_EQ(failures.Calls("WriteFile") - before, 3) << "Clear keeps the counts";
}

TEST_F(SimFileSystemTest, AttributesAndTimesSetByTestsShowInSearches) {
  std::string path = machine.Path("OLD.TXT");
  WriteWholeFile(path, "x");
  Files().SetAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  FILETIME longAgo{0x12345678, 0x00900000};  // in the 1600s of the FILETIME era
  Files().SetLastWriteTime(path, longAgo);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, longAgo.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, longAgo.dwHighDateTime);
  WORD date, time;
  // The time lies before 1980, the first year a DOS date can hold, so the conversion fails.
  EXPECT_FALSE(FileTimeToDosDateTime(&data.ftLastWriteTime, &date, &time));
  WriteWholeFile(path, "new");
  // The high half alone is enough for the comparison, since one step of it is about 429 seconds
  // and the two times are centuries apart.
  EXPECT_GT(Files().LastWriteTime(path).dwHighDateTime, longAgo.dwHighDateTime)
      << "writing gives a new time";
}

TEST_F(SimFileSystemTest, LocalTimeAddsTheTimeZoneBias) {
  machine.Machine().settings.timeZoneBiasMinutes = 90;
  FILETIME utc{0, 0x01000000}, local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  // Both halves are joined before subtracting because 90 * 60 * 10,000,000 = 54,000,000,000 steps
  // of 100 ns do not fit into 32 bits.
  unsigned long long difference =
      ((unsigned long long)local.dwHighDateTime << 32 | local.dwLowDateTime) -
      ((unsigned long long)utc.dwHighDateTime << 32 | utc.dwLowDateTime);
  EXPECT_EQ(difference, 90ULL * 60 * 10000000);
}

TEST_F(SimFileSystemTest, OpenHandlesAreCounted) {
  std::size_t before = Files().OpenHandleCount();
  HANDLE file = Create(machine.Path("A"));
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(machine.Path("*").c_str(), &data);
  EXPECT_EQ(Files().OpenHandleCount(), before + 2);
  // A search is listed under its pattern, and the newest handle comes last.
  EXPECT_EQ(Files().OpenHandlePaths().back(), machine.Path("*"));
  CloseHandle(file);
  FindClose(find);
  EXPECT_EQ(Files().OpenHandleCount(), before);
  // Nothing was opened since the first close, so the old value cannot belong to a new handle and
  // is refused.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SimFileSystemTest, DriveTypesFollowTheMapping) {
  fs::path second = Host("second");
  fs::create_directories(second);
  // The lower-case letter maps the same drive that the paths below call D:.
  Files().MapDrive('d', second, sim::DriveOptions{DRIVE_REMOVABLE, false, std::nullopt});
  // The backslash after the drive may be missing, but a folder below the root counts as no root at
  // all, just like an unmapped letter.
  struct Case {
    const char* root;
    UINT type;
  } cases[] = {{"C:\\", DRIVE_FIXED},
               {"d:\\", DRIVE_REMOVABLE},
               {"D:", DRIVE_REMOVABLE},
               {"E:\\", DRIVE_NO_ROOT_DIR},
               {"C:\\setup-tests\\", DRIVE_NO_ROOT_DIR}};
  for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
  WriteWholeFile("D:\\ON-D.TXT", "d");
  EXPECT_TRUE(fs::exists(second / "ON-D.TXT"));
}

TEST_F(SimFileSystemTest, ProgramPathsComeFromTheSettings) {
  machine.Machine().settings.moduleFileName = "A:\\SETUP.EXE";
  machine.Machine().settings.windowsDirectory = "C:\\WIN";
  char buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 12u);
  EXPECT_STREQ(buffer, "A:\\SETUP.EXE");
  // A size of 5 leaves room for four characters and the terminator. The return value equals the
  // size given, which tells a cut name from a whole one: the full name above gave 12, without its
  // terminator.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u) << "cut to fit, as Windows does";
  EXPECT_STREQ(buffer, "A:\\S");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "C:\\WIN");
}

}  // namespace
