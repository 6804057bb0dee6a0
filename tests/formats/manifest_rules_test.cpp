/*
 * Checks the rules that relate a manifest's entries to each other, to the profile and to the
 * container: a name is held once whatever its letter case, entries lie in order inside the
 * unpacked size, and the first broken rule is reported with its record. Expected problems are
 * mostly whole texts, with an empty one for no problem, so a change of wording shows here.
 * NameRegister keeps state, so the order of its Take calls matters. PlaceProblem is tried alone
 * against a chosen predecessor; FindManifestProblem then runs on whole record lists, where the
 * name, number and place rules compete.
 */
#include "formats/manifest_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using trailer::FindManifestProblem;
using trailer::ManifestProblem;
using trailer::NameRegister;
using trailer::PlaceProblem;

// The mixed spelling lets a test name match a profile name exactly or differ from it in letter
// case alone, and the two give different texts.
InstallProfileRecord Profile() {
  InstallProfileRecord profile;
  profile.MainExeName = "Morvelane.Exe";
  profile.JoinedArchiveName = "Morvelane._QL";
  return profile;
}

// This text and the next quote the names set in Profile(), so they have to change together.
const std::string kMainTaken =
    " is already taken by the main program (the profile's MainExeName \"Morvelane.Exe\")";
const std::string kArchiveTaken =
    " is already taken by the joined archive (the profile's JoinedArchiveName "
    "\"Morvelane._QL\"), which a stopped run deletes";
// Expected only when the spelling differs from the holder's: a second "README.TXT" is refused
// without it, "readme.txt" with it.
const std::string kCase = " (letter case does not count on Windows)";

// Names taken one after the other: three by the holders named after them ("README.TXT" by
// "first"), then each case's name.
TEST(NameRegister, RefusesANameTakenInAnyLetterCase) {
  struct Case {
    std::string name;
    std::string problem;  // empty: free
  };
  // The rows share one register, and a row that is free takes its name. A new row that repeats an
  // earlier free name, in any letter case, is therefore refused.
  const Case cases[] = {
      {"OTHER.TXT", ""},
      {"README.TXT", "\"README.TXT\" is already taken by first"},
      {"readme.txt", "\"readme.txt\" is already taken by first" + kCase},
      {"ReadMe.Txt", "\"ReadMe.Txt\" is already taken by first" + kCase},
      {"README.TXT ", ""},  // another name here; NameProblem refuses it
      {"Morvelane.Exe", "\"Morvelane.Exe\"" + kMainTaken},
      {"MORVELANE.EXE", "\"MORVELANE.EXE\"" + kMainTaken + kCase},
      {"morvelane._ql", "\"morvelane._ql\"" + kArchiveTaken + kCase},
      {"Morvelane.001", ""},
      // The accented letters of the Western code page have their letter case too.
      {"CAF\xC9.TXT", "\"CAF\xC9.TXT\" is already taken by caf\xE9" + kCase},
      {"\x9F\x8A\x8C\x8E", "\"\x9F\x8A\x8C\x8E\" is already taken by \xFF\x9A\x9C\x9E" + kCase},
      {"\xF7", ""},
      {"\xD7", ""},  // the multiplication sign is not the capital of the division sign
      {"\xDF", ""},
  };
  // The register starts with the profile's two names held, so the Morvelane rows are refused
  // although nothing here takes those names first.
  NameRegister names(Profile(), kWesternCodePage);
  ASSERT_EQ(names.Take("README.TXT", "first"), "");
  ASSERT_EQ(names.Take("caf\xE9.txt", "caf\xE9"), "");
  // These small letters are not a fixed distance from their capitals: 0xFF and 0x9F are 0x60
  // apart, 0x9A and 0x8A only 0x10, while 0xE9 and 0xC9 are 0x20 apart. A fold that shifts by one
  // constant would miss some of them.
  ASSERT_EQ(names.Take("\xFF\x9A\x9C\x9E", "\xFF\x9A\x9C\x9E"), "");
  for (const Case& c : cases) {
    // The holder given here appears in a text only if a later row collides with this one by
    // mistake, and then it names the row to look at.
    EXPECT_EQ(names.Take(c.name, "the case " + c.name), c.problem) << c.name;
  }
  // A refused name is not taken: its holder stays the first one.
  EXPECT_EQ(names.Take("readme.TXT", "again"), "\"readme.TXT\" is already taken by first" + kCase);
}

