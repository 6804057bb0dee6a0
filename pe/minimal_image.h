// The smallest PE image that the library reads and writes: the headers and one code section
// of codeSize bytes (all "ret"), for i386 (PE32) or x86-64 (PE32+), GUI subsystem, with room
// in its headers for further sections and its checksum set. It stands for a program where
// only its resources matter (the Linux build's stand-in setup program, tests).
#pragma once

#include <cstddef>

#include "pe/bytes.h"

namespace pe {

Bytes MinimalImage(bool pe32Plus, std::size_t codeSize);

}  // namespace pe
