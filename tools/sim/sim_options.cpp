#include "tools/sim/sim_options.h"

#include <cstdlib>

namespace simrun {
namespace {

// A decimal number from 1 to 100000, or -1.
int PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int value = std::atoi(text.c_str());
  return value >= 1 && value <= 100000 ? value : -1;
}

void ParseScreen(const std::string& text, SimOptions& options) {
  const auto x = text.find('x');
  const int width = x == std::string::npos ? -1 : PositiveNumber(text.substr(0, x));
  const int height = x == std::string::npos ? -1 : PositiveNumber(text.substr(x + 1));
  if (width < 1 || height < 1) {
    throw UsageError("--screen wants WIDTHxHEIGHT in pixels, such as 1024x768, not '" + text +
                     "'");
  }
  options.screenWidth = width;
  options.screenHeight = height;
}

}  // namespace

SimOptions ParseSimOptions(int argc, const char* const* argv) {
  SimOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help") {
      options.help = true;
      return options;
    }
    if (name != "--scenario" && name != "--screen" && name != "--transcript" && name != "--turns") {
      throw UsageError("unknown argument '" + name + "'");
    }
    if (i + 1 >= argc) throw UsageError(name + " wants a value");
    const std::string value = argv[++i];
    if (name == "--scenario") options.scenarioPath = value;
    if (name == "--screen") ParseScreen(value, options);
    if (name == "--transcript") options.transcriptPath = value;
    if (name == "--turns") {
      options.turnBound = PositiveNumber(value);
      if (options.turnBound < 1) throw UsageError("--turns wants a number from 1 to 100000");
    }
  }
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

}  // namespace simrun
