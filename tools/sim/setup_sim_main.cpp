// setup-sim: the setup program's logic in a simulated Windows, played by a scenario.
// Everything but the entry point is in the setup_sim_run library (tools/sim/sim_run.h).
#include <iostream>

#include "tools/sim/sim_run.h"

int main(int argc, char** argv) {
  return simrun::SetupSimMain(argc - 1, argv + 1, std::cout, std::cerr);
}
