#include "lzh/prices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lzh {
namespace {

// Shares of a forecast price: the code length and the information of the counts ahead. The
// information counts more than in TreePrices, as it is taken from where the tree is going.
constexpr double kLengthWeight = 0.4;
constexpr double kInformationWeight = 0.6;
// How far the tree of the code lengths leans towards the counts ahead (each side's counts
// taken as shares of its total).
constexpr double kLeanAhead = 0.25;
// Added to every count ahead: a symbol that the stretch ahead does not use may still come.
constexpr double kUnseenCount = 0.5;

std::uint32_t Sixteenths(double bits) { return static_cast<std::uint32_t>(bits * 16 + 0.5); }

double Information(double count, double total) { return std::log2(total / count); }

// The mean of each symbol's code length and of the information its count gives.
template <class Lengths>
SymbolPrices MeanPrices(const std::array<double, kSymbolCount>& counts, double total,
                        const Lengths& lengths) {
  SymbolPrices prices;
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    prices[s] = Sixteenths((Information(counts[s], total) + lengths[s]) / 2);
  }
  return prices;
}

}  // namespace

// The leaves are sorted once. The nodes made from them come in order of weight too, so the
// two lightest of all are always at the fronts of the two lists.
std::array<unsigned, kSymbolCount> HuffmanLengths(const std::array<double, kSymbolCount>& w) {
  constexpr unsigned kNodes = 2 * kSymbolCount - 1;
  std::array<double, kNodes> weight{};
  std::array<unsigned, kNodes> order{};  // leaves by weight, then the nodes as they are made
  std::array<unsigned, kNodes> parent{};
  std::copy(w.begin(), w.end(), weight.begin());
  for (unsigned s = 0; s < kSymbolCount; ++s) order[s] = s;
  std::sort(order.begin(), order.begin() + kSymbolCount,
            [&weight](unsigned a, unsigned b) { return weight[a] < weight[b]; });
  unsigned nextLeaf = 0;
  unsigned nextNode = kSymbolCount;
  const auto takeLightest = [&](unsigned made) {
    const bool leaf = nextLeaf < kSymbolCount &&
                      (nextNode == made || weight[order[nextLeaf]] <= weight[nextNode]);
    return leaf ? order[nextLeaf++] : nextNode++;
  };
  for (unsigned n = kSymbolCount; n < kNodes; ++n) {
    const unsigned a = takeLightest(n);
    const unsigned b = takeLightest(n);
    weight[n] = weight[a] + weight[b];
    parent[a] = parent[b] = n;
  }
  // Parents are made after their children, so a downward pass finds each parent's depth first.
  std::array<unsigned, kNodes> depth{};
  for (unsigned n = kNodes - 1; n-- > 0;) depth[n] = depth[parent[n]] + 1;
  std::array<unsigned, kSymbolCount> lengths;
  std::copy_n(depth.begin(), kSymbolCount, lengths.begin());
  return lengths;
}

SymbolPrices TreePrices(const LzhModel& model) {
  std::uint8_t lengths[kSymbolCount];
  CodeLengths(model, lengths);
  std::array<double, kSymbolCount> counts;
  for (unsigned s = 0; s < kSymbolCount; ++s) counts[s] = model.Freq[model.LeafSlot(s)];
  return MeanPrices(counts, model.Freq[kRoot], lengths);
}

SymbolPrices ForecastPrices(const LzhModel& model, const std::array<double, kSymbolCount>& ahead) {
  std::array<double, kSymbolCount> counts;
  std::transform(ahead.begin(), ahead.end(), counts.begin(),
                 [](double c) { return c + kUnseenCount; });
  double aheadTotal = 0;
  for (const double c : counts) aheadTotal += c;
  const double total = model.Freq[kRoot];
  std::array<double, kSymbolCount> leaning;
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    leaning[s] = model.Freq[model.LeafSlot(s)] / total + kLeanAhead * counts[s] / aheadTotal;
  }
  const std::array<unsigned, kSymbolCount> lengths = HuffmanLengths(leaning);
  SymbolPrices prices;
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    prices[s] = Sixteenths(kLengthWeight * lengths[s] +
                           kInformationWeight * Information(counts[s], aheadTotal));
  }
  return prices;
}

SymbolCounts::SymbolCounts() { counts_.fill(1); }

void SymbolCounts::Count(unsigned symbol) {
  if (total_ == kCountLimit) {
    total_ = 0;
    for (std::uint32_t& count : counts_) {
      count = (count + 1) / 2;
      total_ += count;
    }
  }
  ++counts_[symbol];
  ++total_;
}

SymbolPrices SymbolCounts::Prices() const {
  std::array<double, kSymbolCount> counts;
  std::copy(counts_.begin(), counts_.end(), counts.begin());
  return MeanPrices(counts, total_, HuffmanLengths(counts));
}

}  // namespace lzh
