// Finding the certificate table that a signing tool appends, and the trailer's end in front
// of it: only a table that the security directory names and that ends the file moves the end.
#include "formats/certificate_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/formats/signed_image.h"

namespace {

struct EndCase {
  const char* what;
  std::vector<std::uint8_t> head;
  std::uint64_t fileSize;
  std::uint64_t trailerEnd;
};

class TrailerEndCases : public ::testing::TestWithParam<EndCase> {};

TEST_P(TrailerEndCases, IsInFrontOfATableThatEndsTheFile) {
  const EndCase& c = GetParam();
  EXPECT_EQ(trailer::TrailerEnd(c.head.data(), c.head.size(), c.fileSize), c.trailerEnd) << c.what;
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> head, std::size_t at,
                                   std::uint8_t value) {
  head[at] = value;
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Heads, TrailerEndCases,
    ::testing::Values(
        EndCase{"signed PE32", SignedHead(5000, 1000), 6000, 5000},
        EndCase{"signed PE32+", SignedHead(5000, 1000, true), 6000, 5000},
        EndCase{"table not at the end: something was appended", SignedHead(5000, 1000), 6100, 6100},
        EndCase{"table beyond the file", SignedHead(5000, 1000), 5500, 5500},
        EndCase{"no table", SignedHead(0, 0), 6000, 6000},
        EndCase{"a position without a size", SignedHead(6000, 0), 6000, 6000},
        EndCase{"too few data directories", SignedHead(5000, 1000, false, 4), 6000, 6000},
        EndCase{"no MZ", WithByte(SignedHead(5000, 1000), 0, 'X'), 6000, 6000},
        EndCase{"no PE signature", WithByte(SignedHead(5000, 1000), 0x80, 'X'), 6000, 6000},
        EndCase{"an unknown optional header", WithByte(SignedHead(5000, 1000), 0x98, 7), 6000,
                6000},
        EndCase{"headers beyond the bytes read", WithByte(SignedHead(5000, 1000), 0x3D, 0x7F), 6000,
                6000},
        EndCase{"a file shorter than the headers", std::vector<std::uint8_t>{'M', 'Z', 0}, 3, 3},
        EndCase{"an empty file", std::vector<std::uint8_t>{}, 0, 0}));

TEST(FindCertificateTable, GivesThePositionAndSize) {
  const std::vector<std::uint8_t> head = SignedHead(0x12345, 0x678);
  const auto table = trailer::FindCertificateTable(head.data(), head.size());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->position, 0x12345u);
  EXPECT_EQ(table->Size, 0x678u);
  // The directory entry lies in the last bytes read: one byte fewer and it is not known.
  const std::size_t entryEnd = 0x80 + 4 + 20 + 96 + 40;
  EXPECT_TRUE(trailer::FindCertificateTable(head.data(), entryEnd).has_value());
  EXPECT_FALSE(trailer::FindCertificateTable(head.data(), entryEnd - 1).has_value());
}

}  // namespace
