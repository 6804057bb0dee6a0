// The path functions that work on strings alone, and the byte helpers.
#include <gtest/gtest.h>

#include <string>

#include "core/paths.h"

namespace {

// Each function gets a table of inputs with the exact result expected, and a parameterized test
// runs once per row, so a new case is a new row. The functions under test work on their arguments
// alone, so the tests need no files, no set-up and no particular order. Plain tests stand beside
// the tables for what a row cannot express: two functions used in sequence, a generated long
// string, and a text with a NUL inside.
struct JoinCase {
  const char* dir;
  const char* name;
  const char* joined;
};

class JoinPathCases : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathCases, Join) {
  EXPECT_EQ(JoinPath(GetParam().dir, GetParam().name), GetParam().joined);
}

// A "\" is put between the parts unless the directory is empty or already ends in one: "C:" and
// "X" give "C:\X", while "C:\" and "X" give the same and not "C:\\X". An empty name still gets the
// separator, so "C:\A" and "" give "C:\A\".
INSTANTIATE_TEST_SUITE_P(
    Table, JoinPathCases,
    testing::Values(JoinCase{"", "X", "X"}, JoinCase{"C:", "X", "C:\\X"},
                    JoinCase{"C:\\", "X", "C:\\X"},
                    JoinCase{"C:\\Program Files\\Morvelane", "Morvelane.Exe",
                             "C:\\Program Files\\Morvelane\\Morvelane.Exe"},
                    JoinCase{"D:", "UnInstal.Exe", "D:\\UnInstal.Exe"},
                    JoinCase{"D:\\", "UnInstal.Exe", "D:\\UnInstal.Exe"},
                    // The name is not examined: a leading "\" doubles the separator.
                    JoinCase{"C:\\A", "\\B", "C:\\A\\\\B"}, JoinCase{"C:\\A\\", "", "C:\\A\\"},
                    JoinCase{"C:\\A", "", "C:\\A\\"}, JoinCase{"", "", ""},
                    // "/" is an ordinary character.
                    JoinCase{"C:/A/", "B", "C:/A/\\B"}));

// Shared by the tables of DirectoryPart, ExtensionOf and UpperAscii. The strings end at their
// first NUL, so a text with a NUL inside cannot be a row.
struct OneArgumentCase {
  const char* in;
  const char* out;
};

class DirectoryPartCases : public testing::TestWithParam<OneArgumentCase> {};
TEST_P(DirectoryPartCases, Part) { EXPECT_EQ(DirectoryPart(GetParam().in), GetParam().out); }
// The result runs up to and including the last "\" or ":", whichever comes later. In "C:\A\B:C"
// that is the second colon, which gives "C:\A\B:"; in "C:\A:B\" it is the final backslash, which
// gives the whole string.
INSTANTIATE_TEST_SUITE_P(Table, DirectoryPartCases,
                         testing::Values(OneArgumentCase{"C:\\SETUP\\SETUP.EXE", "C:\\SETUP\\"},
                                         OneArgumentCase{"A:SETUP.EXE", "A:"},
                                         OneArgumentCase{"SETUP.EXE", ""}, OneArgumentCase{"", ""},
                                         OneArgumentCase{"C:\\", "C:\\"},
                                         OneArgumentCase{"C:\\A:B\\", "C:\\A:B\\"},
                                         OneArgumentCase{"C:\\A\\B:C", "C:\\A\\B:"},
                                         OneArgumentCase{"dir/file.txt", ""}));

// DirectoryPart keeps its delimiter and JoinPath must cope with each form it returns. An empty
// part adds no separator, so the name stays relative, while "A:" gains one and the result is
// rooted on the drive.
TEST(DirectoryPart, OfABareNameJoinsToTheNameAlone) {
  EXPECT_EQ(JoinPath(DirectoryPart("SETUP.EXE"), "Morvelane.001"), "Morvelane.001");
  EXPECT_EQ(JoinPath(DirectoryPart("A:SETUP.EXE"), "Morvelane.001"), "A:\\Morvelane.001");
}

class ExtensionOfCases : public testing::TestWithParam<OneArgumentCase> {};
TEST_P(ExtensionOfCases, Extension) { EXPECT_EQ(ExtensionOf(GetParam().in), GetParam().out); }
// The extension starts at the last dot and includes it, and a "\" or ":" after that dot means
// there is none: "C:\A.B\NAME" gives "". A lone final dot counts as an extension, and "/" does not
// end the search, hence ".d/name".
INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionOfCases,
    testing::Values(OneArgumentCase{"MORVELANE.HLP", ".HLP"}, OneArgumentCase{"C:\\A.B\\NAME", ""},
                    OneArgumentCase{".LIB", ".LIB"}, OneArgumentCase{"NAME.", "."},
                    OneArgumentCase{"NAME", ""}, OneArgumentCase{"", ""},
                    OneArgumentCase{"A.TAR.GZ", ".GZ"}, OneArgumentCase{"C:.X", ".X"},
                    OneArgumentCase{"C:X", ""}, OneArgumentCase{"dir.d/name", ".d/name"}));

