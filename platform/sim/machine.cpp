#include "platform/sim/machine.h"

#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

// The Machine that the winapi functions act on; set only by MachineScope.
Machine* current = nullptr;

}  // namespace

Machine::Machine() = default;
Machine::~Machine() = default;

MachineScope::MachineScope(Machine& machine) : previous_(current) { current = &machine; }

MachineScope::~MachineScope() { current = previous_; }

Machine& CurrentMachine() {
  if (current == nullptr) {
    std::fputs(
        "simulated Windows: a winapi function was called with no current sim::Machine; "
        "make one current with sim::MachineScope first\n",
        stderr);
    std::abort();
  }
  return *current;
}

bool HasCurrentMachine() { return current != nullptr; }

}  // namespace sim
