// What build does after packing: the signing command (its words, run without a shell, the
// uninstaller and the setup program signed with osslsigncode under a certificate made at test
// time) and the disks (folders, FAT12 images checked with mtools, ISO 9660 images read back
// with xorriso).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "base/profile_file.h"
#include "pe/minimal_image.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/build_media.h"
#include "tools/pack/cli.h"
#include "tools/pack/disks.h"
#include "tools/pack/installed_setup.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/project_file.h"
#include "tools/pack/sign_command.h"
#include "tools/pack/unpack.h"

namespace fs = std::filesystem;

namespace {

// The standard output of a shell command with its exit code 0; "(failed)" otherwise.
std::string Output(const std::string& command) {
  // pclose is the deleter, so the pipe is closed even if an exception leaves the function while
  // the text is being gathered.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                             pclose);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  // release() gives up the pipe before pclose, which has to be called by hand for its exit status;
  // otherwise the deleter would close it a second time. Whatever a failed command printed is
  // dropped, so a search in the result finds nothing.
  return pclose(pipe.release()) == 0 ? text : "(failed)";
}

bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A path as one word for the shell, whatever it holds.
std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the path closes the word, adds an
  // escaped quote and opens it again: a'b becomes 'a'\''b'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The free bytes that mdir reports for a floppy image, its digits' groups joined.
std::uint64_t MdirFree(const std::string& image) {
  const std::string listing = Output("MTOOLS_SKIP_CHECK=1 mdir -i " + Quoted(image) + " ::");
  const std::size_t end = listing.rfind(" bytes free");
  EXPECT_NE(end, std::string::npos) << listing;
  if (end == std::string::npos) return 0;
  // Without a line break before the phrase rfind gives npos, and adding 1 wraps it to 0, the start
  // of the text.
  std::size_t start = listing.rfind('\n', end) + 1;
  std::string digits;
  // Only digits are taken, so whatever parts the groups is skipped: "730 112" is read as 730112.
  for (std::size_t i = start; i < end; ++i)
    if (listing[i] >= '0' && listing[i] <= '9') digits += listing[i];
  return std::stoull(digits);
}

TEST(SignCommand, DividesWordsAsAShellWouldWithoutExpandingThem) {
  // Parsing only divides the line and takes off quotes and backslashes. The words still hold %1
  // and %% afterwards, and $HOME stays as plain text because no shell sees it.
  const SignCommand command =
      ParseSignCommand("tool  'a b' \"c \\\"d\\\"\" e\\ f -in %1 -out x%1.y 100%% $HOME");
  EXPECT_EQ(command.words, (std::vector<std::string>{"tool", "a b", "c \"d\"", "e f", "-in", "%1",
                                                     "-out", "x%1.y", "100%%", "$HOME"}));
  // This path holds blanks, both kinds of quote and a command substitution. As %1 is replaced
  // after the line has been divided, the path stays within one word, even in the middle of x%1.y.
  // %% becomes a single percent sign in the same step.
  const std::string path = "/tmp/a b/'q' \"$(touch x)\"/setup.exe";
  EXPECT_EQ(SignWords(command, path),
            (std::vector<std::string>{"tool", "a b", "c \"d\"", "e f", "-in", path, "-out",
                                      "x" + path + ".y", "100%", "$HOME"}));
}

TEST(SignCommand, RefusesALineItCannotRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Sign needs a command"},
      {"osslsigncode sign -in setup.exe", "Sign names no %1"},
      {"tool 'x %1", "that is not closed"},
      {"tool \"x %1", "that is not closed"},
      {"tool %1 \\", "ends in a backslash"},
      {"tool %2 %1", "neither %1 (the file to sign) nor %%"},
  };
  for (const auto& [line, problem] : cases) {
    // The capture is written line = line because C++17 does not let a lambda capture a structured
    // binding by its name alone.
    const std::string error = ErrorOf([line = line] { ParseSignCommand(line); });
    EXPECT_NE(error.find(problem), std::string::npos) << line << ": " << error;
  }
}

