/*
 * Writes and recognizes the marked footer. Appending stamps the length and CRC onto finished
 * contents; a reader checks the marker first, which yields the length it then needs to check the
 * CRC.
 */
#include "formats/marked_footer.h"

#include <cstring>

#include "formats/crc32.h"

namespace trailer {
namespace {

constexpr std::uint8_t kNoNameLength = 0xFF;
constexpr std::size_t kLengthField = 1 + kMarkerLength;
constexpr std::size_t kCrcField = kLengthField + 4;

std::uint32_t DecodeUint32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void AppendUint32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void AppendMarkedFooter(std::vector<std::uint8_t>& block, const Marker& marker) {
  block.push_back(kNoNameLength);
  block.insert(block.end(), marker, marker + kMarkerLength);
  // The 0xFF byte and the marker are already in size(), so 8 adds just the two integers: 22
  // content bytes give 22 + 20 + 8 = 50.
  AppendUint32(block, static_cast<std::uint32_t>(block.size() + 8));
  // Computed before its own bytes are appended, so it covers L too.
  AppendUint32(block, Crc32Of(block.data(), block.size()));
}

std::optional<std::uint32_t> MarkedBlockLength(const std::uint8_t* footer, const Marker& marker) {
  if (footer[0] != kNoNameLength || std::memcmp(footer + 1, marker, kMarkerLength) != 0) {
    return std::nullopt;
  }
  return DecodeUint32(footer + kLengthField);
}

bool MarkedBlockCrcMatches(const std::uint8_t* block, std::size_t length) {
  const std::uint8_t* footer = block + length - kMarkedFooterSize;
  return DecodeUint32(footer + kCrcField) == Crc32Of(block, length - 4);
}

}  // namespace trailer
