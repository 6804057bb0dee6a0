// The encoder's window and its search for earlier copies of the bytes ahead.
//
// The window holds what the decoder's ring can reach: the 4036 spaces the ring starts with,
// followed by the input as it arrives. Positions are offsets into that buffer; when the
// buffer fills up, bytes that no match can reach any more are dropped from its front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "payload/lzh_model.h"

namespace lzh {

// A copy of the bytes at the search point: `length` bytes from `position` + 1 bytes back.
struct Match {
  std::uint16_t length;
  std::uint16_t position;  // 0..4095, the value the position code carries
};

class MatchFinder {
 public:
  // chain_limit: how many earlier places with the same three bytes are tried per search.
  explicit MatchFinder(unsigned chain_limit);

  const std::uint8_t* Data() const { return buffer_.data(); }
  std::size_t Cursor() const { return cursor_; }    // the next byte to code
  std::size_t End() const { return end_; }          // one past the last byte taken
  std::size_t Pending() const { return end_ - cursor_; }

  // Takes as many of the bytes as fit and answers how many that was; makes room first.
  std::size_t Append(const std::uint8_t* data, std::size_t size);

  // The bytes up to `offset` have been coded.
  void AdvanceTo(std::size_t offset) { cursor_ = offset; }

  // Makes every position before `offset` findable.
  void InsertUpTo(std::size_t offset);

  // The matches at `offset` of at most max_length bytes, in increasing length, each the
  // nearest of its length that the search met. Answers how many went to `out`, which needs
  // room for kMaxMatch entries. Makes every position up to `offset` findable, hashing the one
  // at `offset` once for both.
  unsigned FindAndInsert(std::size_t offset, unsigned max_length, Match* out);

 private:
  // Offsets fit 16 bits (the buffer holds 64 KiB); offset 0, the first initial space, is
  // never offered as a match, so 0 can mean "none".
  using Offset = std::uint16_t;
  static constexpr Offset kNone = 0;
  static constexpr unsigned kHashBits = 15;
  unsigned HashAt(std::size_t offset) const;
  // Inserts the position at inserted_, whose hash is `hash`; answers the place it now hides.
  Offset InsertNext(unsigned hash);
  unsigned Search(std::size_t offset, Offset candidate, unsigned max_length, Match* out) const;
  // How many bytes from a and b agree, up to limit; eight at a time while they can.
  static unsigned CommonLength(const std::uint8_t* a, const std::uint8_t* b, unsigned limit);
  void Slide();

  std::vector<std::uint8_t> buffer_;
  std::vector<Offset> head_;  // the latest position of each hash, or kNone
  std::vector<Offset> prev_;  // position -> the one before with the same hash (ring)
  std::size_t cursor_;
  std::size_t end_;
  std::size_t inserted_ = 0;  // positions below this one are findable
  unsigned chain_limit_;
};

// The search is inline: the parse runs it at most points of the input.

inline unsigned MatchFinder::CommonLength(const std::uint8_t* a, const std::uint8_t* b,
                                          unsigned limit) {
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

inline unsigned MatchFinder::HashAt(std::size_t offset) const {
  const std::uint8_t* p = buffer_.data() + offset;
  const std::uint32_t three = p[0] | (p[1] << 8) | (p[2] << 16);
  return (three * 2654435761u) >> (32 - kHashBits);
}

inline MatchFinder::Offset MatchFinder::InsertNext(unsigned hash) {
  Offset& head = head_[hash];
  const Offset hidden = head;
  prev_[inserted_ & kWindowMask] = hidden;
  head = static_cast<Offset>(inserted_);
  ++inserted_;
  return hidden;
}

inline unsigned MatchFinder::Search(std::size_t offset, Offset candidate, unsigned max_length,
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
        out[found++] = {static_cast<std::uint16_t>(length),
                        static_cast<std::uint16_t>(distance - 1)};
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

inline unsigned MatchFinder::FindAndInsert(std::size_t offset, unsigned max_length, Match* out) {
  if (offset + kMinMatch > end_) return 0;  // too near the end to hash or to match
  if (inserted_ < offset) InsertUpTo(offset);
  const Offset candidate = InsertNext(HashAt(offset));
  if (max_length < kMinMatch) return 0;
  return Search(offset, candidate, max_length, out);
}

}  // namespace lzh
