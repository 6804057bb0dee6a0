#include "lzh/model.h"

#include <cstring>

namespace lzh {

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

void LzhModel::HuffUpdatePlain(unsigned symbol) {
  if (Freq[kRoot] == kCountLimit) HuffRebuild();
  unsigned n = Parent[kNodeCount + symbol];
  do {
    n = Parent[CountNodeWith<LastOfRunPlain>(n)];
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
