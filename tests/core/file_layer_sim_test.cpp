// The file layer and FileIsPresent against failures only the simulated Windows can stage:
// injected failures with chosen codes, write-protected drives, a full disk, file times
// outside the DOS range, and leak counts.
#include <gtest/gtest.h>

#include <string>

#include "core/file_layer.h"
#include "core/file_probes.h"
#include "core/setup_state.h"
#include "tests/core/io_failure.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;
using test_support::WriteWholeFile;

constexpr unsigned long long kTicksPerSecond = 10000000;
// Seconds from 1601-01-01 (the FILETIME epoch) to 1980-01-01 00:00:00, the first DOS date.
constexpr unsigned long long kSecondsTo1980 = 11960006400ULL;

FILETIME FileTimeAtSeconds(long long secondsFrom1980) {
  const unsigned long long ticks = (kSecondsTo1980 + secondsFrom1980) * kTicksPerSecond;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

class SimFiles : public test_support::MachineTest {
 protected:
  sim::Machine& Sim() { return machine.Machine(); }
  std::string FileWith(const std::string& name, const std::string& contents) {
    const std::string path = machine.Path(name);
    WriteWholeFile(path, contents);
    return path;
  }
  void TearDown() override {
    EXPECT_EQ(Sim().files.OpenHandleCount(), 0u) << "a handle was left open";
    SetupState.FileOpenMode = 2;
  }
};

struct InjectedCase {
  const char* operation;
  DWORD error;
  const char* expected;
};

class InjectedFailures : public SimFiles, public testing::WithParamInterface<InjectedCase> {};

// Each operation of the layer, made to fail with a chosen code, raises that code.
TEST_P(InjectedFailures, RaiseTheSystemsCode) {
  const std::string path = FileWith("DATA.BIN", "0123456789");
  Sim().failures.Inject({GetParam().operation, GetParam().error, "DATA.BIN", 0, 1});
  char buffer[4];
  const std::string failure = IoFailureOf([&] {
    File file = File::Open(path);
    file.ReadExact(buffer, 2);
    file.ReadBlock(buffer, 2);
    file.WriteExact("ab", 2);
    file.WriteBlock("cd", 2);
    file.Seek(1);
    file.Size();
    file.Truncate();
    file.Close();
  });
  EXPECT_EQ(failure, GetParam().expected);
  EXPECT_EQ(Sim().failures.FailedCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachOperation, InjectedFailures,
    testing::Values(InjectedCase{"CreateFileA", ERROR_TOO_MANY_OPEN_FILES, "4 Too many open files"},
                    InjectedCase{"CreateFileA", ERROR_SHARING_VIOLATION, "32 I/O error 32"},
                    InjectedCase{"ReadFile", ERROR_CRC, "23 I/O error 23"},
                    InjectedCase{"WriteFile", ERROR_ACCESS_DENIED, "5 File access denied"},
                    InjectedCase{"SetFilePointer", ERROR_NOT_READY, "21 I/O error 21"},
                    InjectedCase{"GetFileSize", ERROR_INVALID_HANDLE, "6 I/O error 6"},
                    InjectedCase{"SetEndOfFile", ERROR_DISK_FULL, "112 I/O error 112"},
                    InjectedCase{"CloseHandle", ERROR_INVALID_HANDLE, "6 I/O error 6"}));

TEST_F(SimFiles, AFailedCloseReportsAndLetsTheHandleGo) {
  File file = File::Open(FileWith("DATA.BIN", "abc"));
  Sim().failures.Inject({"CloseHandle", ERROR_NOT_READY, "DATA.BIN", 0, 1});
  EXPECT_EQ(IoFailureOf([&] { file.Close(); }), "21 I/O error 21");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(IoFailureOf([&] { file.Close(); }), "103 I/O error 103");  // not closed twice
}

TEST_F(SimFiles, TheDestructorClosesSilentlyWhenClosingFails) {
  Sim().failures.Inject({"CloseHandle", ERROR_NOT_READY, "DATA.BIN", 0, 1});
  EXPECT_NO_THROW({ File file = File::Open(FileWith("DATA.BIN", "abc")); });
  EXPECT_EQ(Sim().failures.FailedCalls(), 1);
}

// (Wine run as root lets anyone write a read-only file, so this one is staged here.)
TEST_F(SimFiles, ReadOnlyFileIsAccessDeniedForWriting) {
  const std::string path = FileWith("RO.BIN", "abc");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(IoFailureOf([&] { File::Open(path); }), "5 File access denied");
  EXPECT_EQ(IoFailureOf([&] { File::Create(path); }), "5 File access denied");
  SetupState.FileOpenMode = 0;
  File::Open(path).Close();  // reading it is allowed
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(SimFiles, WriteProtectedDriveRefusesCreateAndWrite) {
  const std::string path = FileWith("DATA.BIN", "abc");
  Sim().files.Drive('C').readOnly = true;
  EXPECT_EQ(IoFailureOf([&] { File::Create(machine.Path("NEW.BIN")); }), "19 I/O error 19");
  EXPECT_EQ(IoFailureOf([&] { File::Open(path).WriteExact("x", 1); }), "19 I/O error 19");
  SetupState.FileOpenMode = 0;
  File reader = File::Open(path);  // reading a write-protected medium works
  EXPECT_EQ(reader.Size(), 3);
  reader.Close();
  Sim().files.Drive('C').readOnly = false;
}

TEST_F(SimFiles, FullDiskIsDiskFullForExactWritesAndAShortCountForBlocks) {
  File file = File::Create(machine.Path("BIG.BIN"));
  Sim().files.Drive('C').freeBytes = 10;
  file.WriteExact("0123456", 7);
  EXPECT_EQ(file.WriteBlock("789ABC", 6), 3u);  // what fits is written and reported
  EXPECT_EQ(IoFailureOf([&] { file.WriteExact("D", 1); }), "101 Disk full");
  EXPECT_EQ(file.Size(), 10);
  file.Close();
}

// FileIsPresent and the DOS date rule: the last-write time is taken to local time first.
struct PresenceCase {
  long long secondsFrom1980;  // UTC last-write time
  int timeZoneBiasMinutes;
  bool present;
};

class DosDateRule : public SimFiles, public testing::WithParamInterface<PresenceCase> {};

TEST_P(DosDateRule, DecidesPresence) {
  const std::string path = FileWith("DATED.TXT", "x");
  Sim().settings.timeZoneBiasMinutes = GetParam().timeZoneBiasMinutes;
  Sim().files.SetLastWriteTime(path, FileTimeAtSeconds(GetParam().secondsFrom1980));
  EXPECT_EQ(FileIsPresent(path), GetParam().present);
}

constexpr long long kDay = 86400;
constexpr long long kYear = 365 * kDay;

INSTANTIATE_TEST_SUITE_P(
    Times, DosDateRule,
    testing::Values(PresenceCase{0, 0, true},               // the first DOS date
                    PresenceCase{-1, 0, false},             // one second before it
                    PresenceCase{-10 * kYear, 0, false},    // the 1970s
                    PresenceCase{17 * kYear, 0, true},      // the 1990s
                    PresenceCase{30 * 60, -60, false},      // 00:30 UTC is 1979 an hour west
                    PresenceCase{-30 * 60, 60, true},       // 23:30 UTC is 1980 an hour east
                    PresenceCase{140 * kYear, 0, false}));  // past the last DOS year, 2107

TEST_F(SimFiles, FileIsPresentClosesItsSearchAndAFailedSearchIsAbsence) {
  const std::string path = FileWith("README.TXT", "x");
  EXPECT_TRUE(FileIsPresent(path));
  EXPECT_TRUE(FileIsPresent(machine.Path("*.TXT")));
  EXPECT_EQ(Sim().files.OpenHandleCount(), 0u);
  Sim().failures.Inject({"FindFirstFileA", ERROR_NOT_READY, "README", 0, 1});
  EXPECT_FALSE(FileIsPresent(path));
  EXPECT_TRUE(FileIsPresent(path));
}

}  // namespace
