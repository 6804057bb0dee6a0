// sim-demo: plays a scenario against the demo (the backdrop with the "Main" page) in the
// simulated Windows, so that the robot's scenario files are proved by both players.
#include <iostream>

#include "tools/sim/sim_run.h"

int main(int argc, char** argv) {
  return simrun::SimDemoMain(argc - 1, argv + 1, std::cout, std::cerr);
}