TEST(InstalledSetup, ANewProjectLeavesSetupToTheInstalledOne) {
  EXPECT_EQ(InstalledSetup(), std::nullopt) << "a build in the source tree has none";
  // The path is passed in directly, so the text can be tested although InstalledSetup finds
  // nothing here.
  const std::string text = WithInstalledSetup(ProjectTemplate(ProfileFor(std::nullopt)),
                                              "/usr/share/setup-toolkit/setup.exe");
  // The line break in front makes this match an active key only, not the commented "# Setup = "
  // that is expected further down.
  EXPECT_EQ(text.find("\nSetup = "), std::string::npos) << text;
  EXPECT_NE(text.find("# Left out, Setup is the installed /usr/share/setup-toolkit/setup.exe"),
            std::string::npos);
  EXPECT_NE(text.find("\n# Setup = setup.exe\n"), std::string::npos);
  // A project text without the template's Setup line has nothing to replace and comes back
  // unchanged.
  EXPECT_EQ(WithInstalledSetup("[Output]\nFolder = dist\n", "/x/setup.exe"),
            "[Output]\nFolder = dist\n");
  // Without an installed one, a project that names no Setup is refused, naming the key.
  TempDir dir;
  dir.Write("bin/PRODUCT.EXE", test_support::Bytes(100, 1));
  // mines.ini is not written here: ParseProject takes the text itself, and the path only says
  // where the project would stand.
  const std::string error = ErrorOf([&] { ParseProject(text, dir / "mines.ini"); });
  EXPECT_NE(error.find("missing Setup in [Output]"), std::string::npos) << error;
}

// Each test gets its own key, certificate and input files in the temporary folder, and Build then
// runs the steps of a real build on a project file made from a few [Output] lines. Refusals come
// out as exceptions, which the tests turn into text with ErrorOf.
class MediaTest : public PackTest {
 protected:
  void SetUp() override {
    // The certificate signs itself, so Verifies can name the same file as the authority to check
    // against. The key has no passphrase, because nobody is there to type one when the signing
    // command runs. A failed ASSERT here keeps the test's body from running.
    ASSERT_TRUE(
        Succeeds("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tester"
                 " -keyout " +
                 dir / "key.pem" + " -out " + dir / "cert.pem"));
    // Called for the files it puts under in/; the options it returns are not used, since Build
    // takes its own from the project file.
    Product({{"MINES.HLP", 20000}, {"MINES.DLL", 30000}}, 60000);
    // The uninstaller has to be a real executable image, as the signing tool writes its signature
    // into it.
    dir.Write("in/UnInstal.Exe", pe::MinimalImage(false, 256));
  }
  std::string SignLine() const {
    // The tool writes its result to a second file, %1.signed, so SignFile has to put that in the
    // place of the original. The paths of the key and certificate are not quoted, so the temporary
    // folder's own path must hold no blank.
    return "Sign = osslsigncode sign -certs " + dir / "cert.pem" + " -key " + dir / "key.pem" +
           " -n 'Mines Setup' -in %1 -out %1.signed\n";
  }
  // The project file with these [Output] lines besides Setup and Folder.
  std::string Write(const std::string& output) {
    std::string profile = ProfileAsText(ProfileFor(std::nullopt));
    std::string lines;
    std::istringstream in(profile);
    for (std::string line; std::getline(in, line);) {
      // getline leaves the carriage return of a CRLF line in place; it is taken off so that the
      // project file has one kind of line end.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // rfind with position 0 matches only at the start of the line, so this leaves out these two
      // keys and nothing that merely mentions them.
      if (line.rfind("VolumeCount", 0) != 0 && line.rfind("ExpectedJoinedSize", 0) != 0)
        lines += line + "\n";
    }
    // The caller's lines come last so that they fall into the [Output] section.
    const std::string text = "[Profile]\n" + lines +
                             "[Files]\nMain = in/main.exe\nFile = in/MINES.HLP\n"
                             "File = in/MINES.DLL\n[Output]\nSetup = in/SETUP.EXE\n"
                             "Folder = out\n" +
                             output;
    // The stream is a temporary and closes at the end of the statement, so the text is on the disk
    // before LoadProject reads it.
    std::ofstream(dir / "mines.ini") << text;
    return dir / "mines.ini";
  }
  // Packs the project as build does; gives the disks made.
  MediaResult Build(const std::string& output, bool force = false) {
    const Project project = LoadProject(Write(output));
    // The check comes before Pack so that a build refused because of earlier disks has not yet
    // replaced any volume. The signing and the disks follow packing, because both need the
    // finished files.
    CheckMediaOutputs(project, force);
    const PackResult packed = Pack(PackOptionsFor(project, force));
    return FinishMedia(project, packed);
  }
  bool Verifies(const std::string& path) {
    return Succeeds("osslsigncode verify -CAfile " + dir / "cert.pem" + " -in " + Quoted(path));
  }
};

