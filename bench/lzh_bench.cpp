// The LZH codec on the corpus: decoding through callbacks shaped like the unpacking page's
// (one byte per call, buffered in 2048-byte blocks), encoding at both levels, and the stream
// size of each corpus file as counters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "corpus.h"
#include "driver/setup_state.h"
#include "payload/lzh_decoder.h"
#include "payload/lzh_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Encode(const Bytes& input, lzh::EncodeLevel level) {
  Bytes stream;
  lzh::LzhEncodeAll(
      input.data(), input.size(),
      [&stream](const std::uint8_t* data, std::size_t size) { stream.insert(stream.end(), data, data + size); },
      level);
  return stream;
}

constexpr std::size_t kPageBlock = 2048;

const Bytes& Input(const std::string& name) {
  static std::map<std::string, Bytes> inputs;
  auto found = inputs.find(name);
  if (found != inputs.end()) return found->second;
  for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
    if (c.name == name) return inputs[name] = ReadFile(lzh_test::CorpusPath(c));
  }
  return inputs[name];
}

const Bytes& Stream(const std::string& name, lzh::EncodeLevel level) {
  static std::map<std::pair<std::string, lzh::EncodeLevel>, Bytes> streams;
  const auto key = std::make_pair(name, level);
  auto found = streams.find(key);
  if (found != streams.end()) return found->second;
  return streams[key] = Encode(Input(name), level);
}

// The unpacking page's callbacks without the file and the message pump: blocks of 2048 bytes
// come from the stream and go to the output, one byte per call in between.
struct PageCallbacks {
  static inline const Bytes* stream = nullptr;
  static inline std::size_t stream_at = 0;
  static inline std::uint8_t input[kPageBlock];
  static inline std::size_t input_pos = 0, input_avail = 0;
  static inline std::uint8_t output[kPageBlock];
  static inline std::size_t output_fill = 0;
  static inline std::uint64_t checksum = 0;

  static void Start(const Bytes& s) {
    stream = &s;
    stream_at = input_pos = input_avail = output_fill = 0;
    checksum = 0;
  }
  static void Read(winapi::BYTE* buffer, winapi::WORD, winapi::WORD& actual) {
    if (input_pos >= input_avail) {
      input_avail = std::min(kPageBlock, stream->size() - stream_at);
      std::memcpy(input, stream->data() + stream_at, input_avail);
      stream_at += input_avail;
      input_pos = 0;
      if (input_avail == 0) {
        actual = 0;
        return;
      }
    }
    *buffer = input[input_pos++];
    actual = 1;
  }
  static void Write(winapi::BYTE* buffer, winapi::WORD count, winapi::WORD& actual) {
    if (output_fill + count > kPageBlock) Flush();
    for (winapi::WORD i = 0; i < count; ++i) output[output_fill++] = buffer[i];
    actual = count;
  }
  static void Flush() {
    for (std::size_t i = 0; i < output_fill; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, output + i, std::min<std::size_t>(8, output_fill - i));
      checksum = checksum * 31 + word;
    }
    output_fill = 0;
  }
};

void BM_Decode(benchmark::State& state, const std::string& name, lzh::DecoderForm form) {
  const Bytes& input = Input(name);
  const Bytes& stream = Stream(name, lzh::EncodeLevel::kDefault);
  SetupState.KeepGoing = 1;
  for (auto _ : state) {
    PageCallbacks::Start(stream);
    lzh::LzhDecodeWith(lzh::kHeapMemory, static_cast<std::int32_t>(input.size()),
                       PageCallbacks::Read, PageCallbacks::Write, form);
    PageCallbacks::Flush();
    benchmark::DoNotOptimize(PageCallbacks::checksum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Encode(benchmark::State& state, const std::string& name, lzh::EncodeLevel level) {
  const Bytes& input = Input(name);
  std::uint64_t stream_size = 0;
  for (auto _ : state) {
    stream_size = 0;
    lzh::LzhEncodeAll(input.data(), input.size(),
                      [&stream_size](const std::uint8_t*, std::size_t size) { stream_size += size; },
                      level);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["stream_bytes"] = static_cast<double>(stream_size);
  for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
    if (c.name == name && c.greedy_stream > 0) {
      state.counters["of_greedy_pct"] = 100.0 * static_cast<double>(stream_size) / c.greedy_stream;
    }
  }
}

// The stream sizes of every corpus file at both levels, and the four key files' total
// against the greedy encoder's.
void BM_CorpusSizes(benchmark::State& state, lzh::EncodeLevel level) {
  for (auto _ : state) {
    std::uint64_t key_total = 0, key_greedy = 0;
    for (const lzh_test::CorpusCase& c : lzh_test::CorpusCases()) {
      const std::uint64_t size = Stream(c.name, level).size();
      state.counters[c.name] = static_cast<double>(size);
      if (c.name == "text" || c.name == "pe-mix" || c.name == "rebuilds" || c.name == "big") {
        key_total += size;
        key_greedy += c.greedy_stream;
      }
    }
    state.counters["key_of_greedy_pct"] = 100.0 * static_cast<double>(key_total) / key_greedy;
  }
}

void RegisterAll() {
  for (const char* name : {"big", "text", "pe-mix", "rebuilds"}) {
    benchmark::RegisterBenchmark((std::string("decode/") + name).c_str(), BM_Decode, name,
                                 lzh::DecoderForm::kFast)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("decode_readable/") + name).c_str(), BM_Decode,
                                 name, lzh::DecoderForm::kReadable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("encode/") + name).c_str(), BM_Encode, name,
                                 lzh::EncodeLevel::kDefault)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("encode_best/") + name).c_str(), BM_Encode, name,
                                 lzh::EncodeLevel::kBest)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("sizes/default", BM_CorpusSizes, lzh::EncodeLevel::kDefault)
      ->Iterations(1);
  benchmark::RegisterBenchmark("sizes/best", BM_CorpusSizes, lzh::EncodeLevel::kBest)
      ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
