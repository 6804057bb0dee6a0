// The command lines of sim-demo, which plays a scenario against the demo (the backdrop with the
// "Main" page), and of setup-sim, which runs the setup program (setup_runner.h), both in the
// simulated Windows. Both are read by the shared reader (tools/cli/command_line.h).
//
//   sim-demo --scenario FILE [--screen WxH] [--transcript FILE] [--turns N]
//   setup-sim (--setup | --uninstall) WINPATH --drive LETTER=DIR... [--registry FILE]
//             --scenario FILE
//             [--profile FILE] [--screen WxH] [--transcript FILE] [--turns N]
//             [--fail KIND:N[:CODE]]... [--full-disk-after [LETTER=]BYTES]...
//             [--deny-key KEYPATH]... [--args TEXT]
//   sim-demo --help, setup-sim --help
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/failures.h"
#include "tools/cli/command_line.h"
#include "tools/sim/scenario_player.h"

namespace simrun {

// The kinds of --fail and the operations of the simulated Windows they stand for.
struct FaultKind {
  const char* name;
  const char* operation;
};
inline constexpr FaultKind kFaultKinds[] = {{"create", "CreateFileA"},
                                            {"read", "ReadFile"},
                                            {"write", "WriteFile"},
                                            {"seek", "SetFilePointer"},
                                            {"cut", "SetEndOfFile"},
                                            {"size", "GetFileSize"},
                                            {"close", "CloseHandle"},
                                            {"delete", "DeleteFileA"},
                                            {"find", "FindFirstFileA"},
                                            {"mkdir", "CreateDirectoryA"},
                                            {"rmdir", "RemoveDirectoryA"},
                                            {"chdir", "SetCurrentDirectoryA"},
                                            {"getattr", "GetFileAttributesA"},
                                            {"setattr", "SetFileAttributesA"},
                                            {"regcreate", "RegCreateKeyExA"},
                                            {"regopen", "RegOpenKeyExA"},
                                            {"regquery", "RegQueryValueExA"},
                                            {"regset", "RegSetValueExA"},
                                            {"regclose", "RegCloseKey"}};

// A wrong command line: what() says what was wrong; the caller adds the usage.
using cli::UsageError;

struct SimOptions {
  bool help = false;
  std::string scenarioPath;
  int screenWidth = 1024;
  int screenHeight = 768;
  std::string transcriptPath;  // empty: no transcript
  int turnBound = 10000;       // idle turns a step may wait
};

struct DriveMapping {
  char letter = 'C';
  std::string hostFolder;
};

// --full-disk-after: the drive (0 for every mapped drive) takes only this many more bytes.
struct FreeSpaceLimit {
  char letter = 0;
  std::uint64_t bytes = 0;
};

struct SetupRunOptions {
  bool help = false;
  std::string setupPath;  // the setup program's Windows path, e.g. "D:\SETUP.EXE"
  // Or the installed uninstaller's, e.g. "C:\Program Files\Morvelane\UnInstal.Exe": the run
  // is then the uninstaller's.
  std::string uninstallPath;
  std::vector<DriveMapping> drives;
  std::string registryPath;  // empty: an empty registry, not saved
  std::string scenarioPath;
  std::string profilePath;  // empty: the profile the logic was built with
  std::string arguments;    // --args: what GetCommandLineA gives after the program's path
  int screenWidth = 1024;
  int screenHeight = 768;
  std::string transcriptPath;  // empty: no transcript
  int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound;
  // The faults the simulated Windows injects into the run, after the registry file is loaded.
  std::vector<sim::FailureRule> failures;  // --fail: the N-th call of one kind fails once
  std::vector<FreeSpaceLimit> freeSpace;   // --full-disk-after
  std::vector<std::string> deniedKeys;     // --deny-key: read-only, with every subkey
};

// sim-demo's arguments after the program's name. Throws UsageError.
SimOptions ParseSimOptions(int argc, const char* const* argv);
// The text that sim-demo --help prints.
const char* SimUsage();

// setup-sim's arguments after the program's name. Throws UsageError.
SetupRunOptions ParseSetupRunOptions(int argc, const char* const* argv);
// The text that setup-sim --help prints.
const char* SetupRunUsage();

}  // namespace simrun
