// setup-sim's run of the real setup program: the driver and its four pages in a simulated
// Windows whose drives are host folders, with the registry loaded from and saved to a text
// file, played by a scenario, and a transcript of what the program showed and did. Its
// command line is read in sim_options.cpp:
//
//   setup-sim (--setup | --uninstall) WINPATH --drive LETTER=DIR... [--registry FILE]
//             --scenario FILE [--profile FILE] [--screen WxH] [--transcript FILE] [--turns N]
//             [--fail KIND:N[:CODE]]... [--full-disk-after [LETTER=]BYTES]...
//             [--deny-key KEYPATH]...
//
// The transcript has one line for each page and message box as it comes up, each action of
// the scenario, each shortcut written and program started, the error report (if any) and the
// exit code:
//   page "Destination Directory" 104="C:\PROGRAM FILES\MORVELANE"
//   click 1
//   box "Morvelane" "Morvelane has been successfully installed.\r\n..." buttons Yes No
//   answer yes
//   shortcut "C:\...\Morvelane.LNK" target "C:\...\Morvelane.Exe" directory "..." show 1
//   launch "C:\...\Morvelane.Exe" directory "..." show 5
//   exit code 0
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/setup_state.h"
#include "platform/sim/machine.h"
#include "tools/sim/scenario.h"
#include "tools/sim/scenario_player.h"
#include "tools/sim/sim_options.h"

namespace simrun {

// Sees each screen that the operator is shown, before the scenario acts on it: a test's way
// of changing the world the way a user would between two clicks (inserting a disk).
using ScreenWatcher = std::function<void(const sim::Screen& screen)>;

// The operator of a setup run: plays the scenario and writes the transcript lines of the
// windows it sees and the actions it takes.
class TranscriptOperator final : public sim::Operator {
 public:
  TranscriptOperator(scenario::Scenario script, std::ostream& transcript, int turnBound,
                     ScreenWatcher watcher = {});

  bool Act(const sim::Screen& screen, sim::Input& input) override;
  [[noreturn]] void Stuck(const sim::Screen& screen, const std::string& waiting) override;
  void RequireFinished(int exitCode) const { player_.RequireFinished(exitCode); }

 private:
  void NoteNewWindows(const sim::Screen& screen);

  scenario::ScenarioPlayer player_;
  std::ostream& transcript_;
  ScreenWatcher watcher_;
  std::set<winapi::HWND> seen_;
};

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

// Runs the setup program's logic in `machine` as a fresh process played by `user`, with an
// empty setup state; an uncaught error's report goes to `report`. Gives the program's exit
// code. Without `profile` it starts as setup.exe does, reading its profile from the
// machine's resource "PROFILE" (one that cannot be read is told in a message box and ends the
// run with 1); with one, the process starts with those values, also ones that no profile
// file can hold (VolumeCount 0), for tests of how the program copes with them.
int RunSetupProcess(sim::Machine& machine, sim::Operator& user, const ShowReport& report,
                    const InstallProfileRecord* profile = nullptr);

// RunSetupProcess with `profile`.
int RunSetupWithOperator(sim::Machine& machine, sim::Operator& user,
                         const InstallProfileRecord& profile, const ShowReport& report);

// Runs the setup program's logic in `machine` as RunSetupProcess does: the scenario plays
// the user, an uncaught error's report goes to `errors` and the transcript. Gives the
// program's exit code. Throws scenario::ScenarioFailure for a step that is not met or left
// over.
int RunScenario(sim::Machine& machine, scenario::Scenario script,
                const InstallProfileRecord* profile, std::ostream& transcript, std::ostream& errors,
                int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound,
                const ScreenWatcher& watcher = {});

// RunScenario with the profile from the machine's resource.
int RunSetupInMachine(sim::Machine& machine, scenario::Scenario script, std::ostream& transcript,
                      std::ostream& errors,
                      int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound,
                      const ScreenWatcher& watcher = {});

// RunScenario with `profile`.
int RunSetupInMachine(sim::Machine& machine, scenario::Scenario script,
                      const InstallProfileRecord& profile, std::ostream& transcript,
                      std::ostream& errors,
                      int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound,
                      const ScreenWatcher& watcher = {});

// Runs the uninstaller's logic in `machine` as a fresh process whose file is uninstallerPath
// (a Windows path on the machine's drives), played by the scenario, with a transcript as for
// the setup program. Gives the uninstaller's exit code. Throws scenario::ScenarioFailure for a
// step that is not met or left over.
int RunUninstallerInMachine(sim::Machine& machine, scenario::Scenario script,
                            const std::string& uninstallerPath, std::ostream& transcript,
                            std::ostream& errors,
                            int turnBound = scenario::ScenarioPlayer::kDefaultTurnBound,
                            const ScreenWatcher& watcher = {});

// The whole of setup-sim for the arguments after the program's name; gives the exit code:
// the setup program's, 2 for a wrong command line or an unusable file, 99 for a failed
// scenario.
int SetupRunnerMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace simrun
