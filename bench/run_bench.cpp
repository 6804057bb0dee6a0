// The whole unattended run of the setup program in setup-sim for a 100 MB product, against
// copying the same volumes with cp in the same iteration: run_s, cp_s and their ratio.
//
//   run_bench                      the benchmark (Google Benchmark's options apply)
//   run_bench pack DIR MB          only packs a product of MB megabytes into DIR/packed, for
//                                  bench/run_bench.sh, which measures setup-sim's peak memory
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/sim/machine.h"
#include "tests/support/host_files.h"
#include "tools/pack/pack.h"
#include "tools/sim/scenario.h"
#include "tools/sim/setup_runner.h"

namespace {

namespace fs = std::filesystem;
using test_support::WriteGeneratedFile;

constexpr std::uint64_t kMegabyte = 1000 * 1000;

// The user accepts every proposal and does not start the product.
constexpr const char* kUnattended =
    "on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 1\n"
    "box \"Morvelane has been successfully installed.\" no\n";

// Packs a product of `megabytes` (a main program of 60 % and four files, the uninstaller's
// name among them) into dir/packed.
void PackProduct(const fs::path& dir, std::uint64_t megabytes) {
  fs::create_directories(dir / "in");
  PackOptions options;
  options.setupPath = (dir / "in" / "SETUP.EXE").string();
  WriteGeneratedFile(options.setupPath, 80000, 1);
  options.mainPath = (dir / "in" / "Morvelane.Exe").string();
  WriteGeneratedFile(options.mainPath, megabytes * kMegabyte * 6 / 10, 2);
  const char* const names[] = {"MORVELANE.HLP", "Uninstal.exe", "MORVLIB1.DLL", "MORVDATA.DAT"};
  for (std::uint32_t i = 0; i < 4; ++i) {
    WriteGeneratedFile(dir / "in" / names[i], megabytes * kMegabyte / 10, 3 + i);
    options.filePaths.push_back((dir / "in" / names[i]).string());
  }
  options.outDir = (dir / "packed").string();
  Pack(options);
  fs::remove_all(dir / "in");
}

struct Workspace {
  Workspace() { PackProduct(dir, 100); }
  test_support::TempDir folder{"setup-run-bench-"};
  const fs::path& dir = folder.Path();
};

Workspace& SharedWorkspace() {
  static Workspace workspace;
  return workspace;
}

// A fresh disk C: with the folders a Windows installation has.
fs::path FreshDisk(const fs::path& dir) {
  const fs::path disk = dir / "c";
  fs::remove_all(disk);
  fs::create_directories(disk / "Program Files");
  fs::create_directories(disk / "WINDOWS" / "HELP");
  return disk;
}

int RunUnattended(const fs::path& disk, const fs::path& medium) {
  sim::Machine machine;
  machine.files.MapDrive('C', disk);
  machine.files.MapDrive('D', medium);
  machine.settings.moduleFileName = "D:\\SETUP.EXE";
  std::ostringstream transcript, errors;
  simrun::SetupRun run;
  run.user = scenario::ParseScenario(kUnattended, "unattended");
  run.profile = ProfileStartValues();
  run.transcript = &transcript;
  run.errors = &errors;
  return simrun::RunSetupProgram(machine, std::move(run));
}

double CopyVolumesWithCp(const fs::path& medium, const fs::path& target) {
  fs::remove_all(target);
  fs::create_directories(target);
  const auto start = std::chrono::steady_clock::now();
  const std::string command = "cp '" + medium.string() + "'/Morvelane.0* '" + target.string() + "'";
  if (std::system(command.c_str()) != 0) std::cerr << "run_bench: cp failed\n";
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UnattendedRun100MB(benchmark::State& state) {
  Workspace& workspace = SharedWorkspace();
  const fs::path medium = workspace.dir / "packed";
  double runSeconds = 0;
  double cpSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path disk = FreshDisk(workspace.dir);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (RunUnattended(disk, medium) != 0) state.SkipWithError("the run did not complete");
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    cpSeconds += CopyVolumesWithCp(medium, workspace.dir / "cp");
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["run_s"] = runSeconds / runs;
  state.counters["cp_s"] = cpSeconds / runs;
  state.counters["run_per_cp"] = runSeconds / cpSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 100 * kMegabyte));
}
BENCHMARK(BM_UnattendedRun100MB)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "pack") {
    PackProduct(argv[2], std::stoull(argv[3]));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
