// What the setup left under HKEY_CURRENT_USER for its destination page: the remembered
// destination "RegDir" (written when the profile asks for it) and the keys that every run's
// reading creates on the way to it (RememberedDirKey, such as Software\<Company>), which
// stay behind empty otherwise.
#pragma once

#include <string>
#include <vector>

#include "formats/uninstall_list.h"
#include "uninstaller/removal.h"

// The keys below HKEY_CURRENT_USER that lead to the remembered destination, deepest first:
// key\subkey, then key and each of its parents, but never one that other programs share: the
// first level (Software) and whatever lies below the system's own keys (Software\Microsoft,
// Software\Classes, Software\Policies, Software\Wow6432Node). Empty when the list names no key.
std::vector<std::string> RememberedKeyChain(const uninstall::UninstallList& list);

// Removes RegDir when the list says the setup writes it and it names installFolder (letter case
// and a last "\" aside; one naming another folder is kept and said), then each key of the chain
// that holds neither a value nor a key (one that is absent is passed by), stopping at the
// first that holds something. A RegDir
// that cannot be deleted is kept and counts as not removed.
void RemoveRememberedKeys(const uninstall::UninstallList& list, const std::string& installFolder,
                          RemovalOutcome& outcome);
