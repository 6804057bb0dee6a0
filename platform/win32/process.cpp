// kernel32's process operations, the temporary folder and the file copy: each forwards to
// Windows.
#include "platform/process.h"

#include <cstddef>

#include "platform/win32/same_values.h"

namespace ours {
constexpr winapi::DWORD kValues[] = {winapi::SYNCHRONIZE,      winapi::INFINITE,
                                     winapi::WAIT_OBJECT_0,    winapi::WAIT_TIMEOUT,
                                     winapi::WAIT_FAILED,      winapi::MOVEFILE_DELAY_UNTIL_REBOOT,
                                     winapi::DETACHED_PROCESS, winapi::SDDL_REVISION_1};
}  // namespace ours

#include <windows.h>
// After <windows.h>, which it needs.
#include <sddl.h>

// RtlGenRandom as advapi32 exports it (<ntsecapi.h> would rename our function by its macro),
// through the backend's advapi32 import: delay-loaded in the two programs, from the system
// folder.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace winapi {
namespace {

constexpr ::DWORD kRealValues[] = {SYNCHRONIZE,      INFINITE,       WAIT_OBJECT_0,
                                   WAIT_TIMEOUT,     WAIT_FAILED,    MOVEFILE_DELAY_UNTIL_REBOOT,
                                   DETACHED_PROCESS, SDDL_REVISION_1};
static_assert(SameValues(ours::kValues, kRealValues),
              "our process constants have the values of Windows");
static_assert(sizeof(winapi::STARTUPINFOA) == sizeof(::STARTUPINFOA));
static_assert(offsetof(winapi::STARTUPINFOA, hStdError) == offsetof(::STARTUPINFOA, hStdError));
static_assert(sizeof(winapi::PROCESS_INFORMATION) == sizeof(::PROCESS_INFORMATION));
static_assert(sizeof(winapi::SYSTEMTIME) == sizeof(::SYSTEMTIME));
static_assert(offsetof(winapi::SYSTEMTIME, wDay) == offsetof(::SYSTEMTIME, wDay));
static_assert(sizeof(winapi::SECURITY_ATTRIBUTES) == sizeof(::SECURITY_ATTRIBUTES));
static_assert(offsetof(winapi::SECURITY_ATTRIBUTES, bInheritHandle) ==
              offsetof(::SECURITY_ATTRIBUTES, bInheritHandle));
static_assert(offsetof(winapi::PROCESS_INFORMATION, dwThreadId) ==
              offsetof(::PROCESS_INFORMATION, dwThreadId));

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
  // On success, processInformation holds a process and a thread handle, and the caller closes both
  // with CloseHandle. The command line is a writable buffer, not a literal.
  return ::CreateProcessA(
      applicationName, commandLine, reinterpret_cast<::SECURITY_ATTRIBUTES*>(processAttributes),
      reinterpret_cast<::SECURITY_ATTRIBUTES*>(threadAttributes), inheritHandles, creationFlags,
      environment, currentDirectory, reinterpret_cast<::STARTUPINFOA*>(startupInfo),
      reinterpret_cast<::PROCESS_INFORMATION*>(processInformation));
}

HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId) {
  // Failure is null here, not INVALID_HANDLE_VALUE as with CreateFileA. Waiting on the handle
  // needs SYNCHRONIZE in desiredAccess.
  return ::OpenProcess(desiredAccess, inheritHandle, processId);
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  // A time of 0 only asks for the state; INFINITE blocks until the object is signalled.
  return ::WaitForSingleObject(object, milliseconds);
}

DWORD GetCurrentProcessId() { return ::GetCurrentProcessId(); }

// The text belongs to the process, so callers must not free it.
LPSTR GetCommandLineA() { return ::GetCommandLineA(); }

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

void GetLocalTime(SYSTEMTIME* time) { ::GetLocalTime(reinterpret_cast<::SYSTEMTIME*>(time)); }

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  // The path ends in "\", so a file name can follow directly. Windows does not check that the
  // folder exists.
  return ::GetTempPathA(bufferLength, buffer);
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  return ::CopyFileA(existingFileName, newFileName, failIfExists);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  // With MOVEFILE_DELAY_UNTIL_REBOOT, a null newFileName means deletion at the next start.
  return ::MoveFileExA(existingFileName, newFileName, flags);
}

// --- A private copy of the program.

BOOL RtlGenRandom(LPVOID buffer, DWORD length) {
  return ::SystemFunction036(buffer, length) ? TRUE : FALSE;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return ::GetSystemDirectoryA(buffer, size); }

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorA(LPCSTR text, DWORD revision,
                                                          LPVOID* descriptor, DWORD* size) {
  return ::ConvertStringSecurityDescriptorToSecurityDescriptorA(
      text, revision, reinterpret_cast<::PSECURITY_DESCRIPTOR*>(descriptor),
      reinterpret_cast<::PULONG>(size));
}

LPVOID LocalFree(LPVOID memory) { return ::LocalFree(memory); }

}  // namespace winapi
