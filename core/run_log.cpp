#include "core/run_log.h"

#include "base/paths.h"
#include "platform/files.h"

using namespace winapi;

bool RunLog::Open(const std::string& path) {
  file_.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.IsOpen()) return false;
  SetFilePointer(file_.Get(), 0, nullptr, FILE_END);
  return true;
}

void RunLog::Line(const std::string& text) {
  if (!file_.IsOpen()) return;
  std::string line = text;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  line += "\r\n";
  DWORD written = 0;
  WriteFile(file_.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

RunLog& TheRunLog() {
  static RunLog log;
  return log;
}

void LogLine(const std::string& text) { TheRunLog().Line(text); }

std::string AbsoluteAgainst(const std::string& path, const std::string& currentDir) {
  const bool hasDrive = path.size() >= 2 && path[1] == ':';
  const bool isNetwork = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  if (hasDrive || isNetwork || currentDir.empty()) return path;
  if (!path.empty() && path[0] == '\\') return currentDir.substr(0, 2) + path;
  return JoinPath(currentDir, path, GetACP());
}

std::string CurrentFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}
