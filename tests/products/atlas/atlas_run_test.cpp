// Corvane Atlas, the second product, packed from its project file into the sample's setup
// program, installed in the simulated Windows: its files, registry values, shortcut,
// captions, texts and backdrop are its own, from the unsigned setup and from a signed copy.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pe/bitmap_file.h"
#include "platform/resources.h"
#include "tests/driver/setup_run_fixture.h"
#include "tests/support/host_files.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;
using namespace winapi;

// Runs one installation twice, from the packed directory as it stands and from a copy whose
// SETUP.EXE has been signed. PutAtlasOnMedium prepares the medium and must come before Run, which
// plays the scenario and leaves the exit code, errors and transcript in the fixture. The test then
// compares the simulated disk, registry, transcript and drawing log with the product's source
// files and expected texts. Both variants share all expectations, so a signature must not change
// what gets installed.
const fs::path kAtlasDir = SETUP_ATLAS_DIR;
const std::string kDir = "C:\\PROGRAM FILES\\CORVANE";
const std::string kKey =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall\\Corvane Atlas";

// Runs the command through the shell with its output discarded; only exit status 0 counts, so a
// tool that is not installed gives false as well.
bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The parameter is true for the signed variant.
class AtlasRunTest : public SetupRunTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The packed product on the medium; signed with a certificate made for the test when the
  // parameter says so.
  void PutAtlasOnMedium() {
    // The unsigned variant uses the packed directory directly and needs neither a copy nor the
    // signing tools.
    if (!GetParam()) return PutOnMedium(kAtlasDir / "packed");
    const fs::path medium = hostRoot / "signed";
    fs::create_directories(medium);
    for (const fs::directory_entry& entry : fs::directory_iterator(kAtlasDir / "packed")) {
      // The volumes are copied unchanged; SETUP.EXE is left out because the signing step writes it
      // into the medium.
      if (entry.path().filename() != "SETUP.EXE")
        fs::copy_file(entry.path(), medium / entry.path().filename());
    }
    const std::string key = (hostRoot / "key.pem").string();
    const std::string cert = (hostRoot / "cert.pem").string();
    const std::string signedCopy = (medium / "SETUP.EXE").string();
    // -nodes leaves the key without a passphrase, so nothing waits for input. -x509 makes the
    // certificate self-signed, which lets the same file serve as the CA when the signature is
    // verified.
    ASSERT_TRUE(
        Succeeds("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tester"
                 " -keyout " +
                 key + " -out " + cert));
    ASSERT_TRUE(Succeeds("osslsigncode sign -certs " + cert + " -key " + key + " -in " +
                         (kAtlasDir / "packed/SETUP.EXE").string() + " -out " + signedCopy));
    // Confirms the signature before the installation, so that a signing problem does not show up
    // as a failed setup.
    ASSERT_TRUE(Succeeds("osslsigncode verify -CAfile " + cert + " -in " + signedCopy));
    PutOnMedium(medium);
  }
  // Compares the whole contents with the file that went into the package, not just its presence.
  void ExpectHolds(const std::string& windowsPath, const std::string& name) const {
    EXPECT_EQ(Contents(windowsPath), ReadHostFile(kAtlasDir / "product" / name)) << windowsPath;
  }
};

