#include "tools/pack/option_values.h"

#include "tools/pack/pack.h"

std::optional<std::string> TakeOptionalValue(cli::Arguments& args, const char* option) {
  std::vector<std::string> values = args.TakeValues(option);
  if (values.size() > 1) throw cli::UsageError(std::string(option) + " stands more than once");
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::string TakeRequiredValue(cli::Arguments& args, const char* option, const char* what) {
  std::optional<std::string> value = TakeOptionalValue(args, option);
  if (!value) throw cli::UsageError("missing " + std::string(option) + " " + what);
  return *value;
}

std::uint64_t ParseByteCount(const std::string& text, const char* option) {
  // 18 digits always fit 64 bits, so stoull cannot overflow; checking the characters first also
  // shuts out the signs and spaces that it would accept.
  bool digits = !text.empty() && text.size() <= 18 &&
                text.find_first_not_of("0123456789") == std::string::npos;
  std::uint64_t value = digits ? std::stoull(text) : 0;
  if (value == 0) {
    throw cli::ToolError(std::string(option) + " '" + text +
                         "' is not a count of bytes: give a whole number above 0");
  }
  return value;
}
