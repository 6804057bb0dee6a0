// The simulated file system's operations on directories, searches, attributes and drives.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/sim/failures.h"
#include "platform/sim/file_system.h"
#include "platform/sim/file_system_objects.h"
#include "platform/sim/host_names.h"

namespace sim {

namespace fs = std::filesystem;
using winapi::DWORD;
using winapi::HANDLE;

namespace {

// True when `inner` is `outer` or lies below it (normalized Windows paths).
bool IsWithin(const std::string& inner, const std::string& outer) {
  // The prefix test alone would take "C:\TEMPX" as lying in "C:\TEMP"; the character after the
  // prefix is 'X', not '\', so the answer is false. An `outer` that itself ends in '\', such as
  // "C:\", has already used up the separator, so there the prefix is enough. Both names are
  // upper-cased first because Windows paths ignore case.
  std::string a = UpperName(inner), b = UpperName(outer);
  if (a.compare(0, b.size(), b) != 0) return false;
  return a.size() == b.size() || a[b.size()] == '\\' || b.back() == '\\';
}

// A folder that cannot be opened yields the end iterator and so counts as empty; in
// RemoveDirectory the host's rmdir then decides.
bool IsEmptyFolder(const fs::path& folder) {
  std::error_code error;
  return fs::directory_iterator(folder, error) == fs::directory_iterator();
}

}  // namespace

// `name` is passed apart from `entry` because "." and ".." are reported under those names while
// their data comes from a real folder. The structure starts zeroed, so sizes stay 0 for folders
// and the copied names end in a zero byte.
winapi::WIN32_FIND_DATAA FileSystem::FindData(const std::string& name,
                                              const Location& entry) const {
  winapi::WIN32_FIND_DATAA data{};
  data.dwFileAttributes = EntryAttributes(entry);
  winapi::FILETIME time = EntryTime(entry.host);
  data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = time;
  struct stat status {};
  if (entry.kind == EntryKind::kFile && ::lstat(entry.host.c_str(), &status) == 0) {
    // The 64-bit size is split into two halves: 5 GiB is 0x140000000, so the high part is 1 and
    // the low part 0x40000000.
    std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  // One byte is held back for the terminating zero, so a longer name is cut to 259 characters.
  std::size_t length = std::min<std::size_t>(name.size(), winapi::MAX_PATH - 1);
  std::memcpy(data.cFileName, name.data(), length);
  const std::string alias = ShortAlias(name);
  std::memcpy(data.cAlternateFileName, alias.data(),
              std::min(alias.size(), sizeof data.cAlternateFileName - 1));
  return data;
}

// Every entry of the location's folder whose name matches its last component, "." and ".."
// first (outside a root, as Windows lists them), then the others in upper-case name order.
DWORD FileSystem::ListMatches(const Location& location, Search* search) const {
  const std::string& pattern = location.path.Leaf();
  if (!location.path.Parent().IsRoot()) {
    // Both dot entries are described by the searched folder itself, so ".." shows that folder's
    // attributes and time, not its parent's.
    Location self = location;
    self.host = location.folder;
    self.kind = EntryKind::kDirectory;
    for (const char* dots : {".", ".."}) {
      if (MatchesPattern(dots, pattern)) search->entries.push_back(FindData(dots, self));
    }
  }
  std::vector<std::pair<std::string, Location>> found;
  std::error_code error;
  // The error_code forms keep a folder that cannot be read from throwing; the loop stops at the
  // first error.
  for (fs::directory_iterator it(location.folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::optional<std::string> windowsName =
        WindowsNameOf(it->path().filename().string(), settings_.ansiCodePage);
    if (!windowsName) continue;  // no name the program could give
    const std::string& name = *windowsName;
    Location entry = location;
    entry.host = it->path();
    entry.kind = KindOf(entry.host);
    bool usable = entry.kind == EntryKind::kFile || entry.kind == EntryKind::kDirectory;
    // The short alias counts only when the pattern has no wildcards: a program can open a search
    // on the exact alias, but a wildcard pattern is matched against the long name alone.
    const bool matches = MatchesPattern(name, pattern) ||
                         (!HasWildcards(pattern) && EqualIgnoringCase(ShortAlias(name), pattern));
    if (usable && IsValidWindowsName(name, settings_.ansiCodePage) && matches)
      found.emplace_back(name, entry);
  }
  // The host lists a folder in no fixed order, so without the sort the results could differ from
  // one machine to the next.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return UpperName(a.first) < UpperName(b.first); });
  for (const auto& [name, entry] : found) search->entries.push_back(FindData(name, entry));
  return search->entries.empty() ? winapi::ERROR_FILE_NOT_FOUND : winapi::ERROR_SUCCESS;
}

// `*find` is set to the invalid handle before anything can fail, so each error return leaves it
// so. FlushWrites runs ahead of the listing because FindData reads the sizes from the host's
// files.
DWORD FileSystem::FindFirstFile(const std::string& pattern, winapi::WIN32_FIND_DATAA* data,
                                HANDLE* find) {
  *find = winapi::INVALID_HANDLE_VALUE;
  if (DWORD error = FlushWrites()) return error;
  Location location;
  if (DWORD error = Locate(pattern, PathUse::kPattern, &location)) return error;
  if (DWORD error = failures_.Check("FindFirstFileA", location.path.Text())) return error;
  // A root or a text ending in "\" names no entry to find.
  if (location.path.IsRoot() || location.path.trailingSeparator)
    return winapi::ERROR_FILE_NOT_FOUND;
  // The search is a snapshot: all matches are collected here, and FindNextFile only walks the
  // list, so entries made or removed later do not change a search under way. ListMatches succeeds
  // only with at least one entry, which makes entries[0] valid.
  Search search;
  if (DWORD error = ListMatches(location, &search)) return error;
  *data = search.entries[0];
  // Entry 0 has just been handed out, so FindNextFile starts at 1. This must be set before the
  // search is moved into its object.
  search.next = 1;
  *find = Add(std::make_unique<Object>(location.path.Text(), std::move(search)));
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::FindNextFile(HANDLE find, winapi::WIN32_FIND_DATAA* data) {
  Object* object = Find(find);
  Search* search = object != nullptr ? std::get_if<Search>(&object->content) : nullptr;
  if (search == nullptr) return winapi::ERROR_INVALID_HANDLE;
  // With three entries, two calls succeed (next is 1, then 2) and the following one finds next at
  // 3. The index stays there, so further calls give the same error.
  if (search->next >= search->entries.size()) return winapi::ERROR_NO_MORE_FILES;
  *data = search->entries[search->next++];
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::FindClose(HANDLE find) {
  Object* object = Find(find);
  // A handle to another kind of object is refused and stays open.
  if (object == nullptr || !std::holds_alternative<Search>(object->content)) {
    return winapi::ERROR_INVALID_HANDLE;
  }
  handles_.erase(reinterpret_cast<std::uintptr_t>(find));
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::CreateDirectory(const std::string& path) {
  Location location;
  if (DWORD error = Locate(path, PathUse::kNewDirectory, &location)) return error;
  if (DWORD error = failures_.Check("CreateDirectoryA", location.path.Text())) return error;
  // The order of the tests picks the error: a root gives access denied although it exists, and an
  // existing name on a read-only drive gives "already exists", not the write-protect error.
  if (location.path.IsRoot()) return winapi::ERROR_ACCESS_DENIED;
  if (location.kind != EntryKind::kMissing) return winapi::ERROR_ALREADY_EXISTS;
  if (location.drive->options.readOnly) return WriteProtectError(location.drive->options);
  if (::mkdir(location.host.c_str(), 0755) != 0) {
    // Locate found nothing, so EEXIST here means that the host has an entry at this path after
    // all.
    return errno == EEXIST ? winapi::ERROR_ALREADY_EXISTS : winapi::ERROR_ACCESS_DENIED;
  }
  Forget(location.host);
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::RemoveDirectory(const std::string& path) {
  Location location;
  if (DWORD error = Locate(path, PathUse::kName, &location)) return error;
  if (DWORD error = failures_.Check("RemoveDirectoryA", location.path.Text())) return error;
  if (location.kind == EntryKind::kMissing) return winapi::ERROR_FILE_NOT_FOUND;
  if (location.kind != EntryKind::kDirectory) return winapi::ERROR_DIRECTORY;
  if (location.path.IsRoot()) return winapi::ERROR_ACCESS_DENIED;
  if (location.drive->options.readOnly) return WriteProtectError(location.drive->options);
  if (EntryAttributes(location) & winapi::FILE_ATTRIBUTE_READONLY)
    return winapi::ERROR_ACCESS_DENIED;
  // A current directory of "C:\A\B" blocks the removal of "C:\A\B" and of "C:\A", as Windows keeps
  // the current directory open.
  if (IsWithin(currentDirectory_, location.path.Text())) return winapi::ERROR_SHARING_VIOLATION;
  // Tested before rmdir so that a folder with contents gets its own error; whatever makes rmdir
  // fail is reported as access denied.
  if (!IsEmptyFolder(location.host)) return winapi::ERROR_DIR_NOT_EMPTY;
  if (::rmdir(location.host.c_str()) != 0) return winapi::ERROR_ACCESS_DENIED;
  Forget(location.host);
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::SetCurrentDirectory(const std::string& path) {
  Location named;
  if (DWORD error = Locate(path, PathUse::kName, &named)) return error;
  if (DWORD error = failures_.Check("SetCurrentDirectoryA", named.path.Text())) return error;
  Location location;
  // The current directory becomes the path the link leads to, not the one given. It is assigned
  // only after the last test, so a failed call leaves the old one in force.
  if (DWORD error = FollowLink(named, &location)) return error;
  if (location.kind == EntryKind::kMissing) return winapi::ERROR_FILE_NOT_FOUND;
  if (location.kind != EntryKind::kDirectory) return winapi::ERROR_DIRECTORY;
  currentDirectory_ = location.path.Text();
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::GetFileAttributes(const std::string& path, DWORD* attributes) {
  *attributes = winapi::INVALID_FILE_ATTRIBUTES;
  Location location;
  if (DWORD error = Locate(path, PathUse::kName, &location)) return error;
  if (DWORD error = failures_.Check("GetFileAttributesA", location.path.Text())) return error;
  if (location.kind == EntryKind::kMissing) return winapi::ERROR_FILE_NOT_FOUND;
  *attributes = EntryAttributes(location);
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::SetFileAttributes(const std::string& path, DWORD attributes) {
  Location location;
  if (DWORD error = Locate(path, PathUse::kName, &location)) return error;
  if (DWORD error = failures_.Check("SetFileAttributesA", location.path.Text())) return error;
  if (location.kind == EntryKind::kMissing) return winapi::ERROR_FILE_NOT_FOUND;
  if (location.drive->options.readOnly) return WriteProtectError(location.drive->options);
  // The attributes live in this map under the host path; the host file's own mode is not touched.
  // The new value replaces the old one whole, and bits outside the mask are dropped without an
  // error.
  attributes_[location.host.string()] = attributes & kSettableAttributes;
  return winapi::ERROR_SUCCESS;
}

winapi::UINT FileSystem::GetDriveType(const char* rootPathName) const {
  std::string root = rootPathName != nullptr ? rootPathName : currentDirectory_.substr(0, 3);
  // "C:", "C:\" and "C:/" pass; "C:\X" has four characters and does not. The size is tested first,
  // so an empty string is not indexed.
  bool rootForm = (root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/'))) &&
                  root[1] == ':';
  if (!rootForm) return winapi::DRIVE_NO_ROOT_DIR;
  MappedDrive* drive = FindDrive(root[0]);
  return drive != nullptr ? drive->options.type : winapi::DRIVE_NO_ROOT_DIR;
}

}  // namespace sim
