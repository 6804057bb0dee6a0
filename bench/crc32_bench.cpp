// What the joining page's check adds per 2048-byte block: one CRC-32 update (the page also
// reads, writes, updates the meter and pumps the queue for each block).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "formats/crc32.h"

namespace {

void BM_Crc32Block(benchmark::State& state) {
  std::vector<std::uint8_t> block(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 131 + 7);
  Crc32 crc;
  for (auto _ : state) {
    crc.Add(block.data(), block.size());
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32Block)->Arg(2048)->Arg(64 * 1024);

}  // namespace

BENCHMARK_MAIN();
