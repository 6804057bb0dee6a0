#include "formats/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The CRC bit by bit, straight from its definition, to hold the table's results against.
std::uint32_t BitwiseCrc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t value = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    value ^= byte;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
  }
  return ~value;
}

TEST(Crc32, KnownValues) {
  struct Case {
    std::string text;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Crc32Of(c.text.data(), c.text.size()), c.crc) << '"' << c.text << '"';
  }
}

TEST(Crc32, TableAgreesWithTheBitwiseDefinition) {
  std::vector<std::uint8_t> bytes(2048 * 3 + 17);
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  EXPECT_EQ(Crc32Of(bytes.data(), bytes.size()), BitwiseCrc32(bytes));
  for (std::size_t i = 0; i < 256; ++i) {
    std::vector<std::uint8_t> one = {static_cast<std::uint8_t>(i)};
    EXPECT_EQ(Crc32Of(one.data(), 1), BitwiseCrc32(one)) << i;
  }
}

// Eight bytes go at a time and the rest one by one: every length from every alignment.
TEST(Crc32, EveryLengthAndAlignmentAgreesWithTheBitwiseDefinition) {
  std::vector<std::uint8_t> bytes(64);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t start = 0; start < 8; ++start) {
    for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
      const std::vector<std::uint8_t> part(bytes.begin() + start, bytes.begin() + start + length);
      EXPECT_EQ(Crc32Of(bytes.data() + start, length), BitwiseCrc32(part))
          << start << " " << length;
    }
  }
}

// The joining page adds a volume block by block: any split gives the CRC of the whole.
TEST(Crc32, PiecesGiveTheCrcOfTheWhole) {
  std::vector<std::uint8_t> bytes(5000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::uint32_t whole = Crc32Of(bytes.data(), bytes.size());
  for (std::size_t piece : {1u, 3u, 2048u, 4999u}) {
    Crc32 crc;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      crc.Add(&bytes[at], std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(crc.Value(), whole) << piece;
  }
  Crc32 none;
  none.Add(bytes.data(), 0);
  EXPECT_EQ(none.Value(), 0u);
}

}  // namespace
