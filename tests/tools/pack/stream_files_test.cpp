// setup-pack's one reader of host files: a part of a product is read to exactly the size it
// measured, and a file that grows or shrinks under the reader is refused with its name.
#include "tools/pack/stream_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/pack/test_files.h"
#include "tools/pack/cli.h"

namespace fs = std::filesystem;

namespace {

constexpr cli::InputKind kTestInput = {"the test file", "a test file", "give a small file", 1000};

TEST(SizeWords, WholeUnitsOrBytes) {
  const struct {
    std::uint64_t bytes;
    const char* words;
  } cases[] = {{0, "0 bytes"},
               {1, "1 byte"},
               {1023, "1023 bytes"},
               {1024, "1 KB"},
               {40 * 1024, "40 KB"},
               {1024 * 1024, "1 MB"},
               {1024 * 1024 + 1, "1048577 bytes"},
               {3ull * 1024 * 1024 * 1024, "3 GB"},
               {4ull * 1024 * 1024 * 1024 - 1, "4294967295 bytes"}};
  for (const auto& c : cases) EXPECT_EQ(cli::SizeWords(c.bytes), c.words) << c.bytes;
}

TEST(ReadWholeFile, ReadsAFileOfItsLimitAndRefusesOneByteMore) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = SampleData(1000, 3);
  EXPECT_EQ(cli::ReadWholeFile(dir.Write("full", bytes), kTestInput), bytes);
  EXPECT_EQ(cli::ReadWholeFile(dir.Write("empty", {}), kTestInput), std::vector<std::uint8_t>{});
  const std::string over = dir.Write("over", SampleData(1001, 3));
  EXPECT_EQ(ErrorOf([&] { cli::ReadWholeFile(over, kTestInput); }),
            "the test file " + over +
                " is 1001 bytes, more than the 1000 bytes a test file may "
                "have");
  const std::string folder = dir / "folder";
  fs::create_directory(folder);
  EXPECT_EQ(ErrorOf([&] { cli::ReadWholeFile(folder, kTestInput); }),
            "the test file " + folder + " is not a regular file: give a small file");
  const std::string missing = dir / "missing";
  EXPECT_EQ(ErrorOf([&] { cli::ReadWholeFile(missing, kTestInput); }),
            "cannot read the test file " + missing + ": No such file or directory");
  // A link to a file is the file.
  const std::string link = dir / "link";
  fs::create_symlink(dir / "full", link);
  EXPECT_EQ(cli::ReadWholeFile(link, kTestInput), bytes);
}

// The file changes between two reads: the reader stops at the measured size and says so.
TEST(InputFile, RefusesAFileThatChangesWhileItIsRead) {
  TempDir dir;
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
    std::string says;
  } cases[] = {
      {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       "it measured 300000 bytes, but more followed"},
      {"cut", [](const std::string& path) { fs::resize_file(path, 100000); },
       "it measured 300000 bytes, but ended after 100000"},
      {"emptied", [](const std::string& path) { fs::resize_file(path, 0); },
       "it measured 300000 bytes, but ended after 65536"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.what, SampleData(300000, 5));
    cli::InputFile in(path, cli::kProductFileInput);
    std::vector<std::uint8_t> block(65536);
    ASSERT_EQ(in.Read(block.data(), block.size()), block.size());
    c.change(path);
    const std::string error = ErrorOf([&] {
      while (in.Read(block.data(), block.size()) != 0) {
      }
    });
    EXPECT_EQ(error, "the product's file " + path + " changed while it was read: " + c.says +
                         ": give it when it no longer changes")
        << c.what;
  }
}

// A file that grew from nothing, and one of another size than an earlier look found.
TEST(InputFile, RefusesAnEmptyFileThatGrewAndASizeThatChangedSinceMeasured) {
  TempDir dir;
  const std::string path = dir.Write("empty", {});
  cli::InputFile in(path, kTestInput);
  std::ofstream(path, std::ios::app) << "late";
  std::uint8_t byte = 0;
  EXPECT_EQ(ErrorOf([&] { in.Read(&byte, 1); }),
            "the test file " + path +
                " changed while it was read: it measured 0 bytes, but "
                "more followed: give it when it no longer changes");
  cli::InputFile now(path, kTestInput);
  EXPECT_EQ(now.Size(), 4u);
  now.ExpectSize(4);
  EXPECT_EQ(ErrorOf([&] { now.ExpectSize(0); }),
            "the test file " + path +
                " changed while it was read: it measured 0 bytes, then 4: "
                "give it when it no longer changes");
}

// The raw LZH commands stream what they are given: a device too, to its end.
TEST(InputFile, AStreamIsReadAsItComes) {
  cli::InputFile in("/dev/null");
  std::uint8_t block[16];
  EXPECT_EQ(in.Read(block, sizeof block), 0u);
  EXPECT_EQ(in.Size(), 0u);
}

}  // namespace
