// Pieces shared by the line-based text files the tools read (the installation profile and the
// scenario language): a line's words without the blanks around them, and the one escape that
// quoted texts know.
#pragma once

#include <string>

// The text without the spaces, tabs and carriage returns at either end.
inline std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text without the UTF-8 byte-order mark (EF BB BF) that some editors write at its start.
inline std::string WithoutByteOrderMark(const std::string& text) {
  return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

// The text with each of the four characters \r\n turned into a carriage return and a line feed.
inline std::string UnescapeLineBreaks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "\\r\\n") == 0) {
      out += "\r\n";
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}
