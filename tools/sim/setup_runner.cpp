#include "tools/sim/setup_runner.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "base/profile_file.h"
#include "core/error_report.h"
#include "driver/profile_resource.h"
#include "driver/setup_driver.h"
#include "driver/unattended.h"
#include "pages/progress_meter.h"
#include "pe/image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "platform/resources.h"
#include "tools/sim/ansi_text.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_run.h"
#include "uninstaller/uninstaller.h"

namespace simrun {
namespace {

using scenario::OneLine;

// A text of the program's, in the machine's code page, as the transcript quotes it: in UTF-8,
// on one line.
std::string Quoted(const std::string& text, CodePage codePage) {
  return "\"" + OneLine(scenario::Utf8TextOf(text, codePage)) + "\"";
}

// Gives the word for a message box's button id, as the "answer" lines show it; an id outside these
// four becomes the plain word "button".
const char* AnswerOfButton(int id) {
  switch (id) {
    case winapi::IDOK: return "ok";
    case winapi::IDCANCEL: return "cancel";
    case winapi::IDYES: return "yes";
    case winapi::IDNO: return "no";
    default: return "button";
  }
}

// The user's input, passed on, with a transcript line for each action.
class RecordingInput final : public sim::Input {
 public:
  RecordingInput(sim::Input& input, const sim::Screen& screen, std::ostream& transcript,
                 CodePage codePage)
      : input_(input), screen_(screen), transcript_(transcript), codePage_(codePage) {}

  bool Type(winapi::HWND window, int id, const std::string& text) override {
    transcript_ << "set " << id << " " << Quoted(text, codePage_) << "\n";
    return input_.Type(window, id, text);
  }
  bool TypeUnicode(winapi::HWND window, int id, const std::string& text,
                   const std::u16string& typed) override {
    transcript_ << "set " << id << " " << Quoted(text, codePage_) << "\n";
    return input_.TypeUnicode(window, id, text, typed);
  }
  bool Click(winapi::HWND window, int id) override {
    if (IsMessageBox(window)) {
      transcript_ << "answer " << AnswerOfButton(id) << "\n";
    } else {
      transcript_ << "click " << id << "\n";
    }
    return input_.Click(window, id);
  }
  bool Close(winapi::HWND window) override {
    transcript_ << "close\n";
    return input_.Close(window);
  }
  bool Key(winapi::HWND window, winapi::WPARAM key) override {
    transcript_ << "key " << key << "\n";
    return input_.Key(window, key);
  }

 private:
  // Searches the screen that the operator was given for this turn; a window that is not on it
  // counts as a page.
  bool IsMessageBox(winapi::HWND window) const {
    for (const sim::WindowView& view : screen_.windows)
      if (view.window == window) return view.messageBox;
    return false;
  }

