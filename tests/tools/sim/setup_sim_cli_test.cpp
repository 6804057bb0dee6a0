// setup-sim's command line: the same run as the in-process tests, with drives given as host
// folders, the registry loaded from and saved to a file, and the transcript written to one.
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

// Builds a host folder for each simulated drive, with the registry and the transcript as plain
// files beside them, and calls the tool's main function in-process. State carries over between two
// calls of Run in one test through these files.
class SetupSimCliTest : public ::testing::Test {
 protected:
  // Drive C gets the folders of a bare Windows installation and drive D the packed files. They are
  // copies, so a test can delete or replace files on D without harming the shared sample.
  SetupSimCliTest() {
    fs::create_directories(root / "c" / "Program Files");
    fs::create_directories(root / "c" / "WINDOWS" / "HELP");
    fs::create_directories(root / "d");
    for (const fs::directory_entry& entry : fs::directory_iterator(SamplePackedDir()))
      fs::copy_file(entry.path(), root / "d" / entry.path().filename());
  }
  // The pointers in argv point into the strings of args, which is a copy that lives until the call
  // returns. The first entry is already an option, not a program name. Each run replaces out and
  // err, so they show only the latest one.
  int Run(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream outStream, errStream;
    const int code =
        simrun::SetupRunnerMain(static_cast<int>(argv.size()), argv.data(), outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return code;
  }
  // Tests patch this list by position, so its order matters: entries 0 and 1 are the option and
  // path of the program, and entry 9 is the scenario file. New options belong at the end. The
  // small "d" next to the path "D:\SETUP.EXE" shows that the case of a drive letter makes no
  // difference.
  std::vector<std::string> Typical(const std::string& scenario = "typical.scn") const {
    return {"--setup",      "D:\\SETUP.EXE",
            "--drive",      "C=" + (root / "c").string(),
            "--drive",      "d=" + (root / "d").string(),
            "--registry",   (root / "registry.txt").string(),
            "--scenario",   (ScenarioDir() / scenario).string(),
            "--transcript", (root / "transcript.txt").string()};
  }

  // Must stand before root, which is a reference bound to its path when the fixture is built.
  test_support::TempDir rootDir{"setup-sim-cli-"};
  const fs::path& root = rootDir.Path();
  std::string out;
  std::string err;
};

TEST_F(SetupSimCliTest, InstallsAndSavesTheRegistryAndTheTranscript) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the tool opens it.
  std::ofstream(root / "registry.txt")
      << "[HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane]\n\"RegDir\"=sz:\"C:\\Kept\"\n";
  ASSERT_EQ(Run(Typical()), 0) << err;
  // The edit control upper-cases the remembered directory, and the destination is made so.
  EXPECT_TRUE(ReadHostFile(root / "c" / "KEPT" / "Morvelane.Exe") ==
              ReadHostFile(SampleProductDir() / "Morvelane.Exe"));
  const std::string registry = ReadHostFile(root / "registry.txt");
  // The inner quotes belong to the value, which is a quoted path, and the outer ones to the file
  // format. Backslashes are stored single.
  EXPECT_NE(registry.find("\"UnInstallString\"=sz:\"\"C:\\KEPT\\UnInstal.Exe\"\""),
            std::string::npos)
      << registry;
  // The remembered directory keeps its own spelling, although the files went to the upper-case
  // folder.
  EXPECT_NE(registry.find("\"RegDir\"=sz:\"C:\\Kept\""), std::string::npos);
  const std::string transcript = ReadHostFile(root / "transcript.txt");
  EXPECT_NE(transcript.find("launch \"C:\\KEPT\\Morvelane.Exe\""), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("\nexit code 0\n"), std::string::npos);
}

