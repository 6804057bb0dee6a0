// The host-file kit: temporary folders apart and gone at the end, whole-file round trips, and
// generated data that depends on its seed only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/host_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::TempDir;

TEST(TempDir, IsAFreshFolderOfItsOwnRemovedAtTheEnd) {
  fs::path kept;
  {
    // Both folders are alive at once under the same prefix, so only the random numbers keep them
    // apart.
    TempDir first("host-files-test-");
    TempDir second("host-files-test-");
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_TRUE(fs::is_directory(first.Path()));
    EXPECT_TRUE(fs::is_empty(first.Path()));
    EXPECT_EQ(first.Path().filename().string().rfind("host-files-test-", 0), 0u);
    first.Write("a/b/c.bin", {1, 2});
    // A copy of the path, still usable when `first` is gone.
    kept = first.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(HostFiles, WriteAndReadBackWholeFiles) {
  TempDir dir;
  const struct {
    const char* name;
    // Text mode on Windows would change the line break or stop at 0x1A, and a C string would end
    // at the zero byte.
    Bytes bytes;
  } cases[] = {{"empty", {}}, {"one", {0}}, {"deep/er/bytes", {0, 0x1A, 0xFF, '\r', '\n'}}};
  for (const auto& c : cases) {
    EXPECT_EQ(dir.Write(c.name, c.bytes), dir / c.name);
    EXPECT_EQ(test_support::ReadHostBytes(dir / c.name), c.bytes) << c.name;
    EXPECT_EQ(test_support::ReadHostFile(dir / c.name),
              std::string(c.bytes.begin(), c.bytes.end()));
  }
  test_support::WriteHostFile(dir / "one", std::string("replaced"));
  EXPECT_EQ(test_support::ReadHostFile(dir / "one"), "replaced");
  EXPECT_TRUE(test_support::ReadHostBytes(dir / "missing").empty());
  EXPECT_EQ(test_support::ReadHostFile(dir / "missing"), "");
}

TEST(HostFiles, GeneratedDataHasItsSizeAndDependsOnTheSeedOnly) {
  TempDir dir;
  // No block, a block cut to one byte, exactly 65536 bytes, and four blocks: three hold at least
  // 196608 bytes and the fourth is cut to reach 200001.
  const std::uint64_t sizes[] = {0, 1, 64 * 1024, 200001};
  for (std::uint64_t size : sizes) {
    test_support::WriteGeneratedFile(dir / "a", size, 7);
    test_support::WriteGeneratedFile(dir / "b", size, 7);
    test_support::WriteGeneratedFile(dir / "c", size, 8);
    const Bytes a = test_support::ReadHostBytes(dir / "a");
    EXPECT_EQ(a.size(), size);
    EXPECT_EQ(a, test_support::ReadHostBytes(dir / "b")) << size;
    // Empty files are equal whatever the seed. One byte is enough to differ: seed 7 starts with
    // "help " and seed 8 with "library ".
    if (size > 0) {
      EXPECT_NE(a, test_support::ReadHostBytes(dir / "c")) << size;
    }
  }
}

}  // namespace
