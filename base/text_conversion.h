// Text between Windows' ANSI code pages, UTF-8 and UTF-16, on the build machine: what
// setup-pack converts a project's UTF-8 into and stamps as UTF-16, and what the simulated
// Windows shows. It runs on the C library's converters (iconv) on Linux and on the system's in
// the Windows build of setup-pack (base/text_converter.h); the setup program itself never
// converts. Nothing here substitutes a best-fit letter or a "?": a character that the target
// cannot hold is refused, naming it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/code_page.h"

// A text that cannot be converted: the byte offset in the input where the first character
// that fails starts, and that character as the input had it, or in hex ("0x81") for bytes
// that are no character at all.
class ConversionError : public std::runtime_error {
 public:
  ConversionError(const std::string& what, std::size_t offset, std::string character)
      : std::runtime_error(what), offset_(offset), character_(std::move(character)) {}
  std::size_t Offset() const { return offset_; }
  const std::string& Character() const { return character_; }

 private:
  std::size_t offset_;
  std::string character_;
};

// The byte offset of the first sequence that is not UTF-8, or npos for well-formed UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);

// UTF-8 into the code page; throws ConversionError naming the first character ("Ж", offset)
// that the code page cannot hold, or the first byte that is not UTF-8.
std::string Utf8ToCodePage(std::string_view utf8, CodePage codePage);

// Text of the code page as UTF-8 or UTF-16; throws ConversionError at a byte or pair that
// the code page leaves undefined.
std::string CodePageToUtf8(std::string_view text, CodePage codePage);
std::u16string CodePageToUtf16(std::string_view text, CodePage codePage);

// UTF-16 into the code page, as WideCharToMultiByte without a default character would: throws
// ConversionError (offset in units) at the first unit that the code page cannot hold.
std::string Utf16ToCodePage(std::u16string_view text, CodePage codePage);

// "U+0416" for the first character of a UTF-8 text, as the refusals name it beside itself.
std::string CodePointName(std::string_view utf8Character);
