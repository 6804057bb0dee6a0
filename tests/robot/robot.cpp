// The robot: plays a scenario against a Windows program by finding its windows and acting on
// them, the way a user would, for the end-to-end tests under Wine.
//
//   robot [--timeout SECONDS] [--snapshot-dir DIR] [--wait-for-started] SCENARIO PROGRAM
//         [ARGUMENTS...]
//
// It starts PROGRAM, then for each step polls the program's visible top-level windows
// (EnumWindows) until the step can be done, at most SECONDS (20) per step, not counting the
// time while a working page of the setup program is at work (it takes as long as this machine
// needs). Each working page is held at the start of its work until the robot has looked at it
// (work_hold.h), so that the robot sees it however short its work; the robot lets the program
// go on as soon as a step is not met by what is held, or has acted on it.
//   on "CAPTION"       a visible, enabled window with this caption; later steps act on it
//   set ID "TEXT"      WM_SETTEXT of the UTF-16 text to its control ID
//   click ID           a posted WM_COMMAND (ID, BN_CLICKED): a sent BM_CLICK would block
//                      while the program's handler runs a message box of its own
//   close              a posted WM_SYSCOMMAND SC_CLOSE
//   box "TEXT" ANSWER  a dialog whose static text (id 0xFFFF) begins with TEXT and that has
//                      the answer's button (yes 6, no 7, ok 1, cancel 2): a posted
//                      WM_COMMAND of that button, then wait until the box is gone
//   at percent N       the meter paints into the page and leaves nothing the robot can read,
//                      so the step counts as met as soon as the window of the last `on` step
//                      is on the screen and enabled
//   snapshot "NAME"    with --snapshot-dir: waits until the program has taken a message sent
//                      to each of its windows (it has done what the last answer asked and
//                      waits for the user), then writes DIR\NAME.request and waits until the
//                      test has photographed the screen (or done what NAME asks for) and
//                      removed that file; without it, skipped
// Texts are UTF-8 in the scenario and on standard output, whatever the system's code page.
// Each answered box's whole text goes to standard output on one line, its line breaks as \r and
// \n ("robot: answered the box "..."), and
// so does each page that an `on` step finds, when first found, as setup-sim's transcript
// writes it: its caption and the texts of its edit fields and static texts, by their IDs
// ("robot: page "Program Group" 102="Tools" 101="Please enter..."").
// When every step is done it waits for the program to end and exits with its exit code; with
// --wait-for-started it waits, before that, for every program that the program started (and
// those that they started) to end too. Programs started by the program that still run then are
// counted on standard output ("robot: the program left N started programs running").
// An unmet step, or a program that ends early or does not end, stops the program and exits
// with 99 after a message that names the step and the windows that were on the screen
// instead. Usage errors and unusable scenarios exit with 2.
//
// A test tool, not logic of the setup program: it uses the Windows API directly.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/robot/work_hold.h"
#include "tools/cli/command_line.h"
#include "tools/sim/scenario.h"

namespace {

constexpr int kUnmetStep = 99;
constexpr int kUsageError = 2;
constexpr DWORD kPollMs = 50;
constexpr DWORD kControlTextMs = 5000;  // a control that takes longer to answer is hung

struct Options {
  DWORD timeoutMs = 20000;
  bool waitForStarted = false;
  std::string snapshotDir;
  std::string scenarioPath;
  std::string commandLine;
};

// What the robot sees of one top-level window of the program.
struct WindowView {
  HWND window = nullptr;
  std::string caption;
  std::string className;
  std::string staticText;  // text of the control 0xFFFF: a message box's message
  bool enabled = false;
};

// Raised when the scenario cannot go on; the message says why.
struct Unmet {
  std::string message;
};

// The scenario's texts are UTF-8. The robot reads and sets window texts as UTF-16, which
// Windows converts to and from the code page of an ANSI window (with "?" for what it lacks),
// so that a scenario reads the same on a Windows of any code page.
std::wstring Utf16Of(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
  }
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], length,
                        nullptr, nullptr);
  }
  return utf8;
}

std::string WindowText(HWND window) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(window, buffer, sizeof buffer / sizeof buffer[0]);
  return Utf8Of(buffer);
}

