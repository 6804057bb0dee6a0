// What the toolkit's uninstaller carries behind its own program image: the product's name,
// its main program, the folder its help files went to and the list of the files its setup
// placed. setup-pack appends it to the uninstaller's copy; the uninstaller reads it from its
// own file. This module is the one place that knows its bytes, and the home of the names the
// setup program registers the uninstaller under.
//
// Layout at the end of the file, E the file's size and L the list's length; integers are
// little-endian, a text is a length byte (0 to 255) followed by its bytes:
//
//   position   length  field
//   E - L      1       version: 1 for a product of code page 1252, 2 for any other
//   E - L + 1  1       N, the number of records, 0 to 255
//   E - L + 2  28*N    the records of the carried files, as the manifest trailer holds them
//                      (formats/trailer_format.h), in container order
//   then       1+n     ProductName, the uninstall key's subkey and the boxes' caption
//   then       1+n     MainExeName, the main program in the install folder
//   then       1+n     the help folder's name below the Windows folder
//   and in a list of version 2 only:
//   then       2       the code page of the names and texts (1252 in version 1)
//   then       1       1 when the setup remembers the destination (RegDir), else 0
//   then       1+n     RememberedDirKey, below HKEY_CURRENT_USER (empty: none)
//   then       1+n     RememberedDirSubkey, below that key
//   E - 28     28      the marked footer (formats/marked_footer.h), as long as a record:
//     E - 28   1         0xFF, a name length that no record has
//     E - 27   19        the marker "UNINSTALL FILE LIST"
//     E - 8    4         L, unsigned: where the list starts, counted back from E
//     E - 4    4         the CRC-32 of the list's first L - 4 bytes
//
// A file whose last 28 bytes lack the marker carries no list. With the marker, the list must
// be whole: a length that does not fit, a CRC that differs, another version, a record or a
// text that is not sound, or bytes left over make a damaged list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/records.h"
#include "formats/marked_footer.h"

namespace uninstall {

// The uninstaller's file name in the install folder, and where Windows finds it.
constexpr const char* kUninstallerName = "UnInstal.Exe";
constexpr const char* kUninstallKey = "Software\\microsoft\\windows\\currentversion\\uninstall";

constexpr std::size_t kFooterSize = trailer::kMarkedFooterSize;
// The list of a product of the Western code page that remembers no destination, as every
// list was before lists named their code page and key; and the list that names them.
constexpr std::uint8_t kListVersion = 1;
constexpr std::uint8_t kListVersionTwo = 2;
// The longest list: the head, 255 records, five texts of 255 characters, the code page, the
// flag and the footer.
constexpr std::size_t kMaxListSize = 2 + 28 * 255 + 5 * 256 + 2 + 1 + kFooterSize;

struct UninstallList {
  std::string ProductName;
  std::string MainExeName;
  std::string helpFolderName;
  std::vector<ManifestEntry> files;  // the carried files, in container order
  // The code page of the names and texts above: the product's (InstallProfileRecord::CodePage).
  // The uninstaller walks them by its characters; the system's own paths keep GetACP().
  CodePage codePage = kWesternCodePage;
  // Where the destination page looks for a remembered destination (HKEY_CURRENT_USER), and
  // whether the setup writes RegDir there: the uninstaller removes that value and the keys
  // the setup's reading left empty. An empty key: the list names none.
  bool remembersDestination = false;
  std::string rememberedDirKey = {};
  std::string rememberedDirSubkey = {};
};

// Empty when list can be carried and acted on: a code page that a product may name, a product
// name of 1 to 255 characters without "\" or a control character, a main program and a help
// folder name that NameProblem accepts, at most 255 files each with a plain name, all judged
// by the characters of the list's code page, and remembered keys of at most 255 characters
// without a control character (a subkey only with a key). Otherwise what is wrong.
std::string ListProblem(const UninstallList& list);

// The list's bytes, footer last. Throws std::invalid_argument with ListProblem's text.
std::vector<std::uint8_t> EncodeUninstallList(const UninstallList& list);

// The list's length L when the 28 bytes at footer (a file's last ones) carry the marker;
// nothing when they do not.
std::optional<std::uint32_t> UninstallListLength(const std::uint8_t* footer);

// Decodes the length bytes of a whole list (the footer last) into list. Empty when it is
// sound; otherwise what is wrong, and list is left unchanged.
std::string DecodeUninstallList(const std::uint8_t* bytes, std::size_t length, UninstallList& list);

}  // namespace uninstall
