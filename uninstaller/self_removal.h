// The uninstaller's own file. A running program cannot delete its file, and so neither the
// folder that holds it: when Windows refuses the deletion, the uninstaller hands both to a
// copy of itself, started with the command line
//     "<copy>" /remove-after <process id> "<installed path>"
// The copy is %TEMP%\UnInstal-<16 random hex digits>\UnInstal.Exe: a new folder whose name
// no other process can guess beforehand, made with rights of its own (the system and the
// administrators; nothing inherited from %TEMP%), and a new file in it (never one that was
// there). From its writing until its process has started, the copy is held open with sharing
// that denies writing and deletion; between the two handles, the one that writes and the
// one that holds, its bytes are read back and must be the uninstaller's. It is started with
// the system folder as its current folder.
// The copy shows nothing: it waits (a minute at most) for the uninstaller's process to end,
// deletes the installed file (trying again for a few seconds while Windows still holds it),
// removes the install folder when that leaves it empty, and has its own file and then its
// folder deleted at the next start of Windows (MoveFileExA, MOVEFILE_DELAY_UNTIL_REBOOT), as
// it cannot delete itself either. What it leaves is that folder until then. A hand-over that
// fails on the way removes what it made (at the next start when that cannot be done at once).
#pragma once

#include <optional>
#include <string>

#include "platform/handles.h"
#include "platform/types.h"

struct HandOver {
  winapi::DWORD processId = 0;  // the uninstaller's process, to wait for
  std::string installedPath;    // the installed UnInstal.Exe
};

// True when path is this program's own file, letter case aside (the letters of the system's
// code page, as UpperCase in base/code_page.h turns them).
bool IsOwnFile(const std::string& path);

// Copies this program into a private folder in the temporary folder and starts the copy for
// the installed file at installedPath. False when the copy cannot be made or started;
// nothing is left then but what is to be deleted at the next start.
bool HandOverSelfRemoval(const std::string& installedPath);

// The file at path opened for reading with sharing that denies writing and deletion, when
// it holds exactly image; otherwise nothing is held.
handles::FileHandle HoldCopy(const std::string& path, const std::string& image);

// The copy's command line, its own path first.
std::string HandOverCommandLine(const std::string& copyPath, const HandOver& handOver);
// The hand-over that commandLine (its program's path first) asks for, when it is one.
std::optional<HandOver> ParseHandOver(const std::string& commandLine);

// The copy's work; exit code 0, or 1 when the installed file could not be deleted.
int FinishHandOver(const HandOver& handOver);

// UnInstal.Exe for its command line: the copy's work for a hand-over, otherwise the
// uninstaller (uninstaller.h) on its own file.
int UninstallerMain(const std::string& commandLine);
