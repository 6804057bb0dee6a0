// UnInstal.Exe's entry point: the uninstaller, or the copy that removes its file
// (uninstaller/self_removal.h), with uncaught errors shown in the "Application Error" box (its
// caption the table's ApplicationErrorCaption, once the uninstaller has read it) and exit code
// 1. The start-up code of the C runtime calls WinMain by its C name; its arguments are not used.
#include "core/error_report.h"
#include "core/setup_state.h"
#include "platform/process.h"
#include "platform/windowing.h"
#include "uninstaller/self_removal.h"

namespace {

void ShowError(const std::string& text) {
  const std::string& caption = SetupState.messages.Text(MessageKey::kApplicationErrorCaption);
  winapi::MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                      winapi::MB_OK | winapi::MB_ICONERROR | winapi::MB_TASKMODAL);
}

}  // namespace

extern "C" int __stdcall WinMain(void*, void*, char*, int) {
  return RunGuarded([] { return UninstallerMain(winapi::GetCommandLineA()); }, ShowError);
}
