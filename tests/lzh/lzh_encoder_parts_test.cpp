// The encoder's parts on their own: the search for matches against a search of every place,
// the log that the second parse of --best reads, and the counts and code lengths that price
// the symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "lzh/match_finder.h"
#include "lzh/model.h"
#include "lzh/parse_log.h"
#include "lzh/prices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Inputs where a point has many matches: few symbols, runs, and copies from far back.
Bytes MatchRichInput(std::mt19937& random, std::size_t size, unsigned symbols) {
  Bytes out;
  while (out.size() < size) {
    const std::size_t back = 1 + random() % 4500;
    const std::size_t piece = 1 + random() % 80;
    for (std::size_t i = 0; i < piece && out.size() < size; ++i) {
      const bool copy = random() % 4 != 0 && back <= out.size();
      out.push_back(copy ? out[out.size() - back] : static_cast<std::uint8_t>(random() % symbols));
    }
  }
  return out;
}

// For each length from kMinMatch to the longest, the nearest place that gives it: what the
// finder must answer. Places run from the farthest in reach to the one before `at`.
std::vector<lzh::Match> NearestOfEachLength(const std::uint8_t* data, std::size_t at,
                                            unsigned maxLength) {
  const std::size_t farthest = at > lzh::kWindowSize ? at - lzh::kWindowSize : 1;
  std::vector<lzh::Match> out;
  unsigned best = lzh::kMinMatch - 1;
  for (std::size_t place = at; place-- > farthest;) {
    unsigned length = 0;
    while (length < maxLength && data[place + length] == data[at + length]) ++length;
    if (length > best) {
      out.push_back(
          {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(at - place - 1)});
      best = length;
    }
  }
  return out;
}

// The finder searched every place (its chain as long as the window) must give the same
// matches as a search of every place, across slides of its buffer and up to the input's end.
TEST(LzhMatchFinder, FindsTheNearestMatchOfEachLength) {
  struct Case {
    const char* name;
    std::size_t size;
    unsigned symbols;
  };
  const Case cases[] = {{"two symbols", 9000, 2},
                        {"four symbols, past two slides", 140000, 4},
                        {"all byte values", 20000, 256}};
  std::mt19937 random(31);
  for (const Case& c : cases) {
    const Bytes input = MatchRichInput(random, c.size, c.symbols);
    lzh::MatchFinder finder(lzh::kWindowSize);
    lzh::Match found[lzh::kMaxMatch];
    std::size_t taken = 0;
    for (std::size_t point = 0; taken < input.size() || finder.Pending() > 0; ++point) {
      if (taken < input.size() && finder.Pending() < lzh::kMaxMatch) {
        taken += finder.Append(input.data() + taken, input.size() - taken);
        continue;
      }
      const std::size_t at = finder.Cursor();
      const auto maxLength =
          static_cast<unsigned>(std::min<std::size_t>(lzh::kMaxMatch, finder.Pending()));
      const unsigned count = finder.FindAndInsert(at, maxLength, found);
      // The search of every place is slow: it checks every fifth point.
      if (point % 5 == 0) {
        const std::vector<lzh::Match> expected = NearestOfEachLength(finder.Data(), at, maxLength);
        ASSERT_EQ(count, expected.size()) << c.name << ", point " << point;
        for (unsigned m = 0; m < count; ++m) {
          ASSERT_EQ(found[m].length, expected[m].length) << c.name << ", point " << point;
          ASSERT_EQ(found[m].position, expected[m].position) << c.name << ", point " << point;
        }
      }
      finder.AdvanceTo(at + 1);
    }
  }
}

// The offers the log hands back are the ones recorded, while its ring of matches wraps round
// and grows, and while points are dropped behind.
TEST(LzhParseLog, GivesBackWhatWasRecorded) {
  // The offers of point i, made up from i alone: sometimes the most a point can have.
  const auto offersOf = [](std::uint64_t i, std::vector<lzh::Match>& matches) {
    const unsigned count = i % 1000 < 20 ? lzh::kMaxMatch - 2 : static_cast<unsigned>(i % 4);
    matches.clear();
    for (unsigned m = 0; m < count; ++m) {
      matches.push_back({static_cast<std::uint16_t>(3 + m), static_cast<std::uint16_t>(i * 7 + m)});
    }
    return lzh::PointOffers{static_cast<std::uint8_t>(i * 13), static_cast<unsigned>(i % 61),
                            matches.data(), count};
  };
  lzh::ParseLog log;
  std::vector<lzh::Match> scratch;
  constexpr std::uint64_t kHeld = 300000;  // a stretch as long as the encoder holds
  for (std::uint64_t i = 0; i < 3 * lzh::ParseLog::kCapacity; ++i) {
    log.Record(offersOf(i, scratch));
    if (log.End() - log.Begin() < kHeld) continue;
    // Check the oldest points, as the second parse reads them, and drop them.
    for (std::uint64_t at = log.Begin(); at < log.Begin() + 5000; ++at) {
      const lzh::PointOffers expected = offersOf(at, scratch);
      const lzh::PointOffers got = log.At(at);
      ASSERT_EQ(got.byte, expected.byte) << at;
      ASSERT_EQ(got.allLengthsUpTo, expected.allLengthsUpTo) << at;
      ASSERT_EQ(got.count, expected.count) << at;
      for (unsigned m = 0; m < got.count; ++m) {
        ASSERT_EQ(got.matches[m].length, expected.matches[m].length) << at;
        ASSERT_EQ(got.matches[m].position, expected.matches[m].position) << at;
      }
    }
    log.DropBefore(log.Begin() + 5000);
  }
}

