// LzhDecode, the codec's decoder bound to the setup state: KeepGoing stops it before a
// symbol, the callbacks see the decoder's calls one for one, and the codec's memory failures
// reach the error report as ElzhException.
#include "payload/lzh_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/setup_state.h"
#include "tests/lzh/lzh_test_support.h"

namespace {

using lzh_test::Bytes;
using lzh_test::HandStream;

// ReadProc and WriteProc over one stream. Past its end a read delivers nothing and leaves
// `garbage` in the buffer. Every call is recorded: -1 for a read, the byte for a write.
struct Procs {
  static inline const Bytes* stream = nullptr;
  static inline std::size_t at = 0;
  static inline winapi::BYTE garbage = 0xFF;
  static inline std::vector<int> calls;
  static inline std::string output;
  static inline std::function<void()> afterWrite;

  static void Start(const Bytes& s) {
    stream = &s;
    at = 0;
    calls.clear();
    output.clear();
    afterWrite = nullptr;
    SetupState.KeepGoing = 1;
  }
  static void Read(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual) {
    EXPECT_EQ(count, 1);
    calls.push_back(-1);
    if (at < stream->size()) {
      *buffer = (*stream)[at++];
      actual = 1;
    } else {
      *buffer = garbage;
      actual = 0;
    }
  }
  static void Write(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual) {
    EXPECT_EQ(count, 1);
    calls.push_back(*buffer);
    output += static_cast<char>(*buffer);
    actual = count;
    if (afterWrite) afterWrite();
  }
};

TEST(LzhDecode, KeepGoingIsTestedBeforeEachSymbolOnly) {
  const Bytes stream = HandStream().Literals("ab").Match(30, 0).Literals("cd").Stream();
  struct Case {
    const char* name;
    std::size_t clearAfter;  // bytes written when a callback clears KeepGoing
    std::string expected;
  };
  const Case cases[] = {
      {"inside the match", 4, "ab" + std::string(30, 'b')},
      {"after a literal", 1, "a"},
      {"never", 0, "ab" + std::string(30, 'b') + "cd"},
  };
  for (const Case& c : cases) {
    Procs::Start(stream);
    Procs::afterWrite = [&c] {
      if (Procs::output.size() == c.clearAfter) SetupState.KeepGoing = 0;
    };
    LzhDecode(34, Procs::Read, Procs::Write);
    EXPECT_EQ(Procs::output, c.expected) << c.name;
  }
}

TEST(LzhDecode, KeepGoingClearOnEntryDecodesNothing) {
  const Bytes stream = HandStream().Literals("abc").Stream();
  Procs::Start(stream);
  SetupState.KeepGoing = 0;
  LzhDecode(3, Procs::Read, Procs::Write);
  EXPECT_TRUE(Procs::calls.empty());
}

// The codec's own calls, through a source and a target over the same stream (0 past its end).
std::vector<int> CodecCalls(const Bytes& stream, std::int32_t size) {
  struct Recorder {
    const Bytes& stream;
    std::size_t at = 0;
    std::vector<int> calls = {};
  } recorder{stream};
  const auto read = [](void* context) -> std::uint8_t {
    Recorder& r = *static_cast<Recorder*>(context);
    r.calls.push_back(-1);
    return r.at < r.stream.size() ? r.stream[r.at++] : 0;
  };
  const auto write = [](void* context, std::uint8_t byte) {
    static_cast<Recorder*>(context)->calls.push_back(byte);
  };
  lzh::DecodeWith(lzh::kHeapMemory, lzh::DecoderForm::kReadable, size, {&recorder, read},
                  {&recorder, write});
  return recorder.calls;
}

TEST(LzhDecode, EachCallOfTheCodecIsOneCallback) {
  // A stream cut short: its last symbols come from reads that deliver nothing, whatever
  // those leave in the buffer.
  Bytes input;
  for (int i = 0; i < 20000; ++i)
    input.push_back(static_cast<std::uint8_t>("setup"[i % 5] + i / 700));
  Bytes stream = lzh_test::Encode(input);
  stream.resize(stream.size() - 40);
  for (const winapi::BYTE garbage : {0x00, 0xFF}) {
    Procs::Start(stream);
    Procs::garbage = garbage;
    LzhDecode(static_cast<std::int32_t>(input.size()), Procs::Read, Procs::Write);
    EXPECT_TRUE(Procs::calls == CodecCalls(stream, static_cast<std::int32_t>(input.size())))
        << "garbage " << int{garbage};
  }
}

// A memory facility that fails as it is told.
struct FailingMemory {
  static inline bool failObtain = false;
  static void* Obtain(std::size_t size) { return failObtain ? nullptr : std::malloc(size); }
  static bool Release(void* block) {
    std::free(block);
    return false;
  }
};

TEST(LzhDecode, MemoryFailuresAreElzhExceptions) {
  const Bytes stream = HandStream().Literals("abc").Stream();
  const lzh::MemoryFacility memory = {FailingMemory::Obtain, FailingMemory::Release};
  struct Case {
    bool failObtain;
    const char* message;
    std::string output;  // no callback runs before the tables are there
  };
  const Case cases[] = {
      {true, "LZH : Cannot get memory for dictionary tables", ""},
      {false, "LZH : Error freeing memory for dictionary tables", "abc"},
  };
  for (const Case& c : cases) {
    Procs::Start(stream);
    FailingMemory::failObtain = c.failObtain;
    try {
      LzhDecodeUsing(memory, 3, Procs::Read, Procs::Write);
      ADD_FAILURE() << "no ElzhException: " << c.message;
    } catch (const ElzhException& error) {
      EXPECT_EQ(error.Message(), c.message);
      EXPECT_STREQ(error.ClassName(), "ElzhException");
      EXPECT_NE(error.Address(), nullptr);
    }
    EXPECT_EQ(Procs::output, c.output) << c.message;
    if (c.output.empty()) {
      EXPECT_TRUE(Procs::calls.empty()) << c.message;
    }
  }
}

}  // namespace
