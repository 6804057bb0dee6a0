// The three products in their languages, each installed in the simulated Windows of its
// users (the machine's ANSI code page the product's): Zählwerk Büro (German, 1252),
// Бухгалтер Плюс (Russian, 1251) and 表計算ソフト (Japanese, 932), each packed from its UTF-8
// project file. The user types the destination in the product's script; the files lie under
// their names, the registry values, the shortcut, the boxes, the pages and the backdrop say
// the product's own words in its code page (which the transcript gives in UTF-8). Its
// uninstaller then asks and reports in those words too, and removes it.
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_conversion.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/locales/host_names.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;
using locale_test::HostNameOf;

constexpr const char* kUninstallKeys =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\";
constexpr const char* kVersionKey =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\CurrentVersion";

// One product as its project file (tests/products/NAME/NAME.ini.in) and scenario give it; the
// texts in UTF-8.
struct Product {
  const char* name;  // its folder in tests/products
  CodePage codePage;
  const char* programFilesDir;  // as that language's Windows names it
  const char* productName;
  const char* bannerTitle;
  const char* mainExe;
  const char* helpFile;
  std::vector<std::string> carried;  // into the install folder
  const char* typedDir;              // as the scenario types it and the edit control keeps it
  const char* group;
  // The transcript's lines (or their starts) of the pages and boxes, in the product's words;
  // the destination page's proposal in programFilesDir.
  std::vector<std::string> shown;
  const char* uninstallQuestion;  // the uninstaller's question, and its last box
  const char* removed;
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
  // Runs the installed uninstaller, which answers Yes to its question and OK to its last box.
  void Uninstall(const std::string& path) {
    const Product& p = GetParam();
    std::ostringstream lines;
    std::ostringstream reports;
    simrun::UninstallerRun run;
    run.user = scenario::ParseScenario(
        "box \"" + std::string(p.uninstallQuestion) + "\" yes\nbox \"" + p.removed + "\" ok\n",
        "uninstall");
    run.path = path;
    run.transcript = &lines;
    run.errors = &reports;
    exitCode = simrun::RunUninstallerProgram(machine, std::move(run));
    transcript = lines.str();
    errors = reports.str();
  }
  // Each line of `shown` in the transcript, in that order.
  void ExpectShown(const std::vector<std::string>& shown) const {
    const std::string lines = "\n" + transcript;
    std::size_t at = 0;
    for (const std::string& line : shown) {
      const std::size_t found = lines.find("\n" + line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << transcript;
      if (found != std::string::npos) at = found + 1;
    }
  }
  void ExpectHolds(const fs::path& host, const std::string& name) const {
    EXPECT_TRUE(fs::is_regular_file(host)) << host;
    EXPECT_EQ(ReadHostFile(host), ReadHostFile(ProductDir() / "product" / name)) << host;
  }
};

TEST_P(LanguageProductTest, InstallsInItsOwnLanguage) {
  const Product& p = GetParam();
  machine.settings.ansiCodePage = p.codePage;
  machine.registry.SetString(kVersionKey, "ProgramFilesDir", p.programFilesDir);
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

  // Each page and box speaks of the product in its own words, in the order of the run.
  ExpectShown(p.shown);
  EXPECT_EQ(transcript.find("Morvelane"), std::string::npos) << transcript;
  bool bannerDrawn = false;
  for (const sim::DrawCall& call : machine.drawing.Log())
    bannerDrawn = bannerDrawn || call.text == Ansi(p.bannerTitle);
  EXPECT_TRUE(bannerDrawn);

  // Its uninstaller asks and reports in the product's words, and removes it.
  Uninstall(dir + "\\UnInstal.Exe");
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  const std::string name = p.productName;
  ExpectShown({"box \"" + name + "\" \"" + p.uninstallQuestion + "\" buttons &Yes &No",
               "box \"" + name + "\" \"" + p.removed + "\" buttons OK"});
  EXPECT_FALSE(fs::exists(HostFile({p.typedDir, p.mainExe})));
  EXPECT_FALSE(fs::exists(HostFile({"WINDOWS", "HELP", p.helpFile})));
  EXPECT_FALSE(fs::exists(link)) << link;
  EXPECT_EQ(RegistryString(key, "DisplayName"), "<absent>");
}

const Product kZaehlwerk{
    "zaehlwerk",
    1252,
    "C:\\Programme",
    "Zählwerk Büro",
    "Zählwerk Büro – Installation",
    "ZWBUERO.EXE",
    "ZWBUERO.HLP",
    {"Übersicht.txt"},
    "BÜROSOFTWARE",
    "Zählwerk",
    {"page \"Zielverzeichnis\" 104=\"C:\\PROGRAMME\\ZÄHLWERK BÜRO\" 65535=\"Bitte geben Sie "
     "Laufwerk und Ordner an, in die Zählwerk Büro installiert werden soll. Drücken Sie die "
     "Eingabetaste, um den Vorschlag zu übernehmen.\"",
     "box \"Zählwerk Büro\" \"Der Ordnername C:\\BÜRO* enthält das Zeichen *, das kein Datei- "
     "oder Ordnername unter Windows enthalten darf. Bitte geben Sie einen anderen Ordner ein.\" "
     "buttons OK",
     "box \"Zählwerk Büro beenden\" \"Die Installation von Zählwerk Büro abbrechen?\"",
     "page \"Bitte warten...\" 65535=\"Die Dateien von Zählwerk Büro werden installiert.\"",
     "page \"Bitte warten...\" 65535=\"Die Dateien von Zählwerk Büro werden entpackt:\"",
     "page \"Programmgruppe\" 102=\"Zählwerk\" 101=\"Bitte geben Sie die Programmgruppe an, die "
     "Zählwerk Büro verwenden soll. Drücken Sie die Eingabetaste, um den Vorschlag zu "
     "übernehmen.\"",
     "box \"Zählwerk Büro\" \"Zählwerk Büro ist jetzt installiert.\\r\\n\\r\\nJetzt starten: "
     "Zählwerk Büro?\""},
    "Zählwerk Büro und alle zugehörigen Bestandteile entfernen?",
    "Zählwerk Büro wurde entfernt."};

const Product kBuhgalter{
    "buhgalter",
    1251,
    "C:\\Program Files",
    "Бухгалтер Плюс",
    "Установка: Бухгалтер Плюс",
    "BUHPLUS.EXE",
    "BUHPLUS.HLP",
    {"Отчёты.dat", "Справка.txt"},
    "БУХГАЛТЕРИЯ",
    "Бухгалтер",
    {"page \"Папка установки\" 104=\"C:\\PROGRAM FILES\\БУХГАЛТЕР ПЛЮС\" 65535=\"Укажите диск и "
     "папку, в которую будет установлена программа Бухгалтер Плюс. Чтобы принять "
     "предложенную папку, нажмите ENTER.\"",
     "box \"Выход: Бухгалтер Плюс\" \"Прервать установку программы Бухгалтер Плюс?\"",
     "page \"Подождите...\" 65535=\"Копирование файлов программы Бухгалтер Плюс.\"",
     "page \"Подождите...\" 65535=\"Распаковка файлов программы Бухгалтер Плюс:\"",
     "page \"Группа программ\" 102=\"Бухгалтер\" 101=\"Укажите имя группы программ для "
     "Бухгалтер Плюс. Чтобы принять предложенное имя, нажмите ENTER.\"",
     "box \"Бухгалтер Плюс\" \"Бухгалтер Плюс установлен.\\r\\n\\r\\nЗапустить программу "
     "Бухгалтер Плюс?\""},
    "Удалить программу Бухгалтер Плюс и все её компоненты?",
    "Программа Бухгалтер Плюс удалена."};

const Product kHyokeisan{
    "hyokeisan",
    932,
    "C:\\Program Files",
    "表計算ソフト",
    "表計算ソフト セットアップ",
    "HYOKEI.EXE",
    "HYOKEI.HLP",
    {"ソフト表.txt", "説明書.txt"},
    "ソフト表",
    "表計算",
    {"page \"インストール先\" 104=\"C:\\PROGRAM FILES\\表計算ソフト\" 65535=\"表計算ソフト を"
     "インストールするドライブとフォルダーを入力してください。 表示されたフォルダーでよければ "
     "ENTER キーを押してください。\"",
     "box \"表計算ソフト\" \"フォルダー名 C:\\表* には、Windows "
     "のファイル名やフォルダー名に使えない"
     "文字 * が含まれています。 別のフォルダーを入力してください。\" buttons OK",
     "page \"お待ちください...\" 65535=\"表計算ソフト をインストール中...\"",
     "page \"お待ちください...\" 65535=\"表計算ソフト のファイルを展開中:\"",
     "page \"プログラム グループ\" 102=\"表計算\" 101=\"表計算ソフト で使うプログラム グループの"
     "名前を入力してください。 ENTER キーでそのまま使えます。\"",
     "box \"表計算ソフト\" \"表計算ソフトのインストールが完了しました。\\r\\n\\r\\n起動しますか: "
     "表計算ソフト?\""},
    "表計算ソフト とそのすべてのコンポーネントを削除しますか?",
    "表計算ソフト を削除しました。"};

INSTANTIATE_TEST_SUITE_P(Languages, LanguageProductTest,
                         ::testing::Values(kZaehlwerk, kBuhgalter, kHyokeisan),
                         [](const ::testing::TestParamInfo<Product>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace setup_run
