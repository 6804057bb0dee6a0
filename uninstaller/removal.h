// What the uninstaller removes, and the removal itself. The survey looks, the removal acts:
// between them the user is asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/uninstall_list.h"
#include "uninstaller/placed_files.h"

// Where the product was installed, as the uninstaller finds it on this machine.
struct ProductPlaces {
  std::string installFolder;   // the uninstaller's own folder, as DirectoryPart gives it
  std::string windowsFolder;   // GetWindowsDirectoryA
  std::string programsFolder;  // the "programs" value the setup wrote its shortcut into
  // The common Programs folder, where a setup run with /ALLUSERS put it; empty when the
  // machine names none, or it is the user's own.
  std::string commonProgramsFolder;
};

struct RemovalPlan {
  // The product's files that are present: the main program, then each carried file at its
  // place (a help file in the help folder and, where the setup fell back, the install folder).
  std::vector<PlacedPath> files;
  std::vector<PlacedPath> shortcuts;  // the shortcuts to the main program
  // The product's subkey of the uninstall key, present and naming this uninstaller.
  bool keyPresent = false;
  std::string uninstallerPath;            // the running uninstaller, whose key it must be
  std::optional<PlacedPath> uninstaller;  // its own file, when present: removed after the rest
  std::string folder;                     // the install folder, without its last "\"
  // What stays that the list or the search names: the .LIB and .DTP files present, and what
  // is not the setup's (links, short names, another help folder, another product's key).
  std::vector<KeptItem> spared;
};

// Looks for what the setup placed by the list; changes nothing. The uninstaller's own name
// in the list is taken as the uninstaller (last), not as one of the files. A file is the
// setup's only when no entry below its folder (the install folder, the Windows help folder,
// the Programs folder or the common one) is a link and its long name is the listed one; help files
// only in the setup's own help folder, "Help" below the Windows folder; the key only when its
// UnInstallString names uninstallerPath. What is not the setup's is spared, with the reason.
RemovalPlan SurveyProduct(const uninstall::UninstallList& list, const ProductPlaces& places,
                          const std::string& uninstallerPath);

// True when none of the product's files, shortcuts or its key is left (the uninstaller
// itself and the folder aside).
bool NothingLeft(const RemovalPlan& plan);

struct RemovalOutcome {
  std::vector<KeptItem> kept;  // the spared files, then what could not be removed
  bool failed = false;         // something that was to be removed is still there
  // The uninstaller's file and the folder are left to a copy that removes them once this
  // process has ended (self_removal.h).
  bool handedOver = false;
};

// Removes the files, the shortcuts, the key, the uninstaller and then the folder when it is
// empty; goes on after a failure and reports each. Never removes anything else: each file and
// the key are checked again as they are deleted (placed_files.h), and one that is no longer
// the setup's is kept and reported as not removed. When Windows refuses to delete the
// uninstaller's file because it is this program's, the file and the folder are handed over
// (self_removal.h).
RemovalOutcome RemoveProduct(const RemovalPlan& plan, const std::string& productName);

// The path of the product's subkey below HKEY_LOCAL_MACHINE.
std::string ProductKeyPath(const std::string& productName);
