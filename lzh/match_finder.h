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

#include "lzh/model.h"

namespace lzh {

// A copy of the bytes at the search point: `length` bytes from `position` + 1 bytes back.
struct Match {
  std::uint16_t length;
  std::uint16_t position;  // 0..4095, the value the position code carries
};

class MatchFinder {
 public:
  // chain_limit: how many earlier places with the same four bytes are tried per search, after
  // the nearest place with the same three.
  explicit MatchFinder(unsigned chainLimit);

  const std::uint8_t* Data() const { return buffer_.data(); }
  std::size_t Cursor() const { return cursor_; }  // the next byte to code
  std::size_t End() const { return end_; }        // one past the last byte taken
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
  unsigned FindAndInsert(std::size_t offset, unsigned maxLength, Match* out);

 private:
  // Offsets fit 16 bits (the buffer holds 64 KiB); offset 0, the first initial space, is
  // never offered as a match, so 0 can mean "none".
  using Offset = std::uint16_t;
  static constexpr Offset kNone = 0;
  static constexpr unsigned kHashBits = 15;   // of the four bytes at a place
  static constexpr unsigned kHash3Bits = 14;  // of the three bytes at a place
  static constexpr unsigned kThreeTries = 8;  // places tried for the nearest three bytes
  // The four bytes at `offset`, as a number.
  std::uint32_t FourAt(std::size_t offset) const;
  static unsigned Hash4(std::uint32_t four) { return (four * 2654435761u) >> (32 - kHashBits); }
  static unsigned Hash3(std::uint32_t four) {
    return ((four & 0xFFFFFF) * 2246822519u) >> (32 - kHash3Bits);
  }
  // Inserts the position at inserted_, whose first bytes are `four`; answers the place with
  // the same four bytes that it now hides.
  Offset InsertNext(std::uint32_t four);
  // The matches from the nearest place with the same three bytes, then from the chain of
  // places with the same four, starting at `chain`.
  unsigned Search(std::size_t offset, Offset near3, Offset chain, unsigned maxLength,
                  Match* out) const;
  // How many bytes from a and b agree, up to limit; eight at a time while they can.
  static unsigned CommonLength(const std::uint8_t* a, const std::uint8_t* b, unsigned limit);
  void Slide();

  std::vector<std::uint8_t> buffer_;
  std::vector<Offset> head_;   // the latest position of each hash of four bytes, or kNone
  std::vector<Offset> head3_;  // the latest position of each hash of three bytes, or kNone
  std::vector<Offset> prev_;   // position -> the one before with the same hash of four (ring)
  std::vector<Offset> prev3_;  // position -> the one before with the same hash of three (ring)
  std::size_t cursor_;
  std::size_t end_;
  std::size_t inserted_ = 0;  // positions below this one are findable
  unsigned chainLimit_;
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

inline std::uint32_t MatchFinder::FourAt(std::size_t offset) const {
  std::uint32_t four;
  std::memcpy(&four, buffer_.data() + offset, 4);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) four = __builtin_bswap32(four);
  return four;
}

inline MatchFinder::Offset MatchFinder::InsertNext(std::uint32_t four) {
  Offset& head3 = head3_[Hash3(four)];
  prev3_[inserted_ & kWindowMask] = head3;
  head3 = static_cast<Offset>(inserted_);
  Offset& head = head_[Hash4(four)];
  const Offset hidden = head;
  prev_[inserted_ & kWindowMask] = hidden;
  head = static_cast<Offset>(inserted_);
  ++inserted_;
  return hidden;
}

inline unsigned MatchFinder::Search(std::size_t offset, Offset near3, Offset chain,
                                    unsigned maxLength, Match* out) const {
  const std::uint8_t* here = buffer_.data() + offset;
  // The farthest place a match may come from; kNone lies below it.
  const std::size_t farthest = offset > kWindowSize ? offset - kWindowSize : kNone + 1;
  unsigned best = kMinMatch - 1;
  unsigned found = 0;
  const auto tryPlace = [&](Offset candidate) {
    const std::uint8_t* there = buffer_.data() + candidate;
    if (there[best] != here[best]) return;
    const unsigned length = CommonLength(there, here, maxLength);
    if (length > best) {
      const std::size_t distance = offset - static_cast<std::size_t>(candidate);
      out[found++] = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance - 1)};
      best = length;
    }
  };
  // Matches of three bytes come from the nearest place that has them: the first on its chain
  // whose three bytes agree (another three bytes may share the hash). A place whose four
  // bytes agree is on the other chain, which is tried for longer ones.
  for (unsigned tries = kThreeTries; near3 >= farthest && tries > 0; --tries) {
    const std::uint8_t* there = buffer_.data() + near3;
    if (there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
      tryPlace(near3);
      break;
    }
    const Offset next = prev3_[near3 & kWindowMask];
    if (next >= near3) break;
    near3 = next;
  }
  for (unsigned tries = chainLimit_; chain >= farthest && tries > 0 && best < maxLength; --tries) {
    tryPlace(chain);
    // An entry overwritten by a later position would lead forwards: the chain ends there.
    const Offset next = prev_[chain & kWindowMask];
    if (next >= chain) break;
    chain = next;
  }
  return found;
}

inline unsigned MatchFinder::FindAndInsert(std::size_t offset, unsigned maxLength, Match* out) {
  if (offset + kMinMatch > end_) return 0;  // too near the end to match
  if (inserted_ < offset) InsertUpTo(offset);
  if (offset + 4 > end_) {
    // Three bytes are left: only a match of three, and no later search needs this place.
    if (maxLength < kMinMatch) return 0;
    const std::uint32_t three =
        buffer_[offset] | buffer_[offset + 1] << 8 | buffer_[offset + 2] << 16;
    return Search(offset, head3_[Hash3(three)], kNone, maxLength, out);
  }
  const std::uint32_t four = FourAt(offset);
  const Offset near3 = head3_[Hash3(four)];
  const Offset chain = InsertNext(four);
  if (maxLength < kMinMatch) return 0;
  return Search(offset, near3, chain, maxLength, out);
}

}  // namespace lzh
