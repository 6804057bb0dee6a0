#include "uninstaller/placed_files.h"

#include "base/paths.h"
#include "platform/files.h"
#include "platform/handles.h"

using namespace winapi;

namespace {

constexpr const char* kIsALink =
    "it is a link (a junction or symbolic link), which the setup does not make";

bool IsLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The first entry from below the folder down to the file itself that is a link.
std::optional<KeptItem> LinkOnTheWay(const PlacedPath& path) {
  std::string at = path.folder;
  for (std::size_t i = 0; i < path.names.size(); ++i) {
    at = JoinPath(at, path.names[i], GetACP());
    if (!IsLink(GetFileAttributesA(at.c_str()))) continue;
    if (i + 1 == path.names.size()) return KeptItem{at, kIsALink};
    return KeptItem{path.Full(), "its path passes through " + at +
                                     ", a link (a junction or symbolic link), which the setup "
                                     "does not make"};
  }
  return std::nullopt;
}

// The file's long name, as a search gives it, when it is not the name the setup placed.
std::optional<KeptItem> OtherLongName(const PlacedPath& path) {
  const std::string full = path.Full();
  WIN32_FIND_DATAA entry{};
  handles::FindHandle search(FindFirstFileA(full.c_str(), &entry));
  if (!search) return std::nullopt;
  const std::string& placed = path.names.back();
  if (UpperCase(entry.cFileName, GetACP()) == UpperCase(placed, GetACP())) return std::nullopt;
  return KeptItem{DirectoryPart(full, GetACP()) + entry.cFileName,
                  placed + " is only its short name, and the setup placed no file of that name"};
}

Deletion Failed() { return Deletion{std::nullopt, GetLastError()}; }

}  // namespace

std::string PlacedPath::Full() const {
  std::string full = folder;
  for (const std::string& name : names) full = JoinPath(full, name, GetACP());
  return full;
}

std::optional<KeptItem> NotPlaced(const PlacedPath& path) {
  if (std::optional<KeptItem> link = LinkOnTheWay(path)) return link;
  return OtherLongName(path);
}

Deletion DeletePlaced(const PlacedPath& path) {
  if (std::optional<KeptItem> refusal = NotPlaced(path)) return Deletion{refusal};
  const std::string full = path.Full();
  handles::FileHandle file(
      CreateFileA(full.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return Failed();
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.Get(), &information)) return Failed();
  if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
    return Deletion{KeptItem{full, kIsALink}};
  }
  // The way to the file once more, now that the file is held: a folder that became a link
  // between the first look and the open shows here.
  if (std::optional<KeptItem> refusal = NotPlaced(path)) return Deletion{refusal};
  FILE_DISPOSITION_INFO disposition{1};
  if (SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                 sizeof disposition)) {
    return Deletion{};  // the file goes as its handle is closed
  }
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return Failed();
  // A Windows before Vista deletes by path alone: the path just checked, with the file
  // let go first so that its sharing does not stand in the way.
  file.Reset();
  if (!DeleteFileA(full.c_str())) return Failed();
  return Deletion{};
}
