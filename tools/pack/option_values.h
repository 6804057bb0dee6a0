// Options with values for the packer's commands, on top of cli::Arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/records.h"
#include "tools/pack/cli.h"
#include "tools/pack/disk_size.h"  // ParseVolumeSize, for the options that take it

// The value of an option that may be given once. Throws UsageError when it stands twice.
std::optional<std::string> TakeOptionalValue(cli::Arguments& args, const char* option);
// The value of an option that must be given once. Throws UsageError otherwise.
std::string TakeRequiredValue(cli::Arguments& args, const char* option, const char* what);
// A count of bytes: decimal digits, above 0. Throws ToolError for anything else.
std::uint64_t ParseByteCount(const std::string& text, const char* option);
