// The simulated Windows in a code page of its own: file names kept on the host in UTF-8 and
// handed to the program in the ANSI code page, searches and short names that walk by
// characters, and MultiByteToWideChar by the code page asked for.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/shell.h"
#include "platform/sim/machine.h"
#include "platform/sim/windows_path.h"
#include "tests/support/test_machine.h"

using namespace winapi;
using test_support::MachineTest;
using test_support::ReadWholeFile;
using test_support::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// "Übersicht.txt" in 1252 and in UTF-8.
const std::string kWesternName =
    "\xDC"
    "bersicht.txt";
const std::string kWesternUtf8 =
    "\xC3\x9C"
    "bersicht.txt";
// "Отчёт.txt" (report) in 1251 and in UTF-8.
const std::string kCyrillicName = "\xCE\xF2\xF7\xB8\xF2.txt";
const std::string kCyrillicUtf8 = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";
// "表.txt" in 932 and in UTF-8: the second byte of 表 is the backslash.
const std::string kKanji = "\x95\x5C";
const std::string kJapaneseName = kKanji + ".txt";
const std::string kJapaneseUtf8 = "\xE8\xA1\xA8.txt";

class SimCodePageTest : public MachineTest {
 protected:
  void UseCodePage(unsigned codePage) { machine.Machine().settings.ansiCodePage = codePage; }
  // The host folder of the test's folder on C:.
  fs::path HostRoot() { return machine.Machine().files.HostPath(machine.Root()); }
  void WriteHost(const std::string& utf8Name, const std::string& contents) {
    std::ofstream(HostRoot() / utf8Name, std::ios::binary) << contents;
  }
  // The names that FindFirstFileA and FindNextFileA give for the pattern, in order.
  std::vector<std::string> Found(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(machine.Path(pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
  }
};

TEST_F(SimCodePageTest, CreatedFilesAreNamedInUtf8OnTheHost) {
  const struct {
    unsigned codePage;
    const std::string* name;
    const std::string* utf8;
  } cases[] = {{1252, &kWesternName, &kWesternUtf8},
               {1251, &kCyrillicName, &kCyrillicUtf8},
               {932, &kJapaneseName, &kJapaneseUtf8}};
  for (const auto& c : cases) {
    UseCodePage(c.codePage);
    WriteWholeFile(machine.Path(*c.name), "text");
    EXPECT_TRUE(fs::is_regular_file(HostRoot() / *c.utf8)) << c.codePage;
    EXPECT_EQ(ReadWholeFile(machine.Path(*c.name)), "text") << c.codePage;
    EXPECT_EQ(Found(*c.name), std::vector<std::string>{*c.name}) << c.codePage;
    ASSERT_TRUE(DeleteFileA(machine.Path(*c.name).c_str())) << c.codePage;
    EXPECT_FALSE(fs::exists(HostRoot() / *c.utf8)) << c.codePage;
  }
}

TEST_F(SimCodePageTest, FoldersAreNamedInUtf8OnTheHostToo) {
  UseCodePage(1251);
  const std::string folder = "\xCF\xE0\xEF\xEA\xE0";  // "Папка"
  ASSERT_TRUE(CreateDirectoryA(machine.Path(folder).c_str(), nullptr));
  WriteWholeFile(machine.Path(folder + "\\" + kCyrillicName), "x");
  EXPECT_TRUE(
      fs::is_regular_file(HostRoot() / "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0" / kCyrillicUtf8));
}

TEST_F(SimCodePageTest, HostFilesAreSeenInTheMachinesCodePage) {
  WriteHost(kWesternUtf8, "west");
  WriteHost(kCyrillicUtf8, "east");
  UseCodePage(1252);
  EXPECT_EQ(ReadWholeFile(machine.Path(kWesternName)), "west");
  // A name that the code page cannot hold is no name the program could give: not listed.
  EXPECT_EQ(Found("*.txt"), std::vector<std::string>{kWesternName});
  UseCodePage(1251);
  EXPECT_EQ(ReadWholeFile(machine.Path(kCyrillicName)), "east");
  EXPECT_EQ(Found("*.txt"), std::vector<std::string>{kCyrillicName});
}

TEST_F(SimCodePageTest, AHostNameThatIsNoUtf8IsNotListed) {
  WriteHost("plain.txt", "a");
  WriteHost(
      "\xDC"
      "ber.txt",
      "b");  // Latin-1 on the host, not UTF-8
  EXPECT_EQ(Found("*.txt"), std::vector<std::string>{"plain.txt"});
}

TEST_F(SimCodePageTest, TheAsciiLettersOfACyrillicNameMatchInEitherCase) {
  UseCodePage(1251);
  WriteHost(kCyrillicUtf8, "east");
  EXPECT_EQ(ReadWholeFile(machine.Path("\xCE\xF2\xF7\xB8\xF2.TXT")), "east");
}

TEST_F(SimCodePageTest, AQuestionMarkTakesAWholeDoubleByteCharacter) {
  UseCodePage(932);
  WriteWholeFile(machine.Path(kJapaneseName), "x");
  WriteWholeFile(machine.Path("ab.txt"), "y");
  EXPECT_EQ(Found("?.txt"), std::vector<std::string>{kJapaneseName});
  EXPECT_EQ(Found("??.txt"), std::vector<std::string>{"ab.txt"});
  EXPECT_EQ(Found("*" + kKanji + "*"), std::vector<std::string>{kJapaneseName});
  // The second byte of 表 is no backslash and no letter of its own: "\*" finds nothing more.
  EXPECT_EQ(Found("?\\*.txt"), std::vector<std::string>{});
}

TEST_F(SimCodePageTest, ShortAliasesKeepDoubleByteCharactersWhole) {
  UseCodePage(932);
  // Six bytes of the name: three characters of two bytes.
  EXPECT_EQ(sim::ShortAlias(kKanji + kKanji + kKanji + kKanji + " long.txt"),
            kKanji + kKanji + kKanji + "~1.TXT");
  // One letter and two characters make five bytes; a third would make seven.
  EXPECT_EQ(sim::ShortAlias("a" + kKanji + kKanji + kKanji + " long.txt"),
            "A" + kKanji + kKanji + "~1.TXT");
  // An 8.3 name of double-byte characters is its own short name.
  EXPECT_EQ(sim::ShortAlias(kKanji + kKanji + ".txt"), "");
  UseCodePage(1252);  // the same bytes as Western letters: "\" cannot stand in a short name
  EXPECT_EQ(sim::ShortAlias(kKanji + kKanji + ".txt"), "\x95_\x95_~1.TXT");
}

TEST_F(SimCodePageTest, MultiByteToWideCharConvertsByTheCodePageAskedFor) {
  UseCodePage(1251);
  WCHAR wide[8] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0\xB8", 2, wide, 8), 2);
  EXPECT_EQ(wide[0], u'\u0410');  // А
  EXPECT_EQ(wide[1], u'\u0451');  // ё
  ASSERT_EQ(MultiByteToWideChar(1252, 0, "\xC0", 1, wide, 8), 1);
  EXPECT_EQ(wide[0], u'\u00C0');
  // 表 is one unit of two bytes; with the NUL, two units.
  EXPECT_EQ(MultiByteToWideChar(932, 0, kKanji.c_str(), -1, nullptr, 0), 2);
  ASSERT_EQ(MultiByteToWideChar(932, 0, kKanji.c_str(), -1, wide, 8), 2);
  EXPECT_EQ(wide[0], u'\u8868');
  EXPECT_EQ(wide[1], u'\0');
  EXPECT_EQ(MultiByteToWideChar(932, 0, kKanji.c_str(), -1, wide, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(SimCodePageTest, MultiByteToWideCharRefusesWhatItCannotConvert) {
  WCHAR wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 8), 0);  // a code page it does not know
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(1251, 0, "\x98", 1, wide, 8), 0);  // undefined in 1251
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // 1252 keeps Windows' own mapping of the bytes it leaves undefined.
  ASSERT_EQ(MultiByteToWideChar(1252, 0, "\x81", 1, wide, 8), 1);
  EXPECT_EQ(wide[0], u'\u0081');
}

TEST_F(SimCodePageTest, WideCharToMultiByteSaysWhenItUsedTheDefaultCharacter) {
  UseCodePage(1251);
  char text[16] = {};
  BOOL usedDefault = FALSE;
  // "Дё" is held by 1251.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, u"\u0414\u0451", 2, text, 16, nullptr,
                                &usedDefault),
            2);
  EXPECT_EQ(std::string(text, 2), "\xC4\xB8");
  EXPECT_EQ(usedDefault, FALSE);
  // "Üb": no best-fit "U", the default character instead.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, u"\u00DCb", -1, text, 16, nullptr,
                                &usedDefault),
            3);
  EXPECT_EQ(std::string(text), "?b");
  EXPECT_EQ(usedDefault, TRUE);
  // A character beyond the first plane is one default character; one given is used.
  ASSERT_EQ(WideCharToMultiByte(1251, 0, u"\U0001F600", 2, text, 16, "_", &usedDefault), 1);
  EXPECT_EQ(text[0], '_');
  EXPECT_EQ(usedDefault, TRUE);
  // 1252 by its own table; "表" in 932 takes two bytes.
  ASSERT_EQ(WideCharToMultiByte(1252, 0, u"\u20AC\u00DC", 2, text, 16, nullptr, &usedDefault), 2);
  EXPECT_EQ(std::string(text, 2), "\x80\xDC");
  EXPECT_EQ(usedDefault, FALSE);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0414", 1, text, 16, nullptr, &usedDefault), 1);
  EXPECT_EQ(usedDefault, TRUE);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u8868", 1, nullptr, 0, nullptr, nullptr), 2);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u8868", 1, text, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// The group page hands the link's path to IPersistFile::Save in UTF-16: it comes back in the
// machine's code page, and the link file is named in UTF-8 on the host.
TEST_F(SimCodePageTest, ALinkSavedByAWidePathKeepsItsCyrillicName) {
  UseCodePage(1251);
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<LPVOID*>(&link)),
            S_OK);
  link->SetPath("C:\\Program Files\\A.EXE");
  IPersistFile* file = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  const std::string path = machine.Path("\xD1\xF7\xB8\xF2.LNK");  // "Счёт.LNK"
  WCHAR wide[MAX_PATH] = {};
  ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH), 0);
  EXPECT_EQ(file->Save(wide, FALSE), S_OK);
  file->Release();
  link->Release();
  ASSERT_EQ(machine.Machine().shell.links.size(), 1u);
  EXPECT_EQ(machine.Machine().shell.links[0].savedTo, std::vector<std::string>{path});
  EXPECT_TRUE(fs::is_regular_file(HostRoot() / "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82.LNK"));
}

}  // namespace
