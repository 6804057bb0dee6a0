// The path functions that work on strings alone, in single- and double-byte code pages, and
// the byte helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/paths.h"

namespace {

// Runs tables of paths and byte strings through the string functions of base/paths.h and compares
// the results byte for byte, without touching a disk. The first tables use the Western code page,
// where a byte is a character, and settle what counts as a separator and where an extension
// begins. The later ones give a code page with each case, since the same bytes split differently
// when a lead byte takes the next one with it. Small adapters bring several functions to one
// signature, so that one table can hold cases for all of them.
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

// Together the two functions name a file beside another one. A separator added after an empty
// directory part would turn the bare name into a path from the root, so none may appear.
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
  // With its dot the extension is 301 characters long. The dot and the first 254 of the x are
  // kept, so it is the end that is cut.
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
// The old extension is cut off and the new one appended, so a name without one just grows. An
// empty new extension removes the last one only: A.TAR.GZ becomes A.TAR. The dot of a folder is
// left alone, as in A.B\C.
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
// The characters ` and { are the neighbours of a and z in ASCII, so a range check that is off by
// one would change one of them.
INSTANTIATE_TEST_SUITE_P(Table, UpperAsciiCases,
                         testing::Values(OneArgumentCase{"Help.hlp", "HELP.HLP"},
                                         OneArgumentCase{"", ""},
                                         OneArgumentCase{"az AZ 09 `{@[", "AZ AZ 09 `{@["},
                                         // Accented letters of the ANSI code page stay as they are.
                                         OneArgumentCase{"caf\xE9 \xE0\xFF", "CAF\xE9 \xE0\xFF"}));

TEST(UpperAscii, KeepsTheLengthAndEmbeddedNuls) {
  // The length is given because a string built from the literal alone would end at the NUL.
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
// The bytes must compare as unsigned: as signed ones 128 would be -128 and come out smaller than
// 127. That pair stands in both orders, so that the position of an argument cannot decide the
// result.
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
  // DirectoryPart and ExtensionOf fit this signature as they are and go into the table directly;
  // the adapters below bring the others to it.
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
std::string Uncut(const std::string& path, CodePage codePage) {
  return WithoutTrailingSeparator(path, codePage);
}
std::string Backspace(const std::string& text, CodePage codePage) {
  return WithoutLastCharacter(text, codePage);
}
// The position is a byte offset, not a count of characters: in C:\表* the * is character 4 counted
// from 0 but byte 5, and the table expects 5.
std::string WildcardAt(const std::string& text, CodePage codePage) {
  const std::size_t at = FindCharacter(text, "?*", codePage);
  return at == std::string::npos ? "none" : std::to_string(at);
}
std::string EndsInSeparatorText(const std::string& path, CodePage codePage) {
  return EndsInSeparator(path, codePage) ? "yes" : "no";
}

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
        // The five characters of 932 whose second byte is 0x5C: 表 ソ 十 能 予.
        CodePageCase{"表 keeps its trail byte", 932, Uncut, "C:\\\x95\x5C", "C:\\\x95\x5C"},
        CodePageCase{"ソ keeps its trail byte", 932, Uncut, "C:\\\x83\x5C", "C:\\\x83\x5C"},
        CodePageCase{"十 keeps its trail byte", 932, Uncut, "C:\\\x8F\x5C", "C:\\\x8F\x5C"},
        CodePageCase{"能 keeps its trail byte", 932, Uncut, "C:\\\x94\x5C", "C:\\\x94\x5C"},
        CodePageCase{"予 keeps its trail byte", 932, Uncut, "C:\\\x97\x5C", "C:\\\x97\x5C"},
        CodePageCase{"a separator after 表 goes", 932, Uncut, "C:\\\x95\x5C\\", "C:\\\x95\x5C"},
        CodePageCase{"the same bytes in 1252", 1252, Uncut, "C:\\\x95\x5C", "C:\\\x95"},
        CodePageCase{"ends in 表", 932, EndsInSeparatorText, "C:\\\x95\x5C", "no"},
        CodePageCase{"ends in 表 read in 1252", 1252, EndsInSeparatorText, "C:\\\x95\x5C", "yes"},
        CodePageCase{"ends in nothing", 932, EndsInSeparatorText, "", "no"},
        CodePageCase{"backspace takes 表 whole", 932, Backspace, "A\x95\x5C", "A"},
        CodePageCase{"backspace takes one byte in 1252", 1252, Backspace, "A\x95\x5C", "A\x95"},
        CodePageCase{"backspace takes a lone lead byte", 932, Backspace, "A\x95", "A"},
        CodePageCase{"backspace on nothing", 932, Backspace, "", ""},
        CodePageCase{"? after a lead byte is taken as its second byte", 932, WildcardAt, "\x81\x3F",
                     "none"},
        CodePageCase{"so in 936", 936, WildcardAt, "\x81\x3F", "none"},
        CodePageCase{"but in 1252", 1252, WildcardAt, "\x81\x3F", "1"},
        CodePageCase{"a wildcard after 表", 932, WildcardAt, "C:\\\x95\x5C*", "5"},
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

// Letter case as Windows' CharUpperBuffA and CharLowerBuffA give it in each code page.
struct CaseCase {
  const char* what;
  CodePage codePage;
  const char* lower;
  const char* upper;
};

class LetterCaseCases : public testing::TestWithParam<CaseCase> {};
// Both directions are checked, so a letter whose upper case form does not lead back to it cannot
// stand in this table.
TEST_P(LetterCaseCases, UpperAndLower) {
  EXPECT_EQ(UpperCase(GetParam().lower, GetParam().codePage), GetParam().upper) << GetParam().what;
  EXPECT_EQ(LowerCase(GetParam().upper, GetParam().codePage), GetParam().lower) << GetParam().what;
}
// One fixed offset would not do: in 1252 0xE0 goes to 0xC0, but 0x9A to 0x8A and 0xFF to 0x9F, and
// in 1251 0x83 goes to 0x81. In the double-byte pages a second byte such as 0x61 looks like the
// letter a and must stay, while the x after it in the 949 case changes. In 1250 the byte 0xE0
// stays.
INSTANTIATE_TEST_SUITE_P(
    Table, LetterCaseCases,
    testing::Values(CaseCase{"ASCII", 1252, "abc xyz", "ABC XYZ"},
                    CaseCase{"accented letters of 1252", 1252, "\xE0\xE9\xFE\x9A\x9C\x9E\xFF",
                             "\xC0\xC9\xDE\x8A\x8C\x8E\x9F"},
                    CaseCase{"the Russian alphabet of 1251", 1251, "\xE0\xEF\xF0\xFF",
                             "\xC0\xCF\xD0\xDF"},
                    CaseCase{"yo and the other Cyrillic pairs", 1251,
                             "\xB8\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xB3\xB4\xBA\xBC\xBE\xBF",
                             "\xA8\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xB2\xA5\xAA\xA3\xBD\xAF"},
                    CaseCase{"ASCII in 932", 932, "c:\\a", "C:\\A"},
                    CaseCase{"a trail byte a stays in 932", 932, "\x82\x61", "\x82\x61"},
                    CaseCase{"表 stays in 932", 932, "\x95\x5C", "\x95\x5C"},
                    CaseCase{"Hangul stays in 949", 949, "\xB0\x61x", "\xB0\x61X"},
                    CaseCase{"ASCII alone in 1250", 1250, "a\xE0", "A\xE0"}));

TEST(LetterCase, SignsWithoutAPartnerStay) {
  // 1252: the multiplication and division signs, sharp s, mu; 1251: the numero sign, mu.
  EXPECT_EQ(UpperCase("\xF7\xDF\xB5", 1252), "\xF7\xDF\xB5");
  // Adding 0x20, which is right for many letters of 1252, would turn 0xD7 into the division sign
  // 0xF7 and 0xDF into 0xFF, another letter.
  EXPECT_EQ(LowerCase("\xD7\xDF", 1252), "\xD7\xDF");
  EXPECT_EQ(UpperCase("\xB9\xB5", 1251), "\xB9\xB5");
  // The 1252 letters of those bytes are no Cyrillic ones, and the other way round.
  EXPECT_EQ(UpperCase("\xB8", 1252), "\xB8");
  // The byte 0x83 has an upper case form in 1251 and none in 1252, so the result depends on the
  // code page and not on the byte alone.
  EXPECT_EQ(UpperCase("\x83", 1251), "\x81");
  EXPECT_EQ(UpperCase("\x83", 1252), "\x83");
}

struct LeadByteCase {
  CodePage codePage;
  unsigned char byte;
  bool lead;
};

class LeadByteCases : public testing::TestWithParam<LeadByteCase> {};
TEST_P(LeadByteCases, Lead) {
  // The byte is made an int for the message, since an unsigned char would be printed as a
  // character.
  EXPECT_EQ(IsLeadByte(GetParam().codePage, GetParam().byte), GetParam().lead)
      << "code page " << GetParam().codePage << ", byte " << int{GetParam().byte};
}
// The cases sit at the ends of the ranges. In 932 there are two, 0x81 to 0x9F and 0xE0 to 0xFC,
// and 0xA0 and 0xDF between them must not count. The single-byte pages 1252, 1251 and 874 have no
// lead bytes, so there even 0x81 gives false.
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
