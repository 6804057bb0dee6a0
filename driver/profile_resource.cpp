#include "driver/profile_resource.h"

#include "base/profile_file.h"
#include "core/message_resource.h"
#include "driver/setup_driver.h"
#include "driver/unattended.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "platform/windowing.h"

using namespace winapi;

InstallProfileRecord ReadProfileResource() {
  const std::string where = ProgramFileName() + ":" + kProfileResourceName;
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, kProfileResourceName, RT_RCDATA);
  if (found == nullptr)
    throw ProfileError(where + ": the program carries no profile resource (RCDATA PROFILE)");
  const handles::ResourceData loaded(LoadResource(module, found));
  const void* data = LockResource(loaded.Get());
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr || size == 0) throw ProfileError(where + ": the resource cannot be loaded");
  // The length comes from size, since resource data need not end in a null; the string copies the
  // bytes while loaded still holds them.
  return ParseProfile(std::string(static_cast<const char*>(data), size), where);
}

bool LoadInstallProfile(const ShowReport& show) {
  try {
    // Assigned only once reading has succeeded: a throw leaves InstallProfile as it was.
    InstallProfile = ReadProfileResource();
    return true;
  } catch (const ProfileError& error) {
    show("This setup program cannot read its installation profile:\n" + std::string(error.what()) +
         "\nThe file is damaged; obtain a new copy of it.");
    return false;
  }
}

bool LoadMessages(const ShowReport& show) {
  try {
    SetupState.messages = LoadMessageTable();
    return true;
  } catch (const MessageTableError& error) {
    show("This setup program cannot read its messages:\n" + std::string(error.what()) +
         "\nThe file is damaged; obtain a new copy of it.");
    return false;
  }
}

int StartSetup(const ShowReport& showError) {
  if (!LoadInstallProfile(ProfileErrorReport()) || !LoadMessages(ProfileErrorReport())) return 1;
  return RunGuarded(RunSetup, showError);
}

void ShowProfileError(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), "Setup Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
