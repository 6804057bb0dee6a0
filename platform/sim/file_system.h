// The simulated file system: drive letters mapped onto host folders.
//
// A Windows path ("C:\Program Files\Morvelane\Morvelane.Exe", "..\X", "\X", "X") is resolved
// the way Windows resolves it: "/" counts as "\", a relative path is taken from the current
// directory, "." and ".." are applied to the text and ".." never climbs above a drive's root,
// trailing dots and spaces of the last component are dropped, and each component is matched
// against the host entries without regard to ASCII case (an exact match wins when the host
// holds several spellings). A file or directory that is created gets the name as it was
// given.
//
// Nothing outside the mapped folders can be reached:
//   - an unmapped drive letter, a UNC path or a missing directory on the way gives
//     ERROR_PATH_NOT_FOUND; a missing last component ERROR_FILE_NOT_FOUND;
//   - a component with < > : " | ? * (wildcards are allowed in the last component of a
//     search only), a control character, or a reserved device name (CON, PRN, AUX, NUL,
//     COM1-COM9, LPT1-LPT9, also with an extension) gives ERROR_INVALID_NAME: the simulation
//     has no devices;
//   - a path of MAX_PATH characters or more, a component longer than 255 characters, or a
//     directory path longer than 248 characters for CreateDirectoryA gives
//     ERROR_FILENAME_EXCED_RANGE;
//   - a host symbolic link inside a mapped folder is never followed: searches do not list
//     it and a path through it gives ERROR_ACCESS_DENIED.
//
// Links of the simulated Windows (junctions and symbolic links) are made by a test
// (MakeLink) and point to an entry on the simulated drives. A link has
// FILE_ATTRIBUTE_REPARSE_POINT (and FILE_ATTRIBUTE_DIRECTORY when it points to a directory).
// A path through a link goes on from its target; its last component is the link itself for
// GetFileAttributesA, the searches, DeleteFileA, RemoveDirectoryA (which remove the link, never
// its target) and CreateFileA with FILE_FLAG_OPEN_REPARSE_POINT; CreateFileA without it and
// SetCurrentDirectoryA go on to the target. More than 31 links on one path give
// ERROR_PATH_NOT_FOUND.
//
// Short names: a name that is no 8.3 name answers to a short alias, its first six letters and
// digits, "~1" and the first three of its extension, in upper case ("My own notes.txt" to
// MYOWNN~1.TXT): in any path component and in a search for that name (without wildcards),
// which gives the long name in cFileName and the alias in cAlternateFileName. Of two long
// names with one alias the first in byte order answers; an exact name always wins.
//
// Attributes and times: the host keeps only the contents. FILE_ATTRIBUTE_DIRECTORY comes from
// the host; the other attribute bits are kept here per entry (a new file has
// FILE_ATTRIBUTE_ARCHIVE). A last-write time set by a test is kept here exactly (any
// FILETIME, also years before 1980); writing to the file or cutting it replaces it with the
// host's time again. A read-only file cannot be opened for writing nor deleted
// (ERROR_ACCESS_DENIED).
//
// Drives: a mapped letter has a type (DRIVE_FIXED unless set), may be read-only (every
// write, create, delete or directory change of contents fails with ERROR_WRITE_PROTECT, or
// ERROR_ACCESS_DENIED on a DRIVE_CDROM), and may have a free-space limit: a write that would
// grow the drive's contents past it writes what fits and reports the short count (TRUE);
// SetEndOfFile that would grow past it fails with ERROR_DISK_FULL. Shrinking or deleting a
// file gives its space back.
//
// Handles: open files and searches are objects in one handle table (values 4, 8, 12, ...,
// never reused while the FileSystem lives). Files are opened with their access rights and
// share modes honoured as Windows does: an open whose access another open handle does not
// share, or whose share mode does not allow another handle's access, fails with
// ERROR_SHARING_VIOLATION; so does DeleteFileA of a file that is open without
// FILE_SHARE_DELETE. ReadFile on a handle without GENERIC_READ, WriteFile without
// GENERIC_WRITE, fail with ERROR_ACCESS_DENIED. OpenHandleCount() shows leaks. A handle with
// DELETE access may mark its file for deletion (SetFileDisposition): the file goes when its
// last handle is closed, and opening or deleting it meanwhile fails with ERROR_ACCESS_DENIED.
//
// Writes of a handle may reach the host file late: at the next operation on a handle of that
// file, at an open, a deletion or a search, or once 64 KiB have gathered; always before its
// handle is closed. What the winapi functions see is never out of date; a test that reads a
// host file while a handle of it is open may see it short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sim/settings.h"
#include "platform/types.h"

