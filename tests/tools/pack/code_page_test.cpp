// Products in their own code pages: a project in UTF-8 packs into the code page's bytes where
// the ANSI setup program reads them (the PROFILE resource, the trailer's names), into UTF-16
// of the same characters where Windows shows them (version information, dialogs) and into a
// well-formed UTF-8 manifest; list, verify and extract give the names back in UTF-8. What the
// code page cannot hold, and input that is not UTF-8, are refused with where and what.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/profile_file.h"
#include "base/text_conversion.h"
#include "pe/dialog_template.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/listing.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/product_text.h"
#include "tools/pack/project_file.h"
#include "tools/pack/stamp.h"
#include "tools/pack/uninstaller_copy.h"
#include "tools/pack/unpack.h"

namespace fs = std::filesystem;

namespace {

using pe::ResourceId;

// A product of one language: its texts and names as the project gives them (UTF-8), and as
// the setup program must read them (bytes of the code page) and show them (UTF-16).
struct Language {
  const char* label;
  CodePage codePage;
  std::string productName;
  std::string productBytes;
  std::u16string productWide;
  std::string fileName;  // a carried file's name on the host
  std::string fileBytes;
  std::string firstVolume;  // FirstVolumeName
  std::uint16_t versionLanguage;
};

const Language kLanguages[] = {
    {"Western", 1252, "Zählwerk Büro", "Z\xE4hlwerk B\xFCro", u"Zählwerk Büro", "Übersicht.txt",
     "\xDC"
     "bersicht.txt",
     "Zählwerk.001", 0x409},
    {"Cyrillic", 1251, "Счётчик Бюро", "\xD1\xF7\xB8\xF2\xF7\xE8\xEA \xC1\xFE\xF0\xEE",
     u"Счётчик Бюро", "Отчёт.txt", "\xCE\xF2\xF7\xB8\xF2.txt", "Счёт.001", 0x419},
    // The second bytes of 表 and ソ are 0x5C, a backslash where bytes are read one by one.
    {"Japanese", 932, "表ソフト", "\x95\x5C\x83\x5C\x83t\x83g", u"表ソフト", "ソフト表.txt",
     "\x83\x5C\x83t\x83g\x95\x5C.txt", "表.001", 0x411},
};

// The build's profile as project lines, without the keys a test gives itself.
std::string ProfileLinesWithout(const std::vector<std::string>& keys) {
  std::istringstream text(ProfileAsText(ProfileFor(std::nullopt)));
  std::string lines;
  for (std::string line; std::getline(text, line);) {
    bool given = false;
    for (const std::string& key : keys) given = given || line.rfind(key + " ", 0) == 0;
    if (!given) lines += line.substr(0, line.find('\r')) + "\n";
  }
  return lines;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class CodePageTest : public PackTest {
 protected:
  CodePageTest() {
    std::ifstream in(SETUP_BUILT_SETUP, std::ios::binary);
    dir.Write("in/SETUP.EXE", std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                        std::istreambuf_iterator<char>()));
    dir.Write("in/main.exe", SampleData(20000, 1));
  }

  // A project of the language whose [Profile] ends with extra lines; it carries fileName.
  std::string ProjectText(const Language& language, const std::string& extra = "") {
    return "# " + std::string(language.label) + "\n[Profile]\n" +
           ProfileLinesWithout({"ProductName", "FirstVolumeName", "CodePage", "Company",
                                "VolumeCount", "ExpectedJoinedSize"}) +
           "ProductName = " + Quoted(language.productName) + "\n" +
           "FirstVolumeName = " + Quoted(language.firstVolume) + "\n" +
           "CodePage = " + std::to_string(language.codePage) + "\n" + extra +
           "[Files]\nMain = in/main.exe\nFile = in/" + language.fileName +
           "\n[Output]\nSetup = in/SETUP.EXE\nFolder = out\n";
  }

  PackResult PackProject(const std::string& text, const std::string& fileName) {
    dir.Write("in/" + fileName, SampleData(3000, 2));
    std::ofstream(dir / "product.ini", std::ios::binary) << text;
    return Pack(PackOptionsFor(LoadProject(dir / "product.ini"), false));
  }

  std::string Refusal(const std::string& text, const std::string& fileName) {
    try {
      PackProject(text, fileName);
    } catch (const PackError& error) {
      return error.what();
    }
    return "(packed)";
  }

  pe::ResourceTree PackedResources() {
    return pe::ReadResources(ReadHostBytes(dir / "out/SETUP.EXE"));
  }

  std::string PackedSetupPath() { return dir / "out/SETUP.EXE"; }
};

const pe::Resource& Find(const pe::ResourceTree& tree, std::uint16_t type, const ResourceId& name) {
  const pe::Resource* resource = tree.Find(ResourceId::Number(type), name);
  if (!resource) throw std::runtime_error("no such resource");
  return *resource;
}

// True when xmllint (where the machine has it) or, lacking it, our own reading finds the
// manifest well-formed UTF-8 XML.
bool WellFormedXml(const std::string& xml, const std::string& path) {
  std::ofstream(path, std::ios::binary) << xml;
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
  }
  return FirstInvalidUtf8(xml) == std::string::npos && xml.find("<?xml") == 0;
}

