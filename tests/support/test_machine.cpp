#include "tests/support/test_machine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace winapi;

namespace test_support {
namespace {

constexpr const char* kFolderParent = "C:\\setup-tests";
constexpr const char* kKeyParent = "Software\\SetupTests";

// Eight hex digits that differ between test programs started at the same time.
std::string UniqueName() {
  std::random_device device;
  auto ticks = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  char name[16];
  std::snprintf(name, sizeof name, "%08x", device() ^ ticks);
  return name;
}

[[noreturn]] void Abandon(const std::string& what) {
  std::fprintf(stderr, "test machine: %s\n", what.c_str());
  std::abort();
}

// A new empty folder below C:\setup-tests, named uniquely.
std::string MakeScratchFolder() {
  CreateDirectoryA(kFolderParent, nullptr);  // present already when another test runs
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string folder = std::string(kFolderParent) + "\\" + UniqueName();
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  Abandon("cannot create a folder below C:\\setup-tests (error " + std::to_string(GetLastError()) +
          ")");
}

// The key below HKEY_CURRENT_USER, created anew. Wine now and then refuses a creation that
// races with another program creating the same parent key (ERROR_KEY_DELETED); a second try
// succeeds.
handles::RegistryKey MakeScratchKey(const std::string& path) {
  LONG error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 5; ++attempt) {
    HKEY key = nullptr;
    error = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) return handles::RegistryKey(key);
  }
  Abandon("cannot create the scratch key HKEY_CURRENT_USER\\" + path + " (error " +
          std::to_string(error) + ")");
}

}  // namespace

TestMachine::TestMachine() {
#if !defined(_WIN32)
  machine_ = std::make_unique<sim::Machine>();
  machine_->files.MapDrive('C', hostFolder_.Path());
  scope_ = std::make_unique<sim::MachineScope>(*machine_);
#endif
  root_ = MakeScratchFolder();
  scratchKeyPath_ = std::string(kKeyParent) + "\\" + root_.substr(root_.rfind('\\') + 1);
  scratchKey_ = MakeScratchKey(scratchKeyPath_);
}

TestMachine::~TestMachine() {
  scratchKey_.Close();  // while the machine that holds it is still there
  RemoveKeyTree(HKEY_CURRENT_USER, scratchKeyPath_);
  SetCurrentDirectoryA("C:\\");
  // The parents C:\setup-tests and Software\SetupTests stay: a test program running at the
  // same time may be about to make its own folder or key in them.
  RemoveTree(root_);
#if !defined(_WIN32)
  scope_.reset();
  machine_.reset();  // the TempDir goes after it, with the host folder
#endif
}

std::string TestMachine::Path(const std::string& relative) const { return root_ + "\\" + relative; }

std::string ReadWholeFile(const std::string& path) {
  const handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    ADD_FAILURE() << path << " cannot be opened (error " << GetLastError() << ")";
    return "";
  }
  std::string contents;
  char block[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), block, sizeof block, &read, nullptr) && read > 0) {
    contents.append(block, read);
  }
  return contents;
}

void WriteWholeFile(const std::string& path, const std::string& contents) {
  const handles::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    ADD_FAILURE() << path << " cannot be created (error " << GetLastError() << ")";
    return;
  }
  DWORD written = 0;
  if (!WriteFile(file.Get(), contents.data(), static_cast<DWORD>(contents.size()), &written,
                 nullptr) ||
      written != contents.size()) {
    ADD_FAILURE() << path << " cannot be written (error " << GetLastError() << ")";
  }
}

bool RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  handles::FindHandle find(FindFirstFileA((path + "\\*").c_str(), &entry));
  if (find) {
    do {
      std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      std::string inner = path + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(inner);
      } else {
        SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(inner.c_str());
      }
    } while (FindNextFileA(find.Get(), &entry));
    find.Close();  // before the folder itself goes
  }
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool RemoveKeyTree(HKEY root, const std::string& subKey) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
    const handles::RegistryKey key(opened);
    char name[256];
    DWORD size = sizeof name;
    while (RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS &&
           RemoveKeyTree(key.Get(), name)) {
      size = sizeof name;
    }
  }
  return RegDeleteKeyA(root, subKey.c_str()) == ERROR_SUCCESS;
}

}  // namespace test_support
