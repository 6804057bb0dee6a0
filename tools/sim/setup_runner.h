// setup-sim's run of the real setup program: the driver and its four pages in a simulated
// Windows whose drives are host folders, with the registry loaded from and saved to a text
// file, played by a scenario, and a transcript of what the program showed and did. Its
// command line is read in sim_options.cpp:
//
//   setup-sim (--setup | --uninstall) WINPATH --drive LETTER=DIR... [--registry FILE]
//             --scenario FILE [--profile FILE] [--screen WxH] [--transcript FILE] [--turns N]
//             [--fail KIND:N[:CODE]]... [--full-disk-after [LETTER=]BYTES]...
//             [--deny-key KEYPATH]... [--args TEXT]
//
// The transcript has one line for each page and message box as it comes up, each action of
// the user, each shortcut written and program started, the error report (if any) and the
// exit code, its texts in UTF-8 (the program's, of the machine's code page, converted):
//   page "Destination Directory" 104="C:\PROGRAM FILES\MORVELANE"
//   click 1
//   box "Morvelane" "Morvelane has been successfully installed.\r\n..." buttons Yes No
//   answer yes
//   shortcut "C:\...\Morvelane.LNK" target "C:\...\Morvelane.Exe" directory "..." show 1
//   launch "C:\...\Morvelane.Exe" directory "..." show 5
//   exit code 0
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "core/setup_state.h"
#include "platform/sim/machine.h"
#include "tools/sim/scenario.h"
#include "tools/sim/scenario_player.h"
#include "tools/sim/sim_options.h"

namespace simrun {

// Sees each screen that the operator is shown, before the user acts on it: a test's way of
// changing the world the way a user would between two clicks (inserting a disk).
using ScreenWatcher = std::function<void(const sim::Screen& screen)>;

// What a run of either program takes besides the machine it runs in.
struct ProgramRun {
  // The user: a scenario, which the run plays (a step not met, or one left when the program
  // ends, throws scenario::ScenarioFailure), or an operator of the caller's own, not owned.
  std::variant<scenario::Scenario, sim::Operator*> user;
  // Gets the transcript (see above): the windows and actions, the shortcuts and launches, the
  // error report and the exit code. None when nullptr.
  std::ostream* transcript = nullptr;
  // Gets the report of an uncaught error, a line. None when nullptr.
  std::ostream* errors = nullptr;
  // The idle turns that a scenario's step may wait (scenario_player.h).
  int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound;
  ScreenWatcher watcher;
};

// A run of the setup program.
struct SetupRun : ProgramRun {
  // Without a profile the program starts as setup.exe does, reading its profile from the
  // machine's resource "PROFILE" (one that cannot be read is told in a message box and ends
  // the run with 1). With one, the process starts with those values, also ones that no
  // profile file can hold (VolumeCount 0), for tests of how the program copes with them.
  std::optional<InstallProfileRecord> profile;
};

// A run of the uninstaller.
struct UninstallerRun : ProgramRun {
  std::string path;  // the uninstaller's file: a Windows path on the machine's drives
};

// Runs the setup program's logic in `machine` as a fresh process with an empty setup state,
// played by the run's user. Gives the program's exit code.
int RunSetupProgram(sim::Machine& machine, SetupRun run);

// Runs the uninstaller's logic in `machine` as a fresh process whose file is run.path, played
// by the run's user. Gives the uninstaller's exit code.
int RunUninstallerProgram(sim::Machine& machine, UninstallerRun run);

// Puts the options' injected faults into the machine (its drives are mapped already): the
// --fail rules, the free space of --full-disk-after, the read-only keys of --deny-key.
void ApplyFaults(const SetupRunOptions& options, sim::Machine& machine);

// A program image at the Windows path setupPath brings its own resources, as the real
// program's file does: the machine takes them (sim::ResourceTable::UseImageResources). Any
// other file there (a data stand-in, or none) leaves the machine's resources as they are.
// Throws std::runtime_error naming the file for resources that cannot be read.
void UseProgramResources(const std::string& setupPath, sim::Machine& machine);

// Writes `profile` into the machine's resource "PROFILE" (RT_RCDATA), the profile that the
// setup program reads at start-up, as setup-pack writes a product's into a setup copy.
void PutProfileResource(sim::Machine& machine, const InstallProfileRecord& profile);

// The command line that a program started as programPath with these arguments gets from
// GetCommandLineA: the path in quotes, then the arguments after a blank.
std::string CommandLineFor(const std::string& programPath, const std::string& arguments);

// The whole of setup-sim for the arguments after the program's name; gives the exit code:
// the setup program's, 2 for a wrong command line or an unusable file, 99 for a failed
// scenario.
int SetupRunnerMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace simrun
