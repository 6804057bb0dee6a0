/*
 * Takes option values from the command line and turns size texts into byte counts. Wrong use of an
 * option throws UsageError, and a value that cannot be understood throws ToolError. Both parsers
 * let 0 stand for malformed text as well as for a real zero, so a single test refuses the two
 * alike.
 */
#include "tools/pack/option_values.h"

#include <cctype>
#include <cmath>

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

namespace {

struct NamedSize {
  const char* name;
  std::uint64_t bytes;
};

// Floppy disks are named by their capacity in units of 1,024,000 bytes (or of 1,024).
constexpr NamedSize kFloppySizes[] = {
    {"1.44M", 1474560}, {"2.88M", 2949120}, {"1.2M", 1228800}, {"720K", 737280}};

// Only a is raised to upper case, so b must be written in capitals. Both must end together: "1.44"
// does not match "1.44M".
bool SameLetters(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && !b[i];
}

}  // namespace

std::uint64_t ParseVolumeSize(const std::string& text, const std::string& what) {
  // Floppy names must be tried first: read as a plain number, "1.44M" would give 1,509,949 bytes
  // instead of 1,474,560.
  for (const NamedSize& size : kFloppySizes)
    if (SameLetters(text, size.name)) return size.bytes;
  const char unit = text.empty()
                        ? '\0'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  const std::uint64_t multiple = unit == 'K' ? 1024 : unit == 'M' ? 1024 * 1024 : 1;
  const std::string number = multiple == 1 ? text : text.substr(0, text.size() - 1);
  const std::size_t point = number.find('.');
  const std::string whole = number.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  // A fraction needs a unit and at least one digit: "1.5K" gives 1536, while "1.5" and "1.M" are
  // refused. Twelve whole digits times 1,048,576 stay near 10^18, within 64 bits.
  const bool wellFormed = !whole.empty() && whole.size() <= 12 &&
                          whole.find_first_not_of("0123456789") == std::string::npos &&
                          fraction.size() <= 6 &&
                          fraction.find_first_not_of("0123456789") == std::string::npos &&
                          (point == std::string::npos || (!fraction.empty() && multiple > 1));
  const std::uint64_t bytes =
      wellFormed ? static_cast<std::uint64_t>(
                       std::floor(std::stod(whole + (fraction.empty() ? "" : "." + fraction)) *
                                  static_cast<double>(multiple)))
                 : 0;
  if (bytes == 0) {
    throw cli::ToolError(what + " '" + text +
                         "' is not a volume size: give a number of bytes above 0, one with K or "
                         "M (650M), or a floppy disk's size (1.44M, 2.88M, 1.2M, 720K)");
  }
  return bytes;
}
