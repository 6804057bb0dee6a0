// CRC-32 as the integrity block of the trailer records it for each volume: the reflected
// polynomial 0xEDB88320, register preset to all ones and inverted at the end (the common
// CRC-32 of file checks: "123456789" gives 0xCBF43926).
//
// Eight bytes at a time through eight tables (8 KiB); a 2048-byte block of the joining page
// costs about a microsecond.
#pragma once

#include <cstddef>
#include <cstdint>

// A CRC-32 taken over bytes that arrive in pieces.
class Crc32 {
 public:
  void Add(const void* bytes, std::size_t count);
  // The CRC-32 of every byte added so far (0 when none was).
  std::uint32_t Value() const { return ~register_; }

 private:
  std::uint32_t register_ = 0xFFFFFFFFu;
};

// The CRC-32 of count bytes in one go.
std::uint32_t Crc32Of(const void* bytes, std::size_t count);
