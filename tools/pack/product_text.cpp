/*
 * Converts product texts between UTF-8, the product's code page and UTF-16. On the way in,
 * RequireUtf8 checks a file's text, and ProfileInCodePage and CarriedName convert to the code
 * page; on the way out, ProductUtf8 does the work for HostText and ProductUtf16. Converted
 * separates two kinds of failure: a ConversionError reaches the caller, which adds the file, key
 * or name to it, while other runtime errors become a PackError at once. The two UTF-16 converters
 * put U+FFFD for bad input instead of throwing.
 */
#include "tools/pack/product_text.h"

#include <cstdio>

#include "base/line_text.h"
#include "base/profile_file.h"
#include "base/text_conversion.h"
#include "tools/pack/packed_setup.h"

namespace {

std::string HexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// "Cyrillic (1251)": the code page as messages name it.
std::string CodePageWords(CodePage codePage) {
  return std::string(CodePageName(codePage)) + " (" + std::to_string(codePage) + ")";
}

// "cannot hold "Ü" (U+00DC)": the character that the code page lacks, for a refusal.
std::string LackedCharacter(const ConversionError& error) {
  const std::string& character = error.Character();
  // A character without a code point name is shown without the parentheses.
  const std::string point = CodePointName(character);
  return "\"" + character + "\"" + (point.empty() ? "" : " (" + point + ")");
}

// The line (from 1) of text on which key is given, or 1 when no line gives it.
int LineOfKey(const std::string& text, const std::string& key) {
  int line = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string content = Trim(text.substr(start, end - start));
    // For a last line without \n, end is the text's size, so start passes it and the loop ends.
    start = end + 1;
    ++line;
    // Text before the first '=' must equal the key exactly, so a commented line "; ProductName =
    // X" does not match ProductName.
    const std::size_t equals = content.find('=');
    if (equals != std::string::npos && Trim(content.substr(0, equals)) == key) return line;
  }
  return 1;
}

// The converters themselves may be missing on the build machine: that is a tool error too.
template <typename Convert>
auto Converted(Convert convert) -> decltype(convert()) {
  // The ConversionError handler stands first and rethrows, so that the type and the character it
  // carries survive for the caller's message, even if the class derives from std::runtime_error.
  try {
    return convert();
  } catch (const ConversionError&) {
    throw;
  } catch (const std::runtime_error& error) {
    throw PackError(error.what());
  }
}

// The lead byte tells the length and each later byte carries six bits: U+00DC gives 0xC0 | 3 and
// 0x80 | 0x1C, that is 0xC3 0x9C. Shifts bind tighter than & and |, so the unbracketed ones are
// taken first. Surrogates are not looked for; Utf16ToUtf8 replaces them beforehand.
void AppendUtf8(char32_t point, std::string& out) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

void RequireUtf8(const std::string& text, const std::string& path) {
  const std::size_t invalid = FirstInvalidUtf8(text);
  if (invalid == std::string::npos) return;
  int line = 1;
  for (std::size_t at = 0; at < invalid; ++at) line += text[at] == '\n' ? 1 : 0;
  throw PackError(path + ": not UTF-8 at line " + std::to_string(line) + ", byte " +
                  HexByte(static_cast<unsigned char>(text[invalid])) + ": save the file as UTF-8");
}

// Works on a copy, so the caller's UTF-8 profile stays as it was. text and path serve the error
// message alone: the key's line is looked up once a conversion has failed.
InstallProfileRecord ProfileInCodePage(const InstallProfileRecord& utf8Profile,
                                       const std::string& text, const std::string& path) {
  InstallProfileRecord profile = utf8Profile;
  const auto codePage = static_cast<CodePage>(profile.CodePage);
  for (const auto& [key, field] : ProfileTextFields()) {
    std::string& value = profile.*field;
    // Plain ASCII needs no conversion, so a profile written in it does not depend on the converter
    // being there.
    if (IsPlainAscii(value)) continue;
    try {
      value = Converted([&] { return Utf8ToCodePage(value, codePage); });
    } catch (const ConversionError& error) {
      throw PackError(path + ":" + std::to_string(LineOfKey(text, key)) + ": " +
                      CodePageWords(codePage) + " cannot hold " + LackedCharacter(error) + " in " +
                      key +
                      ": write it in characters of that code page, or give the product the "
                      "CodePage of its language");
    }
  }
  return profile;
}

