// The start of a PE image whose security directory names a certificate table, for the tests
// of reading a trailer in front of a signature.
#pragma once

#include <cstdint>
#include <vector>

// A 0x200-byte head: "MZ", the PE signature at 0x80, a PE32 (or PE32+) optional header with
// `directories` data directories, and the security directory's position and size.
inline std::vector<std::uint8_t> SignedHead(std::uint32_t tablePosition, std::uint32_t tableSize,
                                            bool pe32Plus = false, std::uint32_t directories = 16) {
  std::vector<std::uint8_t> head(0x200, 0);
  auto put = [&head](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) head[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const std::size_t optional = 0x80 + 4 + 20;
  const std::size_t table = optional + (pe32Plus ? 112 : 96);
  put(0, 0x5A4D, 2);
  put(0x3C, 0x80, 4);
  put(0x80, 0x00004550, 4);
  put(optional, pe32Plus ? 0x20B : 0x10B, 2);
  put(table - 4, directories, 4);
  put(table + 32, tablePosition, 4);
  put(table + 36, tableSize, 4);
  return head;
}
