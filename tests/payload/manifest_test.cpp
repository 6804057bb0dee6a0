// ReadManifest on the setup program's own file, on both backends.
//
// On Linux the simulated GetModuleFileNameA names SETUP.EXE on drive C:. Under Wine the
// program's own file is this test program: each case copies it to C: with the trailer
// appended and runs the copy, which reads its own trailer in OwnTrailer.DISABLED_Report and
// writes what it read to a report file.
#include "payload/manifest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "core/setup_state.h"
#include "formats/trailer_format.h"
#include "platform/files.h"
#include "tests/payload/raw_trailer.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

constexpr char kReportVariable[] = "SETUP_MANIFEST_REPORT";

// What ReadManifest made of the running program's file: the size or the error, then the
// Manifest, one entry a line.
std::string ReadManifestOutcome() {
  SetupState.FileOpenMode = 0;
  SetupState.Manifest = {{"STALE.DAT", 1, 1}};
  SetupState.VolumeChecks = {{1, 1}};
  std::string text;
  try {
    ReadManifest();
    text = "size " + std::to_string(SetupState.UnpackedSize);
  } catch (const EInOutError& error) {
    text = "EInOutError " + std::to_string(error.Code()) + ": " + error.Message();
  }
  for (const ManifestEntry& entry : SetupState.Manifest) {
    text +=
        "\n" + entry.Name + " " + std::to_string(entry.Offset) + " " + std::to_string(entry.Size);
  }
  for (const VolumeCheck& volume : SetupState.VolumeChecks) {
    text += "\nvolume " + std::to_string(volume.Size) + " " + std::to_string(volume.Crc);
  }
  SetupState.Manifest.clear();
  SetupState.VolumeChecks.clear();
  SetupState.FileOpenMode = 2;
  return text;
}

#if defined(_WIN32)
// Runs in the copy that carries a trailer (see above), and nowhere else.
TEST(OwnTrailer, DISABLED_Report) {
  const char* report = std::getenv(kReportVariable);
  if (!report) GTEST_SKIP() << "runs only in a copy started by ReadManifestCases";
  WriteWholeFile(report, ReadManifestOutcome());
}
#endif

class ReadManifestCases : public test_support::MachineTest {
 protected:
  // ReadManifest's outcome when the setup program's own file ends with trailerBytes.
  std::string OutcomeWithTrailer(const std::vector<std::uint8_t>& trailerBytes) {
    std::string setup = machine.Path("SETUP.EXE");
    std::string tail(trailerBytes.begin(), trailerBytes.end());
#if defined(_WIN32)
    char self[winapi::MAX_PATH + 1] = {};
    winapi::GetModuleFileNameA(nullptr, self, winapi::MAX_PATH);
    WriteWholeFile(setup, ReadWholeFile(self) + tail);
    std::string report = machine.Path("report.txt");
    _putenv_s(kReportVariable, report.c_str());
    std::string command = setup + " --gtest_filter=OwnTrailer.DISABLED_Report" +
                          " --gtest_also_run_disabled_tests > NUL";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadWholeFile(report);
#else
    WriteWholeFile(setup, std::string(1000, 'P') + tail);
    machine.Machine().settings.moduleFileName = setup;
    return ReadManifestOutcome();
#endif
  }
};

std::string Expected(std::int32_t size, const std::vector<ManifestEntry>& entries) {
  std::string text = "size " + std::to_string(size);
  for (const ManifestEntry& e : entries) {
    text += "\n" + e.Name + " " + std::to_string(e.Offset) + " " + std::to_string(e.Size);
  }
  return text;
}

TEST_F(ReadManifestCases, ReadsTheTrailerBehindTheImage) {
  const std::vector<ManifestEntry> sample = {{"MORVELANE.HLP", 889856, 54003},
                                             {"Uninstal.exe", 943859, 179200},
                                             {"MORVLIB1.DLL", 1123059, 163840}};
  std::vector<ManifestEntry> many;
  for (int i = 0; i < 255; ++i) many.push_back({"F" + std::to_string(i), 100 + i, 1});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> trailer;
    std::string outcome;
  };
  const Case cases[] = {
      {"the sample product", trailer::EncodeTrailer(sample, 1286899), Expected(1286899, sample)},
      {"no records", RawTrailer({}, 4321), Expected(4321, {})},
      {"255 records", trailer::EncodeTrailer(many, 355), Expected(355, many)},
      {"a name of 12 with leftovers", RawTrailer({Raw(12, "Uninstal.exeHLPXYZW", 10, 20)}, 30),
       Expected(30, {{"Uninstal.exe", 10, 20}})},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcomeWithTrailer(c.trailer), c.outcome) << c.what;
}

