// The uninstaller's own file. A running program cannot delete its file, and so neither the
// folder that holds it: when Windows refuses the deletion, the uninstaller hands both to a
// copy of itself in the temporary folder, started with the command line
//     "<copy>" /remove-after <process id> "<installed path>"
// The copy shows nothing: it waits (a minute at most) for the uninstaller's process to end,
// deletes the installed file (trying again for a few seconds while Windows still holds it),
// removes the install folder when that leaves it empty, and has its own file deleted at the
// next start of Windows (MoveFileExA, MOVEFILE_DELAY_UNTIL_REBOOT), as it cannot delete itself
// either. What it leaves is a file in the temporary folder until then.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

struct HandOver {
  winapi::DWORD processId = 0;  // the uninstaller's process, to wait for
  std::string installedPath;    // the installed UnInstal.Exe
};

// True when path is this program's own file (letter case aside).
bool IsOwnFile(const std::string& path);

// Copies this program into the temporary folder and starts the copy for the installed file
// at installedPath. False when the copy cannot be made or started; nothing is left then.
bool HandOverSelfRemoval(const std::string& installedPath);

// The copy's command line, its own path first.
std::string HandOverCommandLine(const std::string& copyPath, const HandOver& handOver);
// The hand-over that commandLine (its program's path first) asks for, when it is one.
std::optional<HandOver> ParseHandOver(const std::string& commandLine);

// The copy's work; exit code 0, or 1 when the installed file could not be deleted.
int FinishHandOver(const HandOver& handOver);

// UnInstal.Exe for its command line: the copy's work for a hand-over, otherwise the
// uninstaller (uninstaller.h) on its own file.
int UninstallerMain(const std::string& commandLine);
