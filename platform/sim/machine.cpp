/*
 * Defines the machine's constructor and destructor, and the abort that ends a winapi call made
 * with no current machine.
 */
#include "platform/sim/machine.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

Machine::Machine() = default;
Machine::~Machine() = default;

void MachineScope::NoCurrentMachine() {
  std::fputs(
      "simulated Windows: a winapi function was called with no current sim::Machine; "
      "make one current with sim::MachineScope first\n",
      stderr);
  std::abort();
}

}  // namespace sim
