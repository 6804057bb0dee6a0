// setup-pack's command line: a table of commands (a command may hold a table of its own),
// each with its help text and its options, whose words the shared reader divides
// (tools/cli/command_line.h).
//
// Exit codes: 0 done, 1 the work failed (a file that cannot be read, a malformed value), 2 the
// command line itself is wrong. Errors are one line on stderr, "setup-pack: error: ...".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/command_line.h"

namespace cli {

// The work failed; the message says what was wrong and, where it helps, what to do.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words after a command's name, read for the command's options, which may stand
// anywhere among the operands. A command takes what it needs in the order it checks it.
class Arguments {
 public:
  Arguments(const std::vector<std::string>& words, const OptionNames& names)
      : reading_(Read(words, names)), rest_(reading_.Rest()) {}

  // Whether the flag, one of the command's options, is present.
  bool TakeFlag(const std::string& option) const { return reading_.Count(option) > 0; }

  // The values of every "OPTION VALUE" pair, in order. Throws UsageError "OPTION needs a
  // value" when the option is the last word.
  std::vector<std::string> TakeValues(const std::string& option) const;

  // The next operand (a word that is not an option, or "-" alone). Throws UsageError
  // "missing NAME" when there is none.
  std::string TakeOperand(std::string_view name);

  // Throws UsageError for a word that nothing took: an unknown option or an extra operand.
  void ExpectNoMore() const;

 private:
  Reading reading_;
  std::vector<std::string> rest_;  // the operands not taken yet and the unknown options
};

struct Command {
  const char* name;
  const char* synopsis;  // the words after "setup-pack", for example "lzh encode [--best] IN OUT"
  const char* summary;   // one line for the command list
  const char* details;   // the rest of its help; may be empty
  OptionNames options;   // the options that the command takes
  int (*run)(Arguments& args) = nullptr;              // a command that does the work, or
  const std::vector<Command>* subcommands = nullptr;  // a group of further commands
};

// Runs the command that the first word names, from table. `--help` (or `-h`) prints the
// help of the command it follows; a group without a command name prints its list. A
// UsageError from a command is reported with the command's synopsis and gives 2; other
// errors pass through to the caller.
int Dispatch(const std::vector<Command>& table, const std::string& path,
             std::vector<std::string> words);

// The one line of an error: "setup-pack: error: " and the message.
void PrintError(std::string_view message);

}  // namespace cli
