// What the uninstaller removes beside the files: the values of a full entry with the key, the
// remembered destination and the keys that the setup's reading left empty under
// HKEY_CURRENT_USER (never a shared one), and the shortcut that /ALLUSERS put into the common
// Programs folder.
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "formats/uninstall_list.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"
#include "uninstaller/remembered_keys.h"

namespace {

using test_support::Bytes;

// Installs a sample product silently into the simulated Windows, removes it with a silent run of
// its uninstaller, and checks which registry keys, values and shortcuts are gone or kept, with the
// reasons read from the log. A test calls Install first, since ListFor edits the installed
// UnInstal.Exe, then Uninstall, which leaves its results in exitCode, transcript and errors.
// Registry changes made around these steps stand for what the user or another product did. The
// last test installs nothing and asks RememberedKeyChain directly.
constexpr const char* kUninstaller = "C:\\PROGRAM FILES\\MORVELANE\\UnInstal.Exe";
const std::string kCompanyKey = "HKEY_CURRENT_USER\\Software\\Quillatern";
const std::string kRememberedKey = kCompanyKey + "\\Morvelane";
const std::string kExplorerKey =
    "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\explorer";
const std::string kShellFolders =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders";
constexpr const char* kCommonShortcut = "C:\\All Users\\Programs\\Morvelane.LNK";

class EntryRemovalTest : public setup_run::SetupRunTest {
 protected:
  // The sample with the uninstaller, installed silently with `profile` and `arguments`.
  void Install(const InstallProfileRecord& profile, const std::string& arguments = "/S") {
    PutOnMedium(SETUP_WITH_UNINSTALLER_DIR);
    machine.processes.commandLine = simrun::CommandLineFor("D:\\SETUP.EXE", arguments);
    RunWithProfile("", profile);
    ASSERT_EQ(exitCode, 0) << errors << transcript;
    ASSERT_TRUE(Exists(kUninstaller));
  }

  // Gives the installed uninstaller the list that setup-pack makes for `profile`.
  void ListFor(const InstallProfileRecord& profile) {
    // The list sits at the very end of the file and closes with a footer, from which its whole
    // length, footer included, is read. The old list is decoded, given the three fields of the
    // profile, and put back in the same place.
    Bytes image = test_support::ReadHostBytes(Host(kUninstaller));
    const std::optional<std::uint32_t> length =
        uninstall::UninstallListLength(&image[image.size() - uninstall::kFooterSize]);
    ASSERT_TRUE(length);
    uninstall::UninstallList list;
    ASSERT_EQ(uninstall::DecodeUninstallList(&image[image.size() - *length], *length, list), "");
    // The old list is cut off before the new one is appended, or its bytes would stay in the image
    // in front of the new list.
    image.resize(image.size() - *length);
    list.remembersDestination = RemembersDestination(profile);
    list.rememberedDirKey = profile.RememberedDirKey;
    list.rememberedDirSubkey = profile.RememberedDirSubkey;
    const Bytes block = uninstall::EncodeUninstallList(list);
    image.insert(image.end(), block.begin(), block.end());
    test_support::WriteHostFile(Host(kUninstaller), image);
  }

  void Uninstall() {
    machine.processes.commandLine = simrun::CommandLineFor(kUninstaller, "/S /LOG=C:\\remove.log");
    std::ostringstream lines;
    std::ostringstream reports;
    simrun::UninstallerRun run;
    run.user = scenario::ParseScenario("", "uninstall");
    run.path = kUninstaller;
    // The run holds only pointers to these local streams, so they must outlive
    // RunUninstallerProgram; their text is copied into the fixture afterwards.
    run.transcript = &lines;
    run.errors = &reports;
    exitCode = simrun::RunUninstallerProgram(machine, std::move(run));
    transcript = lines.str();
    errors = reports.str();
  }

  std::string Log() const { return Exists("C:\\remove.log") ? Contents("C:\\remove.log") : ""; }

