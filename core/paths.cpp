/*
 * Works on path strings by searching for the last separator or dot, and asks the file system about
 * single entries. ExtensionOf and ReplaceExtension share ExtensionStart, so they agree on where a
 * name ends, and FileIsPresent adds its tests to what FindFirstEntry brings. No state is kept
 * between calls.
 */
#include "core/paths.h"

#include "platform/handles.h"

using namespace winapi;

namespace {

constexpr std::size_t kMaxExtensionLength = 255;

// Position of the "." that starts the extension, or npos when a separator (or the start of
// the name) comes before any ".".
std::size_t ExtensionStart(const std::string& name) {
  // Whichever of the three characters comes last decides: "a.tar.gz" gives the "." at 5, while in
  // "a.b\c" the "\" is found and the name has no extension.
  const std::size_t found = name.find_last_of(".\\:");
  if (found == std::string::npos || name[found] != '.') return std::string::npos;
  return found;
}

bool IsDosTime(const FILETIME& time) {
  FILETIME local;
  WORD dosDate = 0;
  WORD dosTime = 0;
  return FileTimeToLocalFileTime(&time, &local) &&
         FileTimeToDosDateTime(&local, &dosDate, &dosTime);
}

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::string DirectoryPart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\:");
  if (separator == std::string::npos) return "";
  return path.substr(0, separator + 1);
}

std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = ExtensionStart(name);
  if (dot == std::string::npos) return "";
  return name.substr(dot, kMaxExtensionLength);
}

std::string ReplaceExtension(const std::string& name, const std::string& ext) {
  // Without an extension ExtensionStart gives npos, which substr takes as "up to the end", so ext
  // lands behind the whole name.
  return name.substr(0, ExtensionStart(name)) + ext;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  return text;
}

std::optional<WIN32_FIND_DATAA> FindFirstEntry(const std::string& path) {
  WIN32_FIND_DATAA entry{};
  const handles::FindHandle search(FindFirstFileA(path.c_str(), &entry));
  if (!search.IsOpen()) return std::nullopt;
  return entry;
}

bool FileIsPresent(const std::string& path) {
  const std::optional<WIN32_FIND_DATAA> entry = FindFirstEntry(path);
  if (!entry) return false;
  if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return IsDosTime(entry->ftLastWriteTime);
}

BYTE ByteMin(BYTE a, BYTE b) { return a < b ? a : b; }
BYTE ByteMax(BYTE a, BYTE b) { return a > b ? a : b; }
