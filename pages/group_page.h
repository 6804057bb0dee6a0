// The program group page (template "Group") and the shortcut it leads to. The page proposes
// InstallProfile.GroupName; OK takes what the edit control holds as the new GroupName
// (result 1) unless it holds a character that the system's code page cannot hold
// (pages/code_page_check.h) or a wildcard ("?" or "*"), which a box refuses while the page
// stays; Cancel and the close box end it with 0 at once. After result 1 the driver calls
// CreateProgramShortcut.
#pragma once

#include <string>

#include "platform/windowing.h"

winapi::INT_PTR WINAPI_CALLBACK GroupDlgProc(winapi::HWND page, winapi::UINT message,
                                             winapi::WPARAM wParam, winapi::LPARAM lParam);

// Writes the link file GroupName + ".LNK" into the folder that the "programs" value of
// "Shell Folders" names, pointing at InstallDir\MainExeName with InstallDir as its working
// directory; with SetupState.AllUsers, into the common Programs folder. Reports nothing: every
// failure on the way leaves the link unwritten or partial; a link saved is logged.
void CreateProgramShortcut();

// The Programs folder: the "programs" value of HKEY_CURRENT_USER
// "Software\microsoft\windows\currentversion\explorer\Shell Folders", empty when it is absent.
// The uninstaller looks for the product's shortcuts there too.
std::string ProgramsFolder();

// The common Programs folder, for a shortcut of every user (/ALLUSERS): the "Common Programs"
// value of HKEY_LOCAL_MACHINE's "Shell Folders" key, empty when it is absent.
std::string CommonProgramsFolder();

// The link file's path: the Programs folder joined with GroupName + ".LNK", used as typed.
std::string ShortcutPath(const std::string& programsFolder);

// The path in UTF-16 as the link object's Save takes it: at most 254 units; a path that does
// not fit (or does not convert) gives the empty text.
std::u16string LinkPathForSave(const std::string& path);
