// The simulated file system's operations on files: open and create, read, write, position,
// size, cut, close and delete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/sim/failures.h"
#include "platform/sim/file_system.h"
#include "platform/sim/file_system_objects.h"

namespace sim {

using winapi::DWORD;
using winapi::HANDLE;

namespace {

// CreateFile receives attributes and open flags in one argument. This mask lets CreateHostFile
// keep the four stored attributes and drop flags such as FILE_FLAG_OPEN_REPARSE_POINT.
constexpr DWORD kStoredOnCreate = winapi::FILE_ATTRIBUTE_READONLY | winapi::FILE_ATTRIBUTE_HIDDEN |
                                  winapi::FILE_ATTRIBUTE_SYSTEM | winapi::FILE_ATTRIBUTE_ARCHIVE;

// Reads errno, so it has to run before another system call can overwrite it; CreateFile takes the
// error first and closes the descriptor afterwards. Causes that are not listed come out as
// ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno() {
  switch (errno) {
    case ENOENT: return winapi::ERROR_FILE_NOT_FOUND;
    case EEXIST: return winapi::ERROR_FILE_EXISTS;
    case ENOSPC: return winapi::ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return winapi::ERROR_TOO_MANY_OPEN_FILES;
    case EROFS: return winapi::ERROR_WRITE_PROTECT;
    default: return winapi::ERROR_ACCESS_DENIED;
  }
}

// Tests the generic write bit alone: a handle opened with just DELETE access does not count as
// writing.
bool Writes(DWORD access) { return (access & winapi::GENERIC_WRITE) != 0; }

// Whether a disposition creates a missing file, and whether it empties an existing one.
bool CreatesMissing(DWORD disposition) {
  return disposition == winapi::CREATE_NEW || disposition == winapi::CREATE_ALWAYS ||
         disposition == winapi::OPEN_ALWAYS;
}
bool Truncates(DWORD disposition) {
  return disposition == winapi::CREATE_ALWAYS || disposition == winapi::TRUNCATE_EXISTING;
}

// The error a disposition gives before anything is touched, or ERROR_SUCCESS.
DWORD DispositionError(DWORD disposition, DWORD access, bool exists) {
  // The five dispositions are consecutive, 1 (CREATE_NEW) to 5 (TRUNCATE_EXISTING), so two
  // comparisons reject 0, 6 and everything beyond.
  if (disposition < winapi::CREATE_NEW || disposition > winapi::TRUNCATE_EXISTING) {
    return winapi::ERROR_INVALID_PARAMETER;
  }
  // Comes before the existence checks, so TRUNCATE_EXISTING without write access is an invalid
  // parameter even when the file is missing.
  if (disposition == winapi::TRUNCATE_EXISTING && !Writes(access))
    return winapi::ERROR_INVALID_PARAMETER;
  if (exists && disposition == winapi::CREATE_NEW) return winapi::ERROR_FILE_EXISTS;
  if (!exists && !CreatesMissing(disposition)) return winapi::ERROR_FILE_NOT_FOUND;
  return winapi::ERROR_SUCCESS;
}

}  // namespace