TEST(LzhParseLog, CountsAheadWeighChunksAndStopAtTheEnd) {
  lzh::ParseLog log;
  const lzh::PointOffers none{0, 0, nullptr, 0};
  constexpr std::size_t kChunk = lzh::ParseLog::kChunkSize;
  for (std::size_t i = 0; i < 3 * kChunk + 10; ++i) log.Record(none);
  log.CountChosen(5, 7);               // chunk 0
  log.CountChosen(kChunk + 1, 7);      // chunk 1
  log.CountChosen(kChunk + 2, 300);    // chunk 1
  log.CountChosen(3 * kChunk + 9, 7);  // chunk 3, begun but not full
  std::array<double, lzh::kSymbolCount> counts;

  log.CountsAhead(kChunk + 100, std::array<double, 3>{1, 0.5, 0.25}, counts);
  EXPECT_EQ(counts[7], 1 + 0.25);  // chunks 1 and 3
  EXPECT_EQ(counts[300], 1);
  EXPECT_EQ(counts[0], 0);

  // Chunks beyond the last point recorded are not there to count.
  log.CountsAhead(0, std::array<double, 8>{1, 1, 1, 1, 1, 1, 1, 1}, counts);
  EXPECT_EQ(counts[7], 3);

  // A chunk begun again in a place of the log that an older one had counts from nothing.
  log.DropBefore(log.End());
  for (int chunk = 0; chunk < 600; ++chunk) {
    const std::uint64_t start = (log.End() + kChunk - 1) / kChunk * kChunk;
    while (log.End() < start + 1) log.Record(none);
    log.CountChosen(start, 9);
    log.CountsAhead(start, std::array<double, 1>{1}, counts);
    ASSERT_EQ(counts[9], 1) << "chunk " << chunk;
    log.DropBefore(start);
  }
}

// The counts of the first parse follow the tree's own counts, rebuilds included.
TEST(LzhSymbolCounts, FollowTheTreesCounts) {
  lzh::LzhModel model;
  model.HuffStart();
  lzh::SymbolCounts counts;
  std::mt19937 random(8);
  std::geometric_distribution<unsigned> skewed(0.05);
  for (int i = 0; i < 200000; ++i) {  // a dozen rebuilds or so
    const unsigned symbol = std::min(skewed(random), lzh::kSymbolCount - 1);
    model.HuffUpdate(symbol);
    counts.Count(symbol);
    if (i % 997 != 0) continue;
    for (unsigned s = 0; s < lzh::kSymbolCount; ++s) {
      ASSERT_EQ(counts.CountOf(s), model.Freq[model.LeafSlot(s)]) << "symbol " << s << ", i " << i;
    }
  }
}

TEST(LzhHuffmanLengths, GivesAFullCodeWhoseLengthsFollowTheWeights) {
  std::array<double, lzh::kSymbolCount> weights;
  weights.fill(1);
  std::array<unsigned, lzh::kSymbolCount> lengths = lzh::HuffmanLengths(weights);
  // 314 equal weights: 198 codes of 8 bits and 116 of 9.
  EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 8u), 198);
  EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 9u), 116);

  std::mt19937 random(12);
  for (int round = 0; round < 20; ++round) {
    for (double& w : weights) w = std::pow(2.0, static_cast<double>(random() % 2000) / 100.0);
    lengths = lzh::HuffmanLengths(weights);
    double kraft = 0;
    for (unsigned length : lengths) kraft += std::ldexp(1.0, -static_cast<int>(length));
    EXPECT_DOUBLE_EQ(kraft, 1.0) << round;
    for (unsigned a = 0; a < lzh::kSymbolCount; ++a) {
      for (unsigned b = 0; b < lzh::kSymbolCount; ++b) {
        if (weights[a] > weights[b]) {
          ASSERT_LE(lengths[a], lengths[b]) << round;
        }
      }
    }
  }
}

}  // namespace
