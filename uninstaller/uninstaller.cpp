#include "uninstaller/uninstaller.h"

#include "base/paths.h"
#include "pages/group_page.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/windowing.h"
#include "uninstaller/list_code_page.h"
#include "uninstaller/own_list.h"
#include "uninstaller/removal.h"

using namespace winapi;

namespace {

// Ends a run that cannot start: the box that says why, and the exit code 1.
int Refuse(const std::string& text) {
  MessageBoxA(nullptr, (text + "\r\n\r\nNothing was removed.").c_str(), uninstall::kUninstallerName,
              MB_OK | MB_ICONERROR);
  return 1;
}

bool IsFullPath(const std::string& folder) {
  return folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\';
}

std::string WindowsFolder() {
  char folder[MAX_PATH + 1] = {};
  const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : "";
}

// Where the product is, or what cannot be told; the first of them that is missing.
std::string FindPlaces(const std::string& uninstallerPath, ProductPlaces& places) {
  places.installFolder = DirectoryPart(uninstallerPath, GetACP());
  if (!IsFullPath(places.installFolder)) {
    return "The install folder cannot be told from this program's path \"" + uninstallerPath +
           "\": start it from the product's folder by its full path.";
  }
  places.windowsFolder = WindowsFolder();
  if (places.windowsFolder.empty()) return "The Windows folder cannot be found.";
  places.programsFolder = ProgramsFolder();
  if (places.programsFolder.empty()) {
    return "The Programs folder is not known: the value \"programs\" of HKEY_CURRENT_USER\\"
           "Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders is missing. "
           "Set it to the folder of the Start menu's programs and run this again.";
  }
  return "";
}

std::string KeptLines(const RemovalOutcome& outcome) {
  std::string lines;
  for (const KeptItem& item : outcome.kept) {
    lines += "\r\nKept " + item.what + ": " + item.why;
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
    if (started_) CoUninitialize();
  }

 private:
  bool started_;
};

}  // namespace

std::string RemovedText(const std::string& productName, const std::string& keptLines) {
  std::string text = productName + " has been removed.";
  if (!keptLines.empty()) text += "\r\n" + keptLines;
  return text;
}

int RunUninstaller(const std::string& uninstallerPath) {
  uninstall::UninstallList list;
  const std::string listProblem = ReadOwnList(uninstallerPath, list);
  if (!listProblem.empty()) {
    return Refuse("This uninstaller cannot remove its product. Its list of files " + listProblem);
  }
  const std::string codePageProblem = ForeignListProblem(list, RecordedCodePage(list), GetACP());
  if (!codePageProblem.empty()) return Refuse(codePageProblem);
  ProductPlaces places;
  const std::string placeProblem = FindPlaces(uninstallerPath, places);
  if (!placeProblem.empty()) return Refuse(placeProblem);

  const ComSession com;
  const RemovalPlan plan = SurveyProduct(list, places, uninstallerPath);
  const char* caption = list.ProductName.c_str();
  if (NothingLeft(plan)) {
    MessageBoxA(nullptr, ("There is nothing left of " + list.ProductName + " to remove.").c_str(),
                caption, MB_OK);
    return 0;
  }
  const std::string question = "Remove " + list.ProductName + " and all of its components?";
  if (MessageBoxA(nullptr, question.c_str(), caption, MB_YESNO) != IDYES) return 0;

  // A process's current folder cannot be removed: this one's may be the install folder.
  SetCurrentDirectoryA(places.windowsFolder.c_str());
  const RemovalOutcome outcome = RemoveProduct(plan, list.ProductName);
  MessageBoxA(nullptr, RemovedText(list.ProductName, KeptLines(outcome)).c_str(), caption, MB_OK);
  return outcome.failed ? 1 : 0;
}
