// A greedy longest-match encoder of the LZH format: the yardstick the encoder's sizes and
// speeds are measured against. At every point it takes the longest match the whole window
// holds (the nearest of that length), or a literal when there is none of three bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lzh/bit_writer.h"

namespace lzh_bench {

void GreedyEncodeAll(const std::uint8_t* data, std::size_t size, const lzh::ByteSink& sink);

}  // namespace lzh_bench
