#include "tools/cli/command_line.h"

#include <algorithm>

#include <CLI/CLI.hpp>

namespace cli {
namespace {

const std::vector<std::string> kNoValues;

// A CLI11 application that knows the names and nothing else: no help flag of its own, no
// "/option" words (paths on Windows), every word it does not know kept in order.
struct Parser {
  Parser(const OptionNames& names, OptionPlace place) {
    app.set_help_flag();
    app.allow_windows_style_options(false);
    app.allow_extras();
    if (place == OptionPlace::kBeforeOperands) app.prefix_command();
    for (const std::string& name : names.flags) {
      options.push_back(app.add_flag(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    }
    for (const std::string& name : names.valued) {
      options.push_back(
          app.add_option(name)->expected(1)->allow_extra_args(false)->multi_option_policy(
              CLI::MultiOptionPolicy::TakeAll));
    }
  }

  CLI::App app;
  std::vector<CLI::Option*> options;
};

}  // namespace

bool LooksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// Asking for an option that was not among the names is a slip of the program, not of the user.
std::size_t Reading::Count(const std::string& option) const {
  const auto found = counts_.find(option);
  if (found == counts_.end()) throw std::logic_error("option " + option + " was not declared");
  return found->second;
}

const std::vector<std::string>& Reading::Values(const std::string& option) const {
  Count(option);
  const auto found = values_.find(option);
  return found == values_.end() ? kNoValues : found->second;
}

Reading Read(const std::vector<std::string>& words, const OptionNames& names, OptionPlace place) {
  Parser parser(names, place);
  Reading reading;
  std::vector<std::string> reversed(words.rbegin(), words.rend());  // CLI11 reads from the back
  try {
    parser.app.parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // Each option takes the next word whatever it is, so only the last word can lack one.
    reading.lacksValue_ = words.back();
  }
  for (CLI::Option* option : parser.options) {
    const std::string name = option->get_name();
    reading.counts_[name] = option->count();
    if (option->get_expected_min() > 0) reading.values_[name] = option->results();
  }
  reading.rest_ = parser.app.remaining();
  return reading;
}

Reading Read(int argc, const char* const* argv, const OptionNames& names, OptionPlace place) {
  return Read(std::vector<std::string>(argv, argv + argc), names, place);
}

}  // namespace cli
