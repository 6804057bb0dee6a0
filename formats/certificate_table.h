// The certificate table of a signed program: the signature that a code-signing tool appends
// to the file, which the PE header's security directory (data directory 4) names by file
// position and length. A setup program packed and then signed ends in that table, and its
// trailer (formats/trailer_format.h) stands right in front of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace trailer {

// How many bytes from the file's start the headers are looked for in: the DOS header, the
// PE signature, the file header and the optional header up to its data directories.
constexpr std::size_t kHeaderProbeSize = 1024;

struct CertificateTable {
  std::uint64_t position = 0;
  std::uint64_t Size = 0;
};

// The certificate table that the headers at the file's start (the first headLength bytes)
// name; nothing for a file that is no PE image, whose headers lie beyond those bytes, or that
// names no table.
std::optional<CertificateTable> FindCertificateTable(const std::uint8_t* head,
                                                     std::size_t headLength);

// Where a trailer ends in a file of fileSize bytes that starts with head: the certificate
// table's position when such a table ends the file, otherwise the file's end.
std::uint64_t TrailerEnd(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize);

}  // namespace trailer
