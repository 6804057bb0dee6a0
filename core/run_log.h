// The log of a run that the command line asked for (/LOG=FILE): one line for each step, each
// file placed with its size, each registry value written, each error with its message. The
// setup program and the uninstaller write it; when no log was asked for, every line is
// dropped. The file is opened once, appended to (an earlier log stays above) and written line
// by line, so that a run that ends at any point leaves what it did on disk.
#pragma once

#include <string>

#include "platform/handles.h"

class RunLog {
 public:
  // Opens (or creates) the file for appending. False, with the system's reason in
  // GetLastError, when it cannot be.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // Writes the text and a line break; a line break inside the text becomes a blank. Nothing
  // when no log is open, and a failed write is not reported: the log must never stop a run.
  void Line(const std::string& text);
  void Close() { file_.Close(); }

 private:
  handles::FileHandle file_;
};

// The process's one log.
RunLog& TheRunLog();

// TheRunLog().Line(text).
void LogLine(const std::string& text);

// A path of the command line made absolute against currentDir (the folder current at start):
// a path with a drive ("C:\...") or a network path ("\\server\...") stays as it is.
std::string AbsoluteAgainst(const std::string& path, const std::string& currentDir);

// The folder current now, empty when it cannot be told.
std::string CurrentFolder();
