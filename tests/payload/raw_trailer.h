// Trailers built byte by byte for the manifest tests, sound or not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/trailer_format.h"

// One raw 28-byte record: the length byte as given (even above 19), the characters, the
// Offset and the Size.
inline trailer::RecordBytes Raw(std::uint8_t length, const char* characters, std::int32_t offset,
                                std::int32_t size) {
  trailer::RecordBytes record{};
  record[0] = length;
  std::memcpy(&record[1], characters, std::min<std::size_t>(19, std::strlen(characters)));
  trailer::EncodeInt32(offset, &record[20]);
  trailer::EncodeInt32(size, &record[24]);
  return record;
}

// Raw records, then the count and the unpacked size behind them.
inline std::vector<std::uint8_t> RawTrailer(const std::vector<trailer::RecordBytes>& records,
                                            std::int32_t unpackedSize) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  const trailer::TailBytes tail =
      trailer::EncodeTail({static_cast<std::uint8_t>(records.size()), unpackedSize});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}
