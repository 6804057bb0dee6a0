#include "uninstaller/shortcuts.h"

#include <cstring>

#include "base/paths.h"
#include "pages/group_page.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/shell.h"

using namespace winapi;

namespace {

constexpr int kDeepestFolder = 4;

// The target of the link file at path, empty when it cannot be read as a link.
std::string LinkTarget(const std::string& path) {
  handles::ComReference<IShellLinkA> link;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out());
  // Each failure here gives an empty string, which cannot equal a non-empty target, so an
  // unreadable link is passed over.
  if (!link) return "";
  handles::ComReference<IPersistFile> file;
  link->QueryInterface(IID_IPersistFile, file.Out());
  const std::u16string wide = LinkPathForSave(path);
  if (!file || wide.empty() || FAILED(file->Load(wide.c_str(), STGM_READ))) return "";
  char target[MAX_PATH + 1] = {};
  if (FAILED(link->GetPath(target, sizeof target, nullptr, 0))) return "";
  return target;
}

bool IsFolderEntry(const WIN32_FIND_DATAA& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLinkEntry(const WIN32_FIND_DATAA& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// One folder of the search: below base by names (empty for base itself).
void Search(const std::string& base, const std::vector<std::string>& names,
            const std::string& target, FoundShortcuts& found) {
  const std::string folder = PlacedPath{base, names}.Full();
  WIN32_FIND_DATAA entry{};
  handles::FindHandle search(FindFirstFileA(JoinPath(folder, "*", GetACP()).c_str(), &entry));
  if (!search) return;
  do {
    std::vector<std::string> inner = names;
    inner.push_back(entry.cFileName);
    const std::string path = JoinPath(folder, entry.cFileName, GetACP());
    if (IsFolderEntry(entry)) {
      if (IsDotEntry(entry.cFileName)) continue;
      if (IsLinkEntry(entry)) {
        found.passedBy.push_back({"what the folder " + path + " holds",
                                  "it is a link (a junction or symbolic link), which the "
                                  "uninstaller does not follow"});
      } else if (static_cast<int>(inner.size()) < kDeepestFolder) {
        Search(base, inner, target, found);
      }
    } else if (UpperCase(ExtensionOf(entry.cFileName, GetACP()), GetACP()) == ".LNK" &&
               UpperCase(LinkTarget(path), GetACP()) == target) {
      if (IsLinkEntry(entry)) {
        found.passedBy.push_back(
            {path, "it is a link (a junction or symbolic link), which the setup does not make"});
      } else {
        found.shortcuts.push_back({base, inner});
      }
    }
  } while (FindNextFileA(search.Get(), &entry));
}

}  // namespace

FoundShortcuts ShortcutsTo(const std::string& folder, const std::string& target) {
  FoundShortcuts found;
  Search(folder, {}, UpperCase(target, GetACP()), found);
  return found;
}
