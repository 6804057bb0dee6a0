#include "lzh/decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lzh/decoder_forms.h"
#include "lzh/model.h"
#include "lzh/position.h"

namespace lzh {
namespace {

void* HeapObtain(std::size_t size) { return std::malloc(size); }
bool HeapRelease(void* block) {
  std::free(block);
  return true;
}

[[noreturn]] void Raise(const char* message) { throw DecoderError(message); }

// The ring and the tree, obtained at construction and released by Release() or, when an
// exception is on its way out, silently by the destructor.
class Tables {
 public:
  explicit Tables(const MemoryFacility& memory) : memory_(memory) {
    ring_ = static_cast<std::uint8_t*>(memory_.Obtain(kRingBlockSize));
    void* tree = ring_ ? memory_.Obtain(sizeof(LzhModel)) : nullptr;
    if (!tree) {
      if (ring_) memory_.Release(ring_);
      Raise("LZH : Cannot get memory for dictionary tables");
    }
    model_ = new (tree) LzhModel;
  }
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  ~Tables() {
    if (ring_) ReleaseBoth();
  }

  void Release() {
    if (!ReleaseBoth()) Raise("LZH : Error freeing memory for dictionary tables");
  }

  std::uint8_t* Ring() { return ring_; }
  LzhModel& Model() { return *model_; }

 private:
  bool ReleaseBoth() {
    const bool tree_released = memory_.Release(model_);
    const bool ring_released = memory_.Release(ring_);
    ring_ = nullptr;
    model_ = nullptr;
    return tree_released && ring_released;
  }

  const MemoryFacility& memory_;
  std::uint8_t* ring_ = nullptr;
  LzhModel* model_ = nullptr;
};

// Input bits, most significant first, one byte per source call. The reader keeps more than
// 8 bits in hand before every read, taking bytes only when it holds 8 or fewer, so the
// source calls fall at fixed points of the stream.
class BitReader {
 public:
  explicit BitReader(ByteSource source) : source_(source) {}

  unsigned ReadBit() {
    Refill();
    const unsigned bit = bits_ >> 15;
    bits_ = static_cast<std::uint16_t>(bits_ << 1);
    --count_;
    return bit;
  }

  unsigned ReadByte() {
    Refill();
    const unsigned byte = bits_ >> 8;
    bits_ = static_cast<std::uint16_t>(bits_ << 8);
    count_ -= 8;
    return byte;
  }

 private:
  void Refill() {
    while (count_ <= 8) {
      const unsigned byte = source_.Read(source_.context);
      bits_ = static_cast<std::uint16_t>(bits_ | (byte << (8 - count_)));
      count_ += 8;
    }
  }

  ByteSource source_;
  std::uint16_t bits_ = 0;  // held bits, left-aligned: the next one is bit 15
  unsigned count_ = 0;      // how many of them are valid
};

class Decoder {
 public:
  Decoder(std::uint8_t* ring, LzhModel& model, ByteSource source, ByteTarget target)
      : ring_(ring), model_(model), input_(source), target_(target) {}

  void Run(std::int64_t size, const std::int32_t* goOn) {
    model_.HuffStart();
    std::memset(ring_, kFillByte, kWindowSize);  // positions from 4036 on: our choice
    std::int64_t produced = 0;
    while (produced < size && *goOn != 0) {
      const unsigned symbol = DecodeSymbol();
      if (symbol < kFirstMatchSymbol) {
        Put(static_cast<std::uint8_t>(symbol));
        ++produced;
        continue;
      }
      const unsigned position = DecodePosition();
      const unsigned length = MatchLength(symbol);
      CopyMatch((write_at_ - position - 1) & kWindowMask, length);
      produced += length;
    }
  }

 private:
  // Walk from the root, bit 0 to the first child, bit 1 to the second, until a leaf.
  unsigned DecodeSymbol() {
    unsigned n = model_.Child[kRoot];
    while (n < kNodeCount) n = model_.Child[n + input_.ReadBit()];
    const unsigned symbol = n - kNodeCount;
    model_.HuffUpdate(symbol);
    return symbol;
  }

  // Eight bits choose the upper 6 bits of the position and tell the prefix's length; the bits
  // after the prefix, topped up to 6, are the lower 6 bits.
  unsigned DecodePosition() {
    const unsigned b = input_.ReadByte();
    const unsigned upper = kPositionTables.PosUpper[b];
    unsigned v = b;
    for (unsigned extra = kPositionTables.PosBits[b] - 2u; extra > 0; --extra) {
      v = (v << 1) + input_.ReadBit();
    }
    return (upper << 6) | (v & 0x3F);
  }

  // Byte by byte, each stored before the next is fetched: a source overlapping the bytes
  // being written repeats them.
  void CopyMatch(unsigned from, unsigned length) {
    for (unsigned k = 0; k < length; ++k) Put(ring_[(from + k) & kWindowMask]);
  }

  void Put(std::uint8_t byte) {
    target_.Write(target_.context, byte);
    ring_[write_at_] = byte;
    write_at_ = (write_at_ + 1) & kWindowMask;
  }

  std::uint8_t* ring_;
  LzhModel& model_;
  BitReader input_;
  ByteTarget target_;
  unsigned write_at_ = kInitialFill;
};

}  // namespace

const MemoryFacility kHeapMemory = {HeapObtain, HeapRelease};

void DecodeReadable(std::uint8_t* ring, LzhModel& model, std::int64_t size, ByteSource source,
                    ByteTarget target, const std::int32_t* goOn) {
  Decoder(ring, model, source, target).Run(size, goOn);
}

void DecodeWith(const MemoryFacility& memory, DecoderForm form, std::int64_t size,
                ByteSource source, ByteTarget target, StopFlag stop) {
  static constexpr std::int32_t kNeverStop = 1;
  Tables tables(memory);
  const auto decode = form == DecoderForm::kFast ? DecodeFast : DecodeReadable;
  decode(tables.Ring(), tables.Model(), size, source, target, stop.goOn ? stop.goOn : &kNeverStop);
  tables.Release();
}

void Decode(std::int64_t size, ByteSource source, ByteTarget target, StopFlag stop) {
  DecodeWith(kHeapMemory, DecoderForm::kFast, size, source, target, stop);
}

}  // namespace lzh
