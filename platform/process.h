// Processes: what a program needs to hand work to a copy of itself that outlives it (kernel32
// CreateProcessA, OpenProcess, WaitForSingleObject, the temporary folder, copying a file and
// deleting one at the next start of Windows).
//
// Names, argument orders, structures, constants and results are those of Win32; failures are
// reported the Win32 way, with the reason in GetLastError(). The simulated Windows starts no
// process: it records each start (platform/sim/processes.h), knows no process to open, and
// records each deletion left to the next start.
#pragma once

#include "platform/files.h"
#include "platform/types.h"

namespace winapi {

struct STARTUPINFOA {
  DWORD cb;  // sizeof(STARTUPINFOA)
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;  // nullptr from the simulated Windows
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
constexpr DWORD DETACHED_PROCESS = 0x8;

// Starts a program with a command line (which it may change, so a writable buffer); the
// handles in *processInformation are the caller's to close.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);
// A handle of a running process, or nullptr (ERROR_INVALID_PARAMETER for an id that names
// none); closed with CloseHandle.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// WAIT_OBJECT_0 when the object (a process: its end) is signalled within milliseconds,
// WAIT_TIMEOUT when not, WAIT_FAILED for a handle that is none.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD GetCurrentProcessId();
// The command line the program was started with, its own path first.
LPSTR GetCommandLineA();
void Sleep(DWORD milliseconds);

// A date and time of the calendar, as Windows gives it.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;  // 1 to 12
  WORD wDayOfWeek;
  WORD wDay;  // 1 to 31
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
// The date and time now in the computer's time zone.
void GetLocalTime(SYSTEMTIME* time);

// The temporary folder with its trailing backslash; the length copied, or the size needed.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// Copies a file; with failIfExists a file at newFileName is not replaced (ERROR_FILE_EXISTS).
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
// Here only with newFileName nullptr and MOVEFILE_DELAY_UNTIL_REBOOT: the file is deleted
// when Windows next starts (the right to do so is an administrator's).
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);

// --- A private copy of the program: a random name, a folder of its own that no unelevated
// process can write to, and the system folder as its current folder.

// What CreateDirectoryA and CreateFileA take: here only to give a new folder its rights.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;  // sizeof(SECURITY_ATTRIBUTES)
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};

constexpr DWORD SDDL_REVISION_1 = 1;

// Fills buffer with length bytes from the system's cryptographic random source (advapi32's
// RtlGenRandom, exported as SystemFunction036). FALSE when it fails.
BOOL RtlGenRandom(LPVOID buffer, DWORD length);
// The system folder ("C:\WINDOWS\SYSTEM32"); the length copied, or the size needed.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
// A security descriptor from its text (revision SDDL_REVISION_1), freed with LocalFree;
// size may be nullptr.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorA(LPCSTR text, DWORD revision,
                                                          LPVOID* descriptor, DWORD* size);
// Frees what the system allocated for the caller; nullptr when that worked.
LPVOID LocalFree(LPVOID memory);

}  // namespace winapi
