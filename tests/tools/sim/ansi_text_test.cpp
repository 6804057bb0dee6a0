// The simulated operator's texts between UTF-8 and the machine's code page: what it types and
// looks for (AnsiTextOf), and what the transcript shows of the program's windows (Utf8TextOf).
#include "tools/sim/ansi_text.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

TEST(AnsiText, TypedTextTakesTheCodePageAndQuestionMarksForWhatItLacks) {
  EXPECT_EQ(AnsiTextOf("C:\\Büro", 1252), "C:\\B\xFCro");
  EXPECT_EQ(AnsiTextOf("C:\\Учёт", 1251), "C:\\\xD3\xF7\xB8\xF2");
  EXPECT_EQ(AnsiTextOf("C:\\Учёт", 1252), "C:\\????");
  EXPECT_EQ(AnsiTextOf("表", 932), "\x95\x5C");
}

TEST(AnsiText, TranscriptTextIsTheCodePagesCharactersInUtf8) {
  EXPECT_EQ(Utf8TextOf("C:\\PROGRAM FILES\\MORVELANE", 1251), "C:\\PROGRAM FILES\\MORVELANE");
  EXPECT_EQ(Utf8TextOf("B\xDCRO \x96 \x80", 1252), "BÜRO – €");
  EXPECT_EQ(Utf8TextOf("\xD3\xF7\xB8\xF2", 1251), "Учёт");
  EXPECT_EQ(Utf8TextOf("\xD3\xF7\xB8\xF2", 1252), "Ó÷¸ò");
  // The second byte of 表 and ソ is 0x5C: it belongs to its character, not a backslash.
  EXPECT_EQ(Utf8TextOf("C:\\\x83\x5C\x83t\x83g\x95\x5C\\X", 932), "C:\\ソフト表\\X");
}

TEST(AnsiText, TranscriptTextShowsBytesThatAreNoCharacterInHex) {
  EXPECT_EQ(Utf8TextOf("A\x98Z", 1251), "A\\x98Z");  // undefined in 1251
  EXPECT_EQ(Utf8TextOf("\x81", 1252), "\\x81");
  EXPECT_EQ(Utf8TextOf("X\x95", 932), "X\\x95");  // a lead byte at the end
}

}  // namespace
}  // namespace scenario
