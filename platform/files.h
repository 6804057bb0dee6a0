// Files, directories, searches and drives: the kernel32 operations the logic uses.
//
// Names, argument orders, constants and results are those of Win32. Each operation reports
// failure the Win32 way (a FALSE, INVALID_HANDLE_VALUE or sentinel result) and leaves the
// reason in GetLastError(); nothing here throws.
#pragma once

#include <cstdarg>

#include "platform/types.h"

namespace winapi {

struct OVERLAPPED;  // never passed: always nullptr

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

// Access rights, sharing and creation dispositions of CreateFileA.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// File attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// SetFilePointer.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// GetDriveTypeA results.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// RemoveDirectoryA and SetCurrentDirectoryA of a path that is not a directory.
constexpr DWORD ERROR_DIRECTORY = 267;

DWORD GetLastError();
void SetLastError(DWORD error);

// FormatMessageA's flags.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
// The system's text of an error code into buffer (flags FORMAT_MESSAGE_FROM_SYSTEM |
// FORMAT_MESSAGE_IGNORE_INSERTS, no source, language 0: the user's, no arguments), in the
// form "Access is denied.\r\n"; the count copied without the NUL, or 0 when the system has no
// text for the code (ERROR_MR_MID_NOT_FOUND) or it does not fit.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, std::va_list* arguments);

// Opens or creates a file. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to toRead bytes; *read is the count moved (0 at the end of the file, which is
// not a failure). FALSE on failure.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped);
// Writes up to toWrite bytes; *written is the count moved. A full medium takes what fits and
// reports a short count; callers compare the count (the file layer calls that Disk full).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped);
// Moves the file position; the new low 32 bits, or INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK for a position before the start.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
// The size's low 32 bits, or INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Closes a file or search handle; ERROR_INVALID_HANDLE for a value that is none.
BOOL CloseHandle(HANDLE object);
// Deletes a file; ERROR_ACCESS_DENIED for a read-only file or a directory,
// ERROR_SHARING_VIOLATION while it is open without FILE_SHARE_DELETE.
BOOL DeleteFileA(LPCSTR fileName);

// Finds the first directory entry that matches a name or a pattern with * and ?.
// INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when there is none.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE find);

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
// FALSE when the time cannot be a DOS date and time (before 1980 or after 2107).
BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* fatDate, WORD* fatTime);

// Creates one directory; ERROR_ALREADY_EXISTS when the name is taken, ERROR_PATH_NOT_FOUND
// when its parent is missing.
BOOL CreateDirectoryA(LPCSTR pathName, SECURITY_ATTRIBUTES* security);
// Removes an empty directory; ERROR_DIR_NOT_EMPTY otherwise.
BOOL RemoveDirectoryA(LPCSTR pathName);
// The attribute bits of an entry, or INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesA(LPCSTR fileName);
// Sets the attribute bits (read-only, hidden, system, archive) of an entry.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// Length of the current directory copied (without its NUL), or the size needed.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// The type of the drive whose root is given ("C:\"): DRIVE_NO_ROOT_DIR for a letter that
// names no drive.
UINT GetDriveTypeA(LPCSTR rootPathName);

// The full path of the program's file when module is nullptr; the length copied.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The Windows directory ("C:\WINDOWS"); the length copied.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// The system's ANSI code page: the one that every 8-bit path and text of the "A" functions
// is in (1252 on a Western Windows, 932 on a Japanese one).
UINT GetACP();

// --- Links, short names and deletion through a handle: what the uninstaller needs to remove
// only the files that its setup placed. ---

// A junction or symbolic link: the entry itself has it, as GetFileAttributesA and the searches
// show it (they never look through the last component of their path).
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// CreateFileA's flag that opens a link itself instead of what it points to.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
// The access right to delete a file through its handle (SetFileInformationByHandle).
constexpr DWORD DELETE = 0x00010000;

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};

// What the file that a handle has open is: its attributes (FILE_ATTRIBUTE_REPARSE_POINT for a
// link opened itself), times, size and identity on its volume.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);

enum FILE_INFO_BY_HANDLE_CLASS { FileDispositionInfo = 4 };
struct FILE_DISPOSITION_INFO {
  BYTE DeleteFile;  // BOOLEAN: nonzero deletes the file when its last handle is closed
};
// Only FileDispositionInfo: marks the handle's file for deletion (the handle needs DELETE
// access; ERROR_ACCESS_DENIED for a read-only file). New opens of it fail from then on.
// ERROR_CALL_NOT_IMPLEMENTED on a Windows before Vista, which has no such call.
BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass,
                                LPVOID information, DWORD size);

}  // namespace winapi