std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return "\"" + argument + "\"";
}

// The program's process: started suspended at construction, to run from Resume on, in a job
// of its own that holds every program it starts too; stopped at destruction when still
// running.
class Program {
 public:
  explicit Program(std::string commandLine) : job_(CreateJobObjectA(nullptr, nullptr)) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!job_ || !CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE,
                                 CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_)) {
      throw Unmet{"cannot start " + commandLine + " (error " + std::to_string(GetLastError()) +
                  ")"};
    }
    if (!AssignProcessToJobObject(job_, process_.hProcess)) {
      TerminateProcess(process_.hProcess, kUnmetStep);  // never run: no destructor for it
      throw Unmet{"cannot put " + commandLine + " into a job (error " +
                  std::to_string(GetLastError()) + ")"};
    }
  }
  ~Program() {
    if (Running()) TerminateProcess(process_.hProcess, kUnmetStep);
    if (process_.hThread) CloseHandle(process_.hThread);
    if (process_.hProcess) CloseHandle(process_.hProcess);
    if (job_) CloseHandle(job_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Resume() const { ResumeThread(process_.hThread); }
  DWORD Id() const { return process_.dwProcessId; }
  DWORD ThreadId() const { return process_.dwThreadId; }
  bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  bool WaitForEnd(DWORD ms) const { return WaitForSingleObject(process_.hProcess, ms) == 0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  // The processes of the job that still run: once the program has ended, those it started.
  DWORD RunningInJob() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION job = {};
    QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &job, sizeof job, nullptr);
    return job.ActiveProcesses;
  }
  // Waits until every program that the ended program started has ended too.
  bool WaitForStarted(DWORD ms) const {
    const DWORD start = GetTickCount();
    while (RunningInJob() != 0) {
      if (GetTickCount() - start > ms) return false;
      Sleep(kPollMs);
    }
    return true;
  }

 private:
  HANDLE job_;
  PROCESS_INFORMATION process_ = {};
};

struct EnumContext {
  DWORD processId;
  std::vector<WindowView>* views;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto* c = reinterpret_cast<EnumContext*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != c->processId || !IsWindowVisible(window)) return TRUE;
  WindowView view;
  view.window = window;
  view.caption = WindowText(window);
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  view.className = className;
  if (HWND text = GetDlgItem(window, 0xFFFF)) view.staticText = WindowText(text);
  view.enabled = IsWindowEnabled(window) != FALSE;
  c->views->push_back(view);
  return TRUE;
}

// The program's visible top-level windows, topmost first.
std::vector<WindowView> ProgramWindows(const Program& program) {
  std::vector<WindowView> views;
  EnumContext context{program.Id(), &views};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&context));
  return views;
}

// The folder of the robot's own file, with its last backslash.
std::string OwnFolder() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string own(path, length <= MAX_PATH ? length : 0);
  return own.substr(0, own.find_last_of('\\') + 1);
}

// The hold on the program's working pages (work_hold.h): the events made, and the hook of
// robot_hold.dll set on the program's thread, before the program runs. At destruction the hook
// is taken off and a held program let go for good.
class WorkHold {
 public:
  explicit WorkHold(const Program& program)
      : held_(work_hold::Event::Make(work_hold::kHeld, program.Id())),
        release_(work_hold::Event::Make(work_hold::kRelease, program.Id())),
        dll_(LoadLibraryA((OwnFolder() + work_hold::kDllName).c_str())) {
    const auto setHook =
        dll_ ? reinterpret_cast<work_hold::SetHookFunction>(
                   reinterpret_cast<void*>(GetProcAddress(dll_, work_hold::kSetHookName)))
             : nullptr;
    if (setHook) hook_ = setHook(program.ThreadId());
    if (!held_ || !release_ || !hook_) {
      throw Unmet{std::string("cannot hold the program's working pages with ") +
                  work_hold::kDllName + " (error " + std::to_string(GetLastError()) + ")"};
    }
  }
  ~WorkHold() {
    if (hook_) UnhookWindowsHookEx(hook_);
    // A hook call already under way finds the release waiting; none follows.
    if (release_) SetEvent(release_.Get());
    if (dll_) FreeLibrary(dll_);
  }
  WorkHold(const WorkHold&) = delete;
  WorkHold& operator=(const WorkHold&) = delete;

