// The destination page's path tests and the shortcut's path conversion, on both backends: in
// the simulated Windows and, in the Windows build, under Wine on the real file system.
#include <string>

#include <gtest/gtest.h>

#include "pages/destination_page.h"
#include "pages/group_page.h"
#include "platform/files.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::MachineTest;

class DestinationPathTest : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(winapi::CreateDirectoryA(machine.Path("DIR").c_str(), nullptr));
    test_support::WriteWholeFile(machine.Path("FILE"), "not a directory");
  }
};

TEST_F(DestinationPathTest, DirExistsOnlyForDirectories) {
  EXPECT_TRUE(DirExists(machine.Path("DIR")));
  EXPECT_TRUE(DirExists(machine.Path("DIR") + "\\"));
  EXPECT_FALSE(DirExists(machine.Path("FILE")));
  EXPECT_FALSE(DirExists(machine.Path("MISSING")));
  EXPECT_FALSE(DirExists(""));
}

TEST_F(DestinationPathTest, WildcardsAreJudgedByTheDirectoryPart) {
  EXPECT_TRUE(DirExists(machine.Path("DIR") + "\\X?.TXT"));
  EXPECT_FALSE(DirExists(machine.Path("MISSING") + "\\*.TXT"));
  EXPECT_FALSE(DirExists("X*"));  // no directory part at all
}

TEST_F(DestinationPathTest, ShortTextsAreJudgedByTheDriveLetter) {
  EXPECT_TRUE(DirExists("C:"));
  EXPECT_TRUE(DirExists("C:\\"));
  EXPECT_TRUE(DirExists("C:X"));  // no directory X is looked for
  EXPECT_FALSE(DirExists("1:\\"));
}

TEST(DriveIsValid, CountsEveryDriveTypeButUnknown) {
  test_support::TestMachine machine;
  EXPECT_TRUE(DriveIsValid('C'));
  EXPECT_TRUE(DriveIsValid('c'));
  EXPECT_TRUE(DriveIsValid('Q'));  // DRIVE_NO_ROOT_DIR (1) counts as present
  EXPECT_FALSE(DriveIsValid('1'));
  EXPECT_FALSE(DriveIsValid('\\'));
}

TEST(HasWildcards, FindsStarsAndQuestionMarks) {
  test_support::TestMachine machine;
  EXPECT_TRUE(HasWildcards("C:\\*"));
  EXPECT_TRUE(HasWildcards("C:\\A?B"));
  EXPECT_FALSE(HasWildcards("C:\\Program Files\\Morvelane"));
}

TEST_F(DestinationPathTest, EnsureInstallDirCreatesOneLevelAndEntersIt) {
  const std::string created = machine.Path("NEW");
  ASSERT_TRUE(EnsureInstallDir(created));
  EXPECT_TRUE(DirExists(created));
  char current[winapi::MAX_PATH + 1] = {};
  winapi::GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(std::string(current), created);
  winapi::SetCurrentDirectoryA(machine.Root().c_str());  // leave it so that it can go
}

TEST_F(DestinationPathTest, EnsureInstallDirRefusesTwoLevelsAndFiles) {
  EXPECT_FALSE(EnsureInstallDir(machine.Path("NEW\\SUB")));
  EXPECT_FALSE(DirExists(machine.Path("NEW")));
  EXPECT_FALSE(EnsureInstallDir(machine.Path("FILE")));
  EXPECT_EQ(test_support::ReadWholeFile(machine.Path("FILE")), "not a directory");
  EXPECT_TRUE(EnsureInstallDir(machine.Path("DIR")));  // present: accepted as it is
}

TEST(LinkPathForSave, ConvertsAtMost254Units) {
  test_support::TestMachine machine;
  const std::string fits(254, 'A');
  EXPECT_EQ(LinkPathForSave(fits), std::u16string(254, u'A'));
  EXPECT_EQ(LinkPathForSave(fits + "A"), u"");
  EXPECT_EQ(LinkPathForSave("C:\\Programs\\Tools.LNK"), u"C:\\Programs\\Tools.LNK");
  EXPECT_EQ(LinkPathForSave(""), u"");
}

}  // namespace
