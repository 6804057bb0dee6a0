// What the registration writes beside DisplayName and the uninstall commands, when the
// profile asks for it: the full entry of the list of installed programs (UninstallEntry =
// full) and the remembered destination (RememberDestination = yes).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The entry's values below the product's uninstall key under HKEY_LOCAL_MACHINE:
// DisplayIcon (the main program, icon 0), InstallLocation, EstimatedSize (the KB the
// container placed, rounded up), InstallDate (yyyymmdd of the local date), NoModify and
// NoRepair (1: the setup can neither change nor mend an install), Publisher and
// DisplayVersion when the profile gives Company and Version, URLInfoAbout and HelpLink when
// it gives them. Each is logged as it is written; raises ERegistryException as
// WriteRegistryString does.
void RegisterFullEntry();

// "RegDir" = InstallDir below RememberedDirKey\RememberedDirSubkey of HKEY_CURRENT_USER,
// where the destination page of the next install looks for it.
void RememberInstallDir();

// The size of the placed files in KB as the entry gives it: bytes / 1024, rounded up.
winapi::DWORD EstimatedSizeKb(std::int64_t bytes);

// The date as InstallDate holds it: "yyyymmdd".
std::string InstallDateText(unsigned year, unsigned month, unsigned day);

// DisplayIcon's value for a program: "<path>,0", the program's first icon.
std::string DisplayIconValue(const std::string& programPath);
