#include "pages/destination_page.h"

#include "base/paths.h"
#include "core/file_probes.h"
#include "core/registry_strings.h"
#include "core/setup_state.h"
#include "pages/centring.h"
#include "platform/files.h"
#include "platform/registry.h"

using namespace winapi;

namespace {

constexpr int kDestinationEdit = 104;
constexpr std::size_t kMaxDriveRootLength = 3;

std::string ProgramFilesDir() {
  return ReadRegistryString(
      InstallProfile.RememberedDirKey,
      {HKEY_LOCAL_MACHINE, "software\\microsoft\\windows", "CurrentVersion", "ProgramFilesDir"},
      "C:\\Program Files");
}

void StartPage(HWND page) {
  SetWindowTextA(page, "Destination Directory");
  InstallProfile.DefaultInstallDir = DefaultDestination();
  const std::string& proposal = InstallProfile.DefaultInstallDir;
  SendDlgItemMessageA(page, kDestinationEdit, WM_SETTEXT, proposal.size(),
                      reinterpret_cast<LPARAM>(proposal.c_str()));
  CentreOnScreen(page);
  SetFocus(GetDlgItem(page, kDestinationEdit));
}

void AcceptDestination(HWND page) {
  const std::string text = EditText(page, kDestinationEdit);
  if (RefusedForWildcards(page, text, "folder")) return;
  if (!IsDestinationText(text) || !EnsureInstallDir(text)) return;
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
  if (!remembered.empty()) return remembered;
  return JoinPath(ProgramFilesDir(), InstallProfile.ProgramFilesFolder, GetACP());
}

bool IsDestinationText(const std::string& text) {
  return text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':';
}

bool EnsureInstallDir(const std::string& path) {
  if (DirExists(path)) return true;
  CreateDirectoryA(path.c_str(), nullptr);
  return SetCurrentDirectoryA(path.c_str()) != FALSE;
}

bool DirExists(const std::string& given) {
  std::string path = HasWildcards(given) ? DirectoryPart(given, GetACP()) : given;
  if (path.empty()) return false;
  if (path.size() <= kMaxDriveRootLength) return DriveIsValid(path[0]);
  path = WithoutTrailingSeparator(path, GetACP());
  const auto entry = FindFirstEntry(path);
  return entry && (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool HasWildcards(const std::string& text) { return !WildcardIn(text).empty(); }

std::string WildcardIn(const std::string& text) {
  const std::size_t at = FindCharacter(text, "?*", GetACP());
  return at == std::string::npos ? "" : text.substr(at, 1);
}

std::string WildcardRefusal(const std::string& text, const std::string& what) {
  const std::string wildcard = WildcardIn(text);
  if (wildcard.empty()) return "";
  std::string refusal = "The " + what + " name " + text + " holds the character " + wildcard +
                        ", which no Windows file or folder name may hold.";
  if (wildcard == "?") {
    refusal += " A character that this computer's code page cannot hold also arrives as ?.";
  }
  return refusal + " Please enter another " + what + ".";
}

bool RefusedForWildcards(HWND page, const std::string& text, const std::string& what) {
  const std::string refusal = WildcardRefusal(text, what);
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
  SendDlgItemMessageA(page, id, WM_GETTEXT, 255, reinterpret_cast<LPARAM>(text));
  return text;
}

bool ConfirmExit() {
  const std::string caption = "Exit " + InstallProfile.ProductName;
  return MessageBoxA(nullptr, InstallProfile.ExitConfirmText.c_str(), caption.c_str(), MB_YESNO) ==
         IDYES;
}
