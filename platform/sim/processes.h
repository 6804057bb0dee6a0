// The processes of the simulated Windows: none is ever started. CreateProcessA opens the
// program's file as Windows does (read, sharing read and delete: a file open for writing
// fails it), records what it was asked and succeeds with null handles; OpenProcess knows no
// process; MoveFileExA records each file left to be deleted at the next start. Tests read
// the records. Each of these operations takes the failures injected under its Win32 name.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace sim {

struct ProcessStart {
  std::string applicationName;
  std::string commandLine;
  std::string currentDirectory;
};

struct Processes {
  std::string commandLine = "\"C:\\SETUP\\SETUP.EXE\"";  // what GetCommandLineA gives
  unsigned processId = 1;                                // what GetCurrentProcessId gives
  std::string tempFolder = "C:\\WINDOWS\\TEMP\\";        // what GetTempPathA gives
  std::vector<ProcessStart> started;
  std::vector<std::string> deletedAtRestart;

  // --- A private copy of the program.
  std::string systemFolder = "C:\\WINDOWS\\SYSTEM32";  // what GetSystemDirectoryA gives
  std::mt19937 random{1};  // what RtlGenRandom draws from; tests seed it
  // Each text that ConvertStringSecurityDescriptorToSecurityDescriptorA was given.
  std::vector<std::string> securityDescriptors;
  // Called by CreateProcessA just before the program's file would be mapped: another
  // process, of the test's making, that acts on the file at that moment.
  std::function<void(const ProcessStart&)> beforeStart;
};

}  // namespace sim
