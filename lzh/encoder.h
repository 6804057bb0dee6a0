// The LZH encoder: writes streams that LzhDecode reads back, for the packer.
//
// It knows no file either: bytes come in through Write, the stream leaves through a sink
// callback in pieces of up to 64 KiB. Memory stays bounded whatever the input's size. The
// stream carries neither header nor end marker (the reader must be told the input's size);
// the last byte is padded with zero bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "lzh/bit_writer.h"

namespace lzh {

enum class EncodeLevel {
  kDefault,  // the cheapest parse of each block, from a short search for matches
  kBest,     // two parses from a wide search, the second priced by what the first chose in
             // the 256 KiB ahead: smaller streams, about half as fast
};

class LzhEncoder {
 public:
  explicit LzhEncoder(ByteSink sink, EncodeLevel level = EncodeLevel::kDefault);
  ~LzhEncoder();
  LzhEncoder(const LzhEncoder&) = delete;
  LzhEncoder& operator=(const LzhEncoder&) = delete;

  // Takes size more input bytes. Codes and hands on whatever the buffered input allows; the
  // rest waits for more input or Finish.
  void Write(const std::uint8_t* data, std::size_t size);

  // Codes the remaining input and hands the last of the stream to the sink. Afterwards Write
  // and Finish must not be called again.
  void Finish();

  std::uint64_t InputSize() const;   // bytes taken so far
  std::uint64_t OutputSize() const;  // stream bytes handed to the sink so far

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Encodes a whole buffer at once.
void LzhEncodeAll(const std::uint8_t* data, std::size_t size, const ByteSink& sink,
                  EncodeLevel level = EncodeLevel::kDefault);

}  // namespace lzh
