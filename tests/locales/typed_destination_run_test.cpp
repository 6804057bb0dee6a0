// The sample installed in the simulated Windows of a German, a Russian and a Japanese machine
// (its ANSI code page 1252, 1251, 932), the user typing the destination and the group in that
// script: the scenario is UTF-8 and reaches the ANSI dialogs as the code page's bytes. The
// files lie under their names on the host disk, the uninstall key and the shortcut name the
// folder in the code page. A character that the machine's code page cannot hold (Cyrillic on a
// Western machine, "Ü" on a Russian one) is refused by name, and nothing is made of it.
#include <filesystem>
#include <ostream>
#include <string>

#include "base/text_conversion.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/locales/host_names.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;
using locale_test::HostNameOf;

struct LocaleCase {
  const char* name;
  CodePage codePage;
  const char* scenario;  // in tests/locales
  const char* folder;    // typed in C:\Program Files, as the upper-case edit control leaves it
  const char* group;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class TypedInScriptTest : public SetupRunTest, public ::testing::WithParamInterface<LocaleCase> {
 protected:
  std::string Ansi(const std::string& utf8) const {
    return Utf8ToCodePage(utf8, machine.settings.ansiCodePage);
  }
  fs::path HostFolder(const LocaleCase& c) const {
    return hostRoot / "c" / "Program Files" / HostNameOf(c.folder, c.codePage);
  }
};

TEST_P(TypedInScriptTest, InstallsIntoTheFolderOfThatName) {
  const LocaleCase& c = GetParam();
  machine.settings.ansiCodePage = c.codePage;
  Run((fs::path(SETUP_LOCALES_DIR) / c.scenario).string());
  ASSERT_EQ(exitCode, 0) << errors << transcript;

  const std::string dir = "C:\\PROGRAM FILES\\" + Ansi(c.folder);
  EXPECT_EQ(SetupState.InstallDir, dir);
  ExpectProductInstalled(dir);
  for (const char* name : {"Morvelane.Exe", "MORVLIB1.DLL", "Uninstal.exe"}) {
    EXPECT_EQ(ReadHostFile(HostFolder(c) / name), ReadHostFile(SampleProductDir() / name))
        << HostFolder(c) / name;
  }
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");

  const std::string link = std::string(kProgramsFolder) + "\\" + Ansi(c.group) + ".LNK";
  ASSERT_EQ(machine.shell.links.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].path, dir + "\\Morvelane.Exe");
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].savedTo[0], link);
  const fs::path hostLink = hostRoot / "c" / "WINDOWS" / "Start Menu" / "Programs" /
                            HostNameOf(std::string(c.group) + ".LNK", c.codePage);
  EXPECT_NE(ReadHostFile(hostLink).find("Target=" + dir + "\\Morvelane.Exe"), std::string::npos)
      << hostLink;
  EXPECT_NE(transcript.find("box \"Morvelane\" \"Morvelane has been successfully installed."),
            std::string::npos)
      << transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TypedInScriptTest,
    ::testing::Values(LocaleCase{"German", 1252, "typed-de.scn", "ZÄHLWERK", "Büro"},
                      LocaleCase{"Russian", 1251, "typed-ru.scn", "СЧЁТЧИК", "Учёт"},
                      // The upper-case edit control leaves the double-byte characters as they are.
                      LocaleCase{"Japanese", 932, "typed-ja.scn", "ソフト表", "表計算"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

TEST_F(SetupRunTest, CyrillicTypedOnAWesternMachineIsRefusedByItsFirstLetter) {
  machine.settings.ansiCodePage = kWesternCodePage;
  Run((fs::path(SETUP_LOCALES_DIR) / "typed-ru-on-western.scn").string());
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_NE(transcript.find("box \"Morvelane\" \"The character U+041F cannot be used in a folder "
                            "name on this Windows, whose code page 1252 cannot hold it. Choose "
                            "another name.\""),
            std::string::npos)
      << transcript;
  EXPECT_EQ(transcript.find("holds the character ?"), std::string::npos) << transcript;
  const std::string dir = Utf8ToCodePage("C:\\BÜCHER", kWesternCodePage);
  EXPECT_EQ(SetupState.InstallDir, dir);
  ExpectProductInstalled(dir);
  EXPECT_TRUE(fs::is_directory(hostRoot / "c" / HostNameOf("BÜCHER", kWesternCodePage)));
  EXPECT_FALSE(fs::exists(hostRoot / "c" / "?????????"));
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");
}

// On code page 1251 Windows hands an ANSI read of "Übersicht" over as "Ubersicht"; the pages
// read the UTF-16 too and refuse the letter rather than make a folder of another name.
TEST_F(SetupRunTest, LatinLetterTypedOnARussianMachineIsRefusedOnBothPages) {
  machine.settings.ansiCodePage = 1251;
  // The folder above is there, so the one level of a best-fit name could be made in it.
  const fs::path programme = hostRoot / "c" / "Programme";
  fs::create_directories(programme);
  Run((fs::path(SETUP_LOCALES_DIR) / "typed-latin-on-russian.scn").string());
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  const std::string refusal =
      "box \"Morvelane\" \"The character U+00DC cannot be used in a folder name on this Windows, "
      "whose code page 1251 cannot hold it. Choose another name.\"";
  const std::size_t first = transcript.find(refusal);
  ASSERT_NE(first, std::string::npos) << transcript;
  EXPECT_NE(transcript.find(refusal, first + refusal.size()), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("holds the character ?"), std::string::npos) << transcript;
  EXPECT_TRUE(fs::is_empty(programme));

  const std::string dir = "C:\\PROGRAM FILES\\" + Utf8ToCodePage("ОБЗОР", 1251);
  EXPECT_EQ(SetupState.InstallDir, dir);
  ExpectProductInstalled(dir);
  EXPECT_TRUE(fs::is_directory(hostRoot / "c" / "Program Files" / HostNameOf("ОБЗОР", 1251)));
  ASSERT_EQ(machine.shell.links.size(), 1u);
  ASSERT_EQ(machine.shell.links[0].savedTo.size(), 1u);
  EXPECT_EQ(machine.shell.links[0].savedTo[0],
            std::string(kProgramsFolder) + "\\" + Utf8ToCodePage("Учёт", 1251) + ".LNK");
}

}  // namespace
}  // namespace setup_run
