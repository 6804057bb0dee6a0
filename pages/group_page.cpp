/*
 * Runs the dialog that asks for the program group's name, and creates the product's shortcut. The
 * dialog proposes InstallProfile.GroupName and on OK writes the edited text back there, where
 * ShortcutPath later reads it as the link's file name. CreateProgramShortcut therefore has to run
 * after the dialog, and after SetupState.InstallDir is set, since the link's target and working
 * directory come from it.
 */
#include "pages/group_page.h"

#include "base/paths.h"
#include "core/registry_strings.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "pages/centring.h"
#include "pages/code_page_check.h"
#include "pages/destination_page.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell.h"

using namespace winapi;

namespace {

constexpr int kGroupEdit = 102;
constexpr int kWideBufferUnits = 255;

void StartPage(HWND page) {
  SetWindowTextA(page, SetupState.messages.Text(MessageKey::kGroupCaption).c_str());
  CentreOnScreen(page);
  const std::string& proposal = InstallProfile.GroupName;
  SendDlgItemMessageA(page, kGroupEdit, WM_SETTEXT, proposal.size(),
                      reinterpret_cast<LPARAM>(proposal.c_str()));
  // With the focus on OK, Enter accepts the proposal at once. The dialog procedure's FALSE keeps
  // Windows from moving the focus.
  SetFocus(GetDlgItem(page, IDOK));
}

void AcceptGroup(HWND page) {
  const std::string text = EditText(page, kGroupEdit);
  // Goes first for the same reason as on the destination page: a lost character may read as "?" in
  // the converted text.
  if (RefusedForUnheldCharacter(page, kGroupEdit)) return;
  if (RefusedForWildcards(page, text, WildcardPage::kGroup)) return;
  InstallProfile.GroupName = text;
  EndDialog(page, 1);
}

// Saves the link through its persistence interface; skipped when there is none.
void SaveLink(IShellLinkA& link, const std::string& path) {
  handles::ComReference<IPersistFile> file;
  link.QueryInterface(IID_IPersistFile, file.Out());
  if (!file) return;
  // IPersistFile takes its file name in UTF-16, even for a link object used through the ANSI
  // interface.
  const std::u16string wide = LinkPathForSave(path);
  if (SUCCEEDED(file->Save(wide.c_str(), FALSE))) LogLine("Shortcut " + path);
}

}  // namespace

INT_PTR WINAPI_CALLBACK GroupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: StartPage(page); break;
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      // Cancel ends this page without the question that the destination page asks.
      if (LOWORD(wParam) == IDCANCEL) EndDialog(page, 0);
      if (LOWORD(wParam) == IDOK) AcceptGroup(page);
      break;
    case WM_DESTROY: EndDialog(page, 0); break;
  }
  return FALSE;
}

std::string ProgramsFolder() {
  return ReadRegistryString(
      {HKEY_CURRENT_USER, "Software\\microsoft\\windows\\currentversion\\explorer", "Shell Folders",
       "programs"},
      "");
}

std::string CommonProgramsFolder() {
  return ReadRegistryString(
      {HKEY_LOCAL_MACHINE, "Software\\microsoft\\windows\\currentversion\\explorer",
       "Shell Folders", "Common Programs"},
      "");
}

std::string ShortcutPath(const std::string& programsFolder) {
  // The group name "Tools" gives "Tools.LNK" directly in the programs folder; no folder is made
  // for the group.
  return JoinPath(programsFolder, InstallProfile.GroupName + ".LNK", GetACP());
}

std::u16string LinkPathForSave(const std::string& path) {
  WCHAR wide[kWideBufferUnits] = {};
  // Given an explicit length, the call writes no terminating null, so the string is built from the
  // count it returns. It gives 0 on failure, as when the path needs more than 254 units, and the
  // result is then empty.
  const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()),
                                        wide, kWideBufferUnits - 1);
  return std::u16string(wide, units > 0 ? static_cast<std::size_t>(units) : 0);
}

void CreateProgramShortcut() {
  const std::string folder = SetupState.allUsers ? CommonProgramsFolder() : ProgramsFolder();
  // COM must be initialised on this thread before the link object can be created.
  CoInitialize(nullptr);
  handles::ComReference<IShellLinkA> link;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out());
  if (!link) return;
  const std::string target = JoinPath(SetupState.InstallDir, InstallProfile.MainExeName, GetACP());
  // These calls change only the object in memory; the link file is written by SaveLink.
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(SetupState.InstallDir.c_str());
  link->SetShowCmd(SW_SHOWNORMAL);
  SaveLink(*link, ShortcutPath(folder));
}
