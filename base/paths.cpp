#include "base/paths.h"

#include <string_view>

namespace {

constexpr std::size_t kMaxExtensionLength = 255;

// Position of the last character of text that is one of the single-byte characters in
// wanted, or npos. Text is walked from its start, since only there is it known where a
// character begins.
std::size_t FindLastCharacter(const std::string& text, std::string_view wanted, CodePage codePage) {
  std::size_t found = std::string::npos;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(codePage, text, at);
    if (length == 1 && wanted.find(text[at]) != std::string_view::npos) found = at;
    at += length;
  }
  return found;
}

// Position of the "." that starts the extension, or npos when a separator (or the start of
// the name) comes before any ".".
std::size_t ExtensionStart(const std::string& name, CodePage codePage) {
  const std::size_t found = FindLastCharacter(name, ".\\:", codePage);
  if (found == std::string::npos || name[found] != '.') return std::string::npos;
  return found;
}

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name, CodePage codePage) {
  if (dir.empty()) return name;
  if (EndsInSeparator(dir, codePage)) return dir + name;
  return dir + "\\" + name;
}

std::string DirectoryPart(const std::string& path, CodePage codePage) {
  const std::size_t separator = FindLastCharacter(path, "\\:", codePage);
  if (separator == std::string::npos) return "";
  return path.substr(0, separator + 1);
}

std::string ExtensionOf(const std::string& name, CodePage codePage) {
  const std::size_t dot = ExtensionStart(name, codePage);
  if (dot == std::string::npos) return "";
  return name.substr(dot, kMaxExtensionLength);
}

std::string ReplaceExtension(const std::string& name, const std::string& ext, CodePage codePage) {
  return name.substr(0, ExtensionStart(name, codePage)) + ext;
}

std::string UpperAscii(std::string text, CodePage codePage) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(codePage, text, at);
    char& c = text[at];
    if (length == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    at += length;
  }
  return text;
}

std::size_t FindCharacter(const std::string& text, const std::string& wanted, CodePage codePage) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(codePage, text, at);
    if (length == 1 && wanted.find(text[at]) != std::string::npos) return at;
    at += length;
  }
  return std::string::npos;
}

bool EndsInSeparator(const std::string& path, CodePage codePage) {
  return !path.empty() && FindLastCharacter(path, "\\", codePage) == path.size() - 1;
}

std::string WithoutTrailingSeparator(const std::string& path, CodePage codePage) {
  return EndsInSeparator(path, codePage) ? path.substr(0, path.size() - 1) : path;
}

std::string WithoutLastCharacter(const std::string& text, CodePage codePage) {
  std::size_t last = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(codePage, text, at)) last = at;
  return text.substr(0, last);
}

std::uint8_t ByteMin(std::uint8_t a, std::uint8_t b) { return a < b ? a : b; }
std::uint8_t ByteMax(std::uint8_t a, std::uint8_t b) { return a > b ? a : b; }
