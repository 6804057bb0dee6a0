// A computer on which the whole setup program runs in the simulated Windows: drive C: (the
// hard disk, with C:\WINDOWS\HELP, C:\Program Files and the Start menu's Programs folder) and
// drive D: (the installation medium with a packed sample product), each a fresh host folder,
// and the registry values a Windows installation has. A test changes what it needs, runs a
// scenario and checks the outcome: files, registry values, the shell's records, the exit
// code and the transcript.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/setup_state.h"
#include "platform/sim/machine.h"
#include "tests/support/host_files.h"

namespace setup_run {

// Where the build put the things the runs use.
std::filesystem::path SamplePackedDir();        // the sample packed with this build's profile
std::filesystem::path ThreeVolumesPackedDir();  // the sample packed for three volumes
std::filesystem::path SampleProductDir();       // the sample product's own files
std::filesystem::path ScenarioDir();            // tests/scenarios
std::filesystem::path ProfileDir();             // tests/profiles

using test_support::ReadHostFile;

constexpr const char* kProgramsFolder = "C:\\WINDOWS\\Start Menu\\Programs";
constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\Morvelane";

class SetupRunTest : public ::testing::Test {
 protected:
  SetupRunTest();

  // Puts the packed product of `packedDir` on the medium D: (the setup program D:\SETUP.EXE
  // and its volumes); the machine takes the resources of that setup program.
  void PutOnMedium(const std::filesystem::path& packedDir);
  // Takes the integrity block out of D:\SETUP.EXE: the setup program as an earlier setup-pack
  // packed it, whose volumes go unchecked.
  void RemoveIntegrityBlock();
  // Runs the setup program with the scenario's text (or a file of tests/scenarios when the
  // text names one, such as "typical.scn"); the outcome is in exitCode, transcript, errors.
  // The program reads its profile from the machine's resource "PROFILE", as setup.exe does
  // (the build's profile unless the test put another there).
  void Run(const std::string& scenario);
  // The same with a process that starts with `profile`, which no profile file need hold.
  void RunWithProfile(const std::string& scenario, const InstallProfileRecord& profile);
  // What the test does while the program runs (simrun::ScreenWatcher).
  std::function<void(const sim::Screen&)> watcher;

  // The percentage that the unpacking page's meter shows when that page is the top window, or
  // -1. (The joining page has the same caption; the text above the meter tells them apart.)
  static int UnpackingPercent(const sim::Screen& screen);

  // The host path of a Windows path on the simulated drives.
  std::filesystem::path Host(const std::string& windowsPath) const;
  bool Exists(const std::string& windowsPath) const;
  std::string Contents(const std::string& windowsPath) const;
  // Whether the file holds exactly the sample product's file `name`.
  ::testing::AssertionResult HoldsProductFile(const std::string& windowsPath,
                                              const std::string& name) const;
  // The product installed completely into dir: main program, uninstaller, library, and the
  // help file in C:\WINDOWS\HELP; neither the joined archive nor a longer container.
  void ExpectProductInstalled(const std::string& dir) const;
  std::string RegistryString(const std::string& keyPath, const std::string& name) const;
  // The UTF-8 that a scenario writes for text of the machine's code page: the player turns it
  // back into those bytes, so that a test may give what it types as the program will see it.
  std::string Typed(const std::string& text) const;
  bool TranscriptHas(const std::string& line) const;

  test_support::TempDir hostDir{"setup-run-"};
  const std::filesystem::path& hostRoot = hostDir.Path();
  sim::Machine machine;
  int exitCode = -1;
  std::string transcript;
  std::string errors;

 private:
  void PlayScenario(const std::string& scenario,
                    const std::optional<InstallProfileRecord>& profile);
};

}  // namespace setup_run
