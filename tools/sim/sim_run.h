// Playing a scenario in a fresh simulated machine: the scenario player as its operator, a
// program run inside it, and the outcome as an exit code. sim-demo (tests/tools/sim) runs the
// demo this way; setup-sim's runner shares the exit codes.
#pragma once

#include <functional>
#include <ostream>

#include "tools/sim/sim_options.h"

namespace simrun {

// The exit code of a run whose scenario failed (a step not met or the program ended early).
constexpr int kScenarioFailed = 99;
// The exit code of a wrong command line or an unusable scenario file.
constexpr int kUsage = 2;

// Plays the scenario of `options` against `program` in a fresh simulated machine with the
// chosen screen size and gives the program's exit code. Throws scenario::ScenarioError (the
// file) and scenario::ScenarioFailure (a step not met, or steps left when the program ends).
int RunWithScenario(const SimOptions& options, const std::function<int()>& program);

// The whole of sim-demo for the arguments after the program's name: plays the scenario against
// the demo; prints usage, errors and failures to `err` and gives the exit code.
int SimDemoMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace simrun
