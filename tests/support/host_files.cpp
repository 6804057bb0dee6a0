/*
 * Reads and writes whole host files through binary streams, so that no byte is changed on the way.
 * TempDir::Write and the Bytes form of WriteHostFile both end in the text form, which makes the
 * parent folders first. WriteGeneratedFile makes none, so its folder must exist.
 */
#include "tests/support/host_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::random_device random;
  // A name that another test program took a moment ago is tried again with a new number.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ =
        fs::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
    // create_directories gives false for a folder that already stands, so true means this object
    // made it and may delete it later.
    if (fs::create_directories(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary folder " + path_.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // With an error_code, a file that cannot be removed stays behind instead of throwing out of a
  // destructor.
  fs::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
  const std::string path = *this / name;
  WriteHostFile(path, bytes);
  return path;
}

Bytes ReadHostBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void WriteHostFile(const fs::path& path, const Bytes& bytes) {
  WriteHostFile(path, std::string(bytes.begin(), bytes.end()));
}

void WriteHostFile(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteGeneratedFile(const fs::path& path, std::uint64_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"Morvelane ", "setup ",   "volume ", "\r\n", "window ",
                                       "0x0040 ",    "library ", "the ",    "of ",  "help "};
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    block.clear();
    while (block.size() < 64 * 1024) {
      // Unsigned arithmetic wraps at 32 bits, and the state carries on from block to block.
      seed = seed * 1664525u + 1013904223u;
      if ((seed >> 29) == 0) block += static_cast<char>(seed >> 8);
      block += kWords[(seed >> 12) % 10];
    }
    // Words can carry a block a few bytes past 65536; only the last block is cut, to what is left
    // of `size`.
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written)));
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

}  // namespace test_support
