#include "payload/lzh_match_finder.h"

#include <algorithm>
#include <cstring>

namespace lzh {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// How many bytes from a and b agree, up to limit; eight at a time while they can.
unsigned CommonLength(const std::uint8_t* a, const std::uint8_t* b, unsigned limit) {
  unsigned n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        return n + static_cast<unsigned>(__builtin_ctzll(x ^ y)) / 8;
      }
      break;
    }
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

MatchFinder::MatchFinder(unsigned chain_limit)
    : buffer_(kBufferSize),
      head_(std::size_t{1} << kHashBits, kNone),
      prev_(kWindowSize, kNone),
      cursor_(kInitialFill),
      end_(kInitialFill),
      chain_limit_(chain_limit) {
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
  const std::size_t reach_start = std::min(cursor_, inserted_);
  if (reach_start <= kWindowSize) return;
  const std::size_t shift = (reach_start - kWindowSize) & ~std::size_t{kWindowMask};
  if (shift == 0) return;
  std::memmove(buffer_.data(), buffer_.data() + shift, end_ - shift);
  const auto moved = [shift](Offset& at) {
    at = at < shift ? kNone : static_cast<Offset>(at - shift);
  };
  std::for_each(head_.begin(), head_.end(), moved);
  std::for_each(prev_.begin(), prev_.end(), moved);
  cursor_ -= shift;
  end_ -= shift;
  inserted_ -= shift;
}

void MatchFinder::InsertUpTo(std::size_t offset) {
  const std::size_t hashable = end_ >= 2 ? end_ - 2 : 0;  // three bytes are needed
  const std::size_t limit = std::min(offset, hashable);
  while (inserted_ < limit) InsertNext(HashAt(inserted_));
}

unsigned MatchFinder::Search(std::size_t offset, Offset candidate, unsigned max_length,
                             Match* out) const {
  const std::uint8_t* here = buffer_.data() + offset;
  // The farthest place a match may come from; kNone lies below it.
  const std::size_t farthest = offset > kWindowSize ? offset - kWindowSize : kNone + 1;
  unsigned best = kMinMatch - 1;
  unsigned found = 0;
  for (unsigned tries = chain_limit_; candidate >= farthest && tries > 0; --tries) {
    const std::uint8_t* there = buffer_.data() + candidate;
    if (there[best] == here[best]) {
      const unsigned length = CommonLength(there, here, max_length);
      if (length > best) {
        const std::size_t distance = offset - static_cast<std::size_t>(candidate);
        out[found++] = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance - 1)};
        best = length;
        if (length == max_length) break;
      }
    }
    // An entry overwritten by a later position would lead forwards: the chain ends there.
    const Offset next = prev_[candidate & kWindowMask];
    if (next >= candidate) break;
    candidate = next;
  }
  return found;
}

}  // namespace lzh
