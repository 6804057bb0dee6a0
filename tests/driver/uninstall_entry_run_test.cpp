// The entry in the list of installed programs and the remembered destination, as profiles ask
// for them: the values a full entry adds, each in the log; RegDir written at registration and
// proposed by the next install; a profile without the keys registering as before.
#include <string>
#include <vector>

#include "base/profile_file.h"
#include "driver/uninstall_entry.h"
#include "pages/destination_page.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

// Installs with profiles built in memory and checks the values of the uninstall entry, their log
// lines and the remembered destination. A case starts from the sample profile, changes the fields
// it is about, runs the setup program and then reads the simulated registry and the log. Each
// run's exit code is asserted first, since the values mean nothing after a failed install. The
// last case needs no machine and calls the functions that form the values directly.
const std::string kLog = "C:\\setup.log";
const std::string kDir = "C:\\Program Files\\Morvelane";
// This key belongs to the current user. The log shortens the root to HKCU, so this text cannot be
// used to search it.
const std::string kRemembered = "HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane";
// The values that only a full entry has. The classic case expects each of them to be absent, so a
// value newly added to the full entry belongs here too.
const char* const kFullEntryValues[] = {
    "DisplayIcon", "InstallLocation", "EstimatedSize",  "InstallDate",  "NoModify",
    "NoRepair",    "Publisher",       "DisplayVersion", "URLInfoAbout", "HelpLink"};

// Returned by value, so each case changes a copy of its own.
InstallProfileRecord SampleProfile() { return ProfileStartValues(); }

InstallProfileRecord FullEntryProfile() {
  InstallProfileRecord profile = SampleProfile();
  profile.UninstallEntry = "full";
  profile.Company = "Quillatern Software Ltd.";
  profile.Version = "2.1.0.7";
  profile.URLInfoAbout = "https://example.com/morvelane";
  profile.HelpLink = "https://example.com/morvelane/help";
  return profile;
}

class UninstallEntryRunTest : public SetupRunTest {
 protected:
  // The scenario is empty because /S leaves nothing for a user to answer. Cases that need other
  // switches set the command line themselves.
  void RunSilently(const InstallProfileRecord& profile) {
    machine.processes.commandLine = simrun::CommandLineFor("D:\\SETUP.EXE", "/S /LOG=" + kLog);
    RunWithProfile("", profile);
  }
  std::string Log() const { return Exists(kLog) ? Contents(kLog) : ""; }
  // Gives nothing for a value that is absent, has another type or is not four bytes long, so a
  // number stored as text fails the comparison.
  std::optional<winapi::DWORD> Dword(const std::string& name) const {
    const std::optional<sim::RegistryValue> value = machine.registry.Value(kUninstallKey, name);
    if (!value || value->type != winapi::REG_DWORD || value->data.size() != 4) return std::nullopt;
    winapi::DWORD number = 0;
    // The registry keeps a DWORD with its lowest byte first, so the loop starts at the last byte:
    // 2C 01 00 00 becomes 0, 0, 1 and then 0x12C, which is 300.
    for (int i = 3; i >= 0; --i) number = (number << 8) | value->data[i];
    return number;
  }
  // The key's last part and the colon are searched together with the value, so the line must
  // belong to this entry. Text after the match is not compared; the closing (DWORD) in the number
  // lines keeps 1 from matching 10.
  void ExpectLogged(const std::string& line) const {
    EXPECT_NE(Log().find("Morvelane: " + line), std::string::npos) << line << "\n" << Log();
  }
};

TEST_F(UninstallEntryRunTest, FullEntryWritesEveryValueAndLogsIt) {
  RunSilently(FullEntryProfile());
  ASSERT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  EXPECT_EQ(RegistryString(kUninstallKey, "UnInstallString"), "\"" + kDir + "\\UnInstal.Exe\"");
  // Unlike the uninstall command, the icon's path has no quotes despite its blank; the number
  // after the comma is the icon's index.
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayIcon"), kDir + "\\Morvelane.Exe,0");
  EXPECT_EQ(RegistryString(kUninstallKey, "InstallLocation"), kDir);
  EXPECT_EQ(RegistryString(kUninstallKey, "InstallDate"), "19970614");
  EXPECT_EQ(RegistryString(kUninstallKey, "Publisher"), "Quillatern Software Ltd.");
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayVersion"), "2.1.0.7");
  EXPECT_EQ(RegistryString(kUninstallKey, "URLInfoAbout"), "https://example.com/morvelane");
  EXPECT_EQ(RegistryString(kUninstallKey, "HelpLink"), "https://example.com/morvelane/help");
  EXPECT_EQ(Dword("NoModify"), 1u);
  EXPECT_EQ(Dword("NoRepair"), 1u);
  // The container holds every placed file: the main program, the uninstaller, the library
  // and the help file.
  std::uintmax_t placed = 0;
  for (const char* path : {"\\Morvelane.Exe", "\\UnInstal.Exe", "\\MORVLIB1.DLL"})
    placed += std::filesystem::file_size(Host(kDir + path));
  placed += std::filesystem::file_size(Host("C:\\WINDOWS\\HELP\\MORVELANE.HLP"));
  // Rounded up to whole kilobytes: 1500000 bytes give 1501023 / 1024 = 1465. The sum is done here
  // without EstimatedSizeKb, so that an error in that function would show.
  EXPECT_EQ(Dword("EstimatedSize"), (placed + 1023) / 1024);
  ExpectLogged("DisplayIcon = " + kDir + "\\Morvelane.Exe,0");
  ExpectLogged("InstallLocation = " + kDir);
  ExpectLogged("EstimatedSize = " + std::to_string((placed + 1023) / 1024) + " (DWORD)");
  ExpectLogged("InstallDate = 19970614");
  ExpectLogged("NoModify = 1 (DWORD)");
  ExpectLogged("NoRepair = 1 (DWORD)");
  ExpectLogged("Publisher = Quillatern Software Ltd.");
  ExpectLogged("DisplayVersion = 2.1.0.7");
  ExpectLogged("URLInfoAbout = https://example.com/morvelane");
  ExpectLogged("HelpLink = https://example.com/morvelane/help");
}

