// setup-pack's project files: a good project read whole, the template that `new` writes read
// back, a corpus of bad projects each refused with the file, the line and the reason, and the
// build from a project (its options, volumes and effective profile).
#include "tools/pack/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/profile_file.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/cli.h"
#include "tools/pack/packed_setup.h"

namespace fs = std::filesystem;

namespace {

// The build's profile as project lines, without VolumeCount and ExpectedJoinedSize.
std::string ProfileLines() {
  std::string lines;
  // VolumeCount and ExpectedJoinedSize are left out so that a project leaves both to the packer;
  // tests that want them fixed add the lines themselves.
  std::string text = ProfileAsText(ProfileFor(std::nullopt));
  std::size_t at = 0;
  while (at < text.size()) {
    // The text must end each line in CR LF, the last one too, because the loop steps two
    // characters past every end it finds. Project lines are written with a plain line feed.
    std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    at = end + 2;
    if (line.rfind("VolumeCount", 0) != 0 && line.rfind("ExpectedJoinedSize", 0) != 0)
      lines += line + "\n";
  }
  return lines;
}

// Prepares a temporary folder with all that a project can name and builds project texts over it.
// The texts are parsed from memory; ProjectPath gives the folder that relative paths start from
// and the name that messages begin with, and no file need exist there.
class ProjectTest : public PackTest {
 protected:
  ProjectTest() {
    // The returned options are dropped: what counts are the files written, which the project texts
    // name by their relative paths.
    Product({{"ATLAS.HLP", 3000}, {"ATLAS.DLL", 5000}});
    dir.Write("in/logo.bmp", Bitmap());
    // One 16 x 16 image of 8 bytes behind the directory: an icon that pack can stamp.
    std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1,
                                      0, 4, 0, 8, 0, 0, 0,  22, 0, 0, 0};
    icon.resize(icon.size() + 8, 0x55);
    dir.Write("in/atlas.ico", icon);
  }
  // A 204 x 66 bitmap of 4 bits per pixel: its 16 colours, then rows of 104 bytes.
  static std::vector<std::uint8_t> Bitmap() {
    // A row of 204 pixels takes 204 * 4 / 8 = 102 bytes and is padded to 104, a multiple of 4.
    // With 118 bytes of headers and colours and 66 rows, the file has 6982 bytes.
    std::vector<std::uint8_t> bmp(14 + 40 + 16 * 4 + 104 * 66, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Where the pixels start: 118. This and the values below are little-endian fields of two or
    // four bytes, and each fits in its lowest byte, so the others stay zero.
    bmp[10] = 14 + 40 + 16 * 4;
    bmp[14] = 40;
    // Width and, below, height. A test changes this byte to get a logo of the wrong size.
    bmp[18] = 204;
    bmp[22] = 66;
    bmp[26] = 1;
    bmp[28] = 4;
    return bmp;
  }
  // A project in the temporary folder with these sections' lines.
  std::string Text(const std::string& profile, const std::string& files,
                   const std::string& output) {
    // The comment line and the blank lines count: the expected messages hold line numbers, so a
    // line added here shifts the numbers in every test that spells them out.
    return "# a test product\n[Profile]\n" + profile + "\n[Files]\n" + files + "\n[Output]\n" +
           output;
  }
  std::string GoodText() {
    // One path is quoted and the other is not, as both forms are allowed. The volume size is 20 *
    // 1024 = 20480 bytes, small enough to limit the volumes of this product.
    return Text(ProfileLines(),
                "Main = in/main.exe\nFile = in/ATLAS.HLP\nFile = \"in/ATLAS.DLL\"\n",
                "Setup = in/SETUP.EXE\nFolder = out\nVolumeSize = 20K\nLevel = best\n"
                "Logo = in/logo.bmp\nIcon = in/atlas.ico\n");
  }
  std::string ProjectPath() { return dir / "atlas.ini"; }
};

TEST_F(ProjectTest, ReadsEverySetting) {
  const Project project = ParseProject(GoodText(), ProjectPath());
  EXPECT_EQ(project.profile.ProductName, ProfileFor(std::nullopt).ProductName);
  // Neither value has a line in the text, so both are open for the packer to fill in.
  EXPECT_FALSE(project.fixedVolumeCount);
  EXPECT_FALSE(project.fixedExpectedJoinedSize);
  // The project gives relative paths; they come back joined to the project's folder, not to the
  // current one.
  EXPECT_EQ(project.mainPath, dir / "in/main.exe");
  EXPECT_EQ(project.filePaths,
            (std::vector<std::string>{dir / "in/ATLAS.HLP", dir / "in/ATLAS.DLL"}));
  EXPECT_EQ(project.setupPath, dir / "in/SETUP.EXE");
  EXPECT_EQ(project.outDir, dir / "out");
  ASSERT_TRUE(project.volumeSize.has_value());
  EXPECT_EQ(project.volumeSize->capacity, 20u * 1024);
  EXPECT_TRUE(project.best);
  EXPECT_EQ(project.logoPath, dir / "in/logo.bmp");
  EXPECT_EQ(project.iconPath, dir / "in/atlas.ico");
}

TEST_F(ProjectTest, BuildsTheVolumesTheSizeAllows) {
  const Project project = ParseProject(GoodText(), ProjectPath());
  PackResult result;
  PackQuietly(PackOptionsFor(project, false), &result);
  EXPECT_GE(result.volumeSizes.size(), 1u);
  // The count is not known beforehand, as it depends on how well the data packs; what must hold is
  // that no volume is larger than asked and that the profile carries the count made.
  for (std::uint64_t size : result.volumeSizes) EXPECT_LE(size, 20u * 1024);
  EXPECT_EQ(result.profile.VolumeCount, static_cast<int>(result.volumeSizes.size()));
  EXPECT_EQ(result.profile.ExpectedJoinedSize, static_cast<std::int32_t>(result.streamSize));
  // The carried files alone: the main program is not among the entries.
  EXPECT_EQ(result.entries.size(), 2u);
  // Only the missing uninstaller is warned of: the values left to the packer are not.
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].find("no uninstaller is carried"), 0u) << result.warnings[0];
  // The parsed profile has no count of its own choosing, so the count made is put in before the
  // trailer is checked against it.
  InstallProfileRecord profile = project.profile;
  profile.VolumeCount = result.profile.VolumeCount;
  EXPECT_EQ(TrailerProblem(ReadPackedSetup(result.outputPaths.back()), profile), "");
}

