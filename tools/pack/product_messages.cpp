#include "tools/pack/product_messages.h"

#include <cstdio>

#include "tools/pack/cli.h"

#if SETUP_PACK_CONVERTS_TEXT
#include "base/text_conversion.h"
#endif

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw cli::ToolError(where + ": " + what);
}

#if !SETUP_PACK_CONVERTS_TEXT
bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}
#endif

std::string ControlCharacterName(unsigned char c) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", c);
  return name;
}

// A control character (below 0x20, or 0x7F) that a Windows text must not hold: a NUL would cut
// it short. A line break \r\n passes where the key allows one.
void CheckControlCharacters(const MessageRow& row, const std::string& text,
                            const std::string& where) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c != 0x7F) continue;
    if (row.lineBreaks && text.compare(at, 2, "\r\n") == 0) {
      ++at;
      continue;
    }
    Fail(where, std::string(row.name) + " holds the control character " + ControlCharacterName(c) +
                    ": remove it" +
                    (row.lineBreaks ? "; break lines with \\r\\n" : "; it takes no line breaks"));
  }
}

std::string InCodePage(const MessageRow& row, const std::string& utf8, CodePage codePage,
                       const std::string& where) {
#if SETUP_PACK_CONVERTS_TEXT
  try {
    return Utf8ToCodePage(utf8, codePage);
  } catch (const ConversionError& error) {
    if (FirstInvalidUtf8(utf8) != std::string::npos) {
      Fail(where, std::string(row.name) + " is not UTF-8 (the byte " + error.Character() + " at " +
                      std::to_string(error.Offset()) + "): save the project as UTF-8");
    }
    Fail(where, std::string(row.name) + " holds the character " + error.Character() + " (" +
                    CodePointName(error.Character()) + "), which the product's code page " +
                    std::to_string(codePage) + " (" + CodePageName(codePage) +
                    ") cannot hold: write it otherwise, or choose a CodePage that holds it");
  }
#else
  (void)codePage;
  if (!IsAscii(utf8)) {
    Fail(where, std::string(row.name) +
                    " holds characters beyond ASCII, which this build of setup-pack cannot "
                    "convert: pack with the Linux build");
  }
  return utf8;
#endif
}

}  // namespace

std::string ProductMessages::Where(MessageKey key) const {
  const auto line = lines.find(key);
  return source + ":" + std::to_string(line == lines.end() ? 0 : line->second);
}

MessageKey MessageKeyNamed(const std::string& name, const std::string& where) {
  if (const std::optional<MessageKey> key = FindMessageKey(name)) return *key;
  Fail(where, "unknown key " + name + " in [Messages]: did you mean " + NearestMessageKey(name) +
                  "? (setup-pack new writes every key with its English text)");
}

std::string CheckedMessageText(MessageKey key, const std::string& utf8, CodePage codePage,
                               const std::string& where) {
  const MessageRow& row = Row(key);
  const std::string text = InCodePage(row, utf8, codePage, where);
  CheckControlCharacters(row, text, where);
  const std::string problem = PlaceholderProblem(key, text);
  if (!problem.empty()) Fail(where, std::string(row.name) + ": " + problem);
  return text;
}

std::u16string MessageTextUtf16(const std::string& text, CodePage codePage,
                                const std::string& where) {
#if SETUP_PACK_CONVERTS_TEXT
  try {
    return CodePageToUtf16(text, codePage);
  } catch (const ConversionError& error) {
    Fail(where, "the text cannot be written as UTF-16: " + std::string(error.what()) + " " +
                    error.Character());
  }
#else
  (void)codePage;
  if (!IsAscii(text)) Fail(where, "this build of setup-pack converts only ASCII texts");
  return std::u16string(text.begin(), text.end());
#endif
}
