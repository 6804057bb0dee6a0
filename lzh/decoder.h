// The LZH decoder: turns a stream back into the bytes it was made from.
//
// It owns no file. Input comes one byte per call of a source, output leaves one byte per call
// of a sink; buffering is theirs. Each carries its own context, so any number of decodings may
// run side by side. The stream has neither header nor end marker: the caller says how many
// bytes to produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace lzh {

// Where the input comes from. Read answers the next byte of the stream; past its end it
// answers 0, so that the rest reads as zero bits.
struct ByteSource {
  void* context;
  std::uint8_t (*read)(void* context);
};

// Where the output goes: one call per byte produced, in order.
struct ByteTarget {
  void* context;
  void (*write)(void* context, std::uint8_t byte);
};

// The stop test: the decoder reads *goOn before every symbol, never inside a match, and stops
// when it is 0. It only reads the flag, so a source or target may clear it during a call. A
// null flag never stops the decoding.
struct StopFlag {
  const std::int32_t* goOn = nullptr;
};

// The decoder could not obtain its tables, or the memory facility reported a failed release.
class DecoderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the decoder obtains and releases its two blocks (the ring and the tree). Release
// answers false when the facility reports a failure.
struct MemoryFacility {
  void* (*obtain)(std::size_t size);
  bool (*release)(void* block);
};

// The process heap (malloc and free). free reports nothing, so a release through it never
// counts as failed.
extern const MemoryFacility kHeapMemory;

// The decoding loop comes in two forms that make the same calls in the same order: the
// readable one follows the format step by step (decoder_readable.h), the fast one
// (decoder_fast.h) is the default.
enum class DecoderForm { kFast, kReadable };

// Decodes until size bytes have been produced or the stop flag is found clear.
//
// How it ends:
// - Normally: exactly size bytes went to the target, or up to 59 more when the last match ran
//   past size, or fewer when the flag was cleared (the match under way is still finished).
//   Size 0 or negative produces nothing and calls neither the source nor the target; so does
//   a flag that is clear on entry.
// - Input that runs out reads as zero bytes (see ByteSource), so decoding always reaches
//   size; a damaged stream is not detected and decodes to something.
// - DecoderError "LZH : Cannot get memory for dictionary tables" when the tables cannot be
//   obtained: neither the source nor the target has been called.
// - DecoderError "LZH : Error freeing memory for dictionary tables" when the memory facility
//   reports a failed release; everything had been decoded.
// - An exception thrown by the source or the target passes through after the tables have
//   been released.
// The decoder keeps nothing from one call to the next and shares nothing between calls.
void Decode(std::int64_t size, ByteSource source, ByteTarget target, StopFlag stop = {});

// Decode with the blocks taken from `memory` and the loop of the given form. A caller whose
// source and target are types of its own can have their calls inlined instead: DecodeInline
// in decoder_inline.h.
void DecodeWith(const MemoryFacility& memory, DecoderForm form, std::int64_t size,
                ByteSource source, ByteTarget target, StopFlag stop = {});

// The size of the ring's block; only its first 4096 bytes are used.
constexpr std::size_t kRingBlockSize = 4155;

}  // namespace lzh
