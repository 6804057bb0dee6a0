// Between the UTF-8 of scenarios and transcripts and the 8-bit text of the setup program's
// windows, which is in the machine's code page. Windows converts a Unicode text into that
// code page character by character and puts "?" for each character the code page cannot
// hold; the simulated operator does the same, so that what it types and the captions it looks
// for read as they would on a Windows of that code page. The transcript turns the windows'
// texts back into UTF-8, so that it reads the same whatever the machine's code page.
#pragma once

#include <string>
#include <string_view>

#include "base/code_page.h"

namespace scenario {

// The UTF-8 text in codePage, each character that codePage lacks (and each byte that is not
// UTF-8) as "?". Plain ASCII is returned as it is.
std::string AnsiTextOf(std::string_view utf8, CodePage codePage);

// The text of codePage in UTF-8, each byte that is no character of codePage as "\xNN" (upper
// case hex), so that nothing the program showed is lost. Plain ASCII is returned as it is.
std::string Utf8TextOf(std::string_view ansi, CodePage codePage);

// The UTF-8 text in UTF-16, as a user's keyboard gives it to Windows; each byte that is not
// UTF-8 as "?".
std::u16string Utf16TextOf(std::string_view utf8);

}  // namespace scenario