TEST_F(MediaTest, SignsTheUninstallerBeforeItIsCarriedThenTheSetupProgram) {
  // Carrying the uninstaller puts its bytes into the setup program, so it must be signed first,
  // and the setup program last: a change made after signing would break the signature.
  const MediaResult media = Build(SignLine() + "Uninstaller = in/UnInstal.Exe\n");
  EXPECT_TRUE(media.signedSetup);
  const std::string setup = dir / "out/SETUP.EXE";
  EXPECT_TRUE(Verifies(setup));
  const PackedSetup packed = ReadPackedSetup(setup);
  // ASSERT and not EXPECT, since the next check reads the value.
  ASSERT_TRUE(packed.signature.has_value());
  // Disk 1 kept room for it.
  EXPECT_LE(packed.signature->Size, kSignatureReserve);
  // Three files are the main program, the help file and the library; the uninstaller is carried
  // but not counted. Reading the setup program after it was signed also shows that the signature
  // does not get in the way of its data.
  EXPECT_EQ(VerifySetup(setup, ProfileOfPackedSetup(std::nullopt, setup)).fileCount, 3u);
  ExtractSetup(setup, dir / "unpacked", ProfileOfPackedSetup(std::nullopt, setup));
  // The signature is checked on the unpacked copy, which proves that the signed uninstaller was
  // carried and not the one from before.
  const std::string uninstaller = dir / "unpacked/UnInstal.Exe";
  EXPECT_TRUE(Verifies(uninstaller));
  // The tool's second file must not stay behind beside the setup program.
  EXPECT_FALSE(fs::exists(setup + ".signed"));
}

TEST_F(MediaTest, GivesTheFileToTheCommandAsOneWordWhateverItsPathHolds) {
  // If the path went through a shell, the part in $( ) would run and leave a file called pwned.
  // The checks below look for it in the working folder and in the odd one.
  const std::string odd = dir / "a b 'c' \"$(touch pwned)\"";
  fs::create_directories(odd);
  const std::string file = odd + "/setup.exe";
  // The image is made twice, once for its bytes and once for its size, which works because the
  // same arguments give the same image. The temporary behind data() lives until the end of the
  // whole statement.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(pe::MinimalImage(false, 64).data()),
             static_cast<std::streamsize>(pe::MinimalImage(false, 64).size()));
  // substr(7) cuts off "Sign = ", seven characters, and leaves the command as the project file
  // would give it.
  SignFile(ParseSignCommand(SignLine().substr(7)), file);
  EXPECT_TRUE(Verifies(file));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(odd + "/pwned"));
}

TEST_F(MediaTest, ACommandThatFailsOrSignsNothingIsNamed) {
  const std::string file = dir.Write("plain.exe", pe::MinimalImage(false, 64));
  EXPECT_NE(ErrorOf([&] {
              SignFile(ParseSignCommand("false %1"), file);
            }).find("cannot sign " + file + ": false ended with exit code 1"),
            std::string::npos);
  // true ends with exit code 0 without touching the file, so success of the command alone is not
  // enough: SignFile also has to look for a signature.
  EXPECT_NE(ErrorOf([&] {
              SignFile(ParseSignCommand("true %1"), file);
            }).find("left " + file + " unsigned"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] {
              SignFile(ParseSignCommand("no-such-signing-tool %1"), file);
            }).find("cannot start no-such-signing-tool"),
            std::string::npos);
  // Compared after all three failures, so none of them may have changed the file.
  EXPECT_EQ(test_support::ReadHostBytes(file), pe::MinimalImage(false, 64)) << "left as it was";
}

