// The listing of a packed setup: what its trailer says, entry by entry.
#pragma once

#include <ostream>
#include <string>

// Writes the unpacked size and, for each entry, its name, offset, size and where the setup
// program places it, and a warning line when the trailer breaks the rules that a packed
// setup keeps (packed_setup.h), judged with the build's profile. Throws PackError when the
// file cannot be read or holds no trailer.
void ListSetup(const std::string& setupPath, std::ostream& out);
