// The decoding loop in two forms over tables already obtained: the readable one, step by step
// as the format is described, and the fast one that LzhDecode runs. Both start the tree and
// the ring afresh and make the same callback calls in the same order.
#pragma once

#include <cstdint>

#include "core/setup_state.h"
#include "lzh/model.h"

namespace lzh {

void DecodeReadable(winapi::BYTE* ring, LzhModel& model, std::int32_t size, ReadProc read_proc,
                    WriteProc write_proc);
void DecodeFast(winapi::BYTE* ring, LzhModel& model, std::int32_t size, ReadProc read_proc,
                WriteProc write_proc);

}  // namespace lzh
