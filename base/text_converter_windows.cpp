#include <windows.h>

#include <stdexcept>

#include "base/text_converter.h"

namespace {

// Not a Windows code page: the marker for UTF-16 (little-endian), which the system's
// converters take and give as their wide side.
constexpr UINT kUtf16 = 1200;

UINT EncodingOf(const std::string& name) {
  if (name == "UTF-8") return CP_UTF8;
  if (name == "UTF-16LE") return kUtf16;
  if (name.compare(0, 2, "CP") == 0 && name.size() > 2) {
    const UINT codePage = static_cast<UINT>(std::stoul(name.substr(2)));
    if (IsValidCodePage(codePage)) return codePage;
  }
  throw std::runtime_error("this machine cannot convert " + name +
                           ": install the code page's support in Windows");
}

// The bytes of the character at input[at] in the encoding: a UTF-16 unit or surrogate pair,
// a UTF-8 sequence by its lead byte, or one or two bytes of a code page.
std::size_t CharacterBytes(std::string_view input, std::size_t at, UINT encoding) {
  const std::size_t left = input.size() - at;
  const auto byte = static_cast<unsigned char>(input[at]);
  std::size_t length = 1;
  if (encoding == kUtf16) {
    const auto second = left >= 2 ? static_cast<unsigned char>(input[at + 1]) : 0;
    const auto nextHigh = left >= 4 ? static_cast<unsigned char>(input[at + 3]) : 0;
    const bool pair = second >= 0xD8 && second < 0xDC && nextHigh >= 0xDC && nextHigh < 0xE0;
    length = pair ? 4 : 2;
  } else if (encoding == CP_UTF8) {
    length = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  } else if (IsDBCSLeadByteEx(encoding, byte)) {
    length = 2;
  }
  return length < left ? length : left;
}

bool ToWide(std::string_view bytes, UINT encoding, std::wstring& wide) {
  if (encoding == kUtf16) {
    if (bytes.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return true;
  }
  const int size = static_cast<int>(bytes.size());
  const int units =
      MultiByteToWideChar(encoding, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (units <= 0) return false;
  std::wstring converted(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(encoding, MB_ERR_INVALID_CHARS, bytes.data(), size, converted.data(), units);
  wide += converted;
  return true;
}

// No best fit and no default character: a character the target lacks fails.
bool FromWide(const std::wstring& wide, UINT encoding, std::string& output) {
  if (encoding == kUtf16) {
    for (wchar_t unit : wide) {
      output += static_cast<char>(unit & 0xFF);
      output += static_cast<char>(unit >> 8 & 0xFF);
    }
    return true;
  }
  const bool utf8 = encoding == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* used = utf8 ? nullptr : &usedDefault;
  const int size = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(encoding, flags, wide.data(), size, nullptr, 0, nullptr, used);
  if (bytes <= 0 || usedDefault) return false;
  std::string converted(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(encoding, flags, wide.data(), size, converted.data(), bytes, nullptr, used);
  output += converted;
  return true;
}

}  // namespace

// Character by character, so that the first one that fails is found where it starts; the
// texts the tools convert are short.
bool ConvertText(std::string_view input, const std::string& to, const std::string& from,
                 std::string& output, std::size_t& failedAt) {
  const UINT target = EncodingOf(to);
  const UINT source = EncodingOf(from);
  output.clear();
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t length = CharacterBytes(input, at, source);
    std::wstring wide;
    if (!ToWide(input.substr(at, length), source, wide) || !FromWide(wide, target, output)) {
      failedAt = at;
      return false;
    }
    at += length;
  }
  return true;
}
