// setup-pack list: what a packed setup program's trailer says.
#include <iostream>

#include "tools/pack/commands.h"
#include "tools/pack/listing.h"

namespace {

// ListSetup reports failure by throwing PackError, so reaching the return means the listing was
// written. A trailer that only earns the warning line still ends with 0, because ListSetup hands
// no verdict back; a script cannot tell soundness from this result.
int RunList(cli::Arguments& args) {
  std::string setup = args.TakeOperand("SETUP.EXE");
  args.ExpectNoMore();
  ListSetup(setup, std::cout);
  return 0;
}

}  // namespace

const cli::Command kListCommand = {
    "list",
    "list SETUP.EXE",
    "list the files that a packed setup program carries",
    "Shows the unpacked size and, for each entry, its name, offset and size in the container\n"
    "and where the setup program places it: the install folder, or the Windows Help folder\n"
    "for .HLP files (the install folder when that fails); .LIB and .DTP files already\n"
    "present in the install folder are kept. Then what the integrity block records of the\n"
    "volumes: each one's size and CRC-32.\n",
    {},
    RunList};
