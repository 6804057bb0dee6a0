// A product's own words for the setup program and the uninstaller: the [Messages] section of
// its project (tools/pack/project_file.h), checked and converted to the product's code page,
// ready for stamping (tools/pack/stamp_messages.h).
#pragma once

#include <map>
#include <string>

#include "base/code_page.h"
#include "base/message_table.h"

struct ProductMessages {
  CodePage codePage = kWesternCodePage;
  std::map<MessageKey, std::string> texts;  // in the code page; only the keys the product gives
  std::map<MessageKey, int> lines;          // each text's line in source
  std::string source;                       // the project file

  bool Empty() const { return texts.empty(); }
  // "<source>:<line>" of the key's text.
  std::string Where(MessageKey key) const;
};

// The key of a [Messages] line; throws cli::ToolError "<where>: unknown key ... did you mean
// <nearest>?" for a name the table does not know.
MessageKey MessageKeyNamed(const std::string& name, const std::string& where);

// A [Messages] text (UTF-8, its \r\n already line breaks) as the product's code page holds it.
// Throws cli::ToolError "<where>: ..." for a text that is not UTF-8, a character that the code
// page cannot hold (named, with its code point), a control character (a line break only where
// the key allows one), and placeholders that the key does not know or lacks.
std::string CheckedMessageText(MessageKey key, const std::string& utf8, CodePage codePage,
                               const std::string& where);