// Every name is joined to a destination: a trailer with one that is not a plain file name,
// or with a negative Offset or Size, is refused whole (the Manifest stays empty) before
// anything is written.
TEST_F(ReadManifestCases, RefusesRecordsItMustNotActOn) {
  struct Case {
    trailer::RecordBytes record;
    std::string problem;
  };
  const Case cases[] = {
      {Raw(20, "ABCDEFGHIJKLMNOPQRS", 0, 0), "the name length 20 is above 19"},
      {Raw(255, "ABCDEFGHIJKLMNOPQRS", 0, 0), "the name length 255 is above 19"},
      {Raw(0, "LEFTOVER", 0, 0), "the name is empty"},
      {Raw(10, "..\\WIN.INI", 0, 0),
       "the name \"..\\WIN.INI\" holds a path (\"\\\", \"/\" or \":\")"},
      {Raw(8, "sub/file", 0, 0), "the name \"sub/file\" holds a path (\"\\\", \"/\" or \":\")"},
      {Raw(5, "C:ABC", 0, 0), "the name \"C:ABC\" holds a path (\"\\\", \"/\" or \":\")"},
      {Raw(1, ".", 0, 0), "the name \".\" is not a file name"},
      {Raw(2, "..", 0, 0), "the name \"..\" is not a file name"},
      {Raw(5, "A.DAT", -1, 0), "the offset -1 of \"A.DAT\" is negative"},
      {Raw(5, "A.DAT", 0, -2048), "the size -2048 of \"A.DAT\" is negative"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = RawTrailer({Raw(8, "GOOD.DAT", 0, 10), c.record}, 10);
    EXPECT_EQ(OutcomeWithTrailer(bytes),
              "EInOutError 13: Invalid data in the setup program's file list: record 2 of 2: " +
                  c.problem);
  }
}

// The integrity block in front of the records: its volumes go to VolumeChecks; a damaged one
// is refused whole, and a count one too high takes the block's footer for a record and
// refuses it.
TEST_F(ReadManifestCases, ReadsTheIntegrityBlockInFrontOfTheRecords) {
  const std::vector<ManifestEntry> entries = {{"A.DAT", 100, 20}, {"B.DAT", 120, 5}};
  const std::vector<std::uint8_t> records = trailer::EncodeTrailer(entries, 125);
  auto withBlock = [&](std::vector<std::uint8_t> block) {
    block.insert(block.end(), records.begin(), records.end());
    return block;
  };
  const std::vector<std::uint8_t> sound =
      trailer::EncodeIntegrityBlock({{3000, 0x89ABCDEFu}, {2999, 7}});
  std::vector<std::uint8_t> damaged = sound;
  damaged[8] ^= 1;
  std::vector<std::uint8_t> countTooHigh = withBlock(sound);
  countTooHigh[countTooHigh.size() - 5] = 3;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> trailer;
    std::string outcome;
  };
  const Case cases[] = {
      {"a sound block", withBlock(sound),
       Expected(125, entries) + "\nvolume 3000 2309737967\nvolume 2999 7"},
      {"a damaged block", withBlock(damaged),
       "EInOutError 13: Invalid data in the setup program's record of its disks: its CRC-32 "
       "does not match its contents"},
      {"a count one too high", countTooHigh,
       "EInOutError 13: Invalid data in the setup program's file list: record 1 of 3: the name "
       "length 255 is above 19"},
      {"no block", records, Expected(125, entries)},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcomeWithTrailer(c.trailer), c.outcome) << c.what;
}

