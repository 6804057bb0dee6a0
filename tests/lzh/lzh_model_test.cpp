// The adaptive model on its own: the initial tree, the order the update keeps, the rebuild,
// the two forms of the run search, the codes and code lengths the encoder reads off it.
#include "lzh/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "lzh/position.h"

namespace {

using lzh::kNodeCount;
using lzh::kRoot;
using lzh::kSymbolCount;
using lzh::LzhModel;

// In the initial tree the parent of slot i is 314 + i / 2; a symbol's code is the sequence of
// sibling bits (odd slot = second child) from the root down.
lzh::SymbolCode InitialCode(unsigned symbol) {
  lzh::SymbolCode code{0, 0};
  for (unsigned slot = symbol; slot != kRoot; slot = kSymbolCount + slot / 2) {
    code.bits |= (slot & 1u) << code.length;
    ++code.length;
  }
  return code;
}

// Every structural promise of the tree: counts in order, each internal count the sum of its
// children, parents and leaf locations consistent.
void ExpectSound(const LzhModel& m) {
  for (unsigned n = 0; n < kNodeCount; ++n) {
    ASSERT_LE(m.Freq[n], m.Freq[n + 1]) << "slot " << n;
    const unsigned c = m.Child[n];
    if (c >= kNodeCount) {
      ASSERT_EQ(m.LeafSlot(c - kNodeCount), n);
    } else {
      ASSERT_EQ(m.Freq[n], m.Freq[c] + m.Freq[c + 1]) << "slot " << n;
      ASSERT_EQ(m.Parent[c], n);
      ASSERT_EQ(m.Parent[c + 1], n);
    }
  }
  ASSERT_EQ(m.Freq[kNodeCount], 0xFFFF);
  ASSERT_EQ(m.Parent[kRoot], 0);
}

unsigned LeafCount(const LzhModel& m, unsigned symbol) { return m.Freq[m.LeafSlot(symbol)]; }

TEST(LzhModel, InitialTreeGivesTheCodesOfItsConstruction) {
  LzhModel m;
  m.HuffStart();
  ExpectSound(m);
  EXPECT_EQ(m.Freq[kRoot], kSymbolCount);
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    const lzh::SymbolCode code = lzh::CodeOf(m, s);
    const lzh::SymbolCode expected = InitialCode(s);
    ASSERT_EQ(code.length, expected.length) << "symbol " << s;
    ASSERT_EQ(code.bits, expected.bits) << "symbol " << s;
  }
  // Symbol 0 reads 110001100 from the root; symbol 313 sits one level higher.
  EXPECT_EQ(InitialCode(0).bits, 0b110001100u);
  EXPECT_EQ(InitialCode(313).length, 8u);
}

TEST(LzhModel, UpdateKeepsTheTreeSoundAndCodesLengthsAgree) {
  LzhModel m;
  m.HuffStart();
  std::mt19937 random(1);
  std::geometric_distribution<unsigned> skewed(0.05);
  for (int i = 0; i < 70000; ++i) {  // two rebuilds on the way
    m.HuffUpdate(skewed(random) % kSymbolCount);
    if (i % 5000 == 0) ExpectSound(m);
  }
  ExpectSound(m);
  std::uint8_t lengths[kSymbolCount];
  lzh::CodeLengths(m, lengths);
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    const lzh::SymbolCode code = lzh::CodeOf(m, s);
    ASSERT_EQ(lengths[s], code.length);
    // Walking the code down from the root ends at the symbol's leaf.
    unsigned n = m.Child[kRoot];
    for (unsigned i = code.length; i-- > 1;) n = m.Child[n + ((code.bits >> i) & 1)];
    ASSERT_EQ(n + (code.bits & 1), m.LeafSlot(s));
  }
}

TEST(LzhModel, FirstRebuildHalvesCountsRoundingUp) {
  LzhModel m;
  m.HuffStart();
  // 'a' twice more (count 3), 'b' to count 9, the rest of the way to the limit on 'z'.
  const unsigned updatesToLimit = lzh::kCountLimit - kSymbolCount;
  m.HuffUpdate('a');
  m.HuffUpdate('a');
  for (int i = 0; i < 8; ++i) m.HuffUpdate('b');
  for (unsigned i = 10; i < updatesToLimit; ++i) m.HuffUpdate('z');
  ASSERT_EQ(m.Freq[kRoot], lzh::kCountLimit);
  ASSERT_EQ(LeafCount(m, 'a'), 3u);

  m.HuffUpdate('q');  // rebuilds before counting 'q'
  ExpectSound(m);
  EXPECT_EQ(LeafCount(m, 'a'), 2u);  // 3 becomes 2
  EXPECT_EQ(LeafCount(m, 'b'), 5u);  // 9 becomes 5
  EXPECT_EQ(LeafCount(m, 0), 1u);    // 1 stays 1
  EXPECT_EQ(LeafCount(m, 'q'), 2u);  // 1 stays 1, then counted
  EXPECT_EQ(LeafCount(m, 'z'), (updatesToLimit - 10 + 1 + 1) / 2);
}

