// The toolkit's uninstaller, UnInstal.Exe: removes what the setup program placed, by the
// list that setup-pack appended to its file (formats/uninstall_list.h).
//
// The boxes speak the words of the uninstaller's MESSAGES resource (base/message_table.h:
// UninstallQuestion, NothingLeft, Removed, KeptLine, ListUnusable, ...), read first; the
// English texts below are the defaults.
//
// A run, from the install folder (the uninstaller's own):
//   1. The list is read from the uninstaller's file, and the Programs folder from the
//      registry. A list that is missing or damaged, or a folder that cannot be told, ends the
//      run with a box that says what is wrong, captioned "UnInstal.Exe"; nothing is changed;
//      exit code 1.
//   2. When none of the product's files, shortcuts or its uninstall key is left, the box
//      "There is nothing left of <ProductName> to remove." ends the run; exit code 0.
//   3. MessageBoxA(no owner, "Remove <ProductName> and all of its components?", ProductName,
//      MB_YESNO); No ends the run with nothing changed, exit code 0.
//   4. Yes removes, by the list: the main program and each carried file at its place (a help
//      file in the help folder, or in the install folder where the setup fell back to it),
//      never a .LIB or .DTP file; every link in the Programs folder, and in the common one
//      (where /ALLUSERS put it), whose target is the main program; the product's subkey of
//      the uninstall key under HKEY_LOCAL_MACHINE, with every value of its entry; the
//      uninstaller itself; then the install folder, only when it is empty; last the
//      remembered destination and the empty keys on its way (remembered_keys.h). Only what the
//      setup placed: no file behind a link, none that only a short name reaches, help files
//      only from the setup's own help folder, the key only when it names this uninstaller
//      (removal.h); what is kept for that is said in the last box.
//   5. MessageBoxA(no owner, "<ProductName> has been removed.", ProductName, MB_OK), followed
//      by one line for each thing kept and why. Exit code 0, or 1 when something that was to be
//      removed could not be.
#pragma once

#include <string>

#include "base/setup_switches.h"

// Unattended removal: the command line (GetCommandLineA) may hold /S, which removes without
// the question and shows no box, and /LOG=FILE, which gets every text the boxes would show
// (what was kept and why among them). A command line that cannot be used, or a log that
// cannot be written, ends the run with nothing changed, exit code 1. The exit code is the
// first process's: the copy that deletes UnInstal.Exe itself (self_removal.h) is still to run.
//
// Runs the uninstaller whose file is uninstallerPath (a full Windows path: its folder is the
// install folder) and gives its exit code.
int RunUninstaller(const std::string& uninstallerPath);

// The steps 1 to 5 above, after the command line was read.
int RemoveByList(const std::string& uninstallerPath);

// The switches of this run's command line, as RunUninstaller read them.
UninstallSwitches& TheUninstallSwitches();

// The text of the final box for a product and the lines of what was kept.
std::string RemovedText(const std::string& productName, const std::string& keptLines);
