/*
 * Supplies the decoder's pointer-based entry points, wrapping the callers' function pointers as
 * the source and target types that DecodeInline expects, and manages the two memory blocks that
 * each decoding holds.
 */
#include "lzh/decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lzh/decoder_inline.h"
#include "lzh/model.h"

namespace lzh {
namespace {

void* HeapObtain(std::size_t size) { return std::malloc(size); }
bool HeapRelease(void* block) {
  std::free(block);
  return true;
}

[[noreturn]] void Raise(const char* message) { throw DecoderError(message); }

// The source and target of the callers that bring them as pointers.
struct CalledSource {
  ByteSource source;
  std::uint8_t Read() { return source.read(source.context); }
};
struct CalledTarget {
  ByteTarget target;
  void Write(std::uint8_t byte) { target.write(target.context, byte); }
};

}  // namespace

const MemoryFacility kHeapMemory = {HeapObtain, HeapRelease};

// A constructor that throws gets no destructor call, so a ring already obtained is given back here
// before raising. The facility is kept by reference and must outlive the tables.
Tables::Tables(const MemoryFacility& memory) : memory_(memory) {
  ring_ = static_cast<std::uint8_t*>(memory_.obtain(kRingBlockSize));
  void* tree = ring_ ? memory_.obtain(sizeof(LzhModel)) : nullptr;
  if (!tree) {
    if (ring_) memory_.release(ring_);
    Raise("LZH : Cannot get memory for dictionary tables");
  }
  // ReleaseBoth frees this block without running a destructor, so LzhModel must not come to own
  // resources.
  model_ = new (tree) LzhModel;
}

// Both pointers are already null when this throws, so the destructor that follows releases nothing
// twice.
void Tables::Release() {
  if (!ReleaseBoth()) Raise("LZH : Error freeing memory for dictionary tables");
}

bool Tables::ReleaseBoth() {
  // Each result is stored first: joining the calls with && would leak the ring whenever the tree's
  // release failed.
  const bool treeReleased = memory_.release(model_);
  const bool ringReleased = memory_.release(ring_);
  ring_ = nullptr;
  model_ = nullptr;
  return treeReleased && ringReleased;
}

void DecodeWith(const MemoryFacility& memory, DecoderForm form, std::int64_t size,
                ByteSource source, ByteTarget target, StopFlag stop) {
  DecodeInline(memory, form, size, CalledSource{source}, CalledTarget{target}, stop);
}

void Decode(std::int64_t size, ByteSource source, ByteTarget target, StopFlag stop) {
  DecodeWith(kHeapMemory, DecoderForm::kFast, size, source, target, stop);
}

}  // namespace lzh
