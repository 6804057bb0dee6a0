// setup.exe started with switches, in the simulated Windows: a table of command lines with
// what each does to the machine, its exit code and its log, the failures among them; then the
// cases that need a machine of their own.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/profile_file.h"
#include "platform/resources.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/support/damaged_volumes.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

// Starts the setup program in a simulated Windows and compares what it leaves with what the
// command line asks for: exit code, files, registry, log and the transcript of windows. A table
// row is pure data; its preparation changes the machine, RunWith sets the command line and runs,
// and one shared body judges the result. The machine belongs to the fixture, so it must be changed
// before the run and read after it. The cases below the table cover runs that need another
// profile, a log elsewhere or closer checks than a row can express.
const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
// Log() reads this path and no other, so a row that expects log lines has to send its log here.
// The row with the relative name setup.log therefore passes only when that name resolves to the
// root of C:.
const std::string kLog = "C:\\setup.log";
// The parent of the product's entry. Denying access here makes the registration step fail, at a
// point where files have already been handled.
const std::string kUninstall =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall";

// What the run leaves: the product, nothing of it, or what an interactive run with the same
// failure leaves (its own tests say what).
enum class Outcome { kInstalled, kNothing, kAsInteractive };

// The preparations are functions and lambdas outside the class and reach only its public names, so
// Host and machine are made public again here. The helpers can stay protected, because the test
// bodies are classes derived from this one.
class UnattendedRunTest : public SetupRunTest {
 public:
  // For the table's preparations.
  using SetupRunTest::Host;
  using SetupRunTest::machine;

