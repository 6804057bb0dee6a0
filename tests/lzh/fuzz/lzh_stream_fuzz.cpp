// libFuzzer target for the LZH decoder alone: every input is a stream (its first two bytes the
// size to decode, at most 8191: two turns of the 4096-byte ring and more), checked as
// stream_check.h says. Without the round trips and the large sizes of lzh_fuzz it runs about
// ten times as many decodings a second.
#include <cstddef>
#include <cstdint>

#include "tests/lzh/fuzz/stream_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lzh_fuzz::CheckStream(data, size, 0x1FFF);
  return 0;
}
