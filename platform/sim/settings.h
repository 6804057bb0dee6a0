// Settings of the simulated computer that the system itself would report: the program's own
// path, the Windows directory, the time zone and the code page. Tests change them freely.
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
  // What GetACP gives: the code page of the system's 8-bit texts.
  unsigned ansiCodePage = 1252;
};

}  // namespace sim