 protected:
  // The command line must be in the machine before Run starts the program. The scenario is passed
  // on as it is and may be the name of a script, such as typical.scn, or the script's own text.
  void RunWith(const std::string& arguments, const std::string& scenario = "") {
    machine.processes.commandLine = simrun::CommandLineFor("D:\\SETUP.EXE", arguments);
    Run(scenario);
  }
  // A run that wrote no log gives an empty text, so a search for a line fails as an ordinary
  // expectation and the remaining checks still run.
  std::string Log() const { return Exists(kLog) ? Contents(kLog) : ""; }
  // Checks the product's files by name, not the folder, so an empty folder is no failure here. The
  // help file goes to the Windows folder, whatever dir is.
  void ExpectNothingPlaced(const std::string& dir) const {
    EXPECT_FALSE(Exists(dir + "\\Morvelane.Exe"));
    EXPECT_FALSE(Exists(dir + "\\Morvelane._QL"));
    EXPECT_FALSE(Exists(dir + "\\MORVLIB1.DLL"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\HELP\\MORVELANE.HLP"));
    EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
  }
};

// Rows are filled by position, so the order of the fields is part of the table. The last two have
// defaults and can be omitted; a row with a preparation must still write the scenario before it,
// even when empty.
struct SwitchCase {
  const char* name;
  const char* arguments;
  int exitCode;
  Outcome outcome;
  // With kNothing this is the folder that must hold none of the product's files; with
  // kAsInteractive it is not read.
  const char* dir;                  // where the product is expected
  // An empty list leaves the log unchecked, as in the rows that get no log or write it to another
  // drive.
  std::vector<const char*> logHas;  // lines of the log (parts of them)
  const char* scenario = "";        // the user; none for a silent run
  // Changes the machine before the program starts; null keeps it as the fixture made it.
  std::function<void(UnattendedRunTest&)> prepare = nullptr;
};

void FillDriveAfterTheArchive(UnattendedRunTest& test) {
  // The free space is tied to the size of the volume: one of 1000000 bytes gives 1600000 free
  // bytes. The users of this function log to D:, since a log on C: would take from the same space.
  test.machine.files.Drive('C').freeBytes = fs::file_size(test.Host("D:\\Morvelane.001")) + 600000;
}

// The exit codes fall into four groups: 0 for success and for help, 1 for an installation that
// fails, 2 for a stop by the user, 3 for a command line that cannot be carried out. A folder name
// with a wildcard gives 1, not 3, because the switch itself was understood. The folder is spelled
// in capitals here and in mixed case in the silent log, which is the same folder, as Windows file
// names ignore case.
const SwitchCase kCases[] = {
    {"Silent",
     "/S /LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Step: destination", "Destination C:\\Program Files\\Morvelane",
      "Placed C:\\Program Files\\Morvelane\\MORVLIB1.DLL (",
      "Placed C:\\WINDOWS\\Help\\MORVELANE.HLP (",
      "Shortcut C:\\WINDOWS\\Start Menu\\Programs\\Morvelane.LNK",
      "Registry HKLM\\Software\\microsoft\\windows\\currentversion\\uninstall\\Morvelane: "
      "DisplayName = Morvelane",
      "UnInstallString = \"C:\\Program Files\\Morvelane\\UnInstal.Exe\"",
      "QuietUninstallString = \"C:\\Program Files\\Morvelane\\UnInstal.Exe\" /S",
      "Installed Morvelane", "Exit code 0"}},
    {"SilentLowerCaseDashes",
     "-s -log=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Exit code 0"}},
    {"DestinationWithBlanksLast",
     "/S /LOG=C:\\setup.log /D=C:\\Apps\\Morvelane Two",
     0,
     Outcome::kInstalled,
     "C:\\Apps\\Morvelane Two",
     {"Destination C:\\Apps\\Morvelane Two", "Exit code 0"},
     "",
     [](UnattendedRunTest& t) { fs::create_directories(t.Host("C:\\Apps")); }},
    {"DestinationInQuotes",
     "/D=\"C:\\Apps\\Two Words\" /S /LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\Apps\\Two Words",
     {"Exit code 0"},
     "",
     [](UnattendedRunTest& t) { fs::create_directories(t.Host("C:\\Apps")); }},
    {"Group",
     "/S /GROUP=Tools /LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Shortcut C:\\WINDOWS\\Start Menu\\Programs\\Tools.LNK"}},
    {"AllUsers",
     "/S /ALLUSERS /LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Shortcut C:\\All Users\\Programs\\Morvelane.LNK"},
     "",
     [](UnattendedRunTest& t) {
       // The folder and the registry value that names it are both set up, and the expected
       // shortcut lies there instead of in the Start Menu below C:\WINDOWS.
       fs::create_directories(t.Host("C:\\") / "All Users" / "Programs");
       t.machine.registry.SetString(
           "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\explorer\\Shell "
           "Folders",
           "Common Programs", "C:\\All Users\\Programs");
     }},
    {"RelativeLogAgainstTheStartFolder",
     "/S /LOG=setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Exit code 0"}},
    {"VolumesFromSource",
     "/S /SOURCE=C:\\disks /LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Exit code 0"},
     "",
     [](UnattendedRunTest& t) {
       fs::create_directories(t.Host("C:\\disks"));
       // The volume is moved, not copied: with nothing left on D:, the run can succeed only by
       // reading from the folder given with /SOURCE. The target folder has to exist before the
       // rename.
       fs::rename(t.Host("D:\\Morvelane.001"), t.Host("C:\\disks") / "Morvelane.001");
     }},
    {"InteractiveWithLog",
     "/LOG=C:\\setup.log",
     0,
     Outcome::kInstalled,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Step: page Main", "Destination C:\\PROGRAM FILES\\MORVELANE",
      "Placed C:\\PROGRAM FILES\\MORVELANE\\MORVLIB1.DLL (", "Step: page Group", "Exit code 0"},
     "typical.scn"},
    {"InteractiveProposesTheGivenDestination",
     "/LOG=C:\\setup.log /D=C:\\Given",
     0,
     Outcome::kInstalled,
     "C:\\Given",
     {"Exit code 0"},
     "on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 1\n"
     "box \"Morvelane has been successfully installed.\" no\n"},
    {"InteractiveStoppedByTheUser",
     "/LOG=C:\\setup.log",
     2,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Stopped: The Installation process has been terminated.", "Exit code 2"},
     "cancel-joining.scn"},
    {"UnknownSwitchSilent",
     "/S /X /LOG=C:\\setup.log",
     3,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Error: This command line cannot be used: The switch /X is not known."}},
    {"UnknownSwitchInABox",
     "/X",
     3,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {},
     "box \"This command line cannot be used: The switch /X is not known.\" ok\n"},
    {"MissingValue",
     "/S /LOG=C:\\setup.log /GROUP",
     3,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"The switch /GROUP needs a value"}},
    {"LogThatCannotBeWritten",
     "/LOG=Q:\\nowhere\\setup.log",
     3,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {},
     "box \"The log file cannot be written: Q:\\nowhere\\setup.log\" ok\n"},
    {"Help",
     "/?",
     0,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {},
     "box \"Switches\" ok\n"},
    {"WildcardDestination",
     "/S /LOG=C:\\setup.log /D=C:\\A*B",
     1,
     Outcome::kNothing,
     "C:\\A*B",
     {"Error: The folder name C:\\A*B holds the character *", "Exit code 1"}},
    {"DestinationWithoutDrive",
     "/S /LOG=C:\\setup.log /D=Programs\\Morvelane",
     1,
     Outcome::kNothing,
     "C:\\Programs\\Morvelane",
     {"Error: The folder Programs\\Morvelane is not a folder with a drive letter"}},
    {"DestinationTooLong",
     "/S /LOG=C:\\setup.log /D=C:\\"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     1,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"is too long", "Exit code 1"}},
    {"WildcardGroup",
     "/S /LOG=C:\\setup.log /GROUP=My*Tools",
     1,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Error: The program group name My*Tools holds the character *"}},
    {"MissingVolume",
     "/S /LOG=C:\\setup.log",
     1,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"The volume D:\\Morvelane.001 is missing", "Stopped: The Installation process",
      "Exit code 1"},
     "",
     [](UnattendedRunTest& t) { fs::remove(t.Host("D:\\Morvelane.001")); }},
    {"DamagedVolume",
     "/S /LOG=C:\\setup.log",
     1,
     Outcome::kNothing,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Error: Disk 1 is damaged or is not the right disk", "Stopped: The Installation process",
      "Exit code 1"},
     "",
     [](UnattendedRunTest& t) {
       const fs::path volume = t.Host("D:\\Morvelane.001");
       std::vector<std::uint8_t> bytes = test_support::ReadHostBytes(volume);
       // The index picks one entry of a shared list, so the expected message depends on the order
       // of that list. The volume keeps its name and is found, and the run must fail on its
       // content, unlike in the row with the missing volume.
       test_support::kVolumeDamages[2].apply(bytes);
       test_support::WriteHostFile(volume, bytes);
     }},
    {"FullDisk",
     "/S /LOG=D:\\setup.log",
     1,
     Outcome::kAsInteractive,
     "C:\\PROGRAM FILES\\MORVELANE",
     {},
     "",
     FillDriveAfterTheArchive},
    {"DestinationThatCannotBeMade",
     "/S /LOG=C:\\setup.log /D=C:\\Two\\Levels",
     1,
     Outcome::kNothing,
     "C:\\Two\\Levels",
     {"Error: The folder C:\\Two\\Levels cannot be created."}},
    {"DeniedRegistryKey",
     "/S /LOG=C:\\setup.log",
     1,
     Outcome::kAsInteractive,
     "C:\\PROGRAM FILES\\MORVELANE",
     {"Error: Exception ERegistryException in module SETUP.EXE",
      "Failed to create key Software\\microsoft\\windows\\currentversion\\uninstall",
      "Exit code 1"},
     "",
     [](UnattendedRunTest& t) { t.machine.registry.RestrictAccess(kUninstall); }},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one the fixture already has.
