#include "uninstaller/uninstaller.h"

#include <vector>

#include "base/paths.h"
#include "core/message_resource.h"
#include "core/setup_state.h"
#include "pages/group_page.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/windowing.h"
#include "uninstaller/own_list.h"
#include "uninstaller/removal.h"

using namespace winapi;

namespace {

std::string Says(MessageKey key, const std::vector<std::string>& values = {}) {
  return SetupState.messages.Format(key, values);
}

// Ends a run that cannot start: the box that says why, and the exit code 1.
int Refuse(const std::string& text) {
  const std::string box = text + "\r\n\r\n" + Says(MessageKey::kNothingRemoved);
  MessageBoxA(nullptr, box.c_str(), uninstall::kUninstallerName, MB_OK | MB_ICONERROR);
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
    return Says(MessageKey::kNoInstallFolder, {uninstallerPath});
  }
  places.windowsFolder = WindowsFolder();
  if (places.windowsFolder.empty()) return Says(MessageKey::kNoWindowsFolder);
  places.programsFolder = ProgramsFolder();
  if (places.programsFolder.empty()) return Says(MessageKey::kNoProgramsFolder);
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

int RunUninstaller(const std::string& uninstallerPath) {
  try {
    SetupState.messages = LoadMessageTable();
  } catch (const MessageTableError& error) {
    return Refuse("This uninstaller cannot read its messages: " + std::string(error.what()));
  }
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
    MessageBoxA(nullptr, Says(MessageKey::kNothingLeft, {list.ProductName}).c_str(), caption,
                MB_OK);
    return 0;
  }
  const std::string question = Says(MessageKey::kUninstallQuestion, {list.ProductName});
  if (MessageBoxA(nullptr, question.c_str(), caption, MB_YESNO) != IDYES) return 0;

  // A process's current folder cannot be removed: this one's may be the install folder.
  SetCurrentDirectoryA(places.windowsFolder.c_str());
  const RemovalOutcome outcome = RemoveProduct(plan, list.ProductName);
  MessageBoxA(nullptr, RemovedText(list.ProductName, KeptLines(outcome)).c_str(), caption, MB_OK);
  return outcome.failed ? 1 : 0;
}
