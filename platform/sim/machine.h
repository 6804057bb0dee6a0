// The simulated Windows: one Machine object is the whole simulated computer, and the winapi
// functions of the Linux build act on the Machine that a MachineScope has made current.
//
// A Machine is composed of parts, each declared in its own header and held as one member:
//   settings  the program's own path, the Windows directory, the time zone (settings.h)
//   failures  failures injected into chosen operations (failures.h)
//   files     drives mapped onto host folders, files, directories, searches (file_system.h)
//   registry  the registry tree and its key handles (registry_tree.h)
// Other parts (desktop, drawing, shell) are added the same way: a header of their own and a
// member here.
//
// Typical use in a test:
//   sim::Machine machine;
//   machine.files.MapDrive('C', hostFolder);
//   machine.registry.SetString("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane", "RegDir", "D:\\X");
//   sim::MachineScope scope(machine);
//   ... code that calls CreateFileA, RegOpenKeyExA ...
//   EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
#pragma once

#include "platform/sim/failures.h"
#include "platform/sim/file_system.h"
#include "platform/sim/registry_tree.h"
#include "platform/sim/settings.h"
#include "platform/types.h"

namespace sim {

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Settings settings;
  Failures failures;
  FileSystem files{failures};
  RegistryTree registry{failures};

  // The thread's last error: what GetLastError gives and SetLastError sets.
  winapi::DWORD lastError = winapi::ERROR_SUCCESS;
};

// Makes a Machine the current one for its lifetime; the Machine that was current before (or
// none) is current again when the scope ends. Scopes nest; they must end in reverse order.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

// The current Machine. Calling a winapi function with no current Machine is a fault of the
// caller: it prints a message saying so and aborts.
Machine& CurrentMachine();
// True when a MachineScope is active.
bool HasCurrentMachine();

}  // namespace sim
