// The code pages' facts that are plain tables: the GDI character set of each code page's
// fonts.
#include <gtest/gtest.h>

#include "base/code_page.h"

namespace {

struct CharacterSetCase {
  CodePage codePage;
  unsigned characterSet;
};

class FontCharacterSetCases : public ::testing::TestWithParam<CharacterSetCase> {};

TEST_P(FontCharacterSetCases, IsTheSetOfTheCodePagesScript) {
  EXPECT_EQ(FontCharacterSet(GetParam().codePage), GetParam().characterSet) << GetParam().codePage;
}

INSTANTIATE_TEST_SUITE_P(ProductCodePages, FontCharacterSetCases,
                         ::testing::Values(CharacterSetCase{1250, 238}, CharacterSetCase{1251, 204},
                                           CharacterSetCase{1252, 0}, CharacterSetCase{1253, 161},
                                           CharacterSetCase{1254, 162}, CharacterSetCase{1257, 186},
                                           CharacterSetCase{1258, 163}, CharacterSetCase{874, 222},
                                           CharacterSetCase{932, 128}, CharacterSetCase{936, 134},
                                           CharacterSetCase{949, 129}, CharacterSetCase{950, 136}));

// The two written right to left have sets too; any other number takes the system's own.
INSTANTIATE_TEST_SUITE_P(Others, FontCharacterSetCases,
                         ::testing::Values(CharacterSetCase{1255, 177}, CharacterSetCase{1256, 178},
                                           CharacterSetCase{437, 1}, CharacterSetCase{0, 1},
                                           CharacterSetCase{65001, 1}));

TEST(FontCharacterSet, EveryProductCodePageHasASetOfItsOwn) {
  for (CodePage codePage :
       {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1257u, 1258u}) {
    ASSERT_TRUE(IsProductCodePage(codePage)) << codePage;
    EXPECT_NE(FontCharacterSet(codePage), 1u) << codePage;
  }
}

}  // namespace
