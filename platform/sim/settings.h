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
  // What GetLocalTime gives: a fixed date, so that every run registers the same one.
  unsigned short localYear = 1997;
  unsigned short localMonth = 6;
  unsigned short localDay = 14;
  // What GetDeviceCaps(LOGPIXELSX or LOGPIXELSY) gives: the system's dots per inch, 96 at
  // 100 % and 144 at 150 %.
  int logPixels = 96;
};

}  // namespace sim
