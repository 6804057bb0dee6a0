// The whole setup program, run in the simulated Windows from start-up to the launch.
#include "tests/run/setup_run_fixture.h"

namespace setup_run {
namespace {

// Plays one scenario through the whole setup and then inspects what it left in the simulated
// machine: installed files, uninstall entries, the shortcut and the launched program.
class TypicalRunTest : public SetupRunTest {};

TEST_F(TypicalRunTest, InstallsRegistersLinksAndLaunchesTheProduct) {
  Run("typical.scn");
  EXPECT_EQ(exitCode, 0) << errors;
  const std::string dir = "C:\\PROGRAM FILES\\MORVELANE";
  ExpectProductInstalled(dir);
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + dir + "\\UnInstal.Exe\"");
  // Exactly one launch is expected; the assertion also guards the uses of element 0 below.
  ASSERT_EQ(machine.shell.executed.size(), 1u);
  EXPECT_EQ(machine.shell.executed[0].file, dir + "\\Morvelane.Exe");
  EXPECT_EQ(machine.shell.executed[0].directory, dir);
  EXPECT_EQ(machine.shell.executed[0].showCmd, 5);
  const std::string link = std::string(kProgramsFolder) + "\\Morvelane.LNK";
  EXPECT_TRUE(Exists(link));
  EXPECT_NE(Contents(link).find("Target=" + dir + "\\Morvelane.Exe"), std::string::npos)
      << Contents(link);
  // Open handles and keys are counted after the run, so one that the setup forgot to close fails
  // here.
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
  EXPECT_EQ(machine.registry.OpenKeyCount(), 0u);
  std::cout << transcript;
}

}  // namespace
}  // namespace setup_run
