// libFuzzer target for the LZH codec. The first byte chooses what the rest is:
//   even: a stream; the next two bytes give the size to decode (0..65535). Both forms of the
//         decoding loop must end, stay in bounds, produce Size to Size + 59 bytes and make
//         the same calls.
//   odd:  an input; it is encoded (level by the byte's second bit) and must decode back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzh/encoder.h"
#include "tests/lzh/fuzz/stream_check.h"

namespace {

using lzh_fuzz::Decode;

void CheckRoundTrip(const std::uint8_t* data, std::size_t size, lzh::EncodeLevel level) {
  std::vector<std::uint8_t> stream;
  lzh::LzhEncodeAll(
      data, size,
      [&](const std::uint8_t* p, std::size_t n) { stream.insert(stream.end(), p, p + n); }, level);
  const std::vector<int> calls = Decode(stream.data(), stream.size(),
                                        static_cast<std::int32_t>(size), lzh::DecoderForm::kFast);
  std::size_t at = 0;
  for (int c : calls) {
    if (c < 0) continue;
    if (at >= size || c != data[at]) std::abort();
    ++at;
  }
  if (at != size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    CheckRoundTrip(data + 1, size - 1,
                   data[0] & 2 ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
  } else {
    lzh_fuzz::CheckStream(data + 1, size - 1, 0xFFFF);
  }
  return 0;
}
