// kernel32's file, directory, drive and program-path operations over the current Machine.
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sim/file_time.h"
#include "platform/sim/machine.h"

namespace winapi {
namespace {

// The machine is looked up on each call, so the wrappers hold no file system of their own.
sim::FileSystem& Files() { return sim::CurrentMachine().files; }

// Leaves `error` as the last error and gives `result`: the Win32 way to end a call.
template <typename T>
T Ending(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Success leaves the last error as it was; a failure stores its code. Functions that must clear
// the last error use Ending(ERROR_SUCCESS, ...) instead.
BOOL Outcome(DWORD error) { return error == ERROR_SUCCESS ? TRUE : Ending(error, FALSE); }

// Building a std::string from a null pointer is undefined, so null becomes an empty path for the
// file system to judge.
std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

// Copies `text` with its NUL into a buffer of `size` bytes when it fits: the length copied,
// or the size needed (with the NUL) when it does not.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // A size equal to the length is too small, as the NUL needs a byte. "C:\" with size 3 returns 4
  // and copies nothing; with size 4 it copies four bytes and returns 3.
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// The system's texts for the codes that file and registry operations of the simulated Windows
// leave behind, as Windows words them.
struct SystemText {
  DWORD code;
  const char* text;
};
constexpr SystemText kSystemTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
};

}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     std::va_list*) {
  // Texts come from the table below, so a call without the system flag is refused, as is a null
  // buffer.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || buffer == nullptr) {
    return Ending(ERROR_INVALID_PARAMETER, DWORD{0});
  }
  for (const SystemText& entry : kSystemTexts) {
    if (entry.code != messageId) continue;
    const std::string text = std::string(entry.text) + "\r\n";
    const DWORD copied = CopyOut(text, buffer, size);
    // CopyOut returns the exact length just when the text was copied. "Access is denied." with its
    // line break has 19 characters, so it needs a buffer of 20; with 19, CopyOut returns 20 and
    // the call fails.
    return copied == text.size() ? copied : Ending(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
  }
  return Ending(ERROR_MR_MID_NOT_FOUND, DWORD{0});
}

DWORD GetLastError() { return sim::CurrentMachine().lastError; }

// The last error belongs to the current machine, so changing machines changes which value is seen.
void SetLastError(DWORD error) { sim::CurrentMachine().lastError = error; }

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES*,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // The code is stored even when the open succeeds, because ERROR_ALREADY_EXISTS can come with a
  // valid handle. On a failure that leaves the handle alone, the caller gets INVALID_HANDLE_VALUE.
  SetLastError(Files().CreateFile(Text(fileName), desiredAccess, shareMode, creationDisposition,
                                  flagsAndAttributes, &handle));
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED*) {
  DWORD count = 0;
  DWORD error = Files().ReadFile(file, buffer, toRead, &count);
  // The count is handed out before the outcome is judged, so on a failure the caller sees it too.
  if (read != nullptr) *read = count;
  return Outcome(error);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, OVERLAPPED*) {
  DWORD count = 0;
  DWORD error = Files().WriteFile(file, buffer, toWrite, &count);
  // A write cut short by a full drive returns TRUE, so this count is how the caller notices it.
  if (written != nullptr) *written = count;
  return Outcome(error);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  // With a high half, the low half is taken as unsigned so that its sign is not applied twice:
  // high -1 and low -16 give -4294967296 + 4294967280 = -16. Without one, the distance is simply
  // sign-extended.
  std::int64_t move = distanceHigh != nullptr ? std::int64_t{*distanceHigh} * 0x100000000LL +
                                                    static_cast<DWORD>(distance)
                                              : std::int64_t{distance};
  std::uint64_t position = 0;
  DWORD error = Files().SetFilePointer(file, move, moveMethod, &position);
  if (error != ERROR_SUCCESS) return Ending(error, INVALID_SET_FILE_POINTER);
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(position >> 32);
  // Position 4294967295 has the same low half as INVALID_SET_FILE_POINTER. Clearing the last error
  // lets callers tell that position from a failure.
  return Ending(ERROR_SUCCESS, static_cast<DWORD>(position));
}

