// The manifest trailer: the list of the files that the container carries, appended behind the
// setup program's image. The setup program reads it (ReadManifest); setup-pack writes, lists
// and checks it. This module is the one place that knows its bytes.
//
// Layout at the end of the file, S the file's size and N the record count; every integer is
// little-endian:
//
//   position        length  field
//   S - 5 - 28*N    28*N    N records, in container order (the first follows the main program)
//   S - 5           1       N, unsigned, 0 to 255
//   S - 4           4       UnpackedSize, signed: the size of the whole container
//
// One record of 28 bytes:
//
//   offset  length  field
//   0       1       name length L, 0 to 19
//   1       19      name characters: the first L bytes are the name; the bytes behind them are
//                   undefined and ignored (this module writes zeros there)
//   20      4       Offset, signed: position of the file's first byte in the container
//   24      4       Size, signed: the file's length
//
// The records and the tail have no signature, version or checksum: a trailer is found only by
// its position, so a reader takes whatever the last bytes of a file hold. At most
// 28*255 + 5 = 7,145 bytes.
//
// "The end of the file" is S, except in a setup program signed after packing: there the
// certificate table that the PE header's security directory names ends the file, and S is
// where it begins (formats/certificate_table.h). setup-pack puts up to 7 zero bytes in front
// of the integrity block (or the records) of a PE image so that S is a multiple of 8, where a
// signing tool places the table without padding; readers never look at those bytes.
//
// The integrity block. setup-pack writes it right in front of the records, so a reader that
// knows nothing of it finds the records and the tail where they always were; a trailer may
// lack it, and a setup program without it installs unchecked. R is the records' start
// (S - 5 - 28*N), V the number of volumes (1 to 255), L = 34 + 8*V the block's length:
//
//   position     length  field
//   R - L        1       version, 1
//   R - L + 1    1       V
//   R - L + 2    4       StreamSize, unsigned: the bytes of all volumes together
//   R - L + 6    8*V     for each volume in order: its size, then the CRC-32 of its bytes
//                        (formats/crc32.h), both unsigned
//   R - 28       28      the marked footer (formats/marked_footer.h), as long as a record:
//     R - 28     1         0xFF, a name length that no record has: a reader whose count is one
//                          too high takes the footer for a record and refuses it
//     R - 27     19        the marker "VOLUME SIZES, CRC32"
//     R - 8      4         L, unsigned: where the block starts, counted back from R
//     R - 4      4         the CRC-32 of the block's first L - 4 bytes
//
// A reader looks for the marker in the 28 bytes before R; without it there is no block. With
// it, the block must be whole: a length that does not fit, a CRC that differs, another
// version, or sizes that do not add up to StreamSize make a damaged block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/records.h"
#include "formats/marked_footer.h"

namespace trailer {

constexpr std::size_t kNameFieldSize = 20;  // the length byte and 19 characters
constexpr std::size_t kMaxNameLength = 19;
constexpr std::size_t kRecordSize = 28;
constexpr std::size_t kTailSize = 5;  // the count byte and UnpackedSize
constexpr std::size_t kMaxRecords = 255;
constexpr std::size_t kMaxTrailerSize = kRecordSize * kMaxRecords + kTailSize;

using RecordBytes = std::array<std::uint8_t, kRecordSize>;
using TailBytes = std::array<std::uint8_t, kTailSize>;

// The two fields at the very end of the file.
struct Tail {
  std::uint8_t count = 0;
  std::int32_t UnpackedSize = 0;
};

// A record as stored: the length byte as it stands (it may exceed 19 in a damaged trailer)
// and the entry, whose Name holds at most 19 characters.
struct Record {
  std::uint8_t nameLength = 0;
  ManifestEntry entry;
};

std::int32_t DecodeInt32(const std::uint8_t* bytes);
void EncodeInt32(std::int32_t value, std::uint8_t* bytes);

TailBytes EncodeTail(const Tail& tail);
Tail DecodeTail(const std::uint8_t* bytes);

// Decodes the 20-byte name field: the name is its first min(L, 19) characters.
std::string DecodeNameField(const std::uint8_t* field, std::uint8_t* nameLength);
Record DecodeRecord(const std::uint8_t* bytes);
// Precondition: NameProblem(entry.Name, codePage) is empty, codePage being the product's, of
// the names setup-pack writes. Throws std::invalid_argument otherwise.
RecordBytes EncodeRecord(const ManifestEntry& entry, CodePage codePage = kWesternCodePage);

// The whole trailer for a list of entries: records, count, size.
// Throws std::invalid_argument for more than 255 entries or a name that NameProblem refuses.
std::vector<std::uint8_t> EncodeTrailer(const std::vector<ManifestEntry>& entries,
                                        std::int32_t unpackedSize,
                                        CodePage codePage = kWesternCodePage);

// Where the records begin in a file of fileSize bytes with count records (negative when the
// count does not fit the file).
std::int64_t RecordsStart(std::int64_t fileSize, std::uint8_t count);

// The integrity block's fixed parts.
constexpr std::size_t kIntegrityFooterSize = kMarkedFooterSize;
constexpr std::size_t kIntegrityHeadSize = 6;  // version, V and StreamSize
constexpr std::size_t kVolumeCheckSize = 8;
constexpr std::uint8_t kIntegrityVersion = 1;
constexpr std::size_t kMaxIntegrityVolumes = 255;

struct IntegrityBlock {
  std::uint32_t streamSize = 0;
  std::vector<VolumeCheck> volumes;  // in volume order
};

// The block's length L for V volumes.
constexpr std::size_t IntegrityBlockSize(std::size_t volumeCount) {
  return kIntegrityHeadSize + kVolumeCheckSize * volumeCount + kIntegrityFooterSize;
}

// The whole block for the volumes, footer last; StreamSize is their sizes' sum.
// Throws std::invalid_argument for no volume, more than 255, or sizes above 4 GiB together.
std::vector<std::uint8_t> EncodeIntegrityBlock(const std::vector<VolumeCheck>& volumes);

// The block's length L when the 28 bytes at footer (the ones before the records) carry the
// marker; nothing when they do not, and then the file has no block.
std::optional<std::uint32_t> IntegrityBlockLength(const std::uint8_t* footer);

// Empty when a block of length L can stand in front of records that start at recordsStart;
// otherwise what is wrong.
std::string IntegrityLengthProblem(std::uint32_t length, std::int64_t recordsStart);

// Decodes the length bytes of a whole block (the footer last) into block. Empty when it is
// sound; otherwise what is wrong, and block is left unchanged.
std::string DecodeIntegrityBlock(const std::uint8_t* bytes, std::size_t length,
                                 IntegrityBlock& block);

// Empty when name is a plain file name that can be joined to a directory and that Windows
// holds as the file it names: 1 to 19 characters, no "\", "/" or ":", not "." or "..", none
// of < > " | ? * and no control character, not ending in a dot or a space (Windows drops
// them), and no device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case and
// with any extension). Otherwise what is wrong with it, to follow the words "the name", e.g.
// "\"..\" is not a file name". The name is of codePage: a character there is one of the code
// page (the second byte of a double-byte one is never taken for "\" or "|"), and letter case
// and the superscript digits of device names are the code page's.
std::string NameProblem(const std::string& name, CodePage codePage);

// Empty when a stored record can be installed as it stands: a length byte of at most 19, a
// plain name, and an Offset and Size that are not negative. Otherwise what is wrong.
std::string RecordProblem(const Record& record, CodePage codePage);

}  // namespace trailer
