/*
 * Turns a SetupError that leaves an entry point's body into report text and exit code 1.
 * RunGuarded catches it, ErrorReportText takes the class, address and message from it, and
 * FormatErrorReport fills the sentence that SetupState.messages holds at that moment.
 */
#include "core/error_report.h"

#include <cstdint>
#include <cstdio>

#include "base/paths.h"
#include "core/setup_state.h"
#include "platform/files.h"

using namespace winapi;

namespace {

std::string HexAddress(const void* address) {
  // Two digits a byte and the NUL: on a 32-bit build 0x401000 fills the nine characters as
  // "00401000".
  char digits[2 * sizeof(void*) + 1];
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  return digits;
}

}  // namespace

std::string ProgramFileName() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full(path, length < MAX_PATH ? length : MAX_PATH);
  // The directory part is a prefix, so its length is where the name starts: 3 for "D:\SETUP.EXE".
  // A failed query has length 0 and gives an empty name.
  return full.substr(DirectoryPart(full, GetACP()).size());
}

std::string FormatErrorReport(const std::string& className, const std::string& moduleName,
                              const void* address, const std::string& message) {
  std::string text = SetupState.messages.Format(MessageKey::kErrorReport,
                                                {className, moduleName, HexAddress(address)}) +
                     "\n" + message;
  // The empty test comes first because back() needs a character.
  if (message.empty() || message.back() != '.') text += '.';
  return text;
}

std::string ErrorReportText(const SetupError& error) {
  return FormatErrorReport(error.ClassName(), ProgramFileName(), error.Address(), error.Message());
}

void PrintErrorReport(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int RunGuarded(const std::function<int()>& body, const ShowReport& show) {
  try {
    return body();
  } catch (const SetupError& error) {
    show(ErrorReportText(error));
    return 1;
  }
}
