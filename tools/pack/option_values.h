// Options with values for the packer's commands, on top of cli::Arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/setup_state.h"
#include "tools/pack/cli.h"

// The value of an option that may be given once. Throws UsageError when it stands twice.
std::optional<std::string> TakeOptionalValue(cli::Arguments& args, const char* option);
// The value of an option that must be given once. Throws UsageError otherwise.
std::string TakeRequiredValue(cli::Arguments& args, const char* option, const char* what);
// A count of bytes: decimal digits, above 0. Throws ToolError for anything else.
std::uint64_t ParseByteCount(const std::string& text, const char* option);
// The profile that "--profile" names, or the build's own. Throws ToolError.
InstallProfileRecord TakeProfile(cli::Arguments& args);