class UnattendedTable : public UnattendedRunTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(UnattendedTable, EndsAsTheSwitchesSay) {
  const SwitchCase& c = GetParam();
  // An empty std::function counts as false, so rows without a preparation go straight to the run.
  if (c.prepare) c.prepare(*this);
  RunWith(c.arguments, c.scenario);
  EXPECT_EQ(exitCode, c.exitCode) << transcript << errors;
  // A row with kAsInteractive takes neither branch: its files and registry are not judged here,
  // only its exit code, log and transcript.
  if (c.outcome == Outcome::kInstalled) {
    ExpectProductInstalled(c.dir);
  } else if (c.outcome == Outcome::kNothing) {
    ExpectNothingPlaced(c.dir);
  }
  const std::string log = Log();
  for (const char* line : c.logHas)
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // This is a plain text search, so /SOURCE matches as well; the row that uses it is also silent.
  // A silent run has nobody to answer, so the transcript may show no message box, no destination
  // page and no program started at the end.
  if (std::string(c.arguments).find("/S") != std::string::npos ||
      std::string(c.arguments).find("-s") != std::string::npos) {
    EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("\"Destination Directory\""), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("launch "), std::string::npos) << transcript;
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, UnattendedTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                           // The row's name ends the test's full name, as in
                           // Switches/UnattendedTable.EndsAsTheSwitchesSay/Silent. GoogleTest
                           // wants these names unique and made of letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(UnattendedRunTest, FullDiskUnderSilentIsLoggedWithoutABox) {
  FillDriveAfterTheArchive(*this);
  RunWith("/S /LOG=D:\\setup.log");
  EXPECT_EQ(exitCode, 1);
  // Log() looks on C:, so this log is read from D: directly. The table's row for the full disk
  // cannot check these lines for the same reason.
  const std::string log = Contents("D:\\setup.log");
  EXPECT_NE(log.find("Error: Exception EInOutError in module SETUP.EXE"), std::string::npos) << log;
  EXPECT_NE(log.find("Disk full."), std::string::npos) << log;
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  EXPECT_EQ(errors, "");  // no report for anyone to close
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
}

