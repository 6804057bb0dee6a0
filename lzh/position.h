// The position code that follows every match symbol.
//
// A match position p (0..4095) means p + 1 bytes back from the write position. Its upper 6
// bits (p >> 6) go out as a fixed prefix code of 3 to 8 bits, the smaller values getting the
// shorter codes; its lower 6 bits follow as they stand, most significant first:
//
//   upper values   code length   codes (as 8-bit prefixes b)
//   0              3             0x00-0x1F
//   1-3            4             0x20-0x4F
//   4-11           5             0x50-0x8F
//   12-23          6             0x90-0xBF
//   24-47          7             0xC0-0xEF
//   48-63          8             0xF0-0xFF
//
// A reader takes the next 8 bits as b: PosUpper[b] is the upper value and PosBits[b] its code
// length, after which PosBits[b] - 2 more bits complete the lower 6. In all a position costs
// PosBits + 6 bits.
#pragma once

#include <cstdint>

namespace lzh {

struct PositionTables {
  std::uint8_t PosUpper[256];    // upper value of the code that begins with these 8 bits
  std::uint8_t PosBits[256];     // length of that code, 3..8
  std::uint8_t firstPrefix[64];  // the first 8-bit prefix of each upper value
};

constexpr PositionTables MakePositionTables() {
  struct Row {
    unsigned firstValue, valueCount, codeLength;
  };
  constexpr Row kRows[] = {{0, 1, 3}, {1, 3, 4}, {4, 8, 5}, {12, 12, 6}, {24, 24, 7}, {48, 16, 8}};
  PositionTables t{};
  unsigned b = 0;
  for (const Row& row : kRows) {
    const unsigned entries = 1u << (8 - row.codeLength);
    for (unsigned v = row.firstValue; v < row.firstValue + row.valueCount; ++v) {
      t.firstPrefix[v] = static_cast<std::uint8_t>(b);
      for (unsigned e = 0; e < entries; ++e, ++b) {
        t.PosUpper[b] = static_cast<std::uint8_t>(v);
        t.PosBits[b] = static_cast<std::uint8_t>(row.codeLength);
      }
    }
  }
  return t;
}

inline constexpr PositionTables kPositionTables = MakePositionTables();

// The whole code of position p as the writer sends it: `length` bits, the first one to send in
// the most significant place.
struct PositionCode {
  std::uint32_t bits;
  unsigned length;
};

constexpr PositionCode CodeOfPosition(unsigned p) {
  const unsigned prefix = kPositionTables.firstPrefix[p >> 6];
  const unsigned prefixLength = kPositionTables.PosBits[prefix];
  return {((prefix >> (8 - prefixLength)) << 6) | (p & 0x3F), prefixLength + 6};
}

}  // namespace lzh