// Two runs share one drive and one registry file: the first installs with the group "Tools", the
// second starts the uninstaller that the first put on drive C. The registry saved by the first run
// is what the second one loads.
TEST_F(SetupSimCliTest, UninstallsWhatItInstalledUnderAnotherGroup) {
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "d")) fs::remove(entry);
  for (const fs::directory_entry& entry : fs::directory_iterator(SETUP_WITH_UNINSTALLER_DIR))
    fs::copy_file(entry.path(), root / "d" / entry.path().filename());
  fs::create_directories(root / "c" / "Menu");
  // Points the Programs folder of the shell at C:\Menu, so the group's shortcut lands in a host
  // folder the test can look into.
  std::ofstream(root / "registry.txt")
      << "[HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\explorer\\"
         "Shell Folders]\n\"programs\"=sz:\"C:\\Menu\"\n";
  ASSERT_EQ(Run(Typical("group-tools.scn")), 0) << err;
  // These two must hold before the uninstaller runs. Otherwise the checks that the files are gone
  // could pass because they had never been installed.
  ASSERT_TRUE(fs::exists(root / "c" / "Menu" / "Tools.LNK"));
  ASSERT_TRUE(fs::exists(root / "c" / "Program Files" / "MORVELANE" / "UnInstal.Exe"));

  std::ofstream(root / "yes.scn") << "box \"Remove Morvelane and all of its components?\" yes\n"
                                     "box \"Morvelane has been removed.\" ok\n";
  std::vector<std::string> uninstall = Typical();
  uninstall[0] = "--uninstall";
  // The folder on the host is spelled MORVELANE, so this path is found only because the simulated
  // drive ignores case.
  uninstall[1] = "C:\\Program Files\\Morvelane\\UnInstal.Exe";
  uninstall[9] = (root / "yes.scn").string();
  EXPECT_EQ(Run(uninstall), 0) << err;
  EXPECT_FALSE(fs::exists(root / "c" / "Program Files" / "MORVELANE"));
  EXPECT_FALSE(fs::exists(root / "c" / "Menu" / "Tools.LNK"));
  EXPECT_FALSE(fs::exists(root / "c" / "WINDOWS" / "HELP" / "MORVELANE.HLP"));
  const std::string registry = ReadHostFile(root / "registry.txt");
  // The closing bracket ends the search text at the key's own header line in the saved file.
  EXPECT_EQ(registry.find("uninstall\\Morvelane]"), std::string::npos) << registry;
  // Comparing the whole transcript proves that no further box appeared and that the second run
  // replaced the first run's transcript instead of adding to it.
  EXPECT_EQ(ReadHostFile(root / "transcript.txt"),
            "box \"Morvelane\" \"Remove Morvelane and all of its components?\" buttons &Yes &No\n"
            "answer yes\n"
            "box \"Morvelane\" \"Morvelane has been removed.\" buttons OK\n"
            "answer ok\n"
            "exit code 0\n");
}

TEST_F(SetupSimCliTest, GivesTheSetupProgramsExitCodeAndItsErrorReport) {
  // The run gets past the destination page and then fails on this file, so the exit code comes
  // from the setup program itself and not from the scenario player.
  fs::remove(root / "d" / "Morvelane.001");
  EXPECT_EQ(Run(Typical("accept-destination.scn")), 1);
  // The text stops before the address, which is not compared.
  EXPECT_NE(err.find("Exception EInOutError in module SETUP.EXE at "), std::string::npos) << err;
  EXPECT_NE(err.find("\nFile not found.\n"), std::string::npos) << err;
}

TEST_F(SetupSimCliTest, AnUnmetStepExitsWith99AndNamesIt) {
  // The good run shows that the command line and the drives are in order, so the 99 below can only
  // come from the scenario.
  EXPECT_EQ(Run(Typical("cancel-destination-no.scn")), 0) << err;  // a sound scenario first
  // Takes away whatever the first run may have left, and does nothing if the folder does not
  // exist.
  fs::remove_all(root / "c" / "Program Files" / "MORVELANE");
  std::ofstream(root / "wrong.scn")
      << "on \"Destination Directory\"\nclick 1\non \"No Such Page\"\n";
  std::vector<std::string> args = Typical();
  args[9] = (root / "wrong.scn").string();
  // 99 keeps an unmet step apart from the program's own results, such as 0 and 1 in these tests,
  // and from the 2 of a wrong command line.
  EXPECT_EQ(Run(args), 99);
  EXPECT_NE(err.find("line 3: on \"No Such Page\""), std::string::npos) << err;
}

TEST_F(SetupSimCliTest, RunsWithAnotherProfile) {
  // Only the files of the other product layout may be on D, so the folder is emptied before they
  // are copied in.
  fs::remove_all(root / "d");
  fs::create_directories(root / "d");
  for (const fs::directory_entry& entry : fs::directory_iterator(ThreeVolumesPackedDir()))
    fs::copy_file(entry.path(), root / "d" / entry.path().filename());
  std::vector<std::string> args = Typical();
  args.push_back("--profile");
  args.push_back((ProfileDir() / "three-volumes.ini").string());
  EXPECT_EQ(Run(args), 0) << err;
  EXPECT_TRUE(ReadHostFile(root / "c" / "Program Files" / "MORVELANE" / "MORVLIB1.DLL") ==
              ReadHostFile(SampleProductDir() / "MORVLIB1.DLL"));
}

