// The destination page (template "Main"): proposes a destination directory, lets the user
// edit it, makes sure it exists (creating one level when needed) and leaves it in
// SetupState.InstallDir. Result 1 after an accepted OK, 0 after a confirmed Cancel or when
// the window is destroyed. A text with a character that the system's code page cannot hold
// (read as UTF-16, pages/code_page_check.h) or with a wildcard ("?" or "*") is refused with a
// box; a destination too long for the product's paths (LongestPathProblem) is refused with a
// box, before any folder is created; another invalid or unusable text makes OK do nothing. The
// page stays in each case.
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

// Empty when every path of the run fits into dir; otherwise the text of the box that refuses
// it. The longest path is dir joined with the longest of the names the run puts there: the
// main program (MainExeName and its ".Exe" form), the joined archive (JoinedArchiveName), the
// uninstaller UnInstal.Exe and, when the profile knows it, the longest carried name
// (LongestFileName; a help file that cannot go to WindowsDir\Help goes there too). It must
// stay below MAX_PATH (260) UTF-16 units, counted one a character of the system's code page.
// The box speaks the setup's FolderTooLong, or FolderTooLongForFile for the carried name.
std::string LongestPathProblem(const std::string& dir);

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

// The page whose text holds a wildcard: the destination's folder or the program group.
enum class WildcardPage { kDestination, kGroup };

// What a page says when the text it was given holds a wildcard, which no Windows file or
// folder name may hold, in the words of the setup's table: WildcardInFolder or
// WildcardInGroup, then for a "?" the QuestionMarkNote (a character that the system's code
// page cannot hold arrives from an ANSI dialog as "?"), then AnotherFolder or AnotherGroup.
// Empty when the text holds no wildcard.
std::string WildcardRefusal(const std::string& text, WildcardPage where);

// Shows WildcardRefusal in a box owned by the page, captioned with the product's name, and
// gives true; false, with no box, when the text holds no wildcard.
bool RefusedForWildcards(winapi::HWND page, const std::string& text, WildcardPage where);

// True for a letter (either case) whose drive type is anything but DRIVE_UNKNOWN (0).
bool DriveIsValid(char letter);

// The text of a dialog's edit control: at most 254 characters.
std::string EditText(winapi::HWND page, int id);

// Asks ExitConfirmText under the caption ExitCaption ("Exit <ProductName>"), Yes and No, owned by
// no window; true on Yes.
bool ConfirmExit();
