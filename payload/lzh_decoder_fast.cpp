// The decoding loop in its fast form. It reads and writes exactly what the readable form in
// lzh_decoder.cpp does, with every ReadProc and WriteProc call at the same point; the tests
// compare the two call by call. What differs is only how the bits are held and taken.
#include "payload/lzh_decoder_forms.h"

#include <cstring>

#include "payload/lzh_position.h"

namespace lzh {
namespace {

using winapi::BYTE;
using winapi::WORD;

// The first steps of the tree walk for every value of the next kTopLevels bits, as the tree
// stands: the walk's dependent loads are where decoding spends its time, and the top of the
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

// The input bits in a 32-bit register, left-aligned (the next bit is bit 31). Bytes are taken
// as the readable form takes them, one whenever 8 or fewer bits are held before a read, or
// later but within the same symbol: between two WriteProc calls the same bytes are read. A
// position code is taken whole, after fetching the bytes that its bit by bit reading would
// have fetched on the way.
class FastBits {
 public:
  explicit FastBits(ReadProc read_proc) : read_proc_(read_proc) {}

  // The tree walk from the root down to a leaf. Writes the slots taken to path (path[0] the
  // root) and answers the leaf's symbol and depth. The first steps come from the top of the
  // tree at once. The walk uses the bits it holds and fetches a byte only when none is left;
  // the other bytes that a walk bit by bit would have fetched on the way are fetched at its
  // end. No WriteProc call comes in between, so the calls stay the same, in the same order,
  // and whether to fetch is decided once per symbol instead of at every bit.
  struct Leaf {
    unsigned symbol;
    unsigned depth;
  };
  Leaf WalkToLeaf(const LzhModel& model, TreeTop& top, std::uint16_t* path) {
    // Between symbols 8 to 16 bits are held, enough for the top; only the first symbol
    // finds none.
    if (count_ < 8) Refill();
    const unsigned held = count_;
    const TreeTop::Walk& start = top.For(model, bits_);
    // The whole entry in one move: its depth lands in path[kTopLevels + 1], which a deeper
    // walk overwrites and a shorter one never reads.
    std::memcpy(path, &start, sizeof start);
    unsigned depth = start.depth;
    bits_ <<= depth;
    count_ -= depth;
    const std::uint16_t* child = model.Child;
    unsigned fetched = 0;
    unsigned n = child[start.path[depth]];  // from the table, not from the copy just made
    while (n < kNodeCount) {
      if (count_ == 0) {
        Fetch();
        ++fetched;
      }
      const unsigned slot = n + (bits_ >> 31);
      bits_ <<= 1;
      --count_;
      path[++depth] = static_cast<std::uint16_t>(slot);
      n = child[slot];
    }
    // Bit by bit, the first fetch comes before bit held - 8 (counting from 0), and then one
    // every 8 bits.
    const unsigned first_fetch = held - 8;
    const unsigned due = depth > first_fetch ? (depth - first_fetch + 7) / 8 : 0;
    for (; fetched < due; ++fetched) Fetch();
    return {n - kNodeCount, depth};
  }

  // Eight bits choose the upper 6 bits and the prefix length L; the code is L + 6 bits long.
  // After a walk 8 to 16 bits are held, so the first 8 are there. Bit by bit, a byte is
  // fetched before bit held - 8 of the code and another before bit held, if the code is that
  // long (9 to 14 bits); both come before the code is taken.
  unsigned Position() {
    const unsigned held = count_;
    const unsigned b = bits_ >> 24;
    const unsigned length = kPositionTables.PosBits[b] + 6u;
    Fetch();
    if (length > held) Fetch();
    const unsigned code = bits_ >> (32 - length);
    bits_ <<= length;
    count_ -= length;
    return (static_cast<unsigned>(kPositionTables.PosUpper[b]) << 6) | (code & 0x3F);
  }

 private:
  void Refill() {
    while (count_ <= 8) Fetch();
  }

  void Fetch() {
    BYTE byte = 0;
    WORD actual = 0;
    read_proc_(&byte, 1, actual);
    if (actual != 1) byte = 0;
    bits_ |= static_cast<std::uint32_t>(byte) << (24 - count_);
    count_ += 8;
  }

  ReadProc read_proc_;
  std::uint32_t bits_ = 0;
  unsigned count_ = 0;
};

}  // namespace

void DecodeFast(BYTE* ring, LzhModel& model, std::int32_t size, ReadProc read_proc,
                WriteProc write_proc) {
  model.HuffStart();
  std::memset(ring, kFillByte, kWindowSize);
  FastBits input(read_proc);
  unsigned r = kInitialFill;
  WORD taken = 0;  // what the sink says it took; the decoder does not look at it
  const auto put = [&](BYTE byte) {
    BYTE out = byte;
    write_proc(&out, 1, taken);
    ring[r] = byte;
    r = (r + 1) & kWindowMask;
  };
  std::uint16_t path[kNodeCount];  // deeper than any tree can grow
  TreeTop top;
  std::int64_t produced = 0;
  while (produced < size && SetupState.KeepGoing) {
    const auto [symbol, depth] = input.WalkToLeaf(model, top, path);
    model.HuffUpdateAlong(path, depth, top);
    if (symbol < kFirstMatchSymbol) {
      put(static_cast<BYTE>(symbol));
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
