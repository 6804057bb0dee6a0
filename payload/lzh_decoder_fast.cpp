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

// The input bits in a 32-bit register, left-aligned (the next bit is bit 31). Bytes are taken
// by the same rule as in the readable form: one whenever 8 or fewer bits are held before a
// read. A position code is taken whole, after fetching the bytes that its bit by bit reading
// would have fetched on the way.
class FastBits {
 public:
  explicit FastBits(ReadProc read_proc) : read_proc_(read_proc) {}

  // The tree walk from the root down to a leaf. Writes the slots taken to path (path[0] the
  // root) and answers the leaf's depth.
  unsigned WalkToLeaf(const std::uint16_t* child, std::uint16_t* path) {
    unsigned depth = 0;
    path[0] = kRoot;
    unsigned n = child[kRoot];
    do {
      if (count_ <= 8) Refill();
      const unsigned slot = n + (bits_ >> 31);
      bits_ <<= 1;
      --count_;
      path[++depth] = static_cast<std::uint16_t>(slot);
      n = child[slot];
    } while (n < kNodeCount);
    return depth;
  }

  // Eight bits choose the upper 6 bits and the prefix length L; the code is L + 6 bits long.
  // Reading bit by bit, the first of the L - 2 bits after the byte always fetches a byte, and
  // one more comes before bit c + 1 when only c bits were left after the byte.
  unsigned Position() {
    if (count_ <= 8) Refill();
    const unsigned b = bits_ >> 24;
    const unsigned extra = kPositionTables.PosBits[b] - 2u;
    const unsigned left_after_byte = count_ - 8;
    Fetch();
    if (extra > left_after_byte) Fetch();
    const unsigned code = bits_ >> (24 - extra);
    bits_ <<= 8 + extra;
    count_ -= 8 + extra;
    return (static_cast<unsigned>(kPositionTables.PosUpper[b]) << 6) | (code & 0x3F);
  }

 private:
  void Refill() {
    Fetch();
    if (count_ <= 8) Fetch();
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
  std::int64_t produced = 0;
  while (produced < size && SetupState.KeepGoing) {
    const unsigned depth = input.WalkToLeaf(model.Child, path);
    const unsigned symbol = model.Child[path[depth]] - kNodeCount;
    model.HuffUpdateAlong(path, depth);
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
