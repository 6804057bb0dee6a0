// Reading the program's resource script (resources/setup.rc), so that the simulated Windows
// builds its dialogs from the same templates as the resource compiler, and so that a build
// without a resource compiler can make a program image that carries the same resources.
//
// What is read: DIALOG statements (position and size, STYLE, EXSTYLE, CAPTION, FONT, and
// CONTROL lines), the VERSIONINFO statement (its fixed numbers, the strings of its one string
// table and the translations), and BITMAP, ICON and RCDATA statements with their file names.
// Preprocessor lines, comments, RCDATA given as a block and other resources given by file
// (the manifest) are passed over.
// Styles are names of winapi constants joined by | (NOT name clears bits) or numbers; the
// VERSIONINFO's flags and codes (FILEOS 0x4) are numbers joined by |.
// As the resource compiler does, CAPTION adds WS_CAPTION and FONT adds DS_SETFONT; a dialog
// without STYLE has WS_POPUP | WS_BORDER | WS_SYSMENU.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pe/dialog_template.h"
#include "pe/version_info.h"
#include "platform/types.h"

namespace sim {

// A DIALOG statement: the name it is found by and its template in pe's model, as a resource
// compiler writes it (predefined classes as their ordinals, texts widened byte for byte).
struct NamedDialog {
  std::string name;  // as written in the script
  pe::Dialog dialog;
};

// A BITMAP, ICON or RCDATA statement that names a file.
struct FileResource {
  std::string name;
  std::string type;  // "BITMAP", "ICON" or "RCDATA"
  std::string fileName;
};

struct ResourceScript {
  std::vector<NamedDialog> dialogs;
  std::vector<FileResource> files;
  std::optional<pe::VersionInfo> versionInfo;  // none without a VERSIONINFO statement
};

// A script that cannot be read: what() is "<name>:<line>: <what is wrong>".
class ResourceScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a resource script's text; `name` is used in error messages.
ResourceScript ParseResourceScript(const std::string& text, const std::string& name);

// The value of a style name (WS_POPUP, DS_MODALFRAME, BS_DEFPUSHBUTTON...); false when the
// name is not known.
bool StyleValue(const std::string& name, winapi::DWORD& value);

}  // namespace sim
