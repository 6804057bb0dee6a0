// Settings of the simulated computer that the system itself would report: the program's own
// path, the Windows directory and the time zone. Tests change them freely.
#pragma once

#include <string>

namespace sim {

struct Settings {
  // What GetModuleFileNameA(nullptr, ...) gives: the setup program's own file.
  std::string moduleFileName = "C:\\SETUP\\SETUP.EXE";
  // What GetWindowsDirectoryA gives.
  std::string windowsDirectory = "C:\\WINDOWS";
  // Local time minus UTC in minutes (FileTimeToLocalFileTime adds it); 0 is UTC.
  int timeZoneBiasMinutes = 0;
};

}  // namespace sim
