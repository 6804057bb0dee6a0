// Files for the packer's tests: a small PE image to stand for setup.exe, and data of any
// size that depends only on a seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tools/pack/cli.h"

using test_support::ReadHostBytes;
using test_support::TempDir;

// What the work throws as a ToolError, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const cli::ToolError& error) {
    return error.what();
  }
  return "(no error)";
}

// An icon file of two 16 x 16 images whose bytes are all 0x77.
inline std::vector<std::uint8_t> TwoImageIcon() {
  std::vector<std::uint8_t> icon = {0, 0, 1, 0, 2, 0};
  for (int i = 0; i < 2; ++i) {
    std::vector<std::uint8_t> entry = {
        16, 16, 0, 0, 1, 0, 4, 0, 8, 0, 0, 0, static_cast<std::uint8_t>(6 + 32 + 8 * i), 0, 0, 0};
    icon.insert(icon.end(), entry.begin(), entry.end());
  }
  icon.resize(icon.size() + 16, 0x77);
  return icon;
}

// A PE32 file with one section of 0x200 bytes at 0x200, so that its image ends at 0x400,
// optionally with a symbol table, a certificate table and bytes appended behind.
struct PeFile {
  std::uint32_t symbolTable = 0;
  std::uint32_t symbolCount = 0;
  std::uint32_t stringTableLength = 4;
  std::uint32_t certificates = 0;
  std::uint32_t certificatesSize = 0;
  std::uint32_t appended = 0;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> file(0x400, 0);
    auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
      if (file.size() < at + bytes) file.resize(at + bytes, 0);
      for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 0x5A4D, 2);         // "MZ"
    put(0x3C, 0x40, 4);        // where the PE header stands
    put(0x40, 0x00004550, 4);  // "PE\0\0"
    put(0x44, 0x14C, 2);       // i386
    put(0x46, 1, 2);           // one section
    put(0x4C, symbolTable, 4);
    put(0x50, symbolCount, 4);
    put(0x54, 0xE0, 2);         // optional header size
    put(0x58, 0x10B, 2);        // PE32
    put(0x58 + 32, 0x1000, 4);  // section and file alignments
    put(0x58 + 36, 0x200, 4);
    put(0x58 + 56, 0x2000, 4);  // SizeOfImage
    put(0x58 + 60, 0x200, 4);   // SizeOfHeaders
    put(0x58 + 92, 16, 4);      // data directories
    put(0x58 + 96 + 32, certificates, 4);
    put(0x58 + 96 + 36, certificatesSize, 4);
    put(0x138 + 8, 0x200, 4);  // the section's size and address in memory
    put(0x138 + 12, 0x1000, 4);
    put(0x138 + 16, 0x200, 4);  // the section's raw size and position
    put(0x138 + 20, 0x200, 4);
    std::size_t end = 0x400;
    if (symbolTable) {
      end = symbolTable + 18 * symbolCount;
      put(end, stringTableLength, 4);
      end += stringTableLength;
    }
    if (certificates) end = std::max<std::size_t>(end, certificates + certificatesSize);
    file.resize(end + appended, 0xAB);
    return file;
  }
};

// size bytes of text-like data that compresses somewhat: words from a small vocabulary
// chosen by a generator seeded with seed.
inline std::vector<std::uint8_t> SampleData(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"setup ", "volume ", "Morvelane ", "help ", "file ",
                                       "\r\n",   "0x1F ",   "library ",   "the ",  "of "};
  std::vector<std::uint8_t> data;
  data.reserve(size);
  std::uint32_t state = seed * 2654435761u + 1;
  while (data.size() < size) {
    state = state * 1664525u + 1013904223u;
    const char* word = kWords[(state >> 16) % 10];
    if ((state >> 8) % 7 == 0) data.push_back(static_cast<std::uint8_t>(state >> 24));
    while (*word && data.size() < size) data.push_back(static_cast<std::uint8_t>(*word++));
  }
  return data;
}
