// kernel32's file, directory, drive and program-path operations: each forwards to Windows.
#include "platform/files.h"
#include "platform/win32/same_values.h"

#include <cstddef>

// Our constants, captured before <windows.h> turns the same names into macros.
namespace ours {
constexpr winapi::DWORD kValues[] = {winapi::GENERIC_READ,
                                     winapi::GENERIC_WRITE,
                                     winapi::FILE_SHARE_READ,
                                     winapi::FILE_SHARE_WRITE,
                                     winapi::FILE_SHARE_DELETE,
                                     winapi::CREATE_NEW,
                                     winapi::CREATE_ALWAYS,
                                     winapi::OPEN_EXISTING,
                                     winapi::OPEN_ALWAYS,
                                     winapi::TRUNCATE_EXISTING,
                                     winapi::FILE_ATTRIBUTE_READONLY,
                                     winapi::FILE_ATTRIBUTE_HIDDEN,
                                     winapi::FILE_ATTRIBUTE_DIRECTORY,
                                     winapi::FILE_ATTRIBUTE_ARCHIVE,
                                     winapi::FILE_ATTRIBUTE_NORMAL,
                                     winapi::INVALID_FILE_ATTRIBUTES,
                                     winapi::FILE_END,
                                     winapi::INVALID_SET_FILE_POINTER,
                                     winapi::DRIVE_NO_ROOT_DIR,
                                     winapi::DRIVE_FIXED,
                                     winapi::DRIVE_CDROM,
                                     winapi::ERROR_FILE_NOT_FOUND,
                                     winapi::ERROR_PATH_NOT_FOUND,
                                     winapi::ERROR_ACCESS_DENIED,
                                     winapi::ERROR_SHARING_VIOLATION,
                                     winapi::ERROR_NEGATIVE_SEEK,
                                     winapi::ERROR_ALREADY_EXISTS,
                                     winapi::ERROR_DIRECTORY,
                                     winapi::ERROR_WRITE_PROTECT,
                                     winapi::ERROR_FILENAME_EXCED_RANGE,
                                     winapi::ERROR_INVALID_NAME,
                                     winapi::ERROR_DIR_NOT_EMPTY,
                                     winapi::FORMAT_MESSAGE_IGNORE_INSERTS,
                                     winapi::FORMAT_MESSAGE_FROM_SYSTEM,
                                     winapi::ERROR_MR_MID_NOT_FOUND};
}  // namespace ours

// The constants of links and of deletion through a handle, in a table of their own.
namespace ours_links {
constexpr winapi::DWORD kValues[] = {winapi::FILE_ATTRIBUTE_REPARSE_POINT,
                                     winapi::FILE_FLAG_OPEN_REPARSE_POINT, winapi::DELETE,
                                     winapi::FileDispositionInfo};
}  // namespace ours_links

#include <windows.h>

