/*
 * Runs a program inside a newly built simulated machine while a scenario player operates it, and
 * turns the result into an exit code. SimDemoMain parses the arguments, answers a help request
 * itself and otherwise passes the demo to RunWithScenario. Exceptions raised on the way end in its
 * handlers, which choose between kUsage and kScenarioFailed.
 */
#include "tools/sim/sim_run.h"

#include <fstream>

#include "platform/sim/machine.h"
#include "tools/sim/demo.h"
#include "tools/sim/scenario.h"
#include "tools/sim/scenario_player.h"

namespace simrun {

int RunWithScenario(const SimOptions& options, const std::function<int()>& program) {
  scenario::Scenario script = scenario::LoadScenario(options.scenarioPath);
  std::ofstream transcript;
  if (!options.transcriptPath.empty()) {
    transcript.open(options.transcriptPath, std::ios::trunc);
    if (!transcript) {
      throw scenario::ScenarioError(options.transcriptPath + ": cannot write the transcript");
    }
  }
  // The player holds a pointer to the stream and the desktop gets one to the player. Locals are
  // destroyed in reverse order, so each pointer's target outlives its holder; keep this order of
  // declarations.
  scenario::ScenarioPlayer player(std::move(script), transcript.is_open() ? &transcript : nullptr,
                                  options.turnBound);
  sim::Machine machine;
  machine.desktop.SetScreenSize(options.screenWidth, options.screenHeight);
  machine.desktop.SetOperator(&player);
  sim::MachineScope scope(machine);
  const int exitCode = program();
  // Throws when steps are left over, so the transcript gets its exit code line only after a
  // completed scenario.
  player.RequireFinished(exitCode);
  if (transcript.is_open()) transcript << "exit code " << exitCode << "\n";
  return exitCode;
}

int SimDemoMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    const SimOptions options = ParseSimOptions(argc, argv);
    if (options.help) {
      out << SimUsage();
      return 0;
    }
    return RunWithScenario(options, RunDemo);
  } catch (const UsageError& e) {
    err << "sim-demo: " << e.what() << "\n" << SimUsage();
    return kUsage;
  } catch (const scenario::ScenarioError& e) {
    err << "sim-demo: " << e.what() << "\n";
    return kUsage;
  } catch (const scenario::ScenarioFailure& e) {
    err << "sim-demo: " << e.what() << "\n";
    return kScenarioFailed;
  }
}

}  // namespace simrun
