/*
 * Runs the dialog that asks for the destination directory and holds the text, path and drive
 * checks behind it. When the dialog starts, its edit control gets a proposal; on OK the text
 * passes a chain of checks, and the accepted text goes to SetupState.InstallDir just before the
 * dialog ends with 1. The refusals for wildcards and length are built by one function, where an
 * empty string means no objection, and shown by another. The program group page reads and checks
 * its own text with EditText and RefusedForWildcards, so a change to either reaches both pages.
 */
#include "pages/destination_page.h"

#include <algorithm>

#include "base/paths.h"
#include "core/file_probes.h"
#include "core/registry_strings.h"
#include "core/setup_state.h"
#include "formats/uninstall_list.h"
#include "pages/centring.h"
#include "pages/code_page_check.h"
#include "platform/files.h"
#include "platform/registry.h"

using namespace winapi;

namespace {

constexpr int kDestinationEdit = 104;
// Covers "C:" and "C:\": a drive's root has no directory entry of its own that a search could
// find.
constexpr std::size_t kMaxDriveRootLength = 3;

std::string ProgramFilesDir() {
  return ReadRegistryString(
      InstallProfile.RememberedDirKey,
      {HKEY_LOCAL_MACHINE, "software\\microsoft\\windows", "CurrentVersion", "ProgramFilesDir"},
      "C:\\Program Files");
}

void StartPage(HWND page) {
  SetWindowTextA(page, SetupState.messages.Text(MessageKey::kDestinationCaption).c_str());
  // The default is stored even when a given directory takes its place in the edit control.
  InstallProfile.DefaultInstallDir = DefaultDestination();
  const std::string& proposal = SetupState.givenInstallDir.empty()
                                    ? InstallProfile.DefaultInstallDir
                                    : SetupState.givenInstallDir;
  SendDlgItemMessageA(page, kDestinationEdit, WM_SETTEXT, proposal.size(),
                      reinterpret_cast<LPARAM>(proposal.c_str()));
  CentreOnScreen(page);
  // The focus stays here because the dialog procedure answers WM_INITDIALOG with FALSE; after TRUE
  // Windows would set the focus itself.
  SetFocus(GetDlgItem(page, kDestinationEdit));
}

// The number of UTF-16 units that Windows makes of an 8-bit text of the system's code page:
// one a character, a double-byte character too.
std::size_t Utf16Length(const std::string& text) {
  std::size_t units = 0;
  // In code page 932 the five bytes 43 3A 5C 95 5C are four characters, the last of two bytes, so
  // the count is 4.
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(GetACP(), text, at)) ++units;
  return units;
}

// Whether the box about a too long destination was shown (then the page stays).
bool RefusedAsTooLong(HWND page, const std::string& dir) {
  const std::string problem = LongestPathProblem(dir);
  if (problem.empty()) return false;
  MessageBoxA(page, problem.c_str(), InstallProfile.ProductName.c_str(), MB_OK | MB_ICONWARNING);
  return true;
}

void AcceptDestination(HWND page) {
  const std::string text = EditText(page, kDestinationEdit);
  // Comes before the wildcard check: a character lost in the conversion can stand in the text as
  // "?", and would be reported there as a wildcard.
  if (RefusedForUnheldCharacter(page, kDestinationEdit)) return;
  if (RefusedForWildcards(page, text, WildcardPage::kDestination)) return;
  // The tests run from left to right and stop at the first failure, so EnsureInstallDir, which may
  // create a folder, sees only a text of the right form and length.
  if (!IsDestinationText(text) || RefusedAsTooLong(page, text) || !EnsureInstallDir(text)) return;
  SetupState.InstallDir = text;
  EndDialog(page, 1);
}

}  // namespace

INT_PTR WINAPI_CALLBACK DestinationDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: StartPage(page); break;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      if (LOWORD(wParam) == IDOK) AcceptDestination(page);
      if (LOWORD(wParam) == IDCANCEL && ConfirmExit()) EndDialog(page, 0);
      break;
    case WM_DESTROY: EndDialog(page, 0); break;
  }
  return FALSE;
}

std::string DefaultDestination() {
  const std::string remembered =
      ReadRegistryString({HKEY_CURRENT_USER, InstallProfile.RememberedDirKey,
                          InstallProfile.RememberedDirSubkey, "RegDir"},
                         "");
  // An absent value and an empty one both arrive here as "" and lead to the program files
  // directory. A remembered directory is taken whole, with no folder name added.
  if (!remembered.empty()) return remembered;
  return JoinPath(ProgramFilesDir(), InstallProfile.ProgramFilesFolder, GetACP());
}

bool IsDestinationText(const std::string& text) {
  // The size test guards text[1]. "C:" passes, "c:\App" does not.
  return text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':';
}

