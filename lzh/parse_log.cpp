#include "lzh/parse_log.h"

#include <algorithm>

namespace lzh {

ParseLog::ParseLog()
    : points_(kCapacity),
      matches_(kCapacity),
      matchMask_(static_cast<std::uint32_t>(matches_.size() - 1)),
      chosen_(kChunkRing) {}

void ParseLog::Record(const PointOffers& offers) {
  if (end_ % kChunkSize == 0) ChosenIn(end_).fill(0);
  const std::uint32_t first = RoomFor(offers.count);
  Match* to = &matches_[first & matchMask_];
  for (unsigned m = 0; m < offers.count; ++m) to[m] = offers.matches[m];  // mostly 1 to 3
  points_[end_ & kPointMask] = {first, static_cast<std::uint8_t>(offers.count), offers.byte,
                                static_cast<std::uint8_t>(offers.allLengthsUpTo)};
  ++end_;
}

std::uint32_t ParseLog::RoomFor(unsigned count) {
  for (;;) {
    // A run of matches that would wrap round the ring's end starts at its beginning instead.
    const std::uint32_t toRingEnd = matchMask_ + 1 - (matchEnd_ & matchMask_);
    const std::uint32_t skipped = count > toRingEnd ? toRingEnd : 0;
    if (matchEnd_ - matchBegin_ + skipped + count <= matchMask_ + 1) {
      matchEnd_ += skipped;
      const std::uint32_t first = matchEnd_;
      matchEnd_ += count;
      return first;
    }
    GrowMatches();
  }
}

// Doubles the ring. A run that lay side by side still does: a multiple of the new size is one
// of the old size too.
void ParseLog::GrowMatches() {
  std::vector<Match> grown(matches_.size() * 2);
  const auto grownMask = static_cast<std::uint32_t>(grown.size() - 1);
  for (std::uint32_t m = matchBegin_; m != matchEnd_; ++m) {
    grown[m & grownMask] = matches_[m & matchMask_];
  }
  matches_.swap(grown);
  matchMask_ = grownMask;
}

void ParseLog::DropBefore(std::uint64_t at) {
  matchBegin_ = at < end_ ? points_[at & kPointMask].first : matchEnd_;
  begin_ = at;
}

}  // namespace lzh
