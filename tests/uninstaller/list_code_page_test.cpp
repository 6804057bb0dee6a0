// The uninstaller's check of its list's code page against the system's.
#include "uninstaller/list_code_page.h"

#include <gtest/gtest.h>

namespace {

// Builds a list whose names are all ASCII; each test spoils or sets a field of a fresh copy and
// asks ListIsPlainAscii or ForeignListProblem about it. The latter answers with an empty text when
// the list may be used.
uninstall::UninstallList AsciiList() {
  uninstall::UninstallList list;
  list.ProductName = "Atlas";
  list.MainExeName = "ATLAS.EXE";
  list.helpFolderName = "Help";
  list.files = {{"ATLAS.HLP", 0, 10}, {"UnInstal.Exe", 10, 10}};
  return list;
}

TEST(ListIsPlainAscii, EveryNameOfTheListCounts) {
  EXPECT_TRUE(ListIsPlainAscii(AsciiList()));
  // One name is changed in each copy, so a false answer can only come from that field.
  uninstall::UninstallList product = AsciiList();
  product.ProductName = "\xC0\xF2\xEB\xE0\xF1";  // "Атлас" in 1251
  EXPECT_FALSE(ListIsPlainAscii(product));
  uninstall::UninstallList main = AsciiList();
  main.MainExeName = "\xC0.EXE";
  EXPECT_FALSE(ListIsPlainAscii(main));
  uninstall::UninstallList help = AsciiList();
  help.helpFolderName = "Hilfe\xFC";
  EXPECT_FALSE(ListIsPlainAscii(help));
  uninstall::UninstallList file = AsciiList();
  // The literal is split because a hex escape takes in all hex digits that follow: the b and e
  // would become part of the number.
  file.files[0].Name =
      "\xDC"
      "bersicht.txt";
  EXPECT_FALSE(ListIsPlainAscii(file));
}

TEST(ForeignListProblem, RefusesANonAsciiListOfAnotherCodePage) {
  uninstall::UninstallList cyrillic = AsciiList();
  cyrillic.ProductName = "\xC0\xF2\xEB\xE0\xF1";
  cyrillic.codePage = 1251;
  const std::string problem = ForeignListProblem(cyrillic, 1252);
  EXPECT_EQ(problem.find("This product is written in code page 1251 (Cyrillic), but this Windows "
                         "uses code page 1252 (Western European)"),
            0u)
      << problem;
  EXPECT_EQ(ForeignListProblem(cyrillic, 1251), "");
  uninstall::UninstallList ascii = AsciiList();
  ascii.codePage = 1251;
  EXPECT_EQ(ForeignListProblem(ascii, 1252), "");  // ASCII reads alike everywhere
  // A list that names no code page is of the Western one.
  uninstall::UninstallList german = AsciiList();
  german.ProductName = "Z\xE4hlwerk";
  EXPECT_EQ(ForeignListProblem(german, 1252), "");
  EXPECT_NE(ForeignListProblem(german, 1251), "");
}

}  // namespace