std::string CarriedName(const std::string& hostName, CodePage codePage, const std::string& path) {
  // A name that is not valid UTF-8 is taken to be in the code page already; converting it would
  // fail.
  if (IsPlainAscii(hostName) || FirstInvalidUtf8(hostName) != std::string::npos) return hostName;
  try {
    return Converted([&] { return Utf8ToCodePage(hostName, codePage); });
  } catch (const ConversionError& error) {
    throw PackError("cannot carry " + path + ": the product's code page " +
                    CodePageWords(codePage) + " cannot hold " + LackedCharacter(error) +
                    " of its name: rename the file, or give the product the CodePage of its "
                    "language");
  }
}

// Falls back to the raw bytes instead of failing, so it can be used for messages and listings; use
// ProductUtf8 where bad bytes must stop the work.
std::string HostText(const std::string& text, CodePage codePage) {
  try {
    return ProductUtf8(text, codePage, "");
  } catch (const PackError&) {
    return text;
  }
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t point = text[i];
    const bool high = point >= 0xD800 && point < 0xDC00;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Joins a surrogate pair, ++i taking the second unit: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
      // 0x200 = U+1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (point >= 0xD800 && point < 0xE000) {
      // A high unit without its low one, or a low one by itself, ends here.
      point = 0xFFFD;
    }
    AppendUtf8(point, out);
  }
  return out;
}

std::string ProductUtf8(const std::string& text, CodePage codePage, const std::string& what) {
  if (IsPlainAscii(text)) return text;
  // Code page 1252 takes its own route, ahead of the handler that refuses bytes without a
  // character.
  if (codePage == kWesternCodePage) return WesternToUtf8(text);
  try {
    return Converted([&] { return CodePageToUtf8(text, codePage); });
  } catch (const ConversionError& error) {
    throw PackError(what + " holds the bytes " + error.Character() + ", no character of " +
                    CodePageWords(codePage) + ": give the text in UTF-8");
  }
}

std::u16string ProductUtf16(const std::string& text, CodePage codePage, const std::string& what) {
  // Each ASCII byte is its own UTF-16 unit, so widening the bytes is enough.
  if (IsPlainAscii(text)) return std::u16string(text.begin(), text.end());
  return Utf8ToUtf16(ProductUtf8(text, codePage, what));
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // This is a guess from the lead byte that the next test confirms. A stray continuation byte
    // such as 0x80 gets length 2 and is refused there, as is a sequence that the end of the text
    // cuts short.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (FirstInvalidUtf8(text.substr(at, length)) != std::string::npos) {
      out += u'\uFFFD';
      // Moves on by one byte, not by length, so that a good character right after the bad byte is
      // still read.
      ++at;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x7F >> 2 is 0x1F, 0x7F >> 3 is 0x0F and 0x7F >> 4
    // is 0x07.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) point = point << 6 | (text[at + i] & 0x3F);
    at += length;
    if (point < 0x10000) {
      out += static_cast<char16_t>(point);
    } else {
      // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The low ten bits name the language and the bits above them its variant: 0x804 and 0x404 are both
// language 4, Chinese, with variants 2 and 1.
std::uint16_t VersionLanguageFor(CodePage codePage) {
  switch (codePage) {
    case 874: return 0x41E;   // Thai
    case 932: return 0x411;   // Japanese
    case 936: return 0x804;   // Chinese (PRC)
    case 949: return 0x412;   // Korean
    case 950: return 0x404;   // Chinese (Taiwan)
    case 1251: return 0x419;  // Russian
    case 1253: return 0x408;  // Greek
    case 1254: return 0x41F;  // Turkish
    case 1258: return 0x42A;  // Vietnamese
    default: return 0x409;    // U.S. English: 1252, and the code pages of many languages
  }
}
