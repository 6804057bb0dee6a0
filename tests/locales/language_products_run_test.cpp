// The three products in their languages, each installed in the simulated Windows of its
// users (the machine's ANSI code page the product's): Zählwerk Büro (German, 1252),
// Бухгалтер Плюс (Russian, 1251) and 表計算ソフト (Japanese, 932), each packed from its UTF-8
// project file. The user types the destination in the product's script; the files lie under
// their names, the registry values, the shortcut, the boxes, the pages and the backdrop say
// the product's own words in its code page.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/text_conversion.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/locales/host_names.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;
using locale_test::HostNameOf;

constexpr const char* kUninstallKeys =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\";

// One product as its project file (tests/products/NAME/NAME.ini.in) and scenario give it; the
// texts in UTF-8.
struct Product {
  const char* name;  // its folder in tests/products
  CodePage codePage;
  const char* productName;
  const char* bannerTitle;
  const char* mainExe;
  const char* helpFile;
  std::vector<std::string> carried;  // into the install folder
  const char* defaultDir;            // as the destination page proposes it
  const char* typedDir;              // as the scenario types it and the edit control keeps it
  const char* group;
  const char* finished;  // the start of the last box's text
};

void PrintTo(const Product& product, std::ostream* out) { *out << product.name; }

class LanguageProductTest : public SetupRunTest, public ::testing::WithParamInterface<Product> {
 protected:
  std::string Ansi(const std::string& utf8) const {
    return Utf8ToCodePage(utf8, ProductCodePage());
  }
  CodePage ProductCodePage() const { return GetParam().codePage; }
  fs::path ProductDir() const { return fs::path(SETUP_PRODUCTS_DIR) / GetParam().name; }
  // The host path of a file below C: that Windows names by the UTF-8 folders and name given.
  fs::path HostFile(const std::vector<std::string>& names) const {
    fs::path path = hostRoot / "c";
    for (const std::string& name : names) path /= HostNameOf(name, ProductCodePage());
    return path;
  }
  void ExpectHolds(const fs::path& host, const std::string& name) const {
    EXPECT_TRUE(fs::is_regular_file(host)) << host;
    EXPECT_EQ(ReadHostFile(host), ReadHostFile(ProductDir() / "product" / name)) << host;
  }
};

TEST_P(LanguageProductTest, InstallsInItsOwnLanguage) {
  const Product& p = GetParam();
  machine.settings.ansiCodePage = p.codePage;
  PutOnMedium(ProductDir() / "packed");
  Run((fs::path(SETUP_PRODUCTS_SOURCE_DIR) / p.name / (std::string(p.name) + ".scn")).string());
  ASSERT_EQ(exitCode, 0) << errors << transcript;

  const std::string dir = Ansi(std::string("C:\\") + p.typedDir);
  EXPECT_EQ(SetupState.InstallDir, dir);
  ExpectHolds(HostFile({p.typedDir, p.mainExe}), p.mainExe);
  for (const std::string& name : p.carried) ExpectHolds(HostFile({p.typedDir, name}), name);
  ExpectHolds(HostFile({"WINDOWS", "HELP", p.helpFile}), p.helpFile);

  const std::string key = kUninstallKeys + Ansi(p.productName);
  EXPECT_EQ(RegistryString(key, "DisplayName"), Ansi(p.productName));
  EXPECT_EQ(RegistryString(key, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");
  const fs::path link =
      HostFile({"WINDOWS", "Start Menu", "Programs", std::string(p.group) + ".LNK"});
  EXPECT_NE(ReadHostFile(link).find("Target=" + dir + "\\" + p.mainExe), std::string::npos) << link;

  // Each page and box speaks of the product in its own words.
  const std::string name = Ansi(p.productName);
  for (const std::string& line :
       {"page \"Destination Directory\" 104=\"" + Ansi(p.defaultDir) +
            "\" 65535=\"Please enter the drive and directory folder where you would like " + name +
            " to be located. To accept the default drive and directory simply press ENTER.\"",
        "page \"Please Stand By...\" 65535=\"Installing the " + name + " files.\"",
        "page \"Please Stand By...\" 65535=\"Uncompressing the " + name + " files:\"",
        "page \"Program Group\" 102=\"" + Ansi(p.group) +
            "\" 101=\"Please enter the name of the program group that you would like " + name +
            " to use. To accept the default, simply press ENTER.\"",
        "box \"" + name + "\" \"" + Ansi(p.finished)}) {
    EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
  }
  EXPECT_EQ(transcript.find("Morvelane"), std::string::npos) << transcript;
  bool bannerDrawn = false;
  for (const sim::DrawCall& call : machine.drawing.Log())
    bannerDrawn = bannerDrawn || call.text == Ansi(p.bannerTitle);
  EXPECT_TRUE(bannerDrawn);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageProductTest,
                         ::testing::Values(Product{"zaehlwerk",
                                                   1252,
                                                   "Zählwerk Büro",
                                                   "Zählwerk Büro – Installation",
                                                   "ZWBUERO.EXE",
                                                   "ZWBUERO.HLP",
                                                   {"Übersicht.txt"},
                                                   "C:\\PROGRAMME\\ZÄHLWERK BÜRO",
                                                   "BÜROSOFTWARE",
                                                   "Zählwerk",
                                                   "Zählwerk Büro ist jetzt installiert."},
                                           Product{"buhgalter",
                                                   1251,
                                                   "Бухгалтер Плюс",
                                                   "Установка: Бухгалтер Плюс",
                                                   "BUHPLUS.EXE",
                                                   "BUHPLUS.HLP",
                                                   {"Отчёты.dat", "Справка.txt"},
                                                   "C:\\PROGRAM FILES\\БУХГАЛТЕР ПЛЮС",
                                                   "БУХГАЛТЕРИЯ",
                                                   "Бухгалтер",
                                                   "Бухгалтер Плюс установлен."},
                                           Product{"hyokeisan",
                                                   932,
                                                   "表計算ソフト",
                                                   "表計算ソフト セットアップ",
                                                   "HYOKEI.EXE",
                                                   "HYOKEI.HLP",
                                                   {"ソフト表.txt", "説明書.txt"},
                                                   "C:\\PROGRAM FILES\\表計算ソフト",
                                                   "ソフト表",
                                                   "表計算",
                                                   "表計算ソフトのインストールが完了しました。"}),
                         [](const ::testing::TestParamInfo<Product>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace setup_run