  sim::Input& input_;
  const sim::Screen& screen_;
  std::ostream& transcript_;
  CodePage codePage_;
};

std::string DescribeNewWindow(const sim::WindowView& view, CodePage codePage) {
  std::string line;
  if (view.messageBox) {
    line =
        "box " + Quoted(view.caption, codePage) + " " + Quoted(view.message, codePage) + " buttons";
    for (const sim::ControlView& control : view.controls)
      if (control.className == "BUTTON") line += " " + scenario::Utf8TextOf(control.text, codePage);
    return line;
  }
  line = "page " + Quoted(view.caption, codePage);
  for (const sim::ControlView& control : view.controls) {
    const bool frame = (control.style & winapi::SS_TYPEMASK) == winapi::SS_BLACKFRAME;
    if (control.className == "EDIT" || (control.className == "STATIC" && !frame))
      line += " " + std::to_string(control.id) + "=" + Quoted(control.text, codePage);
  }
  return line;
}

// Where the shell's records stood when a run began: only what the run added is written.
struct ShellMarks {
  std::size_t links = 0;
  std::size_t launches = 0;
};

void WriteShellRecords(const sim::Shell& shell, const ShellMarks& marks, CodePage codePage,
                       std::ostream& transcript) {
  for (std::size_t i = marks.links; i < shell.links.size(); ++i) {
    const sim::LinkRecord& link = shell.links[i];
    for (const std::string& savedTo : link.savedTo) {
      transcript << "shortcut " << Quoted(savedTo, codePage) << " target "
                 << Quoted(link.path, codePage) << " directory "
                 << Quoted(link.workingDirectory, codePage) << " show " << link.showCmd << "\n";
    }
  }
  for (std::size_t i = marks.launches; i < shell.executed.size(); ++i) {
    const sim::ShellExecuteCall& call = shell.executed[i];
    transcript << "launch " << Quoted(call.file, codePage) << " directory "
               << Quoted(call.directory, codePage) << " show " << call.showCmd << "\n";
  }
}

// The operator of a run: passes the screens on to the user, after the watcher, and writes the
// transcript lines of the windows it sees and the actions the user takes.
class TranscriptOperator final : public sim::Operator {
 public:
  TranscriptOperator(sim::Operator& user, std::ostream& transcript, const ScreenWatcher& watcher,
                     CodePage codePage)
      : user_(user), transcript_(transcript), watcher_(watcher), codePage_(codePage) {}

  bool Act(const sim::Screen& screen, sim::Input& input) override {
    NoteNewWindows(screen);
    if (watcher_) watcher_(screen);
    RecordingInput recording(input, screen, transcript_, codePage_);
    return user_.Act(screen, recording);
  }
  void Stuck(const sim::Screen& screen, const std::string& waiting) override {
    NoteNewWindows(screen);
    user_.Stuck(screen, waiting);
  }

 private:
  // One line for each modal window not seen before, bottom first.
  void NoteNewWindows(const sim::Screen& screen) {
    for (auto view = screen.windows.rbegin(); view != screen.windows.rend(); ++view) {
      if (view->modal && seen_.insert(view->window).second)
        transcript_ << DescribeNewWindow(*view, codePage_) << "\n";
    }
  }

  sim::Operator& user_;
  std::ostream& transcript_;
  const ScreenWatcher& watcher_;
  CodePage codePage_;
  std::set<winapi::HWND> seen_;
};

// The two records and the meter as a new process finds them, before it reads its profile.
void StartAsNewProcess() {
  InstallProfile = InstallProfileRecord{};
  SetupState = SetupStateRecord{};
  LastPercent() = 0;
}

// Takes the operator off the desktop however the run ends.
class OperatorInstalled {
 public:
  OperatorInstalled(sim::Machine& machine, sim::Operator& op) : machine_(machine) {
    // The desktop gets a bare pointer to the operator, so op must outlive this object; the
    // destructor clears the pointer even when a ScenarioFailure unwinds the run.
    machine_.desktop.SetOperator(&op);
  }
  OperatorInstalled(const OperatorInstalled&) = delete;
  OperatorInstalled& operator=(const OperatorInstalled&) = delete;
  ~OperatorInstalled() { machine_.desktop.SetOperator(nullptr); }

 private:
  sim::Machine& machine_;
};

// The user of a run: the caller's operator, or the player of the run's scenario.
class RunUser {
 public:
  explicit RunUser(ProgramRun& run) {
    if (sim::Operator** own = std::get_if<sim::Operator*>(&run.user)) {
      user_ = *own;
    } else {
      player_.emplace(std::move(std::get<scenario::Scenario>(run.user)), nullptr, run.turnBound);
      user_ = &*player_;
    }
  }
  sim::Operator& User() { return *user_; }
  // Throws scenario::ScenarioFailure for a scenario's step left when the program ended.
  void RequireFinished(int exitCode) const {
    if (player_) player_->RequireFinished(exitCode);
  }

