// The files that the resource script names, embedded in the Linux build by setup-embed
// (resources/CMakeLists.txt) for the simulated Windows to read: "setup.rc" itself, the logo,
// the icon and the manifest.
#pragma once

#include <cstddef>

namespace sim {

struct ResourceFile {
  const char* name;  // file name without directory; nullptr ends the table
  const unsigned char* data;
  std::size_t size;
};

extern const ResourceFile kResourceFiles[];

}  // namespace sim