  // Whether the program is held now: it has signalled since the last release. The page held
  // is the program's topmost window, enabled and about to begin its work.
  bool Catch(const std::vector<WindowView>& windows) {
    if (holding_ || WaitForSingleObject(held_.Get(), 0) != WAIT_OBJECT_0) return holding_;
    holding_ = true;
    for (const WindowView& v : windows) {
      if (v.enabled) {
        workingPage_ = v.window;
        break;
      }
    }
    return holding_;
  }

  // Whether the last page held is still on the screen and asks nothing (a box that it shows
  // disables it): it is at work until its work is done.
  bool PageAtWork() const {
    return workingPage_ && IsWindow(workingPage_) && IsWindowEnabled(workingPage_);
  }

  // Lets a held program go on; nothing when it is not held.
  void Release() {
    if (!holding_) return;
    SetEvent(release_.Get());
    holding_ = false;
  }

 private:
  work_hold::Event held_;
  work_hold::Event release_;
  HMODULE dll_;
  HHOOK hook_ = nullptr;
  bool holding_ = false;
  HWND workingPage_ = nullptr;
};

std::string DescribeScreen(const std::vector<WindowView>& views) {
  if (views.empty()) return "no window of the program";
  std::string out;
  for (const WindowView& v : views) {
    out += "\n  \"" + scenario::OneLine(v.caption) + "\" (" + v.className +
           (v.enabled ? "" : ", disabled") + ")";
    if (!v.staticText.empty()) out += " text \"" + scenario::OneLine(v.staticText) + "\"";
  }
  return out;
}

struct ChildTexts {
  std::string line;
};

// A control's text as the control itself gives it: GetWindowText of another process's window
// gives the text it was made with, and an edit field keeps what it was sent since apart.
std::string ControlText(HWND control) {
  wchar_t buffer[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, kControlTextMs,
                           &copied)) {
    return WindowText(control);
  }
  return Utf8Of(buffer);
}