 private:
  std::optional<scenario::ScenarioPlayer> player_;
  sim::Operator* user_ = nullptr;
};

// Runs a program in machine as a fresh process (the machine current, the run's user at the
// desktop) and writes the transcript's end: the shortcuts and launches of the run, the exit
// code.
using Program = std::function<int(const ShowReport& report)>;

int PlayInMachine(sim::Machine& machine, ProgramRun& run, const Program& program) {
  std::ostream nowhere(nullptr);
  std::ostream& transcript = run.transcript ? *run.transcript : nowhere;
  RunUser user(run);
  // The machine's code page is set before the run and stays throughout it.
  const CodePage codePage = machine.settings.ansiCodePage;
  TranscriptOperator transcribing(user.User(), transcript, run.watcher, codePage);
  const ShellMarks marks{machine.shell.links.size(), machine.shell.executed.size()};
  const ShowReport report = [&](const std::string& text) {
    if (run.errors) *run.errors << text << "\n";
    transcript << "error " << Quoted(text, codePage) << "\n";
  };
  int exitCode = 0;
  {
    const OperatorInstalled installed(machine, transcribing);
    const sim::MachineScope scope(machine);
    exitCode = program(report);
  }
  WriteShellRecords(machine.shell, marks, codePage, transcript);
  transcript << "exit code " << exitCode << "\n";
  user.RequireFinished(exitCode);
  return exitCode;
}

// A machine with the options' drives, screen, program path, resources and registry.
void PrepareMachine(const SetupRunOptions& options, sim::Machine& machine) {
  for (const DriveMapping& drive : options.drives)
    machine.files.MapDrive(drive.letter, drive.hostFolder);
  machine.desktop.SetScreenSize(options.screenWidth, options.screenHeight);
  machine.settings.moduleFileName =
      options.uninstallPath.empty() ? options.setupPath : options.uninstallPath;
  machine.processes.commandLine =
      CommandLineFor(machine.settings.moduleFileName, options.arguments);
  if (options.uninstallPath.empty()) UseProgramResources(options.setupPath, machine);
  if (!options.registryPath.empty() && std::filesystem::exists(options.registryPath))
    machine.registry.LoadFile(options.registryPath);
  ApplyFaults(options, machine);
}

int RunFromOptions(const SetupRunOptions& options, std::ostream& err) {
  scenario::Scenario script = scenario::LoadScenario(options.scenarioPath);
  // A profile of the command line takes the place of the resource's text, and one that cannot
  // be used is refused as the build refuses it.
  std::string profileText;
  if (!options.profilePath.empty()) {
    LoadProfile(options.profilePath);
    std::ifstream in(options.profilePath, std::ios::binary);
    profileText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ofstream file;
  if (!options.transcriptPath.empty()) {
    file.open(options.transcriptPath, std::ios::trunc);
    if (!file)
      throw scenario::ScenarioError(options.transcriptPath + ": cannot write the transcript");
  }
  sim::Machine machine;
  PrepareMachine(options, machine);
  if (!options.profilePath.empty())
    machine.resources.Put(kProfileResourceName, winapi::RT_RCDATA,
                          std::vector<unsigned char>(profileText.begin(), profileText.end()));
  const auto saveRegistry = [&] {
    if (!options.registryPath.empty()) machine.registry.SaveFile(options.registryPath);
  };
  ProgramRun run;
  run.user = std::move(script);
  if (file.is_open()) run.transcript = &file;
  run.errors = &err;
  run.turnBound = options.turnBound;
  try {
    const int exitCode =
        options.uninstallPath.empty()
            ? RunSetupProgram(machine, SetupRun{std::move(run), std::nullopt})
            : RunUninstallerProgram(machine, UninstallerRun{std::move(run), options.uninstallPath});
    saveRegistry();
    return exitCode;
  } catch (const scenario::ScenarioFailure&) {
    saveRegistry();  // what the run wrote so far, for the one who looks into the failure
    throw;
  }
}

}  // namespace

void UseProgramResources(const std::string& setupPath, sim::Machine& machine) {
  std::ifstream in(machine.files.HostPath(setupPath), std::ios::binary);
  const pe::Bytes image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A missing file reads as no bytes at all and ends here like a file that is no program image,
  // with the machine's resources unchanged.
  if (!pe::ImageEnd(image)) return;
  try {
    const pe::ResourceTree tree = pe::ReadResources(image);
    if (!tree.entries.empty()) machine.resources.UseImageResources(tree);
  } catch (const pe::PeError& e) {
    // PeError does not know which file was read, so it is thrown again with the path in front.
    throw std::runtime_error(setupPath + ": " + e.what());
  }
}

void ApplyFaults(const SetupRunOptions& options, sim::Machine& machine) {
  for (const sim::FailureRule& rule : options.failures) machine.failures.Inject(rule);
  // The limits are applied in the given order and a later one overwrites an earlier one. "1000"
  // and then "C=50" leaves C with 50 bytes and the other drives with 1000; the other way round, C
  // ends with 1000 too. Letter 0 stands for every mapped drive.
  for (const FreeSpaceLimit& limit : options.freeSpace) {
    if (limit.letter != 0) {
      machine.files.Drive(limit.letter).freeBytes = limit.bytes;
      continue;
    }
    for (const DriveMapping& drive : options.drives)
      machine.files.Drive(drive.letter).freeBytes = limit.bytes;
  }
  for (const std::string& key : options.deniedKeys)
    machine.registry.RestrictAccess(key, winapi::KEY_READ, true);
}

void PutProfileResource(sim::Machine& machine, const InstallProfileRecord& profile) {
  const std::string text = ProfileAsText(profile);
  machine.resources.Put(kProfileResourceName, winapi::RT_RCDATA,
                        std::vector<unsigned char>(text.begin(), text.end()));
}

std::string CommandLineFor(const std::string& programPath, const std::string& arguments) {
  return "\"" + programPath + "\"" + (arguments.empty() ? "" : " " + arguments);
}

int RunSetupProgram(sim::Machine& machine, SetupRun run) {
  return PlayInMachine(machine, run, [&](const ShowReport& report) {
    StartAsNewProcess();
    if (!run.profile) return StartSetup(report);
    InstallProfile = *run.profile;
    if (!LoadMessages(ProfileErrorReport())) return 1;
    return RunGuarded(RunSetup, report);
  });
}

int RunUninstallerProgram(sim::Machine& machine, UninstallerRun run) {
  return PlayInMachine(machine, run, [&](const ShowReport& report) {
    machine.settings.moduleFileName = run.path;
    // The uninstaller speaks the words of its own image's resources, when it has any.
    winapi::DWORD attributes = 0;
    if (machine.files.GetFileAttributes(run.path, &attributes) == 0)
      UseProgramResources(run.path, machine);
    return RunGuarded([&] { return RunUninstaller(run.path); }, report);
  });
}

// Turns exceptions into exit codes. ScenarioFailure is a std::runtime_error, so its handler must
// stand before the one for std::exception, or a failed scenario would end as kUsage. The usage
// text is added for UsageError alone, since it does not help with a file that cannot be used.
int SetupRunnerMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    const SetupRunOptions options = ParseSetupRunOptions(argc, argv);
    if (options.help) {
      out << SetupRunUsage();
      return 0;
    }
    return RunFromOptions(options, err);
  } catch (const UsageError& e) {
    err << "setup-sim: " << e.what() << "\n" << SetupRunUsage();
    return kUsage;
  } catch (const scenario::ScenarioFailure& e) {
    err << "setup-sim: " << e.what() << "\n";
    return kScenarioFailed;
  } catch (const std::exception& e) {  // scenario, profile, registry files and drives
    err << "setup-sim: " << e.what() << "\n";
    return kUsage;
  }
}

}  // namespace simrun
