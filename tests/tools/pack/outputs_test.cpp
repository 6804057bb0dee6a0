// What pack and extract leave in their output folder: never a file written through a link,
// never an existing file replaced unasked, and nothing at all when they fail or are stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/listing.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pending_outputs.h"
#include "tools/pack/unpack.h"

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::size_t>>;
using test_support::WriteGeneratedFile;

// A marker for files that were there first; the cases compare against it to see whether a file was
// touched.
const std::vector<std::uint8_t> kKept = {'k', 'e', 'e', 'p'};

// Every file under folder, links included, as paths relative to it.
std::vector<std::string> Contents(const fs::path& folder) {
  std::vector<std::string> names;
  // A missing folder and one without files both give an empty list, so a case that must tell them
  // apart also asks fs::exists.
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // is_directory() follows links, so a link to a folder needs the second test to be listed. The
    // iterator does not descend into such links by default. Real folders are left out, even empty
    // ones.
    if (!entry.is_directory() || entry.is_symlink()) {
      names.push_back(entry.path().lexically_relative(folder).string());
    }
  }
  // The order of a directory walk is unspecified; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// An empty string means that run finished without a PackError. Exceptions of other types pass
// through and fail the test.
std::string Message(const std::function<void()>& run) {
  try {
    run();
  } catch (const PackError& error) {
    return error.what();
  }
  return "";
}

class OutputsTest : public PackTest {
 protected:
  PackOptions Small() { return Product({{"MORVELANE.HLP", 3000}, {"MORVLIB1.DLL", 2000}}); }

  // A packed setup in "packed", extracted in the cases into "x".
  std::string PackSample() {
    PackOptions options = Small();
    options.outDir = dir / "packed";
    // The cases call this once per round of a loop, so "packed" may already hold the setup of the
    // round before.
    options.force = true;
    PackQuietly(options);
    return dir / "packed/SETUP.EXE";
  }
  void Extract(bool force = false) {
    // Needs PackSample() to have run first, as it reads the setup from "packed".
    ExtractSetup(dir / "packed/SETUP.EXE", dir / "x", ProfileFor(std::nullopt), force);
  }
};

