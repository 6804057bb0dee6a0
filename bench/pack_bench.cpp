// Throughput of setup-pack's pack and extract for a 100 MB product that the benchmark makes
// itself (MB/s as bytes_per_second). `pack_bench make-product DIR MB` only writes such a
// product, for bench/pack_memory.sh, which measures the peak memory of the real tool.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tools/pack/pack.h"
#include "tools/pack/unpack.h"

namespace {

namespace fs = std::filesystem;
using test_support::WriteGeneratedFile;

constexpr std::uint64_t kMegabyte = 1000 * 1000;

// A product of megabytes MB: a setup stand-in, a main program of 60 % and four files.
PackOptions MakeProduct(const fs::path& dir, std::uint64_t megabytes) {
  fs::create_directories(dir);
  PackOptions options;
  options.setupPath = (dir / "SETUP.EXE").string();
  WriteGeneratedFile(options.setupPath, 80000, 1);
  options.mainPath = (dir / "MAIN.EXE").string();
  WriteGeneratedFile(options.mainPath, megabytes * kMegabyte * 6 / 10, 2);
  for (std::uint32_t i = 0; i < 4; ++i) {
    std::string name = "FILE" + std::to_string(i) + ".DAT";
    WriteGeneratedFile(dir / name, megabytes * kMegabyte / 10, 3 + i);
    options.filePaths.push_back((dir / name).string());
  }
  return options;
}

struct Workspace {
  Workspace() {
    product = MakeProduct(dir / "in", 100);
    product.outDir = (dir / "out").string();
    product.force = true;  // each repetition replaces the last one's files
  }
  test_support::TempDir folder{"setup-pack-bench-"};
  const fs::path& dir = folder.Path();
  PackOptions product;
};

Workspace& SharedWorkspace() {
  static Workspace workspace;
  return workspace;
}

void BM_Pack100MB(benchmark::State& state) {
  Workspace& workspace = SharedWorkspace();
  for (auto _ : state) {
    PackResult result = Pack(workspace.product);
    state.counters["stream_MB"] = static_cast<double>(result.volumeSizes[0]) / kMegabyte;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 100 * kMegabyte));
}

void BM_Extract100MB(benchmark::State& state) {
  Workspace& workspace = SharedWorkspace();
  std::string setup = (workspace.dir / "out" / "SETUP.EXE").string();
  if (!fs::exists(setup)) Pack(workspace.product);
  InstallProfileRecord profile = ProfileFor(std::nullopt);
  for (auto _ : state) ExtractSetup(setup, (workspace.dir / "extracted").string(), profile, true);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 100 * kMegabyte));
}

BENCHMARK(BM_Pack100MB)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Extract100MB)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "make-product") {
    MakeProduct(argv[2], std::strtoull(argv[3], nullptr, 10));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
