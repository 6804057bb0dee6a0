// An outside decoder as a peer: Debian's lhasa extracts our streams wrapped as archive
// members of method -lh1- (this stream format with a 4096-byte window), and must give back
// every corpus input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "corpus.h"
#include "lzh_test_support.h"
#include "tests/support/host_files.h"

namespace {

using lzh_test::Bytes;

// CRC-16 with the reflected polynomial 0xA001, starting from 0: the archive's check of the
// original bytes.
std::uint16_t Crc16(const Bytes& data) {
  std::uint16_t crc = 0;
  for (std::uint8_t byte : data) {
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
      crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

void PutLe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A one-member archive with a level-0 header:
//   0  header length (from offset 2 to the header's end)   1  sum of those bytes, mod 256
//   2  method "-lh1-"   7  packed size   11  original size   15  DOS time and date
//   19 attribute   20 level 0   21 name length   22 name   then the CRC-16 of the original
// followed by the packed stream and a 0 byte that ends the archive.
Bytes WrapAsLh1(const Bytes& original, const Bytes& stream) {
  const std::string name = "member.bin";
  Bytes body = {'-', 'l', 'h', '1', '-'};
  PutLe(body, static_cast<std::uint32_t>(stream.size()), 4);
  PutLe(body, static_cast<std::uint32_t>(original.size()), 4);
  PutLe(body, 0x58210000, 4);  // 2024-01-01 00:00
  body.push_back(0x20);
  body.push_back(0);
  body.push_back(static_cast<std::uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  PutLe(body, Crc16(original), 2);
  std::uint8_t sum = 0;
  for (std::uint8_t b : body) sum = static_cast<std::uint8_t>(sum + b);
  Bytes archive = {static_cast<std::uint8_t>(body.size()), sum};
  archive.insert(archive.end(), body.begin(), body.end());
  archive.insert(archive.end(), stream.begin(), stream.end());
  archive.push_back(0);
  return archive;
}

// What `lha p` prints of the archive's member.
Bytes ExtractWithLhasa(const Bytes& archive, const std::string& tag) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("lzh-peer-" + tag + std::to_string(::getpid()) + ".lzh");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()),
             static_cast<std::streamsize>(archive.size()));
  Bytes out;
  if (FILE* pipe = ::popen(("lha pq '" + path.string() + "'").c_str(), "r")) {
    std::uint8_t block[65536];
    while (const std::size_t got = std::fread(block, 1, sizeof block, pipe))
      out.insert(out.end(), block, block + got);
    EXPECT_EQ(::pclose(pipe), 0);
  }
  std::filesystem::remove(path);
  return out;
}

bool LhasaPresent() { return std::system("lha >/dev/null 2>&1; command -v lha >/dev/null") == 0; }

class LhaPeer : public ::testing::TestWithParam<lzh_test::CorpusCase> {};

TEST_P(LhaPeer, ExtractsOurStreams) {
  if (!LhasaPresent()) GTEST_SKIP() << "lhasa is not installed";
  const lzh_test::CorpusCase& c = GetParam();
  const std::string path = lzh_test::CorpusPath(c);
  if (path.empty()) GTEST_SKIP() << "the corpus could not be generated (python3 missing?)";
  const Bytes input = test_support::ReadHostBytes(path);
  for (lzh::EncodeLevel level : {lzh::EncodeLevel::kDefault, lzh::EncodeLevel::kBest}) {
    const Bytes archive = WrapAsLh1(input, lzh_test::Encode(input, level));
    const Bytes extracted = ExtractWithLhasa(archive, c.name);
    ASSERT_EQ(extracted.size(), input.size());
    ASSERT_TRUE(extracted == input);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, LhaPeer, ::testing::ValuesIn(lzh_test::CorpusCases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
