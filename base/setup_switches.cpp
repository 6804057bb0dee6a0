#include "base/setup_switches.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Where the words start: past the program's path and the blanks after it.
std::size_t ArgumentsStart(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    at = close == std::string::npos ? line.size() : close + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

// An unquoted destination takes the rest of the line, so that a path with blanks needs no
// quotes when it comes last.
bool IsBareDestination(const std::string& line, std::size_t at) {
  return line.size() >= at + 3 && (line[at] == '/' || line[at] == '-') &&
         std::toupper(static_cast<unsigned char>(line[at + 1])) == 'D' && line[at + 2] == '=' &&
         (line.size() == at + 3 || line[at + 3] != '"');
}

std::string TrimmedEnd(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

// One word from `at`: up to a blank outside quotes, the quotes removed. `at` moves past it.
std::string NextWord(const std::string& line, std::size_t& at, std::string& asGiven) {
  const std::size_t start = at;
  std::string word;
  bool quoted = false;
  for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
    if (line[at] == '"') {
      quoted = !quoted;
    } else {
      word += line[at];
    }
  }
  asGiven = line.substr(start, at - start);
  return word;
}

SwitchWord MakeSwitch(const std::string& word, const std::string& asGiven) {
  SwitchWord result;
  result.text = asGiven;
  if (word.empty() || (word[0] != '/' && word[0] != '-')) return result;
  const std::size_t equals = word.find('=');
  result.name = Upper(word.substr(1, equals == std::string::npos ? std::string::npos : equals - 1));
  if (equals != std::string::npos) {
    result.hasValue = true;
    result.value = word.substr(equals + 1);
  }
  return result;
}

// The first problem found stays; later ones would only hide it.
void NoteProblem(std::string& problem, const std::string& text) {
  if (problem.empty()) problem = text;
}

bool TakesFlag(const SwitchWord& word, std::string& problem) {
  if (word.hasValue) NoteProblem(problem, "The switch " + word.text + " takes no value.");
  return true;
}

std::string TakeValue(const SwitchWord& word, std::string& problem) {
  if (!word.hasValue || word.value.empty()) {
    NoteProblem(problem, "The switch " + word.text + " needs a value: /" + word.name + "=...");
  }
  return word.value;
}

void NoteUnknown(const SwitchWord& word, std::string& problem) {
  NoteProblem(problem, word.name.empty() ? "The word " + word.text + " is not a switch."
                                         : "The switch " + word.text + " is not known.");
}

}  // namespace

std::string ArgumentsAfterProgram(const std::string& commandLine) {
  std::size_t at = ArgumentsStart(commandLine);
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  return TrimmedEnd(commandLine.substr(at));
}

std::vector<SwitchWord> SplitSwitches(const std::string& commandLine) {
  std::vector<SwitchWord> words;
  std::size_t at = ArgumentsStart(commandLine);
  while (true) {
    while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
    if (at >= commandLine.size()) break;
    if (IsBareDestination(commandLine, at)) {
      const std::string rest = TrimmedEnd(commandLine.substr(at));
      words.push_back(MakeSwitch(rest, rest));
      break;
    }
    std::string asGiven;
    const std::string word = NextWord(commandLine, at, asGiven);
    words.push_back(MakeSwitch(word, asGiven));
  }
  return words;
}

SetupSwitches ReadSetupSwitches(const std::string& commandLine) {
  SetupSwitches read;
  const std::vector<SwitchWord> words = SplitSwitches(commandLine);
  read.given = !words.empty();
  for (const SwitchWord& word : words) {
    if (word.name == "S") {
      read.silent = TakesFlag(word, read.problem);
    } else if (word.name == "ALLUSERS") {
      read.allUsers = TakesFlag(word, read.problem);
    } else if (word.name == "?") {
      read.help = TakesFlag(word, read.problem);
    } else if (word.name == "D") {
      read.destination = TakeValue(word, read.problem);
    } else if (word.name == "GROUP") {
      read.group = TakeValue(word, read.problem);
    } else if (word.name == "LOG") {
      read.logFile = TakeValue(word, read.problem);
    } else if (word.name == "SOURCE") {
      read.sourceDir = TakeValue(word, read.problem);
    } else {
      NoteUnknown(word, read.problem);
    }
  }
  return read;
}

UninstallSwitches ReadUninstallSwitches(const std::string& commandLine) {
  UninstallSwitches read;
  const std::vector<SwitchWord> words = SplitSwitches(commandLine);
  read.given = !words.empty();
  for (const SwitchWord& word : words) {
    if (word.name == "S") {
      read.silent = TakesFlag(word, read.problem);
    } else if (word.name == "LOG") {
      read.logFile = TakeValue(word, read.problem);
    } else {
      NoteUnknown(word, read.problem);
    }
  }
  return read;
}
