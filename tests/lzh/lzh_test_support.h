// Helpers of the LZH tests: running the decoder over a byte vector, writing streams by hand,
// and the generated corpus.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "lzh/model.h"

namespace lzh_test {

using Bytes = std::vector<std::uint8_t>;

// What one decoding did through its source and target.
struct DecodeRun {
  Bytes output;
  std::size_t reads = 0;  // source calls, past the end of the input included
  // Every call in order: -1 for a source call, the byte for a target call.
  std::vector<int> calls;
};

// Feeds `stream` to the decoder one byte per source call (then 0, as past the end of any
// input) and records every byte written. onWrite runs after each byte taken, with the number
// of bytes taken so far; it may clear goOn, the decoding's stop flag.
class DecodeHarness {
 public:
  std::function<void(std::size_t written)> onWrite;
  std::int32_t goOn = 1;

  DecodeRun Run(const Bytes& stream, std::int64_t size,
                const lzh::MemoryFacility& memory = lzh::kHeapMemory,
                lzh::DecoderForm form = lzh::DecoderForm::kFast) {
    stream_ = &stream;
    run_ = DecodeRun{};
    lzh::DecodeWith(memory, form, size, {this, Read}, {this, Write}, {&goOn});
    return run_;
  }

 private:
  static std::uint8_t Read(void* context) {
    DecodeHarness& h = *static_cast<DecodeHarness*>(context);
    const std::size_t at = h.run_.reads++;
    h.run_.calls.push_back(-1);
    return at < h.stream_->size() ? (*h.stream_)[at] : 0;
  }
  static void Write(void* context, std::uint8_t byte) {
    DecodeHarness& h = *static_cast<DecodeHarness*>(context);
    h.run_.output.push_back(byte);
    h.run_.calls.push_back(byte);
    if (h.onWrite) h.onWrite(h.run_.output.size());
  }

  const Bytes* stream_ = nullptr;
  DecodeRun run_;
};

// Decodes with both forms of the loop and checks that they made the same calls.
inline DecodeRun RunBothForms(const Bytes& stream, std::int64_t size) {
  DecodeHarness harness;
  const DecodeRun fast = harness.Run(stream, size, lzh::kHeapMemory, lzh::DecoderForm::kFast);
  const DecodeRun readable =
      harness.Run(stream, size, lzh::kHeapMemory, lzh::DecoderForm::kReadable);
  EXPECT_TRUE(fast.calls == readable.calls) << "the two forms differ";
  return fast;
}

// Bits, most significant first, packed into bytes; the last byte padded with zeros.
class TestBits {
 public:
  void Put(std::uint32_t bits, unsigned length) {
    for (unsigned i = length; i-- > 0;) PutBit((bits >> i) & 1);
  }
  void PutBit(unsigned bit) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (count_ % 8));
    ++count_;
  }
  const Bytes& Stream() const { return bytes_; }
  std::size_t BitCount() const { return count_; }

 private:
  Bytes bytes_;
  std::size_t count_ = 0;
};

// The position code written from its defining table: the upper 6 bits as a prefix code of
// 3 to 8 bits (value ranges 0, 1-3, 4-11, 12-23, 24-47, 48-63), then the lower 6 bits.
inline void PutPosition(TestBits& bits, unsigned position) {
  struct Row {
    unsigned first, count, length, firstCode;
  };
  static const Row kRows[] = {{0, 1, 3, 0x00},   {1, 3, 4, 0x20},   {4, 8, 5, 0x50},
                              {12, 12, 6, 0x90}, {24, 24, 7, 0xC0}, {48, 16, 8, 0xF0}};
  const unsigned upper = position >> 6;
  for (const Row& row : kRows) {
    if (upper < row.first || upper >= row.first + row.count) continue;
    const unsigned prefix8 = row.firstCode + (upper - row.first) * (1u << (8 - row.length));
    bits.Put(prefix8 >> (8 - row.length), row.length);
    bits.Put(position & 0x3F, 6);
    return;
  }
}

// A stream written symbol by symbol, with the codes taken from the shared model's tree.
class HandStream {
 public:
  HandStream() { model_.HuffStart(); }
  HandStream& Literal(std::uint8_t byte) { return Symbol(byte); }
  HandStream& Literals(const std::string& text) {
    for (char c : text) Literal(static_cast<std::uint8_t>(c));
    return *this;
  }
  HandStream& Match(unsigned length, unsigned position) {
    Symbol(lzh::MatchSymbol(length));
    PutPosition(bits_, position);
    return *this;
  }
  const Bytes& Stream() const { return bits_.Stream(); }
  const lzh::LzhModel& Model() const { return model_; }

 private:
  HandStream& Symbol(unsigned symbol) {
    const lzh::SymbolCode code = lzh::CodeOf(model_, symbol);
    bits_.Put(code.bits, code.length);
    model_.HuffUpdate(symbol);
    return *this;
  }
  lzh::LzhModel model_;
  TestBits bits_;
};

inline Bytes Encode(const Bytes& input, lzh::EncodeLevel level = lzh::EncodeLevel::kDefault) {
  Bytes stream;
  lzh::LzhEncodeAll(
      input.data(), input.size(),
      [&stream](const std::uint8_t* data, std::size_t size) {
        stream.insert(stream.end(), data, data + size);
      },
      level);
  return stream;
}

}  // namespace lzh_test