// Cyrillic names fold as code page 1251 has it (файл is ФАЙЛ, ёж is ЁЖ); double-byte names
// fold only their ASCII letters, never a second byte (\x82\x61 and \x82\x41 are two
// characters of 932).
TEST(NameRegister, FoldsTheLettersOfTheNamesCodePage) {
  NameRegister cyrillic(Profile(), 1251);
  ASSERT_EQ(cyrillic.Take("\xF4\xE0\xE9\xEB", "first"), "");
  EXPECT_NE(cyrillic.Take("\xD4\xC0\xC9\xCB", "second"), "");
  // This pair is 0x10 apart (0xB8 and 0xA8), not 0x20 like the letters above (0xF4 and 0xD4), so
  // it does not follow from them.
  ASSERT_EQ(cyrillic.Take("\xB8\xE6", "third"), "");
  EXPECT_NE(cyrillic.Take("\xA8\xC6", "fourth"), "");
  NameRegister japanese(Profile(), 932);
  ASSERT_EQ(japanese.Take("\x82\x61.txt", "first"), "");
  EXPECT_EQ(japanese.Take("\x82\x41.txt", "second"), "");
  // The double-byte character is the same as in the first name and only the ASCII extension
  // changes case, so this one must collide.
  EXPECT_NE(japanese.Take("\x82\x61.TXT", "third"), "");
  // In 1252 the same bytes as Cyrillic ones are other letters: 0xB8 is the cedilla.
  NameRegister western(Profile(), kWesternCodePage);
  ASSERT_EQ(western.Take("\xB8", "first"), "");
  EXPECT_EQ(western.Take("\xA8", "second"), "");
}

TEST(PlaceProblem, EntriesLieInsideTheContainerInOrder) {
  const ManifestEntry previous{"A.DAT", 1000, 500};  // bytes 1000 to 1499
  // An empty entry ends where it starts. A follower at 1500 is in its place, and one at 1499 is
  // out of order, not overlapping.
  const ManifestEntry empty{"E.DAT", 1500, 0};
  struct Case {
    const char* what;
    ManifestEntry entry;
    // Null stands for the first entry, which has no predecessor to be compared with but must leave
    // room for the main program.
    const ManifestEntry* previous;
    std::int32_t unpackedSize;
    std::string problem;  // empty: in its place
  };
  // The unpacked size is an exclusive end: 1500 + 10 = 1510 passes in a container of 1510, and
  // 1500 + 11 = 1511 does not. A start equal to that end passes for an empty entry. Gaps between
  // entries are accepted.
  const Case cases[] = {
      {"the first, behind the main program", {"B.DAT", 1000, 500}, nullptr, 1500, ""},
      {"the first at 0",
       {"B.DAT", 0, 500},
       nullptr,
       1500,
       "\"B.DAT\" (offset 0, size 500) starts at 0, where the main program must stand: the main "
       "program would be empty"},
      {"an empty first at 0",
       {"B.DAT", 0, 0},
       nullptr,
       0,
       "\"B.DAT\" (offset 0, size 0) starts at 0, where the main program must stand: the main "
       "program would be empty"},
      {"right behind", {"B.DAT", 1500, 10}, &previous, 1510, ""},
      {"behind a gap", {"B.DAT", 1600, 10}, &previous, 1610, ""},
      {"empty at the very end", {"B.DAT", 1500, 0}, &previous, 1500, ""},
      {"behind an empty one at its place", {"B.DAT", 1500, 10}, &empty, 1510, ""},
      {"before the one ahead",
       {"B.DAT", 999, 1},
       &previous,
       2000,
       "\"B.DAT\" (offset 999, size 1) starts before the entry ahead of it, \"A.DAT\" (offset "
       "1000, size 500): the entries are out of order"},
      {"before an empty one",
       {"B.DAT", 1499, 1},
       &empty,
       2000,
       "\"B.DAT\" (offset 1499, size 1) starts before the entry ahead of it, \"E.DAT\" (offset "
       "1500, size 0): the entries are out of order"},
      {"at the same start",
       {"B.DAT", 1000, 10},
       &previous,
       2000,
       "\"B.DAT\" (offset 1000, size 10) starts inside the entry ahead of it, \"A.DAT\" (offset "
       "1000, size 500), which ends at 1500: the entries overlap"},
      {"on the last byte",
       {"B.DAT", 1499, 10},
       &previous,
       2000,
       "\"B.DAT\" (offset 1499, size 10) starts inside the entry ahead of it, \"A.DAT\" (offset "
       "1000, size 500), which ends at 1500: the entries overlap"},
      {"one byte too long",
       {"B.DAT", 1500, 11},
       &previous,
       1510,
       "\"B.DAT\" (offset 1500, size 11) ends at 1511, beyond the end of the container (the "
       "unpacked size 1510)"},
      {"starting beyond",
       {"B.DAT", 1600, 0},
       &previous,
       1510,
       "\"B.DAT\" (offset 1600, size 0) starts beyond the end of the container (the unpacked "
       "size 1510)"},
      // 2^31 - 1 at the start: the sum overflows 32 bits, and must not wrap to pass.
      {"the largest offset",
       {"BIG.EXE", INT32_MAX, 2},
       nullptr,
       1000,
       "\"BIG.EXE\" (offset 2147483647, size 2) starts beyond the end of the container (the "
       "unpacked size 1000)"},
      {"the largest size",
       {"BIG.EXE", 1000, INT32_MAX},
       nullptr,
       INT32_MAX,
       "\"BIG.EXE\" (offset 1000, size 2147483647) ends at 2147484647, beyond the end of the "
       "container (the unpacked size 2147483647)"},
      {"both at the most", {"BIG.EXE", INT32_MAX, 0}, nullptr, INT32_MAX, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceProblem(c.entry, c.previous, c.unpackedSize), c.problem) << c.what;
  }
}