TEST_F(UninstallEntryRunTest, FullEntryLeavesOutWhatTheProfileDoesNotGive) {
  InstallProfileRecord profile = SampleProfile();
  profile.UninstallEntry = "full";
  RunSilently(profile);
  ASSERT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(RegistryString(kUninstallKey, "InstallLocation"), kDir);
  // A field the profile leaves empty must give no value at all, not an empty one.
  for (const char* name : {"Publisher", "DisplayVersion", "URLInfoAbout", "HelpLink"})
    EXPECT_EQ(RegistryString(kUninstallKey, name), "<absent>") << name;
}

TEST_F(UninstallEntryRunTest, ClassicEntryKeepsTheValuesAlone) {
  InstallProfileRecord profile = FullEntryProfile();
  // All the other fields stay filled, so the values can be missing only because of this word.
  profile.UninstallEntry = "classic";
  RunSilently(profile);
  ASSERT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  for (const char* name : kFullEntryValues)
    EXPECT_FALSE(machine.registry.Value(kUninstallKey, name).has_value()) << name;
  EXPECT_EQ(machine.registry.Value(kRemembered, "RegDir"), std::nullopt);
}

TEST_F(UninstallEntryRunTest, InteractiveRunWithoutTheKeysRegistersAsBefore) {
  Run("typical.scn");
  ASSERT_EQ(exitCode, 0) << errors;
  std::vector<std::string> names = machine.registry.ValueNames(kUninstallKey);
  // Counting the names also catches an additional value that no check by name would look for.
  EXPECT_EQ(names.size(), 3u);  // DisplayName, UnInstallString, QuietUninstallString
  // The key itself must not exist, which is more than a missing RegDir.
  EXPECT_FALSE(machine.registry.KeyExists(kRemembered));
}

TEST_F(UninstallEntryRunTest, RememberedDestinationIsProposedByTheNextInstall) {
  InstallProfileRecord profile = SampleProfile();
  profile.RememberDestination = "yes";
  // The parent folder must be there beforehand, because setup does not create a destination two
  // levels deep.
  std::filesystem::create_directories(Host("C:\\Apps"));
  machine.processes.commandLine =
      simrun::CommandLineFor("D:\\SETUP.EXE", "/S /LOG=" + kLog + " /D=C:\\Apps\\Morv");
  RunWithProfile("", profile);
  ASSERT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(RegistryString(kRemembered, "RegDir"), "C:\\Apps\\Morv");
  EXPECT_NE(Log().find("Registry HKCU\\Software\\Quillatern\\Morvelane: RegDir = C:\\Apps\\Morv"),
            std::string::npos)
      << Log();
  // The next install's destination page proposes where the first went.
  const sim::MachineScope scope(machine);
  // DefaultDestination takes no arguments, so the profile must be in this global and the machine
  // in scope before the call.
  InstallProfile = profile;
  EXPECT_EQ(DefaultDestination(), "C:\\Apps\\Morv");
}

// A size that is not a whole number of kilobytes counts as the next one: 1025 bytes give 2, while
// 1024 give 1 and 0 stays 0. Month and day are padded to two digits, so that 3 and 9 become 0309.
TEST(UninstallEntryValues, AreWrittenAsTheListReadsThem) {
  EXPECT_EQ(EstimatedSizeKb(0), 0u);
  EXPECT_EQ(EstimatedSizeKb(1), 1u);
  EXPECT_EQ(EstimatedSizeKb(1024), 1u);
  EXPECT_EQ(EstimatedSizeKb(1025), 2u);
  EXPECT_EQ(InstallDateText(2024, 3, 9), "20240309");
  EXPECT_EQ(DisplayIconValue("C:\\A B\\X.Exe"), "C:\\A B\\X.Exe,0");
}

}  // namespace
}  // namespace setup_run
