// libFuzzer target for the payload's reading on the simulated drives. The input is a whole
// setup file, so its last bytes are the trailer that ReadManifest reads; the same bytes are
// then the container InstallDir\MainExeName that SplitContainer copies the entries out of.
// Every input must end in a manifest and a split, or in EInOutError, and either way leave
// no handle open and nothing written outside the install folder and the help folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/paths.h"
#include "core/errors.h"
#include "core/setup_state.h"
#include "payload/manifest.h"
#include "payload/split_container.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// The folders of one input's run on the test machine, emptied again after it.
class Workplace {
 public:
  Workplace()
      : setupPath_(machine_.Path("SETUP.EXE")),
        installDir_(machine_.Path("Install")),
        windowsDir_(machine_.Path("WINDOWS")) {
    machine_.Machine().settings.moduleFileName = setupPath_;
  }

  void Run(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Prepare(bytes);
    try {
      SetupState.FileOpenMode = 0;
      ReadManifest();
      SplitContainer();
    } catch (const EInOutError&) {
      // a refused trailer or a container that does not hold what it lists
    }
    Check();
    Clear();
  }

 private:
  void Prepare(const std::string& bytes) {
    test_support::WriteWholeFile(setupPath_, bytes);
    winapi::CreateDirectoryA(installDir_.c_str(), nullptr);
    winapi::CreateDirectoryA(windowsDir_.c_str(), nullptr);
    winapi::CreateDirectoryA((windowsDir_ + "\\Help").c_str(), nullptr);
    test_support::WriteWholeFile(
        JoinPath(installDir_, InstallProfile.MainExeName, kWesternCodePage), bytes);
    SetupState = SetupStateRecord{};
    SetupState.InstallDir = installDir_;
    std::strncpy(SetupState.WindowsDir, windowsDir_.c_str(), sizeof SetupState.WindowsDir - 1);
  }

  // Aborts (a finding) on a handle left open or a file outside the two folders.
  void Check() {
    if (machine_.Machine().files.OpenHandleCount() != 0) Fail("a handle is left open");
    const fs::path host = machine_.HostFolder();
    const fs::path setup = machine_.Machine().files.HostPath(setupPath_);
    const fs::path install = machine_.Machine().files.HostPath(installDir_);
    const fs::path help = machine_.Machine().files.HostPath(windowsDir_ + "\\Help");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(host)) {
      const fs::path parent = entry.path().parent_path();
      if (entry.is_directory() || parent == install || parent == help) continue;
      if (entry.path() == setup) continue;
      Fail("written outside the install and help folders: " + entry.path().string());
    }
  }

  void Clear() {
    test_support::RemoveTree(installDir_);
    test_support::RemoveTree(windowsDir_);
    SetupState.Manifest.clear();
  }

  [[noreturn]] static void Fail(const std::string& what) {
    std::fprintf(stderr, "manifest_fuzz: %s\n", what.c_str());
    std::abort();
  }

  test_support::TestMachine machine_;
  std::string setupPath_;
  std::string installDir_;
  std::string windowsDir_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Workplace workplace;
  workplace.Run(data, size);
  return 0;
}
