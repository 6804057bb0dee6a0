/*
 * Builds a simulated computer for each test, runs the setup program on it and gives tests the
 * means to check the outcome. The constructor lays out host folders, maps them as C: and D:, fills
 * in registry values and puts the sample product on the medium. Both run methods meet in
 * PlayScenario, which replaces exitCode, transcript and errors with the results of that run. The
 * checks take Windows paths and resolve them through the machine's drive map to files on the host.
 */
#include "tests/driver/setup_run_fixture.h"

#include <sstream>

#include "base/text_conversion.h"
#include "tests/support/damaged_volumes.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"

namespace fs = std::filesystem;

namespace setup_run {

fs::path SamplePackedDir() { return SETUP_SAMPLE_PACKED_DIR; }
fs::path ThreeVolumesPackedDir() { return SETUP_THREE_VOLUMES_PACKED_DIR; }
fs::path SampleProductDir() { return SETUP_SAMPLE_PRODUCT_DIR; }
fs::path ScenarioDir() { return SETUP_SCENARIO_DIR; }
fs::path ProfileDir() { return SETUP_PROFILE_DIR; }

namespace {

// The folder d has to exist even while empty, because PutOnMedium lists it and listing a missing
// folder throws.
void MakeDrives(const fs::path& root) {
  fs::create_directories(root / "c" / "WINDOWS" / "HELP");
  fs::create_directories(root / "c" / "WINDOWS" / "Start Menu" / "Programs");
  fs::create_directories(root / "c" / "Program Files");
  fs::create_directories(root / "d");
}

scenario::Scenario ScenarioOf(const std::string& text) {
  // Text with a line break is taken as the scenario itself. A single line such as "typical.scn" is
  // loaded as a file if one exists; a misspelt name therefore goes to the parser as scenario text.
  if (text.find('\n') == std::string::npos && fs::exists(ScenarioDir() / text))
    return scenario::LoadScenario((ScenarioDir() / text).string());
  return scenario::ParseScenario(text, "scenario");
}

}  // namespace

SetupRunTest::SetupRunTest() {
  MakeDrives(hostRoot);
  machine.files.MapDrive('C', hostRoot / "c");
  machine.files.MapDrive('D', hostRoot / "d");
  machine.settings.moduleFileName = "D:\\SETUP.EXE";
  machine.settings.windowsDirectory = "C:\\WINDOWS";
  machine.registry.SetString("HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\CurrentVersion",
                             "ProgramFilesDir", "C:\\Program Files");
  machine.registry.SetString(
      "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders",
      "programs", kProgramsFolder);
  PutOnMedium(SamplePackedDir());
}

void SetupRunTest::PutOnMedium(const fs::path& packedDir) {
  // The old medium is cleared first: copy_file fails on a name that already exists, and leftover
  // volumes of a larger product would stay beside the new ones.
  for (const fs::directory_entry& entry : fs::directory_iterator(hostRoot / "d"))
    fs::remove_all(entry.path());
  for (const fs::directory_entry& entry : fs::directory_iterator(packedDir))
    fs::copy_file(entry.path(), hostRoot / "d" / entry.path().filename());
  // A test that replaces the PROFILE resource does so after this call, since the machine takes the
  // new program's resources here.
  simrun::UseProgramResources("D:\\SETUP.EXE", machine);
}

// Changes only the copy on the simulated medium, so a later PutOnMedium brings the block back.
void SetupRunTest::RemoveIntegrityBlock() {
  const fs::path setup = Host("D:\\SETUP.EXE");
  const test_support::Bytes packed = test_support::ReadHostBytes(setup);
  test_support::WriteHostFile(setup, test_support::WithoutIntegrityBlock(packed));
}

void SetupRunTest::Run(const std::string& scenario) { PlayScenario(scenario, std::nullopt); }

void SetupRunTest::RunWithProfile(const std::string& scenario,
                                  const InstallProfileRecord& profile) {
  PlayScenario(scenario, profile);
}

void SetupRunTest::PlayScenario(const std::string& scenario,
                                const std::optional<InstallProfileRecord>& profile) {
  std::ostringstream lines;
  std::ostringstream reports;
  simrun::SetupRun run;
  run.user = ScenarioOf(scenario);
  run.profile = profile;
  run.transcript = &lines;
  run.errors = &reports;
  // The watcher is copied, so it stays set for a further run in the same test.
  run.watcher = watcher;
  exitCode = simrun::RunSetupProgram(machine, std::move(run));
  transcript = lines.str();
  errors = reports.str();
}

int SetupRunTest::UnpackingPercent(const sim::Screen& screen) {
  const sim::WindowView* top = screen.Top();
  if (!top || top->caption != "Please Stand By...") return -1;
  const sim::ControlView* text = top->Control(0xFFFF);
  if (!text || text->text != "Uncompressing the Morvelane files:") return -1;
  // stoi stops at the percent sign, so "40%" gives 40. Before the meter has painted any text the
  // page counts as 0, not -1.
  return top->lastText.size() >= 2 ? std::stoi(top->lastText) : 0;
}

fs::path SetupRunTest::Host(const std::string& windowsPath) const {
  return machine.files.HostPath(windowsPath);
}

std::string SetupRunTest::Typed(const std::string& text) const {
  return CodePageToUtf8(text, machine.settings.ansiCodePage);
}

bool SetupRunTest::Exists(const std::string& windowsPath) const {
  try {
    return fs::exists(Host(windowsPath));
  } catch (const std::invalid_argument&) {  // a directory on the way is missing
    return false;
  }
}

std::string SetupRunTest::Contents(const std::string& windowsPath) const {
  return ReadHostFile(Host(windowsPath));
}

::testing::AssertionResult SetupRunTest::HoldsProductFile(const std::string& windowsPath,
                                                          const std::string& name) const {
  if (!Exists(windowsPath)) return ::testing::AssertionFailure() << windowsPath << " is missing";
  const std::string expected = ReadHostFile(SampleProductDir() / name);
  const std::string actual = Contents(windowsPath);
  if (actual == expected) return ::testing::AssertionSuccess();
  // The two sizes can be equal here, when only the content differs.
  return ::testing::AssertionFailure()
         << windowsPath << " holds " << actual.size() << " bytes that differ from " << name << " ("
         << expected.size() << " bytes)";
}

void SetupRunTest::ExpectProductInstalled(const std::string& dir) const {
  EXPECT_TRUE(HoldsProductFile(dir + "\\Morvelane.Exe", "Morvelane.Exe"));
  EXPECT_TRUE(HoldsProductFile(dir + "\\Uninstal.exe", "Uninstal.exe"));
  EXPECT_TRUE(HoldsProductFile(dir + "\\MORVLIB1.DLL", "MORVLIB1.DLL"));
  EXPECT_TRUE(HoldsProductFile("C:\\WINDOWS\\HELP\\MORVELANE.HLP", "MORVELANE.HLP"));
  EXPECT_FALSE(Exists(dir + "\\Morvelane._QL"));
}

std::string SetupRunTest::RegistryString(const std::string& keyPath,
                                         const std::string& name) const {
  // The marker lets a test compare a missing value like any other string.
  return machine.registry.String(keyPath, name).value_or("<absent>");
}

bool SetupRunTest::TranscriptHas(const std::string& line) const {
  // The added line breaks make only whole lines match: "exit code 1" is not found in "exit code
  // 10".
  return ("\n" + transcript).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace setup_run
