// Compressing the container: the product's files read one after the other, block by block,
// into one LZH stream, so that memory does not grow with the product.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/new_file.h"

// One file of the container, with the size that the layout gave it.
struct ContainerPart {
  std::string path;
  std::uint64_t size = 0;
};

// Encodes the files of parts, in order, as one container into stream, from its current
// position, and gives the stream's size. Shows a progress bar for long work.
// Throws PackError when a file cannot be read or the stream cannot be written, and, naming
// the file, when a file is not of its part's size or changes while it is read: the container
// would not match its layout.
std::uint64_t EncodeContainer(const std::vector<ContainerPart>& parts, bool best, NewFile& stream);
