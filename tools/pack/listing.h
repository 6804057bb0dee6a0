// The listing of a packed setup: what its trailer says, entry by entry.
#pragma once

#include <ostream>
#include <string>

// Writes the unpacked size and, for each entry, its name, offset, size and where the setup
// program places it. Throws PackError when the file cannot be read or holds no trailer.
void ListSetup(const std::string& setupPath, std::ostream& out);
