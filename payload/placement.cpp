/*
 * Chooses a file's placement from its upper-cased extension, so "guide.hlp" and "GUIDE.HLP" both
 * give kHelpFolder, and builds the help folder's path.
 */
#include "payload/placement.h"

#include "core/paths.h"

Placement PlacementOf(const std::string& name) {
  const std::string extension = UpperAscii(ExtensionOf(name));
  if (extension == ".HLP") return Placement::kHelpFolder;
  if (extension == ".LIB" || extension == ".DTP") return Placement::kKeptWhenPresent;
  return Placement::kInstallFolder;
}

std::string HelpFolderOf(const std::string& windowsDir, const std::string& helpFolderName) {
  return JoinPath(windowsDir, helpFolderName);
}
