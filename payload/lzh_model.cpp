#include "payload/lzh_model.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lzh {
namespace {


unsigned LastOfRun(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
#if defined(__SSE2__)
  return LastOfRunWide(freq, from, k);
#else
  return LastOfRunPlain(freq, from, k);
#endif
}

}  // namespace

unsigned LastOfRunPlain(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
  unsigned slot = from;
  while (freq[slot] < k) ++slot;
  return slot - 1;
}

#if defined(__SSE2__)
// Eight slots at a time. Below k the slots from `from` on can only hold k - 1, so the run
// ends at the first slot that differs from k - 1. The last few slots go one by one, so that
// no load reaches past the sentinel.
unsigned LastOfRunWide(const std::uint16_t* freq, unsigned from, std::uint16_t k) {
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

void LzhModel::HuffStart() {
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    Freq[s] = 1;
    Child[s] = static_cast<std::uint16_t>(kNodeCount + s);
    Parent[kNodeCount + s] = static_cast<std::uint16_t>(s);
  }
  unsigned i = 0;
  for (unsigned j = kSymbolCount; j < kNodeCount; ++j, i += 2) {
    Freq[j] = static_cast<std::uint16_t>(Freq[i] + Freq[i + 1]);
    Child[j] = static_cast<std::uint16_t>(i);
    Parent[i] = Parent[i + 1] = static_cast<std::uint16_t>(j);
  }
  Freq[kNodeCount] = 0xFFFF;
  Parent[kRoot] = 0;
}

void LzhModel::HuffUpdate(unsigned symbol) {
  if (Freq[kRoot] == kCountLimit) HuffRebuild();
  unsigned n = Parent[kNodeCount + symbol];
  do {
    const std::uint16_t k = ++Freq[n];
    // The slots above n held k - 1 or more: when the next one still holds k - 1, n trades
    // places with the last slot of that run so that the order holds again.
    if (Freq[n + 1] < k) {
      const unsigned l = LastOfRun(Freq, n + 1, k);
      Freq[n] = Freq[l];
      Freq[l] = k;
      const unsigned i = Child[n];
      Parent[i] = static_cast<std::uint16_t>(l);
      if (i < kNodeCount) Parent[i + 1] = static_cast<std::uint16_t>(l);
      const unsigned j = Child[l];
      Child[l] = static_cast<std::uint16_t>(i);
      Parent[j] = static_cast<std::uint16_t>(n);
      if (j < kNodeCount) Parent[j + 1] = static_cast<std::uint16_t>(n);
      Child[n] = static_cast<std::uint16_t>(j);
      n = l;
    }
    n = Parent[n];
  } while (n != 0);
}

void LzhModel::HuffRebuild() {
  // Gather the leaves into slots 0..313 in their present order, halving their counts.
  unsigned j = 0;
  for (unsigned i = 0; i < kNodeCount; ++i) {
    if (Child[i] >= kNodeCount) {
      Freq[j] = static_cast<std::uint16_t>((Freq[i] + 1) >> 1);
      Child[j] = Child[i];
      ++j;
    }
  }
  // Pair them again from the bottom up; each new node goes in above every smaller count.
  unsigned i = 0;
  for (j = kSymbolCount; j < kNodeCount; ++j, i += 2) {
    const std::uint16_t f = static_cast<std::uint16_t>(Freq[i] + Freq[i + 1]);
    unsigned k = j - 1;
    while (f < Freq[k]) --k;
    ++k;
    std::memmove(Freq + k + 1, Freq + k, (j - k) * sizeof Freq[0]);
    std::memmove(Child + k + 1, Child + k, (j - k) * sizeof Child[0]);
    Freq[k] = f;
    Child[k] = static_cast<std::uint16_t>(i);
  }
  // Every node's children learn their new parent.
  for (i = 0; i < kNodeCount; ++i) {
    const unsigned c = Child[i];
    Parent[c] = static_cast<std::uint16_t>(i);
    if (c < kNodeCount) Parent[c + 1] = static_cast<std::uint16_t>(i);
  }
}

SymbolCode CodeOf(const LzhModel& model, unsigned symbol) {
  SymbolCode code{0, 0};
  unsigned n = model.LeafSlot(symbol);
  while (n != kRoot) {
    const unsigned up = model.Parent[n];
    code.bits |= static_cast<std::uint32_t>(n - model.Child[up]) << code.length;
    ++code.length;
    n = up;
  }
  return code;
}

void CodeLengths(const LzhModel& model, std::uint8_t (&lengths)[kSymbolCount]) {
  // A parent's count exceeds each child's, so it sits in a higher slot: walking the slots
  // downwards meets every parent before its children.
  std::uint8_t depth[kNodeCount];
  depth[kRoot] = 0;
  for (unsigned n = kRoot + 1; n-- > 0;) {
    const unsigned c = model.Child[n];
    if (c >= kNodeCount) {
      lengths[c - kNodeCount] = depth[n];
    } else {
      depth[c] = depth[c + 1] = static_cast<std::uint8_t>(depth[n] + 1);
    }
  }
}

}  // namespace lzh