// O_EXCL makes the host refuse if an entry has appeared under the name since the lookup, so an
// existing file is not silently reused. On failure *fd stays negative and no attributes are
// recorded.
DWORD FileSystem::CreateHostFile(const Location& location, DWORD attributes, int* fd) {
  *fd = ::open(location.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (*fd < 0) return ErrorFromErrno();
  Forget(location.host);
  // The archive bit is set whatever the caller passed: a request for READONLY alone is stored as
  // READONLY | ARCHIVE.
  attributes_[location.host.string()] =
      (attributes & kStoredOnCreate) | winapi::FILE_ATTRIBUTE_ARCHIVE;
  return winapi::ERROR_SUCCESS;
}

// Can return an error with *fd already open, when the cut fails after a successful open; the
// caller has to close it then.
DWORD FileSystem::OpenHostFile(const Location& location, DWORD access, bool truncate, int* fd) {
  // ftruncate needs a writable descriptor, so CREATE_ALWAYS with read access alone still opens the
  // host file O_RDWR. The handle's own rights are checked separately, against OpenFile::access.
  int mode = (Writes(access) || truncate) ? O_RDWR : O_RDONLY;
  *fd = ::open(location.host.c_str(), mode | O_NOFOLLOW | O_CLOEXEC);
  if (*fd < 0) return ErrorFromErrno();
  if (truncate) {
    // The old size must be read before the cut; afterwards HostSize would give 0 and no space
    // would be returned to the drive.
    Resize(*location.drive, HostSize(*fd), 0);
    if (::ftruncate(*fd, 0) != 0) return ErrorFromErrno();
    times_.erase(location.host.string());
  }
  return winapi::ERROR_SUCCESS;
}

// The checks run before the host file is opened or created, and their order decides which error
// wins when several apply. *handle stays INVALID_HANDLE_VALUE on every error path and is set only
// once the OpenFile is complete.
DWORD FileSystem::CreateFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                             DWORD attributes, HANDLE* handle) {
  *handle = winapi::INVALID_HANDLE_VALUE;
  // Buffered bytes may belong to the file about to be opened or emptied, so they go out first. If
  // that fails, this call reports the error, whichever file the bytes were for.
  if (DWORD error = FlushWrites()) return error;
  Location named;
  if (DWORD error = Locate(path, PathUse::kName, &named)) return error;
  // Checked before the link is followed, so a rule's pathContains is compared with the path as
  // named, not with the link's target.
  if (DWORD error = failures_.Check("CreateFileA", named.path.Text())) return error;
  Location location = named;
  if (!(attributes & winapi::FILE_FLAG_OPEN_REPARSE_POINT)) {
    if (DWORD error = FollowLink(named, &location)) return error;
  }
  if (location.kind == EntryKind::kDirectory) return winapi::ERROR_ACCESS_DENIED;
  // A file marked by SetFileDisposition accepts no new handles; otherwise its last close might
  // never come.
  if (deletePending_.count(location.host.string()) != 0) return winapi::ERROR_ACCESS_DENIED;
  if (location.path.trailingSeparator) return winapi::ERROR_INVALID_NAME;
  bool exists = location.kind == EntryKind::kFile;
  if (DWORD error = DispositionError(disposition, access, exists)) return error;
  // On a read-only drive, opening an existing file for reading passes with OPEN_EXISTING or
  // OPEN_ALWAYS, but OPEN_ALWAYS on a missing file is refused because it would create one.
  bool changes = Writes(access) || !exists || Truncates(disposition);
  if (changes && location.drive->options.readOnly)
    return WriteProtectError(location.drive->options);
  if (exists && Writes(access) && (EntryAttributes(location) & winapi::FILE_ATTRIBUTE_READONLY)) {
    return winapi::ERROR_ACCESS_DENIED;
  }
  if (exists) {
    if (DWORD error = CheckSharing(location.host.string(), access, share)) return error;
  }
  int fd = -1;
  DWORD error = exists ? OpenHostFile(location, access, Truncates(disposition), &fd)
                       : CreateHostFile(location, attributes, &fd);
  if (error) {
    if (fd >= 0) ::close(fd);
    return error;
  }
  // The host path serves as the file's key: handles on one file share it, and sharing, buffered
  // writes and pending deletion are matched by it. The final 0 is the starting position.
  OpenFile file{fd, location.host.string(), location.path.drive, access, share, 0};
  *handle = Add(std::make_unique<Object>(location.path.Text(), file));
  // ERROR_ALREADY_EXISTS accompanies a valid handle here, as on Windows, so callers must judge
  // success by the handle and not by the returned code.
  bool reported =
      exists && (disposition == winapi::OPEN_ALWAYS || disposition == winapi::CREATE_ALWAYS);
  return reported ? winapi::ERROR_ALREADY_EXISTS : winapi::ERROR_SUCCESS;
}

// Reads at the handle's own position with pread, leaving the descriptor's offset unused. At or
// past the end of the file the count is 0 and the call still succeeds.
DWORD FileSystem::ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read) {
  *read = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("ReadFile", Find(handle)->path)) return error;
  // Without this, pread would miss bytes that WriteFile has accepted but not yet passed to the
  // host, including those written through another handle on the same file.
  if (DWORD error = FlushWritesOf(file->key)) return error;
  if (!(file->access & winapi::GENERIC_READ)) return winapi::ERROR_ACCESS_DENIED;
  ssize_t count = ::pread(file->fd, buffer, toRead, static_cast<off_t>(file->position));
  if (count < 0) return ErrorFromErrno();
  file->position += static_cast<std::uint64_t>(count);
  *read = static_cast<DWORD>(count);
  return winapi::ERROR_SUCCESS;
}

