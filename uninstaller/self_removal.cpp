#include "uninstaller/self_removal.h"

#include <cstddef>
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
// With the pause below, in milliseconds, 50 attempts spread over about five seconds.
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeletePause = 100;

constexpr const char* kFolderPrefix = "UnInstal-";
constexpr std::size_t kRandomBytes = 8;  // 16 hex digits in the folder's name
constexpr const char* kCopyName = "UnInstal.Exe";
// A name already taken is tried again with another: a few times, in case of a clash.
constexpr int kFolderAttempts = 4;
// Full control for the system and the administrators, nothing inherited from the temporary
// folder ("P"): no unelevated process, the user's own included, can put a file into the
// folder or open the copy for writing.
constexpr const char* kFolderRights = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

struct CloseProcess {
  // OpenProcess and CreateProcessA mark a missing handle with null, not with INVALID_HANDLE_VALUE
  // as CreateFileA does.
  static HANDLE None() { return nullptr; }
  bool operator()(HANDLE process) const { return CloseHandle(process) != FALSE; }
};
using ProcessHandle = handles::Owned<HANDLE, CloseProcess>;

struct FreeLocal {
  static LPVOID None() { return nullptr; }
  bool operator()(LPVOID memory) const { return LocalFree(memory) == nullptr; }
};
using LocalMemory = handles::Owned<LPVOID, FreeLocal>;

std::string OwnFile() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length <= MAX_PATH ? length : 0);
}

std::string TempFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // When the buffer is too small, GetTempPathA returns the size it needs, so a length that does
  // not fit means that no path was written.
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}

std::string SystemFolder() {
  char folder[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}

// kRandomBytes from the system's random source as hex digits; empty when it has none.
std::string RandomDigits() {
  unsigned char bytes[kRandomBytes] = {};
  if (!RtlGenRandom(bytes, sizeof bytes)) return "";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (const unsigned char byte : bytes) {
    digits += kDigits[byte >> 4];
    digits += kDigits[byte & 0xF];
  }
  return digits;
}

bool IsPrivateFolderName(const std::string& name) {
  const std::string prefix = kFolderPrefix;
  if (name.size() != prefix.size() + 2 * kRandomBytes || name.compare(0, prefix.size(), prefix)) {
    return false;
  }
  return name.find_first_not_of("0123456789ABCDEF", prefix.size()) == std::string::npos;
}

// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) {
  const handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char block[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), block, sizeof block, &read, nullptr)) {
    if (read == 0) return bytes;
    bytes.append(block, read);
  }
  return std::nullopt;
}

// Writes the copy as a new file (never over one that is there), denying others writing and
// deletion while it is written.
bool WriteCopy(const std::string& path, const std::string& image) {
  handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (!WriteFile(file.Get(), image.data(), static_cast<DWORD>(image.size()), &written, nullptr) ||
      written != image.size()) {
    return false;
  }
  return file.Close();
}