namespace winapi {
namespace {

// Here the same names are the macros of <windows.h>, so this list holds the real values. It must
// follow ours::kValues entry for entry: a constant added to one list goes into the other at the
// same place.
constexpr ::DWORD kRealValues[] = {GENERIC_READ,
                                   GENERIC_WRITE,
                                   FILE_SHARE_READ,
                                   FILE_SHARE_WRITE,
                                   FILE_SHARE_DELETE,
                                   CREATE_NEW,
                                   CREATE_ALWAYS,
                                   OPEN_EXISTING,
                                   OPEN_ALWAYS,
                                   TRUNCATE_EXISTING,
                                   FILE_ATTRIBUTE_READONLY,
                                   FILE_ATTRIBUTE_HIDDEN,
                                   FILE_ATTRIBUTE_DIRECTORY,
                                   FILE_ATTRIBUTE_ARCHIVE,
                                   FILE_ATTRIBUTE_NORMAL,
                                   INVALID_FILE_ATTRIBUTES,
                                   FILE_END,
                                   INVALID_SET_FILE_POINTER,
                                   DRIVE_NO_ROOT_DIR,
                                   DRIVE_FIXED,
                                   DRIVE_CDROM,
                                   ERROR_FILE_NOT_FOUND,
                                   ERROR_PATH_NOT_FOUND,
                                   ERROR_ACCESS_DENIED,
                                   ERROR_SHARING_VIOLATION,
                                   ERROR_NEGATIVE_SEEK,
                                   ERROR_ALREADY_EXISTS,
                                   ERROR_DIRECTORY,
                                   ERROR_WRITE_PROTECT,
                                   ERROR_FILENAME_EXCED_RANGE,
                                   ERROR_INVALID_NAME,
                                   ERROR_DIR_NOT_EMPTY,
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                                   FORMAT_MESSAGE_FROM_SYSTEM,
                                   ERROR_MR_MID_NOT_FOUND};

static_assert(SameValues(ours::kValues, kRealValues),
              "our file constants have the values of Windows");

// Unqualified, FILETIME is winapi's structure here; with :: it is the one of Windows. Real() below
// presents the same memory as the other type, which works only while size and offsets agree.
static_assert(sizeof(FILETIME) == sizeof(::FILETIME), "FILETIME layout");
static_assert(offsetof(FILETIME, dwHighDateTime) == offsetof(::FILETIME, dwHighDateTime),
              "FILETIME layout");
// Windows has 320 bytes here: 4 for the attributes, 24 for three times, 16 for four DWORDs, 260
// and 14 for the names, and 2 of padding.
static_assert(sizeof(WIN32_FIND_DATAA) == sizeof(::WIN32_FIND_DATAA), "WIN32_FIND_DATAA layout");
static_assert(offsetof(WIN32_FIND_DATAA, ftLastWriteTime) ==
                  offsetof(::WIN32_FIND_DATAA, ftLastWriteTime),
              "WIN32_FIND_DATAA layout");
// The long name starts at byte 44 and, being MAX_PATH (260) bytes long, puts the short name at
// 304. A different MAX_PATH on our side would therefore fail the next check.
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == offsetof(::WIN32_FIND_DATAA, cFileName),
              "WIN32_FIND_DATAA layout");
static_assert(offsetof(WIN32_FIND_DATAA, cAlternateFileName) ==
                  offsetof(::WIN32_FIND_DATAA, cAlternateFileName),
              "WIN32_FIND_DATAA layout");

constexpr ::DWORD kRealLinkValues[] = {FILE_ATTRIBUTE_REPARSE_POINT, FILE_FLAG_OPEN_REPARSE_POINT,
                                       DELETE, ::FileDispositionInfo};
static_assert(SameValues(ours_links::kValues, kRealLinkValues),
              "our link and deletion constants have the values of Windows");
static_assert(sizeof(BY_HANDLE_FILE_INFORMATION) == sizeof(::BY_HANDLE_FILE_INFORMATION),
              "BY_HANDLE_FILE_INFORMATION layout");
static_assert(offsetof(BY_HANDLE_FILE_INFORMATION, nFileIndexLow) ==
                  offsetof(::BY_HANDLE_FILE_INFORMATION, nFileIndexLow),
              "BY_HANDLE_FILE_INFORMATION layout");
static_assert(sizeof(FILE_DISPOSITION_INFO) == sizeof(::FILE_DISPOSITION_INFO),
              "FILE_DISPOSITION_INFO layout");

::FILETIME* Real(FILETIME* time) { return reinterpret_cast<::FILETIME*>(time); }
// Keeps const on times that are only read; the overload above serves those that Windows fills in.
const ::FILETIME* Real(const FILETIME* time) { return reinterpret_cast<const ::FILETIME*>(time); }
::WIN32_FIND_DATAA* Real(WIN32_FIND_DATAA* data) {
  return reinterpret_cast<::WIN32_FIND_DATAA*>(data);
}
::LPSECURITY_ATTRIBUTES Real(SECURITY_ATTRIBUTES* security) {
  // The type is only declared in platform/types.h, so it has no layout to compare. The cast serves
  // the nullptr that callers pass, which stays null.
  return reinterpret_cast<::LPSECURITY_ATTRIBUTES>(security);
}
::LPOVERLAPPED Real(OVERLAPPED* overlapped) { return reinterpret_cast<::LPOVERLAPPED>(overlapped); }

}  // namespace

