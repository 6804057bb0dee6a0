#include "base/text_conversion.h"

#include <cstdio>

#include "base/text_converter.h"

namespace {

// The C library's name of a Windows code page: "CP932", "CP1251".
std::string ConverterName(CodePage codePage) { return "CP" + std::to_string(codePage); }

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string HexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string ConvertOrThrow(std::string_view input, const std::string& to, const std::string& from,
                           const std::string& what, std::size_t unitSize,
                           std::string (*character)(std::string_view, std::size_t)) {
  std::string output;
  std::size_t failedAt = 0;
  if (ConvertText(input, to, from, output, failedAt)) return output;
  const std::size_t offset = failedAt / unitSize;
  throw ConversionError(what, offset, character(input, failedAt));
}

std::string Utf8CharacterAt(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
  if (length == 0 || at + length > text.size() ||
      FirstInvalidUtf8(text.substr(at, length)) != std::string_view::npos) {
    return HexByte(static_cast<unsigned char>(text[at]));
  }
  return std::string(text.substr(at, length));
}

std::string BytesAt(std::string_view text, std::size_t at) {
  std::string hex = HexByte(static_cast<unsigned char>(text[at]));
  if (at + 1 < text.size() && static_cast<unsigned char>(text[at]) >= 0x80) {
    hex += " " + HexByte(static_cast<unsigned char>(text[at + 1]));
  }
  return hex;
}

std::string Utf16UnitAt(std::string_view bytes, std::size_t at) {
  const unsigned unit = static_cast<unsigned char>(bytes[at]) |
                        static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", unit);
  return text;
}

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || at + length > text.size()) return at;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return at;
    }
    const auto second = static_cast<unsigned char>(text[at + 1 < text.size() ? at + 1 : at]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
      return at;  // overlong, a surrogate, or beyond U+10FFFF
    }
    at += length;
  }
  return std::string_view::npos;
}

std::string Utf8ToCodePage(std::string_view utf8, CodePage codePage) {
  const std::size_t invalid = FirstInvalidUtf8(utf8);
  if (invalid != std::string_view::npos) {
    throw ConversionError("the text is not UTF-8", invalid,
                          HexByte(static_cast<unsigned char>(utf8[invalid])));
  }
  return ConvertOrThrow(utf8, ConverterName(codePage), "UTF-8",
                        "code page " + std::to_string(codePage) + " cannot hold the character", 1,
                        Utf8CharacterAt);
}

std::string CodePageToUtf8(std::string_view text, CodePage codePage) {
  return ConvertOrThrow(text, "UTF-8", ConverterName(codePage),
                        "the bytes are no character of code page " + std::to_string(codePage), 1,
                        BytesAt);
}

std::u16string CodePageToUtf16(std::string_view text, CodePage codePage) {
  const std::string bytes = ConvertOrThrow(
      text, "UTF-16LE", ConverterName(codePage),
      "the bytes are no character of code page " + std::to_string(codePage), 1, BytesAt);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

std::string Utf16ToCodePage(std::u16string_view text, CodePage codePage) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return ConvertOrThrow(bytes, ConverterName(codePage), "UTF-16LE",
                        "code page " + std::to_string(codePage) + " cannot hold the character", 2,
                        Utf16UnitAt);
}

std::string CodePointName(std::string_view utf8Character) {
  if (utf8Character.empty()) return "";
  const auto lead = static_cast<unsigned char>(utf8Character[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || length > utf8Character.size()) return "";
  unsigned point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    point = point << 6 | (static_cast<unsigned char>(utf8Character[i]) & 0x3F);
  }
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", point);
  return text;
}