// Small writes to a drive without a capacity are collected in behind_ and reported as written at
// once; a host error then surfaces in whichever later call flushes them. Larger writes, and those
// to a drive with a capacity, go straight to the host.
DWORD FileSystem::WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written) {
  *written = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("WriteFile", Find(handle)->path)) return error;
  if (!Writes(file->access)) return winapi::ERROR_ACCESS_DENIED;
  MappedDrive* drive = FindDrive(file->drive);
  if (drive == nullptr) return winapi::ERROR_NOT_READY;
  if (drive->options.readOnly) return WriteProtectError(drive->options);
  // A full medium takes the bytes that fit, as a short write. Only a drive with a capacity
  // needs the file's size, to count its free bytes.
  const bool counted = drive->options.freeBytes.has_value();
  if (!counted && toWrite <= kWriteBehindBytes) {
    // A run grows while writes are contiguous. Ten bytes at 0 and then five at 10 leave at = 0
    // with 15 bytes; a write at 100 does not follow, so the run is flushed and a new one starts at
    // 100.
    if (!WriteBehindFollows(*file, toWrite)) {
      if (DWORD error = FlushWrites()) return error;
      behind_.fd = file->fd;
      behind_.key = file->key;
      behind_.at = file->position;
    }
    const char* bytes = static_cast<const char*>(buffer);
    behind_.bytes.insert(behind_.bytes.end(), bytes, bytes + toWrite);
    file->position += toWrite;
    times_.erase(file->key);
    *written = toWrite;
    return winapi::ERROR_SUCCESS;
  }
  // Earlier buffered bytes must land first, or a later flush would overwrite what this write puts
  // in the same place.
  if (DWORD error = FlushWrites()) return error;
  std::uint64_t size = counted ? HostSize(file->fd) : 0;
  std::uint64_t limit = SizeLimit(*drive, size);
  // With a limit of 100, a 20-byte write at 90 fits 10 bytes. The comparison comes first because
  // the subtraction is unsigned and would wrap for a position beyond the limit.
  std::uint64_t fits =
      file->position >= limit ? 0 : std::min<std::uint64_t>(toWrite, limit - file->position);
  ssize_t count =
      fits == 0 ? 0 : ::pwrite(file->fd, buffer, fits, static_cast<off_t>(file->position));
  if (count < 0) return ErrorFromErrno();
  file->position += static_cast<std::uint64_t>(count);
  // The size is read again since a write inside the file does not lengthen it, and the host may
  // have taken fewer bytes than asked.
  if (counted) Resize(*drive, size, HostSize(file->fd));
  times_.erase(file->key);
  *written = static_cast<DWORD>(count);
  return winapi::ERROR_SUCCESS;
}

// Moves the handle's position without touching the file, so a position past the end is accepted.
// In a file of 100 bytes, FILE_END with -20 gives 80; FILE_BEGIN with -1 fails and leaves the old
// position.
DWORD FileSystem::SetFilePointer(HANDLE handle, std::int64_t distance, DWORD method,
                                 std::uint64_t* position) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("SetFilePointer", Find(handle)->path)) return error;
  // FILE_END counts from the host file's size, which lacks the buffered bytes until they are
  // flushed.
  if (DWORD error = FlushWritesOf(file->key)) return error;
  std::int64_t base = 0;
  switch (method) {
    case winapi::FILE_BEGIN: base = 0; break;
    case winapi::FILE_CURRENT: base = static_cast<std::int64_t>(file->position); break;
    case winapi::FILE_END: base = static_cast<std::int64_t>(HostSize(file->fd)); break;
    default: return winapi::ERROR_INVALID_PARAMETER;
  }
  if (base + distance < 0) return winapi::ERROR_NEGATIVE_SEEK;
  file->position = static_cast<std::uint64_t>(base + distance);
  *position = file->position;
  return winapi::ERROR_SUCCESS;
}

