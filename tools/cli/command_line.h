// The one reader of command lines for setup-pack, setup-sim, sim-demo and the robot: CLI11
// divides the words into options, their values and the rest; each program words its own
// errors from what was read, so the messages are the programs' and not the library's.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// The command line is wrong: an unknown option, a missing value or operand, an extra word.
// what() says what was wrong; the program adds its usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options a program knows.
struct OptionNames {
  std::vector<std::string> flags;   // options that stand alone, such as "--best"
  std::vector<std::string> valued;  // options that take the next word, whatever it is
};

// Where options may stand.
enum class OptionPlace {
  kAnywhere,        // among the operands
  kBeforeOperands,  // the first operand and every word after it are operands
};

// Words that begin with "-" are options, except "-" alone and negative numbers.
bool LooksLikeOption(const std::string& word);

// What a command line says, for the names it was read with.
class Reading {
 public:
  // How often the option, one of the names read for, stood. Throws std::logic_error for
  // another name.
  std::size_t Count(const std::string& option) const;
  // The option's values in the order given; empty for a flag or an option not given.
  // Throws std::logic_error for a name not read for.
  const std::vector<std::string>& Values(const std::string& option) const;
  // The words that are neither known options nor their values, in the order given: the
  // operands and the unknown options.
  const std::vector<std::string>& Rest() const { return rest_; }
  // The valued option that ended the words without its value; empty when there is none.
  const std::string& LacksValue() const { return lacksValue_; }

 private:
  friend Reading Read(const std::vector<std::string>& words, const OptionNames& names,
                      OptionPlace place);
  std::map<std::string, std::size_t> counts_;
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> rest_;
  std::string lacksValue_;
};

// Reads the words after the program's (or its command's) name. Never throws for wrong use:
// each program decides in which order it refuses what Reading shows.
Reading Read(const std::vector<std::string>& words, const OptionNames& names,
             OptionPlace place = OptionPlace::kAnywhere);
// The same for argv's words from argv[0] on.
Reading Read(int argc, const char* const* argv, const OptionNames& names,
             OptionPlace place = OptionPlace::kAnywhere);

}  // namespace cli
