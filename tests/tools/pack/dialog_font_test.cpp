// The dialogs' font by the product's code page, the width estimate in that font, and both as
// the stamping of this build's setup program applies them.
#include "tools/pack/dialog_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/profile_file.h"
#include "pe/dialog_template.h"
#include "pe/resource_tree.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/stamp.h"

namespace {

using pe::ResourceId;

// 表 in code page 932: its second byte is the backslash.
const std::string kKanji = "\x95\x5C";

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(DialogFontFor, DoubleByteCodePagesTakeTheirScriptsFontOfNinePoints) {
  const struct {
    CodePage codePage;
    const char16_t* typeface;
    std::uint16_t pointSize;
  } cases[] = {{932, u"MS UI Gothic", 9},   {936, u"SimSun", 9},
               {949, u"Gulim", 9},          {950, u"PMingLiU", 9},
               {1252, u"MS Sans Serif", 8}, {1251, u"MS Sans Serif", 8},
               {1250, u"MS Sans Serif", 8}, {874, u"MS Sans Serif", 8}};
  for (const auto& c : cases) {
    const DialogFont font = DialogFontFor(c.codePage);
    EXPECT_EQ(font.typeface, c.typeface) << c.codePage;
    EXPECT_EQ(font.pointSize, c.pointSize) << c.codePage;
  }
}

TEST(StampDialogFont, SetsTheFontOfADialogThatNamesOne) {
  pe::Dialog named;
  named.style = pe::kDsSetFont;
  named.typeface = u"MS Sans Serif";
  named.pointSize = 8;
  StampDialogFont(named, 949);
  EXPECT_EQ(named.typeface, u"Gulim");
  EXPECT_EQ(named.pointSize, 9);

  pe::Dialog unnamed;  // the system's font: no DS_SETFONT, no font to write
  StampDialogFont(unnamed, 949);
  EXPECT_TRUE(unnamed.typeface.empty());
  EXPECT_EQ(unnamed.pointSize, 0);
}

std::string ProfileText(std::int32_t codePage) {
  InstallProfileRecord profile = LoadProfile(SETUP_PROFILE_FILE);
  profile.CodePage = codePage;
  return ProfileAsText(profile);
}

TEST(TextPixelWidth, DoubleByteCharactersAreSquareAndHalfWidthOnesHalfOfThem) {
  EXPECT_EQ(TextPixelWidth(kKanji, 932), 12);
  EXPECT_EQ(TextPixelWidth(kKanji + kKanji, 932), 24);
  EXPECT_EQ(TextPixelWidth("ab", 932), 10);  // Latin letters: the Western classes
  EXPECT_EQ(TextPixelWidth("MW", 936), 18);
  EXPECT_EQ(TextPixelWidth("\xB1", 932), 6);       // a half-width katakana
  EXPECT_EQ(TextPixelWidth("\xB1\xA2", 949), 12);  // a hangul syllable
  EXPECT_EQ(TextPixelWidth("\x95", 932), 6);       // a lead byte at the end stands alone
}

TEST(TextPixelWidth, SingleByteCodePagesKeepTheWesternClasses) {
  EXPECT_EQ(TextPixelWidth("MW", 1252), 18);
  EXPECT_EQ(TextPixelWidth("il", 1252), 4);
  EXPECT_EQ(TextPixelWidth("\xC0\xE0", 1251), 10);  // Cyrillic letters: the middle class
  EXPECT_EQ(TextPixelWidth(kKanji, 1252), 10);      // two Western characters there
}

// 160 dialog units are 240 pixels: twenty square characters.
TEST(TextFitsControl, CountsDoubleByteCharactersAsSquares) {
  EXPECT_TRUE(TextFitsControl(Repeated(kKanji, 20), 160, 8, 932));
  EXPECT_FALSE(TextFitsControl(Repeated(kKanji, 21), 160, 8, 932));
  EXPECT_FALSE(TextFitsControl(Repeated(kKanji, 21) + " " + kKanji, 160, 16, 932));
  EXPECT_TRUE(TextFitsControl(Repeated(kKanji, 10) + " " + Repeated(kKanji, 10), 160, 16, 932));
  EXPECT_FALSE(TextFitsControl(Repeated(kKanji, 10) + " " + Repeated(kKanji, 10), 160, 8, 932));
  // The same bytes in the Western estimate would be 42 narrow-ish characters.
  EXPECT_TRUE(TextFitsControl(Repeated(kKanji, 21), 160, 8, 1252));
}

pe::Bytes BuiltSetup() {
  std::ifstream in(SETUP_BUILT_SETUP, std::ios::binary);
  return pe::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

StampInput Product(const std::string& name, std::int32_t codePage) {
  StampInput input;
  input.productName = name;
  input.profileText = ProfileText(codePage);
  input.profileSource = "atlas.ini";
  input.codePage = static_cast<CodePage>(codePage);
  return input;
}

pe::Dialog StampedDialog(const pe::Bytes& setup, const char* name) {
  const pe::ResourceTree tree = pe::ReadResources(setup);
  const pe::Resource* resource =
      tree.Find(ResourceId::Number(pe::kRtDialog), ResourceId::Named(name));
  EXPECT_NE(resource, nullptr) << name;
  return resource ? pe::ParseDialog(resource->data) : pe::Dialog{};
}

TEST(StampSetup, GivesTheDialogsTheFontOfTheProductsCodePage) {
  const pe::Bytes japanese = StampSetup(BuiltSetup(), "SETUP.EXE", Product("Atlas", 932));
  const pe::Bytes russian = StampSetup(BuiltSetup(), "SETUP.EXE", Product("Atlas", 1251));
  for (const char* name : {"MAIN", "GROUP", "IPROGRESS", "PROGRESS"}) {
    const pe::Dialog inJapanese = StampedDialog(japanese, name);
    EXPECT_EQ(inJapanese.typeface, u"MS UI Gothic") << name;
    EXPECT_EQ(inJapanese.pointSize, 9) << name;
    const pe::Dialog inRussian = StampedDialog(russian, name);
    EXPECT_EQ(inRussian.typeface, u"MS Sans Serif") << name;
    EXPECT_EQ(inRussian.pointSize, 8) << name;
  }
}

std::string Refusal(const StampInput& input) {
  try {
    StampSetup(BuiltSetup(), "SETUP.EXE", input);
  } catch (const PackError& error) {
    return error.what();
  }
  return "(stamped)";
}

// "Uncompressing the NAME files:" stands in 160 x 8 units (240 pixels) of PROGRESS: its other
// characters take 107 pixels, which leaves room for eleven square characters, not twelve.
TEST(StampSetup, MeasuresAJapaneseNameInTheJapaneseFont) {
  EXPECT_EQ(Refusal(Product(Repeated(kKanji, 11), 932)), "(stamped)");
  const std::string message = Refusal(Product(Repeated(kKanji, 12), 932));
  EXPECT_NE(message.find("of the dialog PROGRESS too long for its 160 x 8 dialog units"),
            std::string::npos)
      << message;
  // Measured as Western letters the same bytes would pass.
  EXPECT_EQ(Refusal(Product(Repeated(kKanji, 12), 1252)), "(stamped)");
}

}  // namespace
