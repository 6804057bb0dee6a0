// Options with values for the packer's commands, on top of cli::Arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/records.h"
#include "tools/pack/cli.h"

// The value of an option that may be given once. Throws UsageError when it stands twice.
std::optional<std::string> TakeOptionalValue(cli::Arguments& args, const char* option);
// The value of an option that must be given once. Throws UsageError otherwise.
std::string TakeRequiredValue(cli::Arguments& args, const char* option, const char* what);
// A count of bytes: decimal digits, above 0. Throws ToolError for anything else.
std::uint64_t ParseByteCount(const std::string& text, const char* option);
// The size of one volume: a count of bytes; a number (with a decimal fraction or not) and K
// (1,024 bytes) or M (1,048,576 bytes), as "650M" or "700M" for a CD; or the name of a floppy
// disk's capacity, whose "M" is 1,024,000 bytes: 1.44M (1,474,560 bytes), 2.88M, 1.2M, and
// 720K. Letter case is not counted. Throws ToolError naming `what` for anything else.
std::uint64_t ParseVolumeSize(const std::string& text, const std::string& what);
