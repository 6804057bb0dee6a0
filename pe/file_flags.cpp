#include "pe/file_flags.h"

#include "pe/image.h"

namespace pe {

namespace {

// Characteristics is the last field of the 20-byte COFF header.
constexpr std::uint64_t kCharacteristicsOffset = 18;

}  // namespace

std::uint16_t FileCharacteristics(const Bytes& bytes) {
  const ImageHeaders headers = ReadHeaders(bytes);
  return Read16(bytes, headers.coffHeader + kCharacteristicsOffset, "the COFF header");
}

void AddFileCharacteristics(Bytes& bytes, std::uint16_t flags) {
  const ImageHeaders headers = ReadHeaders(bytes);
  const std::uint64_t field = headers.coffHeader + kCharacteristicsOffset;
  const std::uint16_t old = Read16(bytes, field, "the COFF header");
  Put16(bytes, field, old | flags);
  Put32(bytes, headers.CheckSumField(), ImageCheckSum(bytes, headers.CheckSumField()));
}

}  // namespace pe
