#include "tools/pack/cli.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace cli {
namespace {

// "-" alone and negative numbers are operands.
bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

bool AsksForHelp(Arguments& args) {
  const bool help = args.TakeFlag("--help");
  return args.TakeFlag("-h") || help;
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

int RunLeaf(const Command& command, Arguments& args) {
  try {
    return command.run(args);
  } catch (const UsageError& error) {
    PrintError(error.what());
    std::cerr << "usage: setup-pack " << command.synopsis << '\n';
    return 2;
  }
}

}  // namespace

bool Arguments::TakeFlag(std::string_view option) {
  const auto end = std::remove(words_.begin(), words_.end(), option);
  const bool present = end != words_.end();
  words_.erase(end, words_.end());
  return present;
}

std::vector<std::string> Arguments::TakeValues(std::string_view option) {
  std::vector<std::string> values;
  for (auto word = words_.begin(); word != words_.end();) {
    if (*word != option) {
      ++word;
    } else if (word + 1 == words_.end()) {
      throw UsageError(std::string(option) + " needs a value");
    } else {
      values.push_back(*(word + 1));
      word = words_.erase(word, word + 2);
    }
  }
  return values;
}

std::string Arguments::TakeFirst() {
  if (words_.empty()) return {};
  std::string first = words_.front();
  words_.erase(words_.begin());
  return first;
}

std::string Arguments::TakeOperand(std::string_view name) {
  const auto operand = std::find_if_not(words_.begin(), words_.end(), IsOption);
  if (operand == words_.end()) throw UsageError("missing " + std::string(name));
  std::string word = *operand;
  words_.erase(operand);
  return word;
}

void Arguments::ExpectNoMore() const {
  if (words_.empty()) return;
  const std::string& word = words_.front();
  throw UsageError(IsOption(word) ? "unknown option '" + word + "'"
                                  : "unexpected operand '" + word + "'");
}

int Dispatch(const std::vector<Command>& table, const std::string& path, Arguments& args) {
  const std::string prefix = path.empty() ? "" : path + " ";
  const std::string name = args.TakeFirst();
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
    if (args.Empty()) {
      PrintHelp(std::cerr, *command);
      return 2;
    }
    return Dispatch(*command->subcommands, prefix + name, args);
  }
  if (AsksForHelp(args)) {
    PrintHelp(std::cout, *command);
    return 0;
  }
  return RunLeaf(*command, args);
}

void PrintError(std::string_view message) { std::cerr << "setup-pack: error: " << message << '\n'; }

}  // namespace cli