namespace sim {

class Failures;
enum class PathUse;
enum class EntryKind;

struct DriveOptions {
  winapi::UINT type = winapi::DRIVE_FIXED;
  bool readOnly = false;
  std::optional<std::uint64_t> freeBytes;  // bytes the drive can still take; none: no limit
};

class FileSystem {
 public:
  // Paths are walked by the characters of settings.ansiCodePage (as Windows by GetACP's).
  FileSystem(Failures& failures, const Settings& settings);
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // --- Control API for tests (throws std::invalid_argument on a path it cannot resolve) ---

  // Maps `letter` (either case) onto an existing host folder; replaces an earlier mapping.
  void MapDrive(char letter, const std::filesystem::path& hostFolder, DriveOptions options = {});
  void UnmapDrive(char letter);
  // The options of a mapped drive, to be changed in place (read-only, free space, type).
  DriveOptions& Drive(char letter);
  // The host path that a Windows path names (the existing entry, or where a new one would
  // be created).
  std::filesystem::path HostPath(const std::string& windowsPath) const;
  // Attribute bits of an existing entry; FILE_ATTRIBUTE_DIRECTORY cannot be set or cleared.
  void SetAttributes(const std::string& windowsPath, winapi::DWORD attributes);
  winapi::DWORD Attributes(const std::string& windowsPath) const;
  void SetLastWriteTime(const std::string& windowsPath, winapi::FILETIME time);
  winapi::FILETIME LastWriteTime(const std::string& windowsPath) const;
  // Makes the entry at windowsPath a link to the existing entry target (a junction for a
  // directory, a symbolic link for a file): what was at windowsPath is removed first, with all
  // that it holds, as an attacker would replace it.
  void MakeLink(const std::string& windowsPath, const std::string& target);
  // Open files and searches; a test that ends with more than it started with leaks.
  std::size_t OpenHandleCount() const;
  // The Windows paths of the open handles, for a leak's message.
  std::vector<std::string> OpenHandlePaths() const;
  // The current directory ("C:\" at first, or the root of the first mapped drive).
  const std::string& CurrentDirectory() const { return currentDirectory_; }

  // --- The operations behind the winapi functions. Each returns the error code that the
  // call leaves as its last error: ERROR_SUCCESS, or the reason of a failure (a successful
  // CreateFileA that finds an existing file with OPEN_ALWAYS or CREATE_ALWAYS returns
  // ERROR_ALREADY_EXISTS and a valid handle, as Windows does). ---

  winapi::DWORD CreateFile(const std::string& path, winapi::DWORD access, winapi::DWORD share,
                           winapi::DWORD disposition, winapi::DWORD attributes,
                           winapi::HANDLE* handle);
  winapi::DWORD ReadFile(winapi::HANDLE file, void* buffer, winapi::DWORD toRead,
                         winapi::DWORD* read);
  winapi::DWORD WriteFile(winapi::HANDLE file, const void* buffer, winapi::DWORD toWrite,
                          winapi::DWORD* written);
  // Moves the position (signed 64-bit distance); *position is the new position.
  winapi::DWORD SetFilePointer(winapi::HANDLE file, std::int64_t distance, winapi::DWORD method,
                               std::uint64_t* position);
  winapi::DWORD SetEndOfFile(winapi::HANDLE file);
  winapi::DWORD GetFileSize(winapi::HANDLE file, std::uint64_t* size);
  // Closes a file or a search handle.
  winapi::DWORD CloseHandle(winapi::HANDLE object);
  winapi::DWORD DeleteFile(const std::string& path);
  winapi::DWORD FindFirstFile(const std::string& pattern, winapi::WIN32_FIND_DATAA* data,
                              winapi::HANDLE* find);
  winapi::DWORD FindNextFile(winapi::HANDLE find, winapi::WIN32_FIND_DATAA* data);
  winapi::DWORD FindClose(winapi::HANDLE find);
  winapi::DWORD CreateDirectory(const std::string& path);
  winapi::DWORD RemoveDirectory(const std::string& path);
  winapi::DWORD SetCurrentDirectory(const std::string& path);
  winapi::DWORD GetFileAttributes(const std::string& path, winapi::DWORD* attributes);
  winapi::DWORD SetFileAttributes(const std::string& path, winapi::DWORD attributes);
  winapi::UINT GetDriveType(const char* rootPathName) const;
  winapi::DWORD GetFileInformation(winapi::HANDLE file,
                                   winapi::BY_HANDLE_FILE_INFORMATION* information);
  // SetFileInformationByHandle's FileDispositionInfo: marks (or unmarks) the file for deletion.
  winapi::DWORD SetFileDisposition(winapi::HANDLE file, bool deleteFile);

