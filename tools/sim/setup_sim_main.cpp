// setup-sim: the setup program's logic in a simulated Windows, played by a scenario.
// Everything but the entry point is in the setup_runner library (tools/sim/setup_runner.h).
#include <iostream>

#include "tools/sim/setup_runner.h"

int main(int argc, char** argv) {
  return simrun::SetupRunnerMain(argc - 1, argv + 1, std::cout, std::cerr);
}
