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

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

void Search(const std::string& folder, const std::string& target, int depth,
            std::vector<std::string>& found) {
  WIN32_FIND_DATAA entry{};
  handles::FindHandle search(FindFirstFileA(JoinPath(folder, "*", GetACP()).c_str(), &entry));
  if (!search) return;
  do {
    const std::string path = JoinPath(folder, entry.cFileName, GetACP());
    if (IsFolderEntry(entry)) {
      if (!IsDotEntry(entry.cFileName) && depth < kDeepestFolder) {
        Search(path, target, depth + 1, found);
      }
    } else if (UpperAscii(ExtensionOf(entry.cFileName, GetACP()), GetACP()) == ".LNK" &&
               UpperAscii(LinkTarget(path), GetACP()) == target) {
      found.push_back(path);
    }
  } while (FindNextFileA(search.Get(), &entry));
}

}  // namespace

std::vector<std::string> ShortcutsTo(const std::string& folder, const std::string& target) {
  std::vector<std::string> found;
  Search(folder, UpperAscii(target, GetACP()), 1, found);
  return found;
}
