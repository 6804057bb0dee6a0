// The decoding loop in two forms over tables already obtained: the readable one, step by step
// as the format is described, and the fast one that Decode runs by default. Both start the
// tree and the ring afresh and make the same source and target calls in the same order.
#pragma once

#include <cstdint>

#include "lzh/decoder.h"
#include "lzh/model.h"

namespace lzh {

// Decoding runs while *goOn is non-zero (never null here).
void DecodeReadable(std::uint8_t* ring, LzhModel& model, std::int64_t size, ByteSource source,
                    ByteTarget target, const std::int32_t* goOn);
void DecodeFast(std::uint8_t* ring, LzhModel& model, std::int64_t size, ByteSource source,
                ByteTarget target, const std::int32_t* goOn);

}  // namespace lzh
