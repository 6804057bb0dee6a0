// Little-endian reading and writing on byte vectors, and the 8-bit to UTF-16 widening that
// resource texts need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pe {

using Bytes = std::vector<std::uint8_t>;

// A read beyond the end gives nullopt.
std::optional<std::uint32_t> ReadLittle(const Bytes& bytes, std::uint64_t at, int count);

// Reads that throw PeError(what + " is cut short") beyond the end.
std::uint16_t Read16(const Bytes& bytes, std::uint64_t at, const char* what);
std::uint32_t Read32(const Bytes& bytes, std::uint64_t at, const char* what);

// Writes in place (the vector grows when needed).
void Put16(Bytes& bytes, std::size_t at, std::uint32_t value);
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value);

// Appends at the end.
void Append16(Bytes& bytes, std::uint32_t value);
void Append32(Bytes& bytes, std::uint32_t value);
void AppendText(Bytes& bytes, const std::u16string& text);  // with its NUL
void PadTo(Bytes& bytes, std::size_t alignment);

constexpr std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Texts of the setup program are 8-bit (ISO 8859-1): each byte is one UTF-16 unit, and back.
// Narrow gives '?' for a unit beyond 0xFF.
std::u16string Widen(const std::string& text);
std::string Narrow(const std::u16string& text);

}  // namespace pe
