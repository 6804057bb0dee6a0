#include "driver/unattended.h"

#include <optional>
#include <string>

#include "base/paths.h"
#include "base/setup_switches.h"
#include "core/file_probes.h"
#include "core/run_log.h"
#include "core/setup_state.h"
#include "driver/profile_resource.h"
#include "driver/setup_driver.h"
#include "driver/unattended_texts.h"
#include "pages/destination_page.h"
#include "pages/group_page.h"
#include "pages/join_page.h"
#include "payload/volume_checks.h"
#include "platform/process.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

constexpr int kInstalled = 0;
constexpr int kFailed = 1;
constexpr int kStoppedByUser = 2;
constexpr int kUnusableLine = 3;

// The log's file is the process's: it is closed before the run's end, however the run ends.
struct LogClosedAtEnd {
  LogClosedAtEnd() = default;
  LogClosedAtEnd(const LogClosedAtEnd&) = delete;
  LogClosedAtEnd& operator=(const LogClosedAtEnd&) = delete;
  ~LogClosedAtEnd() { TheRunLog().Close(); }
};

void ShowSwitchesBox(const std::string& text, UINT icon) {
  MessageBoxA(nullptr, text.c_str(), kSwitchesCaption, MB_OK | icon);
}

// Tells what is wrong with the command line: in the log under /S, else in a box.
int RefuseLine(const SetupSwitches& switches, const std::string& text) {
  LogLine("Error: " + text);
  if (!switches.silent) ShowSwitchesBox(text + "\r\n\r\n" + kSwitchList, MB_ICONERROR);
  return kUnusableLine;
}

bool OpenLog(const SetupSwitches& switches, const std::string& startFolder) {
  if (switches.logFile.empty()) return true;
  return TheRunLog().Open(AbsoluteAgainst(switches.logFile, startFolder));
}

std::string WithSeparator(const std::string& dir) {
  return dir.empty() || EndsInSeparator(dir, GetACP()) ? dir : dir + "\\";
}

void TakeSwitches(const SetupSwitches& switches, const std::string& startFolder) {
  SetupState.silent = switches.silent;
  SetupState.allUsers = switches.allUsers;
  SetupState.givenInstallDir = switches.destination;
  if (!switches.group.empty()) InstallProfile.GroupName = switches.group;
  if (!switches.sourceDir.empty())
    SetupState.SourceDir = WithSeparator(AbsoluteAgainst(switches.sourceDir, startFolder));
}

// Why the silent run cannot take the destination or the group; empty when it can.
std::string RefusedChoice(const std::string& dir) {
  std::string problem = WildcardRefusal(dir, WildcardPage::kDestination);
  if (problem.empty() && !IsDestinationText(dir))
    problem = "The folder " + dir + kNotADestinationText;
  if (problem.empty()) problem = LongestPathProblem(dir);
  if (problem.empty()) problem = WildcardRefusal(InstallProfile.GroupName, WildcardPage::kGroup);
  return problem;
}

std::string VolumePath(int volume) {
  const std::string name = volume == 1 ? InstallProfile.FirstVolumeName
                                       : ReplaceExtension(InstallProfile.FirstVolumeName,
                                                          VolumeExtension(volume), GetACP());
  return JoinPath(SetupState.SourceDir, name, GetACP());
}

// The first volume that is not where the run looks for it, empty when all are there.
std::string MissingVolume() {
  for (int volume = 1; volume <= InstallProfile.VolumeCount; ++volume)
    if (!FileIsPresent(VolumePath(volume))) return VolumePath(volume);
  return "";
}

RunEnd Fail(const std::string& text) {
  LogLine("Error: " + text);
  return RunEnd::kFailed;
}

// Stops a silent run that had its destination, as a stopped run is cleaned up.
RunEnd StopSilentRun(const std::string& text) {
  LogLine("Error: " + text);
  CleanUpStoppedRun(true);
  return RunEnd::kFailed;
}

std::optional<INT_PTR> RunWorkingPage(std::size_t row) {
  LogLine(std::string("Step: ") + (row == 1 ? "joining the volumes" : "unpacking the files"));
  return RunPage(kPageTable[row].templateName, kPageTable[row].dialogProc);
}

