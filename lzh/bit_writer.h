// The encoder's output: bits gathered into bytes, most significant first, and handed to a
// sink in pieces of up to 64 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lzh {

// Receives the next piece of the stream; an exception it throws passes out of Write or Finish.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Output bits, most significant first, gathered into bytes; the last byte is padded with
// zero bits.
class BitWriter {
 public:
  explicit BitWriter(ByteSink sink) : sink_(std::move(sink)), bytes_(kSinkPiece) {}

  // Sends the low `length` bits of `bits` (at most 32), the highest of them first. Bits above
  // the ones still held are never read again, so they need no clearing.
  void Put(std::uint32_t bits, unsigned length) {
    held_ = (held_ << length) | bits;
    count_ += length;
    while (count_ >= 8) {
      count_ -= 8;
      bytes_[fill_++] = static_cast<std::uint8_t>(held_ >> count_);
    }
    if (fill_ + kLongestPut > kSinkPiece) Flush();
  }

  void Finish() {
    if (count_ > 0) bytes_[fill_++] = static_cast<std::uint8_t>(held_ << (8 - count_));
    count_ = 0;
    held_ = 0;
    Flush();
  }

  std::uint64_t Written() const { return written_ + fill_; }

 private:
  static constexpr std::size_t kSinkPiece = 1 << 16;  // stream bytes handed over at a time
  static constexpr std::size_t kLongestPut = 5;       // bytes one Put can complete

  void Flush() {
    if (fill_ == 0) return;
    sink_(bytes_.data(), fill_);
    written_ += fill_;
    fill_ = 0;
  }

  ByteSink sink_;
  std::vector<std::uint8_t> bytes_;
  std::size_t fill_ = 0;
  std::uint64_t held_ = 0;
  unsigned count_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace lzh
