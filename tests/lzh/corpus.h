// The generated corpus: deterministic inputs made by corpus/make_inputs.py, written into the
// build tree the first time a test asks for them (python3 is needed then).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lzh_test {

struct CorpusCase {
  std::string name;
  std::uint64_t size;          // bytes
  std::uint64_t greedyStream;  // stream size of a greedy longest-match encoder
};

// Every case of corpus/reference-sizes.tsv, in its order.
const std::vector<CorpusCase>& CorpusCases();

// The cases without "big", the 24 MiB speed input.
std::vector<CorpusCase> SmallCorpusCases();

// The path of the case's input file, generated when missing. Empty when it cannot be made
// (no python3); the test then skips.
std::string CorpusPath(const CorpusCase& c);

}  // namespace lzh_test
