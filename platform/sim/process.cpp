// The process operations of process.h on the current Machine: recorded, never run.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/sim/machine.h"

namespace winapi {
namespace {

sim::Processes& State() { return sim::CurrentMachine().processes; }

// The failure injected into the call, if any, left as the last error: true when it fails.
bool Fails(const char* operation, const std::string& path) {
  const DWORD error = sim::CurrentMachine().failures.Check(operation, path);
  if (error == ERROR_SUCCESS) return false;
  SetLastError(error);
  return true;
}

// Windows opens the program's file to map it: for reading, sharing reading and deletion.
bool ImageOpens(const std::string& path) {
  const handles::FileHandle image(CreateFileA(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return image.IsOpen();
}

std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

// Copies the bytes of one open file into another; false when a read or a write fails.
bool CopyBytes(HANDLE from, HANDLE to) {
  char block[4096];
  DWORD read = 0;
  // A successful read of zero bytes marks the end of the file and is the only way to succeed.
  // Leaving the loop means that a read failed.
  while (ReadFile(from, block, sizeof block, &read, nullptr)) {
    if (read == 0) return true;
    DWORD written = 0;
    if (!WriteFile(to, block, read, &written, nullptr)) return false;
    // A write can succeed and still store fewer bytes than asked. That is turned into a failure
    // here, with an error code set for the caller.
    if (written != read) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
  }
  return false;
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES*,
                    SECURITY_ATTRIBUTES*, BOOL, DWORD, LPVOID, LPCSTR currentDirectory,
                    STARTUPINFOA*, PROCESS_INFORMATION* processInformation) {
  if (processInformation == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const sim::ProcessStart start{Text(applicationName), Text(commandLine), Text(currentDirectory)};
  if (Fails("CreateProcessA", start.applicationName)) return FALSE;
  sim::Processes& state = State();
  if (state.beforeStart) state.beforeStart(start);
  if (applicationName != nullptr && !ImageOpens(start.applicationName)) return FALSE;
  state.started.push_back(start);
  *processInformation = {nullptr, nullptr,
                         static_cast<DWORD>(state.processId + state.started.size()), 0};
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Fails at once for every handle, including the null ones that CreateProcessA gives, so a wait can
// never hang.
DWORD WaitForSingleObject(HANDLE, DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

DWORD GetCurrentProcessId() { return State().processId; }

// Gives a writable pointer into the machine's own string, so it holds only while that string is
// neither replaced nor destroyed.
LPSTR GetCommandLineA() { return &State().commandLine[0]; }

// Returns at once and leaves the simulated clock alone.
void Sleep(DWORD) {}

void GetLocalTime(SYSTEMTIME* time) {
  const sim::Settings& settings = sim::CurrentMachine().settings;
  *time = SYSTEMTIME{};
  time->wYear = settings.localYear;
  time->wMonth = settings.localMonth;
  time->wDay = settings.localDay;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const std::string& folder = State().tempFolder;
  if (Fails("GetTempPathA", folder)) return 0;
  const auto length = static_cast<DWORD>(folder.size());
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  handles::FileHandle from(CreateFileA(existingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!from) return FALSE;
  // With failIfExists, CREATE_NEW makes this open itself fail on an existing file, before a byte
  // is copied.
  handles::FileHandle to(CreateFileA(newFileName, GENERIC_WRITE, 0, nullptr,
                                     failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!to) return FALSE;
  return CopyBytes(from.Get(), to.Get()) ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (existingFileName == nullptr || newFileName != nullptr ||
      flags != MOVEFILE_DELAY_UNTIL_REBOOT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Fails("MoveFileExA", existingFileName)) return FALSE;
  State().deletedAtRestart.push_back(existingFileName);
  return TRUE;
}

// --- A private copy of the program.

BOOL RtlGenRandom(LPVOID buffer, DWORD length) {
  if (Fails("RtlGenRandom", "")) return FALSE;
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (DWORD i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(State().random());
  return TRUE;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  const std::string& folder = State().systemFolder;
  if (Fails("GetSystemDirectoryA", folder)) return 0;
  if (buffer == nullptr || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<UINT>(folder.size());
}

// The descriptor is a copy of its text, which LocalFree frees: a leak shows under the
// sanitizers.
BOOL ConvertStringSecurityDescriptorToSecurityDescriptorA(LPCSTR text, DWORD revision,
                                                          LPVOID* descriptor, DWORD* size) {
  if (text == nullptr || descriptor == nullptr || revision != SDDL_REVISION_1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Fails("ConvertStringSecurityDescriptorToSecurityDescriptorA", text)) return FALSE;
  const std::size_t length = std::strlen(text) + 1;
  void* copy = std::malloc(length);
  if (copy == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(copy, text, length);
  State().securityDescriptors.push_back(text);
  *descriptor = copy;
  if (size != nullptr) *size = static_cast<DWORD>(length);
  return TRUE;
}

LPVOID LocalFree(LPVOID memory) {
  std::free(memory);
  return nullptr;
}

}  // namespace winapi
