/*
 * Reads the table of corpus cases once and hands out paths to their input files, running the
 * Python generator when a file is absent or has the wrong size. Failures on the way are not
 * reported at once; CorpusPath looks again at the end and returns an empty path.
 */
#include "corpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lzh_test {
namespace fs = std::filesystem;

const std::vector<CorpusCase>& CorpusCases() {
  // Being local, the table is read on the first call, so it is ready even for test parameters
  // built during static initialization. An unreadable table gives an empty list.
  static const std::vector<CorpusCase> kCases = [] {
    std::vector<CorpusCase> read;
    std::ifstream table(LZH_CORPUS_SOURCE "/reference-sizes.tsv");
    std::string line;
    std::getline(table, line);  // the column names
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      CorpusCase c;
      std::string sha;
      // The third column is read only to reach the fourth; a line with too few fields is dropped.
      if (fields >> c.name >> c.size >> sha >> c.greedyStream) read.push_back(c);
    }
    return read;
  }();
  return kCases;
}

std::vector<CorpusCase> SmallCorpusCases() {
  std::vector<CorpusCase> small;
  for (const CorpusCase& c : CorpusCases()) {
    if (c.name != "big") small.push_back(c);
  }
  return small;
}

namespace {

bool Present(const fs::path& path, std::uint64_t size) {
  std::error_code error;
  return fs::file_size(path, error) == size && !error;
}

// Runs the generator into a private folder and moves its files in, so that test programs
// running side by side never see a half-written input.
void Generate(const std::vector<std::string>& names) {
  const fs::path dir = LZH_CORPUS_DIR;
  const fs::path scratch = dir / ("tmp-" + std::to_string(std::rand()) +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(&names)));
  std::string command = "python3 " LZH_CORPUS_SOURCE "/make_inputs.py " + scratch.string();
  for (const std::string& name : names) command += " " + name;
  if (std::system(command.c_str()) == 0) {
    for (const std::string& name : names) {
      std::error_code ignored;
      // Source and target lie under the same directory, so the file appears under its final name
      // in one step.
      fs::rename(scratch / (name + ".bin"), dir / (name + ".bin"), ignored);
    }
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

}  // namespace

std::string CorpusPath(const CorpusCase& c) {
  const fs::path path = fs::path(LZH_CORPUS_DIR) / (c.name + ".bin");
  if (!Present(path, c.size)) {
    fs::create_directories(LZH_CORPUS_DIR);
    std::vector<std::string> names;
    if (c.name == "big") {
      names.push_back("big");
    } else {
      // One missing small input regenerates all the small ones in a single generator run; "big" is
      // made only when asked for.
      for (const CorpusCase& s : SmallCorpusCases()) names.push_back(s.name);
    }
    Generate(names);
  }
  return Present(path, c.size) ? path.string() : std::string();
}

}  // namespace lzh_test