// Adds " ID="TEXT"" for an edit field or a static text that is no frame.
BOOL CALLBACK AddChildText(HWND child, LPARAM context) {
  wchar_t className[64] = {};
  GetClassNameW(child, className, sizeof className / sizeof className[0]);
  const bool frame = (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BLACKFRAME;
  if (lstrcmpiW(className, L"Edit") == 0 || (lstrcmpiW(className, L"Static") == 0 && !frame)) {
    reinterpret_cast<ChildTexts*>(context)->line += " " + std::to_string(GetDlgCtrlID(child)) +
                                                    "=\"" + scenario::OneLine(ControlText(child)) +
                                                    "\"";
  }
  return TRUE;
}

// "page "CAPTION" ID="TEXT"...", the controls in the order of the dialog's template.
std::string DescribePage(HWND page) {
  ChildTexts texts{"page \"" + scenario::OneLine(WindowText(page)) + "\""};
  EnumChildWindows(page, AddChildText, reinterpret_cast<LPARAM>(&texts));
  return texts.line;
}

// Plays the steps one after another against the running program.
class Robot {
 public:
  Robot(const Options& options, const Program& program, WorkHold& hold)
      : options_(options), program_(program), hold_(hold) {}

  void Play(const scenario::Scenario& script) {
    for (const scenario::Step& step : script.steps) {
      // A text sent, or a picture taken, needs the program at work.
      if (step.kind == scenario::StepKind::kSet || step.kind == scenario::StepKind::kSnapshot) {
        hold_.Release();
      }
      DWORD start = GetTickCount();
      while (!Attempt(step)) {
        if (!program_.Running()) {
          Fail(step, "the program ended with exit code " + std::to_string(program_.ExitCode()));
        }
        // The step's time runs while the program waits: a working page takes as long as its
        // work on this machine.
        if (hold_.PageAtWork()) start = GetTickCount();
        if (GetTickCount() - start > options_.timeoutMs) Fail(step, "not met in time");
        Sleep(kPollMs);
      }
    }
    hold_.Release();
  }

  [[noreturn]] void Fail(const scenario::Step& step, const std::string& why) const {
    throw Unmet{scenario::DescribeStep(step) + ": " + why + " (" +
                std::to_string(options_.timeoutMs / 1000) +
                " s per step); on the screen: " + DescribeScreen(ProgramWindows(program_))};
  }

 private:
  // One try at the step. A held page stays held only once the robot has found it (on) or
  // waits on it (at percent): every other step, and one that is not met, lets the program go
  // on, so that a click reaches the page while it works.
  bool Attempt(const scenario::Step& step) {
    hold_.Catch(ProgramWindows(program_));
    const bool met = TryStep(step);
    const bool looksOnly =
        step.kind == scenario::StepKind::kOn || step.kind == scenario::StepKind::kAtPercent;
    if (!met || !looksOnly) hold_.Release();
    return met;
  }

  bool TryStep(const scenario::Step& step) {
    switch (step.kind) {
      case scenario::StepKind::kOn: return FindCurrent(step.text);
      case scenario::StepKind::kSet: return SetText(step.id, step.text);
      case scenario::StepKind::kClick: return Click(step.id);
      case scenario::StepKind::kClose:
        return CurrentIsReady() && PostMessageA(current_, WM_SYSCOMMAND, SC_CLOSE, 0);
      case scenario::StepKind::kBox: return AnswerBox(step);
      case scenario::StepKind::kAtPercent: return CurrentIsReady();
      case scenario::StepKind::kSnapshot: return HoldForSnapshot(step);
    }
    return false;
  }

  bool FindCurrent(const std::string& caption) {
    for (const WindowView& v : ProgramWindows(program_)) {
      if (v.enabled && v.caption == caption) {
        if (v.window != current_) {
          std::printf("robot: %s\n", DescribePage(v.window).c_str());
          std::fflush(stdout);
        }
        current_ = v.window;
        return true;
      }
    }
    return false;
  }

  bool CurrentIsReady() const {
    return current_ && IsWindow(current_) && IsWindowVisible(current_) && IsWindowEnabled(current_);
  }

  HWND ReadyControl(int id) const {
    if (!CurrentIsReady()) return nullptr;
    HWND control = GetDlgItem(current_, id);
    return control && IsWindowEnabled(control) ? control : nullptr;
  }

  bool SetText(int id, const std::string& text) {
    HWND control = ReadyControl(id);
    const std::wstring wide = Utf16Of(text);
    DWORD_PTR result = 0;
    return control &&
           SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                               SMTO_ABORTIFHUNG, options_.timeoutMs, &result);
  }

  bool Click(int id) {
    HWND control = ReadyControl(id);
    return control && PressButton(current_, id, control);
  }

  static bool PressButton(HWND dialog, int id, HWND button) {
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != FALSE;
  }

  bool AnswerBox(const scenario::Step& step) {
    const int id = scenario::AnswerButton(step.answer);
    for (const WindowView& v : ProgramWindows(program_)) {
      HWND button = GetDlgItem(v.window, id);
      if (!v.enabled || !button || !scenario::StartsWith(v.staticText, step.text)) continue;
      if (!PressButton(v.window, id, button)) return false;
      WaitUntilGone(step, v.window);
      // The whole text on one line, for the tests to read what the program said.
      std::printf("robot: answered the box \"%s\"\n", scenario::OneLine(v.staticText).c_str());
      std::fflush(stdout);
      return true;
    }
    return false;
  }

  // A box that has been answered must go away before the next step looks at the screen.
  void WaitUntilGone(const scenario::Step& step, HWND window) const {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
      if (GetTickCount() - start > options_.timeoutMs)
        Fail(step, "the box stayed after the answer");
      Sleep(kPollMs);
    }
  }

  // A message sent to a window is taken only when its thread looks at its queue again: once
  // every window has taken one, the program has done what the last answer asked of it and
  // waits for the user.
  void WaitUntilWaitingForUser(const scenario::Step& step) const {
    for (const WindowView& v : ProgramWindows(program_)) {
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutA(v.window, WM_NULL, 0, 0, SMTO_NORMAL, options_.timeoutMs, &result) &&
          IsWindow(v.window)) {
        Fail(step, "the program took no message");
      }
    }
  }

  bool HoldForSnapshot(const scenario::Step& step) const {
    if (options_.snapshotDir.empty()) return true;
    WaitUntilWaitingForUser(step);
    const std::string request = options_.snapshotDir + "\\" + step.text + ".request";
    FILE* file = std::fopen(request.c_str(), "w");
    if (!file) Fail(step, "cannot write " + request);
    std::fprintf(file, "%s\n", scenario::DescribeStep(step).c_str());
    std::fclose(file);
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(request.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount() - start > options_.timeoutMs) Fail(step, "nobody took the snapshot");
      Sleep(kPollMs);
    }
    return true;
  }

  const Options& options_;
  const Program& program_;
  WorkHold& hold_;
  HWND current_ = nullptr;
};

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "usage: robot [--timeout SECONDS] [--snapshot-dir DIR] [--wait-for-started] "
               "SCENARIO PROGRAM [ARGUMENTS...]\n"
               "Plays SCENARIO against PROGRAM's windows and exits with PROGRAM's exit code;\n"
               "99 when a step is not met, 2 for a wrong call or an unusable scenario.\n");
}

