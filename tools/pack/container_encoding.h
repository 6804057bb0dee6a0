// Compressing the container: the product's files read one after the other, block by block,
// into one LZH stream, so that memory does not grow with the product.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/new_file.h"

// Encodes the files at parts, in order, as one container into stream, from its current
// position, and gives the stream's size. Shows a progress bar for long work.
// Throws PackError when a file cannot be read or the stream cannot be written.
std::uint64_t EncodeContainer(const std::vector<std::string>& parts, bool best, NewFile& stream);
