// Reading installation profile files: a good profile, and a corpus of bad ones, each with the
// exact message that stops the build.
#include "base/profile_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A complete profile, one key a line: line N of the text is kGoodLines[N - 1].
const char* const kGoodLines[] = {
    "# a test product",
    "GradientStartColor = 1, 2, 3",
    "GradientEndColor = 0,0,0",
    "BannerColor = 255, 128, 0",
    "BannerTitle = \"Tern Installation\"",
    "NoticeLine = \"(c) Somebody\"",
    "ProductName = \"Tern\"",
    "MainExeName = \"Tern.Exe\"",
    "GroupName = \"Tern Tools\"",
    "DefaultInstallDir = \"C:\\Program Files\\Tern\"",
    "",
    "VolumeCount = 3",
    "FirstVolumeName = \"Tern.001\"",
    "JoinedArchiveName = \"Tern._QL\"",
    "ExpectedJoinedSize = 2000000",
    "RememberedDirKey = \"Software\\Maker\"",
    "RememberedDirSubkey = \"Tern\"",
    "ProgramFilesFolder = \"Tern\"",
    "ExitConfirmText = \"Quit?\"",
    "AbortedText = \"Stopped.\"",
    "WrongDiskText = \"Wrong disk.\\r\\nTry again\"",
    "FinishedTextPrefix = \"Done.\\r\\n\\r\\nRun \"",
};
// Derived from the array, so a line added to kGoodLines is counted wherever the tests loop over
// it. Tests that name a line by number, such as 7 for ProductName or 11 for the blank one, have to
// be adjusted by hand.
constexpr int kLineCount = sizeof kGoodLines / sizeof kGoodLines[0];

// The good profile with line `number` replaced by `replacement` (nullptr: left out).
std::string ProfileWith(int number, const char* replacement) {
  std::string text;
  for (int line = 1; line <= kLineCount; ++line) {
    const char* content = (line == number) ? replacement : kGoodLines[line - 1];
    if (content != nullptr) text += std::string(content) + "\n";
  }
  return text;
}

// No line has the number 0, so nothing is replaced.
std::string GoodProfile() { return ProfileWith(0, nullptr); }

TEST(ParseProfile, ReadsEveryValue) {
  const InstallProfileRecord p = ParseProfile(GoodProfile(), "good.ini");
  // Red goes into the lowest byte, green into the next and blue into the third, the order of a
  // Windows COLORREF: 1, 2, 3 gives 1 + 2 * 256 + 3 * 65536 = 0x030201, and 255, 128, 0 gives
  // 0x0080FF.
  EXPECT_EQ(p.GradientStartColor, 0x030201u);
  EXPECT_EQ(p.GradientEndColor, 0u);
  EXPECT_EQ(p.BannerColor, 0x0080FFu);
  EXPECT_EQ(p.BannerTitle, "Tern Installation");
  EXPECT_EQ(p.NoticeLine, "(c) Somebody");
  EXPECT_EQ(p.ProductName, "Tern");
  EXPECT_EQ(p.MainExeName, "Tern.Exe");
  EXPECT_EQ(p.GroupName, "Tern Tools");
  // A single backslash is an ordinary character of a text. The doubled ones here and in kGoodLines
  // are C++ spelling, and the profile itself has one.
  EXPECT_EQ(p.DefaultInstallDir, "C:\\Program Files\\Tern");
  EXPECT_EQ(p.VolumeCount, 3);
  EXPECT_EQ(p.FirstVolumeName, "Tern.001");
  EXPECT_EQ(p.JoinedArchiveName, "Tern._QL");
  EXPECT_EQ(p.ExpectedJoinedSize, 2000000);
  EXPECT_EQ(p.RememberedDirKey, "Software\\Maker");
  EXPECT_EQ(p.RememberedDirSubkey, "Tern");
  EXPECT_EQ(p.ProgramFilesFolder, "Tern");
  EXPECT_EQ(p.ExitConfirmText, "Quit?");
  EXPECT_EQ(p.AbortedText, "Stopped.");
  // In the profile the break is the four characters \r\n, which the parser turns into the two
  // bytes 0x0D 0x0A.
  EXPECT_EQ(p.WrongDiskText, "Wrong disk.\r\nTry again");
  EXPECT_EQ(p.FinishedTextPrefix, "Done.\r\n\r\nRun ");
}

// PumpInterval alone may be left out; the blank line 11 of the good profile takes it.
TEST(ParseProfile, TakesPumpIntervalFromZeroToOneSecondAndZeroWhenLeftOut) {
  // Leaving the key out gives the same 0 as an explicit PumpInterval = 0, so the record cannot
  // tell the two apart. 1000 is the largest value taken; BadProfiles has 1001 and -1 as the
  // nearest refused ones. The last case also shows that the spaces around = may be missing.
  const struct {
    const char* line;
    std::int32_t interval;
  } kCases[] = {{nullptr, 0},
                {"PumpInterval = 0", 0},
                {"PumpInterval = 10", 10},
                {"PumpInterval=1000", 1000}};
  for (const auto& c : kCases) {
    const InstallProfileRecord p = ParseProfile(ProfileWith(11, c.line), "pump.ini");
    EXPECT_EQ(p.PumpInterval, c.interval) << (c.line ? c.line : "(left out)");
  }
}

