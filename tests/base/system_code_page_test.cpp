// Whether a product needs a Windows of its own code page: its texts and carried names plain
// ASCII or not, the profile key setup-pack stamps for the names, and the refusal's text.
#include "base/system_code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "base/profile_file.h"

namespace {

// A profile that a profile file can hold, all of it ASCII.
InstallProfileRecord AsciiProfile() {
  // Each caller gets a fresh record by value, so a test can change one field without touching the
  // base that the next case starts from.
  InstallProfileRecord profile;
  profile.VolumeCount = 1;
  profile.ExpectedJoinedSize = 1;
  profile.ProductName = "Atlas";
  profile.MainExeName = "ATLAS.EXE";
  return profile;
}

// Both edges of the range are covered: an empty text counts as plain, 0x7F is the last byte
// allowed and 0x80 the first refused.
TEST(IsPlainAscii, IsTrueOnlyBelow0x80) {
  EXPECT_TRUE(IsPlainAscii(""));
  EXPECT_TRUE(IsPlainAscii("Program Files\\Atlas \x7F"));
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
  // and e of "bersicht" would become part of the escape.
  EXPECT_FALSE(
      IsPlainAscii("\xDC"
                   "bersicht"));
  // The offending byte comes second, so a check that looked at the first character alone would
  // fail here.
  EXPECT_FALSE(IsPlainAscii(std::string("a\x80", 2)));
}

// Each case changes a single field of a profile just shown to be plain, so a false answer can come
// only from that field.
TEST(ProfileIsPlainAscii, EveryTextAndTheCarriedNamesCount) {
  EXPECT_TRUE(ProfileIsPlainAscii(AsciiProfile()));
  InstallProfileRecord cyrillicName = AsciiProfile();
  cyrillicName.ProductName = "\xC0\xF2\xEB\xE0\xF1";  // "Атлас" in 1251
  EXPECT_FALSE(ProfileIsPlainAscii(cyrillicName));
  InstallProfileRecord message = AsciiProfile();
  message.AbortedText = "Abgebrochen.\r\nNichts wurde ge\xE4ndert.";
  EXPECT_FALSE(ProfileIsPlainAscii(message));
  InstallProfileRecord company = AsciiProfile();  // a text that may be left out
  company.Company = "M\xFCller GmbH";
  EXPECT_FALSE(ProfileIsPlainAscii(company));
  InstallProfileRecord folder = AsciiProfile();
  // The second byte, 0x5C, is an ASCII backslash; it is the lead byte 0x95 that makes the text
  // count.
  folder.ProgramFilesFolder = "\x95\x5C";  // 表 in 932
  EXPECT_FALSE(ProfileIsPlainAscii(folder));
  InstallProfileRecord names = AsciiProfile();
  // All the texts stay ASCII here, so this number has to be enough by itself.
  names.NonAsciiFileNames = 1;
  EXPECT_FALSE(ProfileIsPlainAscii(names));
  InstallProfileRecord codePageOnly = AsciiProfile();  // the number alone does not count
  codePageOnly.CodePage = 1251;
  EXPECT_TRUE(ProfileIsPlainAscii(codePageOnly));
}

TEST(NeedsItsOwnCodePage, OnlyATextBeyondAsciiOnAnotherCodePage) {
  // With plain ASCII the code pages may differ freely, as its characters have the same bytes in
  // all of these pages.
  EXPECT_FALSE(NeedsItsOwnCodePage(true, 1251, 1252));
  EXPECT_FALSE(NeedsItsOwnCodePage(true, 932, 1251));
  EXPECT_FALSE(NeedsItsOwnCodePage(false, 1251, 1251));
  EXPECT_FALSE(NeedsItsOwnCodePage(false, 932, 932));
  // The pages are compared for equality only: 1251 against 1252 and 1252 against 1251 both answer
  // true, so neither stands in for the other.
  EXPECT_TRUE(NeedsItsOwnCodePage(false, 1251, 1252));
  EXPECT_TRUE(NeedsItsOwnCodePage(false, 1252, 1251));
  EXPECT_TRUE(NeedsItsOwnCodePage(false, 932, 1252));
}

TEST(ForeignCodePageText, NamesBothCodePagesByNumberAndScriptInAscii) {
  const std::string text = ForeignCodePageText(1251, 1252);
  // Position 0 means that the message must open with this sentence; the later searches accept
  // their text anywhere.
  EXPECT_EQ(text.find("This product is written in code page 1251 (Cyrillic), but this Windows "
                      "uses code page 1252 (Western European) for programs that are not "
                      "Unicode."),
            0u)
      << text;
  EXPECT_NE(text.find("language for non-Unicode programs uses code page 1251"), std::string::npos)
      << text;
  // The reader's Windows uses another code page than the product, so the message itself must not
  // depend on either.
  EXPECT_TRUE(IsPlainAscii(text));
  const std::string japanese = ForeignCodePageText(932, 1251);
  EXPECT_NE(japanese.find("code page 932 (Japanese), but this Windows uses code page 1251 "
                          "(Cyrillic)"),
            std::string::npos)
      << japanese;
}

// The line goes after the profile's own text. That text leaves the key out while it is 0, so an
// added NonAsciiFileNames line is the only one; an empty argument adds just a blank line.
std::string ProfileFileWith(const std::string& line) {
  return ProfileAsText(AsciiProfile()) + line + "\r\n";
}

TEST(ParseProfile, TakesNonAsciiFileNamesZeroOrOneAndZeroWhenLeftOut) {
  EXPECT_EQ(ParseProfile(ProfileFileWith(""), "p.ini").NonAsciiFileNames, 0);
  EXPECT_EQ(ParseProfile(ProfileFileWith("NonAsciiFileNames = 0"), "p.ini").NonAsciiFileNames, 0);
  EXPECT_EQ(ParseProfile(ProfileFileWith("NonAsciiFileNames = 1"), "p.ini").NonAsciiFileNames, 1);
}

TEST(ParseProfile, RefusesNonAsciiFileNamesOtherThanZeroOrOne) {
  // The last value is an empty one: a key with nothing after the equals sign is refused, while a
  // key left out altogether means 0.
  for (const char* value : {"2", "-1", "yes", ""}) {
    try {
      ParseProfile(ProfileFileWith(std::string("NonAsciiFileNames = ") + value), "p.ini");
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
      // remaining values are still tried.
      ADD_FAILURE() << value;
    } catch (const ProfileError& error) {
      EXPECT_NE(std::string(error.what()).find(": NonAsciiFileNames must be 0 or 1, not "),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(ProfileAsText, WritesNonAsciiFileNamesOnlyWhenSet) {
  InstallProfileRecord profile = AsciiProfile();
  // Zero is written as no line at all, which reads back as 0.
  EXPECT_EQ(ProfileAsText(profile).find("NonAsciiFileNames"), std::string::npos);
  profile.NonAsciiFileNames = 1;
  const std::string text = ProfileAsText(profile);
  // The line breaks on both sides show that the key has a whole line to itself.
  EXPECT_NE(text.find("\r\nNonAsciiFileNames = 1\r\n"), std::string::npos) << text;
  EXPECT_EQ(ParseProfile(text, "stamped.ini").NonAsciiFileNames, 1);
}

}  // namespace
