// Encoder and decoder together: every stream the encoder writes decodes back to its input;
// random streams decode within bounds and always end; feeding the encoder in pieces changes
// nothing.
#include <gtest/gtest.h>

#include <random>

#include "lzh_test_support.h"

namespace {

using lzh::EncodeLevel;
using lzh_test::Bytes;
using lzh_test::DecodeHarness;
using lzh_test::Encode;

void ExpectRoundTrip(const Bytes& input, EncodeLevel level, const std::string& what) {
  const Bytes stream = Encode(input, level);
  const lzh_test::DecodeRun run =
      lzh_test::RunBothForms(stream, static_cast<std::int32_t>(input.size()));
  ASSERT_EQ(run.output.size(), input.size()) << what;  // the encoder never runs past the end
  ASSERT_TRUE(run.output == input) << what;
  // The decoder reads the stream to its end and at most two bytes more.
  EXPECT_GE(run.reads, stream.size()) << what;
  EXPECT_LE(run.reads, stream.size() + 2) << what;
}

// Inputs of the kinds that stress different parts: noise, few symbols, runs, far copies.
Bytes RandomInput(std::mt19937& random, std::size_t size) {
  Bytes out;
  out.reserve(size);
  while (out.size() < size) {
    const unsigned kind = random() % 4;
    const std::size_t piece = 1 + random() % 3000;
    for (std::size_t i = 0; i < piece && out.size() < size; ++i) {
      if (kind == 0) {
        out.push_back(static_cast<std::uint8_t>(random()));
      } else if (kind == 1) {
        out.push_back(static_cast<std::uint8_t>('a' + random() % 3));
      } else if (kind == 2) {
        out.push_back(out.empty() ? 0 : out.back());
      } else {
        const std::size_t back = 1 + random() % 5000;
        out.push_back(back <= out.size() ? out[out.size() - back] : ' ');
      }
    }
  }
  return out;
}

TEST(LzhCodec, RandomInputsComeBack) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 40; ++round) {
    const std::size_t size = round < 10 ? round : random() % 150000;
    const Bytes input = RandomInput(random, size);
    const EncodeLevel level = round % 2 ? EncodeLevel::kBest : EncodeLevel::kDefault;
    ExpectRoundTrip(input, level, "round " + std::to_string(round));
  }
}

TEST(LzhCodec, EdgeInputsComeBack) {
  const std::vector<std::pair<const char*, Bytes>> inputs = {
      {"two spaces", Bytes(2, ' ')},
      {"spaces beyond the initial fill", Bytes(5000, ' ')},
      {"one byte", Bytes{0x5A}},
      {"all byte values",
       [] {
         Bytes b;
         for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
         return b;
       }()},
      {"a block repeated at 4096",
       [] {
         std::mt19937 random(9);
         Bytes block(4096);
         for (auto& b : block) b = static_cast<std::uint8_t>(random());
         Bytes b;
         for (int i = 0; i < 4; ++i) b.insert(b.end(), block.begin(), block.end());
         return b;
       }()},
  };
  for (const auto& [name, input] : inputs) {
    ExpectRoundTrip(input, EncodeLevel::kDefault, name);
    ExpectRoundTrip(input, EncodeLevel::kBest, name);
  }
}

// However the input is cut, the stream is the same: pieces of random sizes, and single bytes,
// which keep the buffered input at its least whenever a block is parsed.
TEST(LzhCodec, PiecesMakeTheSameStreamAsOneWrite) {
  std::mt19937 random(5);
  const Bytes input = RandomInput(random, 300000);  // several slides of the window buffer
  for (EncodeLevel level : {EncodeLevel::kDefault, EncodeLevel::kBest}) {
    const Bytes whole = Encode(input, level);
    for (const bool singleBytes : {false, true}) {
      Bytes pieces;
      std::size_t handedOver = 0;
      lzh::LzhEncoder encoder(
          [&](const std::uint8_t* data, std::size_t size) {
            EXPECT_LE(size, std::size_t{1} << 16);
            pieces.insert(pieces.end(), data, data + size);
            handedOver += size;
          },
          level);
      for (std::size_t at = 0; at < input.size();) {
        const std::size_t n =
            std::min<std::size_t>(input.size() - at, singleBytes ? 1 : random() % 9000);
        encoder.Write(input.data() + at, n);
        at += n;
      }
      encoder.Finish();
      EXPECT_TRUE(pieces == whole) << (singleBytes ? "single bytes" : "random pieces");
      EXPECT_EQ(encoder.InputSize(), input.size());
      EXPECT_EQ(encoder.OutputSize(), handedOver);
    }
  }
}

// Any bytes at all are a stream: decoding ends with Size to Size + 59 bytes and a bounded
// number of reads, and both forms of the loop make the same calls.
TEST(LzhCodec, RandomStreamsDecodeWithinBounds) {
  std::mt19937 random(77);
  for (int round = 0; round < 300; ++round) {
    Bytes stream(random() % 4000);
    for (auto& b : stream) b = static_cast<std::uint8_t>(random());
    const std::int32_t size = static_cast<std::int32_t>(random() % 20000) - 100;
    const lzh_test::DecodeRun run = lzh_test::RunBothForms(stream, size);
    if (size <= 0) {
      ASSERT_TRUE(run.output.empty());
      continue;
    }
    ASSERT_GE(run.output.size(), static_cast<std::size_t>(size));
    ASSERT_LE(run.output.size(), static_cast<std::size_t>(size) + 59);
    // Each symbol takes at most 32 bits of code and 14 of position.
    ASSERT_LE(run.reads, 2 + run.output.size() * 6);
  }
}

}  // namespace
