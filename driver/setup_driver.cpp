#include "driver/setup_driver.h"

#include <cctype>
#include <exception>
#include <utility>

#include "base/paths.h"
#include "base/setup_switches.h"
#include "core/file_probes.h"
#include "core/registry_strings.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "driver/backdrop.h"
#include "driver/unattended.h"
#include "driver/uninstall_entry.h"
#include "formats/uninstall_list.h"
#include "pages/destination_page.h"
#include "pages/group_page.h"
#include "pages/join_page.h"
#include "pages/unpack_page.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/shell.h"

using namespace winapi;

namespace {

// An error raised inside a page must not unwind through the system's modal loop, which is
// not our code: the page's procedure hands it over here, the page ends, and RunPage raises it
// again once DialogBoxParamA has returned. Only the first error counts.
std::exception_ptr& PendingPageError() {
  static std::exception_ptr error;
  return error;
}

void HoldPageError(HWND page, std::exception_ptr error) {
  if (!PendingPageError()) PendingPageError() = std::move(error);
  SetupState.KeepGoing = 0;  // work still under way below this handler stops at its next test
  EndDialog(page, -1);
}

template <DLGPROC Page>
INT_PTR WINAPI_CALLBACK GuardedPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Page(page, message, wParam, lParam);
  } catch (...) {
    HoldPageError(page, std::current_exception());
    return FALSE;
  }
}

void RaisePendingPageError() {
  if (std::exception_ptr error = std::exchange(PendingPageError(), nullptr))
    std::rethrow_exception(error);
}

}  // namespace

const PageRow kPageTable[kPageCount] = {
    {"Main", GuardedPage<DestinationDlgProc>},
    {"IProgress", GuardedPage<JoinDlgProc>},
    {"Progress", GuardedPage<UnpackDlgProc>},
    {"Group", GuardedPage<GroupDlgProc>},
};

namespace {

constexpr std::size_t kDestinationRow = 0;
constexpr std::size_t kJoinRow = 1;
constexpr std::size_t kGroupRow = 3;

using uninstall::kUninstallerName;
using uninstall::kUninstallKey;

}  // namespace

// Start-up: the setup state, the window class, the backdrop, the logo and WindowsDir.
void StartRun(bool showBackdrop) {
  char ownPath[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, ownPath, MAX_PATH);
  SetupState.SourceDir = DirectoryPart(ownPath, GetACP());
  SetupState.InputBuffer = std::make_unique<BYTE[]>(kBlockBufferSize);
  SetupState.OutputBuffer = std::make_unique<BYTE[]>(kBlockBufferSize);
  SetupState.UnpackReadProc = UnpackReadProc;
  SetupState.UnpackWriteProc = UnpackWriteProc;
  if (showBackdrop) OpenBackdrop(GetModuleHandleA(nullptr));
  GetWindowsDirectoryA(SetupState.WindowsDir, sizeof SetupState.WindowsDir);
}

int EndRun() {
  SetupState.InputBuffer.reset();
  SetupState.OutputBuffer.reset();
  return 0;
}

namespace {

bool SameAsciiName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at)
    if (std::tolower(static_cast<unsigned char>(a[at])) !=
        std::tolower(static_cast<unsigned char>(b[at])))
      return false;
  return true;
}

void DeleteFromDestination(const std::string& name) {
  const std::string path = JoinPath(SetupState.InstallDir, name, GetACP());
  if (FileIsPresent(path)) DeleteFileA(path.c_str());
}

RegistryValuePath UninstallValue(const char* valueName) {
  return {HKEY_LOCAL_MACHINE, kUninstallKey, InstallProfile.ProductName, valueName};
}

}  // namespace

std::optional<INT_PTR> RunPage(const char* templateName, DLGPROC dialogProc) {
  PendingPageError() = nullptr;  // one that left through another way belongs to no page now
  const HINSTANCE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, templateName, RT_DIALOG);
  if (found == nullptr) return std::nullopt;
  handles::ResourceData loaded(LoadResource(module, found));
  if (!loaded.IsOpen()) return std::nullopt;
  const INT_PTR result =
      DialogBoxParamA(module, templateName, SetupState.BackdropWindow, dialogProc, 0);
  loaded.Close();
  RaisePendingPageError();
  return result;
}

