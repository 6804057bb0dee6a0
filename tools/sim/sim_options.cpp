/*
 * Turns the command lines of sim-demo and setup-sim into option records and holds the usage text
 * of both. Each parse function has the words sorted into options and values, then passes single
 * values and the values of repeatable options through small parsers that check and convert them.
 * What cannot be used is thrown as a UsageError whose text says what was wanted; setup-sim's main
 * function prints it with the usage. The order matters: help returns before other checks, drives
 * are read before the free-space limits that name them, and required options are checked last.
 */
#include "tools/sim/sim_options.h"

#include <cctype>
#include <filesystem>

namespace simrun {
namespace {

// Both programs take options with a value each; a later value of the same option wins.
// Refuses the first word that is neither an option nor a value, then a last option that
// lacks its value.
cli::Reading ReadPairs(int argc, const char* const* argv, std::vector<std::string> valued) {
  // The first list holds words that stand alone, the second those that take the next word as their
  // value.
  const cli::Reading reading = cli::Read(argc, argv, {{"--help"}, std::move(valued)});
  // Help comes back before the refusals below, so a line with --help and a stray word still gets
  // the usage text. Such a reading is unchecked, so the callers test for --help again and take
  // nothing else from it.
  if (reading.Count("--help") > 0) return reading;
  if (!reading.Rest().empty()) {
    throw UsageError("unknown argument '" + reading.Rest().front() + "'");
  }
  if (!reading.LacksValue().empty()) throw UsageError(reading.LacksValue() + " wants a value");
  return reading;
}

// The last value of the option, or `fallback` when it is not given.
std::string Last(const cli::Reading& reading, const std::string& option,
                 const std::string& fallback = {}) {
  // Callers that pass no fallback see an absent option as empty text, which is what their checks
  // for missing options test.
  const std::vector<std::string>& values = reading.Values(option);
  return values.empty() ? fallback : values.back();
}

// A decimal number from 1 to `most` (at most six digits), or -1.
int PositiveNumber(const std::string& text, int most) {
  // The digits-only test also refuses signs and blanks, and the length limit keeps std::stoi from
  // throwing on a number too big for int. Leading zeros count as digits, so "0001024" is refused
  // for its seven characters.
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int value = std::stoi(text);
  return value >= 1 && value <= most ? value : -1;
}

// Splits at the first small x: "1024x768" gives 1024 and 768. "1024x768x2" leaves "768x2" for the
// height, which is no number, and "1024X768" has no separator at all; both are refused. The
// outputs are overwritten with -1 before the throw, so a caller must not use them after a failure.
void ParseScreen(const std::string& text, int most, int& width, int& height) {
  const auto x = text.find('x');
  width = x == std::string::npos ? -1 : PositiveNumber(text.substr(0, x), most);
  height = x == std::string::npos ? -1 : PositiveNumber(text.substr(x + 1), most);
  if (width < 1 || height < 1) {
    throw UsageError("--screen wants WIDTHxHEIGHT in pixels, such as 1024x768, not '" + text + "'");
  }
}

// Text that is no number and a number out of range both come back as -1, so one message serves for
// both and states the calling program's own limit.
int ParseTurns(const std::string& text, int most) {
  const int turns = PositiveNumber(text, most);
  if (turns < 1) throw UsageError("--turns wants a number from 1 to " + std::to_string(most));
  return turns;
}

// --screen and --turns, which both programs take, each program with its own largest number.
template <typename Options>
void ApplyScreenAndTurns(const cli::Reading& reading, int most, Options& options) {
  // Counting first leaves the record's default size and turn bound in place when the option is
  // absent. An option given with empty text still reaches the parser and is refused.
  if (reading.Count("--screen") > 0) {
    ParseScreen(Last(reading, "--screen"), most, options.screenWidth, options.screenHeight);
  }
  if (reading.Count("--turns") > 0) options.turnBound = ParseTurns(Last(reading, "--turns"), most);
}

// The length test comes first so that text[0] and text[1] exist and the folder is not empty. The
// casts to unsigned char are needed because std::isalpha and std::toupper are undefined for
// negative char values.
DriveMapping ParseDrive(const std::string& text) {
  if (text.size() < 3 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != '=')
    throw UsageError("--drive wants LETTER=DIR, such as C=/tmp/c, not '" + text + "'");
  const std::string folder = text.substr(2);
  if (!std::filesystem::is_directory(folder))
    throw UsageError("--drive " + text + ": '" + folder + "' is not a folder; create it first");
  // "c=/tmp/c" becomes drive C. ParseFreeSpace raises its letter in the same way, and its plain
  // comparison of letters depends on both doing so.
  return {static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))), folder};
}

