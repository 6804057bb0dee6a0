// What the parse pays for each symbol, estimated from the adaptive tree.
//
// What a symbol really costs is its code length in the tree at the moment it is coded, and
// that tree keeps changing. Prices in the middle of the present code length and of what
// the counts say (-log2 of count / total) do better than either alone: the counts tell where
// the tree is heading.
#pragma once

#include <array>
#include <cstdint>

#include "lzh/model.h"
#include "lzh/parse.h"

namespace lzh {

// From the tree alone: the mean of each symbol's code length and of its counts' information.
SymbolPrices TreePrices(const LzhModel& model);

// From the tree and from how often each symbol will be used in the stretch ahead (counts that
// a first parse of that stretch gives, see lzh_parse_log.h). Information is taken from the
// counts ahead; code lengths from a tree of the present counts leaning towards those ahead.
SymbolPrices ForecastPrices(const LzhModel& model, const std::array<double, kSymbolCount>& ahead);

// The counts of the symbols as the tree keeps them (each starts at 1; all are halved, rounding
// up, when their total reaches the tree's limit), for a parse that needs the tree's prices
// but not its codes. Counting is much cheaper than updating the tree.
class SymbolCounts {
 public:
  SymbolCounts();
  void Count(unsigned symbol);
  std::uint32_t CountOf(unsigned symbol) const { return counts_[symbol]; }
  // As TreePrices gives them, but with the code lengths of a Huffman code of the counts,
  // which the tree's follow closely.
  SymbolPrices Prices() const;

 private:
  std::array<std::uint32_t, kSymbolCount> counts_;
  std::uint32_t total_ = kSymbolCount;
};

// The depth of every leaf in a Huffman tree built from the weights (all above 0).
std::array<unsigned, kSymbolCount> HuffmanLengths(const std::array<double, kSymbolCount>& weights);

}  // namespace lzh
