// The current Machine: scopes nest, and a call without one stops with a clear message.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/sim/machine.h"

using namespace winapi;

namespace {

TEST(SimMachineTest, ScopesNestAndRestoreTheOuterMachine) {
  sim::Machine outer, inner;
  sim::MachineScope outerScope(outer);
  SetLastError(7);
  {
    sim::MachineScope innerScope(inner);
    EXPECT_EQ(&sim::CurrentMachine(), &inner);
    EXPECT_EQ(GetLastError(), 0u) << "each machine has its own last error";
  }
  EXPECT_EQ(&sim::CurrentMachine(), &outer);
  EXPECT_EQ(GetLastError(), 7u);
}

TEST(SimMachineDeathTest, CallWithoutAMachineAbortsWithAMessage) {
  ASSERT_FALSE(sim::HasCurrentMachine());
  EXPECT_DEATH(GetLastError(), "no current sim::Machine");
}

}  // namespace
