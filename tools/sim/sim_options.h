// The command line of sim-demo, which plays a scenario against the demo (the backdrop with the
// "Main" page) in the simulated Windows; setup-sim's runner shares UsageError.
//
//   sim-demo --scenario FILE [--screen WxH] [--transcript FILE] [--turns N]
//   sim-demo --help
#pragma once

#include <stdexcept>
#include <string>

namespace simrun {

// A wrong command line: what() says what was wrong; the caller adds the usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimOptions {
  bool help = false;
  std::string scenarioPath;
  int screenWidth = 1024;
  int screenHeight = 768;
  std::string transcriptPath;  // empty: no transcript
  int turnBound = 10000;       // idle turns a step may wait
};

// Reads the arguments after the program's name. Throws UsageError.
SimOptions ParseSimOptions(int argc, const char* const* argv);

// The text that --help prints.
const char* SimUsage();

}  // namespace simrun
