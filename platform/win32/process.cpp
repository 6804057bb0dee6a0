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

#include <string>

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
static_assert(sizeof(winapi::SECURITY_ATTRIBUTES) == sizeof(::SECURITY_ATTRIBUTES));
static_assert(offsetof(winapi::SECURITY_ATTRIBUTES, bInheritHandle) ==
              offsetof(::SECURITY_ATTRIBUTES, bInheritHandle));
static_assert(offsetof(winapi::PROCESS_INFORMATION, dwThreadId) ==
              offsetof(::PROCESS_INFORMATION, dwThreadId));

// RtlGenRandom as advapi32 exports it.
using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);

// advapi32 for the time of one call: the one already loaded, or else the system folder's.
class Advapi32 {
 public:
  Advapi32() : module_(::GetModuleHandleA("advapi32.dll")) {
    if (module_ != nullptr) return;
    char folder[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    module_ = ::LoadLibraryA((std::string(folder, length) + "\\advapi32.dll").c_str());
    loaded_ = module_ != nullptr;
  }
  ~Advapi32() {
    if (loaded_) ::FreeLibrary(module_);
  }
  Advapi32(const Advapi32&) = delete;
  Advapi32& operator=(const Advapi32&) = delete;
  ::FARPROC Find(const char* name) const {
    return module_ != nullptr ? ::GetProcAddress(module_, name) : nullptr;
  }

 private:
  ::HMODULE module_;
  bool loaded_ = false;
};

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
  return ::CreateProcessA(
      applicationName, commandLine, reinterpret_cast<::SECURITY_ATTRIBUTES*>(processAttributes),
      reinterpret_cast<::SECURITY_ATTRIBUTES*>(threadAttributes), inheritHandles, creationFlags,
      environment, currentDirectory, reinterpret_cast<::STARTUPINFOA*>(startupInfo),
      reinterpret_cast<::PROCESS_INFORMATION*>(processInformation));
}

HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId) {
  return ::OpenProcess(desiredAccess, inheritHandle, processId);
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return ::WaitForSingleObject(object, milliseconds);
}

DWORD GetCurrentProcessId() { return ::GetCurrentProcessId(); }

LPSTR GetCommandLineA() { return ::GetCommandLineA(); }

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  return ::GetTempPathA(bufferLength, buffer);
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  return ::CopyFileA(existingFileName, newFileName, failIfExists);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return ::MoveFileExA(existingFileName, newFileName, flags);
}

// --- A private copy of the program.

BOOL RtlGenRandom(LPVOID buffer, DWORD length) {
  const Advapi32 advapi32;
  const auto generate =
      reinterpret_cast<GenRandom>(reinterpret_cast<void (*)()>(advapi32.Find("SystemFunction036")));
  if (generate == nullptr) return FALSE;
  return generate(buffer, length) ? TRUE : FALSE;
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
