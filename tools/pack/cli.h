// setup-pack's command line: a table of commands (a command may hold a table of its own),
// each with its help text, and a small reader of the words that follow a command's name.
//
// Exit codes: 0 done, 1 the work failed (a file that cannot be read, a malformed value), 2 the
// command line itself is wrong. Errors are one line on stderr, "setup-pack: error: ...".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The command line is wrong: an unknown command or option, a missing or extra operand.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The work failed; the message says what was wrong and, where it helps, what to do.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words after a command's name. Options (words that begin with "-") may stand anywhere.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

  bool Empty() const { return words_.empty(); }

  // Whether the option is present; removes every occurrence.
  bool TakeFlag(std::string_view option);

  // The values of every "OPTION VALUE" pair, in order; removes them. Throws UsageError
  // "OPTION needs a value" when the option is the last word.
  std::vector<std::string> TakeValues(std::string_view option);

  // The first word, whatever it is (a command's name). Empty when there is none.
  std::string TakeFirst();

  // The next operand (a word that is not an option, or "-" alone). Throws UsageError
  // "missing NAME" when there is none.
  std::string TakeOperand(std::string_view name);

  // Throws UsageError for a word that nothing took: an unknown option or an extra operand.
  void ExpectNoMore() const;

 private:
  std::vector<std::string> words_;
};

struct Command {
  const char* name;
  const char* synopsis;  // the words after "setup-pack", for example "lzh encode [--best] IN OUT"
  const char* summary;   // one line for the command list
  const char* details;   // the rest of its help; may be empty
  int (*run)(Arguments& args) = nullptr;            // a command that does the work, or
  const std::vector<Command>* subcommands = nullptr;  // a group of further commands
};

// Runs the command that the first word names, from table. `--help` (or `-h`) prints the
// help of the command it follows; a group without a command name prints its list. A
// UsageError from a command is reported with the command's synopsis and gives 2; other
// errors pass through to the caller.
int Dispatch(const std::vector<Command>& table, const std::string& path, Arguments& args);

// The one line of an error: "setup-pack: error: " and the message.
void PrintError(std::string_view message);

}  // namespace cli
