/*
 * Turns Windows paths into host entries and keeps what the host cannot store for them. A path goes
 * through Locate, which walks it one component at a time below the drive's host folder and fills a
 * Location; the control functions reach it through Existing, which throws where Locate returns an
 * error code. The host path found there, as a string, is the key shared by the attribute, time and
 * link maps and by the sharing checks on open handles. Bytes waiting in the write-behind buffer
 * must reach the host before a drive is unmapped, a link replaces an entry or the object ends, so
 * those functions flush first.
 */
#include "platform/sim/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "base/paths.h"
#include "platform/sim/failures.h"
#include "platform/sim/file_system_objects.h"
#include "platform/sim/file_time.h"
#include "platform/sim/host_names.h"
#include "platform/sim/windows_path.h"

namespace sim {

namespace fs = std::filesystem;
using winapi::DWORD;
using winapi::FILETIME;
using winapi::HANDLE;

// Uses symlink_status, which does not follow links, so a host symbolic link ends as kRefused
// whatever it points to. A status that cannot be read counts as missing.
EntryKind KindOf(const fs::path& host) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(host, error);
  if (error || status.type() == fs::file_type::not_found) return EntryKind::kMissing;
  if (status.type() == fs::file_type::regular) return EntryKind::kFile;
  if (status.type() == fs::file_type::directory) return EntryKind::kDirectory;
  return EntryKind::kRefused;
}

namespace {

// The entry of host folder `dir` whose Windows name is `name` without regard to case (an
// exact spelling wins, then the first in byte order): ERROR_SUCCESS and *entry, or
// ERROR_FILE_NOT_FOUND. A long name whose short alias is `name` answers when no name matches:
// the first in byte order. Host names are UTF-8 (host_names.h).
DWORD FindHostEntry(const fs::path& dir, const std::string& name, CodePage codePage,
                    fs::path* entry) {
  std::error_code error;
  std::string best;  // Windows names
  std::string aliased;
  fs::path bestHost, aliasedHost;
  // A folder that cannot be read ends the loop through error, and the search then answers from
  // what it had found so far, or with ERROR_FILE_NOT_FOUND.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::optional<std::string> windowsName =
        WindowsNameOf(it->path().filename().string(), codePage);
    // Host entries whose names cannot be expressed in the code page or break the Windows rules are
    // passed over, so no path reaches them under such a name.
    if (!windowsName || !IsValidWindowsName(*windowsName, codePage)) continue;
    const std::string& candidate = *windowsName;
    if (!EqualIgnoringCase(candidate, name)) {
      // An alias match is only remembered: a later entry may still match by its real name, and
      // that one wins.
      if (EqualIgnoringCase(ShortAlias(candidate), name) &&
          (aliased.empty() || candidate < aliased)) {
        aliased = candidate;
        aliasedHost = it->path();
      }
      continue;
    }
    if (candidate == name) {
      bestHost = it->path();
      best = candidate;
      break;
    }
    // Directory order is unspecified, so the smallest spelling is kept to make the answer
    // repeatable: of "README" and "Readme", asked for as "readme", "README" wins because 'E' sorts
    // before 'e'.
    if (best.empty() || candidate < best) {
      best = candidate;
      bestHost = it->path();
    }
  }
  if (best.empty()) bestHost = aliasedHost;
  if (bestHost.empty()) return winapi::ERROR_FILE_NOT_FOUND;
  *entry = bestHost;
  return winapi::ERROR_SUCCESS;
}

// Tells whether a share mode permits each requested right. Rights not requested pass: read access
// against FILE_SHARE_READ is allowed, but read and write access against it fails on the write
// part.
bool Allows(DWORD share, DWORD access) {
  bool readOk = !(access & winapi::GENERIC_READ) || (share & winapi::FILE_SHARE_READ);
  bool writeOk = !(access & winapi::GENERIC_WRITE) || (share & winapi::FILE_SHARE_WRITE);
  bool deleteOk = !(access & winapi::DELETE) || (share & winapi::FILE_SHARE_DELETE);
  return readOk && writeOk && deleteOk;
}

// As many links as Windows follows on one path.
constexpr int kMostLinks = 31;

// The path text of target followed by the components of path after the first `used` ones.
std::string Rejoined(const std::string& target, const WindowsPath& path, std::size_t used,
                     CodePage codePage) {
  // With target "D:\Data", components Link, a, b and used 1, the result is "D:\Data\a\b". The
  // separator test keeps a root target such as "D:\" from getting a second backslash.
  std::string text = target;
  for (std::size_t i = used; i < path.components.size(); ++i) {
    if (!EndsInSeparator(text, codePage)) text += '\\';
    text += path.components[i];
  }
  if (path.trailingSeparator) text += '\\';
  return text;
}

}  // namespace

