// libFuzzer target for the LZH codec. The first byte chooses what the rest is:
//   even: a stream; the next two bytes give the size to decode (0..65535). Both forms of the
//         decoding loop must end, stay in bounds, produce Size to Size + 59 bytes and make
//         the same calls.
//   odd:  an input; it is encoded (level by the byte's second bit) and must decode back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzh/decoder.h"
#include "lzh/encoder.h"

namespace {

// The stream as the decoder's source, 0 past its end; every call recorded, -1 for a read and
// the byte for a write.
struct Recorder {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::vector<int> calls = {};

  static std::uint8_t Read(void* context) {
    Recorder& r = *static_cast<Recorder*>(context);
    r.calls.push_back(-1);
    return r.at < r.size ? r.data[r.at++] : 0;
  }
  static void Write(void* context, std::uint8_t byte) {
    static_cast<Recorder*>(context)->calls.push_back(byte);
  }
};

std::vector<int> Decode(const std::uint8_t* data, std::size_t size, std::int32_t count,
                        lzh::DecoderForm form) {
  Recorder recorder{data, size};
  lzh::DecodeWith(lzh::kHeapMemory, form, count, {&recorder, Recorder::Read},
                  {&recorder, Recorder::Write});
  return recorder.calls;
}

std::size_t Written(const std::vector<int>& calls) {
  std::size_t n = 0;
  for (int c : calls) n += c >= 0;
  return n;
}

void CheckStream(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::int32_t count = data[0] | (data[1] << 8);
  const std::vector<int> fast = Decode(data + 2, size - 2, count, lzh::DecoderForm::kFast);
  const std::vector<int> readable = Decode(data + 2, size - 2, count, lzh::DecoderForm::kReadable);
  const std::size_t written = Written(fast);
  if (fast != readable || written < static_cast<std::size_t>(count) ||
      written > static_cast<std::size_t>(count) + 59) {
    std::abort();
  }
}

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
    CheckStream(data + 1, size - 1);
  }
  return 0;
}