// The line of a key in a project's text, counted from 1.
int LineOf(const std::string& text, const std::string& start) {
  // The key must stand at the start of a line, and not of the first one, since the search begins
  // with a line feed. The text has to contain it; the first line that starts this way wins.
  const std::size_t at = text.find("\n" + start);
  // The line feed just before the key is not in the counted range, so one is added for it and one
  // for counting from 1. In "a\nb" the line of "b" is 2 + 0 = 2.
  return 2 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Gives the refusal's text, or "(packed)" when nothing was refused, which no expected message
// matches. Exceptions of other types pass through and fail the test.
std::string BuildRefusal(const Project& project) {
  try {
    Pack(PackOptionsFor(project, false));
  } catch (const cli::ToolError& error) {
    return error.what();
  }
  return "(packed)";
}

TEST_F(ProjectTest, StampingRefusalsNameTheProjectsLine) {
  const std::string text = GoodText();
  const Project project = ParseProject(text, ProjectPath());
  const std::string at = ProjectPath() + ":";
  // Each source is the path and line where the setting stands, kept with the project so that a
  // refusal during the build can still point at it.
  EXPECT_EQ(project.productNameSource, at + std::to_string(LineOf(text, "ProductName")));
  EXPECT_EQ(project.logoSource, at + std::to_string(LineOf(text, "Logo")));
  EXPECT_EQ(project.iconSource, at + std::to_string(LineOf(text, "Icon")));

  // A bitmap of the wrong size: its line, then why.
  std::vector<std::uint8_t> small = Bitmap();
  // The width falls from 204 to 200. The file is replaced after the project was parsed, so the
  // refusal has to come from the build and must use the line remembered at parsing.
  small[18] = 200;
  dir.Write("in/logo.bmp", small);
  // Searching backwards from position 0 finds the text just when the message starts with it.
  EXPECT_EQ(BuildRefusal(project).rfind(
                project.logoSource + ": cannot use the logo " + *project.logoPath + ":", 0),
            0u)
      << BuildRefusal(project);
}

TEST_F(ProjectTest, ABannerTitleTooWideForTheSmallestScreenIsRefusedAtItsLine) {
  std::string profile = ProfileLines();
  // The title has 49 characters, the number that the refusal repeats as given.
  const std::string title = "Morvelane Deluxe Collector's Edition Installation";
  // Replaces the line up to its line feed, which stays, so the lines after it keep their numbers.
  profile.replace(profile.find("BannerTitle"),
                  profile.find('\n', profile.find("BannerTitle")) - profile.find("BannerTitle"),
                  "BannerTitle = \"" + title + "\"");
  const std::string text =
      Text(profile, "Main = in/main.exe\n", "Setup = in/SETUP.EXE\nFolder = out\n");
  const std::string refusal = BuildRefusal(ParseProject(text, ProjectPath()));
  // The measured width and the count that fits are left out of the expected text; the parts around
  // them are checked instead.
  EXPECT_EQ(refusal.rfind(ProjectPath() + ":" + std::to_string(LineOf(text, "BannerTitle")) +
                              ": the BannerTitle \"" + title + "\" is about ",
                          0),
            0u)
      << refusal;
  EXPECT_NE(refusal.find("on the smallest screen the backdrop is drawn on (640 x 480): it fits "),
            std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find(" characters like these; " + std::to_string(title.size()) +
                         " given: choose a shorter BannerTitle"),
            std::string::npos)
      << refusal;
  // The folder itself must be missing, so the title is checked before any output is begun.
  EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written";
}

TEST_F(ProjectTest, FixedValuesStand) {
  // Both lines follow the profile's own, still inside [Profile]. Without a VolumeSize the fixed
  // count decides.
  const Project project =
      ParseProject(Text(ProfileLines() + "VolumeCount = 2\nExpectedJoinedSize = 777\n",
                        "Main = in/main.exe\n", "Setup = in/SETUP.EXE\nFolder = out\n"),
                   ProjectPath());
  EXPECT_TRUE(project.fixedVolumeCount);
  EXPECT_TRUE(project.fixedExpectedJoinedSize);
  EXPECT_FALSE(project.volumeSize.has_value());
  EXPECT_FALSE(project.best);
  PackResult result;
  PackQuietly(PackOptionsFor(project, false), &result);
  EXPECT_EQ(result.volumeSizes.size(), 2u);
  // 777 is not the size of this stream, yet it stands: a project that gives the value keeps it,
  // where one that leaves it out gets the measured size.
  EXPECT_EQ(result.profile.ExpectedJoinedSize, 777);
}

TEST_F(ProjectTest, TheTemplateReadsBackOnceItsFilesExist) {
  // Made from the build's own profile, so the values to compare with are at hand.
  const std::string text = ProjectTemplate(ProfileFor(std::nullopt));
  // The template names these two files, and parsing refuses a path where no file is found, so they
  // must be written first. Their contents do not matter to parsing.
  dir.Write("bin/PRODUCT.EXE", SampleData(100, 1));
  dir.Write("setup.exe", PeFile{}.Bytes());
  const Project project = ParseProject(text, dir / "new.ini");
  // Compares just the first 200 characters of the two profile texts; values further on are checked
  // one by one below.
  EXPECT_EQ(ProfileAsText(project.profile).substr(0, 200),
            ProfileAsText(ProfileFor(std::nullopt)).substr(0, 200));
  ASSERT_TRUE(project.volumeSize.has_value());
  // The name is kept beside the capacity. 1457664 is what a formatted disk can hold, less than
  // 1.44 * 1048576 would be.
  EXPECT_EQ(project.volumeSize->name, "1.44M");
  EXPECT_EQ(project.volumeSize->capacity, 1457664u);  // a formatted disk's free clusters
  EXPECT_EQ(project.outDir, dir / "dist");
  EXPECT_FALSE(project.logoPath.has_value());
  EXPECT_EQ(project.profile.PumpInterval, 10);
  EXPECT_EQ(project.profile.Company, "");
  EXPECT_EQ(project.profile.Version, "");
  // "Uninstaller = yes" sets this flag and leaves the path empty; naming a file does the reverse.
  EXPECT_TRUE(project.uninstallerFromSetup);
  // Entries that begin with a line feed must stand uncommented at the start of a line; those that
  // begin with "#" must be there as comments.
  EXPECT_FALSE(project.uninstallerPath.has_value());
  // Every key of the three sections is named, and each section is explained.
  for (const char* word : {"[Profile]",
                           "[Files]",
                           "[Output]",
                           "Main =",
                           "# File =",
                           "Setup =",
                           "Folder =",
                           "VolumeSize =",
                           "Level =",
                           "# Logo =",
                           "# Icon =",
                           "\nPumpInterval = 10\n",
                           "# Company = \"",
                           "# Version = \"",
                           "\nUninstallEntry = full\n",
                           "# RememberDestination = yes\n",
                           "# URLInfoAbout = \"",
                           "# HelpLink = \"",
                           "\nUninstaller = yes\n",
                           "[Messages]",
                           "every byte",
                           "Wine",
                           "# DefaultInstallDir is not shown: the destination page proposes"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
}

// The template's commented keys read back once they are taken in, and a profile's own
// PumpInterval, Company and Version stand in it as given.
TEST_F(ProjectTest, TheTemplatesCommentedKeysReadBack) {
  InstallProfileRecord profile = ProfileFor(std::nullopt);
  // Differs from the 10 that the template shows without a given value, so a default written in its
  // place would be noticed.
  profile.PumpInterval = 25;
  profile.Company = "Brindlewick Maps";
  profile.Version = "2.1.0";
  std::string text = ProjectTemplate(profile);
  // Values that the profile holds are written as live lines, so neither the commented samples nor
  // the usual interval may appear as well.
  for (const char* word : {"# Company", "# Version", "PumpInterval = 10"})
    EXPECT_EQ(text.find(word), std::string::npos) << word;
  ASSERT_NE(text.find("\nUninstaller = yes\n"), std::string::npos);
  dir.Write("bin/PRODUCT.EXE", SampleData(100, 1));
  dir.Write("setup.exe", PeFile{}.Bytes());
  const Project project = ParseProject(text, dir / "new.ini");
  EXPECT_EQ(project.profile.PumpInterval, 25);
  EXPECT_EQ(project.profile.Company, "Brindlewick Maps");
  EXPECT_EQ(project.profile.Version, "2.1.0");
  EXPECT_TRUE(project.uninstallerFromSetup);
}

// A value for the Uninstaller key and what it should become: either the flag or a path, not both.
struct UninstallerValue {
  const char* value;
  bool fromSetup;
  const char* path;  // under the test folder, or "" for none
};

// Each value is tried in a fixture of its own, on a project that differs in the Uninstaller line
// alone.
class UninstallerValues : public ProjectTest,
                          public ::testing::WithParamInterface<UninstallerValue> {};

TEST_P(UninstallerValues, AreTakenIntoThePackOptions) {
  const UninstallerValue& c = GetParam();
  // Needed for all values but "yes", because parsing checks that the named file exists.
  dir.Write("in/tools/UnInstal.Exe", SampleData(300, 4));
  const Project project = ParseProject(
      Text(ProfileLines(), "Main = in/main.exe\n",
           std::string("Setup = in/SETUP.EXE\nFolder = out\nUninstaller = ") + c.value + "\n"),
      ProjectPath());
  // Looks at the pack options, not the project, so the step that hands the setting on is covered
  // too.
  const PackOptions options = PackOptionsFor(project, false);
  EXPECT_EQ(options.uninstallerFromSetup, c.fromSetup);
  // A path is expected joined to the project's folder and without its quotes; an empty one in the
  // table stands for no path at all.
  const std::optional<std::string> path =
      *c.path == '\0' ? std::nullopt : std::optional<std::string>(dir / c.path);
  EXPECT_EQ(options.uninstallerPath, path);
}

INSTANTIATE_TEST_SUITE_P(Values, UninstallerValues,
                         ::testing::Values(UninstallerValue{"yes", true, ""},
                                           UninstallerValue{"in/tools/UnInstal.Exe", false,
                                                            "in/tools/UnInstal.Exe"},
                                           UninstallerValue{"\"in/tools/UnInstal.Exe\"", false,
                                                            "in/tools/UnInstal.Exe"}));

// A project that names an uninstaller image carries it last as UnInstal.Exe.
TEST_F(ProjectTest, BuildsWithTheUninstallerImageNamed) {
  dir.Write("in/UnInstal.Exe", SampleData(4000, 9));
  // ATLAS.DLL lies in the folder but is not listed, so the two entries are ATLAS.HLP and, after
  // it, the uninstaller.
  const Project project =
      ParseProject(Text(ProfileLines(), "Main = in/main.exe\nFile = in/ATLAS.HLP\n",
                        "Setup = in/SETUP.EXE\nFolder = out\nUninstaller = in/UnInstal.Exe\n"),
                   ProjectPath());
  PackResult result;
  PackQuietly(PackOptionsFor(project, false), &result);
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries.back().Name, "UnInstal.Exe");
}

// A project with one mistake. The three middle fields are the lines that vary; a valid profile is
// put before profileExtra, so the mistake described is the one to be met.
struct BadProject {
  const char* what;
  const char* profileExtra;  // lines added to the [Profile]
  const char* files;
  const char* output;
  const char* message;  // after "<path>:"
};

// Reuses the files that ProjectTest writes, since the parts of a bad project that are right must
// name files that exist.
class BadProjects : public ProjectTest, public ::testing::WithParamInterface<BadProject> {};

TEST_P(BadProjects, AreRefusedWithFileAndLine) {
  const BadProject& c = GetParam();
  try {
    ParseProject(Text(ProfileLines() + c.profileExtra, c.files, c.output), ProjectPath());
    FAIL() << "accepted: " << c.what;
  } catch (const cli::ToolError& error) {
    std::string expected = ProjectPath() + ":" + c.message;
    // The table is built before any temporary folder exists, so messages that show a full path
    // hold this five-character mark, replaced here by the test's folder. One mark a message is
    // handled.
    const std::string::size_type at = expected.find("@DIR@");
    if (at != std::string::npos) expected.replace(at, 5, dir / "");
    // The whole message must match, so a change of wording in the parser has to be made in the
    // table too.
    EXPECT_EQ(error.what(), expected) << c.what;
  }
}

// The test project's lines: 1 the comment, 2 [Profile], 3 to 20 the profile's 18 lines, then
// the extra ones and a blank line; without extra ones, [Files] stands on line 22 and [Output]
// on line 25.
INSTANTIATE_TEST_SUITE_P(
    Corpus, BadProjects,
    ::testing::Values(
        BadProject{"an unknown profile key", "Volumes = 2\n", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "21: unknown key Volumes: the nearest known key is VolumeCount"},
        BadProject{"a profile text without quotes", "ProductName = Atlas\n", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "21: a text must stand in double quotes: Atlas"},
        BadProject{"a profile key twice", "GroupName = \"Again\"\n", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "21: GroupName is given twice (first on line 10)"},
        BadProject{"VolumeCount beside VolumeSize", "VolumeCount = 2\n", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nVolumeSize = 1.44M\n",
                   "29: VolumeSize chooses the count of volumes: leave VolumeCount (line 21) out "
                   "of [Profile]"},
        BadProject{"a missing main program", "", "Main = in/none.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "23: in/none.exe is not a file (looked for @DIR@in/none.exe): give the path "
                   "of a file"},
        BadProject{"a folder as a file", "", "Main = in/main.exe\nFile = in\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: in is not a file (looked for @DIR@in): give the path of a file"},
        BadProject{"no main program", "", "File = in/ATLAS.HLP\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "27: missing Main in [Files]: name the main program"},
        BadProject{"no setup program", "", "Main = in/main.exe\n", "Folder = out\n",
                   "26: missing Setup in [Output]: name the setup.exe that the build made"},
        BadProject{"no output folder", "", "Main = in/main.exe\n", "Setup = in/SETUP.EXE\n",
                   "26: missing Folder in [Output]: name the folder for the volumes and setup "
                   "copy"},
        BadProject{"Main twice", "", "Main = in/main.exe\nMain = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: Main is given twice (first on line 23)"},
        BadProject{"an unknown file key", "", "Main = in/main.exe\nHelp = in/ATLAS.HLP\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: unknown key Help in [Files]: the keys are Main and File"},
        BadProject{"an unknown output key", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nFloppies = 3\n",
                   "28: unknown key Floppies in [Output]: the keys are Setup, Folder, VolumeSize, "
                   "Level, Logo, Icon, Uninstaller, Sign and Disks"},
        BadProject{"an uninstaller that is neither yes nor a file", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nUninstaller = true\n",
                   "28: Uninstaller must be yes (the uninstaller that Setup carries) or the path "
                   "of an uninstaller image: true is not a file (looked for @DIR@true)"},
        BadProject{"a folder as the uninstaller", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nUninstaller = in\n",
                   "28: Uninstaller must be yes (the uninstaller that Setup carries) or the path "
                   "of an uninstaller image: in is not a file (looked for @DIR@in)"},
        BadProject{"an uninstaller given twice", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nUninstaller = yes\nUninstaller = yes\n",
                   "29: Uninstaller is given twice (first on line 28)"},
        BadProject{"a bad volume size", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nVolumeSize = 1.44Q\n",
                   "28: VolumeSize '1.44Q' is not a volume size: give a number of bytes above 0, "
                   "one with K or M (600M), a floppy disk's size (720K, 1.2M, 1.44M, 2.88M) or a "
                   "CD's (CD650, CD700)"},
        BadProject{"a bad level", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nLevel = fast\n",
                   "28: Level must be normal or best, not fast"},
        BadProject{"a logo that is no bitmap", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nLogo = in/atlas.ico\n",
                   "28: in/atlas.ico is not a Windows bitmap (.bmp): give the logo as a .bmp "
                   "file"},
        BadProject{"an icon that is no icon", "", "Main = in/main.exe\n",
                   "Setup = in/SETUP.EXE\nFolder = out\nIcon = in/logo.bmp\n",
                   "28: in/logo.bmp is not an icon file (.ico): give the icon as a .ico file"},
        BadProject{"a value left empty", "", "Main =\n", "Setup = in/SETUP.EXE\nFolder = out\n",
                   "23: Main needs a value"},
        BadProject{"a line without =", "", "Main = in/main.exe\njust words\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: expected \"Key = value\": just words"},
        BadProject{"an unknown section", "", "Main = in/main.exe\n[Extras]\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: unknown section [Extras]: the sections are [Profile], [Files], "
                   "[Output] and [Messages]"},
        BadProject{"a section twice", "", "Main = in/main.exe\n[Profile]\n",
                   "Setup = in/SETUP.EXE\nFolder = out\n",
                   "24: [Profile] stands twice (first on line 2)"}));

TEST_F(ProjectTest, SettingsBeforeASectionAreRefused) {
  try {
    ParseProject("Main = in/main.exe\n", ProjectPath());
    FAIL() << "accepted";
  } catch (const cli::ToolError& error) {
    EXPECT_EQ(error.what(),
              ProjectPath() + ":1: expected [Profile], [Files], [Output] or [Messages] first");
  }
}

TEST_F(ProjectTest, AMissingProfileKeyIsNamed) {
  std::string profile = ProfileLines();
  // The + 1 takes the line feed as well, so the whole line goes and no blank one stays behind.
  profile.erase(profile.find("GroupName"),
                profile.find('\n', profile.find("GroupName")) - profile.find("GroupName") + 1);
  try {
    ParseProject(Text(profile, "Main = in/main.exe\n", "Setup = in/SETUP.EXE\nFolder = out\n"),
                 ProjectPath());
    FAIL() << "accepted";
  } catch (const cli::ToolError& error) {
    // Looks for a part of the message, without the place it gives.
    EXPECT_NE(std::string(error.what()).find("missing key GroupName"), std::string::npos)
        << error.what();
  }
}

// An editor's byte-order mark before the first line is skipped, the first section too.
TEST_F(ProjectTest, SkipsAByteOrderMarkAtTheStart) {
  // The three bytes of the UTF-8 mark. Left in, they would stand before the "#" of the first line,
  // which would then be no comment.
  const std::string bom = "\xEF\xBB\xBF";
  const Project project = ParseProject(bom + GoodText(), ProjectPath());
  EXPECT_EQ(project.profile.ProductName,
            ParseProject(GoodText(), ProjectPath()).profile.ProductName);
  EXPECT_EQ(project.mainPath, dir / "in/main.exe");
  const std::string text = GoodText();
  // Drops the comment line so that the mark touches "[Profile]" itself; the section must still be
  // recognized, and the files after it read.
  const Project sectionFirst =
      ParseProject(bom + text.substr(text.find("[Profile]")), ProjectPath());
  EXPECT_EQ(sectionFirst.filePaths.size(), 2u);
  EXPECT_EQ(sectionFirst.warnings, std::vector<std::string>{});
}

// Main and File outside the project's folder, links followed, are named in a warning each; the
// other paths (the setup program, above all) may lie anywhere.
TEST_F(ProjectTest, WarnsOfProductFilesOutsideTheFolder) {
  // The project lies one folder deeper than usual, so that "in" is beside its folder and not
  // within it.
  const std::string project = dir / "atlas/atlas.ini";
  dir.Write("atlas/inside.dat", SampleData(100, 4));
  // The folder must exist for "./sub/../inside.dat" to lead anywhere, as the path goes through it.
  fs::create_directory(dir / "atlas/sub");
  // The link lies inside the project's folder and its target outside: judged by its own path it
  // would pass, judged by where it leads it must be warned about.
  fs::create_symlink(dir / "in/ATLAS.DLL", dir / "atlas/linked.dll");
  const std::string absolute = dir / "in/ATLAS.HLP";
  const Project read =
      ParseProject(Text(ProfileLines(),
                        "Main = ../in/main.exe\nFile = inside.dat\nFile = ./sub/../inside.dat\n"
                        "File = " +
                            absolute + "\nFile = linked.dll\n",
                        "Setup = ../in/SETUP.EXE\nFolder = ../out\n"),
                   project);
  // Builds a warning from the line, the entry as the project writes it and the real place of the
  // file. The canonical path is needed since the temporary folder may itself be reached through a
  // link.
  const auto warning = [&](int line, const std::string& entry, const std::string& file) {
    return project + ":" + std::to_string(line) + ": " + entry +
           " lies outside the project's folder, at " + fs::canonical(dir / file).string() +
           ": it is packed into the product; make sure it belongs there";
  };
  // Compares the complete list, so the order of the lines counts and a warning too many fails as
  // well. The link is reported at its target, in/ATLAS.DLL.
  EXPECT_EQ(read.warnings,
            (std::vector<std::string>{warning(23, "Main = ../in/main.exe", "in/main.exe"),
                                      warning(26, "File = " + absolute, "in/ATLAS.HLP"),
                                      warning(27, "File = linked.dll", "in/ATLAS.DLL")}));
}

TEST(LoadProject, AnUnreadableFileIsNamed) {
  try {
    // No folder of this name is expected to exist. The system's own reason ends the message, so
    // the comparison depends on its wording.
    LoadProject("/nonexistent/folder/atlas.ini");
    FAIL() << "read";
  } catch (const cli::ToolError& error) {
    EXPECT_STREQ(error.what(),
                 "cannot read the project file /nonexistent/folder/atlas.ini: No such file or "
                 "directory");
  }
}

}  // namespace