bool EnsureInstallDir(const std::string& path) {
  if (DirExists(path)) return true;
  // The result is not looked at, as entering the directory decides. For "C:\A\B" with no "C:\A"
  // both calls fail and the answer is false.
  CreateDirectoryA(path.c_str(), nullptr);
  return SetCurrentDirectoryA(path.c_str()) != FALSE;
}

bool DirExists(const std::string& given) {
  std::string path = HasWildcards(given) ? DirectoryPart(given, GetACP()) : given;
  if (path.empty()) return false;
  if (path.size() <= kMaxDriveRootLength) return DriveIsValid(path[0]);
  // A search for a name that ends in a backslash finds nothing, so "C:\App\" has to be looked up
  // as "C:\App".
  path = WithoutTrailingSeparator(path, GetACP());
  const auto entry = FindFirstEntry(path);
  return entry && (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool HasWildcards(const std::string& text) { return !WildcardIn(text).empty(); }

std::string WildcardIn(const std::string& text) {
  // Either character ends the search, so "a*b?" gives "*".
  const std::size_t at = FindCharacter(text, "?*", GetACP());
  return at == std::string::npos ? "" : text.substr(at, 1);
}

std::string WildcardRefusal(const std::string& text, WildcardPage where) {
  const std::string wildcard = WildcardIn(text);
  if (wildcard.empty()) return "";
  const MessageTable& messages = SetupState.messages;
  const bool group = where == WildcardPage::kGroup;
  std::string refusal = messages.Format(
      group ? MessageKey::kWildcardInGroup : MessageKey::kWildcardInFolder, {text, wildcard});
  // A "?" thus makes a refusal of three parts, a "*" one of two.
  if (wildcard == "?") refusal += " " + messages.Text(MessageKey::kQuestionMarkNote);
  return refusal + " " +
         messages.Text(group ? MessageKey::kAnotherGroup : MessageKey::kAnotherFolder);
}

bool RefusedForWildcards(HWND page, const std::string& text, WildcardPage where) {
  const std::string refusal = WildcardRefusal(text, where);
  if (refusal.empty()) return false;
  MessageBoxA(page, refusal.c_str(), InstallProfile.ProductName.c_str(), MB_OK | MB_ICONWARNING);
  return true;
}

bool DriveIsValid(char letter) {
  const char upper = UpperAscii(std::string(1, letter), GetACP())[0];
  if (upper < 'A' || upper > 'Z') return false;
  const char root[] = {upper, ':', '\\', '\0'};
  return GetDriveTypeA(root) != DRIVE_UNKNOWN;
}

std::string EditText(HWND page, int id) {
  char text[256] = {};
  // The 255 includes the terminating null, which leaves 254 characters. The buffer starts zeroed,
  // so it reads as an empty text if nothing is copied.
  SendDlgItemMessageA(page, id, WM_GETTEXT, 255, reinterpret_cast<LPARAM>(text));
  return text;
}

bool ConfirmExit() {
  const std::string caption =
      SetupState.messages.Format(MessageKey::kExitCaption, {InstallProfile.ProductName});
  return MessageBoxA(nullptr, InstallProfile.ExitConfirmText.c_str(), caption.c_str(), MB_YESNO) ==
         IDYES;
}

std::string LongestPathProblem(const std::string& dir) {
  const std::string exe = ReplaceExtension(InstallProfile.MainExeName, ".Exe", GetACP());
  std::string longestName;
  for (const std::string& name : {InstallProfile.MainExeName, exe, InstallProfile.JoinedArchiveName,
                                  std::string(uninstall::kUninstallerName)})
    if (Utf16Length(name) > Utf16Length(longestName)) longestName = name;
  const std::size_t separator = dir.empty() || EndsInSeparator(dir, GetACP()) ? 0 : 1;
  const std::size_t known = Utf16Length(dir) + separator + Utf16Length(longestName);
  // A negative length becomes 0 before the cast, which would otherwise turn it into a huge size.
  const auto carried = static_cast<std::size_t>(std::max(InstallProfile.LongestFileName, 0));
  const std::size_t longest = std::max(known, Utf16Length(dir) + separator + carried);
  // MAX_PATH counts the terminating null, so 259 units still fit. For "C:\App" (6 units), a
  // separator and a carried name of 252 the sum is 259 and passes; with 253 it is 260 and is
  // refused.
  if (longest < MAX_PATH) return "";
  // On a tie the run's own file is reported, because its full path can be shown; of the carried
  // name only the length is known.
  const bool ownFile = longest == known;
  return SetupState.messages.Format(
      ownFile ? MessageKey::kFolderTooLong : MessageKey::kFolderTooLongForFile,
      {dir, InstallProfile.ProductName,
       ownFile ? JoinPath(dir, longestName, GetACP()) : std::to_string(carried),
       std::to_string(longest), std::to_string(MAX_PATH - 1)});
}
