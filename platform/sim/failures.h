// Failures injected into chosen operations of the simulated Windows.
//
// A rule names one operation by its Win32 name ("CreateFileA", "ReadFile", "WriteFile",
// "SetFilePointer", "SetEndOfFile", "GetFileSize", "CloseHandle", "DeleteFileA",
// "FindFirstFileA", "CreateDirectoryA", "SetCurrentDirectoryA", "RegCreateKeyExA",
// "RegOpenKeyExA", "RegQueryValueExA", "RegSetValueExA", ...), optionally only for paths
// that contain a text (compared without regard to case; for an operation on a handle, the
// path the handle was opened with, for the registry the full key path such as
// "HKEY_CURRENT_USER\Software\Quillatern"). Of the calls that match, the first `succeedFirst`
// go through, the next `failCount` fail with `error` (the Win32 way: a FALSE or invalid
// result and `error` as the last error, or `error` as the result of a registry call), and the
// calls after them go through again. A failed call changes nothing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace sim {

struct FailureRule {
  std::string operation;
  winapi::DWORD error = winapi::ERROR_ACCESS_DENIED;
  std::string pathContains;  // empty: every path
  int succeedFirst = 0;
  int failCount = 1;  // Failures::kForever: every matching call after the first ones
};

class Failures {
 public:
  static constexpr int kForever = -1;

  void Inject(FailureRule rule);
  void Clear();  // the rules and the failed count; the call counts stay
  // How many calls the rules have failed so far.
  int FailedCalls() const { return failedCalls_; }
  // How many calls of the operation have been checked so far, failed ones included: the
  // count of a clean run tells which calls a rule's succeedFirst can pick.
  int Calls(std::string_view operation) const;

  // Asked by every simulated operation before it acts: the error it must fail with, or
  // ERROR_SUCCESS to go on. Counts the call against the first rule that matches.
  winapi::DWORD Check(std::string_view operation, std::string_view path);

 private:
  struct ActiveRule {
    FailureRule rule;
    int matchedCalls = 0;
  };
  std::vector<ActiveRule> rules_;
  int failedCalls_ = 0;
  std::map<std::string, int, std::less<>> calls_;
};

}  // namespace sim