// Sets the length byte from the name itself, so that the two agree and the length rule stays out
// of these cases. The cast keeps 8 bits, which is enough for names below 256 bytes.
trailer::Record R(const std::string& name, std::int32_t offset, std::int32_t size) {
  return trailer::Record{static_cast<std::uint8_t>(name.size()), {name, offset, size}};
}

// The first rule broken decides, and which record breaks it; the records' own problems come
// before the rules that relate them.
TEST(FindManifestProblem, NamesTheFirstRuleBrokenAndItsRecord) {
  struct Case {
    const char* what;
    std::vector<trailer::Record> records;
    std::int32_t unpackedSize;
    // Records are counted from 1; 0 means that the trailer as a whole is at fault, as with an
    // unpacked size of 0 and no records.
    std::optional<std::size_t> record;  // none: the trailer is sound
    std::string text;
  };
  // The sample fills its container without a gap: 889856 + 54003 = 943859, + 179200 = 1123059, +
  // 163840 = 1286899. The relating rules go record by record, so a first record at 0 is reported
  // before the second one's repeated name.
  const Case cases[] = {
      {"the sample",
       {R("MORVELANE.HLP", 889856, 54003), R("Uninstal.exe", 943859, 179200),
        R("MORVLIB1.DLL", 1123059, 163840)},
       1286899,
       std::nullopt,
       ""},
      {"no records", {}, 4321, std::nullopt, ""},
      {"no records and no main program",
       {},
       0,
       0,
       "the unpacked size is 0 and there are no records: the main program would be empty"},
      {"a negative unpacked size", {R("A.DAT", 10, 0)}, -5, 0, "the unpacked size -5 is negative"},
      {"a bad name behind a misplaced entry",
       {R("A.DAT", 0, 10), R("NUL", 10, 0)},
       10,
       2,
       "record 2 of 2: the name \"NUL\" is a device on Windows (CON, PRN, AUX, NUL, COM1 to "
       "COM9, LPT1 to LPT9, with any extension), not a file"},
      {"a negative size behind a name taken twice",
       {R("A.DAT", 10, 0), R("a.dat", 10, 0), R("B.DAT", 10, -1)},
       10,
       3,
       "record 3 of 3: the size -1 of \"B.DAT\" is negative"},
      {"a name taken twice",
       {R("A.DAT", 10, 5), R("X.DAT", 15, 0), R("a.dat", 15, 0)},
       15,
       3,
       "record 3 of 3: the name \"a.dat\" is already taken by record 1, \"A.DAT\" (letter case "
       "does not count on Windows)"},
      {"the main program's name",
       {R("morvelane.exe", 10, 0)},
       10,
       1,
       "record 1 of 1: the name \"morvelane.exe\"" + kMainTaken + kCase},
      {"the joined archive's name",
       {R("A.DAT", 10, 5), R("Morvelane._QL", 15, 0)},
       15,
       2,
       "record 2 of 2: the name \"Morvelane._QL\"" + kArchiveTaken},
      {"the name before the place",
       {R("A.DAT", 0, 5), R("A.DAT", 0, 5)},
       5,
       1,
       "record 1 of 2: \"A.DAT\" (offset 0, size 5) starts at 0, where the main program must "
       "stand: the main program would be empty"},
      {"overlapping",
       {R("A.DAT", 10, 5), R("B.DAT", 14, 1)},
       15,
       2,
       "record 2 of 2: \"B.DAT\" (offset 14, size 1) starts inside the entry ahead of it, "
       "\"A.DAT\" (offset 10, size 5), which ends at 15: the entries overlap"},
      {"beyond the container",
       {R("Morvelane.HLP", 2147483647, 0)},
       1286899,
       1,
       "record 1 of 1: \"Morvelane.HLP\" (offset 2147483647, size 0) starts beyond the end of "
       "the container (the unpacked size 1286899)"},
  };
  for (const Case& c : cases) {
    std::optional<ManifestProblem> problem =
        FindManifestProblem(c.records, c.unpackedSize, Profile(), kWesternCodePage);
    // Has to come before the values are read: past it, either both optionals hold a value or
    // neither does.
    ASSERT_EQ(problem.has_value(), c.record.has_value()) << c.what;
    if (!problem) continue;
    EXPECT_EQ(problem->record, *c.record) << c.what;
    // The text needs the number of records for "record 2 of 3"; a problem of record 0 has no such
    // opening.
    EXPECT_EQ(problem->Text(c.records.size()), c.text) << c.what;
  }
}

}  // namespace