// Makes the handle's position the file's length, cutting the file or extending it with zeros.
DWORD FileSystem::SetEndOfFile(HANDLE handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("SetEndOfFile", Find(handle)->path)) return error;
  if (DWORD error = FlushWritesOf(file->key)) return error;
  if (!Writes(file->access)) return winapi::ERROR_ACCESS_DENIED;
  MappedDrive* drive = FindDrive(file->drive);
  if (drive == nullptr) return winapi::ERROR_NOT_READY;
  if (drive->options.readOnly) return WriteProtectError(drive->options);
  std::uint64_t size = HostSize(file->fd);
  // Growth beyond the capacity is refused whole, unlike WriteFile, which takes the part that fits.
  // A position equal to the limit is allowed.
  if (file->position > SizeLimit(*drive, size)) return winapi::ERROR_DISK_FULL;
  if (::ftruncate(file->fd, static_cast<off_t>(file->position)) != 0) return ErrorFromErrno();
  Resize(*drive, size, file->position);
  times_.erase(file->key);
  return winapi::ERROR_SUCCESS;
}

DWORD FileSystem::GetFileSize(HANDLE handle, std::uint64_t* size) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("GetFileSize", Find(handle)->path)) return error;
  if (DWORD error = FlushWritesOf(file->key)) return error;
  *size = HostSize(file->fd);
  return winapi::ERROR_SUCCESS;
}

// Empties the one write-behind buffer that all handles share. pwrite may take part of the bytes:
// if 60 of 100 go out, the next round writes 40 at at + 60. An empty buffer means that no run is
// pending; fd, key and at are then leftovers.
DWORD FileSystem::FlushWrites() {
  std::size_t done = 0;
  while (done < behind_.bytes.size()) {
    const ssize_t count =
        ::pwrite(behind_.fd, behind_.bytes.data() + done, behind_.bytes.size() - done,
                 static_cast<off_t>(behind_.at + done));
    // The unwritten rest is dropped, so the error is reported once and does not block later calls.
    // A count of 0 is treated as a full disk, since retrying it could loop forever.
    if (count <= 0) {
      behind_.bytes.clear();
      return count < 0 ? ErrorFromErrno() : winapi::ERROR_DISK_FULL;
    }
    done += static_cast<std::size_t>(count);
  }
  behind_.bytes.clear();
  return winapi::ERROR_SUCCESS;
}

// Compares the key and not the descriptor, so a read through one handle also flushes what another
// handle wrote to the same file.
DWORD FileSystem::FlushWritesOf(const std::string& key) {
  return !behind_.bytes.empty() && behind_.key == key ? FlushWrites() : winapi::ERROR_SUCCESS;
}

// Compares the descriptor, so two handles on one file do not extend each other's run. The new
// bytes must begin exactly where the run ends, and the total must stay within kWriteBehindBytes.
bool FileSystem::WriteBehindFollows(const OpenFile& file, DWORD toWrite) const {
  return !behind_.bytes.empty() && behind_.fd == file.fd &&
         behind_.at + behind_.bytes.size() == file.position &&
         behind_.bytes.size() + toWrite <= kWriteBehindBytes;
}

// An injected failure does not stop the close, and it takes precedence over an error from the
// final flush.
DWORD FileSystem::CloseHandle(HANDLE object) {
  auto found = handles_.find(reinterpret_cast<std::uintptr_t>(object));
  if (found == handles_.end()) return winapi::ERROR_INVALID_HANDLE;
  DWORD error = failures_.Check("CloseHandle", found->second->path);
  std::string key;
  if (const auto* file = std::get_if<OpenFile>(&found->second->content)) {
    // The flush has to precede the erase, because behind_ refers to the descriptor of an open
    // handle.
    if (DWORD lost = FlushWritesOf(file->key); lost && !error) error = lost;
    // Copied because the OpenFile goes away with the handle. For an object that is not a file the
    // key stays empty and no deletion is tried.
    key = file->key;
  }
  handles_.erase(found);  // a failed close still ends the handle, as on Windows
  if (!key.empty()) DeleteWhenUnused(key);
  return error;
}

// Carries out a deletion marked by SetFileDisposition once no handle has the key. CloseHandle must
// remove its own entry first, or the scan would find it and keep the file.
void FileSystem::DeleteWhenUnused(const std::string& key) {
  if (deletePending_.count(key) == 0) return;
  for (const auto& entry : handles_) {
    const OpenFile* other = std::get_if<OpenFile>(&entry.second->content);
    if (other != nullptr && other->key == key) return;
  }
  // The mark is removed before the unlink, so if the host refuses, the file stays and can be
  // opened again.
  deletePending_.erase(key);
  struct stat status {};
  const std::uint64_t size = ::lstat(key.c_str(), &status) == 0 ? status.st_size : 0;
  if (::unlink(key.c_str()) != 0) return;
  // The drive that holds the file gives its space back.
  for (auto& [letter, drive] : drives_) {
    // The closing slash keeps a root such as /x/c from matching a file under /x/cd.
    const std::string root = drive->host.string() + "/";
    if (key.compare(0, root.size(), root) == 0) Resize(*drive, size, 0);
  }
  Forget(key);
}

