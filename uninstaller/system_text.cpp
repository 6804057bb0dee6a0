/*
 * Turns a Windows error code into text, falling back to the number.
 */
#include "uninstaller/system_text.h"

#include "platform/files.h"

using namespace winapi;

std::string SystemText(DWORD code) {
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string words(text, length);
  // For empty or blank text the search gives npos, and npos + 1 is 0, so everything is erased.
  words.erase(words.find_last_not_of("\r\n ") + 1);
  return words.empty() ? "error " + std::to_string(code) : words;
}