// Built from the table that ParseFault searches, so the error message lists exactly the kinds
// accepted there.
std::string FaultKindNames() {
  std::string names;
  for (const FaultKind& kind : kFaultKinds)
    names += (names.empty() ? "" : ", ") + std::string(kind.name);
  return names;
}

// A decimal number of up to `digits` digits, or -1.
std::int64_t Decimal(const std::string& text, std::size_t digits) {
  // Unlike PositiveNumber this accepts 0, so callers that count from 1 must check for that
  // themselves. Keep `digits` at 18 or less: any number of that length fits std::int64_t, while
  // one of 19 digits can make std::stoll throw.
  if (text.empty() || text.size() > digits ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoll(text);
}

// KIND:N[:CODE]: the N-th call of the kind (from 1) fails once, with CODE or access denied.
sim::FailureRule ParseFault(const std::string& text) {
  // Returns the error instead of throwing it, so that each check below shows its own throw and the
  // code after it can rely on the condition, such as kind not being null.
  const auto wrong = [&](const std::string& why) {
    return UsageError("--fail " + text + ": " + why + "; write it as KIND:N[:CODE], such as " +
                      "write:3 or read:1:23, with KIND one of " + FaultKindNames());
  };
  const auto first = text.find(':');
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  // Without a colon the whole text is the name. A bare "write" therefore passes the search for the
  // kind and is told that its number is missing, while an unknown word is told that it is no kind.
  const std::string name = text.substr(0, first);
  const FaultKind* kind = nullptr;
  for (const FaultKind& candidate : kFaultKinds)
    if (name == candidate.name) kind = &candidate;
  if (kind == nullptr) throw wrong("'" + name + "' is not a kind of operation");
  if (first == std::string::npos) throw wrong("the number of the call is missing");
  // For "read:1:23" the colons are at 4 and 6, so the length is 1 and the text "1". Without a
  // second colon the length comes out huge and substr stops at the end of the text. Nine digits at
  // most keep the later cast to int within range.
  const std::int64_t call = Decimal(text.substr(first + 1, second - first - 1), 9);
  if (call < 1) throw wrong("the call is counted from 1");
  // The option counts calls from 1 and the rule from 0, so "write:3" stores 2. The last 1 makes
  // the failure happen once.
  sim::FailureRule rule{kind->operation, winapi::ERROR_ACCESS_DENIED, "",
                        static_cast<int>(call - 1), 1};
  // Access denied stays when no second colon is given. "read:1:" is refused, since its code is
  // empty, and so is 0, which Windows uses for success.
  if (second != std::string::npos) {
    const std::int64_t code = Decimal(text.substr(second + 1), 9);
    if (code < 1 || code > 0xFFFF) throw wrong("the error code must be a number from 1 to 65535");
    rule.error = static_cast<winapi::DWORD>(code);
  }
  return rule;
}

// [LETTER=]BYTES, the letter one of the mapped drives.
FreeSpaceLimit ParseFreeSpace(const std::string& text, const std::vector<DriveMapping>& drives) {
  // ApplyFaults takes a limit with letter 0 as meant for each mapped drive, so the letter is set
  // only when the text names one.
  FreeSpaceLimit limit;
  std::string bytes = text;
  // "c=100000" gives letter C and bytes "100000". Text that does not fit the pattern, such as
  // "C=", stays whole and fails the number check below because of its equals sign.
  if (text.size() > 2 && text[1] == '=' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    limit.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    bytes = text.substr(2);
    // Needs the complete list of drives. The options may still stand in either order on the
    // command line, as the caller gathers the drives first.
    bool mapped = false;
    for (const DriveMapping& drive : drives) mapped = mapped || drive.letter == limit.letter;
    if (!mapped)
      throw UsageError("--full-disk-after " + text + ": drive " + limit.letter +
                       " is not mapped; map it with --drive " + limit.letter + "=DIR");
  }
  // Zero is allowed and means that nothing more fits. The sign must be checked before the cast,
  // which would turn -1 into an enormous limit.
  const std::int64_t value = Decimal(bytes, 15);
  if (value < 0)
    throw UsageError(
        "--full-disk-after wants the bytes the drives still take, such as 100000 "
        "(or C=100000 for drive C alone), not '" +
        text + "'");
  limit.bytes = static_cast<std::uint64_t>(value);
  return limit;
}

// A key path that starts with one of the roots, such as HKEY_CURRENT_USER\Software\X.
std::string ParseDeniedKey(const std::string& text) {
  // The names are compared whole and with case: "HKCU\Software" matches by its part before the
  // backslash, "hkcu\Software" does not. A root alone passes too. The path is handed on as
  // written, with short names not expanded.
  static const char* const kRoots[] = {"HKEY_CLASSES_ROOT",
                                       "HKEY_CURRENT_USER",
                                       "HKEY_LOCAL_MACHINE",
                                       "HKEY_USERS",
                                       "HKCR",
                                       "HKCU",
                                       "HKLM",
                                       "HKU"};
  const std::string root = text.substr(0, text.find('\\'));
  for (const char* name : kRoots)
    if (root == name) return text;
  throw UsageError(
      "--deny-key wants a key path that starts with HKEY_CLASSES_ROOT, "
      "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS, such as "
      "HKEY_CURRENT_USER\\Software\\Quillatern, not '" +
      text + "'");
}

// The largest screen side and turn bound that each program takes.
constexpr int kMostOfSimDemo = 100000;
// The largest number of six digits. PositiveNumber refuses longer text, so raising this constant
// alone would change only the message of --turns.
constexpr int kMostOfSetupSim = 999999;

}  // namespace

