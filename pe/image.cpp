#include "pe/image.h"

#include <algorithm>

#include "pe/pe_error.h"

namespace pe {

namespace {

constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // DOS header: where "PE\0\0" stands
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kSymbolSize = 18;
constexpr std::uint32_t kPe32Magic = 0x10B;
constexpr std::uint32_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kMaxSections = 96;
constexpr std::uint64_t kAddressSpace = 0x80000000;  // no image may reach beyond 2 GiB

// The COFF header's position, or nullopt when the signatures are missing.
std::optional<std::uint64_t> CoffHeader(const Bytes& bytes) {
  // An optional without a value is unequal to a number, so a file too short for a signature fails
  // just as one with a wrong signature does.
  if (ReadLittle(bytes, 0, 2) != 0x5A4Du) return std::nullopt;  // "MZ"
  std::optional<std::uint32_t> peHeader = ReadLittle(bytes, kNewHeaderPointer, 4);
  if (!peHeader || ReadLittle(bytes, *peHeader, 4) != 0x00004550u) return std::nullopt;
  return std::uint64_t{*peHeader} + 4;
}

// The end of the COFF symbol table and the string table behind it (0 when there is none).
std::uint64_t SymbolTablesEnd(const Bytes& bytes, std::uint64_t coff) {
  std::uint64_t symbols = ReadLittle(bytes, coff + 8, 4).value_or(0);
  std::uint64_t count = ReadLittle(bytes, coff + 12, 4).value_or(0);
  if (symbols == 0) return 0;
  // Computed in 64 bits, so a huge symbol count cannot wrap. Ten symbols at 0x400 put the string
  // table at 0x400 + 180 = 0x4B4.
  std::uint64_t strings = symbols + count * kSymbolSize;
  // The string table starts with its own length, those four bytes included.
  return strings + std::max<std::uint64_t>(4, ReadLittle(bytes, strings, 4).value_or(4));
}

// The position of the data directories and their count, when the optional header is known.
std::optional<std::uint64_t> Directories(const Bytes& bytes, std::uint64_t optional) {
  std::optional<std::uint32_t> magic = ReadLittle(bytes, optional, 2);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  // PE32+ drops one 4-byte field but widens five others from 4 to 8 bytes, which moves the
  // directories 16 bytes further.
  return optional + (magic == kPe32Magic ? 96 : 112);
}

Section ReadSection(const Bytes& bytes, std::uint64_t at) {
  Section section;
  // A name of eight characters has no closing NUL, hence the limit. The bytes are indexed without
  // a check, so the caller must first make sure that the whole header lies inside the file, as
  // ReadHeaders does.
  for (std::uint64_t i = 0; i < 8 && bytes[at + i]; ++i) section.name.push_back(bytes[at + i]);
  section.virtualSize = Read32(bytes, at + 8, "a section header");
  section.virtualAddress = Read32(bytes, at + 12, "a section header");
  section.rawSize = Read32(bytes, at + 16, "a section header");
  section.rawOffset = Read32(bytes, at + 20, "a section header");
  section.characteristics = Read32(bytes, at + 36, "a section header");
  return section;
}

// A section as messages name it: its name, or its place in the table when it has none.
std::string SectionLabel(const Section& section, std::size_t index) {
  return section.name.empty() ? "#" + std::to_string(index + 1) : section.name;
}

bool Overlap(std::uint64_t start, std::uint64_t size, std::uint64_t otherStart,
             std::uint64_t otherSize) {
  return size != 0 && otherSize != 0 && start < otherStart + otherSize && otherStart < start + size;
}

// No byte of the file and no address belongs to two sections: each address then has one
// place in the file (SectionAt takes a section's extent in memory as the larger of its two
// sizes, and so does this), and rewriting one section cannot change another.
void CheckSectionsApart(const std::vector<Section>& sections) {
  for (std::size_t i = 0; i < sections.size(); ++i) {
    for (std::size_t j = i + 1; j < sections.size(); ++j) {
      const Section& a = sections[i];
      const Section& b = sections[j];
      const char* where = nullptr;
      if (Overlap(a.rawOffset, a.rawSize, b.rawOffset, b.rawSize)) {
        where = "in the file";
      } else if (Overlap(a.virtualAddress, std::max(a.virtualSize, a.rawSize), b.virtualAddress,
                         std::max(b.virtualSize, b.rawSize))) {
        where = "in memory";
      }
      if (where) {
        throw PeError("not a PE image: the sections " + SectionLabel(a, i) + " and " +
                      SectionLabel(b, j) + " overlap " + where);
      }
    }
  }
}

// The end of the certificate table (0 when there is none).
std::uint64_t CertificatesEnd(const Bytes& bytes) {
  std::optional<DataDirectory> table = HeaderDirectory(bytes, kCertificateDirectory);
  return table ? std::uint64_t{table->address} + table->size : 0;
}

}  // namespace

std::optional<DataDirectory> HeaderDirectory(const Bytes& bytes, std::uint32_t index) {
  std::optional<std::uint64_t> coff = CoffHeader(bytes);
  if (!coff) return std::nullopt;
  std::optional<std::uint64_t> directories = Directories(bytes, *coff + kCoffHeaderSize);
  if (!directories || ReadLittle(bytes, *directories - 4, 4).value_or(0) <= index) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> address = ReadLittle(bytes, *directories + 8 * index, 4);
  std::optional<std::uint32_t> size = ReadLittle(bytes, *directories + 8 * index + 4, 4);
  if (!address || !size) return std::nullopt;
  return DataDirectory{*address, *size};
}

std::uint64_t ImageHeaders::DirectoryField(std::uint32_t index) const {
  return optionalHeader + (pe32Plus ? 112 : 96) + 8 * index;
}

DataDirectory ImageHeaders::Directory(std::uint32_t index) const {
  // An index the image does not have gives an empty entry, so callers need not look at the count
  // first.
  return index < directories.size() ? directories[index] : DataDirectory{};
}

const Section* ImageHeaders::SectionAt(std::uint32_t address) const {
  for (const Section& section : sections) {
    // The larger size counts, so an address in the zero-filled tail or in the file padding still
    // belongs to the section. The lower bound is tested before the subtraction, which would
    // otherwise wrap.
    std::uint32_t size = std::max(section.virtualSize, section.rawSize);
    if (address >= section.virtualAddress && address - section.virtualAddress < size) {
      return &section;
    }
  }
  return nullptr;
}

std::optional<std::uint64_t> ImageHeaders::FileOffset(std::uint32_t address) const {
  const Section* section = SectionAt(address);
  // Memory beyond the raw data has no byte in the file. With address 0x2000, raw size 0x200 and
  // raw offset 0x400, 0x2010 maps to 0x410 and 0x2200 to nothing.
  if (!section || address - section->virtualAddress >= section->rawSize) return std::nullopt;
  return std::uint64_t{section->rawOffset} + (address - section->virtualAddress);
}

ImageHeaders ReadHeaders(const Bytes& bytes) {
  std::optional<std::uint64_t> coff = CoffHeader(bytes);
  if (!coff) throw PeError("not a PE image: no \"MZ\" and \"PE\" headers");
  ImageHeaders headers;
  headers.coffHeader = *coff;
  std::uint32_t sectionCount = Read32(bytes, *coff, "the COFF header") >> 16;
  std::uint32_t optionalSize = Read16(bytes, *coff + 16, "the COFF header");
  headers.symbolTable = Read32(bytes, *coff + 8, "the COFF header");
  headers.optionalHeader = *coff + kCoffHeaderSize;
  std::optional<std::uint64_t> directories = Directories(bytes, headers.optionalHeader);
  if (!directories) throw PeError("not a PE image: the optional header is neither PE32 nor PE32+");
  headers.pe32Plus = Read16(bytes, headers.optionalHeader, "the optional header") == kPe32PlusMagic;
  headers.sectionAlignment = Read32(bytes, headers.optionalHeader + 32, "the optional header");
  headers.fileAlignment = Read32(bytes, headers.optionalHeader + 36, "the optional header");
  headers.sizeOfImage = Read32(bytes, headers.optionalHeader + 56, "the optional header");
  headers.sizeOfHeaders = Read32(bytes, headers.optionalHeader + 60, "the optional header");
  headers.checkSum = Read32(bytes, headers.CheckSumField(), "the optional header");
  std::uint32_t directoryCount = Read32(bytes, *directories - 4, "the optional header");
  if (*directories - headers.optionalHeader + 8ull * directoryCount > optionalSize) {
    throw PeError("not a PE image: its data directories overrun the optional header");
  }
  for (std::uint32_t i = 0; i < directoryCount; ++i) {
    headers.directories.push_back({Read32(bytes, *directories + 8 * i, "a data directory"),
                                   Read32(bytes, *directories + 8 * i + 4, "a data directory")});
  }
  if (sectionCount > kMaxSections) throw PeError("not a PE image: too many sections");
  headers.sectionTable = headers.optionalHeader + optionalSize;
  if (headers.sectionTable + kSectionHeaderSize * sectionCount > bytes.size()) {
    throw PeError("not a PE image: its section table lies beyond the end of the file");
  }
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    Section section = ReadSection(bytes, headers.SectionField(i));
    if (section.rawSize != 0 && std::uint64_t{section.rawOffset} + section.rawSize > bytes.size()) {
      throw PeError("not a PE image: the section " + section.name +
                    " lies beyond the end of the file");
    }
    if (std::uint64_t{section.virtualAddress} + std::max(section.virtualSize, section.rawSize) >
        kAddressSpace) {
      throw PeError("not a PE image: the section " + section.name +
                    " lies beyond the end of the address space");
    }
    headers.sections.push_back(section);
  }
  CheckSectionsApart(headers.sections);
  return headers;
}