  struct MappedDrive;
  struct Location;
  struct OpenFile;
  struct Search;
  struct Object;

 private:
  MappedDrive* FindDrive(char letter) const;
  winapi::DWORD Locate(const std::string& text, PathUse use, Location* location) const;
  winapi::DWORD LocateThroughLinks(const std::string& text, PathUse use, int links,
                                   Location* location) const;
  // The location of a link's target when location is a link, else location itself.
  winapi::DWORD FollowLink(const Location& location, Location* target) const;
  // The target's Windows path when the host entry is a link; nullptr otherwise.
  const std::string* LinkTargetOf(const std::filesystem::path& host) const;
  winapi::DWORD AttributesOf(const std::string& hostKey, EntryKind kind) const;
  // Deletes the host file of a handle marked for deletion once no handle has it open.
  void DeleteWhenUnused(const std::string& key);
  Location Existing(const std::string& windowsPath, bool mustExist) const;
  winapi::DWORD EntryAttributes(const Location& location) const;
  winapi::FILETIME EntryTime(const std::filesystem::path& host) const;
  void Forget(const std::filesystem::path& host);
  winapi::DWORD CreateHostFile(const Location& location, winapi::DWORD attributes, int* fd);
  winapi::DWORD OpenHostFile(const Location& location, winapi::DWORD access, bool truncate,
                             int* fd);
  winapi::DWORD ListMatches(const Location& location, Search* search) const;
  winapi::WIN32_FIND_DATAA FindData(const std::string& name, const Location& entry) const;

  winapi::HANDLE Add(std::unique_ptr<Object> object);
  Object* Find(winapi::HANDLE handle) const;
  OpenFile* FileOf(winapi::HANDLE handle) const;
  winapi::DWORD CheckSharing(const std::string& key, winapi::DWORD access,
                             winapi::DWORD share) const;
  bool OpenWithoutDeleteSharing(const std::string& key) const;

  // The size a file of `size` bytes may grow to on the drive, and the bookkeeping of a file
  // that changed size.
  std::uint64_t SizeLimit(const MappedDrive& drive, std::uint64_t size) const;
  void Resize(MappedDrive& drive, std::uint64_t oldSize, std::uint64_t newSize);

  // Small writes go to the host in large ones: the bytes that WriteFile took through one
  // handle, at consecutive positions, wait here until kWriteBehindBytes are together or
  // something else looks at that file (an operation on a handle of it, or an open, deletion,
  // search or unmapping, which may look at any file). Only drives without a capacity take
  // part, so that a full drive's short writes stay exact.
  static constexpr std::size_t kWriteBehindBytes = 64 * 1024;
  struct WriteBehind {
    int fd = -1;
    std::string key;
    std::uint64_t at = 0;  // the file position of bytes[0]
    std::vector<char> bytes;
  };
  // Gives the waiting bytes to the host: every file's, or only those of the file `key`.
  winapi::DWORD FlushWrites();
  winapi::DWORD FlushWritesOf(const std::string& key);
  // Whether toWrite bytes at the file's position can join the waiting bytes.
  bool WriteBehindFollows(const OpenFile& file, winapi::DWORD toWrite) const;

  WriteBehind behind_;
  Failures& failures_;
  const Settings& settings_;
  std::map<char, std::unique_ptr<MappedDrive>> drives_;  // by upper-case letter
  std::string currentDirectory_ = "C:\\";
  std::map<std::uintptr_t, std::unique_ptr<Object>> handles_;
  std::uintptr_t nextHandle_ = 4;
  // Attribute bits and test-set times, by the host path of the entry.
  std::map<std::string, winapi::DWORD> attributes_;
  std::map<std::string, winapi::FILETIME> times_;
  // The links: their targets' Windows paths, by the host path of the link's own entry.
  std::map<std::string, std::string> links_;
  // The files marked for deletion, by host path.
  std::set<std::string> deletePending_;
};

}  // namespace sim
