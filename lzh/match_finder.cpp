/*
 * Keeps the sliding buffer and the hash chains that the searches read. Append slides the buffer
 * only when it is full; InsertUpTo links positions strictly in order, with inserted_ marking how
 * far that has gone. A slide rebases bytes, tables and counters together, so offsets taken before
 * an Append may be stale after it.
 */
#include "lzh/match_finder.h"

#include <algorithm>
#include <cstring>

namespace lzh {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

}  // namespace

MatchFinder::MatchFinder(unsigned chainLimit)
    : buffer_(kBufferSize),
      head_(std::size_t{1} << kHashBits, kNone),
      head3_(std::size_t{1} << kHash3Bits, kNone),
      prev_(kWindowSize, kNone),
      prev3_(kWindowSize, kNone),
      cursor_(kInitialFill),
      end_(kInitialFill),
      chainLimit_(chainLimit) {
  // Insertion starts at offset 0, so these bytes get hashed too and early input can match them.
  std::fill_n(buffer_.begin(), kInitialFill, kFillByte);
}

std::size_t MatchFinder::Append(const std::uint8_t* data, std::size_t size) {
  if (end_ == buffer_.size()) Slide();
  const std::size_t taken = std::min(size, buffer_.size() - end_);
  std::memcpy(buffer_.data() + end_, data, taken);
  end_ += taken;
  return taken;
}

// Drops whole 4 KiB steps from the front that lie farther back than any match can reach.
// Keeping the offsets' remainder modulo 4096 keeps prev_ valid as it stands.
void MatchFinder::Slide() {
  // Positions not yet inserted must still be hashed, so the lagging mark decides. With both at
  // 61000, 56904 rounds down to a shift of 53248, leaving them at 7752.
  const std::size_t reachStart = std::min(cursor_, inserted_);
  if (reachStart <= kWindowSize) return;
  const std::size_t shift = (reachStart - kWindowSize) & ~std::size_t{kWindowMask};
  if (shift == 0) return;
  std::memmove(buffer_.data(), buffer_.data() + shift, end_ - shift);
  const auto moved = [shift](Offset& at) {
    at = at < shift ? kNone : static_cast<Offset>(at - shift);
  };
  std::for_each(head_.begin(), head_.end(), moved);
  std::for_each(head3_.begin(), head3_.end(), moved);
  std::for_each(prev_.begin(), prev_.end(), moved);
  std::for_each(prev3_.begin(), prev3_.end(), moved);
  cursor_ -= shift;
  end_ -= shift;
  inserted_ -= shift;
}

void MatchFinder::InsertUpTo(std::size_t offset) {
  // With end_ at 5000 the last position inserted is 4996; the rest wait for a call after more
  // input.
  const std::size_t hashable = end_ >= 3 ? end_ - 3 : 0;  // four bytes are needed
  const std::size_t limit = std::min(offset, hashable);
  while (inserted_ < limit) InsertNext(FourAt(inserted_));
}

}  // namespace lzh