TEST_F(CodePageTest, TextsAndNamesRoundTripInTheirCodePage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.label);
    fs::remove_all(dir / "out");
    fs::remove_all(dir / "extracted");
    const PackResult result = PackProject(ProjectText(language), language.fileName);

    // The trailer and the effective profile hold the code page's bytes.
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].Name, language.fileBytes);
    EXPECT_EQ(result.profile.ProductName, language.productBytes);
    EXPECT_EQ(result.profile.CodePage, static_cast<std::int32_t>(language.codePage));

    // The stamped PROFILE is the text the ANSI setup program reads: the code page's bytes.
    const pe::ResourceTree tree = PackedResources();
    const pe::Resource& profile = Find(tree, pe::kRtRcData, ResourceId::Named("PROFILE"));
    const std::string profileText(profile.data.begin(), profile.data.end());
    EXPECT_NE(profileText.find("ProductName = " + Quoted(language.productBytes)),
              std::string::npos);
    EXPECT_EQ(ParseProfile(profileText, "PROFILE").CodePage,
              static_cast<std::int32_t>(language.codePage));

    // The version information is UTF-16 of the characters, named by the code page.
    const pe::VersionInfo version =
        pe::ParseVersionInfo(Find(tree, pe::kRtVersion, ResourceId::Number(1)).data);
    EXPECT_EQ(version.Get(u"ProductName"), language.productWide);
    EXPECT_EQ(version.Get(u"FileDescription"), language.productWide + u" Setup");
    ASSERT_EQ(version.translations.size(), 1u);
    EXPECT_EQ(version.translations[0].first, language.versionLanguage);
    EXPECT_EQ(version.translations[0].second, language.codePage);

    // The dialogs name the product in UTF-16 too.
    const pe::Dialog progress =
        pe::ParseDialog(Find(tree, pe::kRtDialog, ResourceId::Named("PROGRESS")).data);
    bool named = false;
    for (const pe::DialogControl& control : progress.controls)
      named = named || control.text.text.find(language.productWide) != std::u16string::npos;
    EXPECT_TRUE(named);

    // The manifest is well-formed UTF-8 that holds the product's name.
    const pe::Resource& manifest = Find(tree, pe::kRtManifest, ResourceId::Number(1));
    const std::string xml(manifest.data.begin(), manifest.data.end());
    EXPECT_TRUE(WellFormedXml(xml, dir / "manifest.xml")) << xml;
    EXPECT_NE(xml.find("<description>" + language.productName + " Setup</description>"),
              std::string::npos)
        << xml;

    // The volume lies on the host under its UTF-8 name; list, verify and extract read it.
    EXPECT_TRUE(fs::exists(dir / ("out/" + language.firstVolume)));
    std::ostringstream listing;
    ListSetup(PackedSetupPath(), listing);
    EXPECT_NE(listing.str().find(language.fileName), std::string::npos) << listing.str();
    EXPECT_EQ(listing.str().find("warning"), std::string::npos) << listing.str();
    const InstallProfileRecord carried = ProfileOfPackedSetup(std::nullopt, PackedSetupPath());
    EXPECT_EQ(VerifySetup(PackedSetupPath(), carried).fileCount, 1u);
    ExtractSetup(PackedSetupPath(), dir / "extracted", carried, false);
    EXPECT_EQ(ReadHostBytes(dir / ("extracted/" + language.fileName)), SampleData(3000, 2));

    // The uninstaller's list names the code page of its names.
    EXPECT_EQ(ListFor(result.profile, result.entries).codePage, language.codePage);
  }
}

TEST_F(CodePageTest, AProjectThatIsNotUtf8IsRefusedWithTheLineAndTheByte) {
  std::string text = ProjectText(kLanguages[0]);
  text.replace(text.find("Zählwerk B"), std::string("Zählwerk B").size(), "Z\xE4hlwerk B");
  const std::size_t line = std::count(text.begin(), text.begin() + text.find('\xE4'), '\n') + 1;
  EXPECT_EQ(Refusal(text, kLanguages[0].fileName), dir / "product.ini" + ": not UTF-8 at line " +
                                                       std::to_string(line) +
                                                       ", byte 0xE4: save the file as UTF-8");
}

