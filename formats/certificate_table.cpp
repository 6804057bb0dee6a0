#include "formats/certificate_table.h"

namespace trailer {

namespace {

constexpr std::size_t kNewHeaderPointer = 0x3C;  // DOS header: where "PE\0\0" stands
constexpr std::size_t kCoffHeaderSize = 20;      // behind the four signature bytes
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kSecurityDirectory = 4;  // its "address" is a file position

std::uint32_t Little(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

std::optional<CertificateTable> FindCertificateTable(const std::uint8_t* head,
                                                     std::size_t headLength) {
  const auto fits = [&](std::size_t position, std::size_t count) {
    return position <= headLength && count <= headLength - position;
  };
  if (!fits(0, kNewHeaderPointer + 4) || Little(head, 2) != 0x5A4Du) return std::nullopt;  // MZ
  const std::size_t signature = Little(head + kNewHeaderPointer, 4);
  if (!fits(signature, 4 + kCoffHeaderSize + 2) || Little(head + signature, 4) != 0x00004550u)
    return std::nullopt;  // "PE\0\0"
  const std::size_t optional = signature + 4 + kCoffHeaderSize;
  const std::uint32_t magic = Little(head + optional, 2);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  const std::size_t directories = optional + (magic == kPe32Magic ? 96 : 112);
  if (!fits(directories - 4, 4) || Little(head + directories - 4, 4) <= kSecurityDirectory)
    return std::nullopt;  // fewer directories than the security directory needs
  const std::size_t entry = directories + 8 * kSecurityDirectory;
  if (!fits(entry, 8)) return std::nullopt;
  CertificateTable table{Little(head + entry, 4), Little(head + entry + 4, 4)};
  if (table.Position == 0 || table.Size == 0) return std::nullopt;
  return table;
}

std::uint64_t TrailerEnd(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize) {
  const std::optional<CertificateTable> table = FindCertificateTable(head, headLength);
  if (table && table->Position <= fileSize && table->Size == fileSize - table->Position)
    return table->Position;
  return fileSize;
}

}  // namespace trailer
