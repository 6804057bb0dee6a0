#include "uninstaller/self_removal.h"

#include <cstdlib>

#include "base/paths.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "uninstaller/uninstaller.h"

using namespace winapi;

namespace {

constexpr const char* kHandOverSwitch = "/remove-after";
constexpr DWORD kLongestWait = 60 * 1000;
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeletePause = 100;

struct CloseProcess {
  static HANDLE None() { return nullptr; }
  bool operator()(HANDLE process) const { return CloseHandle(process) != FALSE; }
};
using ProcessHandle = handles::Owned<HANDLE, CloseProcess>;

std::string OwnFile() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length <= MAX_PATH ? length : 0);
}

std::string TempFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}

// The text after the command line's first word (the program's path, quoted or not).
std::string ArgumentsOf(const std::string& commandLine) {
  std::string::size_type end =
      commandLine[0] == '"' ? commandLine.find('"', 1) : commandLine.find(' ');
  if (end == std::string::npos) return "";
  end = commandLine.find_first_not_of(' ', end + 1);
  return end == std::string::npos ? "" : commandLine.substr(end);
}

void WaitForEnd(DWORD processId) {
  ProcessHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (process) WaitForSingleObject(process.Get(), kLongestWait);
}

bool DeleteWhenReleased(const std::string& path) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (DeleteFileA(path.c_str())) return true;
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    Sleep(kDeletePause);
  }
  return false;
}

}  // namespace

bool IsOwnFile(const std::string& path) {
  return UpperAscii(OwnFile(), GetACP()) == UpperAscii(path, GetACP());
}

bool HandOverSelfRemoval(const std::string& installedPath) {
  const std::string folder = TempFolder();
  if (folder.empty()) return false;
  const HandOver handOver{GetCurrentProcessId(), installedPath};
  const std::string copy =
      JoinPath(folder, "UnInstal-" + std::to_string(handOver.processId) + ".Exe", GetACP());
  if (!CopyFileA(OwnFile().c_str(), copy.c_str(), FALSE)) return false;
  std::string commandLine = HandOverCommandLine(copy, handOver);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, folder.c_str(), &startup, &started)) {
    DeleteFileA(copy.c_str());
    return false;
  }
  ProcessHandle process(started.hProcess);
  ProcessHandle thread(started.hThread);
  return true;
}

std::string HandOverCommandLine(const std::string& copyPath, const HandOver& handOver) {
  return "\"" + copyPath + "\" " + kHandOverSwitch + " " + std::to_string(handOver.processId) +
         " \"" + handOver.installedPath + "\"";
}

std::optional<HandOver> ParseHandOver(const std::string& commandLine) {
  const std::string arguments = commandLine.empty() ? "" : ArgumentsOf(commandLine);
  const std::string prefix = std::string(kHandOverSwitch) + " ";
  if (arguments.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  char* end = nullptr;
  const unsigned long id = std::strtoul(arguments.c_str() + prefix.size(), &end, 10);
  const std::string path = end;
  if (id == 0 || path.size() < 3 || path.compare(0, 2, " \"") != 0 || path.back() != '"') {
    return std::nullopt;
  }
  return HandOver{static_cast<DWORD>(id), path.substr(2, path.size() - 3)};
}

int FinishHandOver(const HandOver& handOver) {
  WaitForEnd(handOver.processId);
  const bool deleted = DeleteWhenReleased(handOver.installedPath);
  std::string folder = DirectoryPart(handOver.installedPath, GetACP());
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (deleted && folder.size() > 3) RemoveDirectoryA(folder.c_str());
  MoveFileExA(OwnFile().c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return deleted ? 0 : 1;
}

int UninstallerMain(const std::string& commandLine) {
  const std::optional<HandOver> handOver = ParseHandOver(commandLine);
  if (handOver) return FinishHandOver(*handOver);
  return RunUninstaller(OwnFile());
}
