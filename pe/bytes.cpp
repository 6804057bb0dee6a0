/*
 * Reads and writes little-endian numbers in byte vectors and converts texts between 8-bit and
 * UTF-16 units. Read16 and Read32 leave the bounds check to ReadLittle and turn its nullopt into a
 * PeError, while the writers end in Put16, which grows the vector.
 */
#include "pe/bytes.h"

#include "pe/pe_error.h"

namespace pe {

std::optional<std::uint32_t> ReadLittle(const Bytes& bytes, std::uint64_t at, int count) {
  // Subtracting after the first test avoids at + count, which could wrap for a huge position.
  if (at > bytes.size() || bytes.size() - at < static_cast<std::uint64_t>(count)) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  // Starts at the highest byte, so 50 45 00 00 gives 0x4550. The result has room for a count of up
  // to 4.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

std::uint16_t Read16(const Bytes& bytes, std::uint64_t at, const char* what) {
  std::optional<std::uint32_t> value = ReadLittle(bytes, at, 2);
  if (!value) throw PeError(std::string(what) + " is cut short");
  return static_cast<std::uint16_t>(*value);
}

std::uint32_t Read32(const Bytes& bytes, std::uint64_t at, const char* what) {
  std::optional<std::uint32_t> value = ReadLittle(bytes, at, 4);
  if (!value) throw PeError(std::string(what) + " is cut short");
  return *value;
}

void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // When at lies beyond the end, the gap is filled with zeros.
  if (bytes.size() < at + 2) bytes.resize(at + 2, 0);
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

void Append16(Bytes& bytes, std::uint32_t value) { Put16(bytes, bytes.size(), value); }

void Append32(Bytes& bytes, std::uint32_t value) { Put32(bytes, bytes.size(), value); }

void AppendText(Bytes& bytes, const std::u16string& text) {
  for (char16_t unit : text) Append16(bytes, unit);
  Append16(bytes, 0);
}

// The alignment must not be 0 here, unlike in AlignUp. Five bytes padded to 4 become eight.
void PadTo(Bytes& bytes, std::size_t alignment) {
  while (bytes.size() % alignment) bytes.push_back(0);
}

std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (unsigned char c : text) wide.push_back(c);
  return wide;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow.push_back(unit > 0xFF ? '?' : static_cast<char>(unit));
  return narrow;
}

}  // namespace pe