// Deleted now, or else at the next start of Windows.
void DeleteFileSoonest(const std::string& path) {
  if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return;
  MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void RemoveFolderSoonest(const std::string& path) {
  if (RemoveDirectoryA(path.c_str())) return;
  MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// A new folder of its own in the temporary folder, with a random name and kFolderRights,
// for the copy. Unless kept, the copy and the folder are removed at the end of its scope
// (at the next start of Windows when they cannot be removed at once).
class PrivateFolder {
 public:
  PrivateFolder() = default;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() {
    if (path_.empty() || kept_) return;
    DeleteFileSoonest(Copy());
    RemoveFolderSoonest(path_);
  }

  // False when no folder could be made; nothing is left then.
  bool Make(const std::string& parent) {
    if (parent.empty()) return false;
    LPVOID descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kFolderRights, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
      return false;
    }
    const LocalMemory owned(descriptor);
    SECURITY_ATTRIBUTES rights{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
      const std::string digits = RandomDigits();
      if (digits.empty()) return false;
      const std::string path = JoinPath(parent, kFolderPrefix + digits, GetACP());
      if (CreateDirectoryA(path.c_str(), &rights)) {
        path_ = path;
        return true;
      }
      if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
  }
  std::string Copy() const { return JoinPath(path_, kCopyName, GetACP()); }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Starts the copy with the system folder as its current folder, so that nothing in a folder
// others can write to is looked up for it.
bool StartCopy(const std::string& copy, const HandOver& handOver) {
  const std::string system = SystemFolder();
  if (system.empty()) return false;
  std::string commandLine = HandOverCommandLine(copy, handOver);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, system.c_str(), &startup, &started)) {
    return false;
  }
  const ProcessHandle process(started.hProcess);
  const ProcessHandle thread(started.hThread);
  return true;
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
  // Without a handle, for instance because the process has already ended, there is no wait. The
  // result is ignored: after a timeout the repeated deletions decide.
  if (process) WaitForSingleObject(process.Get(), kLongestWait);
}

bool DeleteWhenReleased(const std::string& path) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (DeleteFileA(path.c_str())) return true;
    // A file that is already gone counts as deleted; other errors are retried, since the file may
    // be held a little longer.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    Sleep(kDeletePause);
  }
  return false;
}

// The folder without its last "\".
std::string FolderOf(const std::string& path) {
  const std::string folder = DirectoryPart(path, GetACP());
  return folder.size() > 3 ? WithoutTrailingSeparator(folder, GetACP()) : folder;
}

// The copy's own file and, when it is the private folder the uninstaller made, that folder:
// deleted at the next start of Windows, the file first.
void DeleteSelfAtRestart() {
  const std::string own = OwnFile();
  MoveFileExA(own.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  const std::string folder = FolderOf(own);
  if (IsPrivateFolderName(folder.substr(DirectoryPart(folder, GetACP()).size()))) {
    MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

}  // namespace

bool IsOwnFile(const std::string& path) {
  return UpperCase(OwnFile(), GetACP()) == UpperCase(path, GetACP());
}

handles::FileHandle HoldCopy(const std::string& path, const std::string& image) {
  handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return file;
  std::string bytes;
  char block[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), block, sizeof block, &read, nullptr) && read != 0) {
    bytes.append(block, read);
    if (bytes.size() > image.size()) break;
  }
  if (bytes != image) file.Close();
  return file;
}

bool HandOverSelfRemoval(const std::string& installedPath) {
  const std::optional<std::string> image = ReadWhole(OwnFile());
  if (!image) return false;
  PrivateFolder folder;
  if (!folder.Make(TempFolder())) return false;
  const std::string copy = folder.Copy();
  if (!WriteCopy(copy, *image)) return false;
  const handles::FileHandle held = HoldCopy(copy, *image);
  if (!held || !StartCopy(copy, {GetCurrentProcessId(), installedPath})) return false;
  folder.Keep();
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
  // For the rest ' "C:\U.exe"', 11 characters long, the substring below takes 8 from index 2:
  // C:\U.exe. The minimum of 3 stops a lone opening quote from also passing as the closing one. An
  // id of 0 also covers missing digits.
  if (id == 0 || path.size() < 3 || path.compare(0, 2, " \"") != 0 || path.back() != '"') {
    return std::nullopt;
  }
  return HandOver{static_cast<DWORD>(id), path.substr(2, path.size() - 3)};
}

int FinishHandOver(const HandOver& handOver) {
  WaitForEnd(handOver.processId);
  const bool deleted = DeleteWhenReleased(handOver.installedPath);
  const std::string folder = FolderOf(handOver.installedPath);
  if (deleted && folder.size() > 3) RemoveDirectoryA(folder.c_str());
  DeleteSelfAtRestart();
  return deleted ? 0 : 1;
}

int UninstallerMain(const std::string& commandLine) {
  const std::optional<HandOver> handOver = ParseHandOver(commandLine);
  if (handOver) return FinishHandOver(*handOver);
  return RunUninstaller(OwnFile());
}
