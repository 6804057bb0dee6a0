// The destination page (template "Main"): proposes a destination directory, lets the user
// edit it, makes sure it exists (creating one level when needed) and leaves it in
// SetupState.InstallDir. Result 1 after an accepted OK, 0 after a confirmed Cancel or when
// the window is destroyed. A text with a wildcard ("?" or "*") is refused with a box; another
// invalid or unusable text makes OK do nothing. The page stays in either case.
#pragma once

#include <string>

#include "platform/windowing.h"

winapi::INT_PTR WINAPI_CALLBACK DestinationDlgProc(winapi::HWND page, winapi::UINT message,
                                                   winapi::WPARAM wParam, winapi::LPARAM lParam);

// The proposed destination: the remembered "RegDir" when it is not empty, else the program
// files directory ("ProgramFilesDir", "C:\Program Files" by default) joined with the product's
// folder name.
std::string DefaultDestination();

// True when the text can name a destination: at least two characters, an upper-case letter
// "A" to "Z" first and ":" second.
bool IsDestinationText(const std::string& text);

// Accepts an existing directory, or creates one level and enters it (it then stays the
// current directory). False when it neither exists nor can be created and entered.
bool EnsureInstallDir(const std::string& path);

// True when path names an existing directory. A path with wildcards is judged by its
// directory part; a path of at most three characters by its drive letter alone.
bool DirExists(const std::string& path);

// True when the text holds "?" or "*" as a character of its own (never the second byte of a
// double-byte character of the system's code page).
bool HasWildcards(const std::string& text);

// The first wildcard of the text ("?" or "*"), empty when it holds none.
std::string WildcardIn(const std::string& text);

// What a page says when the text it was given holds a wildcard, which no Windows file or
// folder name may hold; `what` names the thing ("folder", "program group"). A "?" may also
// be a character that the system's code page cannot hold, which an ANSI dialog turns into
// "?". Empty when the text holds no wildcard.
std::string WildcardRefusal(const std::string& text, const std::string& what);

// Shows WildcardRefusal in a box owned by the page, captioned with the product's name, and
// gives true; false, with no box, when the text holds no wildcard.
bool RefusedForWildcards(winapi::HWND page, const std::string& text, const std::string& what);

// True for a letter (either case) whose drive type is anything but DRIVE_UNKNOWN (0).
bool DriveIsValid(char letter);

// The text of a dialog's edit control: at most 254 characters.
std::string EditText(winapi::HWND page, int id);

// Asks "Exit <ProductName>" with ExitConfirmText, Yes and No, owned by no window; true on Yes.
bool ConfirmExit();
