/*
 * Checks where a PE image is found to end within its file, so that bytes appended behind it can be
 * told apart from the image itself. Images are built from PeFile, written to a fresh folder and
 * measured, and the result is held against an offset worked out by hand. Files without a whole
 * image must give no value, while a file that cannot be opened must throw.
 */
#include "tools/pack/pe_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/pack/test_files.h"

namespace {

TEST(PeImageEnd, CountsSectionsSymbolsAndCertificates) {
  struct Case {
    const char* what;
    PeFile file;
    std::uint64_t end;
  };
  PeFile plain;
  PeFile appended;
  appended.appended = 89;
  PeFile symbols;
  symbols.symbolTable = 0x400;
  symbols.symbolCount = 2;
  symbols.stringTableLength = 10;
  PeFile symbolsAppended = symbols;
  symbolsAppended.appended = 5;
  PeFile signedFile;
  signedFile.certificates = 0x400;
  signedFile.certificatesSize = 0x100;
  // A COFF symbol takes 18 bytes, hence 36 for two. The certificate table counts as part of the
  // image: 0x400 + 0x100 = 0x500.
  const Case cases[] = {
      {"sections only", plain, 0x400},
      {"a trailer behind the sections", appended, 0x400},
      {"COFF symbols and strings", symbols, 0x400 + 36 + 10},
      {"a trailer behind the strings", symbolsAppended, 0x400 + 36 + 10},
      {"a certificate table", signedFile, 0x500},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.Write("SETUP.EXE", c.file.Bytes());
    std::optional<std::uint64_t> end = PeImageEnd(path);
    ASSERT_TRUE(end.has_value()) << c.what;
    EXPECT_EQ(*end, c.end) << c.what;
  }
}

TEST(PeImageEnd, NothingToSayForOtherFiles) {
  std::vector<std::uint8_t> text(300, 'x');
  std::vector<std::uint8_t> truncated = PeFile{}.Bytes();
  truncated.resize(0x300);  // the section's raw data would end beyond the file
  std::vector<std::uint8_t> badHeader = PeFile{}.Bytes();
  // The pointer is little-endian, so these bytes make its low half 0xFFF0, far behind the image's
  // 0x400 bytes.
  badHeader[0x3C] = 0xF0;  // "PE" header pointer into nowhere
  badHeader[0x3D] = 0xFF;
  for (const auto& bytes : {text, truncated, badHeader}) {
    TempDir dir;
    std::string path = dir.Write("SETUP.EXE", bytes);
    EXPECT_FALSE(PeImageEnd(path).has_value());
  }
}

TEST(PeImageEnd, UnreadableFileThrows) {
  EXPECT_THROW(PeImageEnd("/nonexistent/setup.exe"), std::runtime_error);
}

}  // namespace