SimOptions ParseSimOptions(int argc, const char* const* argv) {
  const cli::Reading reading =
      ReadPairs(argc, argv, {"--scenario", "--screen", "--transcript", "--turns"});
  SimOptions options;
  if (reading.Count("--help") > 0) {
    options.help = true;
    return options;
  }
  options.scenarioPath = Last(reading, "--scenario");
  options.transcriptPath = Last(reading, "--transcript");
  // Runs before the check for the scenario, so a bad --screen or --turns is reported ahead of a
  // missing --scenario.
  ApplyScreenAndTurns(reading, kMostOfSimDemo, options);
  if (options.scenarioPath.empty()) throw UsageError("--scenario FILE is missing");
  return options;
}

// The defaults 1024x768 and 10000 are plain text here, so a change to the real defaults has to be
// repeated by hand.
const char* SimUsage() {
  return "usage: sim-demo --scenario FILE [--screen WxH] [--transcript FILE] [--turns N]\n"
         "       sim-demo --help\n"
         "Plays the scenario FILE as the user of the demo (the backdrop with the destination\n"
         "page) in a simulated Windows and exits with the page's result (1 OK, 0 cancelled),\n"
         "2 for a wrong command line, or 99 and a message naming the step when a step is not\n"
         "met.\n"
         "  --screen WxH       screen size in pixels (1024x768)\n"
         "  --transcript FILE  write one line per step done to FILE\n"
         "  --turns N          idle turns a step may wait before it fails (10000)\n";
}

SetupRunOptions ParseSetupRunOptions(int argc, const char* const* argv) {
  const cli::Reading reading = ReadPairs(
      argc, argv,
      {"--setup", "--uninstall", "--drive", "--registry", "--scenario", "--profile", "--screen",
       "--transcript", "--turns", "--fail", "--full-disk-after", "--deny-key", "--args"});
  SetupRunOptions options;
  if (reading.Count("--help") > 0) {
    options.help = true;
    return options;
  }
  options.setupPath = Last(reading, "--setup");
  options.uninstallPath = Last(reading, "--uninstall");
  // Repeatable options go through all their values in turn; those read with Last keep just the
  // final one.
  for (const std::string& drive : reading.Values("--drive")) {
    options.drives.push_back(ParseDrive(drive));
  }
  options.registryPath = Last(reading, "--registry");
  options.scenarioPath = Last(reading, "--scenario");
  options.profilePath = Last(reading, "--profile");
  options.transcriptPath = Last(reading, "--transcript");
  options.arguments = Last(reading, "--args");
  ApplyScreenAndTurns(reading, kMostOfSetupSim, options);
  for (const std::string& fault : reading.Values("--fail"))
    options.failures.push_back(ParseFault(fault));
  // Must stay after the loop over the drives: with an empty list every limit that names a letter
  // would be refused as not mapped.
  for (const std::string& limit : reading.Values("--full-disk-after"))
    options.freeSpace.push_back(ParseFreeSpace(limit, options.drives));
  for (const std::string& key : reading.Values("--deny-key"))
    options.deniedKeys.push_back(ParseDeniedKey(key));
  // The two sides are equal when both paths are missing or both are given; the inner test tells
  // which. Later code depends on exactly one being set, as the runner picks the program by whether
  // uninstallPath is empty.
  if (options.setupPath.empty() == options.uninstallPath.empty()) {
    throw UsageError(options.setupPath.empty()
                         ? "--setup WINPATH is missing (or --uninstall WINPATH, to run the "
                           "uninstaller)"
                         : "give --setup WINPATH or --uninstall WINPATH, not both");
  }
  if (options.drives.empty()) throw UsageError("--drive LETTER=DIR is missing");
  if (options.scenarioPath.empty()) throw UsageError("--scenario FILE is missing");
  return options;
}

