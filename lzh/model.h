// The LZH stream's constants and its adaptive model, shared by the decoder and the encoder.
//
// The stream is LZSS over a 4096-byte ring. Every step is one symbol of an adaptive Huffman
// tree: 0..255 are literal bytes, 256..313 are match lengths 3..60 (length = symbol - 253).
// A match symbol is followed by its position code (see position.h). Both sides start from
// the same tree and count every symbol into it right after coding it, so they stay in step
// without any table in the stream.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lzh {

constexpr unsigned kWindowSize = 4096;  // ring positions 0..4095
constexpr unsigned kWindowMask = kWindowSize - 1;
constexpr unsigned kMaxMatch = 60;  // longest match
constexpr unsigned kThreshold = 2;  // matches are at least kThreshold + 1 bytes long
constexpr unsigned kMinMatch = kThreshold + 1;
constexpr unsigned kSymbolCount = 256 + kMaxMatch - kThreshold;  // 314
constexpr unsigned kNodeCount = 2 * kSymbolCount - 1;            // 627 node slots
constexpr unsigned kRoot = kNodeCount - 1;                       // 626, never moves
constexpr std::uint16_t kCountLimit = 0x8000;  // the tree is rebuilt when the root reaches it
constexpr unsigned kInitialFill = kWindowSize - kMaxMatch;  // 4036
constexpr std::uint8_t kFillByte = 0x20;  // ring positions below kInitialFill start as spaces

constexpr unsigned kFirstMatchSymbol = 256;
constexpr unsigned MatchSymbol(unsigned length) { return length + 253; }
constexpr unsigned MatchLength(unsigned symbol) { return symbol - 253; }

// The adaptive tree. Node slots 0..626 are kept in order of non-decreasing count; the root
// stays in slot 626. An internal node's children are Child[n] and Child[n] + 1 (bit 0 and
// bit 1); a leaf holds kNodeCount + symbol in Child. Parent[0..626] is each slot's parent
// (the root's entry is 0, which ends every upward walk) and Parent[627 + s] is the slot of
// the leaf of symbol s. Freq[627] is a sentinel larger than any count.
struct LzhModel {
  std::uint16_t Freq[kNodeCount + 1];
  std::uint16_t Child[kNodeCount];
  std::uint16_t Parent[kNodeCount + kSymbolCount];

  // The initial tree: every symbol counted once, leaves in symbol order, internal nodes
  // pairing neighbours from the bottom up.
  void HuffStart();

  // Counts one occurrence of symbol (0..313) and restores the order of the slots. Rebuilds
  // the tree first when the root's count has reached kCountLimit.
  void HuffUpdate(unsigned symbol);
  // HuffUpdate for the symbol whose leaf a walk from the root has just reached: path[0] is
  // the root, path[d] the slot taken at depth d, path[depth] the leaf. The same result,
  // without reading Parent while no node moves. The watcher hears of each change to Child:
  // watcher.Traded(a, b) when slots a and b trade their nodes, watcher.Rebuilt() when the
  // whole tree is rebuilt.
  template <class Watcher>
  void HuffUpdateAlong(const std::uint16_t* path, unsigned depth, Watcher& watcher);
  // HuffUpdate step by step with the plain run search: what the others are tested against.
  void HuffUpdatePlain(unsigned symbol);

  // Halves every leaf count (rounding up, so no count reaches 0) and rebuilds the internal
  // nodes from the leaves in their present order.
  void HuffRebuild();

  // Counts the node in slot n once and restores the order of the slots; answers the slot
  // where that node now is. LastOfRunIn is the run search it uses.
  template <unsigned (*LastOfRunIn)(const std::uint16_t*, unsigned, std::uint16_t)>
  unsigned CountNodeWith(unsigned n);
  unsigned CountNode(unsigned n);
  // The second half of CountNode, for a node in slot n just counted to k that no longer fits
  // below slot n + 1: it trades places with the last slot of the run above. Answers that slot.
  template <unsigned (*LastOfRunIn)(const std::uint16_t*, unsigned, std::uint16_t)>
  unsigned MoveUpWith(unsigned n, std::uint16_t k);

  bool IsLeaf(unsigned slot) const { return Child[slot] >= kNodeCount; }
  unsigned LeafSlot(unsigned symbol) const { return Parent[kNodeCount + symbol]; }
};

// The search inside HuffUpdate: the last slot, from `from` on, whose count is below k, where
// the slots from `from` on hold k - 1 or more and the sentinel ends the search. The plain
// form reads one slot at a time; the wide form (SSE2 builds) eight, with the same answer.
inline unsigned LastOfRunPlain(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
  unsigned slot = from;
  while (freq[slot] < k) ++slot;
  return slot - 1;
}

