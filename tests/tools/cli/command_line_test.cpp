// The shared command-line reader: how words divide into options, values and the rest, in both
// builds (the robot reads its command line with it under Wine).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/cli/command_line.h"

namespace {

using Words = std::vector<std::string>;

// The first list holds options that stand alone and are counted; those in the second take the next
// word as their value.
const cli::OptionNames kNames = {{"--best", "--help"}, {"--file", "--out"}};

TEST(CommandLine, DividesWordsIntoOptionsValuesAndTheRest) {
  struct Case {
    Words words;
    std::size_t best;
    Words files;
    Words rest;
    // The option that the words end on before its value came; empty when each had one.
    std::string lacksValue;
  };
  // In the last row the first --file takes x and keeps it, although the second finds no word left
  // and is the one named as lacking a value.
  const Case cases[] = {
      {{}, 0, {}, {}, ""},
      {{"a", "--best", "b"}, 1, {}, {"a", "b"}, ""},
      {{"--best", "--best"}, 2, {}, {}, ""},
      {{"--file", "x", "a", "--file", "y"}, 0, {"x", "y"}, {"a"}, ""},
      // A value is the next word, whatever it looks like.
      {{"--file", "--best", "--file", "-"}, 0, {"--best", "-"}, {}, ""},
      // Unknown options, "-" and negative numbers stay in the rest, in order.
      {{"--fast", "-7", "-", "b", "-x"}, 0, {}, {"--fast", "-7", "-", "b", "-x"}, ""},
      {{"a", "--file"}, 0, {}, {"a"}, "--file"},
      {{"--file", "x", "--file"}, 0, {"x"}, {}, "--file"},
  };
  for (const Case& c : cases) {
    const std::string words = ::testing::PrintToString(c.words);
    const cli::Reading reading = cli::Read(c.words, kNames);
    EXPECT_EQ(reading.Count("--best"), c.best) << words;
    EXPECT_EQ(reading.Values("--file"), c.files) << words;
    EXPECT_EQ(reading.Rest(), c.rest) << words;
    EXPECT_EQ(reading.LacksValue(), c.lacksValue) << words;
    // An option without values gives an empty list even when it was counted, rather than an error.
    EXPECT_TRUE(reading.Values("--best").empty()) << words;
  }
}

// Only --out and its o are read. The undeclared --unknown goes to the rest, and after run.scn even
// the declared --best and --file stay there, --file together with its f.
TEST(CommandLine, OptionsBeforeOperandsLeaveEveryLaterWordInTheRest) {
  const cli::Reading reading =
      cli::Read(Words{"--out", "o", "--unknown", "run.scn", "prog", "--best", "--file", "f"},
                kNames, cli::OptionPlace::kBeforeOperands);
  EXPECT_EQ(reading.Values("--out"), Words{"o"});
  EXPECT_EQ(reading.Count("--best"), 0u);
  EXPECT_EQ(reading.Count("--file"), 0u);
  EXPECT_EQ(reading.Rest(), (Words{"--unknown", "run.scn", "prog", "--best", "--file", "f"}));
}

// Reading starts at the first pointer given. A caller with main's arguments has to leave out the
// program's name, or it would land in the rest.
TEST(CommandLine, ReadsArgvWords) {
  const char* const argv[] = {"--out", "o", "a"};
  const cli::Reading reading = cli::Read(3, argv, kNames);
  EXPECT_EQ(reading.Values("--out"), Words{"o"});
  EXPECT_EQ(reading.Rest(), Words{"a"});
}

TEST(CommandLine, WindowsStyleWordsAreOperands) {
  const cli::Reading reading = cli::Read(Words{"/best", "D:\\SETUP.EXE"}, kNames);
  EXPECT_EQ(reading.Count("--best"), 0u);
  EXPECT_EQ(reading.Rest(), (Words{"/best", "D:\\SETUP.EXE"}));
}

// Reading an unknown word is no error; it throws only when the program asks for a name that is in
// neither list of kNames.
TEST(CommandLine, AskingForAnUndeclaredOptionIsTheProgramsSlip) {
  const cli::Reading reading = cli::Read(Words{"--verbose"}, kNames);
  EXPECT_THROW(reading.Count("--verbose"), std::logic_error);
  EXPECT_THROW(reading.Values("--verbose"), std::logic_error);
}

// A digit after the hyphen makes the word an operand, even in "-0x", which is no number. Two
// hyphens alone count as an option, a single one does not.
TEST(CommandLine, TellsOptionsFromOperands) {
  const struct {
    const char* word;
    bool option;
  } cases[] = {{"--best", true}, {"-x", true}, {"--", true}, {"-", false},
               {"-7", false},    {"a", false}, {"", false},  {"-0x", false}};
  for (const auto& c : cases) EXPECT_EQ(cli::LooksLikeOption(c.word), c.option) << c.word;
}

}  // namespace
