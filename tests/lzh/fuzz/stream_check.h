// What the LZH harnesses check of a stream: its first two bytes give the size to decode, the
// rest is the stream. Both forms of the decoding loop must end, stay in bounds, produce Size to
// Size + 59 bytes and make the same calls; anything else aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzh/decoder.h"

namespace lzh_fuzz {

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

inline std::vector<int> Decode(const std::uint8_t* data, std::size_t size, std::int32_t count,
                               lzh::DecoderForm form) {
  Recorder recorder{data, size};
  lzh::DecodeWith(lzh::kHeapMemory, form, count, {&recorder, Recorder::Read},
                  {&recorder, Recorder::Write});
  return recorder.calls;
}

inline std::size_t Written(const std::vector<int>& calls) {
  std::size_t n = 0;
  for (int c : calls) n += c >= 0;
  return n;
}

// sizeMask bounds the size to decode, which the two bytes would give up to 65535.
inline void CheckStream(const std::uint8_t* data, std::size_t size, std::int32_t sizeMask) {
  if (size < 2) return;
  const std::int32_t count = (data[0] | (data[1] << 8)) & sizeMask;
  const std::vector<int> fast = Decode(data + 2, size - 2, count, lzh::DecoderForm::kFast);
  const std::vector<int> readable = Decode(data + 2, size - 2, count, lzh::DecoderForm::kReadable);
  const std::size_t written = Written(fast);
  if (fast != readable || written < static_cast<std::size_t>(count) ||
      written > static_cast<std::size_t>(count) + 59) {
    std::abort();
  }
}

}  // namespace lzh_fuzz
