// What a first parse of the input leaves for a second one.
//
// At --best the input is parsed twice. The first parse searches the window; the log keeps, at
// each point, its byte and the matches offered there, and for every 4 KiB of input how often
// the first parse chose each symbol in it. The second parse, run a stretch behind, takes its
// matches from the log instead of searching again, and prices the symbols by how often the
// first parse used them in the stretch ahead: that is where the adaptive tree is heading.
//
// Points are numbered from 0, the first byte of the input. The log holds up to kCapacity of
// them; the matches of a point lie side by side, in a ring that grows when a stretch needs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lzh/model.h"
#include "lzh/parse.h"

namespace lzh {

class ParseLog {
 public:
  static constexpr std::size_t kCapacity = std::size_t{1} << 19;  // points held at most
  static constexpr std::size_t kChunkSize = 4096;  // points whose choices are counted together

  ParseLog();

  std::uint64_t Begin() const { return begin_; }  // the first point held
  std::uint64_t End() const { return end_; }      // one past the last point recorded

  // Records the offers at the next point, End(). Fewer than kCapacity points may be held.
  void Record(const PointOffers& offers);
  // The first parse chose `symbol` for the step that starts at point `at`, which is held.
  void CountChosen(std::uint64_t at, unsigned symbol) { ++ChosenIn(at)[symbol]; }
  // The offers recorded at point `at`, which is held; its matches stay in place until the
  // next Record.
  PointOffers At(std::uint64_t at) const {
    const Point& point = points_[at & kPointMask];
    return {point.byte, point.allLengthsUpTo, &matches_[point.first & matchMask_], point.count};
  }
  // Forgets the points before `at` (which is at most End()).
  void DropBefore(std::uint64_t at);

  // How often the first parse chose each symbol from the chunk of point `at` on: the chunk j
  // places further on counts weights[j] times, for j below weights.size() and chunks held.
  template <std::size_t kChunks>
  void CountsAhead(std::uint64_t at, const std::array<double, kChunks>& weights,
                   std::array<double, kSymbolCount>& counts) const;

 private:
  static constexpr std::size_t kPointMask = kCapacity - 1;
  static constexpr std::size_t kChunkRing = 2 * kCapacity / kChunkSize;  // more than are held
  using Chosen = std::array<std::uint32_t, kSymbolCount>;

  struct Point {
    std::uint32_t first;  // its first match: a number that counts on past the ring's size
    std::uint8_t count;
    std::uint8_t byte;
    std::uint8_t allLengthsUpTo;
  };

  Chosen& ChosenIn(std::uint64_t at) { return chosen_[(at / kChunkSize) % kChunkRing]; }
  const Chosen& ChosenIn(std::uint64_t at) const { return chosen_[(at / kChunkSize) % kChunkRing]; }
  // Makes room for `count` more matches side by side; answers where they go.
  std::uint32_t RoomFor(unsigned count);
  void GrowMatches();

  std::vector<Point> points_;
  std::vector<Match> matches_;
  std::uint32_t matchMask_;
  std::uint32_t matchBegin_ = 0;  // the first match of point begin_
  std::uint32_t matchEnd_ = 0;    // one past the last match recorded
  std::vector<Chosen> chosen_;
  std::uint64_t begin_ = 0;
  std::uint64_t end_ = 0;
};

template <std::size_t kChunks>
void ParseLog::CountsAhead(std::uint64_t at, const std::array<double, kChunks>& weights,
                           std::array<double, kSymbolCount>& counts) const {
  counts.fill(0);
  for (std::size_t j = 0; j < kChunks; ++j) {
    const std::uint64_t chunkStart = (at / kChunkSize + j) * kChunkSize;
    if (chunkStart >= end_) break;
    const Chosen& chosen = ChosenIn(chunkStart);
    for (unsigned s = 0; s < kSymbolCount; ++s) counts[s] += weights[j] * chosen[s];
  }
}

}  // namespace lzh
