// The decoding loop in its fast form. It reads and writes exactly what the readable form in
// decoder_readable.h does, with the same source and target calls in the same order; the
// tests compare the two call by call. What differs is how the bits are held and taken and how
// the tree is walked.
//
// Source and Target are as for the readable form.
#pragma once

#include <cstdint>
#include <cstring>

#include "lzh/model.h"
#include "lzh/position.h"

namespace lzh {
namespace fast {

// The first steps of the tree walk for every value of the next kTopLevels bits, as the tree
// stands: one load instead of six dependent loads and six turns of a loop, and the top of the
// tree seldom changes (a few times in a thousand symbols). Told by the update of every change
// to Child, it is rebuilt before the next walk when a slot it went through has changed.
class TreeTop {
 public:
  static constexpr unsigned kTopLevels = 6;

  // The walk over the next kTopLevels bits: the slots taken (path[0] the root) and how many
  // bits that took, fewer where a leaf came first.
  struct Walk {
    std::uint16_t path[kTopLevels + 1];
    std::uint16_t depth;
  };
  static_assert(sizeof(Walk) == 16, "a walk is copied in one 16-byte move");

  const Walk& For(const LzhModel& model, std::uint32_t bits) {
    if (stale_) Rebuild(model);
    return walks_[bits >> (32 - kTopLevels)];
  }

  // Told by the update.
  void Traded(unsigned a, unsigned b) { stale_ |= used_[a] | used_[b]; }
  void Rebuilt() { stale_ = true; }

 private:
  void Rebuild(const LzhModel& model) {
    std::memset(used_, 0, sizeof used_);
    for (unsigned value = 0; value < (1u << kTopLevels); ++value) {
      Walk& walk = walks_[value];
      unsigned slot = kRoot;
      unsigned depth = 0;
      walk.path[0] = static_cast<std::uint16_t>(slot);
      while (depth < kTopLevels && !model.IsLeaf(slot)) {
        used_[slot] = true;
        const unsigned bit = value >> (kTopLevels - 1 - depth) & 1;
        slot = model.Child[slot] + bit;
        walk.path[++depth] = static_cast<std::uint16_t>(slot);
      }
      walk.depth = static_cast<std::uint16_t>(depth);
    }
    stale_ = false;
  }

  Walk walks_[1u << kTopLevels];
  bool used_[kNodeCount] = {};  // slots whose Child some walk read
  bool stale_ = true;
};

// The input bits in a 32-bit register, left-aligned (the next bit is bit 31). The readable
// form fetches a byte whenever 8 or fewer bits are held before it takes a bit, so after each
// bit it holds 8 to 15. This reader takes a whole code from the bits it holds and then
// fetches until it holds 8 or more: as bytes come 8 bits at a time, that is the same count of
// bits, so the same bytes, fetched a little later but before the next target call. The
// calls stay the same, in the same order, and whether to fetch is decided once per code
// instead of at every bit.
template <class Source>
class FastBits {
 public:
  explicit FastBits(Source source) : source_(source) {}

  // The tree walk from the root down to a leaf. Writes the slots taken to path (path[0] the
  // root) and answers the leaf's symbol and depth. The first steps come from the top of the
  // tree at once; below it the walk fetches a byte only when no bit is left.
  struct Leaf {
    unsigned symbol;
    unsigned depth;
  };
  Leaf WalkToLeaf(const LzhModel& model, TreeTop& top, std::uint16_t* path) {
    if (count_ == 0) Fetch();  // the first symbol; later ones find 8 bits or more
    const TreeTop::Walk& start = top.For(model, bits_);
    // The whole entry in one move: its depth lands in path[kTopLevels + 1], which a deeper
    // walk overwrites and a shorter one never reads.
    std::memcpy(path, &start, sizeof start);
    unsigned depth = start.depth;
    bits_ <<= depth;
    count_ -= depth;
    const std::uint16_t* child = model.Child;
    unsigned n = child[start.path[depth]];  // from the table, not from the copy just made
    while (n < kNodeCount) {
      if (count_ == 0) Fetch();
      const unsigned slot = n + (bits_ >> 31);
      bits_ <<= 1;
      --count_;
      path[++depth] = static_cast<std::uint16_t>(slot);
      n = child[slot];
    }
    CatchUp();
    return {n - kNodeCount, depth};
  }

  // Eight bits choose the upper 6 bits and the prefix length L; the code is L + 6 bits long.
  // The 8 are held after a walk; the rest is fetched before the code is taken.
  unsigned Position() {
    const unsigned b = bits_ >> 24;
    const unsigned length = kPositionTables.PosBits[b] + 6u;
    while (count_ < length + 8) Fetch();
    const unsigned code = bits_ >> (32 - length);
    bits_ <<= length;
    count_ -= length;
    return (static_cast<unsigned>(kPositionTables.PosUpper[b]) << 6) | (code & 0x3F);
  }

 private:
  // Fetches what the readable form would have fetched by now.
  void CatchUp() {
    while (count_ < 8) Fetch();
  }

  void Fetch() {
    const std::uint32_t byte = source_.Read();
    bits_ |= byte << (24 - count_);
    count_ += 8;
  }

  Source source_;
  std::uint32_t bits_ = 0;
  unsigned count_ = 0;
};

}  // namespace fast

// Starts the tree and the ring afresh and decodes while *goOn is non-zero (never null here).
template <class Source, class Target>
void DecodeFast(std::uint8_t* ring, LzhModel& model, std::int64_t size, Source source,
                Target target, const std::int32_t* goOn) {
  model.HuffStart();
  std::memset(ring, kFillByte, kWindowSize);
  fast::FastBits<Source> input(source);
  unsigned r = kInitialFill;
  const auto put = [&](std::uint8_t byte) {
    target.Write(byte);
    ring[r] = byte;
    r = (r + 1) & kWindowMask;
  };
  std::uint16_t path[kNodeCount];  // deeper than any tree can grow
  fast::TreeTop top;
  std::int64_t produced = 0;
  while (produced < size && *goOn != 0) {
    const auto [symbol, depth] = input.WalkToLeaf(model, top, path);
    model.HuffUpdateAlong(path, depth, top);
    if (symbol < kFirstMatchSymbol) {
      put(static_cast<std::uint8_t>(symbol));
      ++produced;
      continue;
    }
    const unsigned from = r - input.Position() - 1;
    const unsigned length = MatchLength(symbol);
    // Every match is at least three bytes long: those go without a loop test.
    put(ring[from & kWindowMask]);
    put(ring[(from + 1) & kWindowMask]);
    put(ring[(from + 2) & kWindowMask]);
    for (unsigned k = kMinMatch; k < length; ++k) put(ring[(from + k) & kWindowMask]);
    produced += length;
  }
}

}  // namespace lzh
