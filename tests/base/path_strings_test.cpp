// The path functions that work on strings alone, in single- and double-byte code pages, and
// the byte helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/paths.h"

namespace {

struct JoinCase {
  const char* dir;
  const char* name;
  const char* joined;
};

class JoinPathCases : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathCases, Join) {
  EXPECT_EQ(JoinPath(GetParam().dir, GetParam().name, kWesternCodePage), GetParam().joined);
}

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

struct OneArgumentCase {
  const char* in;
  const char* out;
};

class DirectoryPartCases : public testing::TestWithParam<OneArgumentCase> {};
TEST_P(DirectoryPartCases, Part) {
  EXPECT_EQ(DirectoryPart(GetParam().in, kWesternCodePage), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Table, DirectoryPartCases,
                         testing::Values(OneArgumentCase{"C:\\SETUP\\SETUP.EXE", "C:\\SETUP\\"},
                                         OneArgumentCase{"A:SETUP.EXE", "A:"},
                                         OneArgumentCase{"SETUP.EXE", ""}, OneArgumentCase{"", ""},
                                         OneArgumentCase{"C:\\", "C:\\"},
                                         OneArgumentCase{"C:\\A:B\\", "C:\\A:B\\"},
                                         OneArgumentCase{"C:\\A\\B:C", "C:\\A\\B:"},
                                         OneArgumentCase{"dir/file.txt", ""}));

TEST(DirectoryPart, OfABareNameJoinsToTheNameAlone) {
  EXPECT_EQ(
      JoinPath(DirectoryPart("SETUP.EXE", kWesternCodePage), "Morvelane.001", kWesternCodePage),
      "Morvelane.001");
  EXPECT_EQ(
      JoinPath(DirectoryPart("A:SETUP.EXE", kWesternCodePage), "Morvelane.001", kWesternCodePage),
      "A:\\Morvelane.001");
}

class ExtensionOfCases : public testing::TestWithParam<OneArgumentCase> {};
TEST_P(ExtensionOfCases, Extension) {
  EXPECT_EQ(ExtensionOf(GetParam().in, kWesternCodePage), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionOfCases,
    testing::Values(OneArgumentCase{"MORVELANE.HLP", ".HLP"}, OneArgumentCase{"C:\\A.B\\NAME", ""},
                    OneArgumentCase{".LIB", ".LIB"}, OneArgumentCase{"NAME.", "."},
                    OneArgumentCase{"NAME", ""}, OneArgumentCase{"", ""},
                    OneArgumentCase{"A.TAR.GZ", ".GZ"}, OneArgumentCase{"C:.X", ".X"},
                    OneArgumentCase{"C:X", ""}, OneArgumentCase{"dir.d/name", ".d/name"}));

TEST(ExtensionOf, IsAtMost255Characters) {
  const std::string longExtension = "." + std::string(300, 'x');
  EXPECT_EQ(ExtensionOf("NAME" + longExtension, kWesternCodePage), longExtension.substr(0, 255));
}

struct ReplaceCase {
  const char* name;
  const char* ext;
  const char* replaced;
};

class ReplaceExtensionCases : public testing::TestWithParam<ReplaceCase> {};
TEST_P(ReplaceExtensionCases, Replace) {
  EXPECT_EQ(ReplaceExtension(GetParam().name, GetParam().ext, kWesternCodePage),
            GetParam().replaced);
}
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
TEST_P(UpperAsciiCases, Upper) {
  EXPECT_EQ(UpperAscii(GetParam().in, kWesternCodePage), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Table, UpperAsciiCases,
                         testing::Values(OneArgumentCase{"Help.hlp", "HELP.HLP"},
                                         OneArgumentCase{"", ""},
                                         OneArgumentCase{"az AZ 09 `{@[", "AZ AZ 09 `{@["},
                                         // Accented letters of the ANSI code page stay as they are.
                                         OneArgumentCase{"caf\xE9 \xE0\xFF", "CAF\xE9 \xE0\xFF"}));

TEST(UpperAscii, KeepsTheLengthAndEmbeddedNuls) {
  const std::string text("a\0b", 3);
  EXPECT_EQ(UpperAscii(text, kWesternCodePage), std::string("A\0B", 3));
}

struct ByteCase {
  std::uint8_t a, b, min, max;
};

class ByteMinMaxCases : public testing::TestWithParam<ByteCase> {};
TEST_P(ByteMinMaxCases, MinAndMax) {
  EXPECT_EQ(ByteMin(GetParam().a, GetParam().b), GetParam().min);
  EXPECT_EQ(ByteMax(GetParam().a, GetParam().b), GetParam().max);
}
INSTANTIATE_TEST_SUITE_P(Table, ByteMinMaxCases,
                         testing::Values(ByteCase{255, 0, 0, 255}, ByteCase{0, 255, 0, 255},
                                         ByteCase{200, 100, 100, 200}, ByteCase{7, 7, 7, 7},
                                         ByteCase{127, 128, 127, 128},
                                         ByteCase{128, 127, 127, 128}));

// In a double-byte code page a path is walked by characters: the second byte of 表 in code
// page 932 (0x95 0x5C) and of 誠 in 936 (0xD5 0x5C) is "\", and it is no separator. The same
// bytes read in code page 1252 are two characters, the second of them a separator.
struct CodePageCase {
  const char* what;
  CodePage codePage;
  std::string (*function)(const std::string& path, CodePage codePage);
  const char* in;
  const char* out;
};

std::string JoinX(const std::string& dir, CodePage codePage) {
  return JoinPath(dir, "X", codePage);
}
std::string Replace002(const std::string& name, CodePage codePage) {
  return ReplaceExtension(name, ".002", codePage);
}
std::string Upper(const std::string& text, CodePage codePage) { return UpperAscii(text, codePage); }

class CodePageCases : public testing::TestWithParam<CodePageCase> {};
TEST_P(CodePageCases, WalkByCharacters) {
  EXPECT_EQ(GetParam().function(GetParam().in, GetParam().codePage), GetParam().out)
      << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageCases,
    testing::Values(
        CodePageCase{"join after a trail byte 0x5C", 932, JoinX, "C:\\\x95\x5C", "C:\\\x95\x5C\\X"},
        CodePageCase{"join after a separator", 932, JoinX, "C:\\\x95\x5C\\", "C:\\\x95\x5C\\X"},
        CodePageCase{"join in 1252", 1252, JoinX, "C:\\\x95\x5C", "C:\\\x95\x5CX"},
        CodePageCase{"join in 936", 936, JoinX, "C:\\\xD5\x5C", "C:\\\xD5\x5C\\X"},
        CodePageCase{"directory part", 932, DirectoryPart, "C:\\\x95\x5C", "C:\\"},
        CodePageCase{"directory part in 1252", 1252, DirectoryPart, "C:\\\x95\x5C", "C:\\\x95\x5C"},
        CodePageCase{"directory part in 949", 949, DirectoryPart, "C:\\A\\\xB0\x5C", "C:\\A\\"},
        CodePageCase{"a lead byte at the end stands alone", 932, DirectoryPart, "C:\\\x95", "C:\\"},
        CodePageCase{"extension", 932, ExtensionOf, "A.\x95\x5C", ".\x95\x5C"},
        CodePageCase{"extension in 1252", 1252, ExtensionOf, "A.\x95\x5C", ""},
        CodePageCase{"extension in 950", 950, ExtensionOf, "\xA5\x5C.TXT", ".TXT"},
        CodePageCase{"replaced extension", 932, Replace002, "\x95\x5C.001", "\x95\x5C.002"},
        CodePageCase{"replaced extension in 1252", 1252, Replace002, "A.\x95\x5C",
                     "A.\x95\x5C.002"},
        CodePageCase{"second bytes are no letters", 932, Upper,
                     "\x82\x61"
                     "a",
                     "\x82\x61"
                     "A"},
        CodePageCase{"letters in 1252", 1252, Upper,
                     "\x82\x61"
                     "a",
                     "\x82\x41"
                     "A"}));

struct LeadByteCase {
  CodePage codePage;
  unsigned char byte;
  bool lead;
};

class LeadByteCases : public testing::TestWithParam<LeadByteCase> {};
TEST_P(LeadByteCases, Lead) {
  EXPECT_EQ(IsLeadByte(GetParam().codePage, GetParam().byte), GetParam().lead)
      << "code page " << GetParam().codePage << ", byte " << int{GetParam().byte};
}
INSTANTIATE_TEST_SUITE_P(
    Table, LeadByteCases,
    testing::Values(LeadByteCase{932, 0x80, false}, LeadByteCase{932, 0x81, true},
                    LeadByteCase{932, 0x9F, true}, LeadByteCase{932, 0xA0, false},
                    LeadByteCase{932, 0xDF, false}, LeadByteCase{932, 0xE0, true},
                    LeadByteCase{932, 0xFC, true}, LeadByteCase{932, 0xFD, false},
                    LeadByteCase{936, 0x80, false}, LeadByteCase{936, 0x81, true},
                    LeadByteCase{949, 0xFE, true}, LeadByteCase{950, 0xFF, false},
                    LeadByteCase{1252, 0x81, false}, LeadByteCase{1251, 0xE0, false},
                    LeadByteCase{874, 0xA1, false}));

}  // namespace
