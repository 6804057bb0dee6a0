// Fault sweeps through setup-sim's fault options: a clean run of the sample product counts
// the calls of each kind of operation, then each call in turn is made to fail (--fail
// KIND:N), the drives are made full at a range of sizes (--full-disk-after) and the keys the
// run writes are denied (--deny-key). Every such run must end as the program promises: exit 1
// with the error report, or the stopped run's clean-up and the aborted message, or a complete
// install whose files are whole. And always: no handle or key left open, nothing new outside
// the destination and the help folder, and every file that was there before still there and
// unchanged. (The program group's shortcut is the one file the run writes elsewhere.)
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/setup_runner.h"
#include "tools/sim/sim_options.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

// The sweep goes through every kind of --fail, each counted by its operation.
using simrun::kFaultKinds;

const std::string kDestination = "C:\\PROGRAM FILES\\MORVELANE";

// A user who takes whatever comes: accepts both pages (again when the page stays), answers OK where
// a box has it and No elsewhere (the final question), and notes each box's text.
class AnyEndingUser final : public sim::Operator {
 public:
  bool Act(const sim::Screen& screen, sim::Input& input) override {
    const sim::WindowView* top = screen.Top();
    if (top == nullptr) return false;
    if (top->messageBox) {
      if (!boxesSeen_.insert(top->window).second) return false;
      boxes.push_back(top->message);
      return input.Click(top->window, top->Control(winapi::IDOK) ? winapi::IDOK : winapi::IDNO);
    }
    // A page that stays without a word (a destination it cannot make) is accepted again,
    // as a user would try once more; the loop is idle again only when the page stayed.
    if (++pageClicks_[top->window] > 5) return false;
    return input.Click(top->window, winapi::IDOK);
  }
  [[noreturn]] void Stuck(const sim::Screen&, const std::string& waiting) override {
    throw std::runtime_error("the run waits for ever: " + waiting);
  }
  std::vector<std::string> boxes;

 private:
  std::set<winapi::HWND> boxesSeen_;
  std::map<winapi::HWND, int> pageClicks_;
};

// One fresh computer of the fixture, for one run.
class World : public SetupRunTest {
 public:
  void TestBody() override {}
  using SetupRunTest::Exists;
  using SetupRunTest::HoldsProductFile;
  using SetupRunTest::hostRoot;
  using SetupRunTest::machine;
};

// Every file below a folder with its contents, by its path relative to it.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = ReadHostFile(entry.path());
  return files;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

enum class Ending { kReport, kAborted, kCompleted };
const char* const kEndingNames[] = {"error report", "clean-up and aborted message", "completed"};

struct Sweep {
  std::map<Ending, int> endings;
  int runs = 0;
  std::map<std::string, int> calls;  // of the clean run, by operation
};

