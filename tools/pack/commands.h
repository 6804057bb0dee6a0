// setup-pack's commands. Each command file defines its table entry here; main.cpp lists
// them in its command table.
#pragma once

#include "tools/pack/cli.h"

// "lzh": raw LZH streams (lzh_command.cpp).
extern const cli::Command kLzhCommand;
// "pack", "list", "verify", "extract": packed setups (pack_command.cpp and the others).
extern const cli::Command kPackCommand, kListCommand, kVerifyCommand, kExtractCommand;
// "build", "new": a product from one project file (project_commands.cpp).
extern const cli::Command kBuildCommand, kNewCommand;
