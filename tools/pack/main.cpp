// setup-pack: builds and inspects what the setup program installs from.
#include <exception>
#include <string>
#include <vector>

#include "tools/pack/cli.h"
#include "tools/pack/commands.h"

namespace {

// The table copies constants defined in other source files, whose order of initialisation is not
// fixed. As a local static it is built on the first call, from main, when they are ready.
const std::vector<cli::Command>& CommandTable() {
  static const std::vector<cli::Command> kTable = {
      kLzhCommand,     kPackCommand,  kListCommand, kVerifyCommand,
      kExtractCommand, kBuildCommand, kNewCommand,
  };
  return kTable;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return cli::Dispatch(CommandTable(), "", std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    cli::PrintError(error.what());
    return 1;
  }
}
