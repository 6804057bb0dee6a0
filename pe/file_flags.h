// The COFF header's Characteristics of an image: flags that tell the loader how to treat the
// file, set in a copy with its checksum kept right.
#pragma once

#include <cstdint>

#include "pe/bytes.h"

namespace pe {

// Tells the loader to copy the whole image into the paging file when it starts from a
// removable medium, so that the program keeps running after its disk is swapped out.
constexpr std::uint16_t kRemovableRunFromSwap = 0x0400;

// The COFF header's Characteristics. Throws PeError when bytes hold no PE image.
std::uint16_t FileCharacteristics(const Bytes& bytes);

// Sets flags in the COFF header's Characteristics and recomputes the optional header's
// CheckSum. Throws PeError when bytes hold no PE image.
void AddFileCharacteristics(Bytes& bytes, std::uint16_t flags);

}  // namespace pe
