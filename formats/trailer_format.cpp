/*
 * Converts the trailer and its integrity block between structures and bytes, and judges what was
 * read. The encoders check their input first and throw, so they write no bytes for a refused name
 * or count. The record and tail decoders take bytes as they stand; RecordProblem judges a decoded
 * record afterwards. For an integrity block the order is IntegrityBlockLength on the footer,
 * IntegrityLengthProblem on the result, then DecodeIntegrityBlock on the whole block. Problems
 * come back as text, and an empty string means none.
 */
#include "formats/trailer_format.h"

#include <cstdio>
#include <stdexcept>

#include "base/paths.h"

namespace trailer {
namespace {

// Offsets inside a record.
constexpr std::size_t kOffsetField = 20;
constexpr std::size_t kSizeField = 24;

// Exactly 19 characters, which with the terminator fill a Marker; the terminator itself is not
// written to the block.
constexpr Marker kIntegrityMarker = "VOLUME SIZES, CRC32";

std::uint32_t DecodeUint32(const std::uint8_t* bytes) {
  // The cast keeps all 32 bits, so sizes and CRCs from 0x80000000 up survive the detour through
  // the signed decoder.
  return static_cast<std::uint32_t>(DecodeInt32(bytes));
}
void EncodeUint32(std::uint32_t value, std::uint8_t* bytes) {
  EncodeInt32(static_cast<std::int32_t>(value), bytes);
}

// A name as a message shows it: in double quotes, with unprintable bytes as \xNN.
std::string Quoted(const std::string& name) {
  std::string text = "\"";
  // As unsigned char, bytes from 0x80 up are not negative and so do not pass for control
  // characters; they go into the text unchanged.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text + "\"";
}

// The characters that Windows refuses in a file name besides the path separators: < > " | ?
// * and the control characters, each a character of its own (the second byte of a
// double-byte character may be "|"). Empty when name holds none, else the first one as a
// message shows it.
std::string RefusedCharacter(const std::string& name, CodePage codePage) {
  // Steps by whole characters, so the second byte of a double-byte character is never looked at on
  // its own.
  for (std::size_t at = 0; at < name.size(); at += CharacterLength(codePage, name, at)) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (CharacterLength(codePage, name, at) != 1) continue;
    if (c < 0x20) {
      char escaped[32];
      std::snprintf(escaped, sizeof escaped, "the control character \\x%02X", c);
      return escaped;
    }
    if (std::string("<>\"|?*").find(static_cast<char>(c)) != std::string::npos) {
      return std::string("\"") + static_cast<char>(c) + "\"";
    }
  }
  return "";
}

// A name ending in a dot or a space: Windows drops those, so the file would be another.
std::string TrailingProblem(const std::string& name) {
  // name.back() needs a name that is not empty; NameProblem has refused the empty one before it
  // calls this.
  std::string problem = Quoted(name) + " ends in " + (name.back() == '.' ? "a dot" : "a space") +
                        ", which Windows drops";
  // "A.TXT. " keeps "A.TXT", which the message names. A name of only dots and blanks, such as
  // "...", leaves nothing to name, so the message stops earlier.
  std::string::size_type kept = name.find_last_not_of(". ");
  if (kept == std::string::npos) return problem;
  return problem + ": it would be the file " + Quoted(name.substr(0, kept + 1));
}

// Whether Windows takes name for a device rather than a file: CON, PRN, AUX, NUL, COM1 to
// COM9 or LPT1 to LPT9 in any case, alone or with an extension ("NUL.TXT"), blanks before
// the dot included. The superscript digits 1, 2 and 3 of the Western code page (which no
// other code page holds at those bytes) count too.
bool IsDeviceName(const std::string& name, CodePage codePage) {
  std::string stem = name.substr(0, FindCharacter(name, ".", codePage));
  // Cuts the blanks that stood before the dot: "nul .txt" gives "nul ", then "NUL". A stem of
  // blanks alone becomes empty, since npos + 1 is 0, and matches no device.
  stem = UpperCase(stem.erase(stem.find_last_not_of(' ') + 1), codePage);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  // The length test also makes stem[3] below valid, and lets "COM10" through as an ordinary file
  // name.
  if (stem.size() != 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const unsigned char digit = static_cast<unsigned char>(stem[3]);
  if (digit >= '1' && digit <= '9') return true;
  return codePage == kWesternCodePage && (digit == 0xB9 || digit == 0xB2 || digit == 0xB3);
}

}  // namespace

std::int32_t DecodeInt32(const std::uint8_t* bytes) {
  // Each byte is widened to unsigned before its shift; a plain int could not hold a top byte of
  // 0x80 or more shifted by 24.
  std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                        std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

void EncodeInt32(std::int32_t value, std::uint8_t* bytes) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

TailBytes EncodeTail(const Tail& tail) {
  TailBytes bytes{};
  bytes[0] = tail.count;
  EncodeInt32(tail.UnpackedSize, &bytes[1]);
  return bytes;
}

Tail DecodeTail(const std::uint8_t* bytes) { return Tail{bytes[0], DecodeInt32(&bytes[1])}; }

std::string DecodeNameField(const std::uint8_t* field, std::uint8_t* nameLength) {
  *nameLength = field[0];
  // The stored length is handed back uncut while the name is capped: a length byte of 200 gives
  // nameLength 200 and 19 characters. The read thus stays inside the field, and RecordProblem can
  // still see the damage.
  std::size_t length = *nameLength < kMaxNameLength ? *nameLength : kMaxNameLength;
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

Record DecodeRecord(const std::uint8_t* bytes) {
  Record record;
  record.entry.Name = DecodeNameField(bytes, &record.nameLength);
  record.entry.Offset = DecodeInt32(bytes + kOffsetField);
  record.entry.Size = DecodeInt32(bytes + kSizeField);
  return record;
}

RecordBytes EncodeRecord(const ManifestEntry& entry, CodePage codePage) {
  // This check is what makes the narrowing cast and the copy below fit: a name of 1 to 19
  // characters ends before the Offset field at byte 20.
  std::string problem = NameProblem(entry.Name, codePage);
  if (!problem.empty()) throw std::invalid_argument("the name " + problem);
  // Zeroed, so the name bytes behind a short name are the same on every run.
  RecordBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(entry.Name.size());
  entry.Name.copy(reinterpret_cast<char*>(&bytes[1]), entry.Name.size());
  EncodeInt32(entry.Offset, &bytes[kOffsetField]);
  EncodeInt32(entry.Size, &bytes[kSizeField]);
  return bytes;
}

std::vector<std::uint8_t> EncodeTrailer(const std::vector<ManifestEntry>& entries,
                                        std::int32_t unpackedSize, CodePage codePage) {
  // Must come before the count is cast to one byte below, where 256 entries would turn into 0.
  if (entries.size() > kMaxRecords) throw std::invalid_argument("more than 255 entries");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(entries.size() * kRecordSize + kTailSize);
  for (const ManifestEntry& entry : entries) {
    RecordBytes record = EncodeRecord(entry, codePage);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  TailBytes tail = EncodeTail(Tail{static_cast<std::uint8_t>(entries.size()), unpackedSize});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

std::int64_t RecordsStart(std::int64_t fileSize, std::uint8_t count) {
  // Signed 64-bit arithmetic lets a count too large for the file give a negative result instead of
  // wrapping. A file of 1,000 bytes with 2 records gives 1000 - 5 - 56 = 939.
  return fileSize - static_cast<std::int64_t>(kTailSize) -
         static_cast<std::int64_t>(kRecordSize) * count;
}

std::vector<std::uint8_t> EncodeIntegrityBlock(const std::vector<VolumeCheck>& volumes) {
  if (volumes.empty() || volumes.size() > kMaxIntegrityVolumes) {
    throw std::invalid_argument("an integrity block records 1 to 255 volumes");
  }
  // Summed in 64 bits, so that a total beyond 32 bits is seen and refused rather than wrapped.
  std::uint64_t streamSize = 0;
  for (const VolumeCheck& volume : volumes) streamSize += volume.Size;
  if (streamSize > UINT32_MAX) throw std::invalid_argument("the volumes exceed 4 GiB together");

  // Sized without the footer, because AppendMarkedFooter adds it at the end and derives L from the
  // size it finds. Two volumes take 6 + 16 = 22 bytes here and 50 with the footer.
  std::vector<std::uint8_t> bytes(IntegrityBlockSize(volumes.size()) - kIntegrityFooterSize);
  bytes[0] = kIntegrityVersion;
  bytes[1] = static_cast<std::uint8_t>(volumes.size());
  EncodeUint32(static_cast<std::uint32_t>(streamSize), &bytes[2]);
  std::uint8_t* field = &bytes[kIntegrityHeadSize];
  for (const VolumeCheck& volume : volumes) {
    EncodeUint32(volume.Size, field);
    EncodeUint32(volume.Crc, field + 4);
    field += kVolumeCheckSize;
  }
  AppendMarkedFooter(bytes, kIntegrityMarker);
  return bytes;
}

std::optional<std::uint32_t> IntegrityBlockLength(const std::uint8_t* footer) {
  return MarkedBlockLength(footer, kIntegrityMarker);
}

std::string IntegrityLengthProblem(std::uint32_t length, std::int64_t recordsStart) {
  // The bounds are 34 + 8 = 42 and 34 + 8 * 255 = 2,074 bytes. Lengths between them that fit no
  // whole number of volumes pass here and are refused by DecodeIntegrityBlock.
  if (length < IntegrityBlockSize(1) || length > IntegrityBlockSize(kMaxIntegrityVolumes)) {
    return "its length " + std::to_string(length) + " is not one of a block of 1 to 255 volumes";
  }
  // Compared as signed 64-bit values, so a negative recordsStart is refused as well.
  if (length > recordsStart) {
    return "its length " + std::to_string(length) + " reaches before the start of the file";
  }
  return "";
}

std::string DecodeIntegrityBlock(const std::uint8_t* bytes, std::size_t length,
                                 IntegrityBlock& block) {
  // Must come first: the CRC check subtracts the footer's size from length, and the head is read
  // without further tests.
  if (length < IntegrityBlockSize(1)) return "it is shorter than a block of one volume";
  // Checked before any field is interpreted, so a wrong version is reported only for a block whose
  // CRC matches.
  if (!MarkedBlockCrcMatches(bytes, length)) return "its CRC-32 does not match its contents";
  if (bytes[0] != kIntegrityVersion) {
    return "its version " + std::to_string(bytes[0]) +
           " is not 1, the only one this program reads (a later setup-pack wrote it)";
  }
  const std::size_t count = bytes[1];
  // Ties V to the length, which keeps the loop below inside the block: 50 bytes are accepted only
  // with V = 2.
  if (count == 0 || IntegrityBlockSize(count) != length) {
    return "its " + std::to_string(count) + " volumes do not fill its length " +
           std::to_string(length);
  }
  // Filled apart from block, so a failure further down leaves the caller's block untouched.
  IntegrityBlock decoded;
  decoded.streamSize = DecodeUint32(&bytes[2]);
  // In 64 bits, so sizes that overflow 32 bits cannot wrap round to a matching stream size.
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* field = &bytes[kIntegrityHeadSize + i * kVolumeCheckSize];
    decoded.volumes.push_back({DecodeUint32(field), DecodeUint32(field + 4)});
    sum += decoded.volumes.back().Size;
  }
  if (sum != decoded.streamSize) {
    return "its volume sizes add up to " + std::to_string(sum) + ", not to its stream size " +
           std::to_string(decoded.streamSize);
  }
  block = std::move(decoded);
  return "";
}

std::string NameProblem(const std::string& name, CodePage codePage) {
  // Goes first because the checks on the last character need one to exist.
  if (name.empty()) return "is empty";
  // Counts bytes, as the stored length does, so a double-byte character uses up two of the 19.
  if (name.size() > kMaxNameLength) {
    return Quoted(name) + " is longer than 19 characters";
  }
  if (FindCharacter(name, "\\/:", codePage) != std::string::npos) {
    return Quoted(name) + " holds a path (\"\\\", \"/\" or \":\")";
  }
  // Comes before the check for a trailing dot, which would otherwise catch both names with a less
  // fitting message.
  if (name == "." || name == "..") return Quoted(name) + " is not a file name";
  std::string refused = RefusedCharacter(name, codePage);
  if (!refused.empty()) {
    return Quoted(name) + " holds a character Windows refuses (" + refused + ")";
  }
  if (name.back() == '.' || name.back() == ' ') return TrailingProblem(name);
  if (IsDeviceName(name, codePage)) {
    return Quoted(name) +
           " is a device on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to "
           "LPT9, with any extension), not a file";
  }
  return "";
}

std::string RecordProblem(const Record& record, CodePage codePage) {
  // Looks at the raw length byte, since the decoded name is already cut to 19 characters and would
  // not show the excess.
  if (record.nameLength > kMaxNameLength) {
    return "the name length " + std::to_string(record.nameLength) + " is above 19";
  }
  std::string nameProblem = NameProblem(record.entry.Name, codePage);
  if (!nameProblem.empty()) return "the name " + nameProblem;
  // Zero is accepted here and for Size. Whether the range fits the container is not judged, as no
  // container size is passed in.
  if (record.entry.Offset < 0) {
    return "the offset " + std::to_string(record.entry.Offset) + " of " +
           Quoted(record.entry.Name) + " is negative";
  }
  if (record.entry.Size < 0) {
    return "the size " + std::to_string(record.entry.Size) + " of " + Quoted(record.entry.Name) +
           " is negative";
  }
  return "";
}

}  // namespace trailer
