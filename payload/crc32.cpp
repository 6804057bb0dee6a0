#include "payload/crc32.h"

#include <array>

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// Entry b is the register's change after the byte b has been shifted through it bit by bit.
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t value = b;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1u) ? kPolynomial : 0u);
    table[b] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32::Add(const void* bytes, std::size_t count) {
  const auto* byte = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t value = register_;
  for (std::size_t i = 0; i < count; ++i) value = (value >> 8) ^ kTable[(value ^ byte[i]) & 0xFFu];
  register_ = value;
}

std::uint32_t Crc32Of(const void* bytes, std::size_t count) {
  Crc32 crc;
  crc.Add(bytes, count);
  return crc.Value();
}
