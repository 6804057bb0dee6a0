// The marked footer: how a block of the toolkit's own that stands behind a program's image
// ends, so that a reader finds the block by its last bytes and knows it is whole. The
// trailer's integrity block and the uninstaller's list end in one. Integers little-endian:
//
//   offset  length  field
//   0       1       0xFF, a name length that no trailer record has: a reader whose record
//                   count is one too high takes the footer for a record and refuses it
//   1       19      the marker, which names the kind of block ("VOLUME SIZES, CRC32")
//   20      4       L, unsigned: the block's length, footer included; it starts L bytes
//                   before the footer's end
//   24      4       the CRC-32 of the block's first L - 4 bytes
//
// The footer is as long as a trailer record (28 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace trailer {

constexpr std::size_t kMarkerLength = 19;
constexpr std::size_t kMarkedFooterSize = 1 + kMarkerLength + 4 + 4;

// A block's marker: exactly kMarkerLength characters.
using Marker = char[kMarkerLength + 1];

// Appends the footer with marker to block, whose bytes up to here are the block's contents:
// L is the block's length with the footer, the CRC covers all but its own four bytes.
void AppendMarkedFooter(std::vector<std::uint8_t>& block, const Marker& marker);

// The block's length L when the kMarkedFooterSize bytes at footer carry marker; nothing when
// they do not, and then there is no such block.
std::optional<std::uint32_t> MarkedBlockLength(const std::uint8_t* footer, const Marker& marker);

// True when the CRC that ends the block of length bytes (length >= kMarkedFooterSize) is the
// CRC-32 of the bytes in front of it.
bool MarkedBlockCrcMatches(const std::uint8_t* block, std::size_t length);

}  // namespace trailer