BOOL SetEndOfFile(HANDLE file) { return Outcome(Files().SetEndOfFile(file)); }

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  std::uint64_t size = 0;
  DWORD error = Files().GetFileSize(file, &size);
  if (error != ERROR_SUCCESS) return Ending(error, INVALID_FILE_SIZE);
  // The high half is written on success alone. As with the file pointer, a low half equal to
  // INVALID_FILE_SIZE is told from a failure by the cleared last error.
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return Ending(ERROR_SUCCESS, static_cast<DWORD>(size));
}

BOOL CloseHandle(HANDLE object) { return Outcome(Files().CloseHandle(object)); }

BOOL DeleteFileA(LPCSTR fileName) { return Outcome(Files().DeleteFile(Text(fileName))); }

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData) {
  HANDLE find = INVALID_HANDLE_VALUE;
  DWORD error = Files().FindFirstFile(Text(fileName), findData, &find);
  // Success returns the search handle and leaves the last error untouched, unlike CreateFileA.
  return error == ERROR_SUCCESS ? find : Ending(error, INVALID_HANDLE_VALUE);
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData) {
  return Outcome(Files().FindNextFile(find, findData));
}

BOOL FindClose(HANDLE find) { return Outcome(Files().FindClose(find)); }

BOOL CreateDirectoryA(LPCSTR pathName, SECURITY_ATTRIBUTES*) {
  return Outcome(Files().CreateDirectory(Text(pathName)));
}

BOOL RemoveDirectoryA(LPCSTR pathName) { return Outcome(Files().RemoveDirectory(Text(pathName))); }

DWORD GetFileAttributesA(LPCSTR fileName) {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  DWORD error = Files().GetFileAttributes(Text(fileName), &attributes);
  // The attributes are returned without touching the last error, which is set on failure only.
  return error == ERROR_SUCCESS ? attributes : Ending(error, INVALID_FILE_ATTRIBUTES);
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  return Outcome(Files().SetFileAttributes(Text(fileName), attributes));
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
  return Outcome(Files().SetCurrentDirectory(Text(pathName)));
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  // The caller detects a short buffer by a result larger than the length it passed; the last error
  // does not change.
  return CopyOut(Files().CurrentDirectory(), buffer, bufferLength);
}

// The pointer goes through as it is, without Text, so the file system can tell null from an empty
// string.
UINT GetDriveTypeA(LPCSTR rootPathName) { return Files().GetDriveType(rootPathName); }

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size) {
  const std::string& path = sim::CurrentMachine().settings.moduleFileName;
  // Size 0 must be caught before size - 1 below, which would wrap to a huge count.
  if (size == 0 || fileName == nullptr) return Ending(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
  // A buffer that is too small gets the path cut to fit with its NUL, as Windows does.
  DWORD copied = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  std::memcpy(fileName, path.data(), copied);
  fileName[copied] = '\0';
  // A cut path returns the whole buffer size: 20 characters into a buffer of 10 give 9 characters
  // and the NUL, and the result is 10.
  if (copied < path.size()) return Ending(ERROR_INSUFFICIENT_BUFFER, size);
  return Ending(ERROR_SUCCESS, copied);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyOut(sim::CurrentMachine().settings.windowsDirectory, buffer, size);
}

UINT GetACP() { return sim::CurrentMachine().settings.ansiCodePage; }

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return Outcome(Files().GetFileInformation(file, information));
}

BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass,
                                LPVOID information, DWORD size) {
  if (infoClass != FileDispositionInfo || information == nullptr ||
      size < sizeof(FILE_DISPOSITION_INFO)) {
    return Ending(ERROR_INVALID_PARAMETER, FALSE);
  }
  const auto* disposition = static_cast<const FILE_DISPOSITION_INFO*>(information);
  return Outcome(Files().SetFileDisposition(file, disposition->DeleteFile != 0));
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  std::int64_t ticks = static_cast<std::int64_t>(sim::TicksOf(*fileTime));
  std::int64_t local = ticks + std::int64_t{sim::CurrentMachine().settings.timeZoneBiasMinutes} *
                                   60 * sim::kFileTimeTicksPerSecond;
  if (ticks < 0 || local < 0) return Ending(ERROR_INVALID_PARAMETER, FALSE);
  *localFileTime = sim::FileTimeOfTicks(static_cast<std::uint64_t>(local));
  return TRUE;
}

}  // namespace winapi
