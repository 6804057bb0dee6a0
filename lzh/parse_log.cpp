#include "lzh/parse_log.h"

#include <algorithm>

namespace lzh {

ParseLog::ParseLog()
    : points_(kCapacity),
      matches_(kCapacity),
      match_mask_(static_cast<std::uint32_t>(matches_.size() - 1)),
      chosen_(kChunkRing) {}

void ParseLog::Record(const PointOffers& offers) {
  if (end_ % kChunkSize == 0) ChosenIn(end_).fill(0);
  const std::uint32_t first = RoomFor(offers.count);
  Match* to = &matches_[first & match_mask_];
  for (unsigned m = 0; m < offers.count; ++m) to[m] = offers.matches[m];  // mostly 1 to 3
  points_[end_ & kPointMask] = {first, static_cast<std::uint8_t>(offers.count), offers.byte,
                                static_cast<std::uint8_t>(offers.all_lengths_up_to)};
  ++end_;
}

std::uint32_t ParseLog::RoomFor(unsigned count) {
  for (;;) {
    // A run of matches that would wrap round the ring's end starts at its beginning instead.
    const std::uint32_t to_ring_end = match_mask_ + 1 - (match_end_ & match_mask_);
    const std::uint32_t skipped = count > to_ring_end ? to_ring_end : 0;
    if (match_end_ - match_begin_ + skipped + count <= match_mask_ + 1) {
      match_end_ += skipped;
      const std::uint32_t first = match_end_;
      match_end_ += count;
      return first;
    }
    GrowMatches();
  }
}

// Doubles the ring. A run that lay side by side still does: a multiple of the new size is one
// of the old size too.
void ParseLog::GrowMatches() {
  std::vector<Match> grown(matches_.size() * 2);
  const auto grown_mask = static_cast<std::uint32_t>(grown.size() - 1);
  for (std::uint32_t m = match_begin_; m != match_end_; ++m) {
    grown[m & grown_mask] = matches_[m & match_mask_];
  }
  matches_.swap(grown);
  match_mask_ = grown_mask;
}

void ParseLog::DropBefore(std::uint64_t at) {
  match_begin_ = at < end_ ? points_[at & kPointMask].first : match_end_;
  begin_ = at;
}

}  // namespace lzh