  // Has to run before Install: /ALLUSERS finds the common folder through this registry value, and
  // kCommonShortcut lies in the folder made here.
  void UseCommonPrograms() {
    std::filesystem::create_directories(Host("C:\\") / "All Users" / "Programs");
    machine.registry.SetString(kShellFolders, "Common Programs", "C:\\All Users\\Programs");
  }
};

// The key and subkey of the remembered destination keep their start values; Company only becomes
// the entry's Publisher.
InstallProfileRecord FullProfile() {
  InstallProfileRecord profile = ProfileStartValues();
  profile.UninstallEntry = "full";
  profile.RememberDestination = "yes";
  profile.Company = "Quillatern Software Ltd.";
  profile.Version = "1.2";
  profile.URLInfoAbout = "https://example.com/morvelane";
  profile.HelpLink = "https://example.com/help";
  return profile;
}

TEST_F(EntryRemovalTest, EveryValueOfTheEntryAndTheRememberedKeysGo) {
  Install(FullProfile());
  ListFor(FullProfile());
  ASSERT_EQ(RegistryString(setup_run::kUninstallKey, "Publisher"), "Quillatern Software Ltd.");
  // The value is in mixed case while the uninstaller runs from the upper-case path, so its removal
  // below also needs a comparison of folders without regard to letter case.
  ASSERT_EQ(RegistryString(kRememberedKey, "RegDir"), "C:\\Program Files\\Morvelane");
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_FALSE(machine.registry.KeyExists(setup_run::kUninstallKey));
  EXPECT_FALSE(machine.registry.KeyExists(kRememberedKey));
  EXPECT_FALSE(machine.registry.KeyExists(kCompanyKey));
  // The keys that every program shares stay, empty or not.
  EXPECT_TRUE(machine.registry.KeyExists("HKEY_CURRENT_USER\\Software"));
  EXPECT_TRUE(machine.registry.KeyExists(kExplorerKey));
  EXPECT_TRUE(machine.registry.KeyExists(
      "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall"));
}

TEST_F(EntryRemovalTest, AProfileWithoutTheKeysLeavesNoEmptyCompanyKey) {
  Install(ProfileStartValues());
  ListFor(ProfileStartValues());
  ASSERT_TRUE(machine.registry.KeyExists(kCompanyKey));  // the destination page's reading
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_FALSE(machine.registry.KeyExists(kCompanyKey));
}

TEST_F(EntryRemovalTest, AKeyThatHoldsAnotherProductsStays) {
  // Written before the setup runs, so the company key still has a subkey when the product's own
  // key below it is gone, and must therefore stay.
  machine.registry.SetString(kCompanyKey + "\\Atlas", "RegDir", "C:\\Atlas");
  Install(FullProfile());
  ListFor(FullProfile());
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_FALSE(machine.registry.KeyExists(kRememberedKey));
  EXPECT_EQ(machine.registry.String(kCompanyKey + "\\Atlas", "RegDir"), "C:\\Atlas");
}

TEST_F(EntryRemovalTest, ARegDirThatNamesAnotherFolderIsKeptAndSaid) {
  Install(FullProfile());
  ListFor(FullProfile());
  // Changed after the installation, as if a later one had gone elsewhere. The value and its key
  // are kept, and this alone does not make the exit code 1.
  machine.registry.SetString(kRememberedKey, "RegDir", "D:\\Elsewhere");
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_EQ(machine.registry.String(kRememberedKey, "RegDir"), "D:\\Elsewhere");
  EXPECT_NE(Log().find("Kept the value RegDir of HKEY_CURRENT_USER\\Software\\Quillatern\\"
                       "Morvelane: it names D:\\Elsewhere, not this product's folder."),
            std::string::npos)
      << Log();
}

TEST_F(EntryRemovalTest, ARegDirWithoutTheProfilesWordIsNotTouched) {
  Install(ProfileStartValues());
  ListFor(ProfileStartValues());
  // The value names exactly this product's folder, so only the missing word in the list can be
  // what keeps it.
  machine.registry.SetString(kRememberedKey, "RegDir", "C:\\PROGRAM FILES\\MORVELANE");
  Uninstall();
  EXPECT_EQ(machine.registry.String(kRememberedKey, "RegDir"), "C:\\PROGRAM FILES\\MORVELANE");
}

TEST_F(EntryRemovalTest, TheShortcutOfEveryUserGoes) {
  UseCommonPrograms();
  Install(ProfileStartValues(), "/S /ALLUSERS");
  ASSERT_TRUE(Exists(kCommonShortcut));
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_FALSE(Exists(kCommonShortcut));
  EXPECT_TRUE(Exists("C:\\All Users\\Programs"));
}

TEST_F(EntryRemovalTest, AShortcutOfEveryUserToAnotherProgramStays) {
  UseCommonPrograms();
  // Installed without /ALLUSERS, so the product's own shortcut is in the user's Start Menu. Its
  // removal, checked last, shows that the search for shortcuts did run while Other.LNK was spared.
  Install(ProfileStartValues());
  test_support::WriteHostFile(Host("C:\\All Users\\Programs\\Other.LNK"),
                              "[Shortcut]\r\nTarget=C:\\OTHER\\OTHER.EXE\r\n"
                              "WorkingDirectory=C:\\OTHER\r\nShowCmd=1\r\n");
  Uninstall();
  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_TRUE(Exists("C:\\All Users\\Programs\\Other.LNK"));
  EXPECT_FALSE(Exists("C:\\WINDOWS\\Start Menu\\Programs\\Morvelane.LNK"));
}

TEST(RememberedKeyChain, StopsBeforeTheKeysThatOthersShare) {
  sim::Machine machine;  // its code page splits the paths
  const sim::MachineScope scope(machine);
  uninstall::UninstallList list;
  list.rememberedDirKey = "Software\\Quillatern";
  list.rememberedDirSubkey = "Morvelane";
  // The deepest key comes first, so that a parent can have become empty by the time its turn
  // comes.
  EXPECT_EQ(RememberedKeyChain(list),
            (std::vector<std::string>{"Software\\Quillatern\\Morvelane", "Software\\Quillatern"}));
  // The backslash at the end must not yield an empty part: the chain starts at Tools\\Morvelane
  // with a single separator and has three keys.
  list.rememberedDirKey = "Software\\Quillatern\\Tools\\";
  EXPECT_EQ(RememberedKeyChain(list),
            (std::vector<std::string>{"Software\\Quillatern\\Tools\\Morvelane",
                                      "Software\\Quillatern\\Tools", "Software\\Quillatern"}));
  // The shared key is recognised in any letter case, and then not even the product's subkey below
  // it is offered for removal.
  list.rememberedDirKey = "software\\MICROSOFT\\Windows";
  EXPECT_TRUE(RememberedKeyChain(list).empty());
  list.rememberedDirKey = "Software";  // the product's own key right below it, never Software
  EXPECT_EQ(RememberedKeyChain(list), (std::vector<std::string>{"Software\\Morvelane"}));
  list.rememberedDirKey = "";
  EXPECT_TRUE(RememberedKeyChain(list).empty());
}

}  // namespace
