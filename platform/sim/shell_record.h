// The shell of the simulated Windows: ShellExecuteA and the link object record what they were
// asked, and IPersistFile::Save writes a small text file where the shortcut would be, on the
// simulated drives:
//   [Shortcut]
//   Target=C:\Program Files\Morvelane\Morvelane.Exe
//   WorkingDirectory=C:\Program Files\Morvelane
//   ShowCmd=1
// IPersistFile::Load reads such a file back into the link object (any other file is refused).
// Tests read the records and may make CoCreateInstance fail.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace sim {

struct ShellExecuteCall {
  winapi::HWND owner = nullptr;
  std::string verb;  // "" for the default verb
  std::string file;
  std::string parameters;
  std::string directory;
  int showCmd = 0;
};

// What a link object was told, and where it was saved.
struct LinkRecord {
  std::string path;
  std::string workingDirectory;
  int showCmd = 0;
  std::vector<std::string> savedTo;  // each Save's file name, converted to ANSI
};

struct Shell {
  int coInitializeCalls = 0;
  winapi::HRESULT createResult =
      winapi::S_OK;                           // what CoCreateInstance gives; S_OK makes the object
  winapi::HRESULT saveResult = winapi::S_OK;  // a failure makes Save write nothing
  int executeResult = 42;                     // what ShellExecuteA gives (above 32: started)
  std::vector<ShellExecuteCall> executed;
  std::vector<LinkRecord> links;  // one per link object made, in order
  int liveLinkObjects = 0;        // references not yet released, to catch a missing Release
};

}  // namespace sim