// Valid only right after the call that failed, on the same thread. The wrappers do nothing after
// their real call, so the code it set is still there to read.
DWORD GetLastError() { return ::GetLastError(); }
void SetLastError(DWORD error) { ::SetLastError(error); }

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, std::va_list* arguments) {
  // Returns the number of characters without the final null, or 0 on failure. With
  // FORMAT_MESSAGE_IGNORE_INSERTS the text's %1 marks stay as they are and `arguments` may be
  // null.
  return ::FormatMessageA(flags, source, messageId, languageId, buffer, size, arguments);
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  // Failure is INVALID_HANDLE_VALUE, not null, so a test against nullptr would miss it. A handle
  // that did open must go to CloseHandle.
  return ::CreateFileA(fileName, desiredAccess, shareMode, Real(security), creationDisposition,
                       flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped) {
  // Our DWORD is unsigned int and that of Windows unsigned long: both have 32 bits, so values
  // convert by themselves, but pointers to them need the cast. At the end of a file the call
  // succeeds with *read at 0.
  return ::ReadFile(file, buffer, toRead, reinterpret_cast<::DWORD*>(read), Real(overlapped));
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped) {
  return ::WriteFile(file, buffer, toWrite, reinterpret_cast<::DWORD*>(written), Real(overlapped));
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  // Returns the low 32 bits of the new position. With a non-null distanceHigh,
  // INVALID_SET_FILE_POINTER can also be a real low half, so only GetLastError tells the two
  // apart.
  return ::SetFilePointer(file, distance, reinterpret_cast<::LONG*>(distanceHigh), moveMethod);
}

// Cuts or extends the file at its current position, so SetFilePointer comes first.
BOOL SetEndOfFile(HANDLE file) { return ::SetEndOfFile(file); }

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  // Returns the low half of the size: for 5 GB (0x140000000) the result is 0x40000000 and
  // *sizeHigh is 1. A null sizeHigh loses that 1.
  return ::GetFileSize(file, reinterpret_cast<::DWORD*>(sizeHigh));
}

BOOL CloseHandle(HANDLE object) { return ::CloseHandle(object); }

BOOL DeleteFileA(LPCSTR fileName) { return ::DeleteFileA(fileName); }

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData) {
  // Fills in the first match at once, so callers use findData before the first FindNextFileA. No
  // match gives INVALID_HANDLE_VALUE.
  return ::FindFirstFileA(fileName, Real(findData));
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData) {
  return ::FindNextFileA(find, Real(findData));
}

// Search handles end here; CloseHandle is not for them, although both kinds share the type HANDLE.
BOOL FindClose(HANDLE find) { return ::FindClose(find); }

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  return ::FileTimeToLocalFileTime(Real(fileTime), Real(localFileTime));
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* fatDate, WORD* fatTime) {
  // WORD is unsigned short on both sides, so these pointers need no cast. DOS times count in steps
  // of two seconds, so an odd second is not kept.
  return ::FileTimeToDosDateTime(Real(fileTime), fatDate, fatTime);
}

BOOL CreateDirectoryA(LPCSTR pathName, SECURITY_ATTRIBUTES* security) {
  return ::CreateDirectoryA(pathName, Real(security));
}

BOOL RemoveDirectoryA(LPCSTR pathName) { return ::RemoveDirectoryA(pathName); }

DWORD GetFileAttributesA(LPCSTR fileName) { return ::GetFileAttributesA(fileName); }

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  return ::SetFileAttributesA(fileName, attributes);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) { return ::SetCurrentDirectoryA(pathName); }

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  // The result means two things: for "C:\GAMES" (8 characters) a buffer of 9 gets the text and the
  // result 8, while a buffer of 8 gets the result 9, the size needed.
  return ::GetCurrentDirectoryA(bufferLength, buffer);
}

UINT GetDriveTypeA(LPCSTR rootPathName) { return ::GetDriveTypeA(rootPathName); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  // A null module stands for the program's own executable. A path that does not fit is cut and the
  // result equals `size`, unlike GetCurrentDirectoryA, which reports the size needed.
  return ::GetModuleFileNameA(reinterpret_cast<::HMODULE>(module), fileName, size);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return ::GetWindowsDirectoryA(buffer, size); }

UINT GetACP() { return ::GetACP(); }

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return ::GetFileInformationByHandle(file,
                                      reinterpret_cast<::BY_HANDLE_FILE_INFORMATION*>(information));
}

// Found at run time: a static import of it would keep the programs from starting on a Windows
// before Vista.
BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass,
                                LPVOID information, DWORD size) {
  using Call = ::BOOL(WINAPI*)(::HANDLE, ::FILE_INFO_BY_HANDLE_CLASS, ::LPVOID, ::DWORD);
  static const auto call = reinterpret_cast<Call>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
  if (call == nullptr) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  return call(file, static_cast<::FILE_INFO_BY_HANDLE_CLASS>(infoClass), information, size);
}

}  // namespace winapi
