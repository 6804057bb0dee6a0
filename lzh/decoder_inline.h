// Decode for a source and a target whose calls the compiler sees: their Read and Write are
// inlined into the decoding loop instead of being called through a pointer per byte. For a
// caller that wraps callbacks of another shape (without a context, say), that spares a second
// call per byte.
#pragma once

#include <cstdint>

#include "lzh/decoder.h"
#include "lzh/decoder_fast.h"
#include "lzh/decoder_readable.h"
#include "lzh/decoder_tables.h"

namespace lzh {

// Decode over any Source with `std::uint8_t Read()` and any Target with
// `void Write(std::uint8_t byte)`, which keep the contracts of ByteSource and ByteTarget.
// Both are taken by value, as handles: the loop keeps its copies in registers. It ends as
// Decode does (see decoder.h).
template <class Source, class Target>
void DecodeInline(const MemoryFacility& memory, DecoderForm form, std::int64_t size, Source source,
                  Target target, StopFlag stop = {}) {
  static constexpr std::int32_t kNeverStop = 1;
  const std::int32_t* const goOn = stop.goOn ? stop.goOn : &kNeverStop;
  Tables tables(memory);
  if (form == DecoderForm::kFast) {
    DecodeFast(tables.Ring(), tables.Model(), size, source, target, goOn);
  } else {
    DecodeReadable(tables.Ring(), tables.Model(), size, source, target, goOn);
  }
  tables.Release();
}

}  // namespace lzh
