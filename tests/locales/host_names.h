// The names under which the simulated Windows keeps files on the host disk, for tests that
// look at the host folders themselves: every check of a file by its name goes through here,
// so that the mapping of Windows names to host names is written once.
#pragma once

#include <string>

#include "base/code_page.h"
#include "base/text_conversion.h"

namespace locale_test {

// The host name of a file or folder that Windows names `utf8Name` (given in UTF-8) on a
// machine of codePage: the 8-bit name that the program uses, byte for byte.
inline std::string HostNameOf(const std::string& utf8Name, CodePage codePage) {
  return Utf8ToCodePage(utf8Name, codePage);
}

}  // namespace locale_test
