// Windows path texts: parsing and normalizing them the way Windows does, and matching names
// against search patterns. Used by the simulated file system; knows nothing of host folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/code_page.h"
#include "platform/types.h"

namespace sim {

// An absolute, normalized Windows path: a drive letter and the components below its root.
struct WindowsPath {
  char drive = 'C';                     // upper case
  std::vector<std::string> components;  // empty for the drive's root
  bool trailingSeparator = false;       // the text ended in "\" (after a component)

  bool IsRoot() const { return components.empty(); }
  // "C:\" for the root, otherwise "C:\A\B" (no trailing "\").
  std::string Text() const;
  // The path of the directory that holds the last component.
  WindowsPath Parent() const;
  const std::string& Leaf() const { return components.back(); }
};

// What the path is for: a file or directory name, a search pattern (wildcards allowed in the
// last component), or a directory to create (a shorter length limit).
enum class PathUse { kName, kPattern, kNewDirectory };

// Parses `text` (relative texts against `currentDirectory`, itself a normalized absolute
// path): ERROR_SUCCESS and *path, or ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE. Rules: see platform/sim/file_system.h. The text is split by the
// characters of codePage: the second byte of 表 (0x95 0x5C in 932) is no separator.
winapi::DWORD ParseWindowsPath(std::string_view text, const std::string& currentDirectory,
                               PathUse use, CodePage codePage, WindowsPath* path);

// True when a host entry name could be a Windows file name of codePage (so that searches may
// list it).
bool IsValidWindowsName(std::string_view name, CodePage codePage);

bool EqualIgnoringCase(std::string_view a, std::string_view b);
// The name in upper case (ASCII letters only, never the second byte of a double-byte
// character of the code page GetACP gives), as Windows sorts and compares names.
std::string UpperName(std::string_view name);
// `name` matches `pattern` of * (any run) and ? (one character), without regard to case;
// "*.*" matches every name, as on Windows.
bool MatchesPattern(std::string_view name, std::string_view pattern);
bool HasWildcards(std::string_view text);
// The short alias of a name that is no 8.3 name: its first six letters, digits and other
// characters that an 8.3 name may hold (others become "_"; spaces and all dots but the last
// are dropped), "~1", and the first three of its extension, in upper case
// ("My own notes.txt" gives "MYOWNN~1.TXT"). Empty for an 8.3 name, which is its own.
std::string ShortAlias(std::string_view name);

}  // namespace sim
