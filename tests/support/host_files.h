// Host files for the tests and benchmarks: a fresh temporary folder, whole-file reads and
// writes, and generated data. They work on the host's own file system in both builds (under
// Wine, the host's through drive Z:); TestMachine's ReadWholeFile and WriteWholeFile
// (test_machine.h) go through the platform layer instead and see the simulated drives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A new folder "PREFIX" and a random number under the system's temporary folder, removed
// with everything in it when the TempDir ends.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "setup-test-");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes bytes to `name` inside the folder (making the folders on the way) and gives the
  // file's path.
  std::string Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

// The contents of a host file; empty when it cannot be read.
Bytes ReadHostBytes(const std::filesystem::path& path);
std::string ReadHostFile(const std::filesystem::path& path);

// Replaces the file's contents, making the folders on the way.
void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteHostFile(const std::filesystem::path& path, const std::string& text);

// Writes `size` bytes like a program's or a document's: runs of words and numbers from a
// generator seeded with `seed`, with a share of bytes that do not repeat. It writes in blocks,
// so a product of hundreds of megabytes takes no more memory than a small one.
void WriteGeneratedFile(const std::filesystem::path& path, std::uint64_t size, std::uint32_t seed);

}  // namespace test_support
