#include "platform/sim/windows_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "base/paths.h"
#include "platform/files.h"
#include "platform/sim/machine.h"

namespace sim {
namespace {

using winapi::DWORD;

constexpr std::size_t kMaxComponent = 255;
// Shorter than MAX_PATH by 12, the room an 8.3 file name needs inside the new directory.
constexpr std::size_t kMaxNewDirectory = 248;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, also followed by an extension.
bool IsDeviceName(std::string_view component) {
  // The name is cut at its first dot, so "nul.tar.gz" is judged as NUL; without a dot the whole
  // component is taken.
  std::string base = UpperName(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static const std::array<const char*, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), base) != kPlain.end()) return true;
  // The digit runs from 1 to 9, so COM0 and COM10 are ordinary names.
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// The length of the character at text[at] in the code page: 2 for a double-byte character,
// whose second byte is never a separator or a forbidden character.
std::size_t LengthAt(std::string_view text, std::size_t at, CodePage codePage) {
  return IsLeadByte(codePage, static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Whether the last character of text is a separator.
bool EndsInSeparatorCharacter(std::string_view text, CodePage codePage) {
  bool separator = false;
  for (std::size_t at = 0; at < text.size(); at += LengthAt(text, at, codePage)) {
    separator = LengthAt(text, at, codePage) == 1 && IsSeparator(text[at]);
  }
  return separator;
}

bool HasForbiddenCharacter(std::string_view component, bool wildcardsAllowed, CodePage codePage) {
  for (std::size_t at = 0; at < component.size(); at += LengthAt(component, at, codePage)) {
    if (LengthAt(component, at, codePage) != 1) continue;
    const char c = component[at];
    if (static_cast<unsigned char>(c) < 32) return true;
    if (c == '<' || c == '>' || c == ':' || c == '"' || c == '|') return true;
    if ((c == '*' || c == '?') && !wildcardsAllowed) return true;
  }
  return false;
}

// Windows drops trailing dots and spaces of the last component ("NAME. " names NAME).
std::string TrimTrailingDotsAndSpaces(std::string component) {
  while (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
    component.pop_back();
  }
  return component;
}

std::vector<std::string> SplitComponents(std::string_view text, CodePage codePage) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t at = 0; at < text.size(); at += LengthAt(text, at, codePage)) {
    if (LengthAt(text, at, codePage) == 1 && IsSeparator(text[at])) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += text.substr(at, LengthAt(text, at, codePage));
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Splits off the drive and gives the absolute text the relative parts are applied to.
DWORD StartingPoint(std::string_view& text, const std::string& currentDirectory, CodePage codePage,
                    WindowsPath* start) {
  WindowsPath current{currentDirectory[0],
                      SplitComponents(std::string_view(currentDirectory).substr(2), codePage),
                      false};
  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    return winapi::ERROR_PATH_NOT_FOUND;  // UNC and device paths: no network, no devices
  }
  if (text.size() >= 2 && text[1] == ':') {
    if (!IsDriveLetter(text[0])) return winapi::ERROR_INVALID_NAME;
    char drive = Upper(text[0]);
    text.remove_prefix(2);
    bool rooted = !text.empty() && IsSeparator(text[0]);
    *start = (!rooted && drive == current.drive) ? current : WindowsPath{drive, {}, false};
    return winapi::ERROR_SUCCESS;
  }
  bool rooted = !text.empty() && IsSeparator(text[0]);
  *start = rooted ? WindowsPath{current.drive, {}, false} : current;
  return winapi::ERROR_SUCCESS;
}

DWORD CheckComponent(const std::string& component, bool last, PathUse use, CodePage codePage) {
  if (component.size() > kMaxComponent) return winapi::ERROR_FILENAME_EXCED_RANGE;
  if (HasForbiddenCharacter(component, last && use == PathUse::kPattern, codePage)) {
    return winapi::ERROR_INVALID_NAME;
  }
  if (IsDeviceName(component)) return winapi::ERROR_INVALID_NAME;
  return winapi::ERROR_SUCCESS;
}

}  // namespace

std::string WindowsPath::Text() const {
  // The braces make a string of these two characters; parentheses would select the constructor
  // that takes a count and a character.
  std::string text{drive, ':'};
  // The root needs its backslash, as "C:" alone would mean the current directory on that drive.
  if (components.empty()) return text + "\\";
  for (const std::string& component : components) text += "\\" + component;
  return text;
}

WindowsPath WindowsPath::Parent() const {
  WindowsPath parent{drive, components, false};
  // The root is its own parent, so a loop that climbs upwards must test for empty components to
  // end.
  if (!parent.components.empty()) parent.components.pop_back();
  return parent;
}

DWORD ParseWindowsPath(std::string_view text, const std::string& currentDirectory, PathUse use,
                       CodePage codePage, WindowsPath* path) {
  if (text.empty()) return winapi::ERROR_PATH_NOT_FOUND;
  if (text.size() >= winapi::MAX_PATH) return winapi::ERROR_FILENAME_EXCED_RANGE;
  WindowsPath result;
  if (DWORD error = StartingPoint(text, currentDirectory, codePage, &result)) return error;
  std::vector<std::string> parts = SplitComponents(text, codePage);
  result.trailingSeparator = !parts.empty() && EndsInSeparatorCharacter(text, codePage);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string part = last ? TrimTrailingDotsAndSpaces(parts[i]) : parts[i];
    if (parts[i] == "..") {
      if (!result.components.empty()) result.components.pop_back();  // never above the root
      continue;
    }
    if (parts[i] == "." || part.empty()) continue;
    if (DWORD error = CheckComponent(part, last, use, codePage)) return error;
    result.components.push_back(part);
  }
  std::size_t limit = use == PathUse::kNewDirectory ? kMaxNewDirectory : winapi::MAX_PATH - 1;
  if (result.Text().size() > limit) return winapi::ERROR_FILENAME_EXCED_RANGE;
  *path = result;
  return winapi::ERROR_SUCCESS;
}