// LongestFileName may be left out too (0: unknown); setup-pack stamps it.
TEST(ParseProfile, TakesLongestFileNameFromZeroTo255AndZeroWhenLeftOut) {
  const struct {
    const char* line;
    std::int32_t length;
  } kCases[] = {{nullptr, 0},
                {"LongestFileName = 0", 0},
                {"LongestFileName = 19", 19},
                {"LongestFileName=255", 255}};
  for (const auto& c : kCases) {
    const InstallProfileRecord p = ParseProfile(ProfileWith(11, c.line), "longest.ini");
    EXPECT_EQ(p.LongestFileName, c.length) << (c.line ? c.line : "(left out)");
  }
}

// CodePage may be left out (1252, Western) or name one of the left-to-right ANSI code pages.
TEST(ParseProfile, TakesTheCodePagesThatArePagedLeftToRight) {
  // The right-to-left pages 1255 and 1256 are absent because the parser refuses them with a
  // message of their own, which BadProfiles checks.
  const struct {
    const char* line;
    std::int32_t codePage;
  } kCases[] = {{nullptr, 1252},          {"CodePage = 1251", 1251}, {"CodePage = 932", 932},
                {"CodePage=874", 874},    {"CodePage = 1258", 1258}, {"CodePage = 950", 950},
                {"CodePage = 1250", 1250}};
  for (const auto& c : kCases) {
    const InstallProfileRecord p = ParseProfile(ProfileWith(11, c.line), "code.ini");
    EXPECT_EQ(p.CodePage, c.codePage) << (c.line ? c.line : "(left out)");
  }
}

// The entry and the remembered destination are words, in any letter case and in quotes or
// not; left out, the entry is classic and nothing is remembered. The two links are texts.
TEST(ParseProfile, TakesTheEntryAndRememberKeys) {
  // Without the keys the record still holds the words classic and no, not empty strings, and the
  // two functions below give their answers for such a record.
  const InstallProfileRecord none = ParseProfile(ProfileWith(11, nullptr), "none.ini");
  EXPECT_EQ(none.UninstallEntry, "classic");
  EXPECT_EQ(none.RememberDestination, "no");
  EXPECT_FALSE(WantsFullUninstallEntry(none));
  EXPECT_FALSE(RemembersDestination(none));
  const struct {
    const char* line;
    // A pointer to member lets one table check different fields: p.*(c.field) reads the field that
    // the case names.
    std::string InstallProfileRecord::*field;
    const char* value;
  } kCases[] = {
      {"UninstallEntry = full", &InstallProfileRecord::UninstallEntry, "full"},
      {"UninstallEntry = \"Full\"", &InstallProfileRecord::UninstallEntry, "full"},
      {"UninstallEntry = CLASSIC", &InstallProfileRecord::UninstallEntry, "classic"},
      {"RememberDestination = Yes", &InstallProfileRecord::RememberDestination, "yes"},
      {"RememberDestination = no", &InstallProfileRecord::RememberDestination, "no"},
      {"URLInfoAbout = \"https://example.com/a?b=c&d\"", &InstallProfileRecord::URLInfoAbout,
       "https://example.com/a?b=c&d"},
      {"HelpLink = \"mailto:help@example.com\"", &InstallProfileRecord::HelpLink,
       "mailto:help@example.com"},
  };
  for (const auto& c : kCases) {
    const InstallProfileRecord p = ParseProfile(ProfileWith(11, c.line), "keys.ini");
    // The entry and remember words are stored in lower case whatever the file has, so CLASSIC
    // arrives as classic. The links go in unchanged: the first = of the line ends the key, and the
    // one inside the address belongs to the text.
    EXPECT_EQ(p.*(c.field), c.value) << c.line;
  }
  // Not const, because the record is changed below before it goes through text and back.
  // UninstallEntry comes from parsing and the other two values from assignment, and all three must
  // survive the trip.
  InstallProfileRecord full = ParseProfile(ProfileWith(11, "UninstallEntry = full"), "f.ini");
  EXPECT_TRUE(WantsFullUninstallEntry(full));
  full.RememberDestination = "yes";
  full.HelpLink = "https://example.com/help";
  const InstallProfileRecord read = ParseProfile(ProfileAsText(full), "round.ini");
  EXPECT_TRUE(WantsFullUninstallEntry(read));
  EXPECT_TRUE(RemembersDestination(read));
  EXPECT_EQ(read.HelpLink, "https://example.com/help");
  // A profile without the keys is written without them.
  EXPECT_EQ(ProfileAsText(none).find("UninstallEntry"), std::string::npos);
}

