// The decoding loop in its readable form: step by step as the format is described, bit by
// bit. It is what the fast form (decoder_fast.h) is tested against, call by call.
//
// Source and Target are any types with `std::uint8_t Read()` and `void Write(std::uint8_t)`
// (see DecodeInline in decoder_inline.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "lzh/model.h"
#include "lzh/position.h"

namespace lzh {
namespace readable {

// Input bits, most significant first, one byte per source call. The reader keeps more than
// 8 bits in hand before every read, taking bytes only when it holds 8 or fewer, so the
// source calls fall at fixed points of the stream.
template <class Source>
class BitReader {
 public:
  explicit BitReader(Source source) : source_(source) {}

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
      const unsigned byte = source_.Read();
      bits_ = static_cast<std::uint16_t>(bits_ | (byte << (8 - count_)));
      count_ += 8;
    }
  }

  Source source_;
  std::uint16_t bits_ = 0;  // held bits, left-aligned: the next one is bit 15
  unsigned count_ = 0;      // how many of them are valid
};

template <class Source, class Target>
class ReadableDecoder {
 public:
  ReadableDecoder(std::uint8_t* ring, LzhModel& model, Source source, Target target)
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
      CopyMatch((writeAt_ - position - 1) & kWindowMask, length);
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
    target_.Write(byte);
    ring_[writeAt_] = byte;
    writeAt_ = (writeAt_ + 1) & kWindowMask;
  }

  std::uint8_t* ring_;
  LzhModel& model_;
  BitReader<Source> input_;
  Target target_;
  unsigned writeAt_ = kInitialFill;
};

}  // namespace readable

// Starts the tree and the ring afresh and decodes while *goOn is non-zero (never null here).
template <class Source, class Target>
void DecodeReadable(std::uint8_t* ring, LzhModel& model, std::int64_t size, Source source,
                    Target target, const std::int32_t* goOn) {
  readable::ReadableDecoder<Source, Target>(ring, model, source, target).Run(size, goOn);
}

}  // namespace lzh
