#include "payload/trailer_format.h"

#include <cstdio>
#include <stdexcept>

namespace trailer {
namespace {

// Offsets inside a record.
constexpr std::size_t kOffsetField = 20;
// The name field fills bytes 0 to 19, so the two integers sit at 20 and 24 and end exactly at the
// record's 28 bytes.
constexpr std::size_t kSizeField = 24;

// A name as a message shows it: in double quotes, with unprintable bytes as \xNN.
std::string Quoted(const std::string& name) {
  std::string text = "\"";
  // The unsigned type matters: bytes from 0x80 up would be negative in a signed char, fall below
  // 0x20 and be escaped, whereas here they are shown as they are.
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

}  // namespace

std::int32_t DecodeInt32(const std::uint8_t* bytes) {
  // Assembling in unsigned arithmetic keeps the shift by 24 defined for a top byte of 0x80 or more
  // and makes the result independent of the machine's byte order: 10 27 00 00 gives 10000.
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
  bytes[0] = tail.Count;
  EncodeInt32(tail.UnpackedSize, &bytes[1]);
  return bytes;
}

Tail DecodeTail(const std::uint8_t* bytes) {
  return Tail{bytes[0], DecodeInt32(&bytes[1])};
}

std::string DecodeNameField(const std::uint8_t* field, std::uint8_t* nameLength) {
  *nameLength = field[0];
  // A length byte of 200 still yields 19 characters, since more would run into the Offset field.
  // nameLength keeps the 200, so RecordProblem can refuse the record.
  std::size_t length = *nameLength < kMaxNameLength ? *nameLength : kMaxNameLength;
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

Record DecodeRecord(const std::uint8_t* bytes) {
  Record record;
  record.Entry.Name = DecodeNameField(bytes, &record.NameLength);
  record.Entry.Offset = DecodeInt32(bytes + kOffsetField);
  record.Entry.Size = DecodeInt32(bytes + kSizeField);
  return record;
}

RecordBytes EncodeRecord(const ManifestEntry& entry) {
  std::string problem = NameProblem(entry.Name);
  if (!problem.empty()) throw std::invalid_argument("the name " + problem);
  // Zeroed first, so the bytes behind a short name have a fixed value and equal entries give equal
  // records.
  RecordBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(entry.Name.size());
  // copy adds no terminating zero, so a name of 19 characters ends right before the Offset field.
  entry.Name.copy(reinterpret_cast<char*>(&bytes[1]), entry.Name.size());
  EncodeInt32(entry.Offset, &bytes[kOffsetField]);
  EncodeInt32(entry.Size, &bytes[kSizeField]);
  return bytes;
}

std::vector<std::uint8_t> EncodeTrailer(const std::vector<ManifestEntry>& entries,
                                        std::int32_t unpackedSize) {
  // The count is stored in one byte, where 256 entries would become 0.
  if (entries.size() > kMaxRecords) throw std::invalid_argument("more than 255 entries");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(entries.size() * kRecordSize + kTailSize);
  for (const ManifestEntry& entry : entries) {
    RecordBytes record = EncodeRecord(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  TailBytes tail = EncodeTail(Tail{static_cast<std::uint8_t>(entries.size()), unpackedSize});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// 10,000 bytes with 3 records give 10,000 - 5 - 84 = 9,911. The signed 64-bit arithmetic lets a
// count too high for the file come out negative instead of wrapping: 100 bytes with 255 records
// give -7,045.
std::int64_t RecordsStart(std::int64_t fileSize, std::uint8_t count) {
  return fileSize - static_cast<std::int64_t>(kTailSize) -
         static_cast<std::int64_t>(kRecordSize) * count;
}

std::string NameProblem(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxNameLength) {
    return Quoted(name) + " is longer than 19 characters";
  }
  if (name.find_first_of("\\/:") != std::string::npos) {
    return Quoted(name) + " holds a path (\"\\\", \"/\" or \":\")";
  }
  if (name == "." || name == "..") return Quoted(name) + " is not a file name";
  return "";
}

std::string RecordProblem(const Record& record) {
  if (record.NameLength > kMaxNameLength) {
    return "the name length " + std::to_string(record.NameLength) + " is above 19";
  }
  std::string nameProblem = NameProblem(record.Entry.Name);
  if (!nameProblem.empty()) return "the name " + nameProblem;
  if (record.Entry.Offset < 0) {
    return "the offset " + std::to_string(record.Entry.Offset) + " of " +
           Quoted(record.Entry.Name) + " is negative";
  }
  if (record.Entry.Size < 0) {
    return "the size " + std::to_string(record.Entry.Size) + " of " +
           Quoted(record.Entry.Name) + " is negative";
  }
  return "";
}

}  // namespace trailer
