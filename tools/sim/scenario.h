// Scenarios: text files that play the user of the setup program. The same file drives the
// simulated operator (setup-sim) and the robot that acts on the real windows under Wine.
//
// One step a line; blank lines and lines whose first non-blank character is '#' are ignored:
//
//   on "CAPTION"        the next steps act on the top dialog with this caption
//   set ID "TEXT"       set the text of that dialog's control ID
//   click ID            press that dialog's button ID
//   close               press that dialog's close box
//   box "TEXT" ANSWER   a message box whose text begins with TEXT is up: press yes, no, ok
//                       or cancel
//   at percent N        wait until the working page's meter has painted N percent or more
//   snapshot "NAME"     hold still while the screen is photographed under the name NAME
//                       (the robot hands over to the test; the simulated operator notes it)
//
// Texts stand in double quotes and are taken as they stand, except that the four characters
// \r\n mean a carriage return and a line feed (as in the profile file); a text cannot hold a
// double quote. IDs are decimal numbers from 0 to 65535; N is 0 to 100.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

// A scenario that cannot be used: what() reads "<file>:<line>: <what is wrong>".
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class StepKind { kOn, kSet, kClick, kClose, kBox, kAtPercent, kSnapshot };

// The buttons of a message box that a box step can press.
enum class Answer { kYes, kNo, kOk, kCancel };

struct Step {
  StepKind kind = StepKind::kOn;
  int line = 0;        // line number in the scenario file, from 1
  std::string source;  // the line as written, without surrounding blanks
  std::string text;    // caption (on), text (set), start of the box text (box), name (snapshot)
  int id = 0;          // control (set, click)
  Answer answer = Answer::kOk;  // box
  int percent = 0;              // at percent
};

struct Scenario {
  std::string name;  // file name, for messages
  std::vector<Step> steps;
};

// Parses a scenario's text; name is used in error messages only.
// Throws ScenarioError naming the line of the first malformed step.
Scenario ParseScenario(const std::string& text, const std::string& name);

// Reads and parses a scenario file. Throws ScenarioError, also when the file cannot be read.
Scenario LoadScenario(const std::string& path);

// The dialog command id of a message box answer: IDYES 6, IDNO 7, IDOK 1, IDCANCEL 2.
int AnswerButton(Answer answer);
const char* AnswerName(Answer answer);

// "line 3: on \"Destination Directory\"": how messages name a step.
std::string DescribeStep(const Step& step);

// A text with carriage returns and line feeds written as \r and \n, for one-line messages.
std::string OneLine(const std::string& text);

// Whether text begins with prefix (the box step's rule).
bool StartsWith(const std::string& text, const std::string& prefix);

}  // namespace scenario
