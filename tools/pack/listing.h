// The listing of a packed setup: what its trailer says, entry by entry.
#pragma once

#include <ostream>
#include <string>

// name as a listing shows it: control characters (and DEL) as \xHH, a backslash doubled,
// so that a name can neither move the terminal's cursor nor pass for another.
std::string Printable(const std::string& name);

// Writes the unpacked size and, for each entry, its name (in UTF-8, from the code page that the
// setup's PROFILE names), offset, size and where the setup program places it, and a warning
// line when the trailer breaks the rules that a packed setup keeps (packed_setup.h), judged
// with the build's profile in that code page. Throws PackError when the
// file cannot be read or holds no trailer.
void ListSetup(const std::string& setupPath, std::ostream& out);
