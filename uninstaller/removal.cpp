#include "uninstaller/removal.h"

#include <cstring>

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

// A path whose attributes cannot be read counts as absent, and so does a folder of that name;
// neither gets into the plan's files.
bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameName(const std::string& a, const std::string& b) {
  return UpperCase(a, GetACP()) == UpperCase(b, GetACP());
}

bool IsUninstaller(const std::string& name) { return SameName(name, uninstall::kUninstallerName); }

// The file folder\name when it is present: in the plan when it is the setup's, spared with
// the reason when it is not.
void AddWhenPresent(const std::string& folder, const std::string& name, RemovalPlan& plan) {
  const PlacedPath path{folder, {name}};
  if (!IsFile(path.Full())) return;
  if (std::optional<KeptItem> kept = NotPlaced(path)) {
    plan.spared.push_back(*kept);
  } else {
    plan.files.push_back(path);
  }
}

// A help file in the setup's own help folder. A list that names another folder below the
// Windows folder (SYSTEM32) is not the setup's: a file of that name there is spared.
void SurveyHelpFile(const std::string& name, const uninstall::UninstallList& list,
                    const ProductPlaces& places, RemovalPlan& plan) {
  const std::string helpFolder = HelpFolderOf(places.windowsFolder, GetACP());
  if (SameName(list.helpFolderName, kHelpFolderName)) {
    AddWhenPresent(helpFolder, name, plan);
    return;
  }
  const std::string named =
      JoinPath(HelpFolderOf(places.windowsFolder, GetACP(), list.helpFolderName), name, GetACP());
  if (!IsFile(named)) return;
  plan.spared.push_back({named, "the list names the help folder " + list.helpFolderName +
                                    ", but the setup places help files only in " + helpFolder});
}

// One carried file at each place the setup may have put it.
void SurveyFile(const std::string& name, const uninstall::UninstallList& list,
                const ProductPlaces& places, RemovalPlan& plan) {
  switch (PlacementOf(name, GetACP())) {
    case Placement::kKeptWhenPresent: {
      const std::string inInstallFolder = JoinPath(places.installFolder, name, GetACP());
      if (IsFile(inInstallFolder)) {
        plan.spared.push_back(
            {inInstallFolder,
             "a .LIB or .DTP file may hold your own work, so it is never removed"});
      }
      return;
    }
    case Placement::kHelpFolder:
      SurveyHelpFile(name, list, places, plan);
      AddWhenPresent(places.installFolder, name, plan);
      return;
    case Placement::kInstallFolder: AddWhenPresent(places.installFolder, name, plan); return;
  }
}

std::string KeyText(const std::string& productName) {
  return "the registry key HKEY_LOCAL_MACHINE\\" + ProductKeyPath(productName);
}

// The UnInstallString of an open key, when it has one as text.
std::optional<std::string> UninstallString(HKEY key) {
  char value[2 * MAX_PATH + 1] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof value - 1;
  if (RegQueryValueExA(key, "UnInstallString", nullptr, &type, reinterpret_cast<BYTE*>(value),
                       &size) != LONG(ERROR_SUCCESS) ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::string(value, strnlen(value, size));
}

// Whether the command, as the setup writes it ("<path>", quoted or not), starts the
// uninstaller at uninstallerPath.
bool NamesUninstaller(const std::string& command, const std::string& uninstallerPath) {
  std::string path = command;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = path.substr(1, path.size() - 2);
  }
  return SameName(path, uninstallerPath);
}

struct KeyFinding {
  bool present = false;
  std::optional<KeptItem> notOurs;  // present, but its UnInstallString names another program
};

// The product's subkey of the uninstall key, and whether it is this uninstaller's.
KeyFinding FindKey(const std::string& productName, const std::string& uninstallerPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProductKeyPath(productName).c_str(), 0, KEY_READ, &key) !=
      LONG(ERROR_SUCCESS)) {
    return {};
  }
  handles::RegistryKey owned(key);
  const std::optional<std::string> command = UninstallString(key);
  if (!command) {
    return {true, KeptItem{KeyText(productName),
                           "it has no UnInstallString, so it is not this uninstaller's"}};
  }
  if (!NamesUninstaller(*command, uninstallerPath)) {
    return {true, KeptItem{KeyText(productName), "its UnInstallString " + *command +
                                                     " names another program than this "
                                                     "uninstaller, " +
                                                     uninstallerPath}};
  }
  return {true, std::nullopt};
}

// The uninstaller's own file, below its folder.
PlacedPath OwnFile(const std::string& uninstallerPath) {
  const std::string folder = DirectoryPart(uninstallerPath, GetACP());
  return {folder, {uninstallerPath.substr(folder.size())}};
}

