// The corpus through our own encoder and decoder, at both levels: every case comes back, and
// no stream is larger than a greedy longest-match encoder's.
#include <gtest/gtest.h>

#include "corpus.h"
#include "lzh_test_support.h"
#include "tests/support/host_files.h"

namespace {

using lzh::EncodeLevel;
using lzh_test::Bytes;

// Each corpus case is a separate test, so one that fails or is skipped leaves the others running.
class LzhCorpus : public ::testing::TestWithParam<lzh_test::CorpusCase> {};

TEST_P(LzhCorpus, ComesBackAndBeatsGreedy) {
  const lzh_test::CorpusCase& c = GetParam();
  const std::string path = lzh_test::CorpusPath(c);
  if (path.empty()) GTEST_SKIP() << "the corpus could not be generated (python3 missing?)";
  const Bytes input = test_support::ReadHostBytes(path);
  // The greedy bound below was recorded for one exact input, so an input of another size ends the
  // case here.
  ASSERT_EQ(input.size(), c.size);
  for (EncodeLevel level : {EncodeLevel::kDefault, EncodeLevel::kBest}) {
    const Bytes stream = lzh_test::Encode(input, level);
    // EXPECT rather than ASSERT: a stream over the bound still goes on to the decoding check.
    EXPECT_LE(stream.size(), c.greedyStream) << (level == EncodeLevel::kBest ? "best" : "default");
    const lzh_test::DecodeRun run =
        lzh_test::RunBothForms(stream, static_cast<std::int32_t>(input.size()));
    // Comparing whole vectors also catches extra bytes, which a last match running past the size
    // would leave.
    ASSERT_TRUE(run.output == input);
  }
}

INSTANTIATE_TEST_SUITE_P(Small, LzhCorpus, ::testing::ValuesIn(lzh_test::SmallCorpusCases()),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores here, so "a-b"
                           // becomes "a_b"; names must stay unique after that.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
