// The processes of the simulated Windows: none is ever started. CreateProcessA records what it
// was asked and succeeds with null handles; OpenProcess knows no process; MoveFileExA records
// each file left to be deleted at the next start. Tests read the records.
#pragma once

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
};

}  // namespace sim
