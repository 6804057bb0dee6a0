// The LZH decoder: turns the joined archive's stream back into the container's bytes.
//
// It owns no file. Input comes one byte per ReadProc call, output leaves one byte per
// WriteProc call; buffering is the callbacks' business. The stream has neither header nor end
// marker: the caller says how many bytes to produce.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/setup_state.h"

// Decodes until Size bytes have been produced or SetupState.KeepGoing is found clear; the flag
// is tested before every symbol, never inside a match.
//
// How it ends:
// - Normally: exactly Size bytes went to write_proc, or up to 59 more when the last match ran
//   past Size, or fewer when KeepGoing was cleared (the match under way is still finished).
//   Size 0 or negative produces nothing and calls neither callback.
// - Input that runs out (a ReadProc that delivers other than 1 byte) reads as zero bytes, so
//   decoding always reaches Size; a damaged stream is not detected and decodes to something.
// - ElzhException "LZH : Cannot get memory for dictionary tables" when the tables cannot be
//   obtained: no callback has been called.
// - ElzhException "LZH : Error freeing memory for dictionary tables" when the memory facility
//   reports a failed release; everything had been decoded.
// - An exception thrown by a callback passes through after the tables have been released.
// The decoder keeps nothing from one call to the next. Not re-entrant from its callbacks.
void LzhDecode(std::int32_t Size, ReadProc read_proc, WriteProc write_proc);

namespace lzh {

// Where the decoder obtains and releases its two blocks (the ring and the tree). Release
// answers false when the facility reports a failure.
struct MemoryFacility {
  void* (*Obtain)(std::size_t size);
  bool (*Release)(void* block);
};

// The process heap (malloc and free). free reports nothing, so a release through it never
// counts as failed.
extern const MemoryFacility kHeapMemory;

// The decoding loop comes in two forms that make the same calls in the same order: the
// readable one follows the format step by step, the fast one is what LzhDecode runs.
enum class DecoderForm { kFast, kReadable };

// LzhDecode with the blocks taken from `memory` and the loop of the given form.
void LzhDecodeWith(const MemoryFacility& memory, std::int32_t size, ReadProc read_proc,
                   WriteProc write_proc, DecoderForm form = DecoderForm::kFast);

// The size of the ring's block; only its first 4096 bytes are used.
constexpr std::size_t kRingBlockSize = 4155;

}  // namespace lzh
