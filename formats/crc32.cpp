#include "formats/crc32.h"

#include <array>

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Table 0, entry b: the register's change after the byte b has been shifted through it bit
// by bit. Table k, entry b: the same for b followed by k zero bytes, so that eight bytes are
// taken with eight independent lookups instead of a chain of eight.
constexpr int kSlices = 8;
using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t value = b;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1u) ? kPolynomial : 0u);
    tables[0][b] = value;
  }
  for (int k = 1; k < kSlices; ++k)
    for (std::uint32_t b = 0; b < 256; ++b)
      tables[k][b] = (tables[k - 1][b] >> 8) ^ tables[0][tables[k - 1][b] & 0xFFu];
  return tables;
}

constexpr Tables kTables = MakeTables();

// Four bytes as a number, the first in the low byte (a plain load on a little-endian machine).
std::uint32_t LowFirst(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

void Crc32::Add(const void* bytes, std::size_t count) {
  const auto* byte = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t value = register_;
  for (; count >= kSlices; count -= kSlices, byte += kSlices) {
    const std::uint32_t low = value ^ LowFirst(byte);
    const std::uint32_t high = LowFirst(byte + 4);
    value = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
            kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^
            kTables[2][(high >> 8) & 0xFFu] ^ kTables[1][(high >> 16) & 0xFFu] ^
            kTables[0][high >> 24];
  }
  for (; count > 0; --count, ++byte) value = (value >> 8) ^ kTables[0][(value ^ *byte) & 0xFFu];
  register_ = value;
}

std::uint32_t Crc32Of(const void* bytes, std::size_t count) {
  Crc32 crc;
  crc.Add(bytes, count);
  return crc.Value();
}
