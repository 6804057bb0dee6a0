// "setup-pack lzh": the commands on real files, their help, and how they refuse bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "lzh_test_support.h"
#include "tests/support/host_files.h"

namespace {

namespace fs = std::filesystem;
using lzh_test::Bytes;

// Runs the setup-pack program through the shell and judges it by its exit code, its printed text
// and the files it leaves. A test puts its input into the fixture's temporary directory, builds
// the words of a command from paths there, calls Run and then looks at out and err, which the next
// Run overwrites. Streams to compare with or to decode come straight from the test support's
// encoder and HandStream.
class SetupPackLzh : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return dir / name; }

  std::string Put(const std::string& name, const Bytes& bytes) const {
    return dir.Write(name, bytes);
  }

  // Runs setup-pack with the words and gives its exit code; out_ and err_ hold what it said.
  int Run(const std::string& words) {
    // The words go to the shell unquoted so that it splits them into operands, and '' among them
    // becomes an empty operand. Paths put into words must therefore hold no spaces or quotes.
    const std::string command = std::string("'") + SETUP_PACK + "' " + words + " >'" +
                                PathOf("stdout") + "' 2>'" + PathOf("stderr") + "'";
    const int status = std::system(command.c_str());
    out = test_support::ReadHostFile(PathOf("stdout"));
    err = test_support::ReadHostFile(PathOf("stderr"));
    // system() gives a wait status, not an exit code. Anything but a normal exit becomes -1, which
    // matches no code expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test_support::TempDir dir{"setup-pack-lzh-"};
  std::string out, err;
};

TEST_F(SetupPackLzh, EncodeThenDecodeGivesTheFileBack) {
  std::mt19937 random(3);
  Bytes input(200000);
  // The string has ten characters, so an index from 0 to 9 never picks its terminating zero.
  for (std::size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<std::uint8_t>("lzh codec "[random() % 10]);
  const std::string in = Put("in.bin", input);
  for (const char* best : {"", "--best "}) {
    ASSERT_EQ(Run(std::string("lzh encode ") + best + in + " " + PathOf("s.lzh")), 0) << err;
    // *best is the zero character for the empty string, which picks kDefault. Equal bytes show
    // that the option reached the encoder, which the round trip alone would not.
    EXPECT_TRUE(
        test_support::ReadHostBytes(PathOf("s.lzh")) ==
        lzh_test::Encode(input, *best ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault));
    ASSERT_EQ(Run("lzh decode " + std::to_string(input.size()) + " " + PathOf("s.lzh") + " " +
                  PathOf("out.bin")),
              0)
        << err;
    EXPECT_TRUE(test_support::ReadHostBytes(PathOf("out.bin")) == input);
    EXPECT_EQ(err, "");
  }
}

TEST_F(SetupPackLzh, DecodeWritesWhatTheDecoderProduces) {
  const std::string stream =
      Put("s.lzh", lzh_test::HandStream().Literal('x').Match(10, 0).Stream());
  // The size is looked at between symbols only: with 5, the literal leaves 1 byte written, so the
  // match of ten is still copied whole, giving 11. With 1 the literal is enough. Zero and negative
  // sizes must still create an empty file, because file_size throws for a missing one.
  const struct {
    const char* size;
    std::size_t bytes;
  } cases[] = {{"5", 11}, {"1", 1}, {"0", 0}, {"-7", 0}, {"-2147483648", 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(std::string("lzh decode ") + c.size + " " + stream + " " + PathOf("out")), 0)
        << c.size << err;
    EXPECT_EQ(fs::file_size(PathOf("out")), c.bytes) << c.size;
  }
}

TEST_F(SetupPackLzh, RefusesBadInputWithOneLine) {
  const std::string in = Put("in.bin", Bytes(100, 'a'));
  // Code 1 is for operands that are all there but cannot be used, 2 for a command line of the
  // wrong shape. 2147483648 is one above the largest signed 32-bit number.
  const struct {
    std::string words;
    int code;
    std::string says;
  } cases[] = {
      {"lzh encode " + PathOf("missing") + " " + PathOf("o"), 1,
       "setup-pack: error: cannot read " + PathOf("missing")},
      {"lzh decode 10 " + PathOf("missing") + " " + PathOf("o"), 1,
       "setup-pack: error: cannot read "},
      {"lzh decode 12x " + in + " " + PathOf("o"), 1,
       "setup-pack: error: SIZE must be a whole number"},
      {"lzh decode 2147483648 " + in + " " + PathOf("o"), 1, "setup-pack: error: SIZE must be"},
      {"lzh decode '' " + in + " " + PathOf("o"), 1, "setup-pack: error: SIZE must be"},
      {"lzh encode " + in + " " + PathOf("nodir/o"), 1, "setup-pack: error: cannot write "},
      {"lzh encode " + in + " " + in, 1, "setup-pack: error: " + in + " is the input file as well"},
      {"lzh encode " + in, 2, "setup-pack: error: missing OUT"},
      {"lzh decode 5 " + in, 2, "setup-pack: error: missing OUT"},
      {"lzh encode --fast " + in + " " + PathOf("o"), 2,
       "setup-pack: error: unknown option '--fast'"},
      {"lzh encode " + in + " " + PathOf("o") + " extra", 2,
       "setup-pack: error: unexpected operand 'extra'"},
      {"lzh squeeze", 2, "setup-pack: error: unknown command 'lzh squeeze'"},
      {"", 2, "usage: setup-pack COMMAND"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.words), c.code) << c.words;
    EXPECT_EQ(err.rfind(c.says, 0), 0u) << c.words << "\n" << err;
    EXPECT_FALSE(fs::exists(PathOf("o"))) << c.words;
  }
  EXPECT_EQ(fs::file_size(in), 100u);  // the input named as output is left whole
}

TEST_F(SetupPackLzh, EveryCommandHasHelp) {
  const struct {
    const char* words;
    const char* says;
  } cases[] = {{"--help", "lzh"},
               {"lzh --help", "encode"},
               {"lzh encode --help", "usage: setup-pack lzh encode [--best] IN OUT"},
               {"lzh decode -h", "usage: setup-pack lzh decode SIZE IN OUT"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.words), 0) << c.words;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.words << "\n" << out;
  }
}

}  // namespace
