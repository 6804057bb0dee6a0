// The simulated Windows: one Machine object is the whole simulated computer, and the winapi
// functions of the Linux build act on the Machine that a MachineScope has made current.
//
// A Machine is composed of parts, each declared in its own header and held as one member:
//   settings  the program's own path, the Windows directory, the time zone (settings.h)
//   clock     the millisecond clock that GetTickCount reads (clock.h)
//   failures  failures injected into chosen operations (failures.h)
//   files     drives mapped onto host folders, files, directories, searches (file_system.h)
//   registry  the registry tree and its key handles (registry_tree.h)
//   resources the program's dialog templates and bitmaps (resource_table.h)
//   drawing   device contexts, drawing objects and the drawing log (drawing.h)
//   desktop   windows, the message queue, dialogs, message boxes, controls, the operator's
//             input (desktop.h)
//   shell     what ShellExecuteA and the link object were asked (shell_record.h)
//   processes the command line, the temporary folder, the processes started (processes.h)
//
// Typical use in a test:
//   sim::Machine machine;
//   machine.files.MapDrive('C', hostFolder);
//   machine.registry.SetString("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane", "RegDir",
//   "D:\\X"); sim::MachineScope scope(machine);
//   ... code that calls CreateFileA, RegOpenKeyExA ...
//   EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
#pragma once

#include "base/code_page.h"
#include "platform/sim/clock.h"
#include "platform/sim/desktop.h"
#include "platform/sim/drawing.h"
#include "platform/sim/failures.h"
#include "platform/sim/file_system.h"
#include "platform/sim/processes.h"
#include "platform/sim/registry_tree.h"
#include "platform/sim/resource_table.h"
#include "platform/sim/settings.h"
#include "platform/sim/shell_record.h"
#include "platform/types.h"

namespace sim {

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Settings settings;
  Clock clock;
  Failures failures;
  FileSystem files{failures, settings};
  RegistryTree registry{failures, settings};
  ResourceTable resources;
  Drawing drawing;
  Desktop desktop{drawing};
  Shell shell;
  Processes processes;

  // The thread's last error: what GetLastError gives and SetLastError sets.
  winapi::DWORD lastError = winapi::ERROR_SUCCESS;
};

// Makes a Machine the current one for its lifetime; the Machine that was current before (or
// none) is current again when the scope ends. Scopes nest; they must end in reverse order.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine) : previous_(current) { current = &machine; }
  ~MachineScope() { current = previous_; }
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  friend Machine& CurrentMachine();
  friend bool HasCurrentMachine();
  [[noreturn]] static void NoCurrentMachine();

  // The Machine that the winapi functions act on; set only by the scopes.
  static inline Machine* current = nullptr;
  Machine* previous_;
};

// The current Machine. Calling a winapi function with no current Machine is a fault of the
// caller: it prints a message saying so and aborts. Inline, because a page that pumps once
// per byte asks for it once per byte.
inline Machine& CurrentMachine() {
  if (MachineScope::current == nullptr) MachineScope::NoCurrentMachine();
  return *MachineScope::current;
}
// True when a MachineScope is active.
inline bool HasCurrentMachine() { return MachineScope::current != nullptr; }

// The code page of the system's 8-bit texts (what GetACP gives), by which paths are walked
// and letters turned; the Western one when no Machine is current.
inline CodePage SystemCodePage() {
  return HasCurrentMachine() ? CurrentMachine().settings.ansiCodePage : kWesternCodePage;
}

}  // namespace sim
