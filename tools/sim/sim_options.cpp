#include "tools/sim/sim_options.h"

#include <cctype>
#include <filesystem>

namespace simrun {
namespace {

// Both programs take options with a value each; a later value of the same option wins.
// Refuses the first word that is neither an option nor a value, then a last option that
// lacks its value.
cli::Reading ReadPairs(int argc, const char* const* argv, std::vector<std::string> valued) {
  const cli::Reading reading = cli::Read(argc, argv, {{"--help"}, std::move(valued)});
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
  const std::vector<std::string>& values = reading.Values(option);
  return values.empty() ? fallback : values.back();
}

// A decimal number from 1 to `most` (at most six digits), or -1.
int PositiveNumber(const std::string& text, int most) {
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int value = std::stoi(text);
  return value >= 1 && value <= most ? value : -1;
}

void ParseScreen(const std::string& text, int most, int& width, int& height) {
  const auto x = text.find('x');
  width = x == std::string::npos ? -1 : PositiveNumber(text.substr(0, x), most);
  height = x == std::string::npos ? -1 : PositiveNumber(text.substr(x + 1), most);
  if (width < 1 || height < 1) {
    throw UsageError("--screen wants WIDTHxHEIGHT in pixels, such as 1024x768, not '" + text +
                     "'");
  }
}

int ParseTurns(const std::string& text, int most) {
  const int turns = PositiveNumber(text, most);
  if (turns < 1) throw UsageError("--turns wants a number from 1 to " + std::to_string(most));
  return turns;
}

// --screen and --turns, which both programs take, each program with its own largest number.
template <typename Options>
void ApplyScreenAndTurns(const cli::Reading& reading, int most, Options& options) {
  if (reading.Count("--screen") > 0) {
    ParseScreen(Last(reading, "--screen"), most, options.screenWidth, options.screenHeight);
  }
  if (reading.Count("--turns") > 0) options.turnBound = ParseTurns(Last(reading, "--turns"), most);
}

DriveMapping ParseDrive(const std::string& text) {
  if (text.size() < 3 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != '=')
    throw UsageError("--drive wants LETTER=DIR, such as C=/tmp/c, not '" + text + "'");
  const std::string folder = text.substr(2);
  if (!std::filesystem::is_directory(folder))
    throw UsageError("--drive " + text + ": '" + folder + "' is not a folder; create it first");
  return {static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))), folder};
}

// The largest screen side and turn bound that each program takes.
constexpr int kMostOfSimDemo = 100000;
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
  ApplyScreenAndTurns(reading, kMostOfSimDemo, options);
  if (options.scenarioPath.empty()) throw UsageError("--scenario FILE is missing");
  return options;
}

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
  const cli::Reading reading =
      ReadPairs(argc, argv, {"--setup", "--drive", "--registry", "--scenario", "--profile",
                             "--screen", "--transcript", "--turns"});
  SetupRunOptions options;
  if (reading.Count("--help") > 0) {
    options.help = true;
    return options;
  }
  options.setupPath = Last(reading, "--setup");
  for (const std::string& drive : reading.Values("--drive")) {
    options.drives.push_back(ParseDrive(drive));
  }
  options.registryPath = Last(reading, "--registry");
  options.scenarioPath = Last(reading, "--scenario");
  options.profilePath = Last(reading, "--profile");
  options.transcriptPath = Last(reading, "--transcript");
  ApplyScreenAndTurns(reading, kMostOfSetupSim, options);
  if (options.setupPath.empty()) throw UsageError("--setup WINPATH is missing");
  if (options.drives.empty()) throw UsageError("--drive LETTER=DIR is missing");
  if (options.scenarioPath.empty()) throw UsageError("--scenario FILE is missing");
  return options;
}

const char* SetupRunUsage() {
  return "usage: setup-sim --setup WINPATH --drive LETTER=DIR... [--registry FILE]\n"
         "                 --scenario FILE [--profile FILE] [--screen WxH]\n"
         "                 [--transcript FILE] [--turns N]\n"
         "       setup-sim --help\n"
         "Runs the setup program's logic in a simulated Windows, played by the scenario FILE,\n"
         "and exits with the setup program's exit code (0 completed or stopped, 1 after an\n"
         "error, whose report goes to standard error), 2 for a wrong command line, or 99 and a\n"
         "message naming the step when a step of the scenario is not met.\n"
         "  --setup WINPATH    the setup program's Windows path, e.g. D:\\SETUP.EXE: the packed\n"
         "                     setup file with its trailer; its volumes lie beside it\n"
         "  --drive L=DIR      maps drive letter L onto the host folder DIR (repeatable)\n"
         "  --registry FILE    registry text file: loaded first when it exists, saved at the end\n"
         "  --profile FILE     run with this installation profile instead of the built one\n"
         "  --screen WxH       screen size in pixels (1024x768)\n"
         "  --transcript FILE  writes each page, message box (caption, text, buttons, answer),\n"
         "                     action, shortcut, launch, error report and the exit code\n"
         "  --turns N          idle turns a step may wait before it fails (10000)\n";
}

}  // namespace simrun
