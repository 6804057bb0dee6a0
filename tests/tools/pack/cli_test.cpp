// The setup-pack program itself: help, exit codes and the one-line errors of its commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/pack/pack_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the setup-pack program through a shell, as a user would, and judges it by its exit code,
// its printed text and the files it leaves. The exit codes are a contract: 0 for success, warnings
// included, 1 for work that is refused or fails, and 2 for a command line that makes no sense. The
// tests build command lines from quoted paths in the fixture's folder and pass them to SetupPack.
// Many tests run several commands in a row, and the later ones need the files or the project text
// that the earlier ones left.
struct ProgramRun {
  int exitCode;
  std::string output;  // standard output and standard error together
};

// The arguments reach the shell as they stand, so callers must quote whatever the shell would
// split or expand.
ProgramRun SetupPack(const std::string& arguments) {
  // popen's pipe carries standard output alone; 2>&1 sends the errors and warnings into it too, so
  // that one string holds both.
  std::string command = std::string(SETUP_PACK_PROGRAM) + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ProgramRun run{-1, ""};
  // Output is taken in pieces of up to 4096 bytes until fread gives 0. The pipe is emptied before
  // pclose waits, since a child with more to write would stall on a full pipe.
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  // pclose gives a wait status, not the exit code itself: on Linux an exit with 2 arrives as
  // 0x0200, and WEXITSTATUS takes the 2 out. An end by a signal becomes -1, which no test expects.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The names of a product that `new` derives a project from.
constexpr const char* kAtlasNames =
    " --name 'Corvane Atlas' --company 'Corvane Maps' --main bin/PRODUCT.EXE";

// Adds quoting and ready command lines to PackTest, whose folder dir takes the files that the
// commands read and write.
class SetupPackProgram : public PackTest {
 protected:
  // Single quotes keep spaces and dollar signs literal for the shell. The path itself must hold no
  // single quote, which would end the quoting early.
  std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  // The project of a product named on the command line, for a setup program that carries no
  // uninstaller (the test's minimal image): the template's Uninstaller = yes is commented out.
  std::string NewAtlasProject(const std::string& project) {
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function that
    // returns a string cannot do.
    EXPECT_EQ(SetupPack("new " + Quoted(project) + kAtlasNames).exitCode, 0);
    std::string text = test_support::ReadHostFile(project);
    // Replaces just the newline before the key, so the line becomes "# Uninstaller = yes". The
    // newlines on both sides of the searched text make it match a whole line. The file on disk
    // stays unchanged: the caller writes the returned text back after its own edits.
    text.replace(text.find("\nUninstaller = yes\n"), 1, "\n# ");
    return text;
  }
  // The command line that packs Product(files) into out.
  std::string PackArguments(const PackOptions& options) {
    // Passes on the setup program, the main program, the output folder and the carried files.
    // Other settings in the options do not reach the command line; tests append those as text.
    std::string arguments = "pack --setup " + Quoted(options.setupPath) + " --main " +
                            Quoted(options.mainPath) + " --out " + Quoted(options.outDir);
    // Each carried file gets its own --file, in the order of filePaths.
    for (const std::string& file : options.filePaths) arguments += " --file " + Quoted(file);
    return arguments;
  }
};

TEST_F(SetupPackProgram, EveryCommandHasHelp) {
  const char* const commands[] = {"pack", "list", "verify", "extract", "build", "new"};
  for (const char* command : commands) {
    ProgramRun run = SetupPack(std::string(command) + " --help");
    EXPECT_EQ(run.exitCode, 0) << command;
    // Matching at position 0 makes the usage line the very first output, with no warning or error
    // ahead of it.
    EXPECT_EQ(run.output.rfind(std::string("usage: setup-pack ") + command, 0), 0u) << run.output;
  }
}

// Names such as s, m and o stand for no prepared files: the complaint about the command line has
// to come before one about a file that cannot be read, which would give 1 instead of 2.
TEST_F(SetupPackProgram, UsageErrorsGiveTwo) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Each message is searched for as a part of the output, so a row can leave out the program's
  // prefix or the usage text around it.
  const Case cases[] = {
      {"pack --main m --out o", "setup-pack: error: missing --setup SETUP.EXE"},
      {"pack --setup s --setup t --main m --out o", "--setup stands more than once"},
      {"pack --setup s --main m --out o --file", "--file needs a value"},
      {"pack --setup s --main m --out o --logo", "--logo needs a value"},
      {"pack --setup s --main m --out o --icon a --icon b", "--icon stands more than once"},
      {"list", "setup-pack: error: missing SETUP.EXE"},
      {"extract SETUP.EXE", "setup-pack: error: missing DIR"},
      {"verify a b", "unexpected operand 'b'"},
      {"verify --fast a", "unknown option '--fast'"},
      {"pack --setup s --main m --out o --uninstaller --uninstaller-image u",
       "give --uninstaller or --uninstaller-image UNINSTAL.EXE, not both"},
  };
  for (const Case& c : cases) {
    ProgramRun run = SetupPack(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST_F(SetupPackProgram, PackListVerifyExtract) {
  PackOptions options = Product({{"MORVELANE.HLP", 5000}, {"Uninstal.exe", 3000}});
  ProgramRun pack = SetupPack(PackArguments(options));
  // ASSERT, because list, verify and extract below all read this pack's output and would only add
  // failures of their own.
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  // The copy carries the joined size of the volumes made: nothing to warn about.
  EXPECT_EQ(pack.output.find("setup-pack: warning"), std::string::npos) << pack.output;
  std::string setup = Quoted(dir / "out/SETUP.EXE");

  ProgramRun list = SetupPack("list " + setup);
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.output.find("MORVELANE.HLP"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("Windows Help folder"), std::string::npos) << list.output;

  ProgramRun verify = SetupPack("verify " + setup);
  EXPECT_EQ(verify.exitCode, 0) << verify.output;
  EXPECT_NE(verify.output.find("sound"), std::string::npos);

  ProgramRun extract = SetupPack("extract " + setup + " " + Quoted(dir / "x"));
  EXPECT_EQ(extract.exitCode, 0) << extract.output;
  // The help file's destination shows twice: list calls it the Windows Help folder, and extract
  // puts the file under Help. Comparing the bytes with the first carried file proves the round
  // trip through the volume.
  EXPECT_EQ(ReadHostBytes(dir / "x/Help/MORVELANE.HLP"), ReadHostBytes(options.filePaths[0]));
}

TEST_F(SetupPackProgram, AnUnusableLogoEndsThePackWithOne) {
  PackOptions options = Product({{"MORVELANE.HLP", 500}});
  // A hundred bytes of sample data under a .bmp name: the contents are what gets it refused, not
  // the name or the size.
  std::string logo = dir.Write("in/logo.bmp", SampleData(100, 9));
  ProgramRun run = SetupPack(PackArguments(options) + " --logo " + Quoted(logo));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("setup-pack: error: cannot use the logo " + logo +
                            ": not a bitmap (.bmp) file: give a 204 x 66 bitmap"),
            std::string::npos)
      << run.output;
  // The refusal must leave no setup program behind that could pass for a finished one without its
  // logo.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/SETUP.EXE"));
}

TEST_F(SetupPackProgram, ExistingOutputsNeedForce) {
  PackOptions options = Product({{"MORVELANE.HLP", 500}});
  // This pack and the extraction below make the very files that the two cases then run into.
  ASSERT_EQ(SetupPack(PackArguments(options)).exitCode, 0);
  std::string setup = Quoted(dir / "out/SETUP.EXE");
  ASSERT_EQ(SetupPack("extract " + setup + " " + Quoted(dir / "x")).exitCode, 0);
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {PackArguments(options),
       "already holds Morvelane.001, SETUP.EXE: remove them or give "
       "--force to replace them"},
      {"extract " + setup + " " + Quoted(dir / "x"),
       "already holds Morvelane.Exe, Help/MORVELANE.HLP: remove them or give --force"},
  };
  for (const Case& c : cases) {
    // The same command runs twice, first without --force and then with it, so the option alone
    // turns the refusal into a success. The pack case replaces the setup program before the
    // extract case reads it, with the same product inside.
    ProgramRun refused = SetupPack(c.arguments);
    EXPECT_EQ(refused.exitCode, 1) << c.arguments;
    // The start and the list of files are checked apart, which leaves the folder's path between
    // them open.
    EXPECT_EQ(refused.output.rfind("setup-pack: error: the output folder ", 0), 0u)
        << refused.output;
    EXPECT_NE(refused.output.find(c.message), std::string::npos) << refused.output;
    ProgramRun forced = SetupPack(c.arguments + " --force");
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
  }
  for (const char* command : {"pack", "extract"}) {
    ProgramRun help = SetupPack(std::string(command) + " --help");
    EXPECT_NE(help.output.find("--force"), std::string::npos) << command;
  }
}

TEST_F(SetupPackProgram, ForceReplacesAWholeEarlierBuild) {
  PackOptions options = Product({{"data.bin", 40000}});
  // The profile asks for two volumes, so this build leaves a Morvelane.002 that the one-volume
  // build below has no use for.
  const std::string two = PackArguments(options) + " --profile " + Quoted(WriteProfile(dir, 2));
  ASSERT_EQ(SetupPack(two).exitCode, 0);
  const std::string second = dir / "out/Morvelane.002";
  ASSERT_TRUE(std::filesystem::exists(second));

  // Without the profile the product takes one volume. Replacing just the files of the same name
  // would leave the old second volume lying beside it.
  ProgramRun forced = SetupPack(PackArguments(options) + " --force");
  ASSERT_EQ(forced.exitCode, 0) << forced.output;
  EXPECT_FALSE(std::filesystem::exists(second)) << "the earlier build's volume 2 stays";
  ProgramRun verified = SetupPack("verify " + Quoted(dir / "out/SETUP.EXE"));
  EXPECT_EQ(verified.exitCode, 0) << verified.output;
  // verify warns of a volume beyond the setup program's count, so its silence shows that the
  // folder holds nothing of the earlier build.
  EXPECT_EQ(verified.output.find("warning"), std::string::npos) << verified.output;
}

TEST_F(SetupPackProgram, VolumesBeyondTheCountAreWarnedOf) {
  PackOptions options = Product({{"data.bin", 40000}});
  ASSERT_EQ(SetupPack(PackArguments(options)).exitCode, 0);
  // The product has one volume, and number 3 leaves a gap after it: a search that stopped at the
  // absent Morvelane.002 would overlook this file.
  const std::string stale = dir.Write("out/Morvelane.003", SampleData(100, 4));
  ProgramRun verified = SetupPack("verify " + Quoted(dir / "out/SETUP.EXE"));
  // A stray volume is worth a warning but does not make the setup program bad, so the exit code
  // stays 0.
  EXPECT_EQ(verified.exitCode, 0) << verified.output;
  EXPECT_NE(verified.output.find("setup-pack: warning: " + stale + " lies beside " +
                                 std::string(dir / "out/SETUP.EXE") +
                                 " but is not one of its 1 volumes: remove it before the "
                                 "folder goes onto the medium"),
            std::string::npos)
      << verified.output;

  // A build without --force keeps it, and says so.
  options.outDir = dir / "out";
  // Both real outputs go, so that pack finds none of the names it is about to write and runs
  // without --force. The stray volume alone stays.
  std::filesystem::remove(dir / "out/SETUP.EXE");
  std::filesystem::remove(dir / "out/Morvelane.001");
  ProgramRun packed = SetupPack(PackArguments(options));
  EXPECT_EQ(packed.exitCode, 0) << packed.output;
  EXPECT_NE(packed.output.find(stale + " is left from an earlier build"), std::string::npos)
      << packed.output;
  // Without --force, pack may name a file that it did not make in this run but must not delete it.
  EXPECT_TRUE(std::filesystem::exists(stale));
}

TEST_F(SetupPackProgram, FailuresGiveOneLineAndOne) {
  PackOptions options = Product({{"data.bin", 20000}});
  // The whole output is compared here, which proves that the error is a single line with no usage
  // text after it.
  ProgramRun malformed = SetupPack(PackArguments(options) + " --volume-size 12q");
  EXPECT_EQ(malformed.exitCode, 1);
  EXPECT_EQ(malformed.output,
            "setup-pack: error: --volume-size '12q' is not a volume size: give a number of bytes "
            "above 0, one with K or M (600M), a floppy disk's size (720K, 1.2M, 1.44M, 2.88M) "
            "or a CD's (CD650, CD700)\n");

  // 100 is a well-formed size, so it passes the check that stopped 12q and fails later, when the
  // stream proves too long for such volumes.
  ProgramRun tooSmall = SetupPack(PackArguments(options) + " --volume-size 100");
  EXPECT_EQ(tooSmall.exitCode, 1);
  EXPECT_NE(tooSmall.output.find("setup-pack: error: the stream of "), std::string::npos);

  // Needs no --force, which also shows that the two failed packs above left no outputs in the
  // folder.
  ASSERT_EQ(SetupPack(PackArguments(options)).exitCode, 0);
  std::string volume = dir / "out/Morvelane.001";
  // Cutting 20 bytes off the end makes the volume's length differ from the recorded one. The
  // expected message takes the length from the file after the cut, so it names the size found.
  std::filesystem::resize_file(volume, std::filesystem::file_size(volume) - 20);
  ProgramRun verify = SetupPack("verify " + Quoted(dir / "out/SETUP.EXE"));
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_NE(verify.output.find("setup-pack: error: "), std::string::npos);
  EXPECT_NE(
      verify.output.find("Morvelane.001 is " + std::to_string(std::filesystem::file_size(volume)) +
                         " bytes long, but the integrity block records"),
      std::string::npos)
      << verify.output;
}

// Every input that setup-pack reads whole or streams is a regular file (links followed) of at
// most its kind's size that keeps its size while it is read: a device, a pipe, a file far too
// large and one that changes are refused at once, naming the file and what to give instead.
TEST_F(SetupPackProgram, RefusesSpecialHugeAndChangingInputsNamingThem) {
  PackOptions options = Product({{"data.bin", 100}});
  // A sound setup program in out serves the cases that need one to get as far as their bad profile
  // or bad volume.
  ASSERT_EQ(SetupPack(PackArguments(options)).exitCode, 0);
  const std::string packed = dir / "out/SETUP.EXE";
  // The refused packs aim at a second folder: in out, the existing outputs could be refused first
  // and hide the error under test.
  options.outDir = dir / "out2";
  const std::string pack = PackArguments(options);
  const std::string fifo = dir / "fifo";
  // Nothing ever writes to this pipe, so a plain open for reading would wait for ever. The program
  // has to look at the file's type first, or this test hangs.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir / "link";
  // The link is followed to a device that never ends, yet the message must name the link, as that
  // is the path the user gave.
  fs::create_symlink("/dev/zero", link);
  // Sparse files: their size costs no disk.
  const auto sized = [&](const std::string& name, std::uint64_t size) {
    const std::string path = dir.Write(name, {});
    fs::resize_file(path, size);
    return path;
  };
  const std::uint64_t mb = 1024 * 1024;
  // One byte over the limit, 1048577, is the tightest case. The message gives exact bytes here,
  // since a rounded "1 MB, more than the 1 MB" would make no sense.
  const std::string big = sized("big.bmp", mb + 1);
  // 3 GB is 3221225472 bytes, above what a signed 32-bit number holds, so a size kept in one would
  // turn negative and slip under the limit.
  const std::string huge = sized("huge.ico", 3 * 1024 * mb);
  // This image and the two files below each lie 1 MB above their kind's limit: 9 against 8, 2
  // against 1 and 33 against 32.
  const std::string bigImage = sized("big.exe", 9 * mb);
  const std::string bigText = sized("big.ini", 2 * mb);
  const std::string bigSetup = sized("big/SETUP.EXE", 33 * mb);
  // Its size is 0 as measured, but reading gives this process's environment.
  const std::string environ = "/proc/self/environ";
  const std::string never = "give it when it no longer changes";
  // The rest of a pack command after the value of --setup, for the cases that put a bad setup
  // program there.
  const std::string main = " --main " + Quoted(options.mainPath) + " --out " + Quoted(dir / "o");
  // Most paths below are joined without quotes, so the test folder's own path must hold no spaces.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {pack + " --logo /dev/zero", "the logo /dev/zero is not a regular file: give a .bmp file"},
      {pack + " --logo " + link, "the logo " + link + " is not a regular file: give a .bmp file"},
      {pack + " --logo " + fifo, "the logo " + fifo + " is not a regular file: give a .bmp file"},
      {pack + " --logo " + big,
       "the logo " + big + " is 1048577 bytes, more than the 1 MB a logo may have"},
      {pack + " --logo " + environ, "the logo " + environ +
                                        " changed while it was read: it measured 0 bytes, but more "
                                        "followed: " +
                                        never},
      {pack + " --icon " + fifo, "the icon " + fifo + " is not a regular file: give a .ico file"},
      {pack + " --icon " + huge,
       "the icon " + huge + " is 3 GB, more than the 1 MB an icon may have"},
      {pack + " --uninstaller-image " + fifo,
       "the uninstaller " + fifo +
           " is not a regular file: give the UnInstal.Exe that the build made"},
      {pack + " --uninstaller-image " + bigImage,
       "the uninstaller " + bigImage + " is 9 MB, more than the 8 MB an uninstaller may have"},
      {pack + " --profile /dev/zero",
       "the profile /dev/zero is not a regular file: give a profile file (.ini)"},
      {pack + " --profile " + bigText,
       "the profile " + bigText + " is 2 MB, more than the 1 MB a profile may have"},
      {"pack --setup " + fifo + main,
       "the setup program " + fifo +
           " is not a regular file: give the setup.exe that the build made"},
      {"pack --setup " + bigSetup + main,
       "the setup program " + bigSetup + " is 33 MB, more than the 32 MB a setup program may have"},
      {pack + " --file " + environ, "the product's file " + environ +
                                        " changed while it was read: it measured 0 bytes, but "
                                        "more followed: " +
                                        never},
      {"build " + fifo,
       "the project file " + fifo +
           " is not a regular file: give a project file (setup-pack new writes one)"},
      {"build " + bigText,
       "the project file " + bigText + " is 2 MB, more than the 1 MB a project file may have"},
      {"list " + fifo, "the setup program " + fifo +
                           " is not a regular file: give a setup.exe that setup-pack packed"},
      {"list /dev/zero",
       "the setup program /dev/zero is not a regular file: give a setup.exe that setup-pack "
       "packed"},
      {"list " + environ, "the setup program " + environ +
                              " changed while it was read: it measured 0 bytes, but "
                              "more followed: " +
                              never},
      {"verify " + bigSetup,
       "the setup program " + bigSetup + " is 33 MB, more than the 32 MB a setup program may have"},
      {"extract " + fifo + " " + Quoted(dir / "x"),
       "the setup program " + fifo +
           " is not a regular file: give a setup.exe that setup-pack packed"},
      {"verify " + packed + " --profile " + fifo,
       "the profile " + fifo + " is not a regular file: give a profile file (.ini)"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = SetupPack(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    // Comparing the whole output also shows that nothing else, such as a second error or a
    // warning, is printed.
    EXPECT_EQ(run.output, "setup-pack: error: " + c.message + "\n") << c.arguments;
  }
  EXPECT_FALSE(fs::exists(dir / "out2")) << "a refused pack leaves no output";
  EXPECT_FALSE(fs::exists(dir / "x"));

  // A volume that is no longer a file is named by verify and extract.
  const std::string volume = dir / "out/Morvelane.001";
  // mkfifo fails on a name that exists, so the volume is removed before the pipe takes its place.
  // The setup program itself stays whole, and the volume is the one thing left to refuse.
  fs::remove(volume);
  ASSERT_EQ(mkfifo(volume.c_str(), 0600), 0);
  for (const std::string& command :
       {"verify " + packed, "extract " + packed + " " + Quoted(dir / "x")}) {
    const ProgramRun run = SetupPack(command);
    EXPECT_EQ(run.exitCode, 1) << command;
    EXPECT_EQ(run.output, "setup-pack: error: volume " + volume +
                              " is not a regular file: give the volumes that setup-pack made, "
                              "beside the setup program\n")
        << command;
  }
}

// A project's Main or File outside its folder is packed, and named in a warning.
TEST_F(SetupPackProgram, BuildWarnsOfProductFilesOutsideTheProject) {
  const std::string project = dir / "atlas/atlas.ini";
  std::string text = NewAtlasProject(project);
  const std::string outside = dir.Write("elsewhere/PRODUCT.EXE", SampleData(2000, 7));
  // The setup program that the build packs lies beside the project file; without it the build
  // would fail before the outcome tested here.
  dir.Write("atlas/setup.exe", PeFile{}.Bytes());
  // 22 is the length of "Main = bin/PRODUCT.EXE", so the whole entry is exchanged and the rest of
  // its line stays.
  text.replace(text.find("Main = bin/PRODUCT.EXE"), 22, "Main = ../elsewhere/PRODUCT.EXE");
  // The unnamed stream is closed at the end of this statement, so the text is on disk before build
  // reads it.
  std::ofstream(project) << text;
  const ProgramRun built = SetupPack("build " + Quoted(project));
  ASSERT_EQ(built.exitCode, 0) << built.output;
  // The warning opens the output with the project's path and a colon. The check below takes up at
  // the key, which leaves the line number between them open.
  EXPECT_EQ(built.output.rfind("setup-pack: warning: " + project + ":", 0), 0u) << built.output;
  // canonical resolves the ".." and any links, as the message gives the real place of the file and
  // not the path written in the project.
  EXPECT_NE(built.output.find(": Main = ../elsewhere/PRODUCT.EXE lies outside the project's "
                              "folder, at " +
                              fs::canonical(outside).string() +
                              ": it is packed into the product; make sure it belongs there\n"),
            std::string::npos)
      << built.output;
}

TEST_F(SetupPackProgram, NewThenBuildPacksAProductFromOneFile) {
  const std::string project = dir / "atlas/atlas.ini";
  ProgramRun made = SetupPack("new " + Quoted(project) + kAtlasNames);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // new ends by telling the user the next command, with the path of the project just written.
  EXPECT_NE(made.output.find("setup-pack build " + project), std::string::npos) << made.output;
  std::string text = test_support::ReadHostFile(project);
  // The same change as in NewAtlasProject, done here because this test also needs the output of
  // new.
  text.replace(text.find("\nUninstaller = yes\n"), 1, "\n# ");
  std::ofstream(project) << text;
  // The project file exists by now, so new must refuse to write over it and the user's edits.
  ProgramRun again = SetupPack("new " + Quoted(project));
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already holds atlas.ini: remove it or give --force"),
            std::string::npos)
      << again.output;

  // The main program has not been written yet: build has to name the project file and the path it
  // could not find.
  ProgramRun missing = SetupPack("build " + Quoted(project));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("setup-pack: error: " + project + ":"), std::string::npos)
      << missing.output;
  EXPECT_NE(missing.output.find("bin/PRODUCT.EXE is not a file"), std::string::npos)
      << missing.output;

  // 200000 bytes are about six times a 32K volume, which makes the build split the stream over
  // more than one.
  dir.Write("atlas/bin/PRODUCT.EXE", SampleData(200000, 7));
  dir.Write("atlas/setup.exe", PeFile{}.Bytes());
  text = test_support::ReadHostFile(project);
  // 18 is the length of "VolumeSize = 1.44M". The new size, 32K, is 32768 bytes, the bound that
  // each volume is held to below.
  text.replace(text.find("VolumeSize = 1.44M"), 18, "VolumeSize = 32K");
  std::ofstream(project) << text;
  ProgramRun built = SetupPack("build " + Quoted(project));
  ASSERT_EQ(built.exitCode, 0) << built.output;
  // Every output with its size, the stream's share of the files' size and the time taken.
  for (const char* volume : {"PRODUCT.001", "PRODUCT.002"}) {
    const std::string path = dir / ("atlas/dist/" + std::string(volume));
    EXPECT_NE(built.output.find(path), std::string::npos) << built.output;
    EXPECT_LE(fs::file_size(path), 32768u);
  }
  EXPECT_NE(built.output.find(dir / "atlas/dist/setup.exe"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find(" bytes\n"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find(" % of the files' size"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find(" s\n"), std::string::npos) << built.output;
  // build protects its earlier outputs as pack does, and the same command with --force replaces
  // them.
  ProgramRun refused = SetupPack("build " + Quoted(project));
  EXPECT_EQ(refused.exitCode, 1) << "the outputs exist now";
  EXPECT_EQ(SetupPack("build " + Quoted(project) + " --force").exitCode, 0);
}

TEST_F(SetupPackProgram, NewDerivesEveryNameFromTheProduct) {
  const std::string project = dir / "mines/mines.ini";
  ProgramRun made = SetupPack("new " + Quoted(project) +
                              " --name 'Pebblefield Mines' --company 'Harrowgate Games' "
                              "--main MINES.EXE");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::string text = test_support::ReadHostFile(project);
  // The newline before each key keeps it from matching inside another line. Product, company and
  // main program each feed several entries: MINES.EXE gives MINES.001 and MINES._PM, the company
  // gives the notice and the registry key. The finished text is matched by its beginning alone.
  for (const char* line :
       {"\nProductName = \"Pebblefield Mines\"\n",
        "\nBannerTitle = \"Pebblefield Mines Installation\"\n",
        "\nNoticeLine = \"(c) Harrowgate Games\"\n", "\nMainExeName = \"MINES.EXE\"\n",
        "\nGroupName = \"Pebblefield Mines\"\n",
        "\nDefaultInstallDir = \"C:\\Program Files\\Pebblefield Mines\"\n",
        "\nFirstVolumeName = \"MINES.001\"\n", "\nJoinedArchiveName = \"MINES._PM\"\n",
        "\nRememberedDirKey = \"Software\\Harrowgate Games\"\n",
        "\nRememberedDirSubkey = \"Pebblefield Mines\"\n",
        "\nProgramFilesFolder = \"Pebblefield Mines\"\n",
        "\nFinishedTextPrefix = \"Pebblefield Mines has been successfully installed.",
        "\nCompany = \"Harrowgate Games\"\n", "\nMain = MINES.EXE\n", "\nUninstaller = yes\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // With all three options given, no placeholder may remain, nor either of these two other names.
  for (const char* old : {"Morvelane", "Quillatern", "<PRODUCT>", "<COMPANY>", "<MAIN>"})
    EXPECT_EQ(text.find(old), std::string::npos) << old;
}

TEST_F(SetupPackProgram, BuildRefusesTheTemplatesPlaceholdersNamingEachLine) {
  const std::string project = dir / "new.ini";
  // Gives the name but neither company nor main program, so the entries made from those two keep
  // their placeholders.
  ProgramRun made = SetupPack("new " + Quoted(project) + " --name 'Pebblefield Mines'");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_NE(made.output.find("fill in the placeholders"), std::string::npos) << made.output;
  // The line numbers expected below are counted in this text, so it must be the very file that
  // build reads.
  const std::string text = test_support::ReadHostFile(project);
  ProgramRun refused = SetupPack("build " + Quoted(project));
  EXPECT_EQ(refused.exitCode, 1);
  // The maker's names and the main program's, each on its line.
  const auto lineOf = [&](const std::string& start) {
    // Finds the newline that ends the line before the key. The " =" after the key keeps Main from
    // matching MainExeName. The key must exist and cannot stand on the first line.
    const std::size_t at = text.find("\n" + start + " =");
    return 2 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  };
  // The error opens with the first line that holds a placeholder and then lists the others,
  // beginning with MainExeName.
  EXPECT_EQ(refused.output.rfind("setup-pack: error: " + project + ":" +
                                     std::to_string(lineOf("NoticeLine")) +
                                     ": NoticeLine holds one of the template's placeholders; "
                                     "so do lines " +
                                     std::to_string(lineOf("MainExeName")) + " (MainExeName), ",
                                 0),
            0u)
      << refused.output;
  // These are looked for one by one, so their order within the list is left open.
  for (const char* key :
       {"FirstVolumeName", "JoinedArchiveName", "RememberedDirKey", "Company", "Main"}) {
    EXPECT_NE(refused.output.find(std::to_string(lineOf(key)) + " (" + key + ")"),
              std::string::npos)
        << key << ": " << refused.output;
  }
  EXPECT_EQ(refused.output.find("(ProductName)"), std::string::npos) << "the name was given";
  EXPECT_NE(refused.output.find("setup-pack new PROJECT.ini --name NAME --company COMPANY "
                                "--main MAIN.EXE\n"),
            std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(dir / "dist")) << "nothing was packed";
}

}  // namespace
