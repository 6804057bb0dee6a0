// The names under which the simulated Windows keeps files on the host disk, for tests that
// look at the host folders themselves: every check of a file by its name goes through here,
// so that the mapping of Windows names to host names is written once.
#pragma once

#include <string>

#include "base/code_page.h"
#include "base/text_conversion.h"

namespace locale_test {

// The host name of a file or folder that Windows names `utf8Name` (given in UTF-8) on a
// machine of codePage: the simulated Windows keeps its names in UTF-8 on the host
// (platform/sim/host_names.h), so it is the name as given, once the code page is known to
// hold it (ConversionError otherwise).
inline std::string HostNameOf(const std::string& utf8Name, CodePage codePage) {
  Utf8ToCodePage(utf8Name, codePage);
  return utf8Name;
}

}  // namespace locale_test
