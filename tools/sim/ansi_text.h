// What an ANSI window shows of a scenario's text. Scenario files are UTF-8; the setup
// program's windows hold 8-bit text of the machine's code page. Windows converts a Unicode
// text into that code page character by character and puts "?" for each character the code
// page cannot hold; the simulated operator does the same, so that what it types and the
// captions it looks for read as they would on a Windows of that code page.
#pragma once

#include <string>
#include <string_view>

#include "base/code_page.h"

namespace scenario {

// The UTF-8 text in codePage, each character that codePage lacks (and each byte that is not
// UTF-8) as "?". Plain ASCII is returned as it is.
std::string AnsiTextOf(std::string_view utf8, CodePage codePage);

}  // namespace scenario
