// The simulated file system's inner objects: mapped drives, resolved locations and the
// objects behind file and search handles. Only the file system's own sources include this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "platform/sim/file_system.h"
#include "platform/sim/windows_path.h"

namespace sim {

// The attributes a caller can set; the others come from what an entry is.
constexpr winapi::DWORD kSettableAttributes =
    winapi::FILE_ATTRIBUTE_READONLY | winapi::FILE_ATTRIBUTE_HIDDEN |
    winapi::FILE_ATTRIBUTE_SYSTEM | winapi::FILE_ATTRIBUTE_ARCHIVE;

// What kind of host entry a path is; links, devices, pipes and sockets are never used.
enum class EntryKind { kMissing, kFile, kDirectory, kRefused };

EntryKind KindOf(const std::filesystem::path& host);
// A read-only drive's refusal: ERROR_WRITE_PROTECT, ERROR_ACCESS_DENIED on a DRIVE_CDROM.
winapi::DWORD WriteProtectError(const DriveOptions& options);
// The size of an open host file.
std::uint64_t HostSize(int fd);

struct FileSystem::MappedDrive {
  std::filesystem::path host;  // canonical
  DriveOptions options;
};

// A Windows path resolved onto the host.
struct FileSystem::Location {
  WindowsPath path;
  MappedDrive* drive = nullptr;
  std::filesystem::path
      folder;  // the host folder that holds the last component (the root for a root)
  std::filesystem::path host;  // the entry itself, or where a new one would be made
  EntryKind kind = EntryKind::kMissing;
};

struct FileSystem::OpenFile {
  int fd = -1;
  std::string key;  // host path: files opened twice share it
  char drive = 'C';
  winapi::DWORD access = 0;
  winapi::DWORD share = 0;
  std::uint64_t position = 0;
};

struct FileSystem::Search {
  std::vector<winapi::WIN32_FIND_DATAA> entries;
  std::size_t next = 0;
};

struct FileSystem::Object {
  std::string path;  // the Windows path it was opened with
  std::variant<OpenFile, Search> content;

  Object(std::string windowsPath, std::variant<OpenFile, Search> what)
      : path(std::move(windowsPath)), content(std::move(what)) {}
  ~Object() {
    if (auto* file = std::get_if<OpenFile>(&content); file != nullptr && file->fd >= 0) {
      ::close(file->fd);
    }
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
};

}  // namespace sim