// Names that Windows cannot hold as the file they name, names taken twice, and entries that
// do not lie inside the container: refused whole, with the record that breaks the rule.
TEST_F(ReadManifestCases, RefusesTrailersThatWouldMisplaceFiles) {
  const std::string refused = "EInOutError 13: Invalid data in the setup program's file list: ";
  struct Case {
    std::vector<trailer::RecordBytes> records;
    std::int32_t unpackedSize;
    std::string problem;
  };
  const Case cases[] = {
      {{Raw(8, "GOOD.DAT", 10, 10), Raw(7, "NUL.TXT", 20, 0)},
       20,
       "record 2 of 2: the name \"NUL.TXT\" is a device on Windows (CON, PRN, AUX, NUL, COM1 to "
       "COM9, LPT1 to LPT9, with any extension), not a file"},
      {{Raw(8, "lpt1.dll", 10, 10)},
       20,
       "record 1 of 1: the name \"lpt1.dll\" is a device on Windows (CON, PRN, AUX, NUL, COM1 "
       "to COM9, LPT1 to LPT9, with any extension), not a file"},
      {{Raw(13, "Uninstal.exe.", 10, 10)},
       20,
       "record 1 of 1: the name \"Uninstal.exe.\" ends in a dot, which Windows drops: it would "
       "be the file \"Uninstal.exe\""},
      {{Raw(5, "A.DA ", 10, 10)},
       20,
       "record 1 of 1: the name \"A.DA \" ends in a space, which Windows drops: it would be the "
       "file \"A.DA\""},
      {{Raw(5, "A|B.X", 10, 10)},
       20,
       "record 1 of 1: the name \"A|B.X\" holds a character Windows refuses (\"|\")"},
      {{Raw(3, "A\rB", 10, 10)},
       20,
       "record 1 of 1: the name \"A\\x0DB\" holds a character Windows refuses (the control "
       "character \\x0D)"},
      {{Raw(8, "GOOD.DAT", 10, 10), Raw(8, "good.dat", 20, 0)},
       20,
       "record 2 of 2: the name \"good.dat\" is already taken by record 1, \"GOOD.DAT\" (letter "
       "case does not count on Windows)"},
      {{Raw(13, "MORVELANE.EXE", 10, 10)},
       20,
       "record 1 of 1: the name \"MORVELANE.EXE\" is already taken by the main program (the "
       "profile's MainExeName \"Morvelane.Exe\") (letter case does not count on Windows)"},
      {{Raw(13, "Morvelane._QL", 10, 10)},
       20,
       "record 1 of 1: the name \"Morvelane._QL\" is already taken by the joined archive (the "
       "profile's JoinedArchiveName \"Morvelane._QL\"), which a stopped run deletes"},
      {{Raw(13, "MORVELANE.HLP", INT32_MAX, 0)},
       1286899,
       "record 1 of 1: \"MORVELANE.HLP\" (offset 2147483647, size 0) starts beyond the end of "
       "the container (the unpacked size 1286899)"},
      {{Raw(8, "GOOD.DAT", 10, 10), Raw(7, "BIG.DAT", 20, INT32_MAX)},
       30,
       "record 2 of 2: \"BIG.DAT\" (offset 20, size 2147483647) ends at 2147483667, beyond the "
       "end of the container (the unpacked size 30)"},
      {{Raw(8, "GOOD.DAT", 10, 10), Raw(5, "B.DAT", 5, 5)},
       30,
       "record 2 of 2: \"B.DAT\" (offset 5, size 5) starts before the entry ahead of it, "
       "\"GOOD.DAT\" (offset 10, size 10): the entries are out of order"},
      {{Raw(8, "GOOD.DAT", 10, 10), Raw(5, "B.DAT", 19, 5)},
       30,
       "record 2 of 2: \"B.DAT\" (offset 19, size 5) starts inside the entry ahead of it, "
       "\"GOOD.DAT\" (offset 10, size 10), which ends at 20: the entries overlap"},
      {{Raw(8, "GOOD.DAT", 0, 10)},
       10,
       "record 1 of 1: \"GOOD.DAT\" (offset 0, size 10) starts at 0, where the main program "
       "must stand: the main program would be empty"},
      {{Raw(8, "GOOD.DAT", 10, 10)}, -1, "the unpacked size -1 is negative"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutcomeWithTrailer(RawTrailer(c.records, c.unpackedSize)), refused + c.problem);
  }
}

}  // namespace