TEST_F(CodePageTest, AProfileThatIsNotUtf8IsRefusedWithTheLineAndTheByte) {
  std::string text = ProfileAsText(ProfileFor(std::nullopt));
  text += "Company = \"M\xFCller\"\r\n";
  const std::string path =
      dir.Write("latin1.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
  const std::size_t line = std::count(text.begin(), text.end(), '\n');
  try {
    ProfileFor(path);
    ADD_FAILURE() << "read";
  } catch (const PackError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": not UTF-8 at line " + std::to_string(line) +
                                             ", byte 0xFC: save the file as UTF-8");
  }
}

// A UTF-8 profile with a byte-order mark reads like one without, its texts converted.
TEST_F(CodePageTest, AUtf8ProfileWithAByteOrderMarkIsConverted) {
  std::string text = "\xEF\xBB\xBF" + ProfileAsText(ProfileFor(std::nullopt)) +
                     "CodePage = 1251\r\nCompany = \"Счёт\"\r\n";
  const std::string path =
      dir.Write("bom.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(ProfileFor(path).Company, "\xD1\xF7\xB8\xF2");
}

TEST_F(CodePageTest, ACharacterTheCodePageLacksIsRefusedInAText) {
  std::string text = ProjectText(kLanguages[1], "Company = \"Zählwerk GmbH\"\n");
  const std::size_t line = std::count(text.begin(), text.begin() + text.find("Company"), '\n') + 1;
  EXPECT_EQ(Refusal(text, kLanguages[1].fileName),
            dir / "product.ini" + ":" + std::to_string(line) +
                ": Cyrillic (1251) cannot hold \"ä\" (U+00E4) in Company: write it in characters "
                "of that code page, or give the product the CodePage of its language");
}

TEST_F(CodePageTest, ACharacterTheCodePageLacksIsRefusedInAFileName) {
  Language mixed = kLanguages[1];
  mixed.fileName = "Übersicht.txt";
  EXPECT_EQ(Refusal(ProjectText(mixed), mixed.fileName),
            "cannot carry " + dir / "in/Übersicht.txt" +
                ": the product's code page Cyrillic (1251) cannot hold \"Ü\" (U+00DC) of its "
                "name: rename the file, or give the product the CodePage of its language");
}

// A plain-ASCII product of the Western code page is stamped as it always was: its profile
// text as the profile writes it, the version information's translation kept.
TEST_F(CodePageTest, APlainAsciiProductIsStampedAsBefore) {
  Language ascii = {"ASCII",     1252,        "Atlas",     "Atlas", u"Atlas",
                    "ATLAS.HLP", "ATLAS.HLP", "ATLAS.001", 0x409};
  const PackResult result = PackProject(ProjectText(ascii), ascii.fileName);
  const pe::ResourceTree tree = PackedResources();
  const pe::Resource& profile = Find(tree, pe::kRtRcData, ResourceId::Named("PROFILE"));
  EXPECT_EQ(std::string(profile.data.begin(), profile.data.end()), ProfileAsText(result.profile));
  const pe::ResourceTree built = pe::ReadResources(ReadHostBytes(dir / "in/SETUP.EXE"));
  const pe::VersionInfo before =
      pe::ParseVersionInfo(Find(built, pe::kRtVersion, ResourceId::Number(1)).data);
  const pe::VersionInfo after =
      pe::ParseVersionInfo(Find(tree, pe::kRtVersion, ResourceId::Number(1)).data);
  EXPECT_EQ(after.translations, before.translations);
  EXPECT_EQ(after.tableKey, before.tableKey);
}

TEST(ProductText, NamesOnTheHostAreUtf8AndOthersStay) {
  EXPECT_EQ(HostText("\x95\x5C.001", 932), "表.001");
  EXPECT_EQ(HostText("\xD1\xF7\xB8\xF2", 1251), "Счёт");
  EXPECT_EQ(HostText("\x80", 1252), "€");
  EXPECT_EQ(HostText("\x81", 1252), "\xC2\x81");  // undefined: its code point, as Windows does
  EXPECT_EQ(HostText("\x81", 932), "\x81");       // a lead byte alone: the byte as it is
  EXPECT_EQ(CarriedName("Übersicht.txt", 1252, "x"),
            "\xDC"
            "bersicht.txt");
  EXPECT_EQ(CarriedName("\xDC"
                        "bersicht.txt",
                        1252, "x"),
            "\xDC"
            "bersicht.txt");
  EXPECT_EQ(Utf16ToUtf8(u"表\U0001F600"), "表\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("表\xF0\x9F\x98\x80"), u"表\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("a\xFF"), u"a\uFFFD");
}

}  // namespace