// The kinds of --fail are listed by hand, unlike in ParseFault's message, so a kind added to the
// table must be added here too. The same goes for new options and changed defaults.
const char* SetupRunUsage() {
  return "usage: setup-sim (--setup | --uninstall) WINPATH --drive LETTER=DIR...\n"
         "                 [--registry FILE]\n"
         "                 --scenario FILE [--profile FILE] [--screen WxH]\n"
         "                 [--transcript FILE] [--turns N] [--fail KIND:N[:CODE]]...\n"
         "                 [--full-disk-after [L=]BYTES]... [--deny-key KEYPATH]...\n"
         "                 [--args TEXT]\n"
         "       setup-sim --help\n"
         "Runs the setup program's logic in a simulated Windows, played by the scenario FILE,\n"
         "and exits with the setup program's exit code (0 completed or stopped, 1 after an\n"
         "error, whose report goes to standard error), 2 for a wrong command line, or 99 and a\n"
         "message naming the step when a step of the scenario is not met.\n"
         "  --setup WINPATH    the setup program's Windows path, e.g. D:\\SETUP.EXE: the packed\n"
         "                     setup file with its trailer; its volumes lie beside it\n"
         "  --uninstall WINPATH\n"
         "                     runs the toolkit's uninstaller instead, as the installed file\n"
         "                     WINPATH (e.g. C:\\Program Files\\Morvelane\\UnInstal.Exe) with\n"
         "                     its list; it exits with the uninstaller's exit code (0 removed\n"
         "                     or left alone, 1 when something could not be removed)\n"
         "  --drive L=DIR      maps drive letter L onto the host folder DIR (repeatable)\n"
         "  --registry FILE    registry text file: loaded first when it exists, saved at the end\n"
         "  --profile FILE     run with this installation profile instead of the built one\n"
         "  --args TEXT        the program's arguments, as its command line has them after its\n"
         "                     path (e.g. \"/S /LOG=C:\\setup.log\"); with them the setup program\n"
         "                     exits 0 installed, 1 error, 2 stopped, 3 unusable command line\n"
         "  --screen WxH       screen size in pixels (1024x768)\n"
         "  --transcript FILE  writes each page, message box (caption, text, buttons, answer),\n"
         "                     action, shortcut, launch, error report and the exit code\n"
         "  --turns N          idle turns a step may wait before it fails (10000)\n"
         "Faults that the simulated Windows injects into the run (each repeatable):\n"
         "  --fail KIND:N[:CODE]\n"
         "                     the N-th call (from 1) of one kind of operation fails once,\n"
         "                     with the Windows error CODE (5, access denied, unless given);\n"
         "                     KIND is create, read, write, seek, cut (SetEndOfFile), size,\n"
         "                     close, delete, find, mkdir, rmdir, chdir, getattr, setattr,\n"
         "                     regcreate, regopen, regquery, regset or regclose\n"
         "  --full-disk-after [L=]BYTES\n"
         "                     drive L (every mapped drive without L=) takes only BYTES more\n"
         "                     bytes: a longer write is cut short, as on a full disk\n"
         "  --deny-key KEYPATH the key (e.g. HKEY_LOCAL_MACHINE\\Software) and every key below\n"
         "                     it can be opened for reading only; writing is access denied\n";
}

}  // namespace simrun
