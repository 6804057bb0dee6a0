// The scenario language: what each step line reads as, and the message of each bad line.
#include <gtest/gtest.h>

#include <string>

#include "tools/sim/scenario.h"

namespace {

using scenario::Answer;
using scenario::ParseScenario;
using scenario::ScenarioError;
using scenario::StepKind;

TEST(ScenarioParse, ReadsEveryStepWithItsLineAndSource) {
  const std::string text =
      "# accept the destination\n"
      "on \"Destination Directory\"\n"
      "\n"
      "  set 104 \"C:\\GAMES\\MORV\"  \n"
      "click 1\n"
      "close\n"
      "box \"Do you really\" no\n"
      "at percent 42\n"
      "snapshot \"main page\"\n";
  const auto s = ParseScenario(text, "demo.scn");
  // A wrong count must stop the test here, since the indexes up to 6 below would otherwise read
  // past the end of the vector.
  ASSERT_EQ(s.steps.size(), 7u);
  EXPECT_EQ(s.name, "demo.scn");

  EXPECT_EQ(s.steps[0].kind, StepKind::kOn);
  EXPECT_EQ(s.steps[0].text, "Destination Directory");
  EXPECT_EQ(s.steps[0].line, 2);

  EXPECT_EQ(s.steps[1].kind, StepKind::kSet);
  EXPECT_EQ(s.steps[1].id, 104);
  EXPECT_EQ(s.steps[1].text, "C:\\GAMES\\MORV");  // backslashes are plain
  EXPECT_EQ(s.steps[1].line, 4);
  // The source is the line as written, quotes included, but without the blanks at either end. The
  // input has two blanks before "set" and two after the closing quote.
  EXPECT_EQ(s.steps[1].source, "set 104 \"C:\\GAMES\\MORV\"");

  EXPECT_EQ(s.steps[2].kind, StepKind::kClick);
  EXPECT_EQ(s.steps[2].id, 1);
  EXPECT_EQ(s.steps[3].kind, StepKind::kClose);
  EXPECT_EQ(s.steps[4].kind, StepKind::kBox);
  EXPECT_EQ(s.steps[4].text, "Do you really");
  EXPECT_EQ(s.steps[4].answer, Answer::kNo);
  EXPECT_EQ(s.steps[5].kind, StepKind::kAtPercent);
  EXPECT_EQ(s.steps[5].percent, 42);
  EXPECT_EQ(s.steps[6].kind, StepKind::kSnapshot);
  EXPECT_EQ(s.steps[6].text, "main page");
  EXPECT_EQ(scenario::DescribeStep(s.steps[4]), "line 7: box \"Do you really\" no");
}

// The doubled backslashes of the C++ literals reach the parser as single ones, so the box line
// holds the four characters \r\n twice, while the second line ends with a real carriage return.
// The first must become line breaks inside the text, and the second must vanish with the line end
// instead of counting as a word after the closing quote.
TEST(ScenarioParse, TextsKeepBlanksAndTurnCrLfIntoLineBreaks) {
  const auto s = ParseScenario(
      "box \"Morvelane has been successfully installed.\\r\\n\\r\\nDo\" yes\n"
      "set 102 \"\"\r\n"
      "set 102 \"a\\nb\"\n",
      "t");
  ASSERT_EQ(s.steps.size(), 3u);
  EXPECT_EQ(s.steps[0].text, "Morvelane has been successfully installed.\r\n\r\nDo");
  EXPECT_EQ(s.steps[1].text, "");
  EXPECT_EQ(s.steps[2].text, "a\\nb");  // only the four characters \r\n are an escape
  // OneLine is the way back: each real line break becomes the four characters again, so a text
  // with several lines fits on one line of a message.
  EXPECT_EQ(scenario::OneLine(s.steps[0].text),
            "Morvelane has been successfully installed.\\r\\n\\r\\nDo");
}

// The button numbers are written out as the Windows ids IDYES, IDNO, IDOK and IDCANCEL, so a
// changed mapping can't go unnoticed. AnswerName must return the very word that the parser
// accepts, which keeps printed answers readable as scenario text.
TEST(ScenarioParse, AnswersMapToTheirButtons) {
  const struct {
    const char* word;
    Answer answer;
    int button;
  } cases[] = {{"yes", Answer::kYes, 6},
               {"no", Answer::kNo, 7},
               {"ok", Answer::kOk, 1},
               {"cancel", Answer::kCancel, 2}};
  for (const auto& c : cases) {
    const auto s = ParseScenario(std::string("box \"x\" ") + c.word, "t");
    EXPECT_EQ(s.steps.at(0).answer, c.answer) << c.word;
    EXPECT_EQ(scenario::AnswerButton(c.answer), c.button) << c.word;
    EXPECT_STREQ(scenario::AnswerName(c.answer), c.word);
  }
}

TEST(ScenarioParse, BadLinesNameTheFileTheLineAndTheFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"on \"A\"\npress 1\n",
       "s.scn:2: unknown step 'press' (steps: on, set, click, close, box, "
       "at percent, snapshot)"},
      {"on Main\n", "s.scn:1: the caption must stand in double quotes, not 'Main'"},
      {"on \"Main\n", "s.scn:1: the text has no closing '\"'"},
      {"on\n", "s.scn:1: write it as: on \"CAPTION\""},
      {"on \"A\" \"B\"\n", "s.scn:1: write it as: on \"CAPTION\""},
      {"\n\nset x \"T\"\n", "s.scn:3: the control id must be a number from 0 to 65535, not 'x'"},
      {"set 65536 \"T\"\n",
       "s.scn:1: the control id must be a number from 0 to 65535, not '65536'"},
      {"set 104\n", "s.scn:1: write it as: set ID \"TEXT\""},
      {"set 104 T\n", "s.scn:1: the text must stand in double quotes, not 'T'"},
      {"click -1\n", "s.scn:1: the button id must be a number from 0 to 65535, not '-1'"},
      {"click 1 2\n", "s.scn:1: write it as: click ID"},
      {"close 2\n", "s.scn:1: write it as: close"},
      {"box \"Exit\" maybe\n", "s.scn:1: the answer must be yes, no, ok or cancel, not 'maybe'"},
      {"box \"Exit\" YES\n", "s.scn:1: the answer must be yes, no, ok or cancel, not 'YES'"},
      {"box \"Exit\"\n", "s.scn:1: write it as: box \"TEXT\" yes|no|ok|cancel"},
      {"at 50\n", "s.scn:1: write it as: at percent N"},
      {"at percent 101\n", "s.scn:1: the percentage must be a number from 0 to 100, not '101'"},
      {"at percent\n", "s.scn:1: write it as: at percent N"},
      {"snapshot\n", "s.scn:1: write it as: snapshot \"NAME\""},
  };
  for (const auto& c : cases) {
    try {
      ParseScenario(c.text, "s.scn");
      // Reached only when the parser returns normally. It records the failure without leaving the
      // loop, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScenarioError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// A scenario without steps is valid, not an error. The mark of a comment may stand after blanks,
// as the tab before the second one shows.
TEST(ScenarioParse, CommentsAndBlankLinesOnlyGiveNoSteps) {
  EXPECT_TRUE(ParseScenario("# nothing\n   \n\t# more\n", "t").steps.empty());
}

// Found by fuzzing: a line of blanks that the trimming keeps (a vertical tab, a form feed)
// left no word to read the step from, and the parser read past the end of its words.
TEST(ScenarioParse, LinesOfOtherBlanksAreBlankLines) {
  const scenario::Scenario parsed = ParseScenario("\v\n \f \nclick 1\n\v\f\t\n", "t");
  ASSERT_EQ(parsed.steps.size(), 1u);
  EXPECT_EQ(parsed.steps[0].line, 3);
}

// A file that can't be read raises the same exception type as a bad line, so callers need one
// handler. The message has no line number because no line was read.
TEST(ScenarioParse, AMissingFileIsAClearError) {
  try {
    scenario::LoadScenario("/nonexistent/run.scn");
    ADD_FAILURE() << "a missing file was read";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/run.scn: cannot read the scenario file");
  }
}

// The comparison respects case, an empty prefix fits any text, and a prefix longer than the text
// does not fit.
TEST(ScenarioParse, StartsWithIsThePrefixRule) {
  EXPECT_TRUE(scenario::StartsWith("Do you really want", "Do you"));
  EXPECT_TRUE(scenario::StartsWith("Do", ""));
  EXPECT_FALSE(scenario::StartsWith("Do", "Do you"));
  EXPECT_FALSE(scenario::StartsWith("do you", "Do"));
}

}  // namespace