TEST_F(MediaTest, WritesAFolderADiskWithSetupOnTheFirst) {
  const MediaResult media = Build("VolumeSize = 12000\nDisks = folders\n");
  // At least two are needed, as the checks below read the second disk.
  ASSERT_GE(media.disks.size(), 2u);
  for (std::size_t i = 0; i < media.disks.size(); ++i) {
    // Volumes and disks are counted from 1 and the vector from 0, hence i + 1 in both names.
    const std::string volume =
        VolumeName(ProfileFor(std::nullopt).FirstVolumeName, static_cast<int>(i + 1));
    const fs::path folder = dir / ("out/DISK" + std::to_string(i + 1));
    EXPECT_EQ(media.disks[i].path, folder.string());
    EXPECT_EQ(test_support::ReadHostBytes(folder / volume),
              test_support::ReadHostBytes(dir / ("out/" + volume)));
    EXPECT_EQ(fs::exists(folder / "SETUP.EXE"), i == 0);
    // Disk 1 holds the setup copy and its volume, the other disks a volume alone.
    EXPECT_EQ(media.disks[i].files.size(), i == 0 ? 2u : 1u);
  }
  std::ostringstream summary;
  PrintMedia(media, summary);
  EXPECT_NE(summary.str().find("DISK2: " + VolumeName(ProfileFor(std::nullopt).FirstVolumeName, 2)),
            std::string::npos)
      << summary.str();
  EXPECT_NE(summary.str().find("bytes free"), std::string::npos) << summary.str();

  // The same project again, without force, must not overwrite the disks already there.
  EXPECT_NE(ErrorOf([&] {
              Build("VolumeSize = 12000\nDisks = folders\n");
            }).find("the disks of an earlier build are there"),
            std::string::npos);
  // The larger size needs one disk only. A DISK2 left from the earlier build would look like part
  // of the new set, so force has to remove it too.
  const MediaResult again = Build("VolumeSize = 2M\nDisks = folders\n", true);
  EXPECT_EQ(again.disks.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "out/DISK2")) << "the earlier build's disk is gone";
}

// Without VolumeSize the profile's VolumeCount makes the volumes, and the disks have no known
// size: nothing is refused as too large, and the summary gives no free space.
TEST_F(MediaTest, DisksOfNoKnownSizeWithoutVolumeSize) {
  const MediaResult media = Build("Disks = folders\n");
  // Write leaves VolumeCount out of the project file, so the count expected here is the one that
  // holds when the key is not given.
  ASSERT_EQ(media.disks.size(), static_cast<std::size_t>(ProfileFor(std::nullopt).VolumeCount));
  std::ostringstream summary;
  PrintMedia(media, summary);
  EXPECT_NE(summary.str().find("(no VolumeSize: their size is not known)"), std::string::npos)
      << summary.str();
  EXPECT_EQ(summary.str().find("bytes free"), std::string::npos) << summary.str();
  EXPECT_EQ(summary.str().find("more than the disk holds"), std::string::npos) << summary.str();
}

TEST_F(MediaTest, FloppySizesAreWhatAFreshlyFormattedDiskHolds) {
  for (const char* name : {"720K", "1.2M", "1.44M", "2.88M"}) {
    // The test formats an image with the same size name that the build uses, then compares mdir's
    // count with the capacity in the table. For 1.44M the capacity is 1,457,664 bytes, less than
    // the 1,474,560 of the raw disk, because the file system's own tables take the rest.
    const DiskFormat format = DiskFormatFor(ParseVolumeSize(name, "VolumeSize"));
    EXPECT_EQ(format.medium, DiskMedium::kFloppy);
    const std::string image = dir / (std::string(name) + ".img");
    ASSERT_TRUE(Succeeds("MTOOLS_SKIP_CHECK=1 mformat -C -i " + Quoted(image) + " -f " +
                         format.formatSize + " ::"));
    EXPECT_EQ(MdirFree(image), format.capacity) << name;
  }
  // A CD's image is checked whole, its own structures included.
  const DiskFormat cd = DiskFormatFor(ParseVolumeSize("cd650", "VolumeSize"));
  EXPECT_EQ(cd.medium, DiskMedium::kCd);
  EXPECT_EQ(cd.capacity, 333000u * 2048);
  EXPECT_EQ(DiskFormatFor(ParseVolumeSize("CD700", "VolumeSize")).capacity, 360000u * 2048);
  // A size in megabytes is only a number, even where it equals that of a CD: the medium comes from
  // the name CD700 and not from the amount.
  EXPECT_EQ(DiskFormatFor(ParseVolumeSize("700M", "VolumeSize")).medium, DiskMedium::kPlain);
  const DiskFormat plain = DiskFormatFor(ParseVolumeSize("1400000", "VolumeSize"));
  EXPECT_EQ(plain.medium, DiskMedium::kPlain);
  EXPECT_EQ(plain.capacity, 1400000u);
}