FileSystem::FileSystem(Failures& failures, const Settings& settings)
    : failures_(failures), settings_(settings) {}
// The flush has to run here, while handles_ still holds its objects: their destructors close the
// descriptors that the waiting bytes need.
FileSystem::~FileSystem() { FlushWrites(); }

// --- Control API ---

void FileSystem::MapDrive(char letter, const fs::path& hostFolder, DriveOptions options) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper < 'A' || upper > 'Z') throw std::invalid_argument("MapDrive: not a drive letter");
  std::error_code error;
  fs::path canonical = fs::canonical(hostFolder, error);
  if (error || !fs::is_directory(canonical)) {
    throw std::invalid_argument("MapDrive: " + hostFolder.string() + " is not a folder");
  }
  drives_[upper] = std::make_unique<MappedDrive>(MappedDrive{canonical, options});
  // The size is also 1 when the sole mapping is replaced, which sets the current directory back to
  // that drive's root.
  if (drives_.size() == 1) currentDirectory_ = std::string{upper, ':', '\\'};
}

void FileSystem::UnmapDrive(char letter) {
  FlushWrites();
  drives_.erase(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

// The reference points into the MappedDrive owned by drives_, so it is valid until that letter is
// mapped again or unmapped. Mapping other letters does not move it.
DriveOptions& FileSystem::Drive(char letter) {
  MappedDrive* drive = FindDrive(letter);
  if (drive == nullptr)
    throw std::invalid_argument(std::string("drive ") + letter + ": is not mapped");
  return drive->options;
}

fs::path FileSystem::HostPath(const std::string& windowsPath) const {
  // Only the last component may be missing; a missing directory on the way still throws.
  return Existing(windowsPath, /*mustExist=*/false).host;
}

void FileSystem::SetAttributes(const std::string& windowsPath, DWORD attributes) {
  attributes_[Existing(windowsPath, true).host.string()] = attributes & kSettableAttributes;
}

DWORD FileSystem::Attributes(const std::string& windowsPath) const {
  Location location = Existing(windowsPath, true);
  return EntryAttributes(location);
}

void FileSystem::SetLastWriteTime(const std::string& windowsPath, FILETIME time) {
  times_[Existing(windowsPath, true).host.string()] = time;
}

FILETIME FileSystem::LastWriteTime(const std::string& windowsPath) const {
  return EntryTime(Existing(windowsPath, true).host);
}

void FileSystem::MakeLink(const std::string& windowsPath, const std::string& target) {
  FlushWrites();
  // Both paths are resolved before anything is removed, so one that cannot be used throws with the
  // host entries untouched.
  const Location aim = Existing(target, /*mustExist=*/true);
  const Location place = Existing(windowsPath, /*mustExist=*/false);
  if (place.path.IsRoot()) throw std::invalid_argument("MakeLink: a root cannot be a link");
  std::error_code error;
  fs::remove_all(place.host, error);
  if (aim.kind == EntryKind::kDirectory) {
    // The link needs a host entry of its target's kind: the path walk finds names by listing the
    // host folder and takes file or directory from there. The entry stays empty, and links_ holds
    // where it leads.
    fs::create_directory(place.host, error);
  } else {
    // O_EXCL makes the open fail if something still exists under this name, instead of reusing it.
    const int fd = ::open(place.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0) error = std::error_code(errno, std::generic_category());
    if (fd >= 0) ::close(fd);
  }
  if (error) throw std::invalid_argument("MakeLink: " + windowsPath + ": " + error.message());
  // Forget also erases from links_, so it must come before the new link is stored. It keeps the
  // replaced entry's attributes and time from passing to the link.
  Forget(place.host);
  links_[place.host.string()] = aim.path.Text();
}

std::size_t FileSystem::OpenHandleCount() const { return handles_.size(); }

std::vector<std::string> FileSystem::OpenHandlePaths() const {
  std::vector<std::string> paths;
  // Handle values only grow and the map is sorted by them, so the paths come out in the order of
  // opening.
  for (const auto& entry : handles_) paths.push_back(entry.second->path);
  return paths;
}

// --- Resolving paths ---

FileSystem::MappedDrive* FileSystem::FindDrive(char letter) const {
  auto found = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return found == drives_.end() ? nullptr : found->second.get();
}

DWORD FileSystem::Locate(const std::string& text, PathUse use, Location* location) const {
  return LocateThroughLinks(text, use, 0, location);
}

// Resolves text; a link on the way restarts the resolution from its target.
DWORD FileSystem::LocateThroughLinks(const std::string& text, PathUse use, int links,
                                     Location* location) const {
  WindowsPath path;
  if (DWORD error = ParseWindowsPath(text, currentDirectory_, use, settings_.ansiCodePage, &path))
    return error;
  MappedDrive* drive = FindDrive(path.drive);
  if (drive == nullptr) return winapi::ERROR_PATH_NOT_FOUND;
  fs::path folder = drive->host;
  // Walks all components but the last. Writing i + 1 < size() rather than subtracting keeps a
  // root, with no components, from wrapping around.
  for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
    fs::path next;
    if (FindHostEntry(folder, path.components[i], settings_.ansiCodePage, &next))
      return winapi::ERROR_PATH_NOT_FOUND;
    EntryKind kind = KindOf(next);
    if (kind == EntryKind::kRefused) return winapi::ERROR_ACCESS_DENIED;
    if (kind != EntryKind::kDirectory) return winapi::ERROR_PATH_NOT_FOUND;
    if (const std::string* target = LinkTargetOf(next)) {
      // Counts links across restarts, so a cycle ends: the 31st link is still followed with links
      // at 30, the next one fails.
      if (links >= kMostLinks) return winapi::ERROR_PATH_NOT_FOUND;
      return LocateThroughLinks(Rejoined(*target, path, i + 1, settings_.ansiCodePage), use,
                                links + 1, location);
    }
    folder = next;
  }
  *location = Location{path, drive, folder, folder, EntryKind::kDirectory};
  if (path.IsRoot()) return winapi::ERROR_SUCCESS;
  // A wildcard leaf names no single entry, so it is not looked up; host stays the folder that is
  // to be searched.
  if (use == PathUse::kPattern && HasWildcards(path.Leaf())) {
    location->kind = EntryKind::kMissing;
    return winapi::ERROR_SUCCESS;
  }
  // A missing leaf is no error here. Its host path is built from the name as given, kind becomes
  // kMissing, and the caller decides whether that is acceptable.
  if (FindHostEntry(folder, path.Leaf(), settings_.ansiCodePage, &location->host)) {
    const std::optional<std::string> hostName = HostNameOf(path.Leaf(), settings_.ansiCodePage);
    if (!hostName) return winapi::ERROR_INVALID_NAME;
    location->host = folder / *hostName;
  }
  location->kind = KindOf(location->host);
  return location->kind == EntryKind::kRefused ? winapi::ERROR_ACCESS_DENIED
                                               : winapi::ERROR_SUCCESS;
}

FileSystem::Location FileSystem::Existing(const std::string& windowsPath, bool mustExist) const {
  Location location;
  DWORD error = Locate(windowsPath, PathUse::kName, &location);
  if (error == winapi::ERROR_SUCCESS && mustExist && location.kind == EntryKind::kMissing) {
    error = winapi::ERROR_FILE_NOT_FOUND;
  }
  if (error) {
    throw std::invalid_argument("simulated file system: " + windowsPath +
                                " cannot be used (error " + std::to_string(error) + ")");
  }
  return location;
}

DWORD FileSystem::FollowLink(const Location& location, Location* target) const {
  *target = location;
  // Handles a link in the last place, which LocateThroughLinks leaves unfollowed. Each pass
  // replaces *target and tests it again, so chains are followed to their end; links + 1 lets links
  // met inside the next target count towards the same limit.
  for (int links = 0; const std::string* next = LinkTargetOf(target->host); ++links) {
    if (links >= kMostLinks) return winapi::ERROR_PATH_NOT_FOUND;
    if (DWORD error = LocateThroughLinks(*next, PathUse::kName, links + 1, target)) return error;
  }
  return winapi::ERROR_SUCCESS;
}

// The pointer leads into links_ and is valid until that entry is erased or the map is destroyed.
const std::string* FileSystem::LinkTargetOf(const fs::path& host) const {
  auto found = links_.find(host.string());
  return found == links_.end() ? nullptr : &found->second;
}

DWORD FileSystem::EntryAttributes(const Location& location) const {
  return AttributesOf(location.host.string(), location.kind);
}

DWORD FileSystem::AttributesOf(const std::string& hostKey, EntryKind kind) const {
  auto stored = attributes_.find(hostKey);
  // Having no stored bits differs from having stored zero: a plain file without an entry reports
  // ARCHIVE, one set to 0 reports NORMAL. A directory without an entry gets no ARCHIVE bit.
  DWORD bits = stored != attributes_.end() ? stored->second : winapi::FILE_ATTRIBUTE_ARCHIVE;
  const DWORD link = links_.count(hostKey) != 0 ? winapi::FILE_ATTRIBUTE_REPARSE_POINT : 0;
  if (kind == EntryKind::kDirectory) {
    return (stored != attributes_.end() ? bits : 0) | winapi::FILE_ATTRIBUTE_DIRECTORY | link;
  }
  bits |= link;
  return bits == 0 ? winapi::FILE_ATTRIBUTE_NORMAL : bits;
}

FILETIME FileSystem::EntryTime(const fs::path& host) const {
  auto stored = times_.find(host.string());
  // A stored time hides the host's until it is erased from times_. If there is neither, the result
  // is the zero FILETIME.
  if (stored != times_.end()) return stored->second;
  struct stat status {};
  if (::lstat(host.c_str(), &status) != 0) return FILETIME{0, 0};
  return FileTimeFromUnix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

// The maps are keyed by path, not by file, so without this a new entry of the same name would
// inherit the old one's bits, time or link.
void FileSystem::Forget(const fs::path& host) {
  attributes_.erase(host.string());
  times_.erase(host.string());
  links_.erase(host.string());
}

// --- Handles ---

HANDLE FileSystem::Add(std::unique_ptr<Object> object) {
  std::uintptr_t value = nextHandle_;
  nextHandle_ += 4;
  handles_[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

// The value is only looked up, not dereferenced, so a null or closed handle gives nullptr.
FileSystem::Object* FileSystem::Find(HANDLE handle) const {
  auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == handles_.end() ? nullptr : found->second.get();
}

// Gives nullptr for a search handle too, as its content holds a Search.
FileSystem::OpenFile* FileSystem::FileOf(HANDLE handle) const {
  Object* object = Find(handle);
  return object != nullptr ? std::get_if<OpenFile>(&object->content) : nullptr;
}

// ERROR_SHARING_VIOLATION when an open handle of the file and the new open do not share
// each other's access.
DWORD FileSystem::CheckSharing(const std::string& key, DWORD access, DWORD share) const {
  for (const auto& entry : handles_) {
    const OpenFile* other = std::get_if<OpenFile>(&entry.second->content);
    if (other == nullptr || other->key != key) continue;
    // Both directions count: an open file that shares only reading blocks a new writer, and a new
    // open that shares only reading is blocked by an existing writer.
    if (!Allows(other->share, access) || !Allows(share, other->access)) {
      return winapi::ERROR_SHARING_VIOLATION;
    }
  }
  return winapi::ERROR_SUCCESS;
}

bool FileSystem::OpenWithoutDeleteSharing(const std::string& key) const {
  for (const auto& entry : handles_) {
    const OpenFile* other = std::get_if<OpenFile>(&entry.second->content);
    if (other != nullptr && other->key == key && !(other->share & winapi::FILE_SHARE_DELETE)) {
      return true;
    }
  }
  return false;
}

// --- Free space ---

std::uint64_t FileSystem::SizeLimit(const MappedDrive& drive, std::uint64_t size) const {
  if (!drive.options.freeBytes) return UINT64_MAX;
  // The min keeps the sum from overflowing: size 100 with 50 bytes free gives 150, and a huge free
  // count stops at UINT64_MAX.
  return size + std::min<std::uint64_t>(*drive.options.freeBytes, UINT64_MAX - size);
}

void FileSystem::Resize(MappedDrive& drive, std::uint64_t oldSize, std::uint64_t newSize) {
  if (!drive.options.freeBytes) return;
  std::uint64_t& free = *drive.options.freeBytes;
  // With 50 bytes free, growing from 100 to 130 leaves 20 and shrinking from 100 to 40 gives 110.
  // Growth beyond the free count stops at 0 instead of wrapping.
  free = newSize > oldSize ? free - std::min(free, newSize - oldSize) : free + (oldSize - newSize);
}

DWORD WriteProtectError(const DriveOptions& options) {
  return options.type == winapi::DRIVE_CDROM ? winapi::ERROR_ACCESS_DENIED
                                             : winapi::ERROR_WRITE_PROTECT;
}

// Bytes still waiting in the write-behind buffer are not included, and a failed fstat reads as
// size 0.
std::uint64_t HostSize(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

}  // namespace sim