// The expected text is searched for anywhere in the output, as the usage is printed along with it.
// Several rows hold a bad value and lack required options too, and the bad value is what gets
// reported: "--screen big" is refused although drive and scenario are missing. An unknown option
// is named as such even when no value follows it.
TEST_F(SetupSimCliTest, RefusesAWrongCommandLineWithTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--drive", "C=" + root.string(), "--scenario", "x.scn"}, "--setup WINPATH is missing"},
      {{"--setup", "D:\\SETUP.EXE", "--scenario", "x.scn"}, "--drive LETTER=DIR is missing"},
      {{"--setup", "D:\\S.EXE", "--drive", "C=/no/such/folder", "--scenario", "x"},
       "is not a folder"},
      {{"--setup", "D:\\S.EXE", "--drive", "CC", "--scenario", "x"}, "--drive wants LETTER=DIR"},
      {{"--setup", "D:\\S.EXE", "--drive", "C=" + root.string()}, "--scenario FILE is missing"},
      {{"--bogus", "1"}, "unknown argument '--bogus'"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"D:\\SETUP.EXE"}, "unknown argument 'D:\\SETUP.EXE'"},
      {{"--setup"}, "--setup wants a value"},
      {{"--setup", "D:\\S.EXE", "--uninstall", "C:\\A\\UnInstal.Exe", "--drive",
        "C=" + root.string(), "--scenario", "x"},
       "give --setup WINPATH or --uninstall WINPATH, not both"},
      {{"--screen", "big", "--setup", "x"}, "--screen wants WIDTHxHEIGHT"},
      {{"--fail", "wirte:3"}, "--fail wirte:3: 'wirte' is not a kind of operation"},
      {{"--fail", "write"}, "--fail write: the number of the call is missing"},
      {{"--fail", "write:0"}, "--fail write:0: the call is counted from 1"},
      {{"--fail", "read:2:x"}, "--fail read:2:x: the error code must be a number from 1 to 65535"},
      {{"--fail", "read:2:70000"}, "the error code must be a number from 1 to 65535"},
      {{"--full-disk-after", "lots"}, "--full-disk-after wants the bytes the drives still take"},
      {{"--drive", "C=" + root.string(), "--full-disk-after", "E=10"},
       "--full-disk-after E=10: drive E is not mapped"},
      {{"--deny-key", "Software\\X"}, "--deny-key wants a key path that starts with HKEY_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("usage: setup-sim"), std::string::npos);
  }
  // Asked for on purpose, the usage goes to the normal output and the exit code is 0.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.find("--drive L=DIR"), std::string::npos);
  for (const char* option :
       {"--fail KIND:N[:CODE]", "--full-disk-after [L=]BYTES", "--deny-key KEYPATH"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
}

// Each fault option reaches the run: the failed call's code, the full disk, the denied key.
TEST_F(SetupSimCliTest, InjectsTheFaultsOfItsOptions) {
  // In the first row the first read fails with code 21, which the report repeats. The second row
  // gives no code and is reported as denied access. The two disk rows give the same limit with and
  // without a drive letter and must end alike.
  const struct {
    std::vector<std::string> fault;
    int exitCode;
    const char* report;
    bool toTheGroupPage;  // the fault comes after the group page
  } cases[] = {
      {{"--fail", "read:1:21"}, 1, "\nI/O error 21.\n", false},
      {{"--fail", "create:2"}, 1, "\nFile access denied.\n", false},
      {{"--full-disk-after", "C=1000"}, 1, "\nDisk full.\n", false},
      {{"--full-disk-after", "1000"}, 1, "\nDisk full.\n", false},
      {{"--deny-key", "HKEY_LOCAL_MACHINE\\Software\\microsoft"}, 1, "Failed to create key", true},
  };
  // This longer script also confirms the group page, because the denied registry key is only
  // reached after it.
  std::ofstream(root / "group.scn") << "on \"Destination Directory\"\nclick 1\n"
                                    << "on \"Program Group\"\nclick 1\n";
  for (const auto& c : cases) {
    // Files left by the failed run of the row before would otherwise be part of the next row's
    // start.
    fs::remove_all(root / "c" / "Program Files" / "MORVELANE");
    std::vector<std::string> args = Typical("accept-destination.scn");
    if (c.toTheGroupPage) args[9] = (root / "group.scn").string();
    // Added at the end, so that the scenario patched above stays at entry 9.
    args.insert(args.end(), c.fault.begin(), c.fault.end());
    EXPECT_EQ(Run(args), c.exitCode) << c.fault[1] << ": " << err;
    EXPECT_NE(err.find(c.report), std::string::npos) << c.fault[1] << ": " << err;
  }
}

}  // namespace
}  // namespace setup_run