std::optional<std::uint64_t> ImageEnd(const Bytes& bytes, bool withCertificates) {
  std::optional<std::uint64_t> coff = CoffHeader(bytes);
  if (!coff) return std::nullopt;
  std::optional<std::uint32_t> sectionCount = ReadLittle(bytes, *coff + 2, 2);
  std::optional<std::uint32_t> optionalSize = ReadLittle(bytes, *coff + 16, 2);
  if (!sectionCount || !optionalSize) return std::nullopt;
  std::uint64_t optional = *coff + kCoffHeaderSize;
  std::uint64_t sections = optional + *optionalSize;

  std::uint64_t end = ReadLittle(bytes, optional + 60, 4).value_or(0);  // SizeOfHeaders
  end = std::max(end, sections + *sectionCount * kSectionHeaderSize);
  for (std::uint32_t i = 0; i < *sectionCount; ++i) {
    std::uint64_t header = sections + i * kSectionHeaderSize;
    std::optional<std::uint32_t> rawSize = ReadLittle(bytes, header + 16, 4);
    std::optional<std::uint32_t> rawOffset = ReadLittle(bytes, header + 20, 4);
    if (!rawSize || !rawOffset) return std::nullopt;
    if (*rawSize != 0) end = std::max(end, std::uint64_t{*rawOffset} + *rawSize);
  }
  end = std::max(end, SymbolTablesEnd(bytes, *coff));
  if (withCertificates) end = std::max(end, CertificatesEnd(bytes));
  if (end > bytes.size()) return std::nullopt;
  return end;
}

std::uint32_t ImageCheckSum(const Bytes& bytes, std::uint64_t checkSumField) {
  std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < bytes.size(); i += 2) {
    // The checksum field counts as zero, so the result does not depend on the value stored there.
    // Words start at even positions, and the field has to as well for exactly its four bytes to be
    // left out.
    if (i >= checkSumField && i < checkSumField + 4) continue;
    // In a file of odd length the last byte forms a word with a zero high byte.
    std::uint32_t word = bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
    sum += word;
    // The carry is added back in at the low end: 0xFFFF + 2 = 0x10001 becomes 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  // The file length is part of the checksum, so zero bytes added at the end change it although
  // they leave the word sum alone.
  return static_cast<std::uint32_t>(sum + bytes.size());
}

}  // namespace pe