// Joins the volumes; a volume that differs from its record stops the run like a missing one.
bool JoinSilently() {
  try {
    const std::optional<INT_PTR> joined = RunWorkingPage(1);
    return joined && *joined == 1;
  } catch (const EInOutError& error) {
    if (error.Code() != kVolumeMismatchCode) throw;
    LogLine("Error: " + error.Message());
    return false;
  }
}

RunEnd RunSilently() {
  LogLine("Step: destination");
  InstallProfile.DefaultInstallDir = DefaultDestination();
  const std::string dir = SetupState.givenInstallDir.empty() ? InstallProfile.DefaultInstallDir
                                                             : SetupState.givenInstallDir;
  const std::string refused = RefusedChoice(dir);
  if (!refused.empty()) return Fail(refused);
  const std::string missing = MissingVolume();
  if (!missing.empty()) {
    LogLine(MissingVolumeText(missing));
    CleanUpStoppedRun(false);
    return RunEnd::kFailed;
  }
  if (!EnsureInstallDir(dir)) return Fail("The folder " + dir + kDestinationNotMadeText);
  SetupState.InstallDir = dir;
  LogLine("Destination " + dir);
  if (!JoinSilently()) {
    CleanUpStoppedRun(true);
    return RunEnd::kFailed;
  }
  NoteCarriedUninstaller();
  const std::optional<INT_PTR> unpacked = RunWorkingPage(2);
  if (!unpacked || *unpacked != 1) return StopSilentRun(kUnpackStoppedText);
  LogLine("Step: shortcut");
  CreateProgramShortcut();
  LogLine("Step: registration");
  RegisterUninstaller();
  return RunEnd::kCompleted;
}

int ExitCodeOf(RunEnd end) {
  switch (end) {
    case RunEnd::kCompleted: LogLine("Installed " + InstallProfile.ProductName); return kInstalled;
    case RunEnd::kStopped:
      LogLine("Stopped by the user");
      return SetupState.silent ? kFailed : kStoppedByUser;
    case RunEnd::kNoDestinationPage:
      LogLine("Error: " + std::string(kNoDestinationPageText));
      break;
    case RunEnd::kFailed: break;
  }
  return kFailed;
}

int RunTheSetup(const SetupSwitches& switches, const std::string& startFolder) {
  try {
    StartRun(!switches.silent);
    TakeSwitches(switches, startFolder);
    const RunEnd end = SetupState.silent ? RunSilently() : RunPagesInOrder();
    EndRun();
    const int exitCode = ExitCodeOf(end);
    LogLine("Exit code " + std::to_string(exitCode));
    return exitCode;
  } catch (const SetupError& error) {
    LogLine("Error: " + ErrorReportText(error));
    LogLine("Exit code " + std::to_string(kFailed));
    EndRun();
    if (!SetupState.silent) throw;
    return kFailed;
  }
}

}  // namespace

int RunWithSwitches() {
  const LogClosedAtEnd closeLog;
  const SetupSwitches switches = ReadSetupSwitches(GetCommandLineA());
  const std::string startFolder = CurrentFolder();
  if (!OpenLog(switches, startFolder)) {
    return RefuseLine(switches, kLogUnwritableIntro + switches.logFile + " (Windows error " +
                                    std::to_string(GetLastError()) + ").");
  }
  LogLine("Setup of " + InstallProfile.ProductName + ": " +
          ArgumentsAfterProgram(GetCommandLineA()));
  if (!switches.problem.empty()) return RefuseLine(switches, kUnusableLineIntro + switches.problem);
  if (switches.help) {
    ShowSwitchesBox(kSwitchList, MB_ICONINFORMATION);
    return kInstalled;
  }
  return RunTheSetup(switches, startFolder);
}

ShowReport ProfileErrorReport() {
  const SetupSwitches switches = ReadSetupSwitches(GetCommandLineA());
  if (!switches.silent) return ShowProfileError;
  return [switches](const std::string& text) {
    const LogClosedAtEnd closeLog;
    if (OpenLog(switches, CurrentFolder())) LogLine("Error: " + text);
  };
}