// Runs the sample product's install with the fault options and checks the ending; `calls`
// gets the calls of each kind.
Ending RunWithFaults(const std::vector<std::string>& faults,
                     std::map<std::string, int>* calls = nullptr) {
  World world;
  const fs::path c = world.hostRoot / "c";
  fs::create_directories(c / "Program Files" / "OTHER");
  std::ofstream(c / "Program Files" / "OTHER" / "KEEP.TXT") << "another product";
  std::ofstream(c / "WINDOWS" / "HELP" / "OTHER.HLP") << "another help file";
  std::ofstream(c / "AUTOEXEC.BAT") << "@ECHO OFF";
  const std::map<std::string, std::string> before = Files(c);

  std::vector<std::string> args = {"--setup",    "D:\\SETUP.EXE",
                                   "--drive",    "C=" + c.string(),
                                   "--drive",    "D=" + (world.hostRoot / "d").string(),
                                   "--scenario", "unused.scn"};
  args.insert(args.end(), faults.begin(), faults.end());
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const simrun::SetupRunOptions options =
      simrun::ParseSetupRunOptions(static_cast<int>(argv.size()), argv.data());
  simrun::ApplyFaults(options, world.machine);
  AnyEndingUser user;
  std::ostringstream reports;
  simrun::SetupRun run;
  run.user = &user;
  run.profile = ProfileStartValues();
  run.errors = &reports;
  const int exitCode = simrun::RunSetupProgram(world.machine, std::move(run));
  const std::string report = reports.str();

  const std::string what = ::testing::PrintToString(faults);
  EXPECT_EQ(world.machine.files.OpenHandleCount(), 0u) << what;
  EXPECT_EQ(world.machine.registry.OpenKeyCount(), 0u) << what;
  const std::map<std::string, std::string> after = Files(c);
  for (const auto& [path, contents] : before) {
    const auto found = after.find(path);
    EXPECT_TRUE(found != after.end() && found->second == contents) << what << ": " << path;
  }
  for (const auto& [path, contents] : after) {
    const std::string lower = Lower(path);
    // The destination, the help folder, and the program group's shortcut.
    const bool inside = lower.rfind("program files/morvelane/", 0) == 0 ||
                        lower.rfind("windows/help/", 0) == 0 ||
                        lower == "windows/start menu/programs/morvelane.lnk";
    EXPECT_TRUE(before.count(path) > 0 || inside) << what << ": " << path << " written";
  }
  if (calls != nullptr) {
    for (const auto& kind : kFaultKinds)
      (*calls)[kind.name] = world.machine.failures.Calls(kind.operation);
  }

  const auto boxed = [&](const std::string& text) {
    return std::any_of(user.boxes.begin(), user.boxes.end(),
                       [&](const std::string& box) { return box.find(text) != std::string::npos; });
  };
  if (exitCode == 1) {
    EXPECT_NE(report.find("Exception "), std::string::npos) << what << ": " << report;
    return Ending::kReport;
  }
  EXPECT_EQ(exitCode, 0) << what;
  EXPECT_TRUE(report.empty()) << what << ": " << report;
  if (boxed(InstallProfile.AbortedText)) {
    EXPECT_FALSE(world.Exists(kDestination + "\\Morvelane._QL")) << what << ": the archive stays";
    return Ending::kAborted;
  }
  EXPECT_TRUE(boxed("successfully installed")) << what << ": neither an error nor an ending";
  // A complete install: each file whole, the help file in the help folder or beside the
  // program (its fallback).
  for (const char* name : {"Morvelane.Exe", "Uninstal.exe", "MORVLIB1.DLL"})
    EXPECT_TRUE(world.HoldsProductFile(kDestination + "\\" + name, name)) << what;
  EXPECT_TRUE(world.HoldsProductFile("C:\\WINDOWS\\HELP\\MORVELANE.HLP", "MORVELANE.HLP") ||
              world.HoldsProductFile(kDestination + "\\MORVELANE.HLP", "MORVELANE.HLP"))
      << what;
  return Ending::kCompleted;
}

void Print(const std::string& title, const Sweep& sweep) {
  std::cout << title << ": " << sweep.runs << " runs";
  for (const auto& [ending, count] : sweep.endings)
    std::cout << ", " << count << " " << kEndingNames[static_cast<int>(ending)];
  std::cout << "\n";
}

// One sweep per kind of call, so that the kinds run side by side (the reads and writes
// alone are 1,500 runs).
class FailedCallSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(FailedCallSweep, EveryFailedCallOfACleanRunEndsAsPromised) {
  const char* kind = kFaultKinds[GetParam()].name;
  std::map<std::string, int> calls;
  ASSERT_EQ(RunWithFaults({}, &calls), Ending::kCompleted);
  Sweep sweep;
  for (int n = 1; n <= calls[kind]; ++n) {
    ++sweep.endings[RunWithFaults({"--fail", std::string(kind) + ":" + std::to_string(n)})];
    ++sweep.runs;
    if (HasFailure()) return;  // the first fault found is enough to look into
  }
  Print(std::string("--fail ") + kind + ":1.." + std::to_string(calls[kind]), sweep);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FailedCallSweep,
                         testing::Range<std::size_t>(0, std::size(kFaultKinds)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return std::string(kFaultKinds[info.param].name);
                         });

// The sweep reaches the error report: the failures are injected where the program looks.
TEST(FaultSweep, AFailedReadEndsInTheErrorReport) {
  EXPECT_EQ(RunWithFaults({"--fail", "read:1"}), Ending::kReport);
}

TEST(FaultSweep, AFullDiskAtAnySizeEndsAsPromised) {
  Sweep sweep;
  for (const char* bytes : {"0", "1", "4096", "100000", "354409", "354410", "400000", "700000",
                            "900000", "1200000", "1500000", "99999999"}) {
    ++sweep.endings[RunWithFaults({"--full-disk-after", std::string("C=") + bytes})];
    ++sweep.runs;
  }
  Print("--full-disk-after", sweep);
  EXPECT_GT(sweep.endings[Ending::kReport], 0);
  EXPECT_GT(sweep.endings[Ending::kCompleted], 0);
}

TEST(FaultSweep, ADeniedKeyEndsAsPromised) {
  Sweep sweep;
  for (const char* key : {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\Software\\microsoft",
                          "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software"}) {
    ++sweep.endings[RunWithFaults({"--deny-key", key})];
    ++sweep.runs;
  }
  Print("--deny-key", sweep);
}

}  // namespace
}  // namespace setup_run