// The path a decoder's walk takes from the root to the symbol's leaf.
unsigned PathTo(const LzhModel& m, unsigned symbol, std::uint16_t* path) {
  unsigned ancestry[kNodeCount];
  unsigned depth = 0;
  for (unsigned n = m.LeafSlot(symbol); n != kRoot; n = m.Parent[n]) ancestry[depth++] = n;
  path[0] = kRoot;
  for (unsigned d = 1; d <= depth; ++d) path[d] = static_cast<std::uint16_t>(ancestry[depth - d]);
  return depth;
}

bool SameTables(const LzhModel& a, const LzhModel& b) {
  return std::equal(std::begin(a.Freq), std::end(a.Freq), std::begin(b.Freq)) &&
         std::equal(std::begin(a.Child), std::end(a.Child), std::begin(b.Child)) &&
         std::equal(std::begin(a.Parent), std::end(a.Parent), std::begin(b.Parent));
}

// What a watcher of the update heard: the slots it was told of, and whether of a rebuild.
struct HeardChanges {
  std::set<unsigned> traded;
  bool rebuilt = false;
  void Traded(unsigned a, unsigned b) {
    traded.insert(a);
    traded.insert(b);
  }
  void Rebuilt() { rebuilt = true; }
};

TEST(LzhModel, ThreeFormsOfTheUpdateAgree) {
  LzhModel plain, fast, along;
  plain.HuffStart();
  fast.HuffStart();
  along.HuffStart();
  std::mt19937 random(3);
  for (int i = 0; i < 100000; ++i) {  // three rebuilds, phases of changing statistics
    const unsigned phase = static_cast<unsigned>(i / 7000);
    const unsigned symbol = (random() % (2 + phase * 20) + phase * 37) % kSymbolCount;
    std::uint16_t path[kNodeCount];
    const unsigned depth = PathTo(along, symbol, path);
    plain.HuffUpdatePlain(symbol);
    fast.HuffUpdate(symbol);
    HeardChanges heard;
    along.HuffUpdateAlong(path, depth, heard);
    ASSERT_TRUE(SameTables(plain, fast)) << "update " << i;
    ASSERT_TRUE(SameTables(plain, along)) << "update " << i;
  }
}

TEST(LzhModel, UpdateAlongTellsItsWatcherOfEveryChangeToChild) {
  LzhModel model;
  model.HuffStart();
  std::mt19937 random(5);
  unsigned rebuilds = 0;
  for (int i = 0; i < 60000; ++i) {  // past the first rebuild
    const unsigned symbol = random() % 3 == 0 ? random() % kSymbolCount : random() % 12;
    std::uint16_t path[kNodeCount];
    const unsigned depth = PathTo(model, symbol, path);
    const LzhModel before = model;
    HeardChanges heard;
    model.HuffUpdateAlong(path, depth, heard);
    const bool rebuilt = before.Freq[kRoot] == lzh::kCountLimit;
    ASSERT_EQ(heard.rebuilt, rebuilt) << "update " << i;
    rebuilds += rebuilt;
    if (rebuilt) continue;
    for (unsigned slot = 0; slot < kNodeCount; ++slot) {
      if (model.Child[slot] != before.Child[slot]) {
        ASSERT_EQ(heard.traded.count(slot), 1u) << "slot " << slot << ", update " << i;
      }
    }
  }
  EXPECT_GT(rebuilds, 0u);
}

TEST(LzhModel, PlainAndWideRunSearchAgree) {
#if defined(__SSE2__)
  std::mt19937 random(2);
  std::uint16_t freq[kNodeCount + 1];
  for (int round = 0; round < 2000; ++round) {
    // Sorted counts with runs of random lengths, the sentinel at the top.
    std::uint16_t value = 1;
    for (unsigned i = 0; i < kNodeCount; ++i) {
      if (random() % 3 == 0) value = static_cast<std::uint16_t>(value + 1 + random() % 3);
      freq[i] = value;
    }
    freq[kNodeCount] = 0xFFFF;
    const unsigned from = static_cast<unsigned>(random() % kNodeCount);
    const std::uint16_t k = static_cast<std::uint16_t>(freq[from] + 1);
    ASSERT_EQ(lzh::LastOfRunPlain(freq, from, k), lzh::LastOfRunWide(freq, from, k));
  }
#else
  GTEST_SKIP() << "this build has no wide form";
#endif
}

TEST(LzhPosition, TablesFollowTheirRows) {
  struct Row {
    unsigned firstB, lastB, firstValue, bits, perValue;
  };
  const Row rows[] = {{0x00, 0x1F, 0, 3, 32}, {0x20, 0x4F, 1, 4, 16}, {0x50, 0x8F, 4, 5, 8},
                      {0x90, 0xBF, 12, 6, 4}, {0xC0, 0xEF, 24, 7, 2}, {0xF0, 0xFF, 48, 8, 1}};
  for (const Row& row : rows) {
    for (unsigned b = row.firstB; b <= row.lastB; ++b) {
      EXPECT_EQ(lzh::kPositionTables.PosUpper[b], row.firstValue + (b - row.firstB) / row.perValue);
      EXPECT_EQ(lzh::kPositionTables.PosBits[b], row.bits);
    }
  }
  EXPECT_EQ(lzh::CodeOfPosition(0).length, 9u);
  EXPECT_EQ(lzh::CodeOfPosition(4095).length, 14u);
  EXPECT_EQ(lzh::CodeOfPosition(4095).bits, 0x3FFFu);
}

}  // namespace
