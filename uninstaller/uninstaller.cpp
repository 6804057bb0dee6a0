#include "uninstaller/uninstaller.h"

#include <vector>

#include "base/code_page.h"
#include "base/paths.h"
#include "core/message_resource.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "pages/group_page.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/windowing.h"
#include "uninstaller/own_list.h"
#include "uninstaller/remembered_keys.h"
#include "uninstaller/removal.h"

using namespace winapi;

namespace {

std::string Says(MessageKey key, const std::vector<std::string>& values = {}) {
  return SetupState.messages.Format(key, values);
}

// The texts of the unattended removal, kept in one place.
constexpr char kUnusableLineIntro[] = "This command line cannot be used: ";
constexpr char kUninstallSwitchList[] =
    "\r\n\r\nSwitches: /S removes without a question, /LOG=FILE writes what was kept to FILE.";
constexpr char kLogUnwritableIntro[] = "The log file cannot be written: ";

bool Silent() { return TheUninstallSwitches().silent; }

// Says a text in the box captioned `caption`, or, in a silent run, only in the log.
void Tell(const std::string& text, const char* caption, UINT style) {
  LogLine(text);
  if (!Silent()) MessageBoxA(nullptr, text.c_str(), caption, style);
}

// Ends a run that cannot start: the box that says why, and the exit code 1.
int Refuse(const std::string& text) {
  Tell(text + "\r\n\r\n" + Says(MessageKey::kNothingRemoved), uninstall::kUninstallerName,
       MB_OK | MB_ICONERROR);
  return 1;
}

// The command line's switches, and the log they ask for; a text that says why they cannot
// be used, empty when they can.
std::string TakeSwitches() {
  UninstallSwitches& switches = TheUninstallSwitches();
  switches = ReadUninstallSwitches(GetCommandLineA());
  if (!switches.logFile.empty() &&
      !TheRunLog().Open(AbsoluteAgainst(switches.logFile, CurrentFolder()))) {
    return kLogUnwritableIntro + switches.logFile + " (Windows error " +
           std::to_string(GetLastError()) + ").";
  }
  if (!switches.problem.empty())
    return kUnusableLineIntro + switches.problem + kUninstallSwitchList;
  return "";
}

// Asks for a drive, a colon and a backslash: "C:\App" passes, while "App" and "C:App", which
// depend on the current folder, do not.
bool IsFullPath(const std::string& folder) {
  return folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\';
}

std::string WindowsFolder() {
  char folder[MAX_PATH + 1] = {};
  const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
  // When the buffer is too small the call returns the size it needs, not a length written, so a
  // value of sizeof folder or more counts as failure, like 0.
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}

// Where the product is, or what cannot be told; the first of them that is missing.
std::string FindPlaces(const std::string& uninstallerPath, ProductPlaces& places) {
  places.installFolder = DirectoryPart(uninstallerPath, GetACP());
  if (!IsFullPath(places.installFolder)) {
    return Says(MessageKey::kNoInstallFolder, {uninstallerPath});
  }
  places.windowsFolder = WindowsFolder();
  if (places.windowsFolder.empty()) return Says(MessageKey::kNoWindowsFolder);
  places.programsFolder = ProgramsFolder();
  if (places.programsFolder.empty()) return Says(MessageKey::kNoProgramsFolder);
  places.commonProgramsFolder = CommonProgramsFolder();
  if (UpperCase(WithoutTrailingSeparator(places.commonProgramsFolder, GetACP()), GetACP()) ==
      UpperCase(WithoutTrailingSeparator(places.programsFolder, GetACP()), GetACP()))
    places.commonProgramsFolder.clear();
  return "";
}

std::string KeptLines(const RemovalOutcome& outcome) {
  std::string lines;
  for (const KeptItem& item : outcome.kept) {
    lines += "\r\n" + Says(MessageKey::kKeptLine, {item.what, item.why});
    if (item.why.back() != '.') lines += '.';
  }
  return lines;
}

// COM for the link object, for the whole run.
class ComSession {
 public:
  ComSession() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;
  ~ComSession() {
    // Only a successful CoInitialize may be balanced; S_FALSE, given when COM was already
    // initialised on this thread, counts as success too.
    if (started_) CoUninitialize();
  }

 private:
  bool started_;
};

}  // namespace

std::string RemovedText(const std::string& productName, const std::string& keptLines) {
  std::string text = Says(MessageKey::kRemoved, {productName});
  if (!keptLines.empty()) text += "\r\n" + keptLines;
  return text;
}

UninstallSwitches& TheUninstallSwitches() {
  static UninstallSwitches switches;
  return switches;
}

int RunUninstaller(const std::string& uninstallerPath) {
  struct LogClosedAtEnd {
    ~LogClosedAtEnd() { TheRunLog().Close(); }
  } const closeLog;
  try {
    SetupState.messages = LoadMessageTable();
  } catch (const MessageTableError& error) {
    return Refuse("This uninstaller cannot read its messages: " + std::string(error.what()));
  }
  const std::string lineProblem = TakeSwitches();
  if (!lineProblem.empty()) return Refuse(lineProblem);
  LogLine("Removal by " + uninstallerPath + ": " + ArgumentsAfterProgram(GetCommandLineA()));
  const int exitCode = RemoveByList(uninstallerPath);
  LogLine("Exit code " + std::to_string(exitCode));
  return exitCode;
}

int RemoveByList(const std::string& uninstallerPath) {
  uninstall::UninstallList list;
  const std::string listProblem = ReadOwnList(uninstallerPath, list);
  if (!listProblem.empty()) {
    return Refuse(Says(MessageKey::kListUnusable, {listProblem}));
  }
  ProductPlaces places;
  const std::string placeProblem = FindPlaces(uninstallerPath, places);
  if (!placeProblem.empty()) return Refuse(placeProblem);

  const ComSession com;
  const RemovalPlan plan = SurveyProduct(list, places, uninstallerPath);
  const char* caption = list.ProductName.c_str();
  if (NothingLeft(plan)) {
    Tell(Says(MessageKey::kNothingLeft, {list.ProductName}), caption, MB_OK);
    return 0;
  }
  const std::string question = Says(MessageKey::kUninstallQuestion, {list.ProductName});
  if (!Silent() && MessageBoxA(nullptr, question.c_str(), caption, MB_YESNO) != IDYES) return 0;

  // A process's current folder cannot be removed: this one's may be the install folder.
  SetCurrentDirectoryA(places.windowsFolder.c_str());
  RemovalOutcome outcome = RemoveProduct(plan, list.ProductName);
  RemoveRememberedKeys(list, places.installFolder, outcome);
  Tell(RemovedText(list.ProductName, KeptLines(outcome)), caption, MB_OK);
  return outcome.failed ? 1 : 0;
}
