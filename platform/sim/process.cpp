// The process operations of process.h on the current Machine: recorded, never run.
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/sim/machine.h"

namespace winapi {
namespace {

sim::Processes& State() { return sim::CurrentMachine().processes; }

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
  sim::Processes& state = State();
  // The strings are copied, with null stored as empty text. The record is added before the id is
  // worked out, so with processId 1 the first start reports id 2 and the second id 3.
  state.started.push_back({Text(applicationName), Text(commandLine), Text(currentDirectory)});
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

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const std::string& folder = State().tempFolder;
  const auto length = static_cast<DWORD>(folder.size());
  // The default folder has 16 characters: a buffer of 16 is left untouched and 17 is returned,
  // while a buffer of 17 is filled and 16 is returned.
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
  // Only a deletion at restart is accepted: no new name, and exactly this one flag.
  if (existingFileName == nullptr || newFileName != nullptr ||
      flags != MOVEFILE_DELAY_UNTIL_REBOOT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State().deletedAtRestart.push_back(existingFileName);
  return TRUE;
}

}  // namespace winapi
