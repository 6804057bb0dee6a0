#include "tools/sim/ansi_text.h"

#include <cstddef>
#include <cstdio>

#include "base/text_conversion.h"

namespace scenario {
namespace {

// The length of the UTF-8 sequence that a byte leads, or 1 for a byte that leads none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The length of the character at text[at]: its sequence when every byte of it is there and
// continues it, else 1 (a stray byte, which stands for a character of its own).
std::size_t CharacterAt(std::string_view text, std::size_t at) {
  const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// "\xNN" for a byte that stands for no character.
std::string EscapedByte(unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  return escaped;
}

}  // namespace

std::string AnsiTextOf(std::string_view utf8, CodePage codePage) {
  if (IsPlainAscii(utf8)) return std::string(utf8);
  std::string shown;
  std::size_t at = 0;
  while (at < utf8.size()) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      shown += utf8[at++];
      continue;
    }
    const std::size_t length = CharacterAt(utf8, at);
    try {
      shown += Utf8ToCodePage(utf8.substr(at, length), codePage);
    } catch (const ConversionError&) {
      shown += '?';
    }
    at += length;
  }
  return shown;
}

std::string Utf8TextOf(std::string_view ansi, CodePage codePage) {
  if (IsPlainAscii(ansi)) return std::string(ansi);
  const std::string text(ansi);
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = CharacterLength(codePage, text, at);
    try {
      shown += CodePageToUtf8(std::string_view(text).substr(at, length), codePage);
    } catch (const ConversionError&) {
      for (std::size_t i = 0; i < length; ++i)
        shown += EscapedByte(static_cast<unsigned char>(text[at + i]));
    }
    at += length;
  }
  return shown;
}

std::u16string Utf16TextOf(std::string_view utf8) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::u16string wide;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = CharacterAt(utf8, at);
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (length == 1 && lead >= 0x80) {
      wide += u'?';
      ++at;
      continue;
    }
    char32_t point = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
      point = (point << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    if (point >= 0x10000) {
      point -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (point >> 10));
      wide += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
      wide += static_cast<char16_t>(point);
    }
    at += length;
  }
  return wide;
}

}  // namespace scenario