TEST_F(MediaTest, WritesAFloppyImageLabelledFromTheProduct) {
  const MediaResult media = Build("VolumeSize = 720K\nDisks = images\n");
  ASSERT_EQ(media.disks.size(), 1u);
  const std::string image = dir / "out/DISK1.IMG";
  // The image is as long as the whole disk, 720 x 1024 bytes, however little is on it.
  EXPECT_EQ(fs::file_size(image), 737280u);
  EXPECT_EQ(MdirFree(image), media.disks[0].Free());
  const std::string label = VolumeLabel(ProfileFor(std::nullopt).ProductName, DiskMedium::kFloppy);
  // The closing quote is left out of the search, so the label may be followed by padding.
  EXPECT_NE(
      Output("MTOOLS_SKIP_CHECK=1 minfo -i " + Quoted(image) + " ::").find("disk label=\"" + label),
      std::string::npos);
  const std::string copied = dir / "copied";
  ASSERT_TRUE(
      Succeeds("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quoted(image) + " ::SETUP.EXE " + Quoted(copied)));
  EXPECT_EQ(test_support::ReadHostBytes(copied),
            test_support::ReadHostBytes(dir / "out/SETUP.EXE"));
}

TEST_F(MediaTest, WritesOneIsoImageWithJolietNamesForACd) {
  const MediaResult media = Build("VolumeSize = CD650\nDisks = images\n");
  ASSERT_EQ(media.disks.size(), 1u);
  EXPECT_EQ(media.format.name, "CD650");
  const std::string image = dir / "out/DISK1.ISO";
  // For a CD the space used is the length of the image itself, its structures included, and not
  // the sum of the files.
  EXPECT_EQ(media.disks[0].used, fs::file_size(image));
  const std::string listing =
      Output("xorriso -indev " + Quoted(image) + " -find / -type f -exec lsdl");
  const std::string volume = ProfileFor(std::nullopt).FirstVolumeName;
  // lsdl prints names in single quotes, so the quote at the end makes sure that the name stops
  // there, with no version number such as ;1 after it.
  EXPECT_NE(listing.find("/SETUP.EXE'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/" + volume + "'"), std::string::npos) << listing;
  EXPECT_NE(Output("xorriso -indev " + Quoted(image) + " -pvd_info")
                .find(VolumeLabel(ProfileFor(std::nullopt).ProductName, DiskMedium::kCd)),
            std::string::npos);
}

TEST_F(MediaTest, ADiskTooSmallForItsFilesIsRefusedWithThem) {
  // First the opposite case: a build whose files fit must pass, and ErrorOf then gives "(no
  // error)".
  const std::string error = ErrorOf([&] {
    Build(
        "VolumeSize = 720K\nDisks = images\n"
        "Uninstaller = in/UnInstal.Exe\n");
  });
  EXPECT_EQ(error, "(no error)") << "a small product fits";
  // The plan is made by hand, with one file too large for the disk, to reach the refusal in
  // WriteDisks without the packing that divides a product into volumes.
  DiskPlan plan{1, {dir.Write("big.bin", test_support::Bytes(800000, 1))}};
  fs::create_directories(dir / "out2");
  // Space is counted in whole clusters of 1024 bytes: 800,000 bytes take 782 of them, which is
  // 800,768. The message gives both numbers, the room taken on the disk and the file's own size.
  EXPECT_NE(ErrorOf([&] {
              WriteDisks(DiskOutput::kImages, DiskFormatFor(ParseVolumeSize("720K", "VolumeSize")),
                         "Mines", dir / "out2", {plan});
            })
                .find("DISK1.IMG would take 800,768 bytes (big.bin 800,000), more than the "
                      "730,112 that a 720K disk holds"),
            std::string::npos);
}

TEST_F(MediaTest, ProjectLinesThatCannotWorkAreNamed) {
  // In the last case 30000 is a valid volume size, but it names no medium, so there is no format
  // in which an image could be made.
  const std::pair<std::string, std::string> cases[] = {
      {"Disks = images\n", "Disks = images needs VolumeSize"},
      {"VolumeSize = 1.44M\nDisks = floppies\n", "Disks must be folders"},
      {"Sign = osslsigncode sign -in setup.exe\n", "Sign names no %1"},
      {"VolumeSize = 30000\nDisks = images\n", "needs a floppy's or a CD's VolumeSize"},
  };
  for (const auto& [output, problem] : cases) {
    const std::string error = ErrorOf([&, output = output] { Build(output); });
    EXPECT_NE(error.find(problem), std::string::npos) << output << error;
  }
}

}  // namespace
