// Conversions between code pages, UTF-8 and UTF-16: the characters each code page holds,
// and the refusals that name the character that it cannot.
#include <gtest/gtest.h>

#include <string>

#include "base/text_conversion.h"

namespace {

struct RoundTripCase {
  CodePage codePage;
  const char* utf8;
  const char* bytes;  // the text in the code page
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, BothWaysAndUtf16) {
  const RoundTripCase& c = GetParam();
  EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage), c.bytes);
  EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8);
  const std::u16string wide = CodePageToUtf16(c.bytes, c.codePage);
  EXPECT_EQ(Utf16ToCodePage(wide, c.codePage), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    testing::Values(RoundTripCase{1252, "Z\xC3\xA4hlwerk \xE2\x82\xAC", "Z\xE4hlwerk \x80"},
                    RoundTripCase{1251, "\xD0\x9F\xD1\x80\xD0\xBE", "\xCF\xF0\xEE"},
                    // 表 and ソ: their second byte is "\".
                    RoundTripCase{932, "C:\\\xE8\xA1\xA8\xE3\x82\xBD", "C:\\\x95\x5C\x83\x5C"},
                    RoundTripCase{1250, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xA3\xF3\x64\x9F"},
                    RoundTripCase{936, "\xE4\xB8\xAD", "\xD6\xD0"},
                    RoundTripCase{1253, "\xCE\xA9", "\xD9"}));

TEST(TextConversion, Utf16OfTheRightCharacters) {
  EXPECT_EQ(CodePageToUtf16("\xCF", 1251), u"\u041F");
  EXPECT_EQ(CodePageToUtf16("\x95\x5C", 932), u"\u8868");
  EXPECT_EQ(CodePageToUtf16("\xE4", 1252), u"\u00E4");
}

struct RefusalCase {
  CodePage codePage;
  const char* utf8;
  std::size_t offset;
  const char* character;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

// No best fit and no "?": the first character that the code page lacks is named.
TEST_P(Refusal, NamesTheCharacter) {
  const RefusalCase& c = GetParam();
  try {
    Utf8ToCodePage(c.utf8, c.codePage);
    FAIL() << "converted " << c.utf8;
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Offset(), c.offset);
    EXPECT_EQ(error.Character(), c.character);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Refusal,
                         testing::Values(RefusalCase{1252, "C:\\\xD0\x9F\xD1\x80", 3, "\xD0\x9F"},
                                         RefusalCase{1251, "Programme\\\xC3\x9C", 10, "\xC3\x9C"},
                                         RefusalCase{932, "a\xED\x95\x9C", 1,
                                                     "\xED\x95\x9C"},                 // Hangul
                                         RefusalCase{1252, "ab\xFF", 2, "0xFF"},      // not UTF-8
                                         RefusalCase{1252, "\xC0\xAF", 0, "0xC0"}));  // overlong

TEST(TextConversion, BytesNoCharacterOfTheCodePageAreRefused) {
  EXPECT_THROW(CodePageToUtf8("\x81", 1252), ConversionError);
  EXPECT_THROW(CodePageToUtf16("\x95", 932), ConversionError);  // a lead byte alone
}

TEST(TextConversion, AsciiAndCodePoints) {
  EXPECT_TRUE(IsPlainAscii("C:\\Programs\\Morvelane"));
  EXPECT_FALSE(IsPlainAscii("Z\xE4hlwerk"));
  EXPECT_EQ(FirstInvalidUtf8("ok \xE2\x82\xAC"), std::string::npos);
  EXPECT_EQ(FirstInvalidUtf8("ok \xE2\x82"), 3u);
  EXPECT_EQ(FirstInvalidUtf8("\xED\xA0\x80"), 0u);  // a surrogate
  EXPECT_EQ(CodePointName("\xD0\x96"), "U+0416");
  EXPECT_EQ(CodePointName("\xF0\x9F\x98\x80"), "U+1F600");
}

}  // namespace