RunEnd RunPagesInOrder() {
  bool runStopped = false;
  bool destinationAccepted = false;
  for (std::size_t row = 0; row < kPageCount && !runStopped; ++row) {
    LogLine(std::string("Step: page ") + kPageTable[row].templateName);
    const std::optional<INT_PTR> result =
        RunPage(kPageTable[row].templateName, kPageTable[row].dialogProc);
    if (!result && row == kDestinationRow) return RunEnd::kNoDestinationPage;
    if (!result || (*result != 1 && row != kGroupRow)) {
      runStopped = true;
    } else if (row == kDestinationRow) {
      destinationAccepted = true;
      LogLine("Destination " + SetupState.InstallDir);
    } else if (row == kJoinRow) {
      NoteCarriedUninstaller();
    } else if (row == kGroupRow && *result == 1) {
      CreateProgramShortcut();
    }
  }
  if (runStopped) {
    CleanUpStoppedRun(destinationAccepted);
    return RunEnd::kStopped;
  }
  RegisterUninstaller();
  AskToRunProduct();
  return RunEnd::kCompleted;
}

int RunSetup() {
  if (!ReadSetupSwitches(GetCommandLineA()).given) {
    StartRun(true);
    RunPagesInOrder();  // no "Main" is the silent end: exit code 0 all the same
    return EndRun();
  }
  return RunWithSwitches();
}

void NoteCarriedUninstaller() {
  SetupState.uninstallerCarried = false;
  for (const ManifestEntry& entry : SetupState.Manifest)
    if (SameAsciiName(entry.Name, kUninstallerName)) SetupState.uninstallerCarried = true;
}

void CleanUpStoppedRun(bool destinationAccepted) {
  if (destinationAccepted) {
    DeleteFromDestination(InstallProfile.JoinedArchiveName);
    // A main program that this run did not make belongs to an earlier install.
    if (SetupState.ContainerCreated) DeleteFromDestination(InstallProfile.MainExeName);
  }
  LogLine("Stopped: " + InstallProfile.AbortedText);
  if (!SetupState.silent) {
    MessageBoxA(SetupState.BackdropWindow, InstallProfile.AbortedText.c_str(),
                InstallProfile.ProductName.c_str(), MB_OK);
  }
}

std::string UninstallCommand() {
  return "\"" + JoinPath(SetupState.InstallDir, kUninstallerName, GetACP()) + "\"";
}

void RegisterUninstaller() {
  WriteRegistryString(UninstallValue("DisplayName"), InstallProfile.ProductName);
  WriteRegistryString(UninstallValue("UnInstallString"), UninstallCommand());
  if (SetupState.uninstallerCarried)
    WriteRegistryString(UninstallValue("QuietUninstallString"), UninstallCommand() + " /S");
  if (WantsFullUninstallEntry(InstallProfile)) RegisterFullEntry();
  if (RemembersDestination(InstallProfile)) RememberInstallDir();
}

void AskToRunProduct() {
  const std::string question = InstallProfile.FinishedTextPrefix + InstallProfile.ProductName + "?";
  if (MessageBoxA(nullptr, question.c_str(), InstallProfile.ProductName.c_str(), MB_YESNO) == IDYES)
    LaunchProduct();
}

void LaunchProduct() {
  InstallProfile.MainExeName = ReplaceExtension(InstallProfile.MainExeName, ".Exe", GetACP());
  const std::string program = JoinPath(SetupState.InstallDir, InstallProfile.MainExeName, GetACP());
  ShellExecuteA(SetupState.BackdropWindow, nullptr, program.c_str(), nullptr,
                SetupState.InstallDir.c_str(), SW_SHOW);
}

void ShowApplicationError(const std::string& text) {
  const std::string& caption = SetupState.messages.Text(MessageKey::kApplicationErrorCaption);
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
