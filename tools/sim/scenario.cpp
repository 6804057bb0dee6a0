/*
 * Turns the text of a scenario into a list of steps and supplies the small conversions that
 * messages and message box answers need. Each line is trimmed, split into tokens and read as one
 * step by its keyword. The helpers throw plain runtime_errors that know nothing of the place;
 * ParseScenario catches them and adds the name and line number. The first bad line ends the parse,
 * so a caller gets a whole scenario or none.
 */
#include "tools/sim/scenario.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "base/line_text.h"

namespace scenario {
namespace {

// One token of a step line: a bare word or a quoted text.
struct Token {
  std::string value;
  // Kept because the quotes are gone from value: it tells the text "5" from the number 5 and the
  // text "yes" from the answer yes.
  bool quoted = false;
};

// Splits a line into words and quoted texts; throws a plain message on an open quote.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    // The cast matters for UTF-8 text: isspace is undefined for a negative char, which bytes from
    // 0x80 up are where char is signed.
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    } else if (line[i] == '"') {
      // There is no escape for a quote, so the next one closes the text. Two quotes side by side
      // give an empty text, which is still a token.
      const auto close = line.find('"', i + 1);
      if (close == std::string::npos) throw std::runtime_error("the text has no closing '\"'");
      tokens.push_back({UnescapeLineBreaks(line.substr(i + 1, close - i - 1)), true});
      i = close + 1;
    } else {
      std::size_t end = i;
      // A quote ends a word as a blank does, so set 5"abc" gives the three tokens set, 5 and abc.
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
             line[end] != '"') {
        ++end;
      }
      tokens.push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return tokens;
}

int ParseNumber(const Token& token, int highest, const char* what) {
  const std::string& v = token.value;
  // These tests keep std::stoi from throwing: six digits reach 999999 at most, and an empty word
  // is turned away. Its exceptions are logic_errors, which the catch in ParseScenario would let
  // through without a line number. 65536 passes here and is refused by the range test.
  const bool digits = !token.quoted && !v.empty() && v.size() <= 6 &&
                      v.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(v) > highest) {
    throw std::runtime_error(std::string(what) + " must be a number from 0 to " +
                             std::to_string(highest) + ", not '" + v + "'");
  }
  return std::stoi(v);
}

// The reference points into the token, so the caller must copy the text before the tokens go. An
// empty text is accepted.
const std::string& ParseText(const Token& token, const char* what) {
  if (!token.quoted) {
    throw std::runtime_error(std::string(what) + " must stand in double quotes, not '" +
                             token.value + "'");
  }
  return token.value;
}

Answer ParseAnswer(const Token& token) {
  static const struct {
    const char* name;
    Answer answer;
  } kAnswers[] = {
      {"yes", Answer::kYes}, {"no", Answer::kNo}, {"ok", Answer::kOk}, {"cancel", Answer::kCancel}};
  for (const auto& a : kAnswers) {
    if (!token.quoted && token.value == a.name) return a.answer;
  }
  throw std::runtime_error("the answer must be yes, no, ok or cancel, not '" + token.value + "'");
}

// The count includes the keyword. It has to be checked before a step reads t[1] or t[2], which are
// not range-checked.
void ExpectCount(const std::vector<Token>& tokens, std::size_t count, const char* usage) {
  if (tokens.size() != count) throw std::runtime_error(std::string("write it as: ") + usage);
}

// Reads one step from its tokens; the first token is the step's keyword.
Step ParseStep(const std::vector<Token>& t) {
  Step step;
  // Needs at least one token. A quoted first token becomes an empty word, which matches no keyword
  // and so ends as an unknown step.
  const std::string word = t[0].quoted ? std::string() : t[0].value;
  if (word == "on") {
    ExpectCount(t, 2, "on \"CAPTION\"");
    step.kind = StepKind::kOn;
    step.text = ParseText(t[1], "the caption");
  } else if (word == "set") {
    ExpectCount(t, 3, "set ID \"TEXT\"");
    step.kind = StepKind::kSet;
    step.id = ParseNumber(t[1], 65535, "the control id");
    step.text = ParseText(t[2], "the text");
  } else if (word == "click") {
    ExpectCount(t, 2, "click ID");
    step.kind = StepKind::kClick;
    step.id = ParseNumber(t[1], 65535, "the button id");
  } else if (word == "close") {
    ExpectCount(t, 1, "close");
    step.kind = StepKind::kClose;
  } else if (word == "box") {
    ExpectCount(t, 3, "box \"TEXT\" yes|no|ok|cancel");
    step.kind = StepKind::kBox;
    step.text = ParseText(t[1], "the box text");
    step.answer = ParseAnswer(t[2]);
  } else if (word == "at") {
    // The size is tested first, so t[1] is read only when it exists.
    if (t.size() != 3 || t[1].quoted || t[1].value != "percent") {
      throw std::runtime_error("write it as: at percent N");
    }
    step.kind = StepKind::kAtPercent;
    step.percent = ParseNumber(t[2], 100, "the percentage");
  } else if (word == "snapshot") {
    ExpectCount(t, 2, "snapshot \"NAME\"");
    step.kind = StepKind::kSnapshot;
    step.text = ParseText(t[1], "the snapshot name");
  } else {
    throw std::runtime_error("unknown step '" + t[0].value +
                             "' (steps: on, set, click, close, box, at percent, snapshot)");
  }
  return step;
}

}  // namespace

Scenario ParseScenario(const std::string& text, const std::string& name) {
  Scenario result{name, {}};
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    const std::string source = Trim(raw);
    if (source.empty() || source[0] == '#') continue;
    try {
      const std::vector<Token> tokens = Tokenize(source);
      if (tokens.empty()) continue;  // blanks that Trim keeps, such as a form feed
      Step step = ParseStep(tokens);
      step.line = line;
      step.source = source;
      result.steps.push_back(std::move(step));
    } catch (const std::runtime_error& e) {
      // Thrown from the handler, so it leaves the function and is not wrapped a second time.
      throw ScenarioError(name + ":" + std::to_string(line) + ": " + e.what());
    }
  }
  return result;
}

// The path becomes the scenario's name and so heads each error message. An empty file gives a
// scenario without steps, not an error.
Scenario LoadScenario(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScenarioError(path + ": cannot read the scenario file");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScenario(text.str(), path);
}

int AnswerButton(Answer answer) {
  switch (answer) {
    case Answer::kYes: return 6;
    case Answer::kNo: return 7;
    case Answer::kOk: return 1;
    case Answer::kCancel: return 2;
  }
  // Reached only by a value outside the enumeration, as the switch covers each Answer.
  return 0;
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::kYes: return "yes";
    case Answer::kNo: return "no";
    case Answer::kOk: return "ok";
    case Answer::kCancel: return "cancel";
  }
  return "?";
}

std::string DescribeStep(const Step& step) {
  return "line " + std::to_string(step.line) + ": " + step.source;
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// compare cuts the range at the end of text, so a text shorter than prefix is simply unequal. An
// empty prefix matches every text, which lets box "" accept any message.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace scenario
