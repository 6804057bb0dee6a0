/*
 * Finds the command that the words name in a table, going down through groups, and runs it on the
 * words that remain. Dispatch calls itself with a group's own table and a longer path until it
 * reaches a command that does the work. Help that was asked for goes to stdout with 0; help shown
 * because a command is lacking goes to stderr with 2. The command takes its words from Arguments
 * and calls ExpectNoMore last, since that refuses whatever is left.
 */
#include "tools/pack/cli.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace cli {
namespace {

// "--help" or "-h" anywhere after a command's name, even where a value would stand.
bool AsksForHelp(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& word) { return word == "--help" || word == "-h"; });
}

void PrintList(std::ostream& out, const std::vector<Command>& table, const std::string& path) {
  out << "usage: setup-pack " << (path.empty() ? "" : path + " ") << "COMMAND ...\n\ncommands:\n";
  for (const Command& command : table) {
    out << "  " << std::left << std::setw(10) << command.name << ' ' << command.summary << '\n';
  }
  out << "\n'setup-pack " << (path.empty() ? "" : path + " ") << "COMMAND --help' tells more.\n";
}

void PrintHelp(std::ostream& out, const Command& command) {
  out << "usage: setup-pack " << command.synopsis << "\n\n" << command.summary << '\n';
  // Looks at the first character, so details may be empty but not null.
  if (*command.details) out << '\n' << command.details;
  if (command.subcommands) {
    out << '\n';
    PrintList(out, *command.subcommands, command.name);
  }
}

const Command* Find(const std::vector<Command>& table, const std::string& name) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&name](const Command& c) { return name == c.name; });
  return found == table.end() ? nullptr : &*found;
}

int RunLeaf(const Command& command, const std::vector<std::string>& words) {
  try {
    Arguments args(words, command.options);
    return command.run(args);
  } catch (const UsageError& error) {
    PrintError(error.what());
    std::cerr << "usage: setup-pack " << command.synopsis << '\n';
    return 2;
  }
}

}  // namespace

std::vector<std::string> Arguments::TakeValues(const std::string& option) const {
  // Refuses even when earlier pairs were complete: "--profile A --profile" throws although A was
  // read.
  if (reading_.LacksValue() == option) throw UsageError(option + " needs a value");
  return reading_.Values(option);
}

std::string Arguments::TakeOperand(std::string_view name) {
  // Steps over unknown options and leaves them for ExpectNoMore. With "--bset IN OUT" two calls
  // give IN and OUT, and "--bset" is then reported as unknown.
  const auto operand = std::find_if_not(rest_.begin(), rest_.end(), LooksLikeOption);
  if (operand == rest_.end()) throw UsageError("missing " + std::string(name));
  std::string word = *operand;
  rest_.erase(operand);
  return word;
}

void Arguments::ExpectNoMore() const {
  if (rest_.empty()) return;
  const std::string& word = rest_.front();
  throw UsageError(LooksLikeOption(word) ? "unknown option '" + word + "'"
                                         : "unexpected operand '" + word + "'");
}

int Dispatch(const std::vector<Command>& table, const std::string& path,
             std::vector<std::string> words) {
  const std::string prefix = path.empty() ? "" : path + " ";
  const std::string name = words.empty() ? "" : words.front();
  if (!words.empty()) words.erase(words.begin());
  if (name.empty() || name == "--help" || name == "-h") {
    PrintList(name.empty() ? std::cerr : std::cout, table, path);
    return name.empty() ? 2 : 0;
  }
  const Command* command = Find(table, name);
  if (!command) {
    PrintError("unknown command '" + prefix + name + "'; 'setup-pack " + prefix +
               "--help' lists the commands");
    return 2;
  }
  if (command->subcommands) {
    // Checked before going down, so the inner Dispatch gets at least one word.
    if (words.empty()) {
      PrintHelp(std::cerr, *command);
      return 2;
    }
    return Dispatch(*command->subcommands, prefix + name, std::move(words));
  }
  // Comes before the command runs, so help works even with operands missing.
  if (AsksForHelp(words)) {
    PrintHelp(std::cout, *command);
    return 0;
  }
  return RunLeaf(*command, words);
}

void PrintError(std::string_view message) { std::cerr << "setup-pack: error: " << message << '\n'; }

}  // namespace cli