// Whether one of the things kept lies in the folder, which then cannot be empty.
bool KeptIn(const std::string& folder, const std::vector<KeptItem>& kept) {
  const std::string prefix = UpperCase(JoinPath(folder, "", GetACP()), GetACP());
  for (const KeptItem& item : kept) {
    if (UpperCase(item.what, GetACP()).compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// Whether the last character is ":", as in "C:".
bool EndsInDriveColon(const std::string& folder) {
  // DirectoryPart ends at the last separator that is a character of its own.
  return DirectoryPart(folder, GetACP()).size() == folder.size() && folder.back() == ':';
}

// The folder without its last "\"; empty for a drive's root, which is never removed.
std::string FolderToRemove(const std::string& installFolder) {
  const std::string folder = WithoutTrailingSeparator(installFolder, GetACP());
  if (folder.empty() || EndsInDriveColon(folder)) return "";
  return folder;
}

void Keep(KeptItem item, RemovalOutcome& outcome) {
  outcome.kept.push_back(std::move(item));
  outcome.failed = true;
}

void RemoveFile(const PlacedPath& path, RemovalOutcome& outcome) {
  const Deletion deletion = DeletePlaced(path);
  if (deletion.Done()) return;
  Keep(deletion.refusal ? *deletion.refusal : KeptItem{path.Full(), SystemText(deletion.error)},
       outcome);
}

// The key, once more checked to be this uninstaller's as it is deleted.
void RemoveKey(const std::string& productName, const std::string& uninstallerPath,
               RemovalOutcome& outcome) {
  const KeyFinding finding = FindKey(productName, uninstallerPath);
  if (finding.notOurs) return Keep(*finding.notOurs, outcome);
  HKEY parent = nullptr;
  LONG result =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall::kUninstallKey, 0, KEY_ALL_ACCESS, &parent);
  if (result == LONG(ERROR_SUCCESS)) {
    handles::RegistryKey owned(parent);
    result = RegDeleteKeyA(parent, productName.c_str());
  }
  if (result == LONG(ERROR_SUCCESS)) return;
  Keep({KeyText(productName), SystemText(static_cast<DWORD>(result))}, outcome);
}

// The uninstaller's own file: deleted, or, while Windows holds it as this program's image,
// handed to a copy that deletes it and the folder once this process has ended.
void RemoveUninstaller(const PlacedPath& path, RemovalOutcome& outcome) {
  const Deletion deletion = DeletePlaced(path);
  if (deletion.Done()) return;
  if (!deletion.refusal && IsOwnFile(path.Full()) && HandOverSelfRemoval(path.Full())) {
    outcome.handedOver = true;
    return;
  }
  Keep(deletion.refusal ? *deletion.refusal : KeptItem{path.Full(), SystemText(deletion.error)},
       outcome);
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
  AddWhenPresent(places.installFolder, list.MainExeName, plan);
  for (const ManifestEntry& entry : list.files) {
    if (!IsUninstaller(entry.Name)) SurveyFile(entry.Name, list, places, plan);
  }
  const std::string mainProgram = JoinPath(places.installFolder, list.MainExeName, GetACP());
  for (const std::string* folder : {&places.programsFolder, &places.commonProgramsFolder}) {
    if (folder->empty()) continue;
    FoundShortcuts found = ShortcutsTo(*folder, mainProgram);
    plan.shortcuts.insert(plan.shortcuts.end(), found.shortcuts.begin(), found.shortcuts.end());
    plan.spared.insert(plan.spared.end(), found.passedBy.begin(), found.passedBy.end());
  }
  const KeyFinding key = FindKey(list.ProductName, uninstallerPath);
  plan.keyPresent = key.present && !key.notOurs;
  if (key.notOurs) plan.spared.push_back(*key.notOurs);
  plan.uninstallerPath = uninstallerPath;
  if (IsFile(uninstallerPath)) {
    const PlacedPath own = OwnFile(uninstallerPath);
    if (std::optional<KeptItem> kept = NotPlaced(own)) {
      plan.spared.push_back(*kept);
    } else {
      plan.uninstaller = own;
    }
  }
  plan.folder = FolderToRemove(places.installFolder);
  return plan;
}

bool NothingLeft(const RemovalPlan& plan) {
  return plan.files.empty() && plan.shortcuts.empty() && !plan.keyPresent;
}

RemovalOutcome RemoveProduct(const RemovalPlan& plan, const std::string& productName) {
  RemovalOutcome outcome;
  outcome.kept = plan.spared;
  for (const PlacedPath& path : plan.files) RemoveFile(path, outcome);
  for (const PlacedPath& path : plan.shortcuts) RemoveFile(path, outcome);
  if (plan.keyPresent) RemoveKey(productName, plan.uninstallerPath, outcome);
  if (plan.uninstaller) RemoveUninstaller(*plan.uninstaller, outcome);
  RemoveFolder(plan.folder, !plan.folder.empty() && KeptIn(plan.folder, plan.spared), outcome);
  return outcome;
}
