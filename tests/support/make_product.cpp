// make-product: writes a product of a given size for the runs at real sizes (the Wine tests
// and benchmarks), on the build machine. Its four files carry the sample's names and hold the
// kinds of bytes a real product has, in stretches of a few kilobytes: program code (short
// instruction patterns with changing operands), text (words and line breaks) and data
// (tables of small numbers and a share of bytes that do not repeat). The same size always
// gives the same files.
//
//   make-product DIR MEGABYTES     (1 to 1000; a megabyte is 10^6 bytes)
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr std::uint64_t kMegabyte = 1000 * 1000;

// A linear congruential generator: the same seed, the same bytes.
class Bytes {
 public:
  explicit Bytes(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

void AppendCode(std::string& out, Bytes& random, std::size_t size) {
  static const std::string kPatterns[] = {"\x55\x8B\xEC", "\x8B\x45", "\xE8",     "\x89\x45",
                                          "\x83\xC4",     "\xFF\x15", "\x5D\xC3", "\x6A"};
  while (size > 0) {
    std::string piece = kPatterns[random.Next() % 8];
    const std::uint32_t operand = random.Next() % 4096;
    piece += static_cast<char>(operand & 0xFF);
    if (random.Next() % 3 == 0) piece += static_cast<char>(operand >> 8);
    piece.resize(std::min(piece.size(), size));
    out += piece;
    size -= piece.size();
  }
}

void AppendText(std::string& out, Bytes& random, std::size_t size) {
  static const char* const kWords[] = {"Morvelane ", "the ",    "window ", "setup ",
                                       "of ",        "help ",   "file ",   "to ",
                                       "library ",   "volume ", "and ",    ".\r\n"};
  while (size > 0) {
    std::string word = kWords[random.Next() % 12];
    word.resize(std::min(word.size(), size));
    out += word;
    size -= word.size();
  }
}

void AppendData(std::string& out, Bytes& random, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t value = random.Next();
    out += static_cast<char>(value % 8 == 0 ? value >> 4 : (i % 16 < 4 ? value % 8 : 0));
  }
}

// Writes `size` bytes; `codeShare`, `textShare` of 8 tell how many stretches are code and
// text, the rest data.
bool WriteProductFile(const std::string& path, std::uint64_t size, std::uint32_t seed,
                      unsigned codeShare, unsigned textShare) {
  std::ofstream file(path, std::ios::binary);
  Bytes random(seed);
  std::string block;
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    block.clear();
    const std::size_t stretch = static_cast<std::size_t>(
        std::min<std::uint64_t>(1024 + random.Next() % 7168, size - written));
    const unsigned kind = random.Next() % 8;
    if (kind < codeShare)
      AppendCode(block, random, stretch);
    else if (kind < codeShare + textShare)
      AppendText(block, random, stretch);
    else
      AppendData(block, random, stretch);
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (megabytes < 1 || megabytes > 1000) {
    std::cerr << "usage: make-product DIR MEGABYTES (1 to 1000)\n";
    return 2;
  }
  const std::string dir = argv[1];
  const std::uint64_t size = static_cast<std::uint64_t>(megabytes) * kMegabyte;
  // The main program 60 %, the library 20 %, the help file 15 %, the uninstaller 5 %.
  const bool written = WriteProductFile(dir + "/Morvelane.Exe", size * 60 / 100, 1, 5, 1) &&
                       WriteProductFile(dir + "/MORVLIB1.DLL", size * 20 / 100, 2, 3, 0) &&
                       WriteProductFile(dir + "/MORVELANE.HLP", size * 15 / 100, 3, 0, 7) &&
                       WriteProductFile(dir + "/Uninstal.exe", size - size * 95 / 100, 4, 6, 1);
  if (!written) {
    std::cerr << "make-product: cannot write the product into " << dir
              << ": make sure the folder exists and can be written\n";
    return 1;
  }
  return 0;
}
