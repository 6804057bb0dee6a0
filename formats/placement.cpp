/*
 * Picks a file's destination from its upper-cased last extension, so "a.hlp" and "A.HLP" go the
 * same way, and builds the help folder's path below the Windows folder.
 */
#include "formats/placement.h"

#include "base/paths.h"

Placement PlacementOf(const std::string& name, CodePage codePage) {
  const std::string extension = UpperAscii(ExtensionOf(name, codePage), codePage);
  if (extension == ".HLP") return Placement::kHelpFolder;
  if (extension == ".LIB" || extension == ".DTP") return Placement::kKeptWhenPresent;
  return Placement::kInstallFolder;
}

std::string HelpFolderOf(const std::string& windowsDir, CodePage codePage,
                         const std::string& helpFolderName) {
  return JoinPath(windowsDir, helpFolderName, codePage);
}
