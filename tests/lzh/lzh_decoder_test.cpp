// The decoder against streams written by hand (the test's own bit writer, codes from the
// shared model's tree and position codes from their table), not by the encoder.
#include "lzh/decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "lzh_test_support.h"

namespace {

using lzh_test::Bytes;
using lzh_test::DecodeHarness;
using lzh_test::HandStream;
using lzh_test::TestBits;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct StreamCase {
  const char* name;
  HandStream stream;
  std::int32_t size;
  std::string expected;  // every byte handed to the target
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

std::vector<StreamCase> StreamCases() {
  return {
      {"literals", HandStream().Literals("abc"), 3, "abc"},
      {"match past size runs whole", HandStream().Literal('x').Match(10, 0), 5, Repeat('x', 11)},
      {"position 0 repeats the last byte", HandStream().Literals("ab").Match(4, 0), 6, "abbbbb"},
      {"overlapping copy repeats a pair", HandStream().Literals("ab").Match(5, 1), 7, "abababa"},
      {"first match reads initial spaces", HandStream().Match(5, 100).Literal('!'), 6, "     !"},
      {"match from spaces into the output", HandStream().Literal('q').Match(3, 1), 4, "q q "},
      {"size stops before the next symbol", HandStream().Literals("abcdef"), 4, "abcd"},
      {"size 0 decodes nothing", HandStream().Literals("abc"), 0, ""},
      {"negative size decodes nothing", HandStream().Literals("abc"), -5, ""},
  };
}

TEST(LzhDecoder, HandMadeStreams) {
  for (const StreamCase& c : StreamCases()) {
    const lzh_test::DecodeRun run = lzh_test::RunBothForms(c.stream.Stream(), c.size);
    EXPECT_EQ(std::string(run.output.begin(), run.output.end()), c.expected) << c.name;
    if (c.size <= 0) {
      EXPECT_EQ(run.reads, 0u) << c.name;
    }
  }
}

TEST(LzhDecoder, FirstSymbolFromLiteralBits) {
  // In the initial tree, byte 0 is 110001100 and byte 1 is 110001101.
  TestBits bits;
  bits.Put(0b110001101, 9);
  DecodeHarness harness;
  const lzh_test::DecodeRun run = harness.Run(bits.Stream(), 1);
  EXPECT_EQ(run.output, Bytes{1});
  // Two bytes before the first bit, a third before the ninth (only 8 bits were left).
  EXPECT_EQ(run.reads, 3u);
}

TEST(LzhDecoder, ReadsOneByteWheneverEightOrFewerBitsAreHeld) {
  // Each literal of the initial tree costs 8 or 9 bits; the reader holds more than 8 bits
  // before every bit it takes, so after B bits it has read ceil((B - 1 + 9) / 8) bytes.
  HandStream stream;
  const std::string text = "reading is paced by the bits";
  stream.Literals(text);
  lzh::LzhModel model;
  model.HuffStart();
  std::size_t bits = 0;
  for (char c : text) {
    bits += lzh::CodeOf(model, static_cast<std::uint8_t>(c)).length;
    model.HuffUpdate(static_cast<std::uint8_t>(c));
  }
  DecodeHarness harness;
  const lzh_test::DecodeRun run =
      harness.Run(stream.Stream(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(run.reads, (bits - 1 + 9 + 7) / 8);
}

TEST(LzhDecoder, FarthestPositionStartsAtTheWritePosition) {
  HandStream stream;
  std::string produced;
  for (int i = 0; i < 4096; ++i) {
    const char c = static_cast<char>('A' + (i * 7) % 26);
    stream.Literal(static_cast<std::uint8_t>(c));
    produced += c;
  }
  stream.Match(60, 4095);  // 4096 bytes back: the oldest byte of the ring
  DecodeHarness harness;
  const lzh_test::DecodeRun run = harness.Run(stream.Stream(), 4096 + 60);
  ASSERT_EQ(run.output.size(), 4096u + 60);
  EXPECT_EQ(std::string(run.output.begin() + 4096, run.output.end()), produced.substr(0, 60));
}

TEST(LzhDecoder, InputThatEndsEarlyReadsAsZeroBits) {
  HandStream stream;
  stream.Literals("a longer text that will be cut short").Match(20, 3);
  Bytes cut = stream.Stream();
  cut.resize(cut.size() / 2);
  Bytes zeroPadded = cut;
  zeroPadded.resize(cut.size() + 200, 0);
  DecodeHarness harness;
  const lzh_test::DecodeRun shortRun = harness.Run(cut, 500);
  const lzh_test::DecodeRun paddedRun = harness.Run(zeroPadded, 500);
  EXPECT_GE(shortRun.output.size(), 500u);
  EXPECT_LE(shortRun.output.size(), 559u);
  EXPECT_EQ(shortRun.output, paddedRun.output);
  EXPECT_EQ(shortRun.reads, paddedRun.reads);
}

TEST(LzhDecoder, StopFlagIsReadBeforeEachSymbolOnly) {
  const Bytes stream = HandStream().Literals("ab").Match(30, 0).Literals("cd").Stream();
  DecodeHarness harness;
  harness.onWrite = [&harness](std::size_t written) {
    if (written == 4) harness.goOn = 0;  // inside the match
  };
  lzh_test::DecodeRun run = harness.Run(stream, 1000);
  EXPECT_EQ(std::string(run.output.begin(), run.output.end()), "ab" + Repeat('b', 30));

  harness.goOn = 1;
  harness.onWrite = [&harness](std::size_t written) {
    if (written == 1) harness.goOn = 0;  // after a literal
  };
  run = harness.Run(stream, 1000);
  EXPECT_EQ(run.output, Text("a"));
}

// A source and a target that only count their calls.
struct CallProbe {
  static std::uint8_t Read(void* context) {
    ++*static_cast<std::size_t*>(context);
    return 0;
  }
  static void Write(void* context, std::uint8_t) { ++*static_cast<std::size_t*>(context); }
};

TEST(LzhDecoder, HowManyCallsTheStopFlagAllows) {
  const std::int32_t clear = 0, set = 1;
  struct Case {
    const char* name;
    std::int64_t size;
    lzh::StopFlag stop;
    bool calls;  // whether the source and the target are called at all
  };
  const Case cases[] = {
      {"flag clear on entry", 3, {&clear}, false},
      {"flag set", 3, {&set}, true},
      {"no flag", 3, {}, true},
      {"no flag, size 0", 0, {}, false},
  };
  for (const Case& c : cases) {
    std::size_t calls = 0;
    lzh::Decode(c.size, {&calls, CallProbe::Read}, {&calls, CallProbe::Write}, c.stop);
    EXPECT_EQ(calls > 0, c.calls) << c.name;
  }
}

TEST(LzhDecoder, FirstRebuildKeepsDecoderAndStreamInStep) {
  // Enough symbols to reach the count limit, then more under the rebuilt tree.
  HandStream stream;
  std::string expected;
  const unsigned symbols = lzh::kCountLimit - lzh::kSymbolCount + 300;
  for (unsigned i = 0; i < symbols; ++i) {
    const char c = static_cast<char>(
        "aaab"
        "ccde"[i % 8] +
        (i / 4096) % 3);
    stream.Literal(static_cast<std::uint8_t>(c));
    expected += c;
  }
  DecodeHarness harness;
  const lzh_test::DecodeRun run = harness.Run(stream.Stream(), static_cast<std::int32_t>(symbols));
  EXPECT_EQ(std::string(run.output.begin(), run.output.end()), expected);
}

// A memory facility that counts and can be told to fail.
struct CountingMemory {
  static inline int obtained = 0, released = 0, fail_obtain_at = -1;
  static inline bool fail_release = false;
  static void* Obtain(std::size_t size) {
    if (obtained == fail_obtain_at) return nullptr;
    ++obtained;
    return std::malloc(size);
  }
  static bool Release(void* block) {
    ++released;
    std::free(block);
    return !fail_release;
  }
  static void Reset() {
    obtained = released = 0;
    fail_obtain_at = -1;
    fail_release = false;
  }
  static constexpr lzh::MemoryFacility kFacility = {Obtain, Release};
};

void ExpectLzhError(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no DecoderError";
  } catch (const lzh::DecoderError& error) {
    EXPECT_EQ(error.what(), message);
  }
}

TEST(LzhDecoder, MemoryIsObtainedAndReleasedOnEveryPath) {
  const Bytes stream = HandStream().Literals("abc").Stream();
  DecodeHarness harness;
  for (int failingBlock : {0, 1}) {
    CountingMemory::Reset();
    CountingMemory::fail_obtain_at = failingBlock;
    ExpectLzhError([&] { harness.Run(stream, 3, CountingMemory::kFacility); },
                   "LZH : Cannot get memory for dictionary tables");
    EXPECT_EQ(CountingMemory::released, CountingMemory::obtained);
  }

  CountingMemory::Reset();
  CountingMemory::fail_release = true;
  ExpectLzhError([&] { harness.Run(stream, 3, CountingMemory::kFacility); },
                 "LZH : Error freeing memory for dictionary tables");
  EXPECT_EQ(CountingMemory::released, 2);

  CountingMemory::Reset();
  harness.Run(stream, 0, CountingMemory::kFacility);  // nothing decoded, blocks still taken
  EXPECT_EQ(CountingMemory::obtained, 2);
  EXPECT_EQ(CountingMemory::released, 2);

  CountingMemory::Reset();
  harness.onWrite = [](std::size_t) { throw std::runtime_error("sink failed"); };
  EXPECT_THROW(harness.Run(stream, 3, CountingMemory::kFacility), std::runtime_error);
  EXPECT_EQ(CountingMemory::released, 2);
}

}  // namespace
