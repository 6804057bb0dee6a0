/*
 * Checks a product's replacement message texts and turns them into bytes of its code page, ending
 * in a cli::ToolError at the first thing wrong. MessageKeyNamed resolves a written name to its
 * key; CheckedMessageText takes a key's text through conversion, the control character check and
 * the placeholder check, in that order. The caller supplies the place as where, and Fail puts it
 * before the message.
 */
#include "tools/pack/product_messages.h"

#include <cstdio>

#include "base/text_conversion.h"
#include "tools/pack/cli.h"

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw cli::ToolError(where + ": " + what);
}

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
    // Without the cast a byte such as 0xDC would be negative where char is signed, and would be
    // taken for a control character.
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c != 0x7F) continue;
    // A lone \r or \n is refused even where breaks are allowed; at the last byte compare sees one
    // character and does not match.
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
  try {
    return Utf8ToCodePage(utf8, codePage);
  } catch (const ConversionError& error) {
    // The converter fails for two reasons with different remedies; testing the source text again
    // tells bad UTF-8 from a character that the code page lacks.
    if (FirstInvalidUtf8(utf8) != std::string::npos) {
      Fail(where, std::string(row.name) + " is not UTF-8 (the byte " + error.Character() + " at " +
                      std::to_string(error.Offset()) + "): save the project as UTF-8");
    }
    Fail(where, std::string(CodePageName(codePage)) + " (" + std::to_string(codePage) +
                    ") cannot hold \"" + error.Character() + "\" (" +
                    CodePointName(error.Character()) + ") in " + row.name +
                    ": write it in characters of that code page, or give the product the "
                    "CodePage of its language");
  }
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
  // This check and the next see the converted bytes, not the UTF-8.
  CheckControlCharacters(row, text, where);
  const std::string problem = PlaceholderProblem(key, text);
  if (!problem.empty()) Fail(where, std::string(row.name) + ": " + problem);
  return text;
}
