#include "tools/pack/pe_image.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// Offsets in the headers (all integers little-endian).
constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // DOS header: where "PE\0\0" stands
constexpr std::uint64_t kCoffHeaderSize = 20;      // behind the four signature bytes
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kSymbolSize = 18;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kCertificateDirectory = 4;  // its "address" is a file position

// Little-endian reads from a file; a read beyond the end yields nothing.
class LittleEndianFile {
 public:
  explicit LittleEndianFile(const std::string& path) : in_(path, std::ios::binary) {
    if (!in_) throw std::runtime_error("cannot read " + path);
    in_.seekg(0, std::ios::end);
    size_ = static_cast<std::uint64_t>(in_.tellg());
  }
  std::uint64_t Size() const { return size_; }
  std::optional<std::uint32_t> Read(std::uint64_t position, int bytes) {
    if (position + bytes > size_) return std::nullopt;
    std::uint8_t buffer[4] = {};
    in_.seekg(static_cast<std::streamoff>(position));
    in_.read(reinterpret_cast<char*>(buffer), bytes);
    if (!in_) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | buffer[i];
    return value;
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// The end of the COFF symbol table and the string table behind it (0 when there is none).
std::uint64_t SymbolTablesEnd(LittleEndianFile& file, std::uint64_t coff) {
  std::uint64_t symbols = file.Read(coff + 8, 4).value_or(0);
  std::uint64_t count = file.Read(coff + 12, 4).value_or(0);
  if (symbols == 0) return 0;
  std::uint64_t strings = symbols + count * kSymbolSize;
  // The string table starts with its own length, those four bytes included.
  return strings + std::max<std::uint64_t>(4, file.Read(strings, 4).value_or(4));
}

// The end of the certificate table (0 when there is none) from the optional header.
std::uint64_t CertificatesEnd(LittleEndianFile& file, std::uint64_t optional) {
  auto magic = file.Read(optional, 2);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return 0;
  std::uint64_t directories = optional + (magic == kPe32Magic ? 96 : 112);
  std::uint64_t count = file.Read(directories - 4, 4).value_or(0);
  if (count <= kCertificateDirectory) return 0;
  std::uint64_t entry = directories + 8 * kCertificateDirectory;
  return std::uint64_t{file.Read(entry, 4).value_or(0)} + file.Read(entry + 4, 4).value_or(0);
}

// The image's end, with or without the certificate table.
std::optional<std::uint64_t> ImageEnd(const std::string& path, bool withCertificates) {
  LittleEndianFile file(path);
  if (file.Read(0, 2) != 0x5A4Du) return std::nullopt;  // "MZ"
  auto peHeader = file.Read(kNewHeaderPointer, 4);
  if (!peHeader || file.Read(*peHeader, 4) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  std::uint64_t coff = *peHeader + 4;
  auto sectionCount = file.Read(coff + 2, 2);
  auto optionalSize = file.Read(coff + 16, 2);
  if (!sectionCount || !optionalSize) return std::nullopt;
  std::uint64_t optional = coff + kCoffHeaderSize;
  std::uint64_t sections = optional + *optionalSize;

  std::uint64_t end = file.Read(optional + 60, 4).value_or(0);  // SizeOfHeaders
  end = std::max(end, sections + *sectionCount * kSectionHeaderSize);
  for (std::uint32_t i = 0; i < *sectionCount; ++i) {
    std::uint64_t header = sections + i * kSectionHeaderSize;
    auto rawSize = file.Read(header + 16, 4);
    auto rawPosition = file.Read(header + 20, 4);
    if (!rawSize || !rawPosition) return std::nullopt;
    if (*rawSize != 0) end = std::max(end, std::uint64_t{*rawPosition} + *rawSize);
  }
  end = std::max(end, SymbolTablesEnd(file, coff));
  if (withCertificates) end = std::max(end, CertificatesEnd(file, optional));
  if (end > file.Size()) return std::nullopt;
  return end;
}

}  // namespace

std::optional<std::uint64_t> PeImageEnd(const std::string& path) { return ImageEnd(path, true); }

std::optional<std::uint64_t> PeImageEndWithoutCertificates(const std::string& path) {
  return ImageEnd(path, false);
}
