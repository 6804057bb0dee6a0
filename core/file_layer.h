// The file layer: files of one-byte records, opened, read, written, positioned and closed
// through the Win32 file operations.
//
// Every operation tests its outcome. A failure raises EInOutError (core/errors.h) with the
// I/O error code and its message (IoErrorMessage) and the code address of the caller of the
// failing operation; nothing in the setup program catches it. The codes are the system's error
// code of the failed call, 100 for a short ReadExact, 101 for a short WriteExact and 103 for
// an operation on a File that holds no open file.
//
// Positions and sizes are 32-bit signed: the layer handles files below 2 GiB.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/handles.h"

// The I/O error codes of this program's own; every other code is the system's error code of
// the failed call.
constexpr int kReadBeyondEnd = 100;  // a read that brought fewer bytes than it must
constexpr int kDiskFull = 101;       // a write that took fewer bytes than it was given
constexpr int kFileNotOpen = 103;    // an operation on a file that is not open

// The block in which the working pages and the splitting move a file's bytes.
constexpr std::uint32_t kBlockSize = 2048;

// The message of an I/O error code: "File not found" (2), "Invalid filename" (3), "Too many
// open files" (4), "File access denied" (5), "Read beyond end of file" (100), "Disk full"
// (101), "Invalid numeric input" (106), "I/O error <code>" for any other code.
std::string IoErrorMessage(int code);

// Raises EInOutError with code, its message and caller as the address of the failure.
[[noreturn]] void RaiseIoError(int code, const void* caller);

// One open file. Moving hands the file over; the destructor closes a file that is still open
// without reporting anything, so no path leaks the handle. Close() is the way to learn that
// closing failed.
class File {
 public:
  File() = default;  // holds no file

  // Opens an existing file with the access SetupState.FileOpenMode names (0 read only, 1 write
  // only, 2 or more read and write), letting other programs read it, at position 0.
  // Raises EInOutError (2 when it is missing, 5 when access is refused, ...).
  static File Open(const std::string& path);
  // Creates the file for reading and writing, emptying one that exists, letting other
  // programs read it. Raises EInOutError.
  static File Create(const std::string& path);

  bool IsOpen() const { return handle_.IsOpen(); }

  // Reads exactly count bytes at the position; fewer raise 100 (the bytes that were there are
  // in buffer and the position is past them).
  void ReadExact(void* buffer, std::uint32_t count);
  // Reads up to count bytes and gives how many came (0 at the end of the file).
  std::uint32_t ReadBlock(void* buffer, std::uint32_t count);
  // Writes exactly count bytes at the position; fewer raise 101 (Disk full).
  void WriteExact(const void* buffer, std::uint32_t count);
  // Writes up to count bytes and gives how many were taken (fewer when the medium is full).
  std::uint32_t WriteBlock(const void* buffer, std::uint32_t count);

  // Moves to position bytes from the start; a negative position raises 131.
  void Seek(std::int32_t position);
  std::int32_t Position();
  std::int32_t Size();
  // True when the position is at or past the end of the file.
  bool AtEnd();
  // Cuts the file at the position (or extends it to there).
  void Truncate();
  // Closes the file; afterwards the File holds none, even when closing failed and raised.
  void Close();

 private:
  explicit File(winapi::HANDLE handle) : handle_(handle) {}
  winapi::HANDLE Handle(const void* caller) const;
  std::int32_t PositionFor(const void* caller) const;
  std::int32_t SizeFor(const void* caller) const;

  handles::FileHandle handle_;
};

// Sets SetupState.FileOpenMode for one piece of work and puts the previous mode back when it
// ends, however it ends.
class FileOpenModeScope {
 public:
  explicit FileOpenModeScope(std::uint8_t mode);
  FileOpenModeScope(const FileOpenModeScope&) = delete;
  FileOpenModeScope& operator=(const FileOpenModeScope&) = delete;
  ~FileOpenModeScope();

 private:
  std::uint8_t previous_;
};