// The extension is 301 characters long here. The front is kept: the dot and 254 of the 300
// letters.
TEST(ExtensionOf, IsAtMost255Characters) {
  const std::string longExtension = "." + std::string(300, 'x');
  EXPECT_EQ(ExtensionOf("NAME" + longExtension), longExtension.substr(0, 255));
}

struct ReplaceCase {
  const char* name;
  const char* ext;
  const char* replaced;
};

class ReplaceExtensionCases : public testing::TestWithParam<ReplaceCase> {};
TEST_P(ReplaceExtensionCases, Replace) {
  EXPECT_EQ(ReplaceExtension(GetParam().name, GetParam().ext), GetParam().replaced);
}
// The old extension is cut from its dot and the new one appended as given, so the caller supplies
// the dot. An empty extension only cuts: "A.TAR.GZ" becomes "A.TAR". The dot in "A.B\C" belongs to
// the directory, so nothing is cut there and ".X" is added at the end.
INSTANTIATE_TEST_SUITE_P(Table, ReplaceExtensionCases,
                         testing::Values(ReplaceCase{"Morvelane.001", ".002", "Morvelane.002"},
                                         ReplaceCase{"Morvelane", ".Exe", "Morvelane.Exe"},
                                         ReplaceCase{"Morvelane.Dat", ".Exe", "Morvelane.Exe"},
                                         ReplaceCase{"Morvelane.Exe", ".Exe", "Morvelane.Exe"},
                                         ReplaceCase{"A.B\\C", ".X", "A.B\\C.X"},
                                         ReplaceCase{"NAME.", ".X", "NAME.X"},
                                         ReplaceCase{".LIB", ".X", ".X"},
                                         ReplaceCase{"", ".X", ".X"},
                                         ReplaceCase{"C:\\DIR\\A.TAR.GZ", "", "C:\\DIR\\A.TAR"},
                                         ReplaceCase{"A:NAME", ".003", "A:NAME.003"}));

class UpperAsciiCases : public testing::TestWithParam<OneArgumentCase> {};
TEST_P(UpperAsciiCases, Upper) { EXPECT_EQ(UpperAscii(GetParam().in), GetParam().out); }
// The third row holds the characters next to the letter ranges: "`" and "{" surround a to z, "@"
// and "[" surround A to Z. A range check that is off by one would change one of them.
INSTANTIATE_TEST_SUITE_P(Table, UpperAsciiCases,
                         testing::Values(OneArgumentCase{"Help.hlp", "HELP.HLP"},
                                         OneArgumentCase{"", ""},
                                         OneArgumentCase{"az AZ 09 `{@[", "AZ AZ 09 `{@["},
                                         // Accented letters of the ANSI code page stay as they are.
                                         OneArgumentCase{"caf\xE9 \xE0\xFF", "CAF\xE9 \xE0\xFF"}));

// The length is passed because a string built from the literal alone would stop at the NUL and
// hold just "a".
TEST(UpperAscii, KeepsTheLengthAndEmbeddedNuls) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(UpperAscii(text), std::string("A\0B", 3));
}

struct ByteCase {
  winapi::BYTE a, b, min, max;
};

class ByteMinMaxCases : public testing::TestWithParam<ByteCase> {};
TEST_P(ByteMinMaxCases, MinAndMax) {
  EXPECT_EQ(ByteMin(GetParam().a, GetParam().b), GetParam().min);
  EXPECT_EQ(ByteMax(GetParam().a, GetParam().b), GetParam().max);
}
// The rows with 127 and 128 fail if the bytes are compared as signed values: 128 would then be
// -128 and come out as the minimum. Both argument orders are listed, and equal values must give
// that value twice.
INSTANTIATE_TEST_SUITE_P(Table, ByteMinMaxCases,
                         testing::Values(ByteCase{255, 0, 0, 255}, ByteCase{0, 255, 0, 255},
                                         ByteCase{200, 100, 100, 200}, ByteCase{7, 7, 7, 7},
                                         ByteCase{127, 128, 127, 128},
                                         ByteCase{128, 127, 127, 128}));

}  // namespace
