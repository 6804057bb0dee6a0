/*
 * Encodes a whole buffer in one forward pass over a match finder. Each round either tops up the
 * finder's pending bytes or turns the data at its cursor into one literal or one match. Literals
 * and match lengths share one adaptive model, while a match's position is written after its length
 * with a code of its own.
 */
#include "lzh_greedy.h"

#include <algorithm>

#include "lzh/match_finder.h"
#include "lzh/model.h"
#include "lzh/position.h"

namespace lzh_bench {

void GreedyEncodeAll(const std::uint8_t* data, std::size_t size, const lzh::ByteSink& sink) {
  lzh::MatchFinder finder(lzh::kWindowSize);  // the whole window is searched
  lzh::BitWriter output(sink);
  lzh::LzhModel model;
  model.HuffStart();
  const auto putSymbol = [&](unsigned symbol) {
    // The code is taken before HuffUpdate changes the model, because a decoder can update only
    // after it has read the symbol.
    const lzh::SymbolCode code = lzh::CodeOf(model, symbol);
    output.Put(code.bits, code.length);
    model.HuffUpdate(symbol);
  };
  lzh::Match matches[lzh::kMaxMatch];
  std::size_t taken = 0;
  while (taken < size || finder.Pending() > 0) {
    if (taken < size && finder.Pending() < lzh::kMaxMatch) {
      taken += finder.Append(data + taken, size - taken);
      continue;
    }
    const std::size_t at = finder.Cursor();
    // Falls below kMaxMatch only once the input is used up, which keeps a match from running past
    // the data.
    const unsigned reach =
        static_cast<unsigned>(std::min<std::size_t>(lzh::kMaxMatch, finder.Pending()));
    const unsigned found = finder.FindAndInsert(at, reach, matches);
    if (found == 0) {
      putSymbol(finder.Data()[at]);
      finder.AdvanceTo(at + 1);
      continue;
    }
    const lzh::Match longest = matches[found - 1];
    putSymbol(lzh::MatchSymbol(longest.length));
    const lzh::PositionCode code = lzh::CodeOfPosition(longest.position);
    output.Put(code.bits, code.length);
    finder.AdvanceTo(at + longest.length);
  }
  output.Finish();
}

}  // namespace lzh_bench
