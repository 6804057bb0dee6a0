#include "uninstaller/removal.h"

#include "base/paths.h"
#include "formats/placement.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "uninstaller/self_removal.h"
#include "uninstaller/shortcuts.h"
#include "uninstaller/system_text.h"

using namespace winapi;

namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void AddWhenPresent(const std::string& path, std::vector<std::string>& files) {
  if (IsFile(path)) files.push_back(path);
}

bool IsUninstaller(const std::string& name) {
  return UpperAscii(name, GetACP()) == UpperAscii(uninstall::kUninstallerName, GetACP());
}

// One carried file at each place the setup may have put it.
void SurveyFile(const std::string& name, const uninstall::UninstallList& list,
                const ProductPlaces& places, RemovalPlan& plan) {
  const std::string inInstallFolder = JoinPath(places.installFolder, name, GetACP());
  switch (PlacementOf(name, GetACP())) {
    case Placement::kKeptWhenPresent:
      if (IsFile(inInstallFolder)) {
        plan.spared.push_back(
            {inInstallFolder,
             "a .LIB or .DTP file may hold your own work, so it is never removed"});
      }
      return;
    case Placement::kHelpFolder:
      AddWhenPresent(JoinPath(HelpFolderOf(places.windowsFolder, GetACP(), list.helpFolderName),
                              name, GetACP()),
                     plan.files);
      AddWhenPresent(inInstallFolder, plan.files);
      return;
    case Placement::kInstallFolder: AddWhenPresent(inInstallFolder, plan.files); return;
  }
}

bool KeyIsPresent(const std::string& productName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProductKeyPath(productName).c_str(), 0, KEY_READ, &key) !=
      LONG(ERROR_SUCCESS)) {
    return false;
  }
  handles::RegistryKey owned(key);
  return true;
}

// The folder without its last "\"; empty for a drive's root, which is never removed.
std::string FolderToRemove(const std::string& installFolder) {
  std::string folder = installFolder;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (folder.empty() || folder.back() == ':') return "";
  return folder;
}

void RemoveFile(const std::string& path, RemovalOutcome& outcome) {
  if (DeleteFileA(path.c_str())) return;
  outcome.kept.push_back({path, SystemText(GetLastError())});
  outcome.failed = true;
}

void RemoveKey(const std::string& productName, RemovalOutcome& outcome) {
  const std::string what = "the registry key HKEY_LOCAL_MACHINE\\" + ProductKeyPath(productName);
  HKEY parent = nullptr;
  LONG result =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall::kUninstallKey, 0, KEY_ALL_ACCESS, &parent);
  if (result == LONG(ERROR_SUCCESS)) {
    handles::RegistryKey owned(parent);
    result = RegDeleteKeyA(parent, productName.c_str());
  }
  if (result == LONG(ERROR_SUCCESS)) return;
  outcome.kept.push_back({what, SystemText(static_cast<DWORD>(result))});
  outcome.failed = true;
}

// The uninstaller's own file: deleted, or, while Windows holds it as this program's image,
// handed to a copy that deletes it and the folder once this process has ended.
void RemoveUninstaller(const std::string& path, RemovalOutcome& outcome) {
  if (DeleteFileA(path.c_str())) return;
  const DWORD error = GetLastError();
  if (IsOwnFile(path) && HandOverSelfRemoval(path)) {
    outcome.handedOver = true;
    return;
  }
  outcome.kept.push_back({path, SystemText(error)});
  outcome.failed = true;
}

// True when the folder holds nothing but the uninstaller, which the copy removes with it.
bool HoldsOnlyTheUninstaller(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  handles::FindHandle search(FindFirstFileA(JoinPath(folder, "*", GetACP()).c_str(), &entry));
  if (!search) return false;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != ".." && !IsUninstaller(name)) return false;
  } while (FindNextFileA(search.Get(), &entry));
  return true;
}

void RemoveFolder(const std::string& folder, bool spared, RemovalOutcome& outcome) {
  if (folder.empty() || RemoveDirectoryA(folder.c_str())) return;
  const DWORD error = GetLastError();
  if (error == ERROR_DIR_NOT_EMPTY && outcome.handedOver && HoldsOnlyTheUninstaller(folder)) {
    return;
  }
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  if (error != ERROR_DIR_NOT_EMPTY) {
    outcome.kept.push_back({"the folder " + folder, SystemText(error)});
    outcome.failed = true;
  } else if (outcome.failed) {
    outcome.kept.push_back({"the folder " + folder, "it still holds what could not be removed"});
  } else if (spared) {
    outcome.kept.push_back({"the folder " + folder, "it still holds the files kept above"});
  } else {
    outcome.kept.push_back({"the folder " + folder, "it holds files that the setup did not place"});
  }
}

}  // namespace

std::string ProductKeyPath(const std::string& productName) {
  return std::string(uninstall::kUninstallKey) + "\\" + productName;
}

RemovalPlan SurveyProduct(const uninstall::UninstallList& list, const ProductPlaces& places,
                          const std::string& uninstallerPath) {
  RemovalPlan plan;
  AddWhenPresent(JoinPath(places.installFolder, list.MainExeName, GetACP()), plan.files);
  for (const ManifestEntry& entry : list.files) {
    if (!IsUninstaller(entry.Name)) SurveyFile(entry.Name, list, places, plan);
  }
  plan.shortcuts = ShortcutsTo(places.programsFolder,
                               JoinPath(places.installFolder, list.MainExeName, GetACP()));
  plan.keyPresent = KeyIsPresent(list.ProductName);
  if (IsFile(uninstallerPath)) plan.uninstaller = uninstallerPath;
  plan.folder = FolderToRemove(places.installFolder);
  return plan;
}

bool NothingLeft(const RemovalPlan& plan) {
  return plan.files.empty() && plan.shortcuts.empty() && !plan.keyPresent;
}

RemovalOutcome RemoveProduct(const RemovalPlan& plan, const std::string& productName) {
  RemovalOutcome outcome;
  outcome.kept = plan.spared;
  for (const std::string& path : plan.files) RemoveFile(path, outcome);
  for (const std::string& path : plan.shortcuts) RemoveFile(path, outcome);
  if (plan.keyPresent) RemoveKey(productName, outcome);
  if (!plan.uninstaller.empty()) RemoveUninstaller(plan.uninstaller, outcome);
  RemoveFolder(plan.folder, !plan.spared.empty(), outcome);
  return outcome;
}