// The counterpart of the table's row with the denied key, without /S: the same exception must
// reach both the error report and the log. The script ends after the group page, because the
// success box never comes.
TEST_F(UnattendedRunTest, ErrorWithoutSilentIsLoggedAndReportedAsBefore) {
  machine.registry.RestrictAccess(kUninstall);
  RunWith("/LOG=C:\\setup.log",
          "on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 1\n");
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(errors.find("Exception ERegistryException"), std::string::npos) << errors;
  EXPECT_NE(Log().find("Error: Exception ERegistryException"), std::string::npos) << Log();
}

TEST_F(UnattendedRunTest, MissingLaterVolumeIsFoundBeforeAnythingIsMade) {
  PutOnMedium(ThreeVolumesPackedDir());
  // The medium has to be filled first, or the removed volume would be put back. The first volume
  // stays, so the run must look beyond it to notice the gap.
  fs::remove(Host("D:\\Morvelane.002"));
  // RunWith always uses the fixture's usual profile, so the command line is set by hand before the
  // run with the profile for three volumes.
  machine.processes.commandLine = simrun::CommandLineFor("D:\\SETUP.EXE", "/S /LOG=C:\\setup.log");
  RunWithProfile("", LoadProfile((ProfileDir() / "three-volumes.ini").string()));
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(Log().find("The volume D:\\Morvelane.002 is missing"), std::string::npos) << Log();
  // Stricter than ExpectNothingPlaced: not even the destination folder may exist.
  EXPECT_FALSE(Exists(kDefaultDir));
}

TEST_F(UnattendedRunTest, WithoutArgumentsNothingIsLogged) {
  Run("typical.scn");
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(Exists(kLog));
  // An ordinary interactive install writes the quiet command too. The quotes enclose only the
  // path, which holds a blank, and /S follows outside them.
  EXPECT_EQ(RegistryString(kUninstallKey + std::string(""), "QuietUninstallString"),
            "\"C:\\PROGRAM FILES\\MORVELANE\\UnInstal.Exe\" /S");
}

TEST_F(UnattendedRunTest, UnreadableProfileUnderSilentGoesToTheLog) {
  // Without this resource the program has no profile to work from. The message can reach the log
  // only if the switches are read and the log is opened independently of the profile.
  machine.resources.Remove("PROFILE", winapi::RT_RCDATA);
  RunWith("/S /LOG=C:\\setup.log");
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  EXPECT_NE(Log().find("Error: This setup program cannot read its installation profile"),
            std::string::npos)
      << Log();
}

}  // namespace
}  // namespace setup_run
