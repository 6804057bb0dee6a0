// The headers of a PE32 or PE32+ image held in memory: the COFF header, the optional header's
// fields that placing a section needs, the data directories and the section table.
//
// Where the image ends: the file's last byte that belongs to the image is known from its
// headers (the headers, every section's raw data, the certificate table and the COFF symbol
// and string tables); anything behind that was appended. The certificate table's "address"
// (data directory 4) is a file position, not an address in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pe/bytes.h"

namespace pe {

constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kCertificateDirectory = 4;
constexpr std::uint32_t kBaseRelocationDirectory = 5;

struct Section {
  std::string name;  // up to 8 characters
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
  std::uint32_t characteristics = 0;
};

struct DataDirectory {
  std::uint32_t address = 0;
  std::uint32_t size = 0;
};

struct ImageHeaders {
  bool pe32Plus = false;
  std::uint64_t coffHeader = 0;      // behind the "PE\0\0" signature
  std::uint64_t optionalHeader = 0;  // its position in the file
  std::uint64_t sectionTable = 0;
  std::uint32_t fileAlignment = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t checkSum = 0;
  std::uint32_t symbolTable = 0;  // file position of the COFF symbols, 0 when none
  std::vector<DataDirectory> directories;
  std::vector<Section> sections;

  // Positions of fields in the file, for rewriting them.
  std::uint64_t CheckSumField() const { return optionalHeader + 64; }
  std::uint64_t DirectoryField(std::uint32_t index) const;
  std::uint64_t SectionField(std::size_t index) const { return sectionTable + 40 * index; }

  DataDirectory Directory(std::uint32_t index) const;
  // The section whose memory holds address, or nullptr.
  const Section* SectionAt(std::uint32_t address) const;
  // The file position of an address in memory, when its section holds it in the file.
  std::optional<std::uint64_t> FileOffset(std::uint32_t address) const;
};

// The data directory `index` that the headers at the start of bytes name, read without
// throwing: nullopt when bytes hold no "MZ" and "PE" headers with a PE32 or PE32+ optional
// header, when the image has no directory of that index, or when its entry lies beyond bytes.
// The headers are enough: bytes may be just the first kilobyte of a file.
std::optional<DataDirectory> HeaderDirectory(const Bytes& bytes, std::uint32_t index);

// Reads the headers; throws PeError "not a PE image: ..." when bytes hold none (no "MZ" or
// "PE\0\0", an unknown optional header, headers beyond the end, sections beyond the file, or
// two sections that overlap in the file or in memory, named in the message).
ImageHeaders ReadHeaders(const Bytes& bytes);

// The position just behind the image's last byte; nullopt when bytes are not a PE image or
// its headers lie beyond the end, so that nothing can be said about appended data.
// Without certificates, the end of the image that a signature covers: where a signed file's
// appended data lies in front of its certificate table.
std::optional<std::uint64_t> ImageEnd(const Bytes& bytes, bool withCertificates = true);

// The optional header's CheckSum of the image in bytes, its own field at checkSumField taken
// as zero: the 16-bit one's-complement-style sum of the file's words, carries folded back,
// plus the file's length.
std::uint32_t ImageCheckSum(const Bytes& bytes, std::uint64_t checkSumField);

}  // namespace pe
