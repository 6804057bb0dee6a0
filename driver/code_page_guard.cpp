#include "driver/code_page_guard.h"

#include <string>

#include "base/system_code_page.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "platform/files.h"
#include "platform/windowing.h"

using namespace winapi;

bool SystemHoldsProductCodePage(bool silent) {
  const auto productCodePage = static_cast<CodePage>(InstallProfile.CodePage);
  const CodePage systemCodePage = GetACP();
  const bool plainAscii = ProfileIsPlainAscii(InstallProfile) && SetupState.messages.IsPlainAscii();
  if (!NeedsItsOwnCodePage(plainAscii, productCodePage, systemCodePage)) return true;
  // No owner: the backdrop is not open yet, and its title would not read right here either.
  const std::string text =
      ForeignCodePageText(productCodePage, systemCodePage) + "\r\n\r\nNothing was installed.";
  LogLine("Error: " + text);
  if (!silent) MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONERROR);
  return false;
}
