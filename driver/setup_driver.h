// The setup driver: the program's main routine. It fills the setup state, opens the
// full-screen backdrop and runs the four pages in their fixed order; a completed run registers
// the uninstaller and offers to start the product, a stopped one removes what it left in the
// destination and says that the installation was terminated.
//
// Errors raised inside a page or by the registration (SetupError, core/errors.h) are not
// caught here: they end the program through the entry point's error report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/windowing.h"

// One row of the page table.
struct PageRow {
  const char* templateName;
  winapi::DLGPROC dialogProc;
};

// The page table in the order the pages run: "Main", "IProgress", "Progress", "Group". The
// procedures are the pages' own, guarded so that an error raised inside a page ends the page
// (KeepGoing := 0, EndDialog -1) and is raised again by RunPage after the dialog is gone.
constexpr std::size_t kPageCount = 4;
extern const PageRow kPageTable[kPageCount];

// Runs the whole setup and gives its exit code: 0 after a completed or a stopped run, and
// after the silent end of a missing "Main" template. A command line with arguments runs as
// RunWithSwitches says (driver/unattended.h), with its own exit codes.
int RunSetup();

// How the pages ended.
enum class RunEnd { kCompleted, kStopped, kNoDestinationPage, kFailed };

// The interactive run after StartRun: the four pages, then the registration and the final
// question, or the clean-up of a stopped run.
RunEnd RunPagesInOrder();

// Start-up: the setup state (SourceDir from the program's own path, the block buffers, the
// decoder's callbacks), the backdrop when asked for, and WindowsDir.
void StartRun(bool showBackdrop);

// The End step: the two block buffers go; everything else ends with the process. Gives 0.
int EndRun();

// After the manifest was read: SetupState.UninstallerCarried := the product carries the
// toolkit's uninstaller (UnInstal.Exe, in any letter case).
void NoteCarriedUninstaller();

// Runs one page as a modal dialog owned by the backdrop and gives its result (-1 when the
// dialog cannot be made), or nothing when the template is missing or cannot be loaded.
// Raises the error that a guarded page procedure handed over.
std::optional<winapi::INT_PTR> RunPage(const char* templateName, winapi::DLGPROC dialogProc);

// After a stop: when the destination was accepted, deletes the joined archive from it and,
// when the unpacking page made the container in this run (SetupState.ContainerCreated), the
// container too (each when present); then logs the aborted message and, unless the run is
// silent, shows it owned by the backdrop.
void CleanUpStoppedRun(bool destinationAccepted);

// Writes "DisplayName" and "UnInstallString" under the uninstall key of HKEY_LOCAL_MACHINE,
// and "QuietUninstallString" (the same command with " /S") when the uninstaller is carried;
// then the full entry and the remembered destination when the profile asks for them
// (driver/uninstall_entry.h).
// The uninstaller's path is written in double quotes, so that a path with blanks cannot be
// taken for a shorter program's path. Raises ERegistryException "Failed to create key <key>"
// when the uninstall key cannot be opened or created (nothing is created elsewhere instead).
void RegisterUninstaller();

// The value of "UnInstallString" for the current InstallDir: "\"<dir>\UnInstal.Exe\"".
std::string UninstallCommand();

// The final question (FinishedTextPrefix + ProductName + "?"); Yes starts the product.
void AskToRunProduct();

// Gives MainExeName the extension ".Exe" and starts it from InstallDir.
void LaunchProduct();

// Shows the report of an uncaught error (core/error_report.h) in a task-modal message box
// with no owner window, captioned "Application Error", with an OK button and the error icon.
// Returns when the user has closed it.
void ShowApplicationError(const std::string& text);
