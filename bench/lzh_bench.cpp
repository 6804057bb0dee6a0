// The LZH codec on the corpus: decoding through callbacks shaped like the unpacking page's
// (one byte per call, buffered in 2048-byte blocks), encoding at both levels, and the stream
// size of each corpus file as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "core/file_layer.h"
#include "corpus.h"
#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "lzh_greedy.h"
#include "tests/support/host_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Our encoder at either level, and the greedy yardstick (bench/lzh_greedy.h).
enum class Coder { kDefault, kBest, kGreedy };

void EncodeWith(Coder coder, const Bytes& input, const lzh::ByteSink& sink) {
  if (coder == Coder::kGreedy) return lzh_bench::GreedyEncodeAll(input.data(), input.size(), sink);
  lzh::LzhEncodeAll(input.data(), input.size(), sink,
                    coder == Coder::kBest ? lzh::EncodeLevel::kBest : lzh::EncodeLevel::kDefault);
}

Bytes Encode(const Bytes& input, Coder coder) {
  Bytes stream;
  EncodeWith(coder, input, [&stream](const std::uint8_t* data, std::size_t size) {
    stream.insert(stream.end(), data, data + size);
  });
  return stream;
}

constexpr std::size_t kPageBlock = kBlockSize;

const Bytes& Input(const std::string& name) {
  static std::map<std::string, Bytes> inputs;
  auto found = inputs.find(name);
  if (found != inputs.end()) return found->second;
  for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
    if (c.name == name) return inputs[name] = test_support::ReadHostBytes(lzh_test::CorpusPath(c));
  }
  return inputs[name];
}

const Bytes& Stream(const std::string& name, Coder coder) {
  static std::map<std::pair<std::string, Coder>, Bytes> streams;
  const auto key = std::make_pair(name, coder);
  auto found = streams.find(key);
  if (found != streams.end()) return found->second;
  return streams[key] = Encode(Input(name), coder);
}

// The unpacking page's callbacks without the file and the message pump: blocks of 2048 bytes
// come from the stream and go to the output, one byte per call in between.
class PageCallbacks {
 public:
  explicit PageCallbacks(const Bytes& stream) : stream_(stream) {}

  lzh::ByteSource Source() { return {this, Read}; }
  lzh::ByteTarget Target() { return {this, Write}; }

  std::uint64_t Finish() {
    Flush();
    return checksum_;
  }

 private:
  static std::uint8_t Read(void* context) {
    PageCallbacks& p = *static_cast<PageCallbacks*>(context);
    if (p.inputPos_ >= p.inputAvail_) {
      p.inputAvail_ = std::min(kPageBlock, p.stream_.size() - p.streamAt_);
      std::memcpy(p.input_, p.stream_.data() + p.streamAt_, p.inputAvail_);
      p.streamAt_ += p.inputAvail_;
      p.inputPos_ = 0;
      if (p.inputAvail_ == 0) return 0;
    }
    return p.input_[p.inputPos_++];
  }
  static void Write(void* context, std::uint8_t byte) {
    PageCallbacks& p = *static_cast<PageCallbacks*>(context);
    if (p.outputFill_ == kPageBlock) p.Flush();
    p.output_[p.outputFill_++] = byte;
  }
  void Flush() {
    for (std::size_t i = 0; i < outputFill_; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, output_ + i, std::min<std::size_t>(8, outputFill_ - i));
      checksum_ = checksum_ * 31 + word;
    }
    outputFill_ = 0;
  }

  const Bytes& stream_;
  std::size_t streamAt_ = 0;
  std::uint8_t input_[kPageBlock];
  std::size_t inputPos_ = 0, inputAvail_ = 0;
  std::uint8_t output_[kPageBlock];
  std::size_t outputFill_ = 0;
  std::uint64_t checksum_ = 0;
};

// Whether the stream decodes back to the input (a match may run past its end: only the input's
// size is compared).
bool DecodesBack(const Bytes& input, const Bytes& stream) {
  Bytes decoded;
  PageCallbacks callbacks(stream);
  lzh::Decode(static_cast<std::int64_t>(input.size()), callbacks.Source(),
              {&decoded, [](void* context, std::uint8_t byte) {
                 static_cast<Bytes*>(context)->push_back(byte);
               }});
  return decoded.size() >= input.size() && std::equal(input.begin(), input.end(), decoded.begin());
}

// Decoding with a stop flag that stays set, as the unpacking page's decoding runs.
void BM_Decode(benchmark::State& state, const std::string& name, lzh::DecoderForm form) {
  const Bytes& input = Input(name);
  const Bytes& stream = Stream(name, Coder::kDefault);
  const std::int32_t goOn = 1;
  for (auto _ : state) {
    PageCallbacks callbacks(stream);
    lzh::DecodeWith(lzh::kHeapMemory, form, static_cast<std::int64_t>(input.size()),
                    callbacks.Source(), callbacks.Target(), {&goOn});
    benchmark::DoNotOptimize(callbacks.Finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Encode(benchmark::State& state, const std::string& name, Coder coder) {
  const Bytes& input = Input(name);
  std::uint64_t streamSize = 0;
  for (auto _ : state) {
    streamSize = 0;
    EncodeWith(coder, input,
               [&streamSize](const std::uint8_t*, std::size_t size) { streamSize += size; });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["stream_bytes"] = static_cast<double>(streamSize);
  for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
    if (c.name == name && c.greedyStream > 0) {
      state.counters["of_greedy_pct"] = 100.0 * static_cast<double>(streamSize) / c.greedyStream;
    }
  }
}

// The stream sizes of every corpus file, and the four key files' total against the greedy
// sizes of the corpus's table. Each stream is decoded to check that it gives its input back
// (which matters most for the yardstick, which no test covers).
void BM_CorpusSizes(benchmark::State& state, Coder coder) {
  for (auto _ : state) {
    std::uint64_t keyTotal = 0, keyGreedy = 0;
    for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
      const Bytes& stream = Stream(c.name, coder);
      if (!DecodesBack(Input(c.name), stream)) {
        state.SkipWithError(("the stream of " + c.name + " does not decode back").c_str());
        return;
      }
      const std::uint64_t size = stream.size();
      state.counters[c.name] = static_cast<double>(size);
      if (c.name == "text" || c.name == "pe-mix" || c.name == "rebuilds" || c.name == "big") {
        keyTotal += size;
        keyGreedy += c.greedyStream;
      }
    }
    state.counters["key_of_greedy_pct"] = 100.0 * static_cast<double>(keyTotal) / keyGreedy;
  }
}

void RegisterAll() {
  for (const char* name : {"big", "text", "pe-mix", "rebuilds"}) {
    benchmark::RegisterBenchmark((std::string("decode/") + name).c_str(), BM_Decode, name,
                                 lzh::DecoderForm::kFast)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("decode_readable/") + name).c_str(), BM_Decode, name,
                                 lzh::DecoderForm::kReadable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("encode/") + name).c_str(), BM_Encode, name,
                                 Coder::kDefault)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("encode_best/") + name).c_str(), BM_Encode, name,
                                 Coder::kBest)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("encode_greedy/") + name).c_str(), BM_Encode, name,
                                 Coder::kGreedy)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("sizes/default", BM_CorpusSizes, Coder::kDefault)->Iterations(1);
  benchmark::RegisterBenchmark("sizes/best", BM_CorpusSizes, Coder::kBest)->Iterations(1);
  benchmark::RegisterBenchmark("sizes/greedy", BM_CorpusSizes, Coder::kGreedy)->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