TEST_P(AtlasRunTest, InstallsAsItsOwnProduct) {
  PutAtlasOnMedium();
  for (const char* volume : {"D:\\ATLAS.001", "D:\\ATLAS.002", "D:\\ATLAS.003"})
    ASSERT_TRUE(Exists(volume)) << "VolumeSize makes three volumes: " << volume;
  // Together with the loop above this fixes the count at exactly three.
  ASSERT_FALSE(Exists("D:\\ATLAS.004"));
  Run(SETUP_ATLAS_SCENARIO);
  // Stops on a failed run, where the checks below would only add follow-up errors; the transcript
  // shows how far it came.
  ASSERT_EQ(exitCode, 0) << errors << transcript;

  ExpectHolds(kDir + "\\ATLAS.EXE", "ATLAS.EXE");
  ExpectHolds(kDir + "\\MAPS.DAT", "MAPS.DAT");
  ExpectHolds(kDir + "\\ATLAS.DLL", "ATLAS.DLL");
  ExpectHolds("C:\\WINDOWS\\HELP\\ATLAS.HLP", "ATLAS.HLP");
  EXPECT_FALSE(Exists(kDir + "\\ATLAS._CA"));
  EXPECT_EQ(RegistryString(kKey, "DisplayName"), "Corvane Atlas");
  // The stored command includes the quotation marks, because the path has a space in "PROGRAM
  // FILES".
  EXPECT_EQ(RegistryString(kKey, "UnInstallString"), "\"" + kDir + "\\UnInstal.Exe\"");
  const std::string link = Contents(std::string(kProgramsFolder) + "\\Corvane.LNK");
  EXPECT_NE(link.find("Target=" + kDir + "\\ATLAS.EXE"), std::string::npos) << link;

  // The pages and boxes speak of the product in its own words.
  for (const std::string& line :
       {"page \"Destination Directory\" 104=\"" + kDir +
            "\" 65535=\"Please enter the drive and "
            "directory folder where you would like Corvane Atlas to be located. To accept the "
            "default drive and directory simply press ENTER.\"",
        std::string("page \"Please Stand By...\" 65535=\"Installing the Corvane Atlas files.\""),
        std::string("page \"Please Stand By...\" 65535=\"Uncompressing the Corvane Atlas files:\""),
        std::string("page \"Program Group\" 102=\"Corvane\" 101=\"Please enter the name of the "
                    "program group that you would like Corvane Atlas to use. To accept the "
                    "default, simply press ENTER.\""),
        std::string("box \"Corvane Atlas\" \"Corvane Atlas is now installed.\\r\\n\\r\\nDo you "
                    "want to start Corvane Atlas?\" buttons &Yes &No")}) {
    // The transcript names controls by id: 104 and 102 are the edit fields of the directory and
    // group pages, and 65535 is 0xFFFF, the static text.
    EXPECT_TRUE(TranscriptHas(line)) << line << "\n" << transcript;
  }
  // Catches any text that still carries the sample product's name, also in lines not listed above.
  EXPECT_EQ(transcript.find("Morvelane"), std::string::npos) << transcript;

  // The backdrop: the product's banner and notice, and its logo.
  bool bannerDrawn = false, noticeDrawn = false;
  // Each flag stays true once its text is found, so the order of the draw calls and repeated
  // drawing do not matter.
  for (const sim::DrawCall& call : machine.drawing.Log()) {
    bannerDrawn = bannerDrawn || call.text == "Corvane Atlas Setup";
    noticeDrawn = noticeDrawn || call.text == "(c) 1996-1998 Wrenfield Cartography";
  }
  EXPECT_TRUE(bannerDrawn);
  EXPECT_TRUE(noticeDrawn);
  HRSRC logo = machine.resources.Find("LOGO", RT_BITMAP);
  ASSERT_NE(logo, nullptr);
  const auto* logoBytes = reinterpret_cast<const std::uint8_t*>(machine.resources.Load(logo));
  const std::string atlasLogo = ReadHostFile(kAtlasDir / "art/atlas.bmp");
  // The .bmp file is first turned into resource form, as its file header is not part of a bitmap
  // resource; then all bytes must agree.
  EXPECT_EQ(pe::Bytes(logoBytes, logoBytes + machine.resources.Size(logo)),
            pe::BitmapResourceFromFile(pe::Bytes(atlasLogo.begin(), atlasLogo.end()), {204, 66}));
}

// Bool() yields false and then true, so the unsigned variant comes first.
INSTANTIATE_TEST_SUITE_P(UnsignedAndSigned, AtlasRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Signed" : "Unsigned"; });

}  // namespace
}  // namespace setup_run