DWORD FileSystem::GetFileInformation(HANDLE handle,
                                     winapi::BY_HANDLE_FILE_INFORMATION* information) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("GetFileInformationByHandle", Find(handle)->path)) return error;
  // st_size below comes from the host, so pending bytes must reach it first.
  if (DWORD error = FlushWritesOf(file->key)) return error;
  struct stat status {};
  if (::fstat(file->fd, &status) != 0) return ErrorFromErrno();
  *information = winapi::BY_HANDLE_FILE_INFORMATION{};
  information->dwFileAttributes = AttributesOf(file->key, EntryKind::kFile);
  const winapi::FILETIME time = EntryTime(file->key);
  information->ftCreationTime = information->ftLastAccessTime = information->ftLastWriteTime = time;
  information->dwVolumeSerialNumber = static_cast<DWORD>(file->drive);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // The 64-bit size is split into halves: 0x100000005 gives high 1 and low 5.
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size);
  information->nNumberOfLinks = 1;
  // The host's inode number identifies the file, so two handles on the same file report the same
  // index.
  const auto index = static_cast<std::uint64_t>(status.st_ino);
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index);
  return winapi::ERROR_SUCCESS;
}

// Sets or clears a mark; the file itself is removed by DeleteWhenUnused at the last close. The
// handle needs DELETE access, and write access is not a substitute.
DWORD FileSystem::SetFileDisposition(HANDLE handle, bool deleteFile) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return winapi::ERROR_INVALID_HANDLE;
  if (DWORD error = failures_.Check("SetFileInformationByHandle", Find(handle)->path)) return error;
  if (!(file->access & winapi::DELETE)) return winapi::ERROR_ACCESS_DENIED;
  MappedDrive* drive = FindDrive(file->drive);
  if (drive == nullptr) return winapi::ERROR_NOT_READY;
  if (drive->options.readOnly) return WriteProtectError(drive->options);
  if (!deleteFile) {
    deletePending_.erase(file->key);
    return winapi::ERROR_SUCCESS;
  }
  // Checked when marking but not when clearing, so a mark can still be withdrawn from a file that
  // has since become read-only.
  if (AttributesOf(file->key, EntryKind::kFile) & winapi::FILE_ATTRIBUTE_READONLY) {
    return winapi::ERROR_ACCESS_DENIED;
  }
  deletePending_.insert(file->key);
  return winapi::ERROR_SUCCESS;
}

// Unlinks the file at once, where SetFileDisposition waits for the last close. Handles that share
// deletion do not prevent it; one that does not gives ERROR_SHARING_VIOLATION.
DWORD FileSystem::DeleteFile(const std::string& path) {
  if (DWORD error = FlushWrites()) return error;
  Location location;
  if (DWORD error = Locate(path, PathUse::kName, &location)) return error;
  if (DWORD error = failures_.Check("DeleteFileA", location.path.Text())) return error;
  if (location.kind == EntryKind::kMissing) return winapi::ERROR_FILE_NOT_FOUND;
  if (location.kind != EntryKind::kFile) return winapi::ERROR_ACCESS_DENIED;
  if (location.drive->options.readOnly) return WriteProtectError(location.drive->options);
  if (EntryAttributes(location) & winapi::FILE_ATTRIBUTE_READONLY)
    return winapi::ERROR_ACCESS_DENIED;
  if (OpenWithoutDeleteSharing(location.host.string())) return winapi::ERROR_SHARING_VIOLATION;
  if (deletePending_.count(location.host.string()) != 0) return winapi::ERROR_ACCESS_DENIED;
  struct stat status {};
  // The size must be taken before the unlink, as it is the space to give back to the drive; if
  // lstat fails, 0 is returned to it.
  std::uint64_t size = ::lstat(location.host.c_str(), &status) == 0 ? status.st_size : 0;
  if (::unlink(location.host.c_str()) != 0) return ErrorFromErrno();
  Resize(*location.drive, size, 0);
  Forget(location.host);
  return winapi::ERROR_SUCCESS;
}

}  // namespace sim
