/*
 * Pins down the bytes of the trailer and of the integrity block, and the rules for the names and
 * numbers they hold. A trailer is read from its end: the 5-byte tail gives the count, and the
 * count gives the place where the 28-byte records start. The integrity block is found in a similar
 * way, through a footer as long as a record that carries the block's length. Functions that judge
 * or decode a block return a problem text, empty when there is none, while the encoders throw
 * std::invalid_argument. Layouts are compared with literal bytes as well as decoded back, so an
 * error shared by encoder and decoder still shows.
 */
#include "formats/trailer_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "formats/crc32.h"

namespace {

using trailer::DecodeRecord;
using trailer::EncodeTrailer;

// The trailer of this build: three files behind an 889,856-byte main program.
const std::vector<ManifestEntry> kSampleManifest = {
    {"MORVELANE.HLP", 889856, 54003},
    {"Uninstal.exe", 943859, 179200},
    {"MORVLIB1.DLL", 1123059, 163840},
};
// The end of the last entry: 1123059 + 163840 = 1286899.
constexpr std::int32_t kSampleUnpackedSize = 1286899;

TEST(TrailerLayout, SampleManifestBytes) {
  std::vector<std::uint8_t> bytes = EncodeTrailer(kSampleManifest, kSampleUnpackedSize);
  // 3 * 28 + 5: behind an image of 83,968 bytes, file positions 83,968 to 84,056.
  ASSERT_EQ(bytes.size(), 89u);

  // Record 1: the length byte, the name, zeros behind it, Offset and Size.
  const std::uint8_t record1[28] = {13,   'M',  'O',  'R',  'V',  'E',  'L',  'A', 'N', 'E',
                                    '.',  'H',  'L',  'P',  0,    0,    0,    0,   0,   0,
                                    0x00, 0x94, 0x0D, 0x00, 0xF3, 0xD2, 0x00, 0x00};
  // The name field is 20 bytes, so Offset stands at 20 and Size at 24, low byte first: 889856 is
  // 0x000D9400 and 54003 is 0x0000D2F3. All 28 bytes are compared, so the padding behind the 13
  // characters must be zero as well.
  EXPECT_EQ(0, std::memcmp(bytes.data(), record1, sizeof record1));
  // The count byte at 84,052 and the unpacked size at 84,053.
  EXPECT_EQ(bytes[84], 3);
  // 1286899 is 0x0013A2F3, stored low byte first in the last four bytes, 85 to 88.
  const std::uint8_t size[4] = {0xF3, 0xA2, 0x13, 0x00};
  EXPECT_EQ(0, std::memcmp(&bytes[85], size, sizeof size));
}

TEST(TrailerLayout, SampleManifestDecodesBack) {
  std::vector<std::uint8_t> bytes = EncodeTrailer(kSampleManifest, kSampleUnpackedSize);
  // The tail is read first because it has a fixed size and place, while the number of records
  // before it is known only from its count.
  trailer::Tail tail = trailer::DecodeTail(&bytes[bytes.size() - trailer::kTailSize]);
  EXPECT_EQ(tail.count, 3);
  EXPECT_EQ(tail.UnpackedSize, kSampleUnpackedSize);
  // The whole file is 83968 + 89 = 84057 bytes long; 84057 - 5 - 3 * 28 leads back to the end of
  // the image.
  ASSERT_EQ(trailer::RecordsStart(84057, tail.count), 83968);
  for (std::size_t i = 0; i < kSampleManifest.size(); ++i) {
    // The vector holds the trailer alone, so record i starts at i * 28 here and not at the file
    // position checked above.
    trailer::Record record = DecodeRecord(&bytes[i * trailer::kRecordSize]);
    EXPECT_EQ(record.nameLength, kSampleManifest[i].Name.size());
    EXPECT_EQ(record.entry.Name, kSampleManifest[i].Name);
    EXPECT_EQ(record.entry.Offset, kSampleManifest[i].Offset);
    EXPECT_EQ(record.entry.Size, kSampleManifest[i].Size);
    EXPECT_EQ(trailer::RecordProblem(record, kWesternCodePage), "");
  }
}

TEST(TrailerLayout, Int32IsLittleEndianAndSigned) {
  struct Case {
    std::int32_t value;
    std::uint8_t bytes[4];
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {1, 0, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {1286899, {0xF3, 0xA2, 0x13, 0x00}},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    std::uint8_t encoded[4] = {};
    trailer::EncodeInt32(c.value, encoded);
    // Each direction is held against the literal bytes instead of against the other, so a wrong
    // byte order in both cannot cancel out.
    EXPECT_EQ(0, std::memcmp(encoded, c.bytes, 4)) << c.value;
    EXPECT_EQ(trailer::DecodeInt32(c.bytes), c.value);
  }
}

TEST(TrailerLayout, NameFieldTakesTheLengthByte) {
  struct Case {
    const char* field;  // 20 bytes: length byte and 19 characters
    std::uint8_t length;
    const char* name;
  };
  // The length byte stands in a literal of its own before "ABC...", because A to F are hex digits
  // and would otherwise be read as part of the \x escape.
  const Case cases[] = {
      // A length of 12 with the leftovers of a longer name behind it.
      {"\x0cUninstal.exeHLP\0\0\0\0", 12, "Uninstal.exe"},
      {"\x00LEFTOVER\0\0\0\0\0\0\0\0\0\0\0", 0, ""},
      {"\x13"
       "ABCDEFGHIJKLMNOPQRS",
       19, "ABCDEFGHIJKLMNOPQRS"},
      // A length above 19 is kept as read; the name stops at the field's end.
      {"\xff"
       "ABCDEFGHIJKLMNOPQRS",
       255, "ABCDEFGHIJKLMNOPQRS"},
  };
  for (const Case& c : cases) {
    std::uint8_t length = 0;
    // The decoder is given no size, so each literal has to supply the full 20 bytes, embedded
    // zeros included. The length comes back through the second argument as it was stored, even
    // where the name is shorter.
    std::string name =
        trailer::DecodeNameField(reinterpret_cast<const std::uint8_t*>(c.field), &length);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(name, c.name);
  }
}

// The start is the file size less the 5-byte tail and 28 bytes a record: 7145 - 5 - 255 * 28 = 0,
// and 100 - 5 - 4 * 28 = -17. A caller has to check the sign before using it as a position.
TEST(TrailerLayout, RecordsStartIsNegativeWhenTheCountDoesNotFit) {
  EXPECT_EQ(trailer::RecordsStart(5, 0), 0);
  EXPECT_EQ(trailer::RecordsStart(7145, 255), 0);
  EXPECT_EQ(trailer::RecordsStart(7144, 255), -1);
  EXPECT_EQ(trailer::RecordsStart(100, 4), -17);
}

TEST(TrailerLayout, EncodesAtMost255Records) {
  // The entries all have the same name and offset, and encoding still succeeds: the rules between
  // records belong to FindManifestProblem, not to the encoder.
  std::vector<ManifestEntry> entries(255, ManifestEntry{"F.DAT", 10, 0});
  EXPECT_EQ(EncodeTrailer(entries, 10).size(), trailer::kMaxTrailerSize);
  EXPECT_EQ(trailer::kMaxTrailerSize, 7145u);
  // The count is stored in one byte, so a 256th record could not be counted.
  entries.push_back(entries.back());
  EXPECT_THROW(EncodeTrailer(entries, 10), std::invalid_argument);
}

TEST(TrailerLayout, EncodesOnlyPlainNames) {
  EXPECT_THROW(trailer::EncodeRecord({"A\\B", 0, 0}), std::invalid_argument);
  // 20 characters, one more than the name field holds behind its length byte.
  EXPECT_THROW(trailer::EncodeRecord({"ABCDEFGHIJKLMNOPQRST", 0, 0}), std::invalid_argument);
  EXPECT_THROW(EncodeTrailer({{"", 0, 0}}, 0), std::invalid_argument);
}

TEST(TrailerNames, PlainFileNamesOnly) {
  struct Case {
    std::string name;
    std::string problem;  // empty: accepted
  };
  // Only the whole names "." and ".." are refused for their dots, so "..LIB" passes. The last row
  // breaks two rules, and the path is reported ahead of the control character.
  const Case cases[] = {
      {"MORVELANE.HLP", ""},
      {"ABCDEFGHIJKLMNOPQRS", ""},
      {"..LIB", ""},
      {".LIB", ""},
      {"", "is empty"},
      {"ABCDEFGHIJKLMNOPQRST", "\"ABCDEFGHIJKLMNOPQRST\" is longer than 19 characters"},
      {"..\\WIN.INI", "\"..\\WIN.INI\" holds a path (\"\\\", \"/\" or \":\")"},
      {"sub/file", "\"sub/file\" holds a path (\"\\\", \"/\" or \":\")"},
      {"C:EVIL", "\"C:EVIL\" holds a path (\"\\\", \"/\" or \":\")"},
      {".", "\".\" is not a file name"},
      {"..", "\"..\" is not a file name"},
      // Unprintable bytes are shown escaped.
      {"\x01/", "\"\\x01/\" holds a path (\"\\\", \"/\" or \":\")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trailer::NameProblem(c.name, kWesternCodePage), c.problem) << c.name;
}

// Names that Windows would take for another file, for a device, or not at all.
TEST(TrailerNames, OnlyNamesWindowsHoldsAsThatFile) {
  // What counts is the part before the first dot, in any letter case and without the spaces at its
  // end: "prn.tar.gz" gives "prn" and "aux .txt" gives "aux". "COM10" and "AUX_.DAT" only begin
  // like a device and pass, as does "A.NUL", where the device name is the extension.
  const std::string device =
      " is a device on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any "
      "extension), not a file";
  const std::string refused = " holds a character Windows refuses ";
  struct Case {
    std::string name;
    std::string problem;  // empty: accepted
  };
  // Dots and spaces at the end come off together, so "A. . " would become "A"; of "..." nothing is
  // left, and its text names no file. The ending is judged before the device, as "LPT5." shows.
  // The name with a zero byte is built with its length, since a plain literal would end at the
  // zero.
  const Case cases[] = {
      {"NUL", "\"NUL\"" + device},
      {"NUL.TXT", "\"NUL.TXT\"" + device},
      {"lpt1.dll", "\"lpt1.dll\"" + device},
      {"Con", "\"Con\"" + device},
      {"prn.tar.gz", "\"prn.tar.gz\"" + device},
      {"aux .txt", "\"aux .txt\"" + device},
      {"COM9", "\"COM9\"" + device},
      {"com\xB9.txt", "\"com\xB9.txt\"" + device},
      {"LPT5.", "\"LPT5.\" ends in a dot, which Windows drops: it would be the file \"LPT5\""},
      {"CONFIG.SYS", ""},
      {"NULL", ""},
      {"COM10", ""},
      {"LPT0", ""},
      {"COM", ""},
      {"AUX_.DAT", ""},
      {"A.NUL", ""},
      {"Uninstal.exe.",
       "\"Uninstal.exe.\" ends in a dot, which Windows drops: it would be the file "
       "\"Uninstal.exe\""},
      {"README ",
       "\"README \" ends in a space, which Windows drops: it would be the file "
       "\"README\""},
      {"A. . ", "\"A. . \" ends in a space, which Windows drops: it would be the file \"A\""},
      {"...", "\"...\" ends in a dot, which Windows drops"},
      {" LEADING.TXT", ""},
      {"what?.txt", "\"what?.txt\"" + refused + "(\"?\")"},
      {"a<b", "\"a<b\"" + refused + "(\"<\")"},
      {"a>b", "\"a>b\"" + refused + "(\">\")"},
      {"say\"hi\"", "\"say\"hi\"\"" + refused + "(\"\"\")"},
      {"a|b", "\"a|b\"" + refused + "(\"|\")"},
      {"*.*", "\"*.*\"" + refused + "(\"*\")"},
      {"TAB\tNAME", "\"TAB\\x09NAME\"" + refused + "(the control character \\x09)"},
      {std::string("NUL\0X", 5), "\"NUL\\x00X\"" + refused + "(the control character \\x00)"},
      {"DEL\x7F", ""},
      {"caf\xE9.txt", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trailer::NameProblem(c.name, kWesternCodePage), c.problem) << c.name;
}

// Names of a double-byte code page: the second byte of 表 (0x95 0x5C) and of 予 (0x97 0x5C)
// is no "\", that of \x83\x7C no "|"; the same bytes in 1252 are refused. Device names
// take the superscript digits of 1252 only: in 1251 0xB9 is the numero sign.
TEST(TrailerNames, FollowTheNamesCodePage) {
  struct Case {
    std::string name;
    CodePage codePage;
    bool refused;
  };
  // A lead byte takes the next byte with it, so a name has to be walked character by character. In
  // "A\\\x95\x5C" the first 0x5C stands alone and is a backslash, while the second belongs to
  // 0x95. In 1252 each byte is a character, and the same 0x5C is refused.
  const Case cases[] = {
      {"\x95\x5C.TXT", 932, false}, {"\x95\x5C.TXT", 1252, true},  {"\x97\x5C", 932, false},
      {"\x83\x7C.DAT", 932, false}, {"\x83\x7C.DAT", 1252, true},  {"A\\\x95\x5C", 932, true},
      {"\x95\x5C?", 932, true},     {"COM\xB9", 1252, true},       {"COM\xB9", 1251, false},
      {"com1.\x95\x5C", 932, true}, {"\xCD\xD3\xCB", 1251, false}, {"nul.\xE0", 1251, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!trailer::NameProblem(c.name, c.codePage).empty(), c.refused)
        << c.name << " in " << c.codePage << ": " << trailer::NameProblem(c.name, c.codePage);
  }
}

TEST(TrailerLayout, EncodesNoNameWindowsCannotHold) {
  // One name for each kind of refusal: a device, a dot at the end, and a character Windows does
  // not accept. None of them is too long or holds a path, so the encoder must apply these rules
  // too.
  for (const char* name : {"NUL.TXT", "Uninstal.exe.", "a*b"}) {
    EXPECT_THROW(trailer::EncodeRecord({name, 10, 0}), std::invalid_argument) << name;
  }
}

TEST(TrailerNames, RecordProblems) {
  // Takes the length byte apart from the name, so that the two can disagree, as they do after
  // decoding a field whose length byte is above 19.
  auto record = [](std::uint8_t length, std::string name, std::int32_t offset, std::int32_t size) {
    return trailer::Record{length, ManifestEntry{std::move(name), offset, size}};
  };
  struct Case {
    trailer::Record record;
    std::string problem;
  };
  const Case cases[] = {
      {record(8, "FILE.DAT", 0, 0), ""},
      {record(20, "ABCDEFGHIJKLMNOPQRS", 0, 0), "the name length 20 is above 19"},
      {record(0, "", 0, 0), "the name is empty"},
      {record(2, "..", 0, 0), "the name \"..\" is not a file name"},
      {record(8, "FILE.DAT", -1, 5), "the offset -1 of \"FILE.DAT\" is negative"},
      {record(8, "FILE.DAT", 5, INT32_MIN), "the size -2147483648 of \"FILE.DAT\" is negative"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trailer::RecordProblem(c.record, kWesternCodePage), c.problem);
}

}  // namespace

namespace {

// The four bytes of each CRC differ from one another, so any mistake in byte order changes the
// encoded block.
const std::vector<VolumeCheck> kTwoVolumes = {{1000, 0x12345678u}, {999, 0xCAFEF00Du}};

TEST(IntegrityBlock, LayoutOfTwoVolumes) {
  std::vector<std::uint8_t> bytes = trailer::EncodeIntegrityBlock(kTwoVolumes);
  ASSERT_EQ(bytes.size(), 50u);  // 34 + 8 * 2
  ASSERT_EQ(trailer::IntegrityBlockSize(2), 50u);
  // The head takes 6 bytes, with the stream size 1999 = 0x07CF being the sum 1000 + 999. Two
  // volumes of 8 bytes each, size then CRC, bring it to 22, where the footer starts.
  const std::uint8_t head[22] = {1,    2,    0xCF, 0x07, 0,    0,  // version, V, 1999
                                 0xE8, 0x03, 0,    0,    0x78, 0x56, 0x34, 0x12,   // volume 1
                                 0xE7, 0x03, 0,    0,    0x0D, 0xF0, 0xFE, 0xCA};  // volume 2
  EXPECT_EQ(0, std::memcmp(bytes.data(), head, sizeof head));
  // The footer, as long as a record: a name length of 255, the marker, L, the block's CRC.
  const std::uint8_t* footer = &bytes[22];
  EXPECT_EQ(footer[0], 0xFF);
  EXPECT_EQ(0, std::memcmp(footer + 1, "VOLUME SIZES, CRC32", 19));
  EXPECT_EQ(trailer::DecodeInt32(footer + 20), 50);
  // Read as a record, the footer has a name length that no sound record can have, so it cannot
  // pass for one.
  trailer::Record asRecord = DecodeRecord(footer);
  EXPECT_EQ(asRecord.nameLength, 255);
  EXPECT_EQ(trailer::RecordProblem(asRecord, kWesternCodePage), "the name length 255 is above 19");

  // The length is found from the 28 footer bytes alone, which lets a reader locate the start of
  // the block before decoding it.
  ASSERT_EQ(trailer::IntegrityBlockLength(footer), std::optional<std::uint32_t>(50));
  trailer::IntegrityBlock block;
  ASSERT_EQ(trailer::DecodeIntegrityBlock(bytes.data(), bytes.size(), block), "");
  EXPECT_EQ(block.streamSize, 1999u);
  ASSERT_EQ(block.volumes.size(), 2u);
  EXPECT_EQ(block.volumes[1].Size, 999u);
  EXPECT_EQ(block.volumes[1].Crc, 0xCAFEF00Du);
}

TEST(IntegrityBlock, EncodesOneTo255Volumes) {
  EXPECT_THROW(trailer::EncodeIntegrityBlock({}), std::invalid_argument);
  EXPECT_EQ(trailer::EncodeIntegrityBlock(std::vector<VolumeCheck>(255, {1, 2})).size(),
            34u + 8 * 255);
  EXPECT_THROW(trailer::EncodeIntegrityBlock(std::vector<VolumeCheck>(256, {1, 2})),
               std::invalid_argument);
  // The sizes add up to 2^32, one more than the 4-byte stream size can hold; a wrapped sum would
  // be 0.
  EXPECT_THROW(trailer::EncodeIntegrityBlock({{0xFFFFFFFFu, 0}, {1, 0}}), std::invalid_argument);
}

TEST(IntegrityBlock, NoMarkerNoBlock) {
  std::vector<std::uint8_t> footer(28, 0);
  EXPECT_FALSE(trailer::IntegrityBlockLength(footer.data()));
  std::vector<std::uint8_t> bytes = trailer::EncodeIntegrityBlock(kTwoVolumes);
  std::vector<std::uint8_t> nearly(bytes.end() - 28, bytes.end());
  // The marker text is exactly 19 characters long and could be a record's name, so the text alone
  // must not be enough: the length byte of 255 has to be there too.
  nearly[0] = 19;  // a record's largest name length
  EXPECT_FALSE(trailer::IntegrityBlockLength(nearly.data()));
  nearly[0] = 0xFF;
  nearly[19] = '3';  // "CRC32" spelled "CRC33"
  EXPECT_FALSE(trailer::IntegrityBlockLength(nearly.data()));
}

// Sets the block's own CRC anew after a change, so that the change itself is what is found.
void Reseal(std::vector<std::uint8_t>& bytes) {
  // The CRC covers everything but its own last four bytes. The cast only changes the type that
  // EncodeInt32 takes; the four bytes written are those of the unsigned value.
  trailer::EncodeInt32(static_cast<std::int32_t>(Crc32Of(bytes.data(), bytes.size() - 4)),
                       &bytes[bytes.size() - 4]);
}

TEST(IntegrityBlock, DamagedBlocks) {
  struct Case {
    const char* what;
    void (*change)(std::vector<std::uint8_t>&);
    std::string problem;
  };
  // The first two changes are not resealed and stop at the CRC. The others give the block a
  // matching CRC, without which the checks behind it would not be reached.
  const Case cases[] = {
      {"a changed size", [](auto& b) { b[6] ^= 1; }, "its CRC-32 does not match its contents"},
      {"a changed CRC", [](auto& b) { b[b.size() - 1] ^= 0x80; },
       "its CRC-32 does not match its contents"},
      {"another version",
       [](auto& b) {
         b[0] = 2;
         Reseal(b);
       },
       "its version 2 is not 1, the only one this program reads (a later setup-pack wrote it)"},
      {"a volume count that does not fill the length",
       [](auto& b) {
         // Three volumes would need 34 + 8 * 3 = 58 bytes, but the block has 50.
         b[1] = 3;
         Reseal(b);
       },
       "its 3 volumes do not fill its length 50"},
      {"no volume",
       [](auto& b) {
         b[1] = 0;
         Reseal(b);
       },
       "its 0 volumes do not fill its length 50"},
      {"sizes that do not add up",
       [](auto& b) {
         // The low byte of the stream size goes from 0xCF to 0xCE, so 1999 becomes 1998 while the
         // volumes still add up to 1999.
         b[2] ^= 1;
         Reseal(b);
       },
       "its volume sizes add up to 1999, not to its stream size 1998"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = trailer::EncodeIntegrityBlock(kTwoVolumes);
    c.change(bytes);
    trailer::IntegrityBlock block;
    // A value that no row's block holds, so that a decoder which writes its result before it has
    // finished checking is noticed.
    block.streamSize = 7;
    EXPECT_EQ(trailer::DecodeIntegrityBlock(bytes.data(), bytes.size(), block), c.problem)
        << c.what;
    EXPECT_EQ(block.streamSize, 7u) << c.what << ": left unchanged";
  }
}

TEST(IntegrityBlock, LengthsThatDoNotFit) {
  struct Case {
    std::uint32_t length;
    std::int64_t recordsStart;
    std::string problem;
  };
  // One volume gives the smallest length, 34 + 8 = 42, and 255 give the largest, 2074. A length
  // equal to recordsStart is accepted, as the block then begins at position 0; 50 bytes before 49
  // would begin at -1.
  const Case cases[] = {
      {42, 42, ""},
      {34 + 8 * 255, 5000, ""},
      {41, 1000, "its length 41 is not one of a block of 1 to 255 volumes"},
      {34 + 8 * 255 + 1, 5000, "its length 2075 is not one of a block of 1 to 255 volumes"},
      {0xFFFFFFFFu, 5000, "its length 4294967295 is not one of a block of 1 to 255 volumes"},
      {50, 49, "its length 50 reaches before the start of the file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trailer::IntegrityLengthProblem(c.length, c.recordsStart), c.problem) << c.length;
  }
}

}  // namespace