// Options stand before SCENARIO; every word from SCENARIO on is the scenario and the command.
bool ParseOptions(int argc, char** argv, Options& options) {
  const cli::Reading reading =
      cli::Read(argc - 1, argv + 1, {{"--wait-for-started"}, {"--timeout", "--snapshot-dir"}},
                cli::OptionPlace::kBeforeOperands);
  const std::vector<std::string>& rest = reading.Rest();
  // An unknown option is the first word of the rest.
  if (!reading.LacksValue().empty() || rest.size() < 2 || rest.front().rfind("--", 0) == 0) {
    return false;
  }
  const std::vector<std::string>& timeouts = reading.Values("--timeout");
  for (const std::string& timeout : timeouts) {
    if (std::atoi(timeout.c_str()) <= 0) return false;
  }
  if (!timeouts.empty()) {
    options.timeoutMs = static_cast<DWORD>(std::atoi(timeouts.back().c_str())) * 1000;
  }
  const std::vector<std::string>& snapshotDirs = reading.Values("--snapshot-dir");
  if (!snapshotDirs.empty()) options.snapshotDir = snapshotDirs.back();
  options.waitForStarted = reading.Count("--wait-for-started") > 0;
  options.scenarioPath = rest.front();
  for (auto word = rest.begin() + 1; word != rest.end(); ++word) {
    if (!options.commandLine.empty()) options.commandLine += ' ';
    options.commandLine += Quoted(*word);
  }
  return true;
}

int Run(const Options& options) {
  const scenario::Scenario script = scenario::LoadScenario(options.scenarioPath);
  Program program(options.commandLine);
  {
    WorkHold hold(program);
    program.Resume();
    Robot robot(options, program, hold);
    robot.Play(script);
  }
  if (!program.WaitForEnd(options.timeoutMs)) {
    throw Unmet{"the scenario is done but the program is still running; on the screen: " +
                DescribeScreen(ProgramWindows(program))};
  }
  if (options.waitForStarted && !program.WaitForStarted(options.timeoutMs)) {
    throw Unmet{"the program has ended but what it started is still running"};
  }
  if (const DWORD left = program.RunningInJob()) {
    std::printf("robot: the program left %lu started programs running\n",
                static_cast<unsigned long>(left));
  }
  return static_cast<int>(program.ExitCode());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && std::string(argv[1]) == "--help") {
    PrintUsage(stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, options)) {
    PrintUsage(stderr);
    return kUsageError;
  }
  try {
    return Run(options);
  } catch (const scenario::ScenarioError& e) {
    std::fprintf(stderr, "robot: %s\n", e.what());
    return kUsageError;
  } catch (const Unmet& e) {
    std::fprintf(stderr, "robot: %s: %s\n", options.scenarioPath.c_str(), e.message.c_str());
    return kUnmetStep;
  }
}