// A link planted where an output goes: at its final name the command is refused, at the name
// a temporary once had the link is left alone; its target is never written either way.
TEST_F(OutputsTest, NeverWritesThroughALink) {
  enum Target { kInput, kVictim, kNothing, kFolder };
  struct Case {
    const char* what;
    bool extract;
    std::string link;     // in the output folder
    Target target;        // what the link points at
    std::string refusal;  // empty: the command succeeds
  };
  const std::string refused = "is a symbolic link: setup-pack does not write through links";
  const Case cases[] = {
      {"pack: setup program", false, "SETUP.EXE", kInput, refused},
      {"pack: volume", false, "Morvelane.001", kInput, refused},
      {"pack: link to nothing", false, "SETUP.EXE", kNothing, refused},
      {"pack: old temporary name", false, ".SETUP.EXE.part", kInput, ""},
      {"extract: library", true, "MORVLIB1.DLL", kVictim, refused},
      {"extract: main program", true, "Morvelane.Exe", kVictim, refused},
      {"extract: help file", true, "Help/MORVELANE.HLP", kVictim, refused},
      {"extract: the help folder", true, "Help", kFolder, "Help is a symbolic link"},
      {"extract: old temporary name", true, ".MORVLIB1.DLL.part", kVictim, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir scratch;
    PackSample();
    PackOptions options = Small();
    options.force = true;  // the link is refused even so
    fs::path out = c.extract ? fs::path(dir / "x") : fs::path(options.outDir);
    // With kInput the link leads back to the main program being packed, so writing through it
    // would destroy pack's own input. For kNothing the path is the same as for kVictim, but no
    // file is made there, which leaves the link dangling.
    fs::path target = c.target == kInput ? fs::path(options.mainPath) : scratch.Path() / "victim";
    if (c.target == kVictim) test_support::WriteHostFile(target, kKept);
    if (c.target == kFolder) fs::create_directories(target);
    // A folder cannot be read as a file; for kFolder the check further down is that it is still
    // empty.
    const std::vector<std::uint8_t> before =
        c.target == kFolder ? std::vector<std::uint8_t>{} : ReadHostBytes(target);
    // Makes the output folder too, and for "Help/MORVELANE.HLP" a real Help folder, so that only
    // the last part of the path is a link.
    fs::create_directories((out / c.link).parent_path());
    fs::create_symlink(target, out / c.link);

    // Both branches of the conditional must be void, hence the cast around Pack.
    std::string message = Message([&] { c.extract ? Extract(true) : void(Pack(options)); });
    if (c.refusal.empty()) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
    // The link must outlast a refusal and a success alike; is_symlink looks at the link itself and
    // so holds for a dangling one too.
    EXPECT_TRUE(fs::is_symlink(out / c.link));
    if (c.target == kFolder) {
      EXPECT_TRUE(fs::is_empty(target));
    } else {
      EXPECT_EQ(ReadHostBytes(target), before);
      // For kNothing this is the telling check: opening the dangling link for writing would have
      // created the target.
      EXPECT_EQ(fs::exists(target), c.target != kNothing);
    }
    // Removes the links without following them, so the targets stay and the next case starts with
    // a fresh output folder.
    fs::remove_all(out);
  }
}

TEST_F(OutputsTest, ExistingOutputsAreReplacedOnlyWithForce) {
  struct Case {
    const char* what;
    bool extract;
    std::vector<std::string> existing;
    std::string message;
  };
  const Case cases[] = {
      {"pack, one file",
       false,
       {"SETUP.EXE"},
       "already holds SETUP.EXE: remove it or give --force"},
      {"pack, two files",
       false,
       {"Morvelane.001", "SETUP.EXE"},
       "already holds Morvelane.001, SETUP.EXE: remove them or give --force to replace them"},
      {"extract",
       true,
       {"Morvelane.Exe", "Help/MORVELANE.HLP"},
       "already holds Morvelane.Exe, Help/MORVELANE.HLP: remove them or give --force"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string setup = PackSample();
    PackOptions options = Small();
    fs::path out = c.extract ? fs::path(dir / "x") : fs::path(options.outDir);
    for (const std::string& name : c.existing) test_support::WriteHostFile(out / name, kKept);
    std::vector<std::string> before = Contents(out);

    // The same command runs twice, first without force and then with it, on the same folder and
    // inputs.
    auto run = [&](bool force) {
      if (c.extract) return Extract(force);
      options.force = force;
      Pack(options);
    };
    std::string message = Message([&] { run(false); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The refusal must come before anything is written: the list of files is unchanged, and the
    // bytes of the existing ones are compared next.
    EXPECT_EQ(Contents(out), before);
    for (const std::string& name : c.existing) EXPECT_EQ(ReadHostBytes(out / name), kKept);

    EXPECT_EQ(Message([&] { run(true); }), "");
    for (const std::string& name : c.existing) EXPECT_NE(ReadHostBytes(out / name), kKept);
    if (c.extract) {
      // filePaths[0] is the help file, the first that Small() names, so this compares the
      // extracted file with the one that was packed.
      EXPECT_EQ(ReadHostBytes(out / "Help/MORVELANE.HLP"), ReadHostBytes(options.filePaths[0]));
    } else {
      VerifySetup(out / "SETUP.EXE", ProfileFor(std::nullopt));
    }
    fs::remove_all(out);
  }
}

// A rename that fails halfway through: the names placed are taken back, the files set aside
// are put back, and neither temporaries nor the folders made remain.
TEST_F(OutputsTest, AFailedRenameLeavesTheFolderAsItWas) {
  fs::path out = dir / "new/out";
  test_support::WriteHostFile(dir / "new/keep", kKept);
  const std::vector<fs::path> finals = {out / "a", out / "b", out / "c"};
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "with force" : "without force");
    {
      // The inner block ends the life of outputs before the folder is examined, so whatever its
      // destructor cleans up is counted as well.
      PendingOutputs outputs(force);
      outputs.MakeFolder(out);
      // Made before Reserve, so this file is known as an existing output that has to be set aside
      // and later put back.
      if (force) test_support::WriteHostFile(out / "a", kKept);
      outputs.Reserve(finals);
      // Two bytes of the four are written, so the new "a" holds "ke" and cannot be mistaken for
      // the old one, which holds "keep".
      for (std::size_t i = 0; i < finals.size(); ++i) outputs.File(i).Write(kKept.data(), 2);
      // Made after Reserve, so that the reservation passes and the trouble is first met in Commit,
      // when "a" and "b" come before it in finals.
      fs::create_directory(out / "c");  // the last rename cannot replace a folder
      std::string message = Message([&] { outputs.Commit(); });
      EXPECT_NE(message.find("cannot put " + (out / "c").string() +
                             " in place: something of "
                             "that name appeared meanwhile; the output folder is left as it was"),
                std::string::npos)
          << message;
      // The test's own folder has to go while outputs still lives, since out cannot be removed as
      // long as "c" is in it.
      fs::remove(out / "c");
    }
    if (force) {
      EXPECT_EQ(Contents(out), std::vector<std::string>{"a"});
      EXPECT_EQ(ReadHostBytes(out / "a"), kKept);
    } else {
      // Only out was made by outputs; "new" was there before and must stay, together with its file
      // "keep", which is checked for both rounds.
      EXPECT_FALSE(fs::exists(out)) << "the folders made are removed";
    }
    EXPECT_EQ(ReadHostBytes(dir / "new/keep"), kKept);
    fs::remove_all(out);
  }
}

TEST_F(OutputsTest, AFailedExtractRemovesTheFoldersItMade) {
  std::string setup = PackSample();
  // Half of the volume is missing, so the extraction fails for want of data after it has been
  // given a folder to make.
  fs::resize_file(dir / "packed/Morvelane.001", fs::file_size(dir / "packed/Morvelane.001") / 2);
  fs::path out = dir / "x/deeper";
  EXPECT_THROW(ExtractSetup(setup, out, ProfileFor(std::nullopt)), PackError);
  // Neither "x" nor "x/deeper" existed before, so both levels must be gone, not just the inner
  // one.
  EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(Listing, ShowsControlCharactersEscaped) {
  struct Case {
    std::string name, shown;
  };
  // The backslash is doubled so that a name holding the four characters \x07 does not look like an
  // escaped control character. The name with a NUL needs its length given, as a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"plain.txt", "plain.txt"},       {std::string("bell\x07.txt"), "bell\\x07.txt"},
      {"esc\x1b[2J", "esc\\x1B[2J"},    {std::string("nul\0z", 5), "nul\\x00z"},
      {"cr\rnl\n", "cr\\x0Dnl\\x0A"},   {"del\x7f", "del\\x7F"},
      {"back\\slash", "back\\\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.name), c.shown);
}

TEST_F(OutputsTest, ListShowsAPlantedControlCharacterEscaped) {
  std::string setup = PackSample();
  std::vector<std::uint8_t> bytes = ReadHostBytes(setup);
  // Counted from the end of the file: at a size of 1000 the index is 968. The listing below
  // expects the byte in place of the M of MORVLIB1.DLL, the last file packed, so the sum must
  // follow any change in the layout of the records or of what comes after them.
  bytes[bytes.size() - 5 - 28 + 1] = 0x07;  // the last record's first name character
  test_support::WriteHostFile(setup, bytes);
  std::ostringstream listing;
  ListSetup(setup, listing);
  EXPECT_NE(listing.str().find("\\x07ORVLIB1.DLL"), std::string::npos) << listing.str();
  EXPECT_EQ(listing.str().find('\x07'), std::string::npos);
}

// setup-pack run as a child process; the exit status as waitpid gives it.
class Child {
 public:
  explicit Child(
      const std::vector<std::string>& arguments, const std::string& output,
      const std::function<void()>& setUp = [] {}) {
    pid_ = fork();
    if (pid_ == 0) {
      // Runs in the child alone, before execv: limits and ignored signals set here carry over into
      // the program, and the test process keeps its own.
      setUp();
      int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv = {const_cast<char*>(SETUP_PACK_PROGRAM)};
      for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, and 127 differs from the status 1 that the cases expect of an
      // error.
      _exit(127);
    }
  }
  int Wait() {
    int status = 0;
    // Collects the child, so Signal() has to come before Wait(): afterwards the process id may
    // belong to another process.
    waitpid(pid_, &status, 0);
    return status;
  }
  void Signal(int signal) { kill(pid_, signal); }

 private:
  pid_t pid_;
};

std::vector<std::string> PackWords(const PackOptions& options) {
  // Only the setup program, the main program, the folder and the files are passed on; other fields
  // of options, such as force, do not reach the child.
  std::vector<std::string> words = {"pack",           "--setup", options.setupPath, "--main",
                                    options.mainPath, "--out",   options.outDir};
  for (const std::string& file : options.filePaths) {
    words.push_back("--file");
    words.push_back(file);
  }
  return words;
}

bool HoldsATemporary(const fs::path& folder) {
  std::error_code ignored;
  // The folder may not exist yet, and files may vanish during the walk. With an error_code neither
  // throws: the iterator becomes the end, and the answer is false.
  for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
    if (it->path().extension() == ".part") return true;
  }
  return false;
}

TEST_F(OutputsTest, ASignalLeavesNoFiles) {
  PackOptions options = Product({{"MORVELANE.HLP", 1000}});
  // 32 << 20 is 33,554,432 bytes, enough work that the signal arrives while pack is still writing.
  WriteGeneratedFile(options.mainPath, 32 << 20, 7);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    Child child(PackWords(options), dir / "output.txt");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls for the first temporary so that the signal falls into the writing phase; the deadline
    // keeps a pack that never gets there from hanging the test.
    while (!HoldsATemporary(options.outDir) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(HoldsATemporary(options.outDir)) << "pack never began writing";
    child.Signal(signal);
    int status = child.Wait();
    // The child must die of the signal itself. A normal exit, even one after cleaning up, fails
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "pack finished before the signal: make it larger";
    EXPECT_EQ(WTERMSIG(status), signal);
    // The folder itself must be gone, not just its files. The second round depends on this too,
    // since a temporary left behind would end its wait at once.
    EXPECT_FALSE(fs::exists(options.outDir)) << "left: " << Contents(options.outDir).size();
  }
}

// A write that fails says why, and leaves nothing: a file size limit in a child process
// stands for a full disk on any machine; a full tmpfs is the real thing where mounting is
// allowed; /dev/full takes the raw stream of "lzh decode".
TEST_F(OutputsTest, AFailedWriteSaysWhyAndLeavesNothing) {
  PackOptions options = Product({{"BIG.DAT", 3 << 20}});
  Child limited(PackWords(options), dir / "output.txt", [] {
    // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail with
    // the error "File too large", which the program can then report.
    signal(SIGXFSZ, SIG_IGN);
    // 1 << 18 is 262,144 bytes, well below the 3,145,728 of BIG.DAT, so the volume runs into the
    // limit.
    rlimit limit{1 << 18, 1 << 18};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  int status = limited.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  std::string output = test_support::ReadHostFile(dir / "output.txt");
  EXPECT_NE(output.find("setup-pack: error: cannot write " + options.outDir +
                        "/Morvelane.001: "
                        "File too large"),
            std::string::npos)
      << output;
  EXPECT_EQ(Contents(options.outDir), std::vector<std::string>{});

  std::string stream = dir.Write("stream.lzh", SampleData(200000, 3));
  Child full({"lzh", "decode", "100000", stream, "/dev/full"}, dir / "full.txt");
  status = full.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  // The whole output is compared, stdout and stderr together, so nothing but this one line may be
  // printed.
  EXPECT_EQ(test_support::ReadHostFile(dir / "full.txt"),
            "setup-pack: error: cannot write /dev/full: No space left on device\n");

  fs::path small = dir / "small";
  fs::create_directories(small);
  // Mounting usually needs privileges. Where it is refused the case is marked as skipped, though
  // the checks above have already run.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
  }
  // Packing goes to the ordinary disk so that it succeeds; only the extraction meets the tmpfs,
  // whose 1 MiB cannot hold the 3 MiB file.
  options.outDir = dir / "packed";
  PackQuietly(options);
  std::string message = Message(
      [&] { ExtractSetup(dir / "packed/SETUP.EXE", small / "x", ProfileFor(std::nullopt)); });
  // Listed before the unmount, after which the path shows the empty folder beneath and the check
  // would pass whatever was left. The unmount comes before the checks so that the temporary folder
  // can be removed.
  std::vector<std::string> left = Contents(small);
  umount(small.c_str());
  EXPECT_NE(
      message.find("cannot write " + (small / "x/BIG.DAT").string() + ": No space left on device"),
      std::string::npos)
      << message;
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
