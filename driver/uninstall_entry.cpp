#include "driver/uninstall_entry.h"

#include <cstdio>

#include "base/paths.h"
#include "core/registry_strings.h"
#include "core/setup_state.h"
#include "formats/uninstall_list.h"
#include "platform/files.h"
#include "platform/process.h"

using namespace winapi;

namespace {

RegistryValuePath EntryValue(const char* valueName) {
  return {HKEY_LOCAL_MACHINE, uninstall::kUninstallKey, InstallProfile.ProductName, valueName};
}

void WriteWhenGiven(const char* valueName, const std::string& value) {
  if (!value.empty()) WriteRegistryString(EntryValue(valueName), value);
}

std::string TodayText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return InstallDateText(now.wYear, now.wMonth, now.wDay);
}

// The main program by the name it has once the unpacking page made it: the ".Exe" form.
std::string MainProgramPath() {
  const std::string name = ReplaceExtension(InstallProfile.MainExeName, ".Exe", GetACP());
  return JoinPath(SetupState.InstallDir, name, GetACP());
}

}  // namespace

DWORD EstimatedSizeKb(std::int64_t bytes) {
  if (bytes <= 0) return 0;
  return static_cast<DWORD>((bytes + 1023) / 1024);
}

std::string InstallDateText(unsigned year, unsigned month, unsigned day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u", year % 10000, month % 100, day % 100);
  return text;
}

std::string DisplayIconValue(const std::string& programPath) { return programPath + ",0"; }

void RegisterFullEntry() {
  WriteRegistryString(EntryValue("DisplayIcon"), DisplayIconValue(MainProgramPath()));
  WriteRegistryString(EntryValue("InstallLocation"), SetupState.InstallDir);
  WriteRegistryDword(EntryValue("EstimatedSize"), EstimatedSizeKb(SetupState.UnpackedSize));
  WriteRegistryString(EntryValue("InstallDate"), TodayText());
  WriteRegistryDword(EntryValue("NoModify"), 1);
  WriteRegistryDword(EntryValue("NoRepair"), 1);
  WriteWhenGiven("Publisher", InstallProfile.Company);
  WriteWhenGiven("DisplayVersion", InstallProfile.Version);
  WriteWhenGiven("URLInfoAbout", InstallProfile.URLInfoAbout);
  WriteWhenGiven("HelpLink", InstallProfile.HelpLink);
}

void RememberInstallDir() {
  WriteRegistryString({HKEY_CURRENT_USER, InstallProfile.RememberedDirKey,
                       InstallProfile.RememberedDirSubkey, "RegDir"},
                      SetupState.InstallDir);
}
