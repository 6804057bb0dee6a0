// The encoder's parse: the cheapest way through a block of input as literals and matches, at
// fixed prices per symbol.
//
// The parse asks its caller, point by point, what can be done there (PointOffers): the byte
// as a literal, and the matches a search found or a log kept. So the same parse serves a
// search of the window and a second parse over what a first one logged.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lzh/match_finder.h"
#include "lzh/model.h"
#include "lzh/position.h"

namespace lzh {

// A price per symbol, in sixteenths of a bit.
using SymbolPrices = std::array<std::uint32_t, kSymbolCount>;

// What can be done at one point: its byte as a literal, or one of the matches, which come in
// increasing length, each the nearest of its length. A match is offered at every length from
// kMinMatch up, but above all_lengths_up_to only at its whole length.
struct PointOffers {
  std::uint8_t byte;
  unsigned allLengthsUpTo;
  const Match* matches;
  unsigned count;
};

// What the parse chose to end at one point of the block: a literal (length 1, its byte held as
// the position) or a match. Packed into one number with the cost (sixteenths of a bit) on top,
// so that keeping the cheaper of two ways is a plain minimum, which compiles without a branch:
// the parse makes that choice several times per byte, and its outcome is as good as random.
// The length is held as its distance from kMaxMatch, so that of two ways at the same cost the
// one whose last step is longer is kept: fewer symbols for the same bits, which leaves
// slightly smaller streams.
class Step {
 public:
  static constexpr Step Unreached() { return Step(~std::uint32_t{0}, 0, 0); }
  constexpr Step(std::uint32_t cost, unsigned length, unsigned position)
      : packed_(std::uint64_t{cost} << 32 | (kMaxMatch - length) << 16 | position) {}

  // This step (of a symbol, with position 0) taken from a point reached at `cost`, the copy
  // coming from `position` (or the literal being the byte `position`).
  Step From(std::uint32_t cost, unsigned position) const {
    return Step(packed_ + (std::uint64_t{cost} << 32) + position);
  }

  std::uint32_t Cost() const { return static_cast<std::uint32_t>(packed_ >> 32); }
  unsigned Length() const { return kMaxMatch - static_cast<std::uint16_t>(packed_ >> 16); }
  unsigned Position() const { return static_cast<std::uint16_t>(packed_); }
  bool Reached() const { return Length() != 0; }
  unsigned Symbol() const { return Length() == 1 ? Position() : MatchSymbol(Length()); }

  // Keeps the cheaper of this way and `other`.
  void Offer(Step other) { packed_ = std::min(packed_, other.packed_); }

 private:
  explicit constexpr Step(std::uint64_t packed) : packed_(packed) {}
  std::uint64_t packed_;
};

class BlockParse {
 public:
  explicit BlockParse(std::size_t maxBlock) : steps_(maxBlock + kMaxMatch, Step::Unreached()) {}

  void SetPrices(const SymbolPrices& prices);

  // The cheapest way through the `size` bytes ahead (at most max_block), at the prices set:
  // the steps in order. offers_at(k) tells what can be done k bytes into the block; it is
  // asked for k = 0 .. size - 1 in order. The last match may run up to 59 bytes behind the
  // block; the steps' lengths add up to where the parse ended. The steps stay until the next
  // Run.
  template <class OffersAt>
  const std::vector<Step>& Run(std::size_t size, OffersAt&& offersAt);

 private:
  void Relax(std::size_t k, std::uint32_t here, const PointOffers& offers);
  std::size_t ChooseEnd(std::size_t size) const;
  void TraceBack(std::size_t end);

  static std::uint32_t PositionCost(unsigned position) {
    return CodeOfPosition(position).length * 16u;
  }

  // Each symbol as the step it makes from a point of cost 0: its price and its length.
  std::vector<Step> symbolStep_ = std::vector<Step>(kSymbolCount, Step::Unreached());
  // steps_[k]: the best way found to reach k bytes into the block.
  std::vector<Step> steps_;
  std::vector<Step> chosen_;
};

template <class OffersAt>
const std::vector<Step>& BlockParse::Run(std::size_t size, OffersAt&& offersAt) {
  std::fill(steps_.begin(), steps_.begin() + size + kMaxMatch, Step::Unreached());
  steps_[0] = Step(0, 0, 0);
  for (std::size_t k = 0; k < size; ++k) {
    const PointOffers offers = offersAt(k);
    const std::uint32_t here = steps_[k].Cost();
    steps_[k + 1].Offer(symbolStep_[offers.byte].From(here, offers.byte));
    Relax(k, here, offers);
  }
  TraceBack(ChooseEnd(size));
  return chosen_;
}

}  // namespace lzh
