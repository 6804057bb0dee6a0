// The names of the simulated file system's entries on the host disk. Windows names are 8-bit
// strings of the machine's ANSI code page; the host keeps them in UTF-8, so that a test (or a
// person looking at the folder) reads "Übersicht.txt" whatever the code page was.
#pragma once

#include <optional>
#include <string>

#include "base/code_page.h"

namespace sim {

// The host name of a Windows name of codePage, in UTF-8; nothing when the name holds a byte
// that the code page leaves undefined. Plain ASCII stays as it is.
std::optional<std::string> HostNameOf(const std::string& windowsName, CodePage codePage);

// The Windows name of a host name: its UTF-8 in codePage; nothing when the host name is no
// UTF-8 or holds a character that the code page cannot hold (the program cannot name such an
// entry, so it does not see it). Plain ASCII stays as it is.
std::optional<std::string> WindowsNameOf(const std::string& hostName, CodePage codePage);

}  // namespace sim