#if defined(__SSE2__)
// Eight slots at a time. Below k the slots from `from` on can only hold k - 1, so the run
// ends at the first slot that differs from k - 1. The last few slots go one by one, so that
// no load reaches past the sentinel.
inline unsigned LastOfRunWide(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
  const __m128i run = _mm_set1_epi16(static_cast<short>(k - 1));
  unsigned slot = from;
  for (; slot + 8 <= kNodeCount + 1; slot += 8) {
    const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(freq + slot));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(counts, run)));
    if (same != 0xFFFF) return slot + __builtin_ctz(~same) / 2 - 1;
  }
  return LastOfRunPlain(freq, slot, k);
}
#endif

inline unsigned LastOfRun(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
#if defined(__SSE2__)
  return LastOfRunWide(freq, from, k);
#else
  return LastOfRunPlain(freq, from, k);
#endif
}

// The update is inline: both coding loops run it once per symbol.
template <unsigned (*LastOfRunIn)(const std::uint16_t*, unsigned, std::uint16_t)>
inline unsigned LzhModel::CountNodeWith(unsigned n) {
  std::uint16_t* const count = Freq + n;
  const auto k = static_cast<std::uint16_t>(*count + 1);
  *count = k;
  // The slots above n held k - 1 or more: when the next one still holds k - 1, n trades places
  // with the last slot of that run so that the order holds again.
  if (count[1] >= k) return n;
  return MoveUpWith<LastOfRunIn>(n, k);
}

template <unsigned (*LastOfRunIn)(const std::uint16_t*, unsigned, std::uint16_t)>
inline unsigned LzhModel::MoveUpWith(unsigned n, std::uint16_t k) {
  const unsigned l = LastOfRunIn(Freq, n + 1, k);
  Freq[n] = Freq[l];
  Freq[l] = k;
  // A leaf's entry stands alone; an internal node's second child follows its first. Writing
  // the leaf's entry twice spares a branch that goes either way.
  const unsigned i = Child[n];
  Parent[i] = static_cast<std::uint16_t>(l);
  Parent[i + (i < kNodeCount)] = static_cast<std::uint16_t>(l);
  const unsigned j = Child[l];
  Child[l] = static_cast<std::uint16_t>(i);
  Parent[j] = static_cast<std::uint16_t>(n);
  Parent[j + (j < kNodeCount)] = static_cast<std::uint16_t>(n);
  Child[n] = static_cast<std::uint16_t>(j);
  return l;
}

inline unsigned LzhModel::CountNode(unsigned n) { return CountNodeWith<LastOfRun>(n); }

inline void LzhModel::HuffUpdate(unsigned symbol) {
  if (Freq[kRoot] == kCountLimit) HuffRebuild();
  unsigned n = Parent[kNodeCount + symbol];
  do {
    n = Parent[CountNode(n)];
  } while (n != 0);
}

template <class Watcher>
inline void LzhModel::HuffUpdateAlong(const std::uint16_t* path, unsigned depth, Watcher& watcher) {
  if (Freq[kRoot] == kCountLimit) {
    HuffUpdate(Child[path[depth]] - kNodeCount);
    watcher.Rebuilt();
    return;
  }
  // While no node moves, each node's parent is the one before it on the path. This loop is
  // CountNode's first half, kept apart so that the common case stays this short; counting
  // through a pointer to the slot's count leaves one address to compute per slot.
  const std::uint16_t* step = path + depth;
  std::uint16_t* count;
  for (;; --step) {
    count = Freq + *step;
    const auto k = static_cast<std::uint16_t>(*count + 1);
    *count = k;
    if (count[1] < k) break;
    if (step == path) return;
  }
  const unsigned firstMoved = *step;
  const unsigned movedTo = MoveUpWith<LastOfRun>(firstMoved, *count);
  watcher.Traded(firstMoved, movedTo);
  for (unsigned n = Parent[movedTo]; n != 0;) {
    const unsigned at = CountNode(n);
    if (at != n) watcher.Traded(n, at);
    n = Parent[at];
  }
}

// The code of a symbol in the model's present tree: its bits, the first one to send in the
// most significant place of the low `length` bits. Codes are at most 32 bits long (the count
// limit keeps the tree far shallower).
struct SymbolCode {
  std::uint32_t bits;
  unsigned length;
};
SymbolCode CodeOf(const LzhModel& model, unsigned symbol);

// The code length of every symbol in the model's present tree, in bits.
void CodeLengths(const LzhModel& model, std::uint8_t (&lengths)[kSymbolCount]);

}  // namespace lzh
