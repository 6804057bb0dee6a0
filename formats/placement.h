// Where the setup program puts a file that the container carries, decided by the last
// extension of its name (ExtensionOf), in any mix of letter cases. The splitting places the
// files by it, setup-pack lists and extracts them by it, and the uninstaller removes them by
// it.
#pragma once

#include <string>

#include "base/code_page.h"

enum class Placement {
  kInstallFolder,    // InstallDir, replacing a file of that name that is there
  kHelpFolder,       // ".HLP": WindowsDir\Help, or InstallDir when it cannot be created there
  kKeptWhenPresent,  // ".LIB", ".DTP": InstallDir, but a file already there is left alone
};

Placement PlacementOf(const std::string& name, CodePage codePage);

// The name of the help folder below the Windows folder.
constexpr const char* kHelpFolderName = "Help";

// The folder that help files go to: helpFolderName (kHelpFolderName for the setup program;
// the uninstaller carries the name its setup used) below windowsDir.
std::string HelpFolderOf(const std::string& windowsDir, CodePage codePage,
                         const std::string& helpFolderName = kHelpFolderName);