// Company and Version may be left out too; they name the product in the version information.
TEST(ParseProfile, TakesCompanyAndVersionWhenGiven) {
  // An empty Version in a parsed record means that the key was left out, since Version = "" in the
  // file is refused, as BadProfiles shows.
  const InstallProfileRecord none = ParseProfile(ProfileWith(11, nullptr), "none.ini");
  EXPECT_EQ(none.Company, "");
  EXPECT_EQ(none.Version, "");
  const struct {
    const char* line;
    std::string InstallProfileRecord::*field;
    const char* value;
  } kCases[] = {{"Company = \"Wrenfield Cartography\"", &InstallProfileRecord::Company,
                 "Wrenfield Cartography"},
                {"Version = \"2\"", &InstallProfileRecord::Version, "2"},
                {"Version = \"2.1.0.65535\"", &InstallProfileRecord::Version, "2.1.0.65535"}};
  for (const auto& c : kCases) {
    const InstallProfileRecord p = ParseProfile(ProfileWith(11, c.line), "product.ini");
    // The version keeps its spelling: 2 is not filled up to four numbers. 65535 is the highest
    // that one of them may be.
    EXPECT_EQ(p.*(c.field), c.value) << c.line;
  }
}

// A message text, which may break lines: NoticeLine, one line on the backdrop, may not.
TEST(ParseProfile, AcceptsCarriageReturnLineEndsAndKeepsTextsAsTheyStand) {
  std::string crlf;
  // ProfileWith ends its lines with a bare line feed, so a carriage return put before each of them
  // gives a file with Windows line ends. A text's closing quote must be the last character of its
  // value, so the parser has to drop that carriage return before it looks for the quote.
  for (char c : ProfileWith(20, "AbortedText = \"  a \\r b\\n \\\\r\\n \"")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const InstallProfileRecord p = ParseProfile(crlf, "crlf.ini");
  // Only the four characters \r\n together are an escape; spaces inside the quotes stay.
  EXPECT_EQ(p.AbortedText, "  a \\r b\\n \\\r\n ");
  EXPECT_EQ(p.ProductName, "Tern");
}

// A byte-order mark that an editor put at the start is no part of the first key.
TEST(ParseProfile, SkipsAByteOrderMarkAtTheStart) {
  const std::string withoutComment = ProfileWith(1, nullptr);  // the first line is a key's
  // The mark now stands directly before GradientStartColor. Were it kept, it would be part of the
  // key's name, and the parser would refuse the key as unknown.
  const InstallProfileRecord p = ParseProfile("\xEF\xBB\xBF" + withoutComment, "bom.ini");
  EXPECT_EQ(p.GradientStartColor, 0x030201u);
  EXPECT_EQ(ProfileAsCode(p), ProfileAsCode(ParseProfile(withoutComment, "bom.ini")));
  // Only at the start: elsewhere the three bytes are a text's own.
  EXPECT_EQ(ParseProfile(ProfileWith(7, "ProductName = \"\xEF\xBB\xBFTern\""), "a.ini").ProductName,
            "\xEF\xBB\xBFTern");
}

struct BadProfile {
  int line;                 // the line of the good profile to replace
  const char* replacement;  // nullptr: the line is left out
  const char* message;
};

class BadProfiles : public testing::TestWithParam<BadProfile> {};

TEST_P(BadProfiles, FailWithFileLineAndReason) {
  const BadProfile& bad = GetParam();
  try {
    // The expected message is compared whole, so a change to the parser's wording has to be made
    // in the table too. FAIL is reached only when ParseProfile returns without throwing.
    ParseProfile(ProfileWith(bad.line, bad.replacement), "bad.ini");
    FAIL() << "accepted: " << (bad.replacement ? bad.replacement : "(line left out)");
  } catch (const ProfileError& error) {
    EXPECT_STREQ(error.what(), bad.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BadProfiles,
    testing::Values(
        // Keys missing, unknown, repeated or absent.
        BadProfile{12, nullptr, "bad.ini:21: missing key VolumeCount"},
        BadProfile{4, nullptr, "bad.ini:21: missing key BannerColor"},
        BadProfile{22, nullptr, "bad.ini:21: missing key FinishedTextPrefix"},
        BadProfile{11, "Volumes = 3", "bad.ini:11: unknown key Volumes"},
        BadProfile{11, "productname = \"x\"", "bad.ini:11: unknown key productname"},
        BadProfile{11, "ProductName = \"Other\"",
                   "bad.ini:11: ProductName is given twice (first on line 7)"},
        BadProfile{11, "just words", "bad.ini:11: expected \"Key = value\": just words"},
        BadProfile{11, "= \"x\"", "bad.ini:11: expected \"Key = value\": = \"x\""},
        // Texts.
        BadProfile{7, "ProductName = Tern", "bad.ini:7: a text must stand in double quotes: Tern"},
        BadProfile{7, "ProductName = \"Tern",
                   "bad.ini:7: a text must stand in double quotes: \"Tern"},
        BadProfile{7, "ProductName = \"", "bad.ini:7: a text must stand in double quotes: \""},
        BadProfile{7, "ProductName =", "bad.ini:7: a text must stand in double quotes: "},
        BadProfile{7, "ProductName = \"Tern\" # the name",
                   "bad.ini:7: a text must stand in double quotes: \"Tern\" # the name"},
        // Control characters: none in any text, but line breaks in the message texts.
        BadProfile{7, "ProductName = \"Tern\x01\"",
                   "bad.ini:7: ProductName holds the control character 0x01: remove it; a "
                   "profile's texts hold no control characters but the line breaks (\\r\\n) of "
                   "the message texts"},
        BadProfile{7, "ProductName = \"T\tern\"",
                   "bad.ini:7: ProductName holds the control character 0x09: remove it; a "
                   "profile's texts hold no control characters but the line breaks (\\r\\n) of "
                   "the message texts"},
        BadProfile{5, "BannerTitle = \"Tern\x7F\"",
                   "bad.ini:5: BannerTitle holds the control character 0x7F: remove it; a "
                   "profile's texts hold no control characters but the line breaks (\\r\\n) of "
                   "the message texts"},
        BadProfile{21, "WrongDiskText = \"Wrong\x1B disk\"",
                   "bad.ini:21: WrongDiskText holds the control character 0x1B: remove it; a "
                   "profile's texts hold no control characters but the line breaks (\\r\\n) of "
                   "the message texts"},
        BadProfile{6, "NoticeLine = \"(c)\\r\\nSomebody\"",
                   "bad.ini:6: NoticeLine holds a line break (0x0D), but it is shown on one "
                   "line: remove it; only ExitConfirmText, AbortedText, WrongDiskText and "
                   "FinishedTextPrefix break lines (\\r\\n)"},
        BadProfile{10, "DefaultInstallDir = \"C:\\Tern\r\\Dir\"",
                   "bad.ini:10: DefaultInstallDir holds a line break (0x0D), but it is shown on "
                   "one line: remove it; only ExitConfirmText, AbortedText, WrongDiskText and "
                   "FinishedTextPrefix break lines (\\r\\n)"},
        BadProfile{11, "Company = \"Maker\x0C\"",
                   "bad.ini:11: Company holds the control character 0x0C: remove it; a "
                   "profile's texts hold no control characters but the line breaks (\\r\\n) of "
                   "the message texts"},
        // Numbers.
        BadProfile{12, "VolumeCount = three",
                   "bad.ini:12: VolumeCount must be a decimal 32-bit integer, not three"},
        BadProfile{12, "VolumeCount = 0", "bad.ini:12: VolumeCount must be 1 to 4, not 0"},
        BadProfile{12, "VolumeCount = 5", "bad.ini:12: VolumeCount must be 1 to 4, not 5"},
        BadProfile{12, "VolumeCount = -",
                   "bad.ini:12: VolumeCount must be a decimal 32-bit integer, not -"},
        BadProfile{12, "VolumeCount = +2",
                   "bad.ini:12: VolumeCount must be a decimal 32-bit integer, not +2"},
        BadProfile{
            15, "ExpectedJoinedSize = 2147483648",
            "bad.ini:15: ExpectedJoinedSize must be a decimal 32-bit integer, not 2147483648"},
        BadProfile{15, "ExpectedJoinedSize = 1e6",
                   "bad.ini:15: ExpectedJoinedSize must be a decimal 32-bit integer, not 1e6"},
        BadProfile{15, "ExpectedJoinedSize = 0",
                   "bad.ini:15: ExpectedJoinedSize must be a positive number of bytes, not 0"},
        BadProfile{
            15, "ExpectedJoinedSize = \"1100000\"",
            "bad.ini:15: ExpectedJoinedSize must be a decimal 32-bit integer, not \"1100000\""},
        BadProfile{11, "PumpInterval = 1001",
                   "bad.ini:11: PumpInterval must be a number of milliseconds from 0 to 1000, "
                   "not 1001"},
        BadProfile{11, "PumpInterval = -1",
                   "bad.ini:11: PumpInterval must be a number of milliseconds from 0 to 1000, "
                   "not -1"},
        BadProfile{11, "PumpInterval = 10 ms",
                   "bad.ini:11: PumpInterval must be a number of milliseconds from 0 to 1000, "
                   "not 10 ms"},
        BadProfile{11, "PumpInterval =",
                   "bad.ini:11: PumpInterval must be a number of milliseconds from 0 to 1000, "
                   "not "},
        BadProfile{11, "PumpInterval = 99999999999",
                   "bad.ini:11: PumpInterval must be a number of milliseconds from 0 to 1000, "
                   "not 99999999999"},
        BadProfile{11, "LongestFileName = 256",
                   "bad.ini:11: LongestFileName must be a length of 0 to 255 characters, "
                   "not 256"},
        BadProfile{11, "LongestFileName = -1",
                   "bad.ini:11: LongestFileName must be a length of 0 to 255 characters, "
                   "not -1"},
        BadProfile{11, "LongestFileName = twelve",
                   "bad.ini:11: LongestFileName must be a length of 0 to 255 characters, "
                   "not twelve"},
        BadProfile{11, "CodePage = 1255",
                   "bad.ini:11: CodePage 1255 (Hebrew) is written right to left, and the "
                   "setup's pages are drawn left to right only: choose another code page"},
        BadProfile{11, "CodePage = 1256",
                   "bad.ini:11: CodePage 1256 (Arabic) is written right to left, and the "
                   "setup's pages are drawn left to right only: choose another code page"},
        BadProfile{11, "CodePage = 65001",
                   "bad.ini:11: CodePage must be one of 874, 932, 936, 949, 950, 1250, 1251, "
                   "1252, 1253, 1254, 1257, 1258, not 65001"},
        BadProfile{11, "CodePage = cp1251",
                   "bad.ini:11: CodePage must be one of 874, 932, 936, 949, 950, 1250, 1251, "
                   "1252, 1253, 1254, 1257, 1258, not cp1251"},
        BadProfile{11, "Version = 2.1", "bad.ini:11: a text must stand in double quotes: 2.1"},
        BadProfile{11, "Version = \"2.1.0.0.1\"",
                   "bad.ini:11: Version must be one to four numbers 0 to 65535 joined by dots, "
                   "such as \"2.1.0.0\", not \"2.1.0.0.1\""},
        BadProfile{11, "Version = \"2..1\"",
                   "bad.ini:11: Version must be one to four numbers 0 to 65535 joined by dots, "
                   "such as \"2.1.0.0\", not \"2..1\""},
        BadProfile{11, "Version = \"2.65536\"",
                   "bad.ini:11: Version must be one to four numbers 0 to 65535 joined by dots, "
                   "such as \"2.1.0.0\", not \"2.65536\""},
        BadProfile{11, "Version = \"\"",
                   "bad.ini:11: Version must be one to four numbers 0 to 65535 joined by dots, "
                   "such as \"2.1.0.0\", not \"\""},
        BadProfile{11, "UninstallEntry = complete",
                   "bad.ini:11: UninstallEntry must be classic or full, not complete"},
        BadProfile{11, "RememberDestination = 1",
                   "bad.ini:11: RememberDestination must be no or yes, not 1"},
        // Colours.
        BadProfile{2, "GradientStartColor = 0, 0",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not 0, 0"},
        BadProfile{2, "GradientStartColor = 0, 0, 255, 0",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not 0, 0, 255, 0"},
        BadProfile{2, "GradientStartColor = 0, 0, 255,",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not 0, 0, 255,"},
        BadProfile{2, "GradientStartColor = 0, 256, 0",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not 0, 256, 0"},
        BadProfile{2, "GradientStartColor = 0, -1, 0",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not 0, -1, 0"},
        BadProfile{2, "GradientStartColor = blue",
                   "bad.ini:2: GradientStartColor must be three numbers 0 to 255 (red, green, "
                   "blue), not blue"}));

// A NUL would end the text where the setup program reads it ("Morv" of "Morv\0elane"): every
// text refuses it, on its own line.
TEST(ParseProfile, RefusesANulInEveryText) {
  int texts = 0;
  for (int line = 1; line <= kLineCount; ++line) {
    const std::string good = kGoodLines[line - 1];
    // Picks the lines that hold a text by the quote after the equals sign. The comment, the blank
    // line, the colours and the numbers have none and are skipped.
    const std::size_t quote = good.find(" = \"");
    if (quote == std::string::npos) continue;
    ++texts;
    const std::string key = good.substr(0, quote);
    // The NUL is added as a string of length 1, because one inside a literal would end the text
    // when the literal becomes a std::string.
    const std::string bad = key + " = \"Morv" + std::string(1, '\0') + "elane\"";
    std::string text;  // the good profile with the bad line, which ProfileWith cannot take
    for (int n = 1; n <= kLineCount; ++n) {
      text += (n == line ? bad : std::string(kGoodLines[n - 1])) + "\n";
    }
    try {
      ParseProfile(text, "nul.ini");
      ADD_FAILURE() << key << " took a NUL";
    } catch (const ProfileError& error) {
      // The loop's line is also the number expected in the message, since the profile is rebuilt
      // with its lines in the order of kGoodLines.
      EXPECT_EQ(error.what(), "nul.ini:" + std::to_string(line) + ": " + key +
                                  " holds the control character 0x00: remove it; a profile's "
                                  "texts hold no control characters but the line breaks "
                                  "(\\r\\n) of the message texts");
    }
  }
  // Guards the loop: if the search above matched nothing, the test would pass without having tried
  // a text. A text key added to kGoodLines raises the number.
  EXPECT_EQ(texts, 15);
}

TEST(ParseProfile, EmptyFileNamesTheFirstMissingKey) {
  try {
    ParseProfile("", "empty.ini");
    FAIL() << "an empty profile was accepted";
  } catch (const ProfileError& error) {
    EXPECT_STREQ(error.what(), "empty.ini:1: missing key BannerColor");
  }
}

TEST(LoadProfile, UnreadableFileIsNamed) {
  try {
    LoadProfile("/nonexistent/folder/none.ini");
    FAIL() << "a missing file was read";
  } catch (const ProfileError& error) {
    // The message has no line number, as there is no text to count lines in.
    EXPECT_STREQ(error.what(), "/nonexistent/folder/none.ini: cannot read the profile file");
  }
}

TEST(ProfileAsCode, AssignsEveryFieldOnceWithEscapedTexts) {
  // A profile's text runs to the last quote of the line, and a quote inside it is not escaped.
  // ProductName is therefore A, a backslash, a quote, B and the byte 0xE9. In the code the
  // backslash and the quote each get a backslash before them, and 0xE9 becomes \351.
  const std::string code =
      ProfileAsCode(ParseProfile(ProfileWith(7, "ProductName = \"A\\\"B\xE9\""), "a.ini"));
  EXPECT_NE(code.find("  p.ProductName = \"A\\\\\\\"B\\351\";\n"), std::string::npos) << code;
  // The bytes 0x0D and 0x0A are written in octal with three digits, the most that an octal escape
  // can take. A digit that follows is therefore not drawn into it, as it would be after a hex
  // escape.
  EXPECT_NE(code.find("  p.WrongDiskText = \"Wrong disk.\\015\\012Try again\";\n"),
            std::string::npos)
      << code;
  // The colour is written in hex without leading zeros, so 0x030201 appears as 0x30201.
  EXPECT_NE(code.find("  p.GradientStartColor = 0x30201u;\n"), std::string::npos) << code;
  EXPECT_NE(code.find("  p.ExpectedJoinedSize = 2000000;\n"), std::string::npos) << code;
  // PumpInterval is left out of the profile and is assigned its 0 all the same.
  EXPECT_NE(code.find("  p.PumpInterval = 0;\n"), std::string::npos) << code;
  // Counts the assignments by the start they share. The 22 lines less the comment and the blank
  // one give 20 keys, and the 9 optional ones make 29, so a field that is assigned twice or
  // forgotten changes the sum.
  std::size_t assignments = 0;
  for (std::size_t at = code.find("  p."); at != std::string::npos; at = code.find("  p.", at + 1))
    ++assignments;
  EXPECT_NE(code.find("  p.Company = \"\";\n"), std::string::npos) << code;
  EXPECT_NE(code.find("  p.LongestFileName = 0;\n"), std::string::npos) << code;
  EXPECT_NE(code.find("  p.CodePage = 1252;\n"), std::string::npos) << code;
  // Every line but a comment and a blank one, and the PumpInterval, LongestFileName,
  // CodePage, Company, Version, URLInfoAbout, HelpLink, UninstallEntry and RememberDestination
  // that no line gives.
  EXPECT_EQ(assignments, static_cast<std::size_t>(kLineCount - 2 + 9));
}

// Every field of a record set to a value of its own, with the texts given by `text`; with
// onlyMessages, the message texts (which may break lines) take it and the others "x".
InstallProfileRecord RecordWithTexts(const std::string& text, bool onlyMessages = false) {
  // Fields not set below, among them PumpInterval, CodePage and Company, keep their defaults, and
  // ProfileAsText leaves such keys out.
  InstallProfileRecord p;
  p.GradientStartColor = 0x030201u;
  p.GradientEndColor = 0xFFFFFFu;
  p.BannerColor = 0u;
  p.VolumeCount = 4;
  p.ExpectedJoinedSize = 2147483647;
  // The number at the end makes the texts differ, so two fields swapped in writing or reading are
  // noticed. With the text Tern the first is Tern1 and the last Tern15. With onlyMessages the
  // eleven fields of the first loop become x1 to x11, and the message texts go on from 12.
  int n = 0;
  for (std::string* field :
       {&p.BannerTitle, &p.NoticeLine, &p.ProductName, &p.MainExeName, &p.GroupName,
        &p.DefaultInstallDir, &p.FirstVolumeName, &p.JoinedArchiveName, &p.RememberedDirKey,
        &p.RememberedDirSubkey, &p.ProgramFilesFolder})
    *field = (onlyMessages ? std::string("x") : text) + std::to_string(++n);
  for (std::string* field :
       {&p.ExitConfirmText, &p.AbortedText, &p.WrongDiskText, &p.FinishedTextPrefix})
    *field = text + std::to_string(++n);
  return p;
}

void ExpectReadBack(const InstallProfileRecord& record) {
  const std::string text = ProfileAsText(record);
  const InstallProfileRecord read = ParseProfile(text, "round.ini");
  EXPECT_EQ(ProfileAsCode(read), ProfileAsCode(record)) << text;  // every field, by name
  EXPECT_EQ(read.NoticeLine, record.NoticeLine);
  EXPECT_EQ(read.WrongDiskText, record.WrongDiskText);
  // The last line feed must be the last character: its index is then size - 1, and the difference
  // is 1.
  EXPECT_EQ(text.size() - text.find_last_of('\n'), 1u) << "the text ends in a line break";
}

class ProfileAsTextRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(ProfileAsTextRoundTrip, ReadsBackToTheSameRecord) {
  // The text goes into all fifteen text fields, the one-line ones included, so the cases of this
  // suite hold no line break.
  ExpectReadBack(RecordWithTexts(GetParam()));
}

// The texts hold what could be taken for syntax: quotes, #, =, a backslash, and \r without its \n.
// They need no escape, because the outer quotes are found at the two ends of the value and only
// \r\n together is read as a break.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileAsTextRoundTrip,
                         testing::Values("", "Tern", "  spaces at both ends  ",
                                         "\"quoted\" and \"\"", "C:\\Program Files\\Tern\\", "a\\",
                                         "\\r", "#not a comment", "= and =", "Caf\xE9 \xA9 1997"));

// Line breaks, which only the message texts hold.
class ProfileAsTextLinesRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(ProfileAsTextLinesRoundTrip, ReadsBackToTheSameRecord) {
  // With true the one-line fields get x and a number. A line break in them would be refused, and
  // the message texts would never be tried.
  ExpectReadBack(RecordWithTexts(GetParam(), true));
}

// In the third text a backslash stands before a real break, so the profile has \r\\r\n and must
// read back as \r, a backslash and the break. A lone carriage return has no escape and stands
// between the quotes as the byte itself; it does not end a line of the profile.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileAsTextLinesRoundTrip,
                         testing::Values("two lines\r\nand\r\n\r\n", "\\\r\n after a backslash",
                                         "\\r\\\r\n", "lone \r return"));

// What ParseProfile would refuse is not written: each text of a record in turn holds it.
TEST(ProfileAsText, RefusesTheControlCharactersThatParseProfileRefuses) {
  const struct {
    std::string text;
    bool inMessages;  // a message text refuses it too
    // The message from behind the key up to the reason. The advice that follows is not compared.
    const char* says;
  } cases[] = {
      {std::string("Morv") + '\0' + "elane", true, " holds the control character 0x00: "},
      {"tab\there", true, " holds the control character 0x09: "},
      {"bell\a", true, " holds the control character 0x07: "},
      {"del\x7F", true, " holds the control character 0x7F: "},
      {"two\r\nlines", false, " holds a line break (0x0D), but it is shown on one line: "},
      {"lone \r return", false, " holds a line break (0x0D), but it is shown on one line: "},
  };
  const std::string keys[] = {
      "BannerTitle",      "NoticeLine",          "ProductName",        "MainExeName",
      "GroupName",        "DefaultInstallDir",   "FirstVolumeName",    "JoinedArchiveName",
      "RememberedDirKey", "RememberedDirSubkey", "ProgramFilesFolder", "ExitConfirmText",
      "AbortedText",      "WrongDiskText",       "FinishedTextPrefix", "Company"};
  for (const auto& c : cases) {
    for (const std::string& key : keys) {
      // The four message keys are the ones with Text in their name, FinishedTextPrefix among them,
      // so the name tells the two kinds apart. A key added to the list has to keep to that.
      const bool message = key.find("Text") != std::string::npos;
      // A fresh record for each case, so that one field alone holds the text under test.
      InstallProfileRecord p = RecordWithTexts("x");
      std::string* field = nullptr;
      // Finds the field that belongs to the key. The pairs point into p, so the table is built
      // again with each new record. Only the first pair spells out its type; the bare braces after
      // it take theirs from it.
      for (auto [name, place] :
           {std::pair<const char*, std::string*>{"BannerTitle", &p.BannerTitle},
            {"NoticeLine", &p.NoticeLine},
            {"ProductName", &p.ProductName},
            {"MainExeName", &p.MainExeName},
            {"GroupName", &p.GroupName},
            {"DefaultInstallDir", &p.DefaultInstallDir},
            {"FirstVolumeName", &p.FirstVolumeName},
            {"JoinedArchiveName", &p.JoinedArchiveName},
            {"RememberedDirKey", &p.RememberedDirKey},
            {"RememberedDirSubkey", &p.RememberedDirSubkey},
            {"ProgramFilesFolder", &p.ProgramFilesFolder},
            {"ExitConfirmText", &p.ExitConfirmText},
            {"AbortedText", &p.AbortedText},
            {"WrongDiskText", &p.WrongDiskText},
            {"FinishedTextPrefix", &p.FinishedTextPrefix},
            {"Company", &p.Company}})
        if (key == name) field = place;
      // A key that has no pair in the table stops the test here, before the null pointer is
      // written through.
      ASSERT_NE(field, nullptr) << key;
      *field = c.text;
      // A line break is allowed in a message text, so this combination must be written and read
      // back instead of refused.
      if (message && !c.inMessages) {
        ExpectReadBack(p);
        continue;
      }
      try {
        ProfileAsText(p);
        ADD_FAILURE() << key << " was written with " << c.says;
      } catch (const ProfileError& error) {
        // With position 0 rfind can match only at the start, so this tests for a prefix. The
        // message begins with the key itself, as a record has no file or line to name.
        EXPECT_EQ(std::string(error.what()).rfind(key + c.says, 0), 0u) << error.what();
      }
    }
  }
}

TEST(ProfileAsText, WritesTheSampleLayoutOneKeyALine) {
  InstallProfileRecord p = RecordWithTexts("x");
  p.WrongDiskText = "Wrong disk.\r\nTry again";
  const std::string text = ProfileAsText(p);
  // Position 0 ties both lines to the start of the text. The colours are taken apart again with
  // the lowest byte first, so 0x030201 gives 1, 2, 3.
  EXPECT_EQ(text.rfind("GradientStartColor = 1, 2, 3\r\nGradientEndColor = 255, 255, 255\r\n", 0),
            0u)
      << text;
  // The line break before the key shows that the key begins a line. The break inside the text is
  // written as an escape, so the entry stays on one line.
  EXPECT_NE(text.find("\r\nWrongDiskText = \"Wrong disk.\\r\\nTry again\"\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\nExpectedJoinedSize = 2147483647\r\n"), std::string::npos) << text;
}

// A key that may be left out is written when it is set, so that the text reads back to it.
TEST(ProfileAsText, WritesTheOptionalKeysThatAreSet) {
  InstallProfileRecord p = RecordWithTexts("x");
  // A PumpInterval of 0 is what parsing gives when the key is missing, so leaving the line out
  // loses nothing.
  EXPECT_EQ(ProfileAsText(p).find("PumpInterval"), std::string::npos);
  p.PumpInterval = 10;
  const std::string text = ProfileAsText(p);
  EXPECT_NE(text.find("\r\nPumpInterval = 10\r\n"), std::string::npos) << text;
  EXPECT_EQ(ParseProfile(text, "pump.ini").PumpInterval, 10);
  EXPECT_EQ(text.find("LongestFileName"), std::string::npos) << text;  // 0: unknown
  p.LongestFileName = 19;
  const std::string stamped = ProfileAsText(p);
  EXPECT_NE(stamped.find("\r\nLongestFileName = 19\r\n"), std::string::npos) << stamped;
  EXPECT_EQ(ParseProfile(stamped, "stamped.ini").LongestFileName, 19);
  EXPECT_EQ(stamped.find("CodePage"), std::string::npos) << stamped;  // 1252: the default
  p.CodePage = 932;
  EXPECT_EQ(ParseProfile(ProfileAsText(p), "japanese.ini").CodePage, 932);
  p.Company = "Wrenfield \"Maps\"";
  p.Version = "2.1";
  const InstallProfileRecord read = ParseProfile(ProfileAsText(p), "product.ini");
  EXPECT_EQ(read.Company, p.Company);
  EXPECT_EQ(read.Version, p.Version);
}

struct UnwritableText {
  const char* text;
  const char* message;
};

class UnwritableTexts : public testing::TestWithParam<UnwritableText> {};

TEST_P(UnwritableTexts, AreRefusedWithTheKey) {
  InstallProfileRecord p = RecordWithTexts("x");
  // GroupName stands for the text fields here. The rest of the record can be written, so the error
  // can come only from this text.
  p.GroupName = GetParam().text;
  try {
    ProfileAsText(p);
    FAIL() << "written: " << GetParam().text;
  } catch (const ProfileError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// Both kinds of text would come back changed. A bare line feed would end the profile's line in the
// middle of the text, and the four characters \r\n would be read as a real line break. Refusing
// them keeps the rule that what is written reads back to the same record.
INSTANTIATE_TEST_SUITE_P(
    Corpus, UnwritableTexts,
    testing::Values(
        UnwritableText{"one\ntwo",
                       "GroupName: a line feed without a carriage return cannot stand in a "
                       "profile's text"},
        UnwritableText{"ends\n",
                       "GroupName: a line feed without a carriage return cannot stand "
                       "in a profile's text"},
        UnwritableText{"a \\r\\n b",
                       "GroupName: the characters \\r\\n cannot stand in a profile's text"}));

}  // namespace