bool IsValidWindowsName(std::string_view name, CodePage codePage) {
  if (name.empty() || name.size() > kMaxComponent) return false;
  if (FindCharacter(std::string(name), "\\/", codePage) != std::string::npos) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  return !HasForbiddenCharacter(name, false, codePage) && !IsDeviceName(name);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperName(a) == UpperName(b);
}

std::string UpperName(std::string_view name) {
  return UpperAscii(std::string(name), SystemCodePage());
}

namespace {

// Whether the character of `length` bytes at a[at] is the one at b[bt] of the same length,
// a single-byte one without regard to case.
bool SameCharacter(const std::string& a, std::size_t at, const std::string& b, std::size_t bt,
                   std::size_t length) {
  if (length == 1) return Upper(a[at]) == Upper(b[bt]);
  return a.compare(at, length, b, bt, length) == 0;
}

}  // namespace

// Walks both texts by the characters of the system's code page: "?" takes a whole character,
// and the second byte of a double-byte one is never taken for a letter of its own.
bool MatchesPattern(std::string_view nameView, std::string_view patternView) {
  if (patternView == "*.*") patternView = "*";
  const CodePage codePage = SystemCodePage();
  const std::string name(nameView);
  const std::string pattern(patternView);
  // Classic backtracking match: remember the last '*' and retry from one character further.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    const std::size_t nameLength = CharacterLength(codePage, name, n);
    const std::size_t patternLength =
        p < pattern.size() ? CharacterLength(codePage, pattern, p) : 0;
    if (p < pattern.size() && pattern[p] == '?') {
      n += nameLength, ++p;
    } else if (patternLength == nameLength && SameCharacter(pattern, p, name, n, nameLength)) {
      n += nameLength, p += patternLength;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++, starN = n;
    } else if (starP != std::string::npos) {
      starN += CharacterLength(codePage, name, starN);
      p = starP + 1, n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

namespace {

bool IsShortNameCharacter(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || byte >= 0x80 || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The characters of part that an 8.3 name keeps, in upper case, at most `most` bytes of them;
// a double-byte character is kept whole or not at all.
std::string ShortPart(std::string_view partView, std::size_t most) {
  const CodePage codePage = SystemCodePage();
  const std::string part(partView);
  std::string kept;
  for (std::size_t at = 0; at < part.size();) {
    const std::size_t length = CharacterLength(codePage, part, at);
    const char c = part[at];
    std::string character = part.substr(at, length);
    at += length;
    if (length == 1 && (c == ' ' || c == '.')) continue;
    if (length == 1 && !IsShortNameCharacter(c)) character = "_";
    if (kept.size() + character.size() > most) break;
    kept += character;
  }
  return UpperName(kept);
}

// Every character of part may stand in an 8.3 name: a double-byte one always.
bool IsPlainShortPart(std::string_view partView) {
  const CodePage codePage = SystemCodePage();
  const std::string part(partView);
  for (std::size_t at = 0; at < part.size();) {
    const std::size_t length = CharacterLength(codePage, part, at);
    if (length == 1 && !IsShortNameCharacter(part[at])) return false;
    at += length;
  }
  return true;
}

bool IsShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
         extension.find('.') == std::string_view::npos && IsPlainShortPart(base) &&
         IsPlainShortPart(extension);
}

}  // namespace

std::string ShortAlias(std::string_view name) {
  if (name == "." || name == ".." || IsShortName(name)) return "";
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  const std::string base = ShortPart(hasExtension ? name.substr(0, dot) : name, 6);
  const std::string extension = hasExtension ? ShortPart(name.substr(dot + 1), 3) : "";
  return (base.empty() ? "_" : base) + "~1" + (extension.empty() ? "" : "." + extension);
}

}  // namespace sim
