/*
 * Puts file operations on top of the Win32 calls and turns their failures into EInOutError. The
 * address a public operation records is handed down through the private helpers to the function
 * that throws. The exact transfers treat a short count as an error, while the block transfers
 * return it to the caller. Open takes its access rights from SetupState.FileOpenMode, shared state
 * that FileOpenModeScope changes for a block of code and then puts back.
 */
#include "core/file_layer.h"

#include "core/setup_state.h"

using namespace winapi;

namespace {

// Must run straight after the failed call, since another system call could replace the thread's
// last error.
[[noreturn]] void RaiseLastError(const void* caller) {
  RaiseIoError(static_cast<int>(GetLastError()), caller);
}

// Values other than 0 and 1 give both rights, so 2 and 7 act alike.
DWORD AccessForOpenMode(std::uint8_t mode) {
  if (mode == 0) return GENERIC_READ;
  if (mode == 1) return GENERIC_WRITE;
  return GENERIC_READ | GENERIC_WRITE;
}

}  // namespace

// System codes and the layer's own codes share this table; a code without a case, such as 32,
// gives "I/O error 32".
std::string IoErrorMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

void RaiseIoError(int code, const void* caller) {
  throw EInOutError(code, IoErrorMessage(code), caller);
}

// Each public operation takes its caller's address first thing and is never inlined, so the
// address names the code that asked for the failing operation.

[[gnu::noinline]] File File::Open(const std::string& path) {
  const void* caller = SETUP_CALLER_ADDRESS();
  // OPEN_EXISTING makes a missing file an error instead of creating it, and FILE_SHARE_READ lets
  // others open the file for reading only.
  const HANDLE handle =
      CreateFileA(path.c_str(), AccessForOpenMode(SetupState.FileOpenMode), FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError(caller);
  return File(handle);
}

[[gnu::noinline]] File File::Create(const std::string& path) {
  const void* caller = SETUP_CALLER_ADDRESS();
  // CREATE_ALWAYS empties a file that already exists. The access is read and write whatever
  // FileOpenMode holds.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError(caller);
  return File(handle);
}

// Stops a closed file before a system call gets its handle. The address comes in as a parameter
// because one taken here would name the File method, not the code that called it.
HANDLE File::Handle(const void* caller) const {
  if (!IsOpen()) RaiseIoError(kFileNotOpen, caller);
  return handle_.Get();
}

[[gnu::noinline]] void File::ReadExact(void* buffer, std::uint32_t count) {
  const void* caller = SETUP_CALLER_ADDRESS();
  DWORD read = 0;
  if (!ReadFile(Handle(caller), buffer, count, &read, nullptr)) RaiseLastError(caller);
  // ReadFile succeeds at the end of a file with fewer bytes: asking for 100 with 40 left arrives
  // here with read at 40, those 40 already in the buffer.
  if (read != count) RaiseIoError(kReadBeyondEnd, caller);
}

[[gnu::noinline]] std::uint32_t File::ReadBlock(void* buffer, std::uint32_t count) {
  const void* caller = SETUP_CALLER_ADDRESS();
  DWORD read = 0;
  if (!ReadFile(Handle(caller), buffer, count, &read, nullptr)) RaiseLastError(caller);
  // A count below the request, down to 0 at the end of the file, is a normal result here, so
  // callers must check it.
  return read;
}

[[gnu::noinline]] void File::WriteExact(const void* buffer, std::uint32_t count) {
  const void* caller = SETUP_CALLER_ADDRESS();
  DWORD written = 0;
  if (!WriteFile(Handle(caller), buffer, count, &written, nullptr)) RaiseLastError(caller);
  // The system call succeeded but took fewer bytes than asked, which is reported as a full disk.
  if (written != count) RaiseIoError(kDiskFull, caller);
}

[[gnu::noinline]] std::uint32_t File::WriteBlock(const void* buffer, std::uint32_t count) {
  const void* caller = SETUP_CALLER_ADDRESS();
  DWORD written = 0;
  if (!WriteFile(Handle(caller), buffer, count, &written, nullptr)) RaiseLastError(caller);
  return written;
}

[[gnu::noinline]] void File::Seek(std::int32_t position) {
  const void* caller = SETUP_CALLER_ADDRESS();
  // Without a high part, a position below 2 GiB never reads as INVALID_SET_FILE_POINTER.
  if (SetFilePointer(Handle(caller), position, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    RaiseLastError(caller);
}

std::int32_t File::PositionFor(const void* caller) const {
  // Moving by 0 from the current place leaves the file pointer alone and returns where it is.
  const DWORD position = SetFilePointer(Handle(caller), 0, nullptr, FILE_CURRENT);
  if (position == INVALID_SET_FILE_POINTER) RaiseLastError(caller);
  return static_cast<std::int32_t>(position);
}

std::int32_t File::SizeFor(const void* caller) const {
  const DWORD size = GetFileSize(Handle(caller), nullptr);
  if (size == INVALID_FILE_SIZE) RaiseLastError(caller);
  return static_cast<std::int32_t>(size);
}

[[gnu::noinline]] std::int32_t File::Position() { return PositionFor(SETUP_CALLER_ADDRESS()); }

[[gnu::noinline]] std::int32_t File::Size() { return SizeFor(SETUP_CALLER_ADDRESS()); }

[[gnu::noinline]] bool File::AtEnd() {
  const void* caller = SETUP_CALLER_ADDRESS();
  // The test is >= because Seek can put the position beyond the end of the file.
  return PositionFor(caller) >= SizeFor(caller);
}

[[gnu::noinline]] void File::Truncate() {
  const void* caller = SETUP_CALLER_ADDRESS();
  // The file ends at the current position afterwards, so Seek to the wanted length first; a
  // position past the end makes the file longer.
  if (!SetEndOfFile(Handle(caller))) RaiseLastError(caller);
}

[[gnu::noinline]] void File::Close() {
  const void* caller = SETUP_CALLER_ADDRESS();
  if (!IsOpen()) RaiseIoError(kFileNotOpen, caller);
  if (!handle_.Close()) RaiseLastError(caller);
}

// Keeping the former mode lets scopes nest, as each puts back what it found, also when an
// exception leaves the block.
FileOpenModeScope::FileOpenModeScope(std::uint8_t mode) : previous_(SetupState.FileOpenMode) {
  SetupState.FileOpenMode = mode;
}

FileOpenModeScope::~FileOpenModeScope() { SetupState.FileOpenMode = previous_; }
