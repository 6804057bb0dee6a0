// Whole runs on a Windows whose ANSI code page is not the product's: a product that is all
// plain ASCII installs as anywhere; any other is refused with a box before the backdrop opens
// and before anything is written, on the disk or in the registry.
#include <filesystem>
#include <set>
#include <string>

#include "base/profile_file.h"
#include "tests/driver/setup_run_fixture.h"
#include "tools/sim/setup_runner.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
// "Счётчик" (Counter) in code page 1251.
const std::string kCyrillicName = "\xD1\xF7\xB8\xF2\xF7\xE8\xEA";

class CodePageRunTest : public SetupRunTest {
 protected:
  // Every file and folder under the host folders of both drives.
  std::set<std::string> HostEntries() const {
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(hostRoot))
      entries.insert(entry.path().string());
    return entries;
  }

  InstallProfileRecord CyrillicProduct() const {
    InstallProfileRecord profile = ProfileStartValues();
    profile.CodePage = 1251;
    profile.ProductName = kCyrillicName;
    return profile;
  }

  // Runs the profile on the system's code page and checks that it was refused with the box
  // that names both code pages, and that nothing changed.
  void ExpectRefused(const InstallProfileRecord& profile, unsigned systemCodePage,
                     const std::string& boxText) {
    machine.settings.ansiCodePage = systemCodePage;
    const std::set<std::string> filesBefore = HostEntries();
    const std::string registryBefore = machine.registry.Save();
    RunWithProfile("box \"This product is written in code page \" ok\n", profile);
    EXPECT_EQ(exitCode, 1) << errors << transcript;
    EXPECT_NE(transcript.find("box \"Setup\" \"" + boxText), std::string::npos) << transcript;
    EXPECT_TRUE(TranscriptHas("answer ok")) << transcript;
    EXPECT_EQ(transcript.find("page \""), std::string::npos) << transcript;  // no page opened
    EXPECT_EQ(HostEntries(), filesBefore);
    EXPECT_EQ(machine.registry.Save(), registryBefore);
    EXPECT_EQ(SetupState.BackdropWindow, nullptr);
    EXPECT_TRUE(machine.shell.executed.empty());
  }
};

TEST_F(CodePageRunTest, AnAsciiProductInstallsOnACyrillicWindows) {
  machine.settings.ansiCodePage = 1251;
  Run("final-no.scn");
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
  EXPECT_EQ(transcript.find("This product is written in code page"), std::string::npos);
}

// The number alone does not refuse: a product of 1251 whose texts are all ASCII reads the same
// on a Western Windows.
TEST_F(CodePageRunTest, AnAsciiProductOfAnotherCodePageInstallsToo) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.CodePage = 1251;
  RunWithProfile("final-no.scn", profile);
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  ExpectProductInstalled(kDefaultDir);
}

TEST_F(CodePageRunTest, ACyrillicProductIsRefusedOnAWesternWindowsBeforeAnythingIsWritten) {
  ExpectRefused(CyrillicProduct(), 1252,
                "This product is written in code page 1251 (Cyrillic), but this Windows uses "
                "code page 1252 (Western European) for programs that are not Unicode. Its names "
                "and texts would be stored and shown wrongly here.\\r\\n\\r\\nInstall it on a "
                "Windows whose language for non-Unicode programs uses code page 1251 (Control "
                "Panel, Region, Administrative; Windows then restarts) and start it again."
                "\\r\\n\\r\\nNothing was installed.\" buttons OK");
}

// Carried names only setup-pack saw: the key it stamped is enough to refuse.
TEST_F(CodePageRunTest, ACarriedNameBeyondAsciiRefusesAnAsciiProfile) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.CodePage = 932;
  profile.NonAsciiFileNames = 1;
  ExpectRefused(profile, 1252,
                "This product is written in code page 932 (Japanese), but this Windows uses "
                "code page 1252 (Western European)");
}

// A German product of 1252 on a Russian Windows: the Western product needs its code page too.
TEST_F(CodePageRunTest, AWesternProductBeyondAsciiIsRefusedOnACyrillicWindows) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.ProductName = "Z\xE4hlwerk B\xFCro";
  ExpectRefused(profile, 1251,
                "This product is written in code page 1252 (Western European), but this "
                "Windows uses code page 1251 (Cyrillic)");
}

TEST_F(CodePageRunTest, ACyrillicProductGoesOnOnACyrillicWindows) {
  machine.settings.ansiCodePage = 1251;
  RunWithProfile("final-no.scn", CyrillicProduct());
  EXPECT_EQ(transcript.find("This product is written in code page"), std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find("page \"Destination Directory\""), std::string::npos) << transcript;
  EXPECT_EQ(exitCode, 0) << errors << transcript;
}

// Under /S no box is shown: the refusal goes to the log, the exit code is 1, and nothing but
// the log is written.
TEST_F(CodePageRunTest, ASilentRunLogsTheRefusalAndShowsNoBox) {
  machine.processes.commandLine = simrun::CommandLineFor("D:\\SETUP.EXE", "/S /LOG=C:\\setup.log");
  const std::string registryBefore = machine.registry.Save();
  RunWithProfile("", CyrillicProduct());
  EXPECT_EQ(exitCode, 1) << errors << transcript;
  EXPECT_EQ(transcript.find("box "), std::string::npos) << transcript;
  const std::string log = Contents("C:\\setup.log");
  EXPECT_NE(log.find("Error: This product is written in code page 1251 (Cyrillic), but this "
                     "Windows uses code page 1252 (Western European)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Exit code 1"), std::string::npos) << log;
  EXPECT_FALSE(Exists(kDefaultDir));
  EXPECT_EQ(machine.registry.Save(), registryBefore);
}

}  // namespace
}  // namespace setup_run
