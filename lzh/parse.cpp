#include "lzh/parse.h"

namespace lzh {

void BlockParse::SetPrices(const SymbolPrices& prices) {
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    symbolStep_[s] = Step(prices[s], s < kFirstMatchSymbol ? 1 : MatchLength(s), 0);
  }
}

// Offers the ways to go on from k bytes into the block with the matches there, each length
// at the price of the nearest match that reaches it (nearer positions never cost more).
// Lengths above all_lengths_up_to are offered only as some match's whole length: the parse
// rarely gains by cutting a long match short, and skipping them saves most of the work.
void BlockParse::Relax(std::size_t k, std::uint32_t here, const PointOffers& offers) {
  unsigned length = kMinMatch;
  for (unsigned m = 0; m < offers.count; ++m) {
    const unsigned position = offers.matches[m].position;
    const std::uint32_t base = here + PositionCost(position);
    const unsigned longest = offers.matches[m].length;
    for (; length <= longest; ++length) {
      if (length > offers.allLengthsUpTo) length = longest;
      steps_[k + length].Offer(symbolStep_[MatchSymbol(length)].From(base, position));
    }
  }
}

// Where the block's parse ends: at its size or behind it, where a match that starts inside
// reaches. Bytes covered behind the size are weighed at the block's average price.
std::size_t BlockParse::ChooseEnd(std::size_t size) const {
  const double perByte = static_cast<double>(steps_[size].Cost()) / static_cast<double>(size);
  std::size_t best = size;
  double bestCost = steps_[size].Cost();
  for (std::size_t t = size + 1; t < size + kMaxMatch; ++t) {
    if (!steps_[t].Reached()) continue;
    const double cost = steps_[t].Cost() - perByte * static_cast<double>(t - size);
    if (cost <= bestCost) {
      best = t;
      bestCost = cost;
    }
  }
  return best;
}

// The steps of the cheapest way to `end`, in order.
void BlockParse::TraceBack(std::size_t end) {
  chosen_.clear();
  for (std::size_t k = end; k > 0; k -= steps_[k].Length()) chosen_.push_back(steps_[k]);
  std::reverse(chosen_.begin(), chosen_.end());
}

}  // namespace lzh
