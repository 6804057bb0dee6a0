// FileIsPresent on either backend: present files, directories, missing entries and patterns.
#include <gtest/gtest.h>

#include "core/file_probes.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;

class FileIsPresentTest : public test_support::MachineTest {
 protected:
  // DIR.TXT is a directory named like a file, so the tests can tell an answer based on the entry's
  // kind from one based on its name.
  void SetUp() override {
    test_support::WriteWholeFile(machine.Path("README.TXT"), "text");
    test_support::WriteWholeFile(machine.Path("EMPTY.DAT"), "");
    ASSERT_TRUE(CreateDirectoryA(machine.Path("SUB").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(machine.Path("DIR.TXT").c_str(), nullptr));
  }
};

TEST_F(FileIsPresentTest, AnswersForFilesDirectoriesAndMissingEntries) {
  // Patterns follow the same rule as names: READ*.TXT meets a file and is present, while DIR.T?T
  // meets only a directory and is not.
  const struct {
    const char* relative;
    bool present;
  } table[] = {
      {"README.TXT", true},       {"readme.txt", true},  // names match without regard to case
      {"EMPTY.DAT", true},        {"SUB", false},
      {"DIR.TXT", false},         {"MISSING.TXT", false},
      {"SUB\\README.TXT", false}, {"NO\\README.TXT", false},
      {"READ*.TXT", true},        {"*.DAT", true},
      {"DIR.T?T", false},         {"*.NONE", false},
  };
  for (const auto& row : table)
    EXPECT_EQ(FileIsPresent(machine.Path(row.relative)), row.present) << row.relative;
}

TEST_F(FileIsPresentTest, ReadOnlyAndHiddenFilesArePresent) {
  const std::string path = machine.Path("README.TXT");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(FileIsPresent(path));
  // DeleteFileA refuses a read-only file, so the attribute is taken off again before the test
  // ends.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FileIsPresentTest, FindFirstEntryGivesTheEntry) {
  const auto entry = FindFirstEntry(machine.Path("SUB"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_STREQ(entry->cFileName, "SUB");
  // Finding an entry is not enough for presence: SUB is found here, yet FileIsPresent answers
  // false for it in the table above.
  EXPECT_TRUE(entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindFirstEntry(machine.Path("MISSING.TXT")).has_value());
}

}  // namespace
