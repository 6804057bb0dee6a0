// A place for tests to work in that exists on both backends: a writable folder on drive C:
// and a scratch registry key below HKEY_CURRENT_USER, both emptied and removed when the
// TestMachine ends.
//
// On Linux a fresh sim::Machine is made current, with C: mapped onto a new temporary host
// folder (removed at the end). In the Windows build the real system is used (under Wine, the
// test session's prefix): the folder is C:\setup-tests\<unique name> and the key
// HKEY_CURRENT_USER\Software\SetupTests\<unique name>, so that test programs running at the
// same time never meet.
//
// Use it as a member of a fixture, or derive from MachineTest:
//   class MyTest : public test_support::MachineTest {};
//   TEST_F(MyTest, Writes) { WriteWholeFile(machine.Path("A.TXT"), "abc"); ... }
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/registry.h"

#if !defined(_WIN32)
#include "platform/sim/machine.h"
#include "tests/support/host_files.h"
#endif

namespace test_support {

class TestMachine {
 public:
  TestMachine();
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  // The writable folder, e.g. "C:\setup-tests\1f2e3d4c" (no trailing backslash). It exists
  // and is empty when the TestMachine starts.
  const std::string& Root() const { return root_; }
  // Root() + "\" + relative.
  std::string Path(const std::string& relative) const;

  // The scratch key, open with KEY_ALL_ACCESS, and its path below HKEY_CURRENT_USER
  // ("Software\SetupTests\1f2e3d4c").
  winapi::HKEY ScratchKey() const { return scratchKey_.Get(); }
  const std::string& ScratchKeyPath() const { return scratchKeyPath_; }

#if !defined(_WIN32)
  // The simulated computer (Linux only): drives, registry, failures, settings.
  sim::Machine& Machine() { return *machine_; }
  // The host folder that C: is mapped onto.
  const std::filesystem::path& HostFolder() const { return hostFolder_.Path(); }
#endif

 private:
#if !defined(_WIN32)
  TempDir hostFolder_;
  std::unique_ptr<sim::Machine> machine_;
  std::unique_ptr<sim::MachineScope> scope_;
#endif
  std::string root_;
  std::string scratchKeyPath_;
  handles::RegistryKey scratchKey_;
};

// A GoogleTest fixture with a TestMachine named `machine`.
class MachineTest : public ::testing::Test {
 protected:
  TestMachine machine;
};

// Whole-file helpers over CreateFileA/ReadFile/WriteFile; they fail the test (ADD_FAILURE)
// and give an empty result when the file cannot be read or written.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);
// Removes a directory with everything in it (read-only files too); false when something
// stayed.
bool RemoveTree(const std::string& path);
// Removes a key below `root` with everything below it; false when something stayed.
bool RemoveKeyTree(winapi::HKEY root, const std::string& subKey);

}  // namespace test_support
